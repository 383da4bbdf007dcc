// Machines 8118 and 8120 on three reels: their rows and codes, the wild
// multipliers, the scatter on all three reels, the firecracker picks and
// the reveal bonus from randNums, and the three reel records of the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "allMachines.h"
#include "druvMachines.h"
#include "machineFactory.h"
#include "shownKit.h"
#include "slotsRandom.h"

namespace threeReel_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// 7, 3, 5, 6, 1 x 2^29: the reels a line's win covers, bit 31 included.
constexpr int32_t reelBits(uint32_t code)
{
    return int32_t(code << 29);
}

using Pqk = shownFixture<mchDRUV08_PQK>;

TEST_F(Pqk, RowsOfThreeReels)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t pay;
    } const cases[] = {
        {"the top: 0x20, 0x100, 0x4", {0x20, 0x100, 0x4}, 2500},  {"three 0x20", {0x20, 0x20, 0x20}, 1000},
        {"a mix of 0x20, 0x100 and 0x4", {0x100, 0x4, 0x20}, 20}, {"one of each group", {0x40, 0x400, 0x10}, 20},
        {"two reels are no line", {0x20, 0x20, 0x8}, 0},
    };
    for (const auto& c : cases) {
        spinLine(kLinesThreeReel[0], c.line, 3, 1);
        EXPECT_EQ(g_spin.nPay, c.pay * 3) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.pay ? 3 : 0) << c.what;
    }
}

TEST_F(Pqk, ScatterNeedsAllThreeReels)
{
    window w;
    w.above[0] = w.stop[1] = w.below[2] = mchDRUV08_PQK::kScatter;
    shown.spin(w, 2, 9);
    EXPECT_EQ(g_spin.nFeature2, 2 * 2 * 9);
    EXPECT_EQ(g_spin.nPay, g_spin.nFeature2);
    clearSpin();
    w.below[2] = B;
    shown.spin(w, 2, 9);
    EXPECT_EQ(g_spin.nFeature2, 0);
    EXPECT_EQ(g_spin.nPay, 0);
}

TEST_F(Pqk, FirecrackerPicks)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t total; // coins at one coin a line
        int32_t table; // 1 or 2
        int picks;     // positions picked (0, 1, 2 ... in order)
        std::initializer_list<int32_t> positions;
    } const cases[] = {
        // H0 = 3: three picks; H1 = 5: the second table; each H = 1 picks
        // the second free position: 1, 2, 3.
        {"three picks, no zero", {3, 5, 1, 1, 1}, 10 + 20 + 25, 2, 3, {1, 2, 3}},
        // Every H 0: the first table and the lowest free position each
        // time; the zeros at 0, 5 and 10 add four picks each.
        {"zeros add four picks",
         {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         3 * (10 + 20 + 30 + 50),
         1,
         15,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    constexpr uint32_t K = mchDRUV08_PQK::kBonus;
    for (const auto& c : cases) {
        spinLine(kLinesThreeReel[1], {K, K, K}, 2, 2, c.words);
        EXPECT_EQ(g_spin.nPay, c.total * 2) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[1], 3) << c.what;
        EXPECT_EQ(g_spin.nFeature1, 2) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[10], 3) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[11], c.table) << c.what;
        int i = 0;
        for (int32_t pos : c.positions)
            EXPECT_EQ(g_spin.bnsSLine[12 + i++], pos) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[12 + c.picks], 0) << c.what << ": no pick after the last";
    }
}

using Nfj = shownFixture<mchDRUV08_NFJ>;

TEST_F(Nfj, WildsMultiplyTheLinesTheyStandOn)
{
    const lineCase cases[] = {
        {"three triple wilds, the top, no multiplier", {0x1, 0x1, 0x1}, 5000, reelBits(7)},
        {"wilds 1 and 2 around 0x4", {0x1, 0x4, 0x2}, 80 * 3 * 2, reelBits(7)},
        {"0x400 then a triple wild", {0x400, 0x1, 0x8}, 5 * 3, reelBits(3)},
        {"0x400 and a double wild on reel 3", {0x400, 0x8, 0x2}, 5 * 2, reelBits(5)},
        {"a lone 0x400 on reel 1", {0x400, 0x8, 0x10}, 2, reelBits(1)},
        {"a lone 0x400 on reel 3", {0x8, 0x10, 0x400}, 2, reelBits(4)},
        {"nothing", {0x8, 0x10, 0x20}, 0, 0},
    };
    expectLinePays(kLinesThreeReel[0], 4, cases);
}

TEST_F(Nfj, RevealBonusByTheWords)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t pay; // at one coin
        int32_t positions[11];
    } const cases[] = {
        // End at 0, then -2 and -3 on the first free positions.
        {"the end at position 0", {0, 0, 0}, 10, {-1, -2, -3, 2, 2, 2, 2, 2, 2, 2, 2}},
        // End at 10, -2 at 0, -3 at 1; eight values of 2 before the end.
        {"both multipliers before the end", {10, 0, 0}, (8 * 2 + 10) * 6, {-2, -3, 2, 2, 2, 2, 2, 2, 2, 2, -1}},
        // -2 the tenth free position (9), -3 the ninth (8); x = 44 for
        // position 3: 50; x = 6 for position 4: 5.
        {"values by their thresholds",
         {10, 9, 8, 0, 0, 0, 44, 6, 0, 0, 0, 0, 0, 0},
         (2 + 2 + 2 + 50 + 5 + 2 + 2 + 2 + 10) * 6,
         {2, 2, 2, 50, 5, 2, 2, 2, -3, -2, -1}},
    };
    for (const auto& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLinesThreeReel[4], {mchDRUV08_NFJ::kBonus, mchDRUV08_NFJ::kBonus, mchDRUV08_NFJ::kBonus});
        std::vector<int32_t> words(c.words);
        words.resize(20, 0);
        shown.spin(w, 3, 5, {});
        std::copy(words.begin(), words.end(), g_spin.randNums);
        int32_t e[11];
        EXPECT_EQ(mchDRUV08_NFJ::calcNFJBonus(g_spin, 4, e), c.pay * 3) << c.what;
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(e[i], c.positions[i]) << c.what << " " << i;
    }
    // Through the line: the bonus replaces the row's pay and covers all
    // three reels.
    spinLine(kLinesThreeReel[4], {mchDRUV08_NFJ::kBonus, mchDRUV08_NFJ::kBonus, mchDRUV08_NFJ::kBonus}, 3, 5,
             {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(g_spin.nPay, 10 * 3);
    EXPECT_EQ(g_spin.bnsSLine[4], reelBits(7));
    EXPECT_EQ(g_spin.nFeature1, 5);
}

TEST_F(Nfj, ScatterOnEveryReel)
{
    window w;
    w.below[0] = w.below[1] = w.above[2] = mchDRUV08_NFJ::kScatter;
    shown.spin(w, 2, 5);
    EXPECT_EQ(g_spin.nFeature2, 5 * 5 * 2);
    EXPECT_EQ(g_spin.nPay, g_spin.nFeature2);
}

// Three reel records, each reel's origins at entries 2r, 2r + 6 and
// 2r + 12 of the three-reel frame's positions.
TEST(ThreeReelLayout, ThreeReelRecords)
{
    registerAllMachines();
    frameworkRandom gen(3);
    slotsRandom* saved = g_random;
    g_random = &gen;
    for (uint32_t id : {8118u, 8120u}) {
        std::unique_ptr<SlotsMachine> m = machineFactory::create(id);
        ASSERT_EQ(m->reelCount, 3);
        tag_SLOTS_MACHINEINFO* info = m->getMachineInfo(0);
        ASSERT_EQ(info->nReels, 3);
        for (int r = 0; r < 3; ++r)
            for (int a = 0; a < 3; ++a) {
                // Each size places the reels one step apart, left to right.
                if (r > 0) {
                    EXPECT_GT(info->reels[r].sprite.origin[2 * a], info->reels[r - 1].sprite.origin[2 * a]) << id;
                    EXPECT_EQ(info->reels[r].sprite.origin[2 * a + 1], info->reels[0].sprite.origin[2 * a + 1]) << id;
                }
            }
        // At 800x600 the reels stand a window of 152 and a gap apart,
        // centred; the other sizes keep the frame's places.
        EXPECT_EQ(info->reels[0].sprite.origin[0], 196);
        EXPECT_EQ(info->reels[0].sprite.origin[2], 170);
        EXPECT_EQ(info->reels[1].sprite.origin[2], 324);
        EXPECT_EQ(info->reels[2].sprite.origin[4], 587);
        SlotsMachine::DeleteMachineInfo(info);
    }
    g_random = saved;
}

} // namespace

} // namespace threeReel_test_unit
