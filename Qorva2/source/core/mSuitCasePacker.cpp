// mSuitCasePacker.cpp - the .SUI resource archive writer.
//
// Entries accumulate in memory; finish() (or the destructor) lays the
// archive out - alpha planes last, identical planes stored once - and writes
// it in one pass into a temporary file beside the target, which is renamed
// over the target only when every write succeeded. Each payload is stored
// LZSS-compressed when that is strictly shorter, else as it is.

#include "mSuitCase.h"
#include "mSuitCaseInternal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "mAlphaMap.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mLZSS.h"
#include "mPal8.h"
#include "mStream.h"

namespace Qor {

namespace {

constexpr std::uint16_t kPackerType = 55;
constexpr std::uint32_t kFormatVersion = 0x00010001;
constexpr std::size_t kMaxEntries = 0xFFFF;
// Largest payload body: its envelope and prefix must fit the 32-bit fields
// and the stream interface's int counts.
constexpr std::size_t kMaxBody = 0x7FFFFFFF - 16;

[[noreturn]] void writeFailed()
{
    QORVA_THROW("Suitcase write failed", 0, false);
}

mAlphaMap* alphaOf(tocEntry const& e)
{
    if (!e.object)
        return nullptr;
    switch (e.type) {
    case tocEntry::image8Bit:
    case tocEntry::image16Bit:
        return static_cast<mBitmap*>(e.object)->getAlphaMap();
    case tocEntry::font:
        return static_cast<mFont*>(e.object)->getStrip();
    case tocEntry::cursor: {
        mBitmap* b = static_cast<mCursor*>(e.object)->getBitmap();
        return b ? b->getAlphaMap() : nullptr;
    }
    default:
        return nullptr;
    }
}

bool samePlane(mAlphaMap* a, mAlphaMap* b)
{
    if (a == b)
        return true;
    if (a->getSize().width != b->getSize().width || a->getSize().height != b->getSize().height)
        return false;
    std::size_t n = a->getDataLength();
    return n == 0 || std::memcmp(a->getData(), b->getData(), n) == 0;
}

void putLE16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void putLE32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Finishes a payload: the placeholder prefix gets the body's length.
void closePayload(mOMemFile* payload)
{
    std::int32_t length = payload->getDataLength();
    payload->seek(0, mFile::fromStart);
    payload->writeLE32(static_cast<std::uint32_t>(length - 4));
    payload->seek(length, mFile::fromStart);
}

} // namespace

void IntelMacWriteWords(mOMemFile* stream, void const* words, int count)
{
    stream->writeLE16s(static_cast<std::uint16_t const*>(words), count);
}

namespace {

// The pixels of a bitmap about to be written; one with an area but no
// pixels cannot be written.
unsigned char const* pixelsToWrite(mBitmap* bitmap)
{
    auto const* pixels = static_cast<unsigned char const*>(bitmap->getData());
    if (!pixels && bitmap->getSize().width > 0 && bitmap->getSize().height > 0)
        writeFailed();
    return pixels;
}

// The rows of a 16-bit bitmap, little-endian words without the row padding.
void write16BitRows(mOMemFile* payload, mBitmap* bitmap, unsigned char const* pixels)
{
    int width = bitmap->getSize().width;
    int height = bitmap->getSize().height;
    std::size_t stride = bitmap->getStride() & ~1u;
    for (int y = 0; y < height; y++)
        IntelMacWriteWords(payload, pixels + y * stride, width);
}

} // namespace

// ---- building ---------------------------------------------------------------------

mSuitCasePacker::mSuitCasePacker(char const* path)
    : output(nullptr), indexed(0), finalPath(nullptr), tempPath(nullptr), finished(false),
      succeeded(false)
{
    thingType = kPackerType;
    auto* version = static_cast<std::uint32_t*>(allocExtension(kPackerType, 4));
    if (version)
        *version = 0;
    // The target's framework path (a relative path lies in the preferences
    // folder); the archive is written beside it and renamed over it.
    mFile target(path);
    std::string finalName = target.getPath();
    std::string temp = finalName + ".tmp";
    finalPath = new char[finalName.size() + 1];
    std::memcpy(finalPath, finalName.c_str(), finalName.size() + 1);
    tempPath = new char[temp.size() + 1];
    std::memcpy(tempPath, temp.c_str(), temp.size() + 1);
    try {
        output = new mOutputFile(tempPath, true, mFile::outNone);
    } catch (...) {
        delete[] finalPath;
        delete[] tempPath;
        throw;
    }
}

mSuitCasePacker::~mSuitCasePacker()
{
    if (!finished) {
        try {
            finish();
        } catch (mError const&) {
            // The failure cannot be reported from here; the old archive (if
            // any) is left as it was.
        }
    }
    releaseAll();
    delete output;
    if (!succeeded)
        std::remove(tempPath);
    delete[] finalPath;
    delete[] tempPath;
}

void mSuitCasePacker::setVersion(std::uint32_t version)
{
    auto* v = static_cast<std::uint32_t*>(getExtension(kPackerType));
    if (v)
        *v = version;
}

std::uint32_t mSuitCasePacker::getVersion() const
{
    auto const* v = static_cast<std::uint32_t const*>(getExtension(kPackerType));
    return v ? *v : 0;
}

void mSuitCasePacker::checkRoom()
{
    if (entries.size() + 1 > kMaxEntries)
        QORVA_THROW("Too many Suitcase entries", static_cast<std::int32_t>(entries.size()), false);
}

int mSuitCasePacker::add(void const* data, std::size_t length, tocEntry::scObjType type,
                         std::uint16_t link)
{
    switch (type) {
    case tocEntry::image8Bit:
    case tocEntry::image16Bit:
    case tocEntry::alpha:
    case tocEntry::font:
    case tocEntry::cursor:
    case tocEntry::alias:
    case tocEntry::image32Bit:
    case tocEntry::image24Bit:
        // These are written from objects (or, for an alias, carry no payload).
        QORVA_THROW("Invalid Suitcase entry type", type, false);
    default:
        break;
    }
    if (length > kMaxBody || (length && !data))
        QORVA_THROW("Suitcase entry too large", 0, false);
    checkRoom();
    auto* payload = new mOMemFile();
    payload->writeLE32(static_cast<std::uint32_t>(length));
    if (length)
        payload->writeBytes(data, static_cast<int>(length));
    tocEntry e;
    e.type = type;
    e.alphaIndex = link;
    e.object = payload;
    entries.push_back(e);
    return indexed++;
}

int mSuitCasePacker::add(mPal8* palette)
{
    unsigned char block[1024] = {};
    std::uint32_t const* colours = palette->getIx2rgb32();
    int first = palette->isReserved() ? mPal8::kFirstFree : 0;
    int last = palette->isReserved() ? mPal8::kLastFree : mPal8::kEntries - 1;
    for (int i = first; i <= last; i++) {
        mColorSpec c(colours[i]);
        block[4 * i] = c.red();
        block[4 * i + 1] = c.green();
        block[4 * i + 2] = c.blue();
    }
    return add(block, sizeof block, tocEntry::palette);
}

int mSuitCasePacker::add(mBitmap* bitmap)
{
    tocEntry e;
    switch (bitmap->getPixelFormat()) {
    case mBitmap::pf8Bit:
        e.type = tocEntry::image8Bit;
        break;
    case mBitmap::pf16Bit:
        e.type = tocEntry::image16Bit;
        break;
    case mBitmap::pf32Bit:
        e.type = tocEntry::image32Bit;
        break;
    default:
        QORVA_THROW("Invalid Suitcase entry type", bitmap->getPixelFormat(), false);
    }
    checkRoom();
    e.width = static_cast<std::uint16_t>(bitmap->getSize().width);
    e.height = static_cast<std::uint16_t>(bitmap->getSize().height);
    bitmap->addRef();
    e.object = bitmap;
    entries.push_back(e);
    return indexed++;
}

int mSuitCasePacker::add(mFont* font)
{
    if (font->getThingType() != 7)
        QORVA_THROW("Invalid Suitcase entry type", font->getThingType(), false);
    checkRoom();
    tocEntry e;
    e.type = tocEntry::font;
    font->addRef();
    e.object = font;
    entries.push_back(e);
    return indexed++;
}

int mSuitCasePacker::add(mCursor* cursor)
{
    mBitmap* b = cursor->getBitmap();
    if (!b || b->getPixelFormat() != mBitmap::pf16Bit)
        QORVA_THROW("Invalid Suitcase entry type", tocEntry::cursor, false);
    checkRoom();
    tocEntry e;
    e.type = tocEntry::cursor;
    e.width = static_cast<std::uint16_t>(b->getSize().width);
    e.height = static_cast<std::uint16_t>(b->getSize().height);
    cursor->addRef();
    e.object = cursor;
    entries.push_back(e);
    return indexed++;
}

void mSuitCasePacker::add(mAlphaMap* alpha)
{
    checkRoom();
    tocEntry e;
    e.type = tocEntry::alpha;
    e.width = static_cast<std::uint16_t>(alpha->getSize().width);
    e.height = static_cast<std::uint16_t>(alpha->getSize().height);
    alpha->addRef();
    e.object = alpha;
    entries.push_back(e);
}

// ---- writing ------------------------------------------------------------------------

void mSuitCasePacker::writeChecked(void const* data, std::size_t length)
{
    auto const* p = static_cast<unsigned char const*>(data);
    while (length > 0) {
        int chunk = length > (1u << 30) ? (1 << 30) : static_cast<int>(length);
        if (output->writeBytes(p, chunk) != chunk)
            writeFailed();
        p += chunk;
        length -= static_cast<std::size_t>(chunk);
    }
}

void mSuitCasePacker::compressAndWrite(mOMemFile* payload)
{
    std::size_t raw = static_cast<std::size_t>(payload->getDataLength());
    unsigned char const* bytes = payload->getData();
    // The compressed attempt is made in memory, so the file only ever
    // receives the form that is kept.
    mOMemFile packed;
    std::size_t stored = raw ? mLzss::compress(bytes, packed, raw) : 0;
    unsigned char envelope[12];
    putLE32(envelope, static_cast<std::uint32_t>(raw));
    if (stored < raw) {
        putLE32(envelope + 4, static_cast<std::uint32_t>(stored));
        putLE32(envelope + 8, 1);
        writeChecked(envelope, 12);
        writeChecked(packed.getData(), stored);
    } else {
        putLE32(envelope + 4, static_cast<std::uint32_t>(raw));
        putLE32(envelope + 8, 0);
        writeChecked(envelope, 12);
        if (raw)
            writeChecked(bytes, raw);
    }
}

std::uint32_t mSuitCasePacker::writeBitmap(tocEntry* e)
{
    auto* bitmap = static_cast<mBitmap*>(e->object);
    int width = bitmap->getSize().width;
    int height = bitmap->getSize().height;
    auto const* pixels = pixelsToWrite(bitmap);
    mOMemFile payload;
    payload.writeLE32(0);
    switch (bitmap->getPixelFormat()) {
    case mBitmap::pf16Bit:
        write16BitRows(&payload, bitmap, pixels);
        break;
    case mBitmap::pf32Bit: {
        std::size_t stride = bitmap->getStride() & ~3u;
        for (int y = 0; y < height; y++)
            payload.writeLE32s(reinterpret_cast<std::uint32_t const*>(pixels + y * stride), width);
        break;
    }
    default: {
        mPal8* palette = bitmap->getPalette();
        if (!palette && mApp::app)
            palette = mApp::app->getAppPalette();
        if (!palette)
            QORVA_THROW("Invalid Palette!", 0, false);
        IntelMacWriteWords(&payload, palette->getIx2rgb16(), 256);
        std::size_t stride = bitmap->getStride();
        for (int y = 0; y < height; y++)
            payload.writeBytes(pixels + y * stride, width);
        break;
    }
    }
    closePayload(&payload);
    compressAndWrite(&payload);
    return static_cast<std::uint32_t>(output->getCurrentPosition());
}

std::uint32_t mSuitCasePacker::writeAlpha(tocEntry* e)
{
    auto* plane = static_cast<mAlphaMap*>(e->object);
    mOMemFile payload;
    payload.writeLE32(0);
    std::size_t n = plane->getDataLength();
    if (n)
        payload.writeBytes(plane->getData(), static_cast<int>(n));
    closePayload(&payload);
    compressAndWrite(&payload);
    return static_cast<std::uint32_t>(output->getCurrentPosition());
}

std::uint32_t mSuitCasePacker::writeFont(tocEntry* e)
{
    auto* font = static_cast<mFont*>(e->object);
    mOMemFile payload;
    payload.writeLE32(0);
    payload.writeLE16(font->getGlyphCount());
    payload.writeLE16(font->getBaseline());
    if (font->getOffsets())
        IntelMacWriteWords(&payload, font->getOffsets(), font->getGlyphCount() + 1);
    closePayload(&payload);
    compressAndWrite(&payload);
    return static_cast<std::uint32_t>(output->getCurrentPosition());
}

std::uint32_t mSuitCasePacker::writeCursor(tocEntry* e)
{
    auto* cursor = static_cast<mCursor*>(e->object);
    mBitmap* bitmap = cursor->getBitmap();
    auto const* pixels = pixelsToWrite(bitmap);
    mOMemFile payload;
    payload.writeLE32(0);
    payload.writeLE16(static_cast<std::uint16_t>(cursor->getHotSpot().x));
    payload.writeLE16(static_cast<std::uint16_t>(cursor->getHotSpot().y));
    write16BitRows(&payload, bitmap, pixels);
    closePayload(&payload);
    compressAndWrite(&payload);
    return static_cast<std::uint32_t>(output->getCurrentPosition());
}

std::uint32_t mSuitCasePacker::writeBlob(tocEntry* e)
{
    compressAndWrite(static_cast<mOMemFile*>(e->object));
    return static_cast<std::uint32_t>(output->getCurrentPosition());
}

void mSuitCasePacker::finish()
{
    if (finished)
        return;
    finished = true;
    // 1-3: alpha planes go last; each distinct plane is stored once.
    std::vector<tocEntry> main;
    std::vector<tocEntry> planes;
    for (tocEntry& e : entries)
        (e.type == tocEntry::alpha ? planes : main).push_back(e);
    std::size_t m = main.size();
    for (tocEntry& e : main) {
        mAlphaMap* plane = alphaOf(e);
        if (!plane)
            continue;
        std::size_t i = 0;
        while (i < planes.size() && !samePlane(static_cast<mAlphaMap*>(planes[i].object), plane))
            i++;
        if (i == planes.size()) {
            tocEntry a;
            a.type = tocEntry::alpha;
            a.width = static_cast<std::uint16_t>(plane->getSize().width);
            a.height = static_cast<std::uint16_t>(plane->getSize().height);
            plane->addRef();
            a.object = plane;
            planes.push_back(a);
        }
        if (m + i > kMaxEntries - 1) {
            entries = main;
            entries.insert(entries.end(), planes.begin(), planes.end());
            QORVA_THROW("Too many Suitcase entries", static_cast<std::int32_t>(m + i), false);
        }
        e.alphaIndex = static_cast<std::uint16_t>(m + i);
    }
    entries = main;
    entries.insert(entries.end(), planes.begin(), planes.end());
    if (entries.size() > kMaxEntries)
        QORVA_THROW("Too many Suitcase entries", static_cast<std::int32_t>(entries.size()), false);

    // 4: header and room for the table of contents.
    std::size_t n = entries.size();
    unsigned char header[10];
    std::memcpy(header, "SuIt", 4);
    putLE32(header + 4, kFormatVersion);
    putLE16(header + 8, static_cast<std::uint16_t>(n));
    writeChecked(header, 10);
    std::vector<unsigned char> table(12 * n);
    if (n)
        writeChecked(table.data(), table.size());

    // 5: the envelopes, in entry order.
    for (tocEntry& e : entries) {
        std::int32_t here = output->getCurrentPosition();
        if (here < 0)
            writeFailed();
        e.offset = static_cast<std::uint32_t>(here);
        switch (e.type) {
        case tocEntry::image8Bit:
        case tocEntry::image16Bit:
        case tocEntry::image32Bit:
        case tocEntry::image24Bit:
            writeBitmap(&e);
            break;
        case tocEntry::alpha:
            writeAlpha(&e);
            break;
        case tocEntry::font:
            writeFont(&e);
            break;
        case tocEntry::cursor:
            writeCursor(&e);
            break;
        default:
            writeBlob(&e);
            break;
        }
    }

    // 6: the version trailer.
    std::uint32_t version = getVersion();
    if (version != 0) {
        unsigned char trailer[8];
        std::memcpy(trailer, "VeRs", 4);
        putLE32(trailer + 4, version);
        writeChecked(trailer, 8);
    }

    // 7: the table of contents.
    for (std::size_t i = 0; i < n; i++) {
        unsigned char* r = &table[12 * i];
        putLE32(r, entries[i].offset);
        putLE16(r + 4, entries[i].type);
        putLE16(r + 6, entries[i].alphaIndex);
        putLE16(r + 8, entries[i].width);
        putLE16(r + 10, entries[i].height);
    }
    if (!output->seek(10, mFile::fromStart))
        writeFailed();
    if (n)
        writeChecked(table.data(), table.size());

    // 8: close, then put the archive in place.
    bool ok = output->flush() && !output->hadError();
    delete output;
    output = nullptr;
    if (!ok || std::rename(tempPath, finalPath) != 0) {
        std::remove(tempPath);
        writeFailed();
    }
    succeeded = true;
}

void mSuitCasePacker::releaseAll()
{
    for (tocEntry& e : entries) {
        if (e.object)
            releaseArchiveObject(e.object);
        e.object = nullptr;
    }
    entries.clear();
}

} // namespace Qor
