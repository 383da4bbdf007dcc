// 3002 and 3005 on chosen windows: two tables a line, the abduction on the
// chosen reel, the landing zone, the abductors' race and its tie, and the
// halo tosses with their bins and misses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "video1Machines.h"
#include "videoWindow.h"

namespace abductionMachines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

class abductionMachines : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSpin();
        g_spin.spinbtn = 7;
    }
};

TEST_F(abductionMachines, knurbPaysBothTablesOnALine)
{
    window w;
    for (int r = 0; r < 5; ++r)
        w.stop[r] = (r % 2) ? 0x8 : 0x4;
    spin<mchKNURB>(3002, w, 2, 1);
    EXPECT_EQ(g_spin.g_linewon[0], 5000 * 2 + 0);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    // The wild counts in the second table too, where the first pays nothing.
    w.stop[0] = w.stop[2] = w.stop[4] = 0x2000;
    spin<mchKNURB>(3002, w, 2, 1);
    EXPECT_EQ(g_spin.g_linewon[0], 300 * 2);
    EXPECT_EQ(g_spin.bHighestPay, 0);
}

TEST_F(abductionMachines, knurbAbductsOnTheChosenReelOnly)
{
    struct {
        int32_t button;
        uint32_t symbol;
        int32_t word, multiple, row;
        const char* why;
    } const cases[] = {
        {2, 0x1, 20, 1, 1, "a sheep on reel 3, v 20"},
        {2, 0x2, 199, 15, 1, "a pig, v 199"},
        {2, 0x4, 399, 20, 1, "a cow animal, v 199"},
        {1, 0x1, 20, 0, -1, "reel 2 is no choice"},
        {3, 0x1, 20, 0, -1, "nor is 3"},
        {4, 0x1, 20, 0, -1, "reel 5 shows no animal"},
    };
    for (const auto& c : cases) {
        window w;
        w.above[2] = c.symbol;
        clearSpin();
        g_spin.spinbtn = c.button;
        spin<mchKNURB>(3002, w, 1, 9, {5, c.word});
        EXPECT_EQ(g_spin.nFeature3, c.multiple * 9) << c.why;
        EXPECT_EQ(g_spin.nPay, c.multiple * 9) << c.why;
        EXPECT_EQ(g_spin.posSpecial[2], c.row) << c.why;
    }
}

TEST_F(abductionMachines, knurbLandingZoneNeedsAllThree)
{
    window w;
    w.stop[1] = 0x20;
    w.below[2] = 0x40;
    w.above[3] = 0x80;
    struct {
        int32_t word, multiple;
    } const cases[] = {{1001, 1}, {1002, 2}, {999, 100}};
    for (const auto& c : cases) {
        spin<mchKNURB>(3002, w, 1, 3, {c.word, 5});
        EXPECT_EQ(g_spin.nFeature1, c.multiple * 3) << c.word;
        EXPECT_EQ(five(g_spin.posSpecial2).at(2), 2);
    }
    w.above[3] = B;
    spin<mchKNURB>(3002, w, 1, 3, {999, 5});
    EXPECT_EQ(g_spin.nFeature1, 0);
}

TEST_F(abductionMachines, knurbRaceOfAbductors)
{
    window w;
    w.stop[0] = w.above[2] = w.below[4] = 0x10;
    // Every try draws the same: a three-way tie, which the player wins.
    std::vector<int32_t> words(20, 50); // each try v 50: 2 a try
    words[17] = 201;                    // bonus v 1: 75
    std::initializer_list<int32_t> list = {words[0],  words[1],  words[2],  words[3],  words[4],  words[5],  words[6],
                                           words[7],  words[8],  words[9],  words[10], words[11], words[12], words[13],
                                           words[14], words[15], words[16], words[17], words[18], words[19]};
    spin<mchKNURB>(3002, w, 1, 9, list);
    EXPECT_EQ(g_spin.nFeature2, 1);
    EXPECT_EQ(g_spin.compete[0], 2 * 9);
    EXPECT_EQ(g_spin.competeWinner, 75 * 9);
    EXPECT_EQ(g_spin.nPay, 5 * 2 * 9 + 75 * 9);
    // Without the cows neither the tries nor the bonus are paid.
    w.below[4] = B;
    spin<mchKNURB>(3002, w, 1, 9, list);
    EXPECT_EQ(g_spin.nFeature2, 0);
    EXPECT_EQ(std::count(g_spin.compete, g_spin.compete + 15, 0), 15);
    EXPECT_EQ(g_spin.nPay, 0);
}

TEST_F(abductionMachines, stivorMissesPayTwoAndTheEarlierLineTosses)
{
    window w;
    w.stop[0] = w.stop[1] = w.stop[2] = 0x2;
    w.above[0] = w.above[1] = w.above[2] = 0x2;
    spin<mchSTIVOR>(3005, w, 3, 9, {100, 0, 0});
    EXPECT_EQ(g_spin.specialLine1, 0);
    EXPECT_EQ(g_spin.nFeature1, 3);
    EXPECT_EQ(g_spin.randph1, 1);
    EXPECT_EQ(g_spin.competeWinner, 3 * 2 * 3);
    EXPECT_EQ(g_spin.nPay, 3 * 2 * 3);
    EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{0, 0, 0, -1, -1}));
}

TEST_F(abductionMachines, stivorTossesThatLandPickFromTheBin)
{
    window w;
    w.below[0] = w.below[1] = w.below[2] = 0x2;
    // Nine tosses (v 99), bin 4 (v 9), all landing; the picks are a
    // shuffle of the bin's nine values.
    spin<mchSTIVOR>(3005, w, 1, 3, {99, 9, 0x1FF, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(g_spin.specialLine1, 2);
    EXPECT_EQ(g_spin.nFeature1, 9);
    EXPECT_EQ(g_spin.randph1, 4);
    std::vector<int32_t> picked(g_spin.onScrItem, g_spin.onScrItem + 9);
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<int32_t>{5, 10, 15, 20, 25, 35, 50, 75, 1000}));
    EXPECT_EQ(g_spin.competeWinner, 1235);
    EXPECT_EQ(g_spin.nPay, 1235);
}

} // namespace

} // namespace abductionMachines_test_unit
