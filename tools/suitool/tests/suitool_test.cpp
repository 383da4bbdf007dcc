// suitool: a manifest of every entry kind is packed, listed and extracted by
// the built tool, and the results are checked against the sources.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mFont.h"
#include "mPal8.h"
#include "mSoundObj.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "pngio.h"
#include "ttfTestKit.h"

namespace {

// A TrueType file the engine can open (fonts are opened when made).
std::string tinyFace()
{
    // The string is built from the iterator pair so that zero bytes inside the font data are kept.
    ttftest::Bytes b = ttftest::tinyFace();
    return std::string(b.begin(), b.end());
}

// What one run of the tool gave: its exit status, and stdout and stderr mixed in one string. The
// status is -1 when the pipe could not be opened or the shell did not exit normally, which equals
// none of the statuses 0, 1 and 2 the tests expect.
struct result {
    int status;
    std::string out;
};

// Runs the tool through the shell and waits for it to end. The shell splits `args`, so paths in it
// must hold no spaces or shell characters. `shellPrefix` goes before the tool's path in the same
// subshell and must bring its own separator, as in "ulimit -v 262144; ".
result run(std::string const& args, std::string const& shellPrefix = "")
{
    // The parentheses put the prefix and the tool under one redirection, so messages on stderr
    // land in `out` as well.
    std::string command = "(" + shellPrefix + std::string(SUITOOL_PATH) + " " + args + ") 2>&1";
    FILE* p = popen(command.c_str(), "r");
    result r{-1, ""};
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    // The pipe is read to its end before pclose; a tool with much output would otherwise block on
    // a full pipe or be cut off.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Replaces the whole file. Binary mode keeps "\r\n" and lone "\r" as given, which the line ending
// test depends on.
void putFile(std::string const& path, std::string const& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing it with non-empty bytes
// fails without a separate check that it exists.
std::string getFile(std::string const& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// True for folders as well as files. Any failure of stat counts as not existing, also when part of
// the path is a plain file, as in one.png/out.sui.
bool exists(std::string const& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Four bytes, lowest first: 22050 is 0x5622 and becomes 22 56 00 00.
std::string le32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; i++)
        s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

std::string le16(uint16_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
}

// A WAV file of 48 bytes: PCM, one channel, 22050 Hz, 16 bits, with two samples, 16 and -16. The
// RIFF size counts what follows its own field, 36 bytes of headers plus 4 of samples. The byte
// rate is 22050 * 2 = 44100.
std::string wave()
{
    // The explicit length is needed because the second byte is zero and would end a plain C
    // string.
    std::string samples = std::string("\x10\x00\xF0\xFF", 4);
    return "RIFF" + le32(36 + 4) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(22050) + le32(44100) + le16(2) +
           le16(16) + "data" + le32(4) + samples;
}

// Gives each test a new folder of its own and deletes it with everything in it afterwards, so
// tests cannot see each other's archives and may run side by side.
class Suitool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/qvsuitoolXXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

} // namespace

// One archive is checked in three ways: read through mSuitCase, through the text of `list`, and
// through the files `extract` writes. The sources stay in memory as the expected values, so a
// change to a picture or manifest line below also shifts the indexes, types and file names checked
// later.
TEST_F(Suitool, PackListExtractRoundTrip)
{
    std::string e;
    // A 4 x 3 picture with alpha, a 2 x 2 cursor, a grey font strip, an
    // indexed picture, an opaque picture for 32 bits.
    std::vector<unsigned char> pic(4 * 3 * 4);
    // Each pixel differs from the others, so swapped or shifted pixels show up. Alpha is 0 for
    // pixel 0 and then runs from 50 to 150, which puts values on both sides of the 128 limit used
    // for the mask.
    for (size_t i = 0; i < 12; i++) {
        pic[4 * i] = static_cast<unsigned char>(i * 20);
        pic[4 * i + 1] = static_cast<unsigned char>(255 - i * 20);
        pic[4 * i + 2] = static_cast<unsigned char>(i * 8);
        pic[4 * i + 3] = static_cast<unsigned char>(i == 0 ? 0 : 40 + i * 10);
    }
    ASSERT_TRUE(pngio::writeRGBA(dir + "/pic.png", 4, 3, pic.data(), e)) << e;
    std::vector<unsigned char> cur = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
    ASSERT_TRUE(pngio::writeRGBA(dir + "/cursor.png", 2, 2, cur.data(), e)) << e;
    std::vector<unsigned char> strip(10 * 4);
    for (size_t i = 0; i < strip.size(); i++)
        strip[i] = static_cast<unsigned char>(i * 6);
    ASSERT_TRUE(pngio::writeGrey(dir + "/strip.png", 10, 4, strip.data(), e)) << e;
    // Colours are 0xAARRGGBB, so index 1 is opaque red. The pixels below use the indexes 0 to 4,
    // all within the five colours.
    uint32_t pal[5] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    std::vector<unsigned char> idx = {0, 1, 2, 3, 4, 3, 2, 1};
    ASSERT_TRUE(pngio::writeIndexed(dir + "/indexed.png", 4, 2, idx.data(), pal, 5, e)) << e;
    putFile(dir + "/hello.wav", wave());
    putFile(dir + "/page.html", "<p>help</p>");
    putFile(dir + "/face.ttf", tinyFace());
    putFile(dir + "/manifest.txt",
            "# every kind of entry\n"
            "version 5\n"
            "picture16 pic.png          # 0, alpha plane from the PNG\n"
            "picture16 pic.png mask     # 1\n"
            "picture32 pic.png          # 2\n"
            "picture8  indexed.png      # 3\n"
            "palette   indexed.png reserved  # 4\n"
            "font      strip.png 2 0 3 7 10  # 5\n"
            "cursor    cursor.png 1 0   # 6\n"
            "sound     hello.wav        # 7\n"
            "raw       page.html html   # 8\n"
            "raw       page.html        # 9\n"
            "truetype  face.ttf size=20 mono=20 # 10 file, 11 descriptor\n"
            "alpha     strip.png        # after the indexed entries\n");

    result packed = run("pack " + dir + "/manifest.txt " + dir + "/out.sui");
    ASSERT_EQ(packed.status, 0) << packed.out;

    // Read it back through the framework.
    std::unique_ptr<Qor::mSuitCase> a(new Qor::mSuitCase((dir + "/out.sui").c_str()));
    EXPECT_EQ(a->getVersion(), 5u);
    // 12 indexed entries, then planes: the explicit strip plane, pic's plane,
    // the cursor's plane (the font's strip equals the explicit one).
    ASSERT_EQ(a->count, 15);
    std::vector<uint16_t> types;
    for (int i = 0; i < a->count; i++)
        types.push_back(a->getEntry(i)->type);
    // The types in index order. The last three are the alpha planes, type 2, which follow the
    // indexed entries whatever their place in the manifest.
    EXPECT_EQ(types, (std::vector<uint16_t>{1, 1, 24, 0, 5, 7, 8, 3, 6, 9, 17, 16, 2, 2, 2}));
    // alphaIndex links a picture to its plane. Entry 1 was packed with `mask`, keeps its
    // transparency in the pixels and has 0 here. The font points at 12, the plane packed
    // explicitly, because equal planes are stored once.
    EXPECT_EQ(a->getEntry(0)->alphaIndex, 13);
    EXPECT_EQ(a->getEntry(1)->alphaIndex, 0);
    EXPECT_EQ(a->getEntry(5)->alphaIndex, 12);
    EXPECT_EQ(a->getEntry(6)->alphaIndex, 14);
    // For a TrueType descriptor the same field holds the index of its font file, entry 10.
    EXPECT_EQ(a->getEntry(11)->alphaIndex, 10);

    Qor::mBitmap* masked = a->loadBitmap(1, false);
    auto const* px = static_cast<uint16_t const*>(masked->getData());
    EXPECT_EQ(px[0] & 0x8000, 0x8000); // alpha 0 below 128: transparent bit
    // Pixel 11 has alpha 40 + 110 = 150, which is not below 128, so its top bit stays clear.
    EXPECT_EQ(px[11] & 0x8000, 0);
    masked->release();
    Qor::mFont2* tt = a->loadFont(11, 0, 0, 0);
    EXPECT_EQ(tt->getPointSize(), 20);
    EXPECT_EQ(tt->getLoadFlags() & Qor::mFont2::kLoadTargetMono, Qor::mFont2::kLoadTargetMono);
    // Loading the descriptor also brings in the font file it points to, byte for byte.
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(tt->getFontData()), tt->getFontLength()), tinyFace());
    delete tt;
    Qor::mFont* font = a->loadFont(5, false);
    EXPECT_EQ(font->getGlyphCount(), 3);
    EXPECT_EQ(font->getBaseline(), 2);
    font->release();

    // list
    result listed = run("list " + dir + "/out.sui");
    ASSERT_EQ(listed.status, 0) << listed.out;
    EXPECT_NE(listed.out.find("image16Bit"), std::string::npos);
    EXPECT_NE(listed.out.find("ttDescriptor"), std::string::npos);
    EXPECT_NE(listed.out.find("entries 15, version 5"), std::string::npos);
    EXPECT_NE(listed.out.find("4x3"), std::string::npos);

    // extract
    result extracted = run("extract " + dir + "/out.sui " + dir + "/x");
    ASSERT_EQ(extracted.status, 0) << extracted.out;
    pngio::rgba back;
    ASSERT_TRUE(pngio::readRGBA(dir + "/x/00000-image16Bit.png", back, e)) << e;
    ASSERT_EQ(back.width, 4);
    ASSERT_EQ(back.height, 3);
    // Starts at 1 because pixel 0 is fully transparent and its colour is left unchecked.
    for (size_t i = 1; i < 12; i++) {
        // The 16-bit format keeps five bits of a colour, so only the top five are compared: a red
        // of 20 passes when it comes back as 16 to 23. Alpha lies in its own 8-bit plane and must
        // match exactly.
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(back.px[4 * i + c] >> 3, pic[4 * i + c] >> 3) << i;
        EXPECT_EQ(back.px[4 * i + 3], pic[4 * i + 3]) << i;
    }
    ASSERT_TRUE(pngio::readRGBA(dir + "/x/00002-image32Bit.png", back, e)) << e;
    // 32-bit pictures lose nothing, so here even the colour under the transparent pixel 0 must
    // survive.
    EXPECT_EQ(back.px, pic);
    ASSERT_TRUE(pngio::readRGBA(dir + "/x/00003-image8Bit.png", back, e)) << e;
    EXPECT_EQ(back.px[4 * 1], 255); // index 1 is red
    EXPECT_EQ(back.px[4 * 1 + 1], 0);
    ASSERT_TRUE(pngio::readRGBA(dir + "/x/00012-alpha.png", back, e)) << e;
    EXPECT_EQ(back.width, 10);
    // A plane is extracted as a grey picture, so its value is read from the red channel: pixel 5
    // is 5 * 6 = 30.
    EXPECT_EQ(back.px[4 * 5], strip[5]);
    EXPECT_TRUE(exists(dir + "/x/00006-cursor.png"));
    EXPECT_EQ(getFile(dir + "/x/00007-sound.wav"), wave());
    EXPECT_EQ(getFile(dir + "/x/00008-html.html"), "<p>help</p>");
    EXPECT_EQ(getFile(dir + "/x/00010-ttFontFile.ttf"), tinyFace());
    std::string palette = getFile(dir + "/x/00004-palette.pal");
    // The file holds 256 entries of four bytes, though the source picture has only five colours.
    ASSERT_EQ(palette.size(), 1024u);
    EXPECT_EQ(palette.substr(0, 40), std::string(40, '\0')); // reserved entries stay zero
}

// Each faulty manifest must end with status 1 and a message naming the place, and must leave no
// output file. Some have a correct line before the fault, so a pack that has already taken in
// entries is covered too.
TEST_F(Suitool, BadManifestLeavesNoArchive)
{
    std::string e;
    std::vector<unsigned char> px(4, 255);
    ASSERT_TRUE(pngio::writeRGBA(dir + "/one.png", 1, 1, px.data(), e)) << e;
    std::filesystem::create_directory(dir + "/sub");
    struct Case {
        char const* manifest;
        // A std::string, since some messages contain the test folder's path, known only at run
        // time.
        std::string message;
    };
    // Every message names the file it is about.
    std::string const m = dir + "/m.txt";
    std::vector<Case> cases = {
        // A folder named as an entry's file is no empty entry; a file that
        // cannot be read is named with its line like every other fault.
        {"raw one.png\nraw sub\n", "m.txt line 2: " + dir + "/sub: is a folder"},
        {"sound sub\n", "m.txt line 1: " + dir + "/sub: is a folder"},
        {"truetype sub size=9\n", "m.txt line 1: " + dir + "/sub: is a folder"},
        {"raw missing.bin\n", "m.txt line 1: " + dir + "/missing.bin: cannot open"},
        {"picture16 one.png\nbogus one.png\n", "m.txt line 2: unknown entry kind 'bogus'"},
        {"picture16 missing.png\n", "m.txt line 1: "},
        {"cursor one.png 5 0\n", "m.txt line 1: '5' is not a number from 0 to 0"},
        {"picture8 one.png\n", "one.png: not an indexed"},
        {"raw one.png 2\n", "m.txt line 1: Invalid Suitcase entry type"},
        {"sound one.png\n", "m.txt line 1: "},
        {"version 1\nversion 2\n", "m.txt line 2: version given twice"},
        // Bytes of a binary file taken for a manifest come out escaped.
        {"\x01\x1b[2Jbogus\xff one.png\n", "m.txt line 1: unknown entry kind '\\x01\\x1B[2Jbogus\\xFF'"},
        {"cursor one.png \x07 0\n", "m.txt line 1: '\\x07' is not a number"},
        // A manifest that adds nothing is a mistake, not an empty archive.
        {"", "m.txt: no entries"},
        {"# only a comment\n\n   \n", "m.txt: no entries"},
        {"version 3\n", "m.txt: no entries"},
    };
    for (auto const& c : cases) {
        putFile(m, c.manifest);
        result r = run("pack " + m + " " + dir + "/bad.sui");
        EXPECT_EQ(r.status, 1) << c.manifest;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.manifest << ": " << r.out;
        // None of the control or non-ASCII bytes put into the manifests may reach the output
        // unescaped.
        EXPECT_EQ(r.out.find_first_of("\x01\x07\x1b\xff"), std::string::npos) << r.out;
        EXPECT_FALSE(exists(dir + "/bad.sui")) << c.manifest;
        // No file under the archive's name with .new added may stay behind either.
        EXPECT_FALSE(exists(dir + "/bad.sui.new")) << c.manifest;
    }
#ifndef QV_SANITIZED // the sanitizers reserve more address space than the limit allows
    {
        // Memory running out is a clear error and leaves no archive: a
        // sparse 1 GB file read under a 256 MB address-space limit.
        putFile(dir + "/huge.bin", "");
        // Growing the empty file leaves a hole that reads as zeros, so the gigabyte takes next to
        // no disk space.
        std::filesystem::resize_file(dir + "/huge.bin", 1u << 30);
        putFile(m, "raw huge.bin\n");
        // ulimit -v counts in units of 1024 bytes: 262144 of them are 256 MB. It is set inside the
        // subshell, so the test program itself is not limited.
        result r = run("pack " + m + " " + dir + "/bad.sui", "ulimit -v 262144; ");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("suitool: out of memory"), std::string::npos) << r.out;
        EXPECT_FALSE(exists(dir + "/bad.sui"));
        EXPECT_FALSE(exists(dir + "/bad.sui.new"));
    }
#endif
    result missing = run("list " + dir + "/nothing.sui");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("nothing.sui"), std::string::npos) << missing.out;
    putFile(dir + "/garbage.sui", "not an archive");
    result garbage = run("list " + dir + "/garbage.sui");
    EXPECT_EQ(garbage.status, 1);
    EXPECT_NE(garbage.out.find("garbage.sui: Invalid Suitcase File"), std::string::npos) << garbage.out;
    // An unknown command gives status 2, which keeps wrong usage apart from status 1 for a command
    // that failed.
    EXPECT_EQ(run("frobnicate").status, 2);
}

// Where the archive cannot go, pack says so and writes nothing: a folder
// given as the manifest, an output folder that does not exist (not made).
TEST_F(Suitool, ManifestLinesEndWithLfCrlfOrCr)
{
    putFile(dir + "/a.bin", "first");
    putFile(dir + "/b.bin", "second");
    // Packs the same manifest with each line ending. It opens with a comment line, so if a lone CR
    // did not end a line, the comment would swallow everything after it and no entries would be
    // left.
    struct {
        char const* ending;
        // Used in failure messages only, where the endings themselves would be invisible.
        char const* name;
    } const endings[] = {{"\n", "LF"}, {"\r\n", "CRLF"}, {"\r", "CR"}};
    for (auto const& e : endings) {
        std::string eol = e.ending;
        putFile(dir + "/m.txt", "# two entries" + eol + "version 4" + eol + "raw a.bin" + eol + "raw b.bin" + eol);
        // Removes the archive of the round before, so that `list` cannot pass on an old one. In
        // the first round there is nothing to remove, which is no error.
        std::filesystem::remove(dir + "/out.sui");
        result r = run("pack " + dir + "/m.txt " + dir + "/out.sui");
        ASSERT_EQ(r.status, 0) << e.name << ": " << r.out;
        result listed = run("list " + dir + "/out.sui");
        EXPECT_EQ(listed.status, 0) << e.name;
        EXPECT_NE(listed.out.find("entries 2, version 4"), std::string::npos) << e.name << ": " << listed.out;
    }
    // A fault names its line by the same count.
    putFile(dir + "/m.txt", "raw a.bin\rbogus a.bin\r");
    result bad = run("pack " + dir + "/m.txt " + dir + "/bad.sui");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("m.txt line 2: unknown entry kind 'bogus'"), std::string::npos) << bad.out;
}

// Each case gives pack's two arguments, a part of the message, and a path that must be absent
// afterwards. A last run with the same manifest and a usable folder shows that the manifest was
// not the cause of the refusals.
TEST_F(Suitool, PackRefusesAFolderManifestAndAMissingOutputFolder)
{
    std::string e;
    std::vector<unsigned char> px(4, 255);
    ASSERT_TRUE(pngio::writeRGBA(dir + "/one.png", 1, 1, px.data(), e)) << e;
    putFile(dir + "/m.txt", "picture16 one.png\n");
    struct Case {
        std::string args;
        std::string message;
        // For the missing folder this is its topmost part, so making even a piece of the path is
        // caught.
        std::string mustNotExist;
    } const cases[] = {
        {dir + " " + dir + "/out.sui", dir + ": is a folder", dir + "/out.sui"},
        {dir + "/m.txt " + dir + "/missing/sub/out.sui",
         dir + "/missing/sub/out.sui: the folder " + dir + "/missing/sub does not exist", dir + "/missing"},
        {dir + "/m.txt " + dir + "/one.png/out.sui", "does not exist", dir + "/one.png/out.sui"},
    };
    for (Case const& c : cases) {
        result r = run("pack " + c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_FALSE(exists(c.mustNotExist)) << c.args;
    }
    // The same manifest into a folder that is there works.
    result ok = run("pack " + dir + "/m.txt " + dir + "/out.sui");
    EXPECT_EQ(ok.status, 0) << ok.out;
    // Success prints nothing, on stdout or stderr.
    EXPECT_EQ(ok.out, "");
    EXPECT_TRUE(exists(dir + "/out.sui"));
}

// The theme header record: tag, version, ten values, four switches; a
// version or raw type of choice for the archives a theme must refuse; bad
// settings are named.
TEST_F(Suitool, ThemeHeaderRecordVersionAndType)
{
    // Three records with the same values. The first uses the defaults, version 1 and type 15;
    // `version=2` changes only the version and `as=data` only the entry type, to 9.
    putFile(dir + "/m.txt",
            "themeheader 1 -2 3 -4 5 -6 7 -8 9 -10 0 1 0 1\n"
            "themeheader 1 -2 3 -4 5 -6 7 -8 9 -10 0 1 0 1 version=2\n"
            "themeheader 1 -2 3 -4 5 -6 7 -8 9 -10 0 1 0 1 as=data\n");
    result packed = run("pack " + dir + "/m.txt " + dir + "/out.sui");
    ASSERT_EQ(packed.status, 0) << packed.out;
    std::unique_ptr<Qor::mSuitCase> a(new Qor::mSuitCase((dir + "/out.sui").c_str()));
    ASSERT_EQ(a->count, 3);
    // Reads a little-endian number and hides the le32 above, which writes one. The top byte is
    // made unsigned before the shift, because shifting a byte of 0x80 or more by 24 does not fit a
    // signed int; -2 is stored as FE FF FF FF.
    auto le32 = [](unsigned char const* p) {
        return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    };
    struct {
        std::uint16_t type;
        std::int32_t version;
    } const expected[] = {{15, 1}, {15, 2}, {9, 1}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a->getEntry(i)->type, expected[i].type);
        std::unique_ptr<Qor::mIMemFile> blob(a->loadBlob(i, false));
        // 4 + 4 + 4 + 10 * 4 + 4 = 56 bytes.
        ASSERT_EQ(blob->getLength(), 56u); // length word, tag, version, values, switches
        // Steps over the length word; the offsets below count from the tag. The version is at 4,
        // the values start at 8 and the switches at 8 + 40 = 48.
        unsigned char const* rec = blob->getData() + 4;
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(rec), 4), "CTHx");
        EXPECT_EQ(le32(rec + 4), expected[i].version);
        // The expected values are 1, -2, 3, -4 and so on to -10; the changing signs show that
        // negative numbers survive.
        for (int v = 0; v < 10; v++)
            EXPECT_EQ(le32(rec + 8 + 4 * v), (v + 1) * (v % 2 ? -1 : 1)) << v;
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(rec + 48), 4), std::string("\0\1\0\1", 4));
    }
    // All fourteen numbers are there, so the unknown setting is the only fault.
    putFile(dir + "/m.txt", "themeheader 0 0 0 0 0 0 0 0 0 0 0 0 0 0 shadow=3\n");
    result bad = run("pack " + dir + "/m.txt " + dir + "/bad.sui");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("m.txt line 1: unknown themeheader setting 'shadow=3'"), std::string::npos) << bad.out;
    EXPECT_FALSE(exists(dir + "/bad.sui"));
}

// Readers find entries by position: `at` fills gaps with empty raw entries,
// stays put at the current index and refuses to go back, naming its line.
TEST_F(Suitool, AtPlacesTheNextEntry)
{
    putFile(dir + "/a.bin", "A");
    struct {
        char const* manifest;
        int count;               // entries written, or -1 when refused
        std::vector<int> filled; // indexes holding a.bin
        char const* message;
    } const cases[] = {
        {"at 3\nraw a.bin\n", 4, {3}, ""},
        {"raw a.bin\nat 1\nraw a.bin\n", 2, {0, 1}, ""},
        {"at 0\nraw a.bin\nat 2\nraw a.bin\n", 3, {0, 2}, ""},
        {"raw a.bin\nraw a.bin\n\n# the gap\nat 1\nraw a.bin\n",
         -1,
         {},
         "m.txt line 5: at 1 is below the next entry's index 2"},
        {"at -1\nraw a.bin\n", -1, {}, "m.txt line 1: '-1' is not a number"},
        {"at 2 3\n", -1, {}, "m.txt line 1: wrong number of arguments for 'at'"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.manifest);
        putFile(dir + "/m.txt", c.manifest);
        std::filesystem::remove(dir + "/out.sui");
        result r = run("pack " + dir + "/m.txt " + dir + "/out.sui");
        // A refused manifest has no archive to open, so the round ends after the message and the
        // missing file are checked.
        if (c.count < 0) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
            EXPECT_FALSE(exists(dir + "/out.sui"));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.out;
        std::unique_ptr<Qor::mSuitCase> a(new Qor::mSuitCase((dir + "/out.sui").c_str()));
        ASSERT_EQ(a->count, c.count);
        for (int i = 0; i < c.count; i++) {
            bool filled = std::find(c.filled.begin(), c.filled.end(), i) != c.filled.end();
            // Filler entries have the same type as `raw` ones, 9, so only their length tells them
            // apart.
            EXPECT_EQ(a->getEntry(i)->type, 9) << i;
            std::unique_ptr<Qor::mIMemFile> blob(a->loadBlob(i, false));
            // Even an empty entry must load as a blob and not as null; the length is read from it
            // next.
            ASSERT_TRUE(blob) << i;
            EXPECT_EQ(blob->getLength(), filled ? 5u : 4u) << i; // length word, then the byte
        }
    }
}
