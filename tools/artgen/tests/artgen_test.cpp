// artgen, run as the build runs it: a style sheet becomes an archive with
// its pictures at their indexes, the same bytes every run, and every fault
// in a sheet is named by file and line and leaves no archive. The table of
// sheet faults reads and draws each sheet in this process, as the tool
// does: a sanitized tool's start costs more than the sheet.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "artgen.h"
#include "mBitmap.h"
#include "mColor.h"
#include "mError.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace {

struct result {
    int status;
    std::string out;
};

result run(std::string const& args)
{
    std::string command = std::string(ARTGEN_PATH) + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    result r{-1, ""};
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string slurp(std::string const& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class Artgen : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qvartgenXXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void sheet(std::string const& text) { std::ofstream(dir + "/s.style", std::ios::binary) << text; }
    result draw(std::string const& out = "out.sui")
    {
        return run(dir + "/s.style " + dir + "/" + out + " " + QV_FONT_DIR);
    }
    // The sheet read and drawn here as the tool reads and draws it: the
    // fault's text, empty when there is none.
    std::string drawHere(std::string const& out)
    {
        std::string path = dir + "/s.style";
        try {
            artgen::buildArchive(artgen::readSheet(path, slurp(path), QV_FONT_DIR), dir + "/" + out);
        } catch (artgen::artError const& e) {
            return e.what();
        }
        return "";
    }
    std::string dir;
};

std::uint32_t pixel(Qor::mBitmap* b, int x, int y)
{
    return b->getPixel(Qor::mPoint<short>(static_cast<short>(x), static_cast<short>(y))).value;
}

} // namespace

// Entries land at their indexes with empty entries between; a plain tile is
// its palette's colour throughout; the states and a label change a button.
TEST_F(Artgen, EntriesAtTheirIndexesInTheirColours)
{
    sheet(
        "# a small sheet\r\n"
        "palette p face=#102030 light=#FFFFFF\r"
        "1 4x3 tile palette=p\n"
        "3 40x16 bevel palette=p state=normal\n"
        "4 40x16 bevel palette=p state=disabled\n"
        "5 40x16 bevel palette=p state=normal label=\"Go\"\n"
        "6 16x16 face mood=wink\n");
    result r = draw();
    ASSERT_EQ(r.status, 0) << r.out;
    Qor::mSuitCase a((dir + "/out.sui").c_str());
    ASSERT_EQ(a.count, 7);
    for (int i : {0, 2}) {
        EXPECT_EQ(a.getEntry(i)->type, Qor::tocEntry::rawData) << i;
        std::unique_ptr<Qor::mIMemFile> blob(a.loadBlob(i, false));
        EXPECT_EQ(blob->getLength(), 4u) << i;
    }
    Qor::mBitmap* tile = a.loadBitmap(1, false);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getSize().width, 4);
    EXPECT_EQ(tile->getSize().height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(tile, x, y), 0xFF102030u) << x << "," << y;
    tile->release();
    Qor::mBitmap* plain = a.loadBitmap(3, false);
    Qor::mBitmap* off = a.loadBitmap(4, false);
    Qor::mBitmap* labelled = a.loadBitmap(5, false);
    int stateDiffers = 0, labelDiffers = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 38; ++x) {
            stateDiffers += pixel(plain, x, y) != pixel(off, x, y);
            labelDiffers += pixel(plain, x, y) != pixel(labelled, x, y);
        }
    EXPECT_GT(stateDiffers, 100);
    EXPECT_GT(labelDiffers, 10);  // the text is drawn
    EXPECT_LT(labelDiffers, 300); // ... and only the text
    // Rounded corners are transparent.
    EXPECT_EQ(pixel(plain, 0, 0) >> 24, 0u);
    plain->release();
    off->release();
    labelled->release();
}

TEST_F(Artgen, TheSameSheetGivesTheSameBytes)
{
    sheet("0 120x20 title label=\"Games\"\n2 64x64 tile weave=8\n7 161x24 bevel label=\"Slots\" state=selected\n");
    ASSERT_EQ(draw("one.sui").status, 0);
    ASSERT_EQ(draw("two.sui").status, 0);
    std::string one = slurp(dir + "/one.sui");
    EXPECT_GT(one.size(), 1000u);
    EXPECT_EQ(one, slurp(dir + "/two.sui"));
}

TEST_F(Artgen, FaultsAreNamedByFileAndLine)
{
    struct {
        char const* text;
        char const* message;
    } const cases[] = {
        {"0 4x4 tile\n0 4x4 tile\n", "s.style line 2: entry 0 does not follow entry 0"},
        {"3 4x4 tile\n\n2 4x4 tile\n", "s.style line 3: entry 2 does not follow entry 3"},
        {"0 4x4 swirl\n", "s.style line 1: unknown kind 'swirl'"},
        {"0 4by4 tile\n", "s.style line 1: '4by4' is not a size WxH"},
        {"0 0x4 tile\n", "s.style line 1: '0' is not a number from 1 to 4096"},
        {"-1 4x4 tile\n", "s.style line 1: '-1' is not a number"},
        {"0 4x4\n", "s.style line 1: INDEX WxH KIND"},
        {"# c\n0 4x4 tile palette=nope\n", "s.style line 2: unknown palette 'nope'"},
        {"palette p face=#12345\n0 4x4 tile\n", "s.style line 1: '#12345' is not a colour"},
        {"palette p face=#102030\npalette p\n0 4x4 tile\n", "s.style line 2: palette 'p' given twice"},
        {"0 4x4 bevel state=pressed\n", "s.style line 1: state 'pressed' is not normal"},
        {"0 4x4 bevel label=\"open\n", "s.style line 1: unterminated text"},
        {"0 4x4 bevel loose\n", "s.style line 1: 'loose' is not key=value"},
        {"0 4x4 bevel text=big\n", "s.style line 1: text: 'big' is not a number"},
        {"0 4x4 bevel arrow=left\n", "s.style line 1: arrow is up or down"},
        {"0 16x16 face mood=sly\n", "s.style line 1: mood 'sly' is not smile"},
        {"0 16x16 face mood=smile colour=red\n", "s.style line 1: 'colour' means nothing to a face entry"},
        {"# nothing but a comment\n", "s.style: no entries"},
        {"0 40x40 navbody rows=\"12 Help\"\n", "s.style line 1: rows are Y:text separated by |"},
        {"0 40x40 navbody rows=\"1x:Help\"\n", "s.style line 1: a row's Y is a number"},
        {"0 8x20 glyph\n", "s.style line 1: a glyph needs a label"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        sheet(c.text);
        std::string fault = drawHere("bad.sui");
        EXPECT_NE(fault.find(c.message), std::string::npos) << fault;
        EXPECT_FALSE(std::filesystem::exists(dir + "/bad.sui"));
        EXPECT_FALSE(std::filesystem::exists(dir + "/bad.sui.new"));
    }
    // The tool ends on a fault with status 1 and its text, and writes nothing
    // (a fault met while drawing, the last step before writing).
    auto const& drawing = cases[std::size(cases) - 1];
    sheet(drawing.text);
    result r = draw("bad.sui");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(drawing.message), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.sui"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.sui.new"));
    EXPECT_NE(run(dir + "/missing.style " + dir + "/x.sui").out.find("missing.style: cannot open"), std::string::npos);
    EXPECT_NE(run(dir + " " + dir + "/x.sui").out.find("is a folder"), std::string::npos);
    sheet("0 4x4 tile\n");
    EXPECT_NE(run(dir + "/s.style " + dir + "/no/such/x.sui").out.find("does not exist"), std::string::npos);
    // A label needs the faces; without them nothing is written.
    sheet("0 40x16 bevel label=\"Go\"\n");
    result noFaces = run(dir + "/s.style " + dir + "/x.sui " + dir + "/nofonts");
    EXPECT_EQ(noFaces.status, 1);
    EXPECT_NE(noFaces.out.find("cannot open the font " + dir + "/nofonts/DejaVuSans-Bold.ttf"), std::string::npos)
        << noFaces.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.sui"));
    EXPECT_EQ(run("").status, 2);
}
