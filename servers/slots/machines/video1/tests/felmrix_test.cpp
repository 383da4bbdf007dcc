// Machine 5002 on chosen windows: its rows with the ninth-line progressive,
// the board game's three levels, the run scatter and the pick; and its
// jackpot on a fake clock and a private data folder: saved at every hit,
// restarted whenever the machine is left a second after its start, damaged
// start-time files moved aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "startTimes.h"
#include "video1Kit.h"
#include "video1Machines.h"

namespace felmrix_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

constexpr uint32_t DOUBLER = 0x1, WILD = 0x2, RUN = 0x1000, BOARD = 0x2000, HAM = 0x4000;

// The jackpot fixture, with the start-time file's records.
class felmrix : public jackpotTest<mchFELMRIX, 5002> {
protected:
    static uint32_t now() { return uint32_t(slotstest::world().wall); }
    // The first record of the start-time file.
    std::string firstRecord()
    {
        std::ifstream in(dataFile("pemjp.dat"), std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), {});
        return b.substr(0, 8);
    }
    static std::string record(uint32_t id, uint32_t time)
    {
        std::string r;
        slotstest::be32(r, id);
        slotstest::be32(r, time);
        return r;
    }
};

TEST_F(felmrix, LineRowsAndTheTopAward)
{
    const lineTable& t = mchFELMRIX::lines();
    ASSERT_EQ(t.count, 60);
    EXPECT_EQ(t.rows[59].mask[2], 0xE00u);
    EXPECT_EQ(t.rows[59].mask[3], 0xFFFFFFFFu);
    struct {
        std::initializer_list<uint32_t> s;
        int32_t pay, top;
    } const cases[] = {
        {{DOUBLER, WILD, WILD, WILD, WILD}, 10000, 1}, // the top award off the ninth line
        {{WILD, WILD, WILD, WILD, WILD}, 5000, 0},
        {{DOUBLER, 0x4, WILD, 0x4, 0x4}, 1000, 0},
        {{DOUBLER, 0x8, 0x10, WILD, B}, 200, 0}, // 8 and 0x10 share a row
        {{0x200, 0x400, 0x800, 0x800, B}, 15, 0},
        {{DOUBLER, 0x4, B, B, B}, 4, 0},
        {{DOUBLER, 0x20, B, B, B}, 0, 0}, // the doubler alone pays nothing
        {{0x200, 0x400, 0x800, B, B}, 2, 0},
        {{0x800, 0x800, WILD, B, B}, 0, 0}, // the wild never stands for 0x800
    };
    for (const auto& c : cases) {
        run(onLineOne(c.s), 3, 1);
        EXPECT_EQ(g_spin.nPay, c.pay * 3) << *c.s.begin();
        EXPECT_EQ(g_spin.bHighestPay, c.top);
        EXPECT_EQ(g_spin.bJackpotHit, 0);
    }
}

TEST_F(felmrix, TheNinthLineTopWinsTheGrownJackpotAndSavesAtOnce)
{
    window w;
    w.below[0] = DOUBLER;
    w.below[1] = w.stop[2] = w.above[3] = w.above[4] = WILD;
    slotstest::world().wall += 100;
    run(w, 2, 9);
    EXPECT_EQ(g_spin.bJackpotHit, 1);
    EXPECT_EQ(g_spin.linewithJP, 8);
    EXPECT_EQ(g_spin.g_linewon[8], 0);
    EXPECT_EQ(g_spin.nJackpot.inCents(), int64_t(mchFELMRIX::kStartValue) + 5 * 100);
    EXPECT_EQ(jackpotStartTimeOf(5002), now()) << "restarted by the hit";
    EXPECT_EQ(firstRecord(), record(5002, now())) << "saved before any object goes away";
    // Eight lines played: the ninth is not, and nothing is won.
    run(w, 2, 8);
    EXPECT_EQ(g_spin.bJackpotHit, 0);
    EXPECT_EQ(g_spin.linewithJP, -1);
}

TEST_F(felmrix, LeavingTheMachineAnyLaterSecondRestartsTheJackpot)
{
    const uint32_t start = now();
    jackpotStartTime(5002) = start;
    {
        mchFELMRIX same(nullptr, nullptr);
    }
    EXPECT_EQ(jackpotStartTime(5002), start) << "the start value is the ceiling: not past it";
    EXPECT_EQ(firstRecord(), record(5002, start));
    slotstest::world().wall += 1;
    {
        mchFELMRIX later(nullptr, nullptr);
    }
    EXPECT_EQ(jackpotStartTime(5002), now());
    EXPECT_EQ(firstRecord(), record(5002, now()));
}

TEST_F(felmrix, ADamagedStartTimeFileIsMovedAsideWhenAHitSaves)
{
    std::filesystem::create_directories(dir / "wubrikol");
    std::ofstream(dataFile("pemjp.dat"), std::ios::binary) << "garbage";
    slotstest::world().wall += 7;
    window w;
    w.below[0] = DOUBLER;
    w.below[1] = w.stop[2] = w.above[3] = w.above[4] = WILD;
    run(w, 1, 9);
    ASSERT_EQ(g_spin.bJackpotHit, 1);
    EXPECT_TRUE(logHas("ERROR:")) << logText();
    std::ifstream bad(dataFile("pemjp.dat.bad"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(bad)), {}), "garbage");
    EXPECT_EQ(firstRecord(), record(5002, now()));
    for (const auto& e : std::filesystem::directory_iterator(dir / "wubrikol"))
        EXPECT_NE(e.path().filename().string().rfind("pemjp.dat.tmp", 0), 0u) << "the save went through a renamed file";
}

// The board words: picks of blue, green, yellow, red (three each), then the
// level 2 draw and level 3's row and pick, as result words 3-17.
struct boardCase {
    const char* what;
    std::vector<int32_t> picks; // 12 words
    int32_t level2, level3row, level3pick;
    int32_t prize; // x betpl
};

TEST_F(felmrix, BoardGameLevels)
{
    // Words of 4, 3, 2 pick each board's special value first, worth itself:
    // 15 + 16 + 24 + 30.
    const std::vector<int32_t> specials = {4, 3, 2, 4, 3, 2, 4, 3, 2, 4, 3, 2};
    auto blue = [](std::vector<int32_t> picks) {
        picks.insert(picks.end(), {4, 3, 2, 4, 3, 2, 4, 3, 2});
        return picks;
    };
    const boardCase cases[] = {
        {"specials, doubled", specials, 0, 0, 0, 85 * 2},
        {"specials, level 3 row 1 pick 10", specials, 3, 1, 2, 85 * 10},
        {"specials, level 3 row 0 first", specials, 4, 0, 0, 85 * 3},
        {"blue 4 then its special", blue({0, 0, 0}), 3, 1, 1, (15 + 70) * 5},
        {"blue 4, 5 then 2", blue({0, 1, 1}), 2, 0, 0, (11 + 70) * 2},
        {"blue 4, 5, 6", blue({0, 1, 2}), 2, 0, 0, (15 + 70) * 2},
        {"blue 2 first", blue({3, 0, 0}), 2, 0, 0, (2 + 70) * 2},
    };
    // Board symbols on reels 1-3 of lines 1 and 2: only the first opens the game.
    window w = onLineOne({BOARD, BOARD, BOARD, B, B});
    w.above[0] = w.above[1] = w.above[2] = BOARD;
    std::vector<ReelNode> strips(5 * 36, ReelNode{B, 1, 1});
    for (int reel = 0; reel < 5; ++reel) {
        strips[size_t(reel * 36 + 4)].symbol = w.above[reel];
        strips[size_t(reel * 36 + 5)].symbol = w.stop[reel];
    }
    mchFELMRIX m(strips.data(), nullptr);
    for (const boardCase& c : cases) {
        tag_SLOTS_RESULT r{};
        std::fill(r.stops, r.stops + 5, int16_t(5));
        std::copy(c.picks.begin(), c.picks.end(), r.words + 3);
        r.words[15] = c.level2;
        r.words[16] = c.level3row;
        r.words[17] = c.level3pick;
        g_spin.betpl = 2;
        g_spin.lines = 9;
        g_spin.nPay = 0;
        m.CalcResult(g_spin, &r);
        EXPECT_EQ(g_spin.nFeature2, c.prize * 2) << c.what;
        EXPECT_EQ(g_spin.specialLine2, 0) << c.what;
        EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{0, 0, 0, -1, -1})) << c.what;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature2) << c.what;
    }
    // Board symbols on reels 1 and 2 only open nothing.
    window two = onLineOne({BOARD, BOARD, B, B, B});
    run(two, 2, 9, {0, 0, 0, 4, 3, 2});
    EXPECT_EQ(g_spin.nFeature2, 0);
    EXPECT_EQ(g_spin.nPay, 0);
}

TEST_F(felmrix, RunScatterAndPick)
{
    struct {
        int reels;
        int32_t multiple;
        std::vector<int32_t> rows;
    } const runs[] = {
        {0b11111, 100, {1, 1, 1, 1, 1}},  {0b01111, 20, {1, 1, 1, 1, -1}},    {0b11110, 20, {-1, 1, 1, 1, 1}},
        {0b01011, 2, {1, 1, -1, -1, -1}}, {0b10101, 0, {-1, -1, -1, -1, -1}}, {0b11011, 2, {1, 1, -1, -1, -1}},
        {0b11100, 10, {-1, -1, 1, 1, 1}}, {0b00001, 0, {-1, -1, -1, -1, -1}},
    };
    for (const auto& r : runs) {
        window w;
        for (int i = 0; i < 5; ++i)
            if (r.reels & (1 << i))
                w.above[i] = RUN;
        run(w, 1, 9);
        EXPECT_EQ(g_spin.nPay, r.multiple * 9) << r.reels;
        EXPECT_EQ(g_spin.nFeature3, r.multiple * 9) << r.reels;
        EXPECT_EQ(five(g_spin.bnsSpecial), r.rows) << r.reels;
    }
    // Shown twice on a reel, its last row stays.
    window twice;
    twice.stop[0] = twice.below[0] = twice.stop[1] = RUN;
    run(twice, 1, 9);
    EXPECT_EQ(five(g_spin.bnsSpecial), (std::vector<int32_t>{2, 0, -1, -1, -1}));

    window ham;
    ham.stop[1] = ham.below[2] = ham.above[3] = HAM;
    run(ham, 1, 9, {7, 0, 11});
    EXPECT_EQ(g_spin.randph1, 5);
    EXPECT_EQ(g_spin.nFeature1, 10 * 9);
    EXPECT_EQ(g_spin.nPay, 10 * 9);
    EXPECT_EQ(five(g_spin.posSpecial), (std::vector<int32_t>{-1, 0, 2, 1, -1}));
    ham.above[3] = B;
    run(ham, 1, 9, {7, 0, 11});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.nPay, 0);
}

} // namespace

} // namespace felmrix_test_unit
