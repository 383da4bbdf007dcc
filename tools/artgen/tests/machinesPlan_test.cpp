// The machine art's plan from small layout dumps: each picture one kind at
// one size and look, the faults named by machine, archive and entry; the
// dump and style readers refuse what they cannot read and say where; the
// pictures drawn are readable (ink on them, the states of a button apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "machinesDraw.h"
#include "machinesJson.h"
#include "machinesMotif.h"
#include "machinesPlan.h"
#include "machinesRun.h"

namespace machinesPlan_test_unit {

namespace {

using namespace machineart;

const char* names(int archive)
{
    switch (archive) {
    case 3:
        return "common";
    case 4:
        return "lamps";
    case 6:
        return "prog";
    case 29:
        return "gm";
    default:
        return nullptr;
    }
}

// A dump of machines; each is given as the inside of its layout record.
jsonValue dumpOf(const std::vector<std::string>& machines)
{
    std::string text = "[";
    for (size_t i = 0; i < machines.size(); ++i)
        text += (i ? ", " : "") + machines[i];
    text += "]";
    jsonValue v;
    std::string why;
    EXPECT_TRUE(parseJson(text, v, why)) << why;
    return v;
}

std::string machine(int id, const std::string& layout, const std::string& roles = "[]", bool listed = true,
                    const std::string& symbols = "[]")
{
    return "{\"machineId\": " + std::to_string(id) + ", \"listed\": " + (listed ? "true" : "false") +
           ", \"code\": \"Mc" + std::to_string(id) + "\", \"pack\": \"pk\", \"SLOTS_MACHINEINFO\": {" + layout +
           "}, \"buttonRoles\": " + roles + ", \"numberRoles\": [], \"symbols\": " + symbols + "}";
}

std::string sprite(int archive, int entry, int priority = 10, int flags = 1)
{
    return "{\"suitcase\": " + std::to_string(archive) + ", \"entry\": " + std::to_string(entry) +
           ", \"spriteId\": 100, \"priority\": " + std::to_string(priority) +
           ", \"origin\": " + (priority == 0 ? "[0, 0, 0, 0, 0, 0]" : "[8, 8, 10, 10, 16, 16]") +
           ", \"flags\": " + std::to_string(flags) + "}";
}

std::string button(int archive, int entry)
{
    return "{\"sprite\": " + sprite(archive, entry, 40, 0x20) + ", \"pressedEntry\": " + std::to_string(entry + 1) +
           ", \"disabledEntry\": " + std::to_string(entry + 2) + "}";
}

std::string reel(int archive, int entry, int width, int height, const std::string& stops = "")
{
    return "{\"sprite\": " + sprite(archive, entry, 20, 128) + ", \"window\": [0, 0, " + std::to_string(width) + ", " +
           std::to_string(height) + ", 0, 0], \"stops\": [" + stops + "]}";
}

std::string stop(int image, int height, unsigned mask)
{
    return "{\"height\": [0, " + std::to_string(height) + ", 0], \"image\": " + std::to_string(image) +
           ", \"mask\": " + std::to_string(mask) + "}";
}

class Plan : public ::testing::Test {
protected:
    packStyle style;
    artPlan plan(const jsonValue& dump, std::set<uint32_t> only = {})
    {
        return planMachineArt(
            dump, names, [this](const std::string&) -> const packStyle& { return style; }, only);
    }
};

TEST_F(Plan, PicturesGoWhereTheClientLooks)
{
    artPlan p = plan(dumpOf({machine(7,
                                     "\"sprites\": [" + sprite(3, 0, 0) + ", " + sprite(29, 4) + "], \"reels\": [" +
                                         reel(3, 2, 90, 280, stop(5, 95, 0x10)) + "]",
                                     "[]", true, "[{\"mask\": 16, \"role\": \"wild\", \"times\": 2, \"bars\": 0}]")}));
    ASSERT_TRUE(p.problems.empty()) << p.problems.front();
    ASSERT_EQ(p.files.size(), 3u);
    const picture& backdrop = p.files.at("pk/common8.sui").pictures.at(0);
    EXPECT_EQ(backdrop.kind, pictureKind::backdrop); // priority 0 at (0, 0)
    EXPECT_EQ(backdrop.width, 800);
    EXPECT_EQ(p.files.at("pk/gm8.sui").pictures.at(4).kind, pictureKind::sprite);
    const picture& symbol = p.files.at("pk/mc78.sui").pictures.at(5); // archive 1: the code, lower case
    EXPECT_EQ(symbol.kind, pictureKind::symbol);
    EXPECT_EQ(symbol.width, 90);
    EXPECT_EQ(symbol.height, 96);
    EXPECT_EQ(symbol.label, "wild:2"); // the symbol's role, not its mask
    EXPECT_EQ(p.needs.at(7).size(), 4u);
}

TEST_F(Plan, FaultsNameMachineArchiveAndEntry)
{
    struct faultCase {
        std::vector<std::string> machines;
        std::string expected;
    };
    const faultCase cases[] = {
        // A button's picture is a sprite of another machine.
        {{machine(1, "\"sprites\": [" + sprite(3, 15) + "]"),
          machine(2, "\"buttons\": [" + button(3, 15) + "]", "[\"spin\"]")},
         "machine 2: archive 3 entry 15 (pk/common8.sui): a button here is the sprite of machine 1"},
        // One button picture with two roles.
        {{machine(1, "\"buttons\": [" + button(3, 30) + "]", "[\"spin\"]"),
          machine(2, "\"buttons\": [" + button(3, 30) + "]", "[\"help\"]")},
         "machine 2: archive 3 entry 30 (pk/common8.sui): \"help\" here, \"spin\" of machine 1"},
        // A drawn button without a role.
        {{machine(4, "\"buttons\": [" + button(3, 30) + "]")},
         "machine 4: button row 0 (archive 3 entry 30) has no role"},
        // An archive the client cannot name never loads.
        {{machine(5, "\"sprites\": [" + sprite(64, 10) + "]")},
         "machine 5: archive 64 entry 10: the client has no name to load the archive by"},
        // One symbol picture at two heights.
        {{machine(6, "\"reels\": [" + reel(0, -1, 90, 280, stop(1, 95, 1) + ", " + stop(1, 60, 2)) + "]")},
         "machine 6: archive 1 entry 1 (pk/mc68.sui): 90x61 here, 90x96 of machine 6"},
    };
    for (const faultCase& c : cases) {
        artPlan p = plan(dumpOf(c.machines));
        ASSERT_FALSE(p.problems.empty()) << c.expected;
        EXPECT_EQ(p.problems.front(), c.expected);
    }
}

TEST_F(Plan, SharedPicturesMergeWhereTheyMay)
{
    artPlan p = plan(dumpOf({machine(1, "\"reels\": [" + reel(29, 100, 76, 225, stop(0, 95, 0x1)) + "]"),
                             machine(2, "\"reels\": [" + reel(29, 100, 78, 228, stop(0, 95, 0x40)) + "]"),
                             machine(3, "\"sprites\": [" + sprite(29, 7) + "]", "[]", false)}));
    ASSERT_TRUE(p.problems.empty()) << p.problems.front();
    const picture& bg = p.files.at("pk/gm8.sui").pictures.at(100);
    EXPECT_EQ(bg.width, 78); // drawn at the larger window
    EXPECT_EQ(bg.height, 228);
    EXPECT_FALSE(p.files.at("pk/gm8.sui").pictures.count(7));             // machine 3 is not listed
    EXPECT_TRUE(isMotif(p.files.at("pk/mc18.sui").pictures.at(0).label)); // no role given: the pack's motif

    artPlan one = plan(
        dumpOf({machine(1, "\"sprites\": [" + sprite(3, 1) + "]"), machine(2, "\"sprites\": [" + sprite(29, 1) + "]")}),
        {2});
    EXPECT_EQ(one.files.size(), 1u);
    EXPECT_TRUE(one.files.count("pk/gm8.sui"));
}

TEST_F(Plan, MetersAndDigitsGetTheirPictures)
{
    const std::string number =
        "{\"sprite\": " + sprite(3, 240, 50, 4) + ", \"chars\": [" + std::to_string('-' | 250 << 8) + "]}";
    const std::string meter =
        "{\"sprite\": " + sprite(6, -1, 40, 8) + ", \"layout\": [200, 250, 320, 20, 25, 32, 20, 25, 32]}";
    artPlan p = plan(dumpOf({machine(9, "\"numbers\": [" + number + "], \"bars\": [" + meter + "]")}));
    ASSERT_TRUE(p.problems.empty()) << p.problems.front();
    const archiveFile& digits = p.files.at("pk/common8.sui");
    EXPECT_EQ(digits.pictures.size(), 11u);
    EXPECT_EQ(digits.pictures.at(249).label, "9");
    EXPECT_EQ(digits.pictures.at(250).label, "-");
    const archiveFile& prog = p.files.at("pk/prog8.sui");
    ASSERT_EQ(prog.pictures.size(), 8u);
    EXPECT_EQ(prog.pictures.at(1).kind, pictureKind::meterStrip);
    EXPECT_EQ(prog.pictures.at(1).height, 25 + 10 * 25); // the 0 above the 9, then 9 to 0
    EXPECT_EQ(prog.pictures.at(6).label, ".");
    // The captioned panel: the box's width at 800x600, the caption's 18
    // rows and the digits' 9 over the 14 rows a digit shows, a margin under.
    const picture& panel = prog.pictures.at(7);
    EXPECT_EQ(panel.kind, pictureKind::sprite);
    EXPECT_EQ(panel.label, "meter:PROGRESSIVE JACKPOT:27:14");
    EXPECT_EQ(panel.width, 250);
    EXPECT_EQ(panel.height, 27 + 25 + 4);
}

// A lamp the layout sets over a reel window, on any machine sharing it, is
// left clear; one beside the reels stays a lamp.
TEST_F(Plan, LampsOverTheReelsLeaveThemShowing)
{
    style.lampArchives.insert(4);
    style.spriteSizes[{4, -1}] = {64, 28};
    auto lamp = [](int entry, int x, int y) {
        return "{\"suitcase\": 4, \"entry\": " + std::to_string(entry) + ", \"spriteId\": 200, \"priority\": 10, " +
               "\"origin\": [0, 0, " + std::to_string(x) + ", " + std::to_string(y) + ", 0, 0], \"flags\": 1}";
    };
    // The reel window lies at (10, 10) and is 90 x 280 at 800 x 600.
    const std::string reels = "\"reels\": [" + reel(3, 2, 90, 280) + "]";
    artPlan p = plan(dumpOf({machine(1, "\"sprites\": [" + lamp(1, 100, 0) + ", " + lamp(2, 0, 250) + ", " +
                                            lamp(3, 120, 300) + "], " + reels),
                             machine(2, "\"sprites\": [" + lamp(3, 40, 200) + "], " + reels)}));
    ASSERT_TRUE(p.problems.empty()) << p.problems.front();
    const archiveFile& lamps = p.files.at("pk/lamps8.sui");
    EXPECT_EQ(lamps.pictures.at(1).label, "lamp");       // right of the window, touching its edge
    EXPECT_EQ(lamps.pictures.at(2).label, "lamp:clear"); // across its foot
    EXPECT_EQ(lamps.pictures.at(3).label, "lamp:clear"); // clear on machine 1 only
}

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two runs over the same dump and styles write the same archives, byte for
// byte (the build's art must not change when nothing it reads did).
TEST(MachineRun, TheSameDumpDrawsTheSameBytes)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "machineRunTwice";
    fs::remove_all(dir);
    fs::create_directories(dir / "styles");
    std::ofstream(dir / "styles" / "pk.art", std::ios::binary) << "colour reel F0F0E0\nlamps 4\nsprite 4 * 20 12\n";
    const std::string number = "{\"sprite\": " + sprite(3, 240, 50, 4) + ", \"chars\": []}";
    std::ofstream(dir / "dump.json", std::ios::binary)
        << "[" +
               machine(7,
                       "\"sprites\": [" + sprite(3, 0, 0) + ", " + sprite(4, 2) + ", " + sprite(1, 9) +
                           "], \"numbers\": [" + number + "], \"reels\": [" +
                           reel(3, 2, 90, 280, stop(5, 95, 0x10) + ", " + stop(6, 95, 0x20)) + "]",
                       "[]", true, "[{\"mask\": 16, \"role\": \"wild\", \"times\": 2, \"bars\": 0}]") +
               "]";
    std::map<std::string, std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path out = dir / ("out" + std::to_string(run));
        std::string args[] = {(dir / "dump.json").string(), (dir / "styles").string(), out.string()};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data()};
        ASSERT_EQ(machineart::runMachines(3, argv), 0);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(out))
            if (e.is_regular_file())
                runs[run][fs::relative(e.path(), out).string()] = fileBytes(e.path());
    }
    EXPECT_EQ(runs[0].size(), 3u); // the machine's own, common8 and the lamps' archive
    for (const auto& [name, bytes] : runs[0]) {
        EXPECT_GT(bytes.size(), 100u) << name;
        EXPECT_TRUE(runs[1].count(name) && runs[1].at(name) == bytes) << name;
    }
    fs::remove_all(dir);
}

// Trim the layout sets over a reel window above the reels is left clear on
// every machine sharing it; trim beneath the reels is plain backing (its
// frame without an ornament) and trim beside them stays.
TEST_F(Plan, TrimOverTheReelsLeavesThemShowing)
{
    style.spriteSizes[{29, -1}] = {100, 112};
    auto tile = [](int entry, int x, int y, int priority) {
        return "{\"suitcase\": 29, \"entry\": " + std::to_string(entry) +
               ", \"spriteId\": 300, \"priority\": " + std::to_string(priority) + ", \"origin\": [0, 0, " +
               std::to_string(x) + ", " + std::to_string(y) + ", 0, 0], \"flags\": 1}";
    };
    // The reel window lies at (10, 10) and is 90 x 280 at 800 x 600, priority 20.
    const std::string reels = "\"reels\": [" + reel(3, 2, 90, 280) + "]";
    artPlan p = plan(dumpOf({machine(1, "\"sprites\": [" + tile(1, 50, 100, 40) + ", " + tile(2, 0, 0, 10) + ", " +
                                            tile(3, 100, 100, 40) + ", " + tile(4, 300, 0, 40) + "], " + reels),
                             machine(2, "\"sprites\": [" + tile(4, 0, 150, 30) + "], " + reels)}));
    ASSERT_TRUE(p.problems.empty()) << p.problems.front();
    const archiveFile& tiles = p.files.at("pk/gm8.sui");
    EXPECT_EQ(tiles.pictures.at(1).label, "clear");   // over the window, above the reels
    EXPECT_EQ(tiles.pictures.at(2).label, "backing"); // beneath them
    EXPECT_EQ(tiles.pictures.at(3).label, "trim");    // beside the window, touching its edge
    EXPECT_EQ(tiles.pictures.at(4).label, "clear");   // over machine 2's reels only
    picture clear = tiles.pictures.at(1);
    const canvas c = drawPicture(clear, style);
    EXPECT_TRUE(std::all_of(c.px.begin(), c.px.end(), [](uint32_t v) { return v == kClear; }));
}

TEST(MachineJson, RefusesWhatItCannotReadAndSaysWhere)
{
    const char* bad[] = {"[1, 2", "{\"a\" 1}", "\"open", "[1] x", "[99999999999999999999]", "[tru]", ""};
    for (const char* text : bad) {
        jsonValue v;
        std::string why;
        EXPECT_FALSE(parseJson(text, v, why)) << text;
        EXPECT_NE(why.find("at byte"), std::string::npos) << text;
    }
    std::string deep(100, '['), why;
    jsonValue v;
    EXPECT_FALSE(parseJson(deep + std::string(100, ']'), v, why));
    ASSERT_TRUE(parseJson("{\"a\": [-3, \"x\\\"y\\u0041\", null, false]}", v, why)) << why;
    EXPECT_EQ(v["a"][0].integer(), -3);
    EXPECT_EQ(v["a"][1].text, "x\"yA");
    EXPECT_EQ(v["missing"][7].type, jsonValue::kind::null);
}

TEST(MachineStyle, ReadsEveryLineEndAndNamesTheBadLine)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "machineStyle";
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.art").string(), bad = (dir / "bad.art").string();
    std::ofstream(good, std::ios::binary) << "# pack\r\ncolour button 102030\rbutton 3 60 30\nsprite 26 * 30 20\r\n";
    std::ofstream(bad, std::ios::binary) << "colour a 1\n\nsprite 3 x 1 1\n";
    packStyle s;
    std::string why;
    ASSERT_TRUE(readStyle(good, s, why)) << why;
    EXPECT_EQ(s.colour("button"), 0x102030u);
    EXPECT_EQ(s.buttonSizes.at(3), std::make_pair(60, 30));
    EXPECT_EQ(s.spriteSizes.at({26, -1}), std::make_pair(30, 20));
    EXPECT_FALSE(readStyle(bad, s, why));
    EXPECT_NE(why.find("bad.art line 3"), std::string::npos) << why;
    std::filesystem::remove_all(dir);
}

TEST(MachineDraw, ButtonsShowTheirRoleInThreeStatesAndDigitsHaveInk)
{
    packStyle style;
    picture b;
    b.kind = pictureKind::button;
    b.width = 70;
    b.height = 36;
    b.label = "spin";
    canvas states[3] = {canvas(1, 1, 0), canvas(1, 1, 0), canvas(1, 1, 0)};
    for (int s = 0; s < 3; ++s) {
        b.state = s;
        states[s] = drawPicture(b, style);
        std::set<uint32_t> colours(states[s].px.begin(), states[s].px.end());
        EXPECT_GE(colours.size(), 3u) << s; // face, frame, letters
    }
    EXPECT_NE(states[0].px, states[1].px);
    EXPECT_NE(states[0].px, states[2].px);
    EXPECT_EQ(roleCaption("choice0"), "PICK 1");
    EXPECT_EQ(roleCaption("betmax"), "BET MAX");

    picture d;
    d.kind = pictureKind::digit;
    d.width = 12;
    d.height = 20;
    d.label = "7";
    canvas c = drawPicture(d, style);
    const uint32_t back = c.px.front();
    EXPECT_GT(std::count_if(c.px.begin(), c.px.end(), [back](uint32_t v) { return v != back; }), 10);
}

// A double-height symbol is one picture over the two rows it covers: three
// rows tall (the client centres it on its stop), the neighbour's row clear.
TEST_F(Plan, TallSymbolsSpanTheRowsTheyCover)
{
    artPlan p = plan(dumpOf({machine(
        3,
        "\"reels\": [" + reel(0, -1, 90, 280, stop(5, 47, 0x4) + ", " + stop(6, 47, 0x8) + ", " + stop(7, 47, 0x2)) +
            "]",
        "[]", true,
        "[{\"mask\": 4, \"role\": \"bar\", \"bars\": 2, \"reach\": \"up\"}, "
        "{\"mask\": 8, \"role\": \"bar\", \"bars\": 3, \"reach\": \"down\"}, {\"mask\": 2, \"role\": \"seven\"}]")}));
    ASSERT_TRUE(p.problems.empty()) << p.problems.front();
    const archiveFile& own = p.files.at("pk/mc38.sui");
    const struct {
        int image, reach, height;
    } cases[] = {{5, 1, 3 * 47 + 1}, {6, -1, 3 * 47 + 1}, {7, 0, 48}};
    for (const auto& k : cases) {
        const picture& pic = own.pictures.at(k.image);
        EXPECT_EQ(pic.reach, k.reach) << k.image;
        ASSERT_EQ(pic.height, k.height) << k.image;
        const canvas c = drawPicture(pic, style);
        const auto rowClear = [&c](int y) {
            return std::all_of(c.px.begin() + y * c.width, c.px.begin() + (y + 1) * c.width,
                               [](uint32_t v) { return v == kClear; });
        };
        EXPECT_EQ(rowClear(c.height - 2), k.reach > 0) << k.image; // in the row below
        EXPECT_EQ(rowClear(1), k.reach < 0) << k.image;            // in the row above
        EXPECT_FALSE(rowClear(c.height / 2)) << k.image;           // its own row
    }
}

// Digits and lamps stand on what lies beneath them: no box around their ink.
TEST(MachineDraw, DigitsAndLampsAreClearAroundTheirInk)
{
    packStyle style;
    struct drawCase {
        pictureKind kind;
        const char* label;
        bool ink;
    };
    const drawCase cases[] = {{pictureKind::digit, "0", true},
                              {pictureKind::digit, "$", true},
                              {pictureKind::lamp, "lamp", true},
                              {pictureKind::lamp, "lamp:clear", false}};
    for (const drawCase& k : cases) {
        picture p;
        p.kind = k.kind;
        p.width = 12;
        p.height = 20;
        p.label = k.label;
        const canvas c = drawPicture(p, style);
        const auto at = [&c](int x, int y) { return c.px[size_t(y * c.width + x)]; };
        EXPECT_EQ(at(0, 0), kClear) << k.label;
        EXPECT_EQ(at(c.width - 1, c.height - 1), kClear) << k.label;
        const auto inked = std::count_if(c.px.begin(), c.px.end(), [](uint32_t v) { return v != kClear; });
        EXPECT_EQ(inked > 20, k.ink) << k.label << ": " << inked;
    }
}

} // namespace

} // namespace machinesPlan_test_unit
