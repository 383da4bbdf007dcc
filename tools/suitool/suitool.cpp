// suitool - lists, extracts and builds .SUI resource archives.
//
//   suitool list ARCHIVE
//   suitool extract ARCHIVE DIR
//   suitool pack MANIFEST ARCHIVE
//
// The manifest format is described in README.md beside this file.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mColor.h"
#include "mCursor.h"
#include "mError.h"
#include "mFont.h"
#include "mPal8.h"
#include "mSoundObj.h"
#include "mStream.h"
#include "commandLine.h"
#include "animSource.h"
#include "dialogSource.h"
#include "mSuitCase.h"
#include "pngio.h"
#include "suitoolCommon.h"

using Qor::tocEntry;
using namespace suitool;

namespace {

std::string folderOf(std::string const& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The bytes of a file a manifest line names; `where` begins the messages.
// A folder opens like a file and reads as nothing: it is refused, not taken
// for an empty file.
std::vector<unsigned char> readFile(std::string const& where, std::string const& path)
{
    struct stat st;
    bool known = ::stat(path.c_str(), &st) == 0;
    if (known && S_ISDIR(st.st_mode))
        fail(where + path + ": is a folder");
    std::ifstream f(path, std::ios::binary);
    if (!f)
        fail(where + path + ": cannot open");
    std::stringstream ss;
    ss << f.rdbuf();
    std::string s = ss.str();
    if (known && S_ISREG(st.st_mode) && s.size() != static_cast<size_t>(st.st_size))
        fail(where + path + ": cannot read");
    return std::vector<unsigned char>(s.begin(), s.end());
}

// ---- pack ------------------------------------------------------------------------------

// Manifest text as it may be shown in a message: bytes that are not
// printable ASCII (a binary file given as the manifest) as \xNN.
std::string shown(std::string const& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

struct manifestLine {
    std::string where; // "MANIFEST line N: ", the start of its messages
    std::vector<std::string> words;
};

long number(manifestLine const& l, std::string const& text, long low, long high)
{
    long long v = 0;
    if (!toolcli::parseNumber(text.c_str(), low, high, v, 0))
        fail(l.where + "'" + shown(text) + "' is not a number from " + std::to_string(low) + " to " +
             std::to_string(high));
    return long(v);
}

// Sets the bits of a size list such as "9-12,14" in an 8-byte table.
void sizeBits(manifestLine const& l, std::string const& list, unsigned char* table)
{
    std::stringstream ss(list);
    std::string part;
    while (std::getline(ss, part, ',')) {
        size_t dash = part.find('-');
        long from = number(l, part.substr(0, dash), 1, 64);
        long to = dash == std::string::npos ? from : number(l, part.substr(dash + 1), 1, 64);
        for (long s = from; s <= to; s++)
            table[(s - 1) / 8] |= static_cast<unsigned char>(1 << ((s - 1) % 8));
    }
}

tocEntry::scObjType rawType(manifestLine const& l, std::string const& word)
{
    static struct {
        char const* name;
        tocEntry::scObjType type;
    } const names[] = {{"data", tocEntry::rawData},     {"html", tocEntry::html},    {"dialog", tocEntry::dialog},
                       {"menu", tocEntry::menu},        {"anim", tocEntry::animCtl}, {"theme", tocEntry::themeHeader},
                       {"xform", tocEntry::colorXForm}, {"type4", tocEntry::type4},  {"type19", tocEntry::type19}};
    for (auto const& n : names)
        if (word == n.name)
            return n.type;
    return static_cast<tocEntry::scObjType>(number(l, word, 0, 65535));
}

// The alpha plane of a PNG: its alpha channel when it has one, else the grey
// level of its colours.
Qor::mAlphaMap* planeOf(pngio::rgba const& img)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < bytes.size(); i++) {
        unsigned char const* p = &img.px[4 * i];
        bytes[i] = img.hasAlpha ? p[3] : static_cast<unsigned char>((77 * p[0] + 151 * p[1] + 28 * p[2]) >> 8);
    }
    return new Qor::mAlphaMap(Qor::mSize<short>(static_cast<short>(img.width), static_cast<short>(img.height)),
                              bytes.data());
}

bool anyTransparency(pngio::rgba const& img)
{
    for (size_t i = 3; i < img.px.size(); i += 4)
        if (img.px[i] != 255)
            return true;
    return false;
}

uint16_t rgb555(unsigned char const* p)
{
    return static_cast<uint16_t>(((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
}

Qor::mBitmap* picture16(pngio::rgba const& img, bool mask, Qor::mAlphaMap* plane)
{
    size_t n = static_cast<size_t>(img.width) * img.height;
    auto* px = new uint16_t[n];
    for (size_t i = 0; i < n; i++) {
        px[i] = rgb555(&img.px[4 * i]);
        if (mask && img.px[4 * i + 3] < 128)
            px[i] |= 0x8000;
    }
    return Qor::mBitmap::create(Qor::mSize<short>(static_cast<short>(img.width), static_cast<short>(img.height)),
                                Qor::mBitmap::pf16Bit, nullptr, px, plane);
}

void needArgs(manifestLine const& l, size_t least, size_t most)
{
    size_t n = l.words.size() - 1;
    if (n < least || n > most)
        fail(l.where + "wrong number of arguments for '" + l.words[0] + "'");
}

// What the lines of one manifest share while they go into the archive.
// The packer that can say how many indexed entries it holds (for `at`).
struct countingPacker : Qor::mSuitCasePacker {
    using Qor::mSuitCasePacker::mSuitCasePacker;
    int count() const { return indexed; }
};

struct packState {
    countingPacker& packer;
    std::string base; // the manifest's folder: file names are relative to it
    bool versionSet = false;

    std::string source(std::string const& name) const { return name[0] == '/' ? name : base + "/" + name; }
    pngio::rgba picture(manifestLine const& l, std::string const& name) const
    {
        pngio::rgba img;
        std::string error;
        if (!pngio::readRGBA(source(name), img, error))
            fail(l.where + error);
        return img;
    }
};

void packVersion(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 1);
    if (s.versionSet)
        fail(l.where + "version given twice");
    s.packer.setVersion(static_cast<uint32_t>(number(l, l.words[1], 0, 0xFFFFFFFFL)));
    s.versionSet = true;
}

// Readers find entries by position: `at N` pads with empty raw entries so
// that the next entry lands at N. Going back would move entries that are
// already placed, so an index below the current one is refused.
void packAt(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 1);
    long target = number(l, l.words[1], 0, 65534);
    long next = s.packer.nextIndex();
    if (target < next)
        fail(l.where + "at " + std::to_string(target) + " is below the next entry's index " + std::to_string(next));
    for (; next < target; next++)
        s.packer.add(nullptr, 0, tocEntry::rawData);
}

void packPicture16(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 2);
    pngio::rgba img = s.picture(l, l.words[1]);
    std::string mode = l.words.size() > 2 ? l.words[2] : (anyTransparency(img) ? "alpha" : "noalpha");
    if (mode != "alpha" && mode != "noalpha" && mode != "mask")
        fail(l.where + "picture16 takes alpha, noalpha or mask");
    ref<Qor::mAlphaMap> plane(mode == "alpha" ? planeOf(img) : nullptr);
    ref<Qor::mBitmap> b(picture16(img, mode == "mask", plane.get()));
    s.packer.add(b.get());
}

void packPicture32(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 1);
    pngio::rgba img = s.picture(l, l.words[1]);
    if (img.width > 0xFFFF / 4)
        fail(l.where + "too wide for a 32-bit picture");
    size_t n = static_cast<size_t>(img.width) * img.height;
    auto* px = new uint32_t[n];
    for (size_t i = 0; i < n; i++) {
        unsigned char const* p = &img.px[4 * i];
        px[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    ref<Qor::mBitmap> b(
        Qor::mBitmap::create(Qor::mSize<short>(static_cast<short>(img.width), static_cast<short>(img.height)),
                             Qor::mBitmap::pf32Bit, nullptr, px, nullptr));
    s.packer.add(b.get());
}

// An indexed PNG's picture and colours (unused entries black).
pngio::indexed indexedPicture(packState const& s, manifestLine const& l, uint32_t (&colours)[256])
{
    pngio::indexed img;
    std::string error;
    if (!pngio::readIndexed(s.source(l.words[1]), img, error))
        fail(l.where + error);
    std::fill(std::begin(colours), std::end(colours), 0u);
    for (size_t i = 0; i < img.palette.size() && i < 256; i++)
        colours[i] = img.palette[i] | 0xFF000000u;
    return img;
}

void packPicture8(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 1);
    uint32_t colours[256];
    pngio::indexed img = indexedPicture(s, l, colours);
    auto* px = new unsigned char[img.index.size()];
    std::memcpy(px, img.index.data(), img.index.size());
    ref<Qor::mBitmap> b(
        Qor::mBitmap::create(Qor::mSize<short>(static_cast<short>(img.width), static_cast<short>(img.height)),
                             Qor::mBitmap::pf8Bit, Qor::mPal8::create(colours, false), px, nullptr));
    s.packer.add(b.get());
}

void packPalette(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 2);
    bool reserved = l.words.size() > 2;
    if (reserved && l.words[2] != "reserved")
        fail(l.where + "palette takes only the word reserved");
    uint32_t colours[256];
    indexedPicture(s, l, colours);
    std::unique_ptr<Qor::mPal8> pal(Qor::mPal8::create(colours, reserved));
    s.packer.add(pal.get());
}

void packAlpha(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 1);
    ref<Qor::mAlphaMap> plane(planeOf(s.picture(l, l.words[1])));
    s.packer.add(plane.get());
}

void packFont(packState& s, manifestLine const& l)
{
    if (l.words.size() < 5)
        fail(l.where + "font needs a strip, a baseline and at least two offsets");
    pngio::rgba img = s.picture(l, l.words[1]);
    long baseline = number(l, l.words[2], 0, img.height - 1);
    size_t count = l.words.size() - 4; // glyphs; offsets are count + 1
    if (count > 0xFFFF)
        fail(l.where + "too many glyphs");
    std::unique_ptr<uint16_t[]> offsets(new uint16_t[count + 1]);
    for (size_t i = 0; i <= count; i++) {
        long lowest = i ? offsets[i - 1] : 0;
        offsets[i] = static_cast<uint16_t>(number(l, l.words[3 + i], lowest, img.width));
    }
    ref<Qor::mAlphaMap> plane(planeOf(img));
    ref<Qor::mFont> font(
        new Qor::mFont(plane.get(), static_cast<uint16_t>(count), static_cast<uint16_t>(baseline), offsets.release()));
    s.packer.add(font.get());
}

void packCursor(packState& s, manifestLine const& l)
{
    needArgs(l, 3, 3);
    pngio::rgba img = s.picture(l, l.words[1]);
    long hx = number(l, l.words[2], 0, img.width - 1);
    long hy = number(l, l.words[3], 0, img.height - 1);
    ref<Qor::mAlphaMap> plane(planeOf(img));
    ref<Qor::mBitmap> b(picture16(img, false, plane.get()));
    ref<Qor::mCursor> c(
        Qor::mCursor::create(b.get(), Qor::mPoint<short>(static_cast<short>(hx), static_cast<short>(hy))));
    s.packer.add(c.get());
}

void packSound(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 1);
    std::vector<unsigned char> bytes = readFile(l.where, s.source(l.words[1]));
    // The WAV data must parse as the reader will parse it.
    Qor::mIMemFile check(bytes.data(), bytes.size(), false);
    int rate, channels, bits;
    try {
        Qor::mSoundObj::internalParseWav(&check, rate, channels, bits);
    } catch (Qor::mError const& e) {
        fail(l.where + s.source(l.words[1]) + ": " + e.getMessage());
    }
    s.packer.add(bytes.data(), bytes.size(), tocEntry::sound);
}

// Files stored as they are, under the type the keyword names.
template <tocEntry::scObjType type>
void packFileAs(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 1);
    std::vector<unsigned char> bytes = readFile(l.where, s.source(l.words[1]));
    s.packer.add(bytes.data(), bytes.size(), type);
}

void packRaw(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 2);
    std::vector<unsigned char> bytes = readFile(l.where, s.source(l.words[1]));
    tocEntry::scObjType t = l.words.size() > 2 ? rawType(l, l.words[2]) : tocEntry::rawData;
    s.packer.add(bytes.data(), bytes.size(), t);
}

// The composite theme's header record: tag, version (1 unless `version=N`),
// ten signed values (little-endian) and four switches (0 or 1); `as=TYPE`
// stores it under another raw type, as theme archives made by other tools
// may.
void packThemeHeader(packState& s, manifestLine const& l)
{
    needArgs(l, 14, 16);
    long version = 1;
    tocEntry::scObjType type = tocEntry::themeHeader;
    for (size_t i = 15; i < l.words.size(); i++) {
        std::string const& w = l.words[i];
        if (w.rfind("version=", 0) == 0)
            version = number(l, w.substr(8), 0, 65535);
        else if (w.rfind("as=", 0) == 0)
            type = rawType(l, w.substr(3));
        else
            fail(l.where + "unknown themeheader setting '" + shown(w) + "'");
    }
    std::vector<unsigned char> rec = {'C', 'T', 'H', 'x'};
    auto put32 = [&rec](std::uint32_t v) {
        for (int b = 0; b < 4; b++)
            rec.push_back(static_cast<unsigned char>(v >> (8 * b)));
    };
    put32(static_cast<std::uint32_t>(version));
    for (size_t i = 1; i <= 10; i++)
        put32(static_cast<std::uint32_t>(number(l, l.words[i], -32768, 32767)));
    for (size_t i = 11; i <= 14; i++)
        rec.push_back(static_cast<unsigned char>(number(l, l.words[i], 0, 1)));
    s.packer.add(rec.data(), rec.size(), type);
}

// Dialog and menu sources compiled into definitions; an optional version
// overrides the source's own.
template <tocEntry::scObjType type>
void packDefinition(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 2);
    int version = l.words.size() > 2 ? static_cast<int>(number(l, l.words[2], 1, 11)) : 0;
    std::string file = s.source(l.words[1]);
    std::vector<unsigned char> bytes = readFile(l.where, file);
    std::string text(bytes.begin(), bytes.end());
    std::vector<unsigned char> payload;
    try {
        payload = type == tocEntry::dialog ? suidialog::compileDialog(text, file, version)
                                           : suidialog::compileMenu(text, file, version);
    } catch (suidialog::dialogSourceError const& e) {
        fail(l.where + e.what());
    }
    s.packer.add(payload.data(), payload.size(), type);
}

// The font file, then its 44-byte descriptor naming it.
void packTrueType(packState& s, manifestLine const& l)
{
    if (l.words.size() < 2)
        fail(l.where + "truetype needs a font file");
    std::vector<unsigned char> bytes = readFile(l.where, s.source(l.words[1]));
    unsigned char desc[44] = {};
    long size = 12, face = 0, scale = 1000, height = 1000;
    for (size_t i = 2; i < l.words.size(); i++) {
        std::string const& w = l.words[i];
        size_t eq = w.find('=');
        if (eq == std::string::npos)
            fail(l.where + "'" + shown(w) + "' is not name=value");
        std::string name = w.substr(0, eq), value = w.substr(eq + 1);
        if (name == "size")
            size = number(l, value, 1, 32767);
        else if (name == "face")
            face = number(l, value, 0, 65535);
        else if (name == "scale")
            scale = number(l, value, 1, 65535);
        else if (name == "height")
            height = number(l, value, 1, 65535);
        else if (name == "nohint")
            sizeBits(l, value, desc + 20);
        else if (name == "ownhint")
            sizeBits(l, value, desc + 28);
        else if (name == "mono")
            sizeBits(l, value, desc + 36);
        else
            fail(l.where + "unknown truetype setting '" + shown(name) + "'");
    }
    auto put16 = [&](int at, long v) {
        desc[at] = static_cast<unsigned char>(v);
        desc[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    put16(12, size);
    put16(14, face);
    put16(16, scale);
    put16(18, height);
    int file = s.packer.add(bytes.data(), bytes.size(), tocEntry::ttFontFile);
    s.packer.add(desc, sizeof desc, tocEntry::ttDescriptor, static_cast<uint16_t>(file));
}

// The control data of an archive animation compiled from its readable source.
void packAnimControl(packState& s, manifestLine const& l)
{
    needArgs(l, 1, 1);
    std::string file = s.source(l.words[1]);
    std::vector<unsigned char> bytes = readFile(l.where, file);
    std::vector<unsigned char> payload;
    try {
        payload = suianim::compileAnim(std::string(bytes.begin(), bytes.end()), file);
    } catch (suidialog::dialogSourceError const& e) {
        fail(l.where + e.what());
    }
    s.packer.add(payload.data(), payload.size(), tocEntry::animCtl);
}

struct keyword {
    char const* name;
    void (*handle)(packState& s, manifestLine const& l);
    bool addsEntry;
};

// The manifest's keywords; README.md describes each line.
keyword const kKeywords[] = {
    {"version", packVersion, false},
    {"at", packAt, false},
    {"picture16", packPicture16, true},
    {"picture32", packPicture32, true},
    {"picture8", packPicture8, true},
    {"palette", packPalette, true},
    {"alpha", packAlpha, true},
    {"font", packFont, true},
    {"cursor", packCursor, true},
    {"sound", packSound, true},
    {"speex", packFileAs<tocEntry::speex>, true},
    {"vorbis", packFileAs<tocEntry::vorbis>, true},
    {"raw", packRaw, true},
    {"themeheader", packThemeHeader, true},
    // A font file on its own, for archives whose every entry is one font
    // (a "truetype" line adds the file and its descriptor).
    {"fontfile", packFileAs<tocEntry::ttFontFile>, true},
    {"truetype", packTrueType, true},
    {"dialog", packDefinition<tocEntry::dialog>, true},
    {"menu", packDefinition<tocEntry::menu>, true},
    {"animctl", packAnimControl, true},
};

keyword const& keywordOf(manifestLine const& l)
{
    for (keyword const& k : kKeywords)
        if (l.words[0] == k.name)
            return k;
    fail(l.where + "unknown entry kind '" + shown(l.words[0]) + "'");
}

// The manifest's lines that say something, comments cut off.
std::vector<manifestLine> readManifest(std::string const& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        fail(path + ": cannot open the manifest: " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        fail(path + ": is a folder; a manifest is a text file naming the entries");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path + ": cannot open the manifest");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        fail(path + ": cannot read the manifest");
    std::vector<manifestLine> lines;
    // Lines end with LF, CRLF or CR alone.
    size_t at = 0;
    for (int n = 1; at < all.size(); n++) {
        size_t end = all.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = all.size();
        std::string text = all.substr(at, end - at);
        at = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.resize(hash);
        std::stringstream ss(text);
        manifestLine l{path + " line " + std::to_string(n) + ": ", {}};
        std::string w;
        while (ss >> w)
            l.words.push_back(w);
        if (!l.words.empty())
            lines.push_back(l);
    }
    return lines;
}

void packLines(std::vector<manifestLine> const& lines, std::string const& manifestPath, std::string const& path)
{
    countingPacker packer(path.c_str());
    packState state{packer, folderOf(absolute(manifestPath))};
    bool anyEntry = false;
    for (manifestLine const& l : lines) {
        keyword const& k = keywordOf(l);
        try {
            k.handle(state, l);
        } catch (Qor::mError const& e) {
            fail(l.where + e.getMessage());
        }
        anyEntry = anyEntry || k.addsEntry;
    }
    // A manifest that adds nothing is a mistake, not an empty archive.
    if (!anyEntry)
        fail(manifestPath + ": no entries");
    packer.finish();
}

int pack(std::string const& manifestPath, std::string const& archivePath)
{
    std::vector<manifestLine> lines = readManifest(manifestPath);

    // The archive goes into a folder that is there: a mistyped path is an
    // error, not a new folder tree.
    std::string target = absolute(archivePath);
    std::string folder = folderOf(target);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        fail(target + ": the folder " + folder + " does not exist");

    // The archive is built under a second name and put in place only when
    // the whole manifest went in: a bad line leaves no archive behind.
    std::string partial = target + ".new";
    try {
        packLines(lines, manifestPath, partial);
    } catch (Qor::mError const& e) {
        std::remove(partial.c_str());
        fail(target + ": " + e.getMessage());
    } catch (...) {
        std::remove(partial.c_str());
        throw;
    }
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        std::remove(partial.c_str());
        fail(target + ": cannot write");
    }
    return 0;
}

constexpr char const* kUsage =
    "usage: suitool list ARCHIVE\n"
    "       suitool extract ARCHIVE DIR\n"
    "       suitool pack MANIFEST ARCHIVE\n";

int usage()
{
    return toolcli::usage(kUsage);
}

} // namespace

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    if (argc < 2)
        return usage();
    for (int i = 1; i < argc; ++i)
        if (toolcli::isOption(argv[i]))
            return usage();
    std::string command = argv[1];
    try {
        if (command == "list" && argc == 3)
            return list(argv[2]);
        if (command == "extract" && argc == 4)
            return extract(argv[2], argv[3]);
        if (command == "pack" && argc == 4)
            return pack(argv[2], argv[3]);
    } catch (toolError const& e) {
        std::fprintf(stderr, "suitool: %s\n", e.text.c_str());
        return 1;
    } catch (Qor::mError const& e) {
        std::fprintf(stderr, "suitool: %s\n", e.errorText().c_str());
        return 1;
    } catch (std::bad_alloc const&) {
        std::fprintf(stderr, "suitool: out of memory\n");
        return 1;
    }
    return usage();
}
