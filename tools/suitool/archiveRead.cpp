// suitool list and extract: an archive's entries as a table, or as files.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mColor.h"
#include "mCursor.h"
#include "mError.h"
#include "mPal8.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "pngio.h"
#include "suitoolCommon.h"

namespace suitool {

using Qor::tocEntry;

namespace {

// Indexed by the numeric entry type, so the order is the mapping: 3 is "sound", 8 is "cursor". The
// bound of 26 in typeName must change together with this table.
char const* const kTypeNames[26] = {
    "image8Bit", "image16Bit", "alpha",      "sound",   "type4", "palette", "html",        "font",         "cursor",
    "rawData",   "dialog",     "menu",       "animCtl", "jpeg",  "alias",   "themeHeader", "ttDescriptor", "ttFontFile",
    "type18",    "type19",     "colorXForm", "type21",  "speex", "vorbis",  "image32Bit",  "image24Bit"};

std::string typeName(unsigned type)
{
    // Types beyond the table still get a usable name, such as "type30" for 30. The result also
    // goes into the file names that extract builds.
    return type < 26 ? kTypeNames[type] : "type" + std::to_string(type);
}

// An existing file of that name is replaced, not appended to.
void writeFile(std::string const& path, unsigned char const* data, size_t length)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(length));
    // A failed open leaves the stream in a failed state too, so this test also catches a path that
    // could not be opened.
    if (!f)
        fail(path + ": cannot write");
}

// ---- list ----------------------------------------------------------------------------

// The archive, opened; an archive that cannot be read is named in the error.
std::unique_ptr<Qor::mSuitCase> openArchive(std::string const& archivePath)
{
    try {
        return std::unique_ptr<Qor::mSuitCase>(new Qor::mSuitCase(absolute(archivePath).c_str()));
    } catch (Qor::mError const& e) {
        // Relies on fail not returning: there is no archive to hand back after it.
        fail(archivePath + ": " + e.getMessage());
    }
}

} // namespace

int list(std::string const& archivePath)
{
    std::unique_ptr<Qor::mSuitCase> a = openArchive(archivePath);
    std::printf("%-6s %-4s %-13s %-4s %-9s %-6s %s\n", "index", "type", "name", "kind", "bytes", "alpha",
                "width x height");
    for (int i = 0; i < a->count; i++) {
        tocEntry const* e = a->getEntry(i);
        std::string size = "-";
        try {
            // The payload is loaded only to learn its length. A null result or an mError marks
            // this row "unreadable" and the listing goes on.
            std::unique_ptr<Qor::mIMemFile> blob(a->loadBlob(i, false));
            size = blob ? std::to_string(blob->getLength()) : "unreadable";
        } catch (Qor::mError const& err) {
            size = "unreadable";
        }
        std::string extra;
        // Two types reuse table fields: an alias shows its offset as the entry it points to, and a
        // ttDescriptor keeps its font file's entry index in alphaIndex. That is why the alpha
        // column below prints 0 for a ttDescriptor.
        if (e->type == tocEntry::alias)
            extra = "  -> " + std::to_string(e->offset);
        else if (e->type == tocEntry::ttDescriptor)
            extra = "  font file " + std::to_string(e->alphaIndex);
        std::printf("%-6d %-4u %-13s %-4u %-9s %-6u %ux%u%s\n", i, e->type, typeName(e->type).c_str(), a->getType(i),
                    size.c_str(), e->type == tocEntry::ttDescriptor ? 0u : static_cast<unsigned>(e->alphaIndex),
                    e->width, e->height, extra.c_str());
    }
    std::printf("entries %d, version %u\n", a->count, a->getVersion());
    // Unreadable entries do not change the status, unlike in extract.
    return 0;
}

// ---- extract ---------------------------------------------------------------------------

namespace {

// The bitmap as RGBA samples: alpha from its plane, its pixels (32-bit) or
// its transparent bit (16-bit).
std::vector<unsigned char> toRGBA(Qor::mBitmap* b)
{
    int w = b->getSize().width;
    int h = b->getSize().height;
    // The output is tightly packed at four bytes a pixel, while source rows advance by the
    // bitmap's stride. Widening before the multiplication keeps large sizes out of int arithmetic.
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4);
    auto const* data = static_cast<unsigned char const*>(b->getData());
    // Null means the alpha in the pixel's own colour value stands, as it does for 32-bit pictures.
    unsigned char const* plane = b->getPixelFormat() == Qor::mBitmap::pf32Bit ? nullptr : b->getAlphaData();
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // Pixel number without any row padding; it serves both the output and the alpha plane,
            // so the plane is read as exactly w bytes a row.
            size_t i = static_cast<size_t>(y) * w + x;
            uint32_t c = 0;
            switch (b->getPixelFormat()) {
            case Qor::mBitmap::pf8Bit: {
                unsigned char ix = data[static_cast<size_t>(y) * b->getStride() + x];
                // Without a palette the index becomes an opaque grey: 0x80 gives 0xFF808080.
                c = b->getPalette() ? static_cast<uint32_t>(b->getPalette()->getEntry(ix))
                                    : 0xFF000000u | ix * 0x010101u;
                break;
            }
            case Qor::mBitmap::pf16Bit: {
                uint16_t v;
                std::memcpy(&v, data + static_cast<size_t>(y) * b->getStride() + 2 * x, 2);
                c = Qor::mColorSpec::colorFromRGB555(v, 255);
                break;
            }
            default:
                // Every format other than 8 and 16 bits is read as four bytes a pixel.
                std::memcpy(&c, data + static_cast<size_t>(y) * b->getStride() + 4 * x, 4);
                break;
            }
            unsigned char a = static_cast<unsigned char>(c >> 24);
            // The plane replaces only a nonzero alpha. With a plane value of 200, a pixel of alpha
            // 255 becomes 200, but one of alpha 0 stays transparent.
            if (plane && a != 0)
                a = plane[i];
            // The colour value holds alpha in its top byte, then red, green and blue: 0x80112233
            // is stored as 11 22 33 80.
            out[4 * i] = static_cast<unsigned char>(c >> 16);
            out[4 * i + 1] = static_cast<unsigned char>(c >> 8);
            out[4 * i + 2] = static_cast<unsigned char>(c);
            out[4 * i + 3] = a;
        }
    }
    return out;
}

// Used only for entries written as raw payloads; dialogs, menus and other types without a case get
// "bin".
char const* extensionOf(unsigned type)
{
    switch (type) {
    case tocEntry::sound:
        return "wav";
    case tocEntry::palette:
        return "pal";
    case tocEntry::html:
        return "html";
    case tocEntry::font:
        return "font";
    case tocEntry::ttDescriptor:
        return "ttd";
    case tocEntry::ttFontFile:
        return "ttf";
    case tocEntry::speex:
        return "spx";
    case tocEntry::vorbis:
        return "ogg";
    default:
        return "bin";
    }
}

} // namespace

int extract(std::string const& archivePath, std::string const& dir)
{
    std::unique_ptr<Qor::mSuitCase> a = openArchive(archivePath);
    a->setAlphaCaching(Qor::mSuitCase::alphaCacheOff);
    // A folder that already exists is accepted. Only the last path component is created, so its
    // parent must exist.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
        fail(dir + ": cannot create the folder");
    int problems = 0;
    for (int i = 0; i < a->count; i++) {
        tocEntry const* e = a->getEntry(i);
        char stem[64];
        // The padded index keeps names unique and sorted in archive order, for example
        // "00007-sound".
        std::snprintf(stem, sizeof stem, "%05d-%s", i, typeName(e->type).c_str());
        std::string base = dir + "/" + stem;
        std::string error;
        try {
            bool ok = true;
            if (e->type == tocEntry::alpha) {
                ref<Qor::mAlphaMap> plane(a->loadAlpha(i, false));
                // When the load gives null, `error` stays empty and the report below falls back to
                // "unreadable".
                ok = plane.get() && pngio::writeGrey(base + ".png", plane->getSize().width, plane->getSize().height,
                                                     plane->getData(), error);
            } else if (a->getType(i) == 1) { // every picture kind, aliases and JPEG included
                ref<Qor::mBitmap> b(a->loadBitmap(i, false));
                // The temporary vector from toRGBA lives until the whole call ends, so its data
                // pointer is valid while the PNG is written.
                ok = b.get() && pngio::writeRGBA(base + ".png", b->getSize().width, b->getSize().height,
                                                 toRGBA(b.get()).data(), error);
            } else if (e->type == tocEntry::cursor) {
                ref<Qor::mCursor> c(a->loadCursor(i, false));
                ok = c.get();
                if (ok) {
                    // Borrowed from the cursor, which `c` keeps alive through the write. Only the
                    // picture is saved; the hot spot is not.
                    Qor::mBitmap* b = c->getBitmap();
                    ok = pngio::writeRGBA(base + ".png", b->getSize().width, b->getSize().height, toRGBA(b).data(),
                                          error);
                }
            } else {
                std::unique_ptr<Qor::mIMemFile> blob(a->loadBlob(i, false));
                // The first four bytes are left out of the file, so a blob of 104 bytes gives a
                // file of 100. The check keeps the subtraction from wrapping; exactly four bytes
                // give an empty file.
                ok = blob && blob->getLength() >= 4;
                if (ok)
                    writeFile(base + "." + extensionOf(e->type), blob->getData() + 4, blob->getLength() - 4);
            }
            if (!ok) {
                std::fprintf(stderr, "%s entry %d: %s\n", archivePath.c_str(), i,
                             error.empty() ? "unreadable" : error.c_str());
                problems++;
            }
        } catch (Qor::mError const& err) {
            // One bad entry is reported and counted, and the loop goes on to the next.
            std::fprintf(stderr, "%s entry %d: %s\n", archivePath.c_str(), i, err.getMessage());
            problems++;
        }
    }
    return problems ? 1 : 0;
}

} // namespace suitool
