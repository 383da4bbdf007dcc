// The player tour's judging on layer dumps written by hand: a sound machine
// gives no problem, and a faulty one gives each problem the tour must name
// (machines out of the window, under the chat column or the pinned panel,
// digits not drawn or covered, a frameless dialog, a help window outside).
// Also the money sums, the log lines and the screenshot tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helpPages.h"
#include "judge.h"
#include "layerTree.h"
#include "layout.h"
#include "machinesJson.h"

namespace playertour {
namespace {

// A shown layer of the kind at the place (drawn at the depth).
layer shown(std::string kind, std::uint32_t id, rect r, int depth = 0)
{
    layer l;
    l.kind = std::move(kind);
    l.id = id;
    l.r = r;
    l.depth = depth;
    l.visible = true;
    return l;
}

layerTree fixture(char const* name)
{
    std::ifstream in(std::string(PLAYERTOUR_FIXTURES) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    layerTree t;
    std::string why;
    EXPECT_TRUE(parseTree(s.str(), t, why)) << name << ": " << why;
    return t;
}

picture flat(int w, int h, unsigned char grey)
{
    picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(std::size_t(w) * std::size_t(h) * 4, grey);
    return p;
}

void paint(picture& p, rect const& r, unsigned char grey)
{
    for (int y = std::max(r.y, 0); y < std::min(r.bottom(), p.height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.right(), p.width); ++x)
            for (int c = 0; c < 3; ++c)
                p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4 + std::size_t(c)] = grey;
}

std::vector<std::string> allChecks(layerTree const& t, picture const& shot)
{
    std::vector<std::string> out;
    for (auto const& part : {checkPlacement(t, mapPlace::top), checkPlacement(t, mapPlace::reels), checkCover(t),
                             checkNumbers(t, shot), checkDialogs(t, picture(), picture()), checkHelp(t, "the panel")})
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(PlayerTourJudge, ASoundMachineHasNoProblem)
{
    layerTree const t = fixture("sound.json");
    ASSERT_EQ(t.width, 800);
    ASSERT_EQ(t.layers.size(), 13u);
    // Digits drawn on screen: a line of another colour across the meter.
    picture shot = flat(800, 600, 40);
    paint(shot, {60, 508, 80, 3}, 250);
    paint(shot, {762, 126, 36, 2}, 250);
    EXPECT_EQ(allChecks(t, shot), std::vector<std::string>{});
}

// A figure a machine's layout shows beside its meters is named unless it
// is one of the meters its script writes; a display left blank is not a
// figure.
TEST(PlayerTourJudge, AFigureThatIsNoMeterIsNamed)
{
    layerTree const t = fixture("sound.json");
    struct meterCase {
        std::vector<int> meters;
        std::vector<std::string> problems;
    } const cases[] = {
        {{135, 132, 133}, {}},
        {{131, 132, 133},
         {"number sprite 135 (\"1,000\") 80x20 at (60,500) shows a figure that is none of the machine's credit, "
          "bet and win meters"}},
        {{-1, -1, -1},
         {"number sprite 135 (\"1,000\") 80x20 at (60,500) shows a figure that is none of the machine's credit, "
          "bet and win meters"}},
    };
    for (meterCase const& c : cases)
        EXPECT_EQ(checkStrayNumbers(t, c.meters), c.problems);
}

// A jackpot meter's figure is money a player reads: its digits stand on
// the meter's captioned panel, and no reel, button or number display meets
// that panel. 2001's meter, digits over reel 2 and no panel, passed every
// other rule: they read number displays only, and meters beside buttons.
TEST(PlayerTourJudge, AJackpotFigureOffItsCaptionedPanelIsNamed)
{
    auto tree = [](std::string const& layers) {
        layerTree t;
        std::string why;
        EXPECT_TRUE(parseTree("{\"seq\":1,\"width\":800,\"height\":600,\"layers\":[" + layers + "]}", t, why)) << why;
        return t;
    };
    auto one = [](char const* kind, rect r, bool visible = true, std::string const& more = "") {
        return "{\"id\":1,\"depth\":0,\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) +
               ",\"w\":" + std::to_string(r.w) + ",\"h\":" + std::to_string(r.h) +
               ",\"visible\":" + (visible ? "true" : "false") + ",\"kind\":\"" + kind + "\"" + more + "}";
    };
    std::string const panel = one("jackpot panel", {275, 167, 250, 56});
    std::string const digit = one("jackpot digit", {500, 194, 14, 14});
    struct jackpotCase {
        char const* what;
        std::string layers;
        std::vector<std::string> problems;
    } const cases[] = {
        {"on its panel", panel + "," + digit, {}},
        {"a hidden digit off it", panel + "," + one("jackpot digit", {40, 420, 14, 14}, false), {}},
        {"a rolled-away digit (no height) off it", panel + "," + one("jackpot digit", {40, 420, 14, 0}), {}},
        {"no panel (2001 before)",
         one("reel cell", {339, 404, 122, 55}) + "," + one("jackpot digit", {330, 421, 14, 14}) + "," +
             one("jackpot digit", {350, 421, 14, 14}),
         {"the jackpot meter's figure (a digit 14x14 at (330,421)) stands on no captioned panel"}},
        {"a hidden panel",
         one("jackpot panel", {275, 167, 250, 56}, false) + "," + digit,
         {"the jackpot meter's figure (a digit 14x14 at (500,194)) stands on no captioned panel"}},
        {"a reel cell on the panel",
         panel + "," + digit + "," + one("reel cell", {339, 200, 122, 55}),
         {"the jackpot meter's panel 250x56 at (275,167) meets a reel cell 122x55 at (339,200)"}},
        {"a button on the panel",
         panel + "," + digit + "," + one("machine sprite", {250, 200, 70, 36}, true, R"(,"button":true)"),
         {"the jackpot meter's panel 250x56 at (275,167) meets machine sprite 1 70x36 at (250,200)"}},
        {"a number display on the panel",
         panel + "," + digit + "," + one("number sprite", {400, 210, 96, 20}, true, R"(,"text":"5")"),
         {"the jackpot meter's panel 250x56 at (275,167) meets number sprite 1 96x20 at (400,210)"}},
        {"trim and the panel's bankroll on it",
         panel + "," + digit + "," + one("machine sprite", {200, 112, 100, 100}) + "," +
             one("number sprite", {400, 210, 96, 20}, true, R"(,"role":"bankroll")"),
         {}},
    };
    for (jackpotCase const& c : cases)
        EXPECT_EQ(checkJackpotMeters(tree(c.layers)), c.problems) << c.what;
}

TEST(PlayerTourJudge, AFaultyMachineHasEachProblemNamed)
{
    layerTree const t = fixture("faulty.json");
    picture shot = flat(800, 600, 40);
    paint(shot, {690, 308, 60, 3}, 250);
    paint(shot, {690, 126, 60, 2}, 250);
    std::vector<std::string> const found = allChecks(t, shot);
    struct expected {
        char const* what;
        char const* text;
    };
    expected const cases[] = {
        {"a sprite cut at the top after Top",
         "after Map \"Top\": machine sprite 100 760x700 at (0,-60) is cut at the window's top"},
        {"a sprite beside the window",
         "after Map \"Top\": machine sprite 120 60x40 at (-12,100) reaches beside the window"},
        {"a reel cut at the bottom after Reels",
         "after Map \"Reels\": reel 5 120x240 at (60,520) is not whole in the window"},
        {"the background under the chat column",
         "machine sprite 100 760x700 at (0,-60) lies under the chat column 100x600 at (570,0)"},
        {"a meter under the pinned panel",
         "number sprite 131 60x20 at (690,300) lies under the pinned panel 120x400 at (680,100)"},
        {"digits not drawn", "number sprite 135 (\"1,000\"): its digits are not drawn"},
        {"digits covered", "number sprite 131 (\"2\"): its digits are covered by the panel 120x400 at (680,100)"},
        {"a dialog without a frame", "dialog 78 \"Credits\" 300x200 at (200,150) has no frame"},
        {"help outside the window",
         "help from the panel: the help window 400x300 at (-300,-200) is outside the 800x600 window"},
    };
    for (expected const& e : cases)
        EXPECT_NE(std::find(found.begin(), found.end(), e.text), found.end()) << e.what << "\n"
                                                                              << ::testing::PrintToString(found);
    // The panel's own bankroll figure is not a machine sprite under the panel.
    for (std::string const& p : found)
        EXPECT_EQ(p.find("number sprite 702"), std::string::npos) << p;
}

// After the map's "Top" a picture above the window is cut off there unless
// it is drawn clear (the dump says it shows no picture): the first pack's
// top edge above its frame, 90x380 at (355,-371).
TEST(PlayerTourJudge, APictureAboveTheWindowAfterTopIsNamedUnlessDrawnClear)
{
    for (bool clear : {false, true}) {
        layerTree t;
        t.width = 800;
        t.height = 600;
        t.layers = {shown("machine sprite", 100, {0, 0, 800, 600}), shown("machine sprite", 101, {355, -371, 90, 380})};
        t.layers[1].picture = !clear;
        std::vector<std::string> const expected =
            clear ? std::vector<std::string>{}
                  : std::vector<std::string>{
                        "after Map \"Top\": machine sprite 101 90x380 at (355,-371) is cut at the window's top"};
        EXPECT_EQ(checkPlacement(t, mapPlace::top), expected) << (clear ? "drawn clear" : "shown");
    }
}

// Reel cells at rest: one without a picture on a five-reel machine (8011's
// stops the layout gave none), one whose picture failed to load, one whose
// picture shows the reel's colour only; the gap a three-reel machine shows
// for its blank and any cell of a reel still moving are no problem.
TEST(PlayerTourJudge, AReelCellWithoutASymbolAtRestIsAProblem)
{
    auto cell = [](int reel, int y, bool picture, int entryImage, int reels, bool resting) {
        return "{\"id\":" + std::to_string(reel) +
               ",\"parent\":1,\"depth\":1,\"type\":1,\"x\":" + std::to_string(100 + 100 * reel) +
               ",\"y\":" + std::to_string(y) +
               ",\"w\":90,\"h\":80,\"visible\":true,\"kind\":\"reel cell\",\"reelIndex\":" + std::to_string(reel) +
               ",\"picture\":" + (picture ? "true" : "false") + ",\"entryImage\":" + std::to_string(entryImage) +
               ",\"reels\":" + std::to_string(reels) + ",\"resting\":" + (resting ? "true" : "false") + "}";
    };
    struct row {
        char const* what;
        std::string cell;
        char const* problem; // null: none
    };
    row const rows[] = {
        {"a five-reel stop without a picture", cell(0, 100, false, -1, 5, true),
         "reel 1's cell 90x80 at (100,100) shows no symbol at rest: the layout gives its stop no picture"},
        {"a picture that did not load", cell(1, 100, false, 17, 5, true),
         "reel 2's cell 90x80 at (200,100) shows no symbol at rest: its picture did not load"},
        {"a picture of one flat colour", cell(2, 300, true, 18, 5, true),
         "reel 3's cell 90x80 at (300,300) shows one flat colour at rest, no symbol"},
        {"a three-reel blank gap", cell(0, 100, false, -1, 3, true), nullptr},
        {"a cell of a moving reel", cell(0, 100, false, -1, 5, false), nullptr},
        {"a drawn symbol", cell(1, 100, true, 6, 5, true), nullptr},
    };
    picture shot = flat(800, 600, 40);
    paint(shot, {200, 100, 90, 80}, 200);
    paint(shot, {230, 130, 20, 20}, 90);
    for (row const& r : rows) {
        std::string const json = "{\"seq\":1,\"width\":800,\"height\":600,\"layers\":[" + r.cell + "]}";
        layerTree t;
        std::string why;
        ASSERT_TRUE(parseTree(json, t, why)) << why;
        std::vector<std::string> const found = checkReelCells(t, shot);
        if (r.problem)
            EXPECT_EQ(found, std::vector<std::string>{r.problem}) << r.what;
        else
            EXPECT_EQ(found, std::vector<std::string>{}) << r.what;
    }
}

// Nothing of a machine stands above or beside its frame: an 800x600 frame
// at (112,84) in a 1024x768 window, and a 90x380 picture set over the
// frame's top (the top edge the map scrolls to). Drawn as a plate there,
// the part above the frame is a fault; drawn clear (the window's black
// shows), under the panel, inside the frame, with a few edge pixels, or a
// frame grid's tile running on below the frame, it is not.
TEST(PlayerTourJudge, APictureDrawnOutsideTheMachinesFrameIsNamed)
{
    rect const frame{112, 84, 800, 600}, plate{395, -287, 90, 380}, panel{380, 0, 200, 300};
    struct row {
        char const* what;
        rect at;             // where the picture stands
        rect drawn;          // the part of it drawn in rows of plate colours
        bool underPanel;     // the panel, drawn last, lies over it
        char const* problem; // null: none
    };
    char const* const above =
        "machine sprite 101 90x380 at (395,-287) is drawn above or beside the machine's frame "
        "800x600 at (112,84) (7380 pixels there not the window's)";
    char const* const beside =
        "machine sprite 101 90x80 at (60,400) is drawn above or beside the machine's frame "
        "800x600 at (112,84) (4056 pixels there not the window's)";
    row const rows[] = {
        {"a plate over the frame's top", plate, {395, 0, 90, 93}, false, above},
        {"a plate beside the frame", {60, 400, 90, 80}, {60, 400, 90, 80}, false, beside},
        {"the same plate drawn clear", plate, {}, false, nullptr},
        {"a few pixels of its edge", plate, {395, 50, 12, 1}, false, nullptr},
        {"a plate the panel covers", plate, {395, 0, 90, 93}, true, nullptr},
        {"a plate inside the frame", {400, 300, 90, 80}, {400, 300, 90, 80}, false, nullptr},
        {"a frame tile running on below the frame", {400, 700, 92, 100}, {400, 700, 92, 68}, false, nullptr},
    };
    for (row const& r : rows) {
        picture shot = flat(1024, 768, 0);
        paint(shot, frame, 90);
        for (int y = r.drawn.y; y < r.drawn.bottom(); ++y)
            paint(shot, {r.drawn.x, y, r.drawn.w, 1}, (unsigned char)(100 + y % 50));
        layerTree t;
        t.width = 1024;
        t.height = 768;
        t.layers = {shown("machine sprite", 100, frame), shown("machine sprite", 101, r.at)};
        t.layers[0].spriteId = 100;
        t.layers[1].spriteId = 101;
        if (r.underPanel)
            t.layers.push_back(shown("panel", 703, panel));
        std::vector<std::string> const found = checkOutsideFrame(t, shot);
        if (r.problem)
            EXPECT_EQ(found, std::vector<std::string>{r.problem}) << r.what;
        else
            EXPECT_EQ(found, std::vector<std::string>{}) << r.what;
    }
}

// A reel of three and a half rows: its 164-pixel window at (220,374) shows
// 11 pixels of the stop above its top row (a 47-pixel stop, 36 of it above
// the window). A plate drawn after the reel over the 11-pixel band above
// the window makes that stop seem to run on under the plate; one as far
// above as the part shown, the frame under the reels, a plate beside the
// reel, a frame tile over the window too (drawn clear there), a whole top
// row or a reel still moving do not.
TEST(PlayerTourJudge, AStopCutAtTheWindowsTopRunsUnderNoPlate)
{
    rect const window{220, 374, 122, 164};
    struct row {
        char const* what;
        rect plate;
        bool plateFirst; // drawn before the reel
        int stopTop;     // of the cell at the window's top
        bool resting;
        char const* problem; // null: none
    };
    char const* const under =
        "reel 110's stop cut at its window's top (11 pixels shown) runs on under machine sprite "
        "99 414x48 at (220,324)";
    row const rows[] = {
        {"a plate 2 pixels above the window", {220, 324, 414, 48}, false, -36, true, under},
        {"a plate reaching into the band at one reel's edge",
         {330, 324, 40, 48},
         false,
         -36,
         true,
         "reel 110's stop cut at its window's top (11 pixels shown) runs on under machine sprite 99 40x48 at "
         "(330,324)"},
        {"a plate as far above as the part shown", {220, 315, 414, 48}, false, -36, true, nullptr},
        {"the frame under the reels", {220, 324, 414, 48}, true, -36, true, nullptr},
        {"a plate beside the reel", {350, 324, 100, 48}, false, -36, true, nullptr},
        {"a frame tile over the band and the window", {220, 300, 92, 100}, false, -36, true, nullptr},
        {"a whole top row", {220, 324, 414, 48}, false, 0, true, nullptr},
        {"a reel still moving", {220, 324, 414, 48}, false, -36, false, nullptr},
    };
    for (row const& r : rows) {
        layer reel = shown("machine sprite", 110, window);
        reel.reel = true;
        layer cell = shown("reel cell", 0, {220, 374, 122, 11});
        cell.stopTop = r.stopTop;
        cell.stopHeight = 47;
        cell.resting = r.resting;
        layer const plate = shown("machine sprite", 99, r.plate);
        layerTree t;
        t.width = 1024;
        t.height = 768;
        t.layers = {shown("machine sprite", 100, {27, 84, 800, 600})};
        if (r.plateFirst)
            t.layers.push_back(plate);
        t.layers.push_back(reel);
        t.layers.push_back(cell);
        if (!r.plateFirst)
            t.layers.push_back(plate);
        std::vector<std::string> const found = checkCutStops(t);
        if (r.problem)
            EXPECT_EQ(found, std::vector<std::string>{r.problem}) << r.what;
        else
            EXPECT_EQ(found, std::vector<std::string>{}) << r.what;
    }
}

// The empty bands round the frame: an 800x600 frame in a black window with
// the map box (coloured, at the top left, its button drawn after it) over
// the band above it. After
// the map's "Top" at 800x600 the frame stands at the window's top unless
// something is shown above it; in a 1024x768 window it stands in the
// middle, a pixel or two aside (pictures shown below it aside). A frame scrolled down under black with its
// foot cut off, or left at the window's bottom, is named.
TEST(PlayerTourJudge, AnEmptyBandRoundTheFrameIsNamedWhereTheFrameCouldStand)
{
    struct row {
        char const* what;
        int width, height;
        rect frame;
        rect outside;        // a picture drawn outside the frame in rows of colours (empty: none)
        char const* problem; // null: none
    };
    row const rows[] = {
        {"800x600: scrolled to black above the frame",
         800,
         600,
         {0, 371, 800, 600},
         {},
         "the machine's frame 800x600 at (0,371) is cut at the window's bottom under an empty band at its top (371 "
         "empty rows above it, 0 below, in a window 600 high)"},
        {"800x600: a few rows above the frame", 800, 600, {0, 3, 800, 600}, {}, nullptr},
        {"800x600: the frame at the top", 800, 600, {0, 0, 800, 600}, {}, nullptr},
        {"800x600: a picture shown above the frame", 800, 600, {0, 200, 800, 600}, {300, 0, 200, 200}, nullptr},
        {"800x600: a smaller frame where its layout puts it", 800, 600, {25, 50, 750, 550}, {}, nullptr},
        {"1024x768: the frame at the window's bottom",
         1024,
         768,
         {112, 168, 800, 600},
         {},
         "the machine's frame 800x600 at (112,168) is not in the middle of the window's height (168 empty rows above "
         "it, 0 below, in a window 768 high)"},
        {"1024x768: the frame at the window's top",
         1024,
         768,
         {112, 0, 800, 600},
         {},
         "the machine's frame 800x600 at (112,0) is not in the middle of the window's height (0 empty rows above it, "
         "168 below, in a window 768 high)"},
        {"1024x768: the frame in the middle", 1024, 768, {112, 84, 800, 600}, {}, nullptr},
        {"1024x768: two rows off the middle", 1024, 768, {112, 86, 800, 600}, {}, nullptr},
        {"1024x768: the frame in the middle, tiles shown below it",
         1024,
         768,
         {112, 84, 800, 600},
         {112, 684, 800, 60},
         nullptr},
    };
    rect const map{0, 0, 60, 140};
    for (row const& r : rows) {
        picture shot = flat(r.width, r.height, 0);
        paint(shot, r.frame, 90);
        for (int y = r.outside.y; y < r.outside.bottom(); ++y)
            paint(shot, {r.outside.x, y, r.outside.w, 1}, (unsigned char)(100 + y % 50));
        for (int y = map.y; y < map.bottom(); ++y)
            paint(shot, {map.x, y, map.w, 1}, (unsigned char)(150 + y % 60));
        layerTree t;
        t.width = r.width;
        t.height = r.height;
        t.layers = {shown("machine sprite", 100, r.frame)};
        t.layers[0].spriteId = 100;
        if (!r.outside.empty()) {
            t.layers.push_back(shown("machine sprite", 101, r.outside));
            t.layers.back().spriteId = 101;
        }
        t.layers.push_back(shown("map", 720, map));
        t.layers.push_back(shown("button", 722, {7, 21, 45, 20}));
        std::vector<std::string> const found = checkFrameBands(t, shot);
        if (r.problem)
            EXPECT_EQ(found, std::vector<std::string>{r.problem}) << r.what;
        else
            EXPECT_EQ(found, std::vector<std::string>{}) << r.what;
    }
}

// Reels at rest in line: 164-pixel windows at y=300, three reels. A reel
// resting on a blank that takes no room shows two symbols meeting on the
// line while its neighbour shows one on it, cut neighbours above and below;
// reels of whole rows with a blank's empty row are in line, and so are a
// tall symbol reaching over two rows, a pixel of play and a moving reel.
TEST(PlayerTourJudge, ReelsRestingOutOfLineAreAProblem)
{
    struct cellAt {
        int reel, y, h;
        bool resting = true;
        // The room the cell's stop takes, from the cell's top (height 0: not dumped).
        int stopTop = 0, stopHeight = 0;
    };
    auto dump = [](std::vector<cellAt> const& cells) {
        std::string json = "{\"seq\":1,\"width\":800,\"height\":600,\"layers\":[";
        for (size_t i = 0; i < cells.size(); ++i)
            json += std::string(i ? "," : "") + "{\"id\":" + std::to_string(cells[i].reel) +
                    ",\"parent\":1,\"depth\":1,\"type\":1,\"x\":" + std::to_string(100 + 150 * cells[i].reel) +
                    ",\"y\":" + std::to_string(cells[i].y) + ",\"w\":122,\"h\":" + std::to_string(cells[i].h) +
                    ",\"visible\":true,\"kind\":\"reel cell\",\"picture\":true,\"entryImage\":3,\"reels\":3,"
                    "\"resting\":" +
                    (cells[i].resting ? "true" : "false") +
                    (cells[i].stopHeight ? ",\"stopTop\":" + std::to_string(cells[i].stopTop) +
                                               ",\"stopHeight\":" + std::to_string(cells[i].stopHeight)
                                         : std::string()) +
                    "}";
        return json + "]}";
    };
    struct row {
        char const* what;
        std::vector<cellAt> cells;
        char const* problem; // null: none
    };
    row const rows[] = {
        {"one reel on a blank that takes no room, one on a symbol",
         {{0, 300, 82}, {0, 382, 82}, {1, 300, 31}, {1, 331, 102}, {1, 433, 31}},
         "reels 1 and 2 rest out of line: reel 1's cell 122x82 at (100,300) spans reel 2's cell edge at y=331"},
        {"a reel a row lower than the others",
         {{0, 301, 54}, {0, 355, 54}, {2, 328, 54}},
         "reels 1 and 3 rest out of line: reel 3's cell 122x54 at (400,328) spans reel 1's cell edge at y=355"},
        {"whole rows, a blank's empty row between two symbols",
         {{0, 301, 54}, {0, 409, 54}, {1, 301, 54}, {1, 355, 54}, {1, 409, 54}, {2, 355, 54}},
         nullptr},
        {"a tall symbol over two rows",
         {{0, 301, 109}, {0, 410, 54}, {1, 301, 54}, {1, 355, 54}, {2, 355, 54}},
         nullptr},
        {"a pixel of play below the line", {{0, 301, 54}, {0, 355, 54}, {1, 301, 54}, {1, 356, 54}}, nullptr},
        {"a reel still moving", {{0, 301, 54}, {0, 355, 54}, {1, 320, 54, false}}, nullptr},
        // Rows of 53 from y=280 in a window of 265-454: double-height
        // pictures over a row above and below their stops, cut by the
        // window, outnumber the whole rows; their stops are in line.
        {"double-height pictures cut by the window, their stops in line",
         {{0, 333, 121, true, 53, 53},
          {0, 265, 15, true, -38, 53},
          {1, 280, 53, true, 0, 53},
          {1, 333, 121, true, 53, 53},
          {2, 265, 121, true, 15, 53},
          {2, 265, 121, true, 68, 53}},
         nullptr},
        {"a stop between two rows under a double-height picture",
         {{0, 333, 121, true, 53, 53}, {0, 280, 53, true, 0, 53}, {1, 300, 121, true, 60, 53}},
         "reels 1 and 2 rest out of line: reel 2's cell 122x53 at (250,360) spans reel 1's cell edge at y=386"},
    };
    for (row const& r : rows) {
        layerTree t;
        std::string why;
        ASSERT_TRUE(parseTree(dump(r.cells), t, why)) << why;
        std::vector<std::string> const found = checkReelsInLine(t);
        if (r.problem)
            EXPECT_EQ(found, std::vector<std::string>{r.problem}) << r.what;
        else
            EXPECT_EQ(found, std::vector<std::string>{}) << r.what;
    }
}

// The least of the measured windows counts: one window slowed by another
// program's load does not fail a quiet client, a client busy in every
// window does.
TEST(PlayerTourJudge, IdleCpuOverTwoPercentOfACoreIsAProblem)
{
    struct row {
        char const* what;
        std::vector<cpuWindow> windows;
        char const* problem;
    };
    row const rows[] = {
        {"quiet", {{0.02, 5}, {0.03, 5}}, nullptr},
        {"one window under load", {{0.40, 5}, {0.05, 5}}, nullptr},
        {"busy in both",
         {{3.2, 5}, {3.1, 5}},
         "idle CPU at rest: 62.0 % of one core (3100 ms in 5.0 s), more than 2 %"},
        {"just over", {{0.11, 5}, {0.12, 5}}, "idle CPU at rest: 2.2 % of one core (110 ms in 5.0 s), more than 2 %"},
        // The share is taken over the time each window really took: a
        // window that ran long under load is no excuse for a busy client.
        {"a long window",
         {{0.09, 3}, {0.30, 9.5}},
         "idle CPU at rest: 3.0 % of one core (90 ms in 3.0 s), more than 2 %"},
        {"unreadable", {{0.01, 5}, {-1, 5}}, "idle CPU at rest: the client's processor time could not be read"},
        {"nothing measured", {}, nullptr},
    };
    for (row const& r : rows) {
        std::vector<std::string> const found = checkIdleCpu(r.windows, "at rest");
        EXPECT_EQ(found, r.problem ? std::vector<std::string>{r.problem} : std::vector<std::string>{}) << r.what;
    }
}

TEST(PlayerTourJudge, AHelpWindowOfZeroSizeOrNoneIsAProblem)
{
    layerTree t = fixture("sound.json");
    for (layer& l : t.layers)
        if (l.kind == "help window")
            l.r.w = l.r.h = 0;
    EXPECT_EQ(checkHelp(t, "the menu"),
              std::vector<std::string>{"help from the menu: the help window is 0x0 at (100,50)"});
    for (layer& l : t.layers)
        if (l.kind == "help window")
            l.visible = false;
    EXPECT_EQ(checkHelp(t, "the menu"), std::vector<std::string>{"help from the menu opened no help window"});
}

// The tour keeps a copy of a dialog's layer while it dumps again; the
// dialog's own buttons must still be found through the copy, or the tour
// closes it with Escape instead of the button a player presses.
TEST(PlayerTourLayers, ButtonsAreFoundThroughACopyOfTheDialog)
{
    layerTree const t = fixture("sound.json");
    layer const* about = t.dialog(77);
    ASSERT_NE(about, nullptr);
    layer const copy = *about;
    for (layer const* at : {about, &copy}) {
        layer const* ok = t.button(at, "OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->r.x, 400);
        EXPECT_EQ(t.inside(at).size(), 2u);
    }
    // A layer of no place in the tree has nothing inside it.
    layer stranger = copy;
    stranger.r.x += 1;
    EXPECT_TRUE(t.inside(&stranger).empty());
    EXPECT_EQ(t.button(&stranger, "OK"), nullptr);
}

// The meters of a spin are read once the machine takes the next one: a
// SPIN button the script has disabled (reels, free spins or a win show
// still running) is not ready, whatever the screen shows meanwhile.
TEST(PlayerTourJudge, ASpinIsOverOnlyWhenSpinIsEnabledAgain)
{
    auto tree = [](char const* spin) {
        layerTree t;
        std::string why;
        std::string const json = std::string("{\"seq\":1,\"width\":800,\"height\":600,\"layers\":[") + spin + "]}";
        EXPECT_TRUE(parseTree(json, t, why)) << why;
        return t;
    };
    struct readyCase {
        char const* what;
        char const* layers;
        int spinId;
        bool ready;
    } const cases[] = {
        {"enabled",
         R"({"id":140,"depth":0,"x":10,"y":500,"w":60,"h":30,"visible":true,"kind":"machine sprite","enabled":true})",
         140, true},
        {"disabled",
         R"({"id":140,"depth":0,"x":10,"y":500,"w":60,"h":30,"visible":true,"kind":"machine sprite","enabled":false})",
         140, false},
        {"hidden",
         R"({"id":140,"depth":0,"x":10,"y":500,"w":60,"h":30,"visible":false,"kind":"machine sprite","enabled":true})",
         140, false},
        {"a program that does not say",
         R"({"id":140,"depth":0,"x":10,"y":500,"w":60,"h":30,"visible":true,"kind":"machine sprite"})", 140, true},
        {"no SPIN known",
         R"({"id":7,"depth":0,"x":0,"y":0,"w":8,"h":8,"visible":true,"kind":"machine sprite","enabled":false})", -1,
         true},
        {"not a machine sprite", R"({"id":140,"depth":0,"x":0,"y":0,"w":8,"h":8,"visible":true,"kind":"control"})", 140,
         false},
    };
    for (readyCase const& c : cases)
        EXPECT_EQ(readyToSpin(tree(c.layers), c.spinId), c.ready) << c.what;
}

// While a machine waits for the player, the tour presses only the pick or
// bonus buttons a player could press: shown, enabled, in the window and
// not under anything.
TEST(PlayerTourJudge, OnlyButtonsAPlayerCanPressAreWaitingButtons)
{
    layerTree t = fixture("sound.json");
    layer pick;
    pick.kind = "machine sprite";
    pick.visible = true;
    pick.id = 149;
    struct waitCase {
        char const* what;
        rect r;
        bool visible, enabled;
        bool pressed;
    } const cases[] = {
        {"enabled in the open", {10, 540, 40, 20}, true, true, true},
        {"disabled", {10, 540, 40, 20}, true, false, false},
        {"hidden", {10, 540, 40, 20}, false, true, false},
        {"below the window", {10, 590, 40, 20}, true, true, false},
        {"under the chat column", {580, 540, 40, 20}, true, true, false},
        {"under the help window", {110, 60, 20, 20}, true, true, false},
    };
    for (waitCase const& c : cases) {
        pick.r = c.r;
        pick.visible = c.visible;
        pick.enabled = c.enabled;
        t.layers.insert(t.layers.begin() + 1, pick);
        std::vector<layer const*> const waiting = waitingButtons(t, {149, 150});
        EXPECT_EQ(waiting.size(), c.pressed ? 1u : 0u) << c.what;
        t.layers.erase(t.layers.begin() + 1);
    }
    EXPECT_TRUE(waitingButtons(t, {}).empty());
}

// A button the tour would click: a click at its middle reaches what is
// drawn over it there, which the tour names instead of a missing window.
TEST(PlayerTourJudge, WhatCoversAButtonIsNamed)
{
    layerTree t = fixture("sound.json");
    layer button;
    button.kind = "machine sprite";
    button.visible = true;
    struct coverCase {
        char const* what;
        rect r;
        std::string covered;
    } const cases[] = {
        {"in the open", {10, 540, 40, 20}, ""},
        {"under the chat column", {580, 540, 40, 20}, "chat column"},
        {"under the panel", {765, 300, 20, 20}, "panel"},
        {"under the help window", {110, 60, 20, 20}, "help window"},
        {"under a dialog and the help window over both", {210, 160, 20, 20}, "help window"},
    };
    for (coverCase const& c : cases) {
        button.r = c.r;
        button.id = 148;
        t.layers.insert(t.layers.begin() + 1, button);
        EXPECT_EQ(coveredAt(t, t.layers[1]), c.covered) << c.what;
        t.layers.erase(t.layers.begin() + 1);
    }
}

// The layout a player meets: a button or meter under the map box, the chat
// column, the panel (folded too) or a later button is named, and so is a
// meter and a button over each other either way round; so is a chat
// column narrower than its stored width and a window reaching past the
// screen. Each case adds one layer to a clean screen.
TEST(PlayerTourLayout, WhatHidesAButtonOrMeterIsNamed)
{
    layer spin = shown("machine sprite", 40, {300, 540, 80, 30});
    spin.button = true;
    layer credits = shown("number sprite", 135, {60, 500, 80, 20});
    credits.text = "400";
    layerTree clean;
    clean.width = 1024;
    clean.height = 600;
    clean.layers = {shown("machine sprite", 100, {0, 0, 800, 600}), spin, credits, shown("map", 720, {0, 0, 60, 140}),
                    shown("chat column", 601, {800, 0, 224, 600})};
    EXPECT_TRUE(checkPressable(clean).empty());
    EXPECT_TRUE(checkChatWidth(clean, 200).empty());
    layer pick = shown("machine sprite", 41, {5, 20, 50, 30});
    pick.button = true;
    layer blank = shown("number sprite", 136, {5, 20, 50, 30}); // no figure: nothing to read
    layer bet = shown("machine sprite", 42, {340, 550, 60, 30});
    bet.button = true;
    layer overCredits = shown("machine sprite", 43, {100, 505, 60, 30}); // drawn after the credit meter
    overCredits.button = true;
    layer jackpotDigit = shown("jackpot digit", 170, {320, 530, 16, 20});  // drawn after SPIN
    layer jackpotDigit2 = shown("jackpot digit", 170, {340, 530, 16, 20}); // its next digit: named once
    layer hiddenDigit = shown("jackpot digit", 171, {320, 530, 16, 0});    // a leading digit not shown
    layer picture = shown("machine sprite", 44, {50, 490, 100, 40});       // the machine's art, not a button
    struct layoutCase {
        char const* what;
        std::vector<layer> added; // after the machine's own sprites
        std::string named;
    } const cases[] = {
        {"a button under the map box", {pick}, "button 41 50x30 at (5,20) lies under the map"},
        {"a meter under the folded panel", {shown("panel", 703, {40, 480, 40, 310})}, "meter 135"},
        {"a meter under the chat column", {shown("chat column", 602, {100, 400, 150, 200})}, "meter 135"},
        {"a button under a later button", {bet}, "button 40 80x30 at (300,540) lies under button 42"},
        {"a blank meter under the map", {blank}, ""},
        {"a meter under a later button", {overCredits}, "meter 135 80x20 at (60,500) lies under button 43"},
        {"a button under a later jackpot digit",
         {jackpotDigit, jackpotDigit2},
         "button 40 80x30 at (300,540) lies under the jackpot meter"},
        {"a jackpot digit not shown", {hiddenDigit}, ""},
        {"a meter over the machine's art", {picture}, ""},
    };
    for (layoutCase const& c : cases) {
        layerTree t = clean;
        t.layers.insert(t.layers.begin() + 3, c.added.begin(), c.added.end());
        std::vector<std::string> const found = checkPressable(t);
        if (c.named.empty()) {
            EXPECT_TRUE(found.empty()) << c.what << ": " << (found.empty() ? "" : found[0]);
        } else {
            ASSERT_EQ(found.size(), 1u) << c.what;
            EXPECT_NE(found[0].find(c.named), std::string::npos) << c.what << ": " << found[0];
        }
    }
    layerTree narrow = clean;
    narrow.layers.back().r = {969, 0, 55, 600};
    ASSERT_EQ(checkChatWidth(narrow, 200).size(), 1u);
    EXPECT_NE(checkChatWidth(narrow, 200)[0].find("narrower than its stored width of 200"), std::string::npos);
    layerTree past = clean;
    past.layers.back().r = {900, 0, 224, 600};
    EXPECT_EQ(checkChatWidth(past, 200).size(), 1u) << "a column cut at the window's edge";
    EXPECT_TRUE(checkOnScreen({0, 0, 800, 600}, {0, 0, 800, 600}).empty());
    EXPECT_TRUE(checkOnScreen({112, 84, 800, 600}, {0, 0, 1024, 768}).empty());
    EXPECT_EQ(checkOnScreen({112, 84, 1024, 768}, {0, 0, 1024, 768}),
              std::vector<std::string>{"the window 1024x768 at (112,84) reaches past the screen 1024x768 at (0,0)"});
}

// An open chat column covers none of the machine's buttons, meters and
// reels, or all of them (a page in the machine's place); one over the
// machine's right part, as 4001's reel 5, HELP and PICK 3 were on an
// 800x600 screen, names each part it covers. Pictures without a press or
// a figure may lie under it.
TEST(PlayerTourJudge, AnOpenChatCoversNoneOrAllOfTheMachinesParts)
{
    layer help = shown("machine sprite", 162, {545, 550, 55, 30});
    help.button = true;
    layer pick = shown("machine sprite", 166, {740, 550, 60, 30});
    pick.button = true;
    layer reel = shown("machine sprite", 5, {565, 75, 100, 290});
    reel.reel = true;
    layer credits = shown("number sprite", 131, {100, 495, 100, 28});
    credits.text = "406";
    layer const art = shown("machine sprite", 100, {0, 0, 800, 600});
    layer offWindow = shown("machine sprite", 167, {820, 550, 60, 30});
    offWindow.button = true;
    std::vector<layer> const machine{art, help, pick, reel, credits, offWindow};
    struct chatCase {
        char const* what;
        rect column;
        std::vector<std::string> named; // the start of each problem
    } const cases[] = {
        {"docked beside the machine", {810, 0, 220, 600}, {}},
        {"over the machine's right part",
         {530, 0, 228, 600},
         {"button 162 55x30 at (545,550) lies under the open chat column 228x600 at (530,0)", "button 166", "reel 5"}},
        {"a page in the machine's place", {0, 0, 800, 600}, {}},
        {"a page that leaves a button's edge beside it",
         {0, 0, 760, 600},
         {"button 162", "button 166", "reel 5", "number sprite 131"}},
        {"over pictures only", {300, 0, 200, 200}, {}},
    };
    for (chatCase const& c : cases) {
        layerTree t;
        t.width = 800;
        t.height = 600;
        t.layers = machine;
        t.layers.push_back(shown("chat column", 601, c.column));
        std::vector<std::string> const found = checkUnderChat(t);
        ASSERT_EQ(found.size(), c.named.size()) << c.what << ": " << (found.empty() ? "" : found[0]);
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].rfind(c.named[i], 0), 0u) << c.what << ": " << found[i];
    }
}

// Opened over the machine on a small screen, the chat shows whole: nothing
// of the machine (the strip's MENU button drawn after it, a meter, a reel
// cell) lies over its frame, title bar too. Its tab is whole in the window
// and its word keeps clear of the tab's sides.
TEST(PlayerTourLayout, TheChatOverTheMachineAndItsTabShowWhole)
{
    layer const chat = shown("chat column", 601, {530, 0, 228, 600});
    layer const entry = shown("edit", 10, {540, 560, 120, 20}, 1); // the chat's own control
    layer const tab = shown("chat tab", 718, {760, 356, 40, 64});
    layer menu = shown("machine sprite", 163, {612, 14, 56, 28});
    menu.button = true;
    layer meter = shown("number sprite", 131, {520, 500, 60, 20});
    meter.text = "25";
    layer bankroll = shown("number sprite", 702, {600, 40, 90, 20});
    bankroll.role = "bankroll";
    bankroll.text = "$25,000.00";
    struct overCase {
        char const* what;
        std::vector<layer> before, after; // drawn before and after the chat
        std::string named;
    } const overCases[] = {
        {"the machine under the chat", {shown("machine sprite", 100, {0, 0, 800, 600}), menu, meter}, {}, ""},
        {"the strip's MENU button drawn after the chat",
         {},
         {menu},
         "machine sprite 163 56x28 at (612,14) draws over the chat column 228x600 at (530,0)"},
        {"a meter drawn after the chat", {}, {meter}, "number sprite 131 60x20 at (520,500) draws over the chat"},
        {"a reel cell drawn after the chat", {}, {shown("reel cell", 2, {500, 100, 90, 80})}, "reel cell 2"},
        {"the panel's figure and the tab after the chat", {}, {bankroll, tab}, ""},
        {"the machine beside the chat", {}, {shown("machine sprite", 120, {400, 0, 100, 40})}, ""},
    };
    for (overCase const& c : overCases) {
        layerTree t;
        t.width = 800;
        t.height = 600;
        t.layers = c.before;
        t.layers.push_back(chat);
        t.layers.push_back(entry);
        t.layers.insert(t.layers.end(), c.after.begin(), c.after.end());
        std::vector<std::string> const found = checkOverChat(t);
        if (c.named.empty()) {
            EXPECT_TRUE(found.empty()) << c.what << ": " << (found.empty() ? "" : found[0]);
        } else {
            ASSERT_EQ(found.size(), 1u) << c.what;
            EXPECT_NE(found[0].find(c.named), std::string::npos) << c.what << ": " << found[0];
        }
    }

    // The tab's face (40x64 at the right edge) with its word drawn from
    // `left` to `right` in another colour, and edging at its sides.
    auto tabShot = [](int left, int right) {
        picture p = flat(800, 600, 40);
        paint(p, {760, 356, 40, 64}, 90);
        paint(p, {760, 356, 1, 64}, 150);
        paint(p, {798, 356, 2, 64}, 10);
        if (right >= left)
            paint(p, {left, 380, right - left + 1, 12}, 240);
        return p;
    };
    struct tabCase {
        char const* what;
        rect at;
        picture shot;
        std::string named;
    } const tabCases[] = {
        {"a word with room at both sides", {760, 356, 40, 64}, tabShot(766, 793), ""},
        {"a word that runs to the screen's edge",
         {760, 356, 40, 64},
         tabShot(764, 796),
         "the chat's tab 40x64 at (760,356): its word runs to the tab's side (drawn from x 764 to 796)"},
        {"a word that starts at the tab's left side", {760, 356, 40, 64}, tabShot(763, 793), "runs to the tab's side"},
        {"no word", {760, 356, 40, 64}, tabShot(1, 0), "the chat's tab 40x64 at (760,356) shows no word"},
        {"a tab past the window's edge",
         {770, 356, 40, 64},
         tabShot(766, 793),
         "the chat's tab 40x64 at (770,356) is not whole in the window"},
    };
    for (tabCase const& c : tabCases) {
        layerTree t;
        t.width = 800;
        t.height = 600;
        layer l = tab;
        l.r = c.at;
        t.layers = {shown("machine sprite", 100, {0, 0, 800, 600}), l};
        std::vector<std::string> const found = checkChatTab(t, c.shot);
        if (c.named.empty()) {
            EXPECT_TRUE(found.empty()) << c.what << ": " << (found.empty() ? "" : found[0]);
        } else {
            ASSERT_EQ(found.size(), 1u) << c.what;
            EXPECT_NE(found[0].find(c.named), std::string::npos) << c.what << ": " << found[0];
        }
    }
}

TEST(PlayerTourJudge, MoneyAddsUpOrIsNamed)
{
    struct moneyCase {
        char const* what;
        std::vector<spinMoney> spins;
        std::vector<std::string> problems;
    };
    moneyCase const cases[] = {
        {"a loss and a win at 25 cents a coin", {{100, 2, 0, 98, 2500, 2450}, {98, 2, 10, 106, 2450, 2650}}, {}},
        {"a blank win meter is no win", {{100, 2, -1, 98, 2500, 2450}}, {}},
        {"credits that do not add up",
         {{100, 2, 5, 98, 2500, 2450}},
         {"spin 1: credit 100 - bet 2 + win 5 is not the credit after, 98"}},
        {"a bankroll that did not move",
         {{100, 2, 0, 98, 2500, 2500}},
         {"spin 1: the credits moved by -2 but the bankroll by 0"}},
        {"a bankroll at another coin value",
         {{100, 2, 0, 98, 2500, 2450}, {98, 2, 0, 96, 2450, 2440}},
         {"spin 2: the credits moved by -2 but the bankroll by -10"}},
        {"no credit meter",
         {{-1, 2, 0, -1, 2500, 2450}},
         {"spin 1: no figure on the credit meter before it, the credit meter after it"}},
        {"no bankroll", {{100, 2, 0, 98, -1, -1}}, {"spin 1: the panel shows no bankroll figure"}},
        {"a free respin won by the spin before, on a machine that owes respins",
         {{100, 25, 0, 75, 2500, 1875}, {75, 25, 10, 85, 1875, 2125, true}},
         {}},
        {"nothing charged where no respin can be owed",
         {{100, 25, 0, 75, 2500, 1875}, {75, 25, 10, 85, 1875, 2125}},
         {"spin 2: credit 75 - bet 25 + win 10 is not the credit after, 85"}},
        {"a spin that may be free still adds up",
         {{100, 25, 10, 90, 2500, 2250, true}},
         {"spin 1: credit 100 - bet 25 + win 10 is not the credit after, 90"}},
        {"credits short of the bet",
         {{23, 25, 0, 23, 2300, 2300}},
         {"spin 1: the credit 23 is less than the bet 25: no spin could be played"}},
    };
    for (moneyCase const& c : cases)
        EXPECT_EQ(checkMoney(c.spins), c.problems) << c.what;
}

TEST(PlayerTourJudge, LogLinesThatSkipOrFailAreProblems)
{
    std::string const log = "INFO: fine\r\ndialogs: display restart 2 4 skipped\nERROR: no archive 67\nok\n";
    EXPECT_EQ(checkLog(log, "Foyerly.log"),
              (std::vector<std::string>{"Foyerly.log: dialogs: display restart 2 4 skipped",
                                        "Foyerly.log: ERROR: no archive 67"}));
    EXPECT_EQ(checkLog("all well\n", "serverhost.log"), std::vector<std::string>{});
}

TEST(PlayerTourJudge, MeterFiguresAndScreens)
{
    EXPECT_EQ(meterValue("1,234"), 1234);
    EXPECT_EQ(meterValue("$12.50"), 1250);
    EXPECT_EQ(meterValue(""), -1);
    picture before = flat(100, 100, 10), after = before;
    rect const box{20, 20, 40, 30};
    // Loose text over the machine: the border is what lay there before.
    paint(after, {30, 30, 10, 5}, 200);
    EXPECT_LT(borderChange(before, after, box), 0.5);
    EXPECT_FALSE(flatOver(after, box));
    // A framed dialog covers its whole rectangle.
    paint(after, box, 150);
    EXPECT_GT(borderChange(before, after, box), 0.99);
    EXPECT_TRUE(flatOver(after, box));
}

// A framed dialog over a dark machine: its rectangle holds a drop shadow of
// four pixels right and below, barely darker than the machine, and its
// title bar is near the machine's colour. It shows a frame; the same
// rectangle with only loose text and a button in it does not.
TEST(PlayerTourJudge, ADropShadowAndADarkTitleStillShowAFrame)
{
    picture const machine = flat(200, 200, 20);
    rect const box{40, 40, 120, 100};
    picture framed = machine;
    paint(framed, {box.x + 4, box.y + 4, box.w, box.h}, 12);  // the shadow
    paint(framed, {box.x, box.y, box.w - 4, box.h - 4}, 200); // the body
    paint(framed, {box.x + 1, box.y + 1, box.w - 6, 16}, 34); // the title bar
    EXPECT_GE(borderChange(machine, framed, box), 0.5);
    picture loose = machine;
    paint(loose, {60, 70, 50, 10}, 200);
    paint(loose, {110, 110, 30, 14}, 180);
    EXPECT_LT(borderChange(machine, loose, box), 0.5);
}

// After the player left the machine: the lobby's login over a cleared
// screen is the lobby back; each way the leave can fail is named.
TEST(PlayerTourJudge, LeavingAMachineBringsBackTheLobbyAndKeepsTheOthers)
{
    rect const login{250, 200, 300, 200};
    layer loginDialog = shown("dialog", 1, login, 1);
    loginDialog.dialogId = 93;
    layer const spin = shown("machine sprite", 40, {600, 500, 80, 40});
    layerTree lobby;
    lobby.width = 800;
    lobby.height = 600;
    lobby.layers = {loginDialog};
    layerTree atMachine = lobby;
    atMachine.layers = {spin};
    layerTree stillChatting = lobby;
    stillChatting.layers.push_back(shown("chat column", 11, {600, 0, 200, 600}));
    layerTree bothAtLogin = lobby;
    bothAtLogin.layers.push_back(spin);
    layerTree nothing = lobby;
    nothing.layers.clear();

    picture machine = flat(800, 600, 60);
    paint(machine, {600, 500, 80, 40}, 200);
    paint(machine, {300, 250, 100, 60}, 120);
    picture drawnLogin = flat(800, 600, 0);
    paint(drawnLogin, login, 190);
    paint(drawnLogin, {260, 230, 120, 14}, 20);
    picture blank = flat(800, 600, 0);

    struct row {
        char const* what;
        layerTree after;
        picture shot;
        bool running;
        layerTree const* other;
        std::vector<std::string> want;
    } const rows[] = {
        {"the lobby back", lobby, drawnLogin, true, &atMachine, {}},
        {"without another player", lobby, drawnLogin, true, nullptr, {}},
        {"the program ended", lobby, drawnLogin, false, &atMachine, {"leaving by Ctrl+X: the program ended"}},
        {"the key did nothing",
         atMachine,
         machine,
         true,
         &atMachine,
         {"leaving by Ctrl+X: the lobby did not come back (no login dialog shown)",
          "leaving by Ctrl+X: the game's machine sprite is still shown"}},
        {"the chat stayed",
         stillChatting,
         drawnLogin,
         true,
         &atMachine,
         {"leaving by Ctrl+X: the game's chat column is still shown"}},
        {"the login not drawn",
         lobby,
         blank,
         true,
         &atMachine,
         {"leaving by Ctrl+X: the login dialog 300x200 at (250,200) shows one flat colour on screen"}},
        {"the screen kept the machine",
         lobby,
         machine,
         true,
         &atMachine,
         {"leaving by Ctrl+X: the screen over the login dialog 300x200 at (250,200) still shows what the machine "
          "showed"}},
        {"the other player thrown out",
         lobby,
         drawnLogin,
         true,
         &lobby,
         {"leaving by Ctrl+X: the other player left his machine too (his login dialog shows)"}},
        {"the other player's machine gone",
         lobby,
         drawnLogin,
         true,
         &nothing,
         {"leaving by Ctrl+X: the other player left his machine too"}},
    };
    for (row const& r : rows)
        EXPECT_EQ(checkLeave(r.after, machine, r.shot, r.running, r.other, "Ctrl+X"), r.want) << r.what;
    EXPECT_EQ(checkLeave(bothAtLogin, machine, drawnLogin, true, nullptr, "LOBBY"),
              std::vector<std::string>{"leaving by LOBBY: the game's machine sprite is still shown"});
}

// A help page read under its scroll bar: read to its end, or named for
// where the bar failed the reader.
TEST(PlayerTourJudge, AHelpPageIsReadToItsEnd)
{
    struct row {
        char const* what;
        pageReading reading;
        std::vector<std::string> want;
    } const rows[] = {
        {"one screenful", {true, {false}, false}, {}},
        {"three screenfuls to the end", {true, {true, true, false}, false}, {}},
        {"a bar that moves nothing",
         {true, {false}, true},
         {"help from the panel: its scroll bar does not move the page (the End key does)"}},
        {"a bar that stops short",
         {true, {true, true, false}, true},
         {"help from the panel: its scroll bar stopped the page after 2 presses, before its end (the End key moved "
          "it further)"}},
        {"a page without end",
         {true, {true, true, true}, false},
         {"help from the panel: the page still moved after 3 presses on its scroll bar: its end never came"}},
        {"a long page without a bar",
         {false, {}, true},
         {"help from the panel: the page is longer than its view but shows no scroll bar"}},
        {"a short page without a bar", {false, {}, false}, {}},
    };
    for (row const& r : rows)
        EXPECT_EQ(checkPageReading(r.reading, "the panel"), r.want) << r.what;
}

TEST(PlayerTourJudge, TheReportIsAListOfVerdicts)
{
    verdict good, bad;
    good.machine = 1001;
    good.name = "Zobble Kins - 2 Coin";
    good.size = "800x600";
    bad.machine = 8101;
    bad.size = "1024x768";
    bad.add("chat: \"tour line 1 from bob\" did not show within 2 s");
    bad.add("chat: \"tour line 1 from bob\" did not show within 2 s");
    machineart::jsonValue report;
    std::string why;
    ASSERT_TRUE(machineart::parseJson(reportJson({good, bad}), report, why)) << why;
    ASSERT_EQ(report.items.size(), 2u);
    EXPECT_EQ(report[0]["machine"].integer(), 1001);
    EXPECT_EQ(report[0]["name"].text, "Zobble Kins - 2 Coin");
    EXPECT_TRUE(report[0]["ok"].flag);
    EXPECT_EQ(report[1]["size"].text, "1024x768");
    EXPECT_FALSE(report[1]["ok"].flag);
    ASSERT_EQ(report[1]["problems"].items.size(), 1u);
    EXPECT_EQ(report[1]["problems"][0].text, "chat: \"tour line 1 from bob\" did not show within 2 s");
}

} // namespace
} // namespace playertour
