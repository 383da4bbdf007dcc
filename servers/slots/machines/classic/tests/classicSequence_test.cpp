// The three-colour sequence machines: coin-gated wins on Plovan #1, the
// unmultiplied top pays of #2, the line awards of 3 Lines and the best
// reading of Brimble Pods' doubling wild; then what their strips and
// steering rows must keep.
#include "classicEvalKit.h"

namespace classicSequence_test_unit {

namespace {

using namespace classicEvalKit;

// The wild of 1021 and its twin. The other strips listed in kSequenceStrips give this bit no
// weight.
constexpr uint32_t W = 0x40;

TEST(ClassicSequence, PlovanOneGatesByCoins)
{
    // The top flag follows the symbols and not the pay: below three coins the top sequence pays 0
    // and is still flagged. A rule that the bet does not open is passed over, and a lower one may
    // pay instead. {0x2, 0x4, 0x4} fits mask 0x6 and pays 50 at two coins, but at one coin only
    // the single 0x2 counts, for 2.
    runTable({
        {1031, line(0x2, 0x4, 0x1), 3, 10000, true, "top sequence at three coins"},
        {1031, line(0x2, 0x4, 0x1), 2, 0, true, "top sequence below three coins: nothing, still the top"},
        {9004, line(0x2, 0x4, 0x1), 1, 0, true, "twin"},
        {1031, line(0x1, 0x1, 0x1), 3, 1000, false, "three 0x1 at three"},
        {1031, line(0x1, 0x1, 0x1), 2, 0, false, "every rule it meets needs three coins"},
        {1031, line(0x4, 0x4, 0x4), 2, 500, false, "three 0x4 at two"},
        {1031, line(0x4, 0x4, 0x4), 1, 0, false, "mask 0x6 and 0x4 counts need two coins, mask 0xA fails"},
        {1031, line(0x2, 0x2, 0x2), 1, 100, false, "three 0x2 at any bet"},
        {1031, line(0x2, 0x2, B), 1, 5, false, "exactly two 0x2"},
        {1031, line(0x2, B, B), 2, 2, false, "exactly one 0x2"},
        {1031, line(B, B, B), 1, 2, false, "three blanks"},
        {1031, line(0x2, 0x4, 0x4), 2, 50, false, "mask 0x6 at two"},
        {1031, line(0x2, 0x4, 0x4), 1, 2, false, "at one coin falls through to one 0x2"},
        {1031, line(0x8, 0x10, 0x20), 3, 50, false, "bar sequence at three"},
        {1031, line(0x8, 0x10, 0x20), 2, 0, false, "at two only mask 0x38 would hold, and it needs three"},
        {1031, line(0x1, 0x1, 0x8), 3, 12, false, "exactly two 0x1"},
        {1031, line(0x1, 0x1, 0x8), 1, 0, false, "at one coin nothing of it pays"},
        {1031, line(0x8, 0x8, 0x8), 1, 10, false, "three 0x8 at any bet"},
        {1031, line(0x4, B, B), 2, 4, false, "one 0x4 at two"},
    });
}

TEST(ClassicSequence, PlovanTwoAndThreeLines)
{
    window topMidAndBelow{{B, B, B}, {0x2, 0x4, 0x1}, {0x2, 0x4, 0x1}};
    window topAbove{{0x2, 0x4, 0x1}, {B, B, B}, {B, B, B}};
    runTable({
        {1032, line(0x2, 0x4, 0x1), 3, 10000, true, "top at three"},
        {1032, line(0x2, 0x4, 0x1), 2, 4800, true, "top at two"},
        {1032, line(0x2, 0x4, 0x1), 1, 2400, true, "top at one"},
        {1032, line(0x2, 0x2, 0x2), 1, 1199, false, "not 1200"},
        {1032, line(0x2, 0x2, 0x2), 3, 5000, false, "three 0x2 at three"},
        {1032, line(0x2, 0x8, 0x8), 2, 4, false, "colour group 1 of mixed kinds"},
        {1032, line(0x8, 0x10, 0x20), 3, 150, false, "bar sequence"},
        {1032, line(0x20, 0x10, 0x8), 3, 15, false, "bars out of order"},
        {1032, line(0x1, 0x2, 0x4), 2, 160, false, "mixed high pictures"},
        {1032, line(B, B, B), 3, 3, false, "three blanks"},
        {1032, line(0x2, 0x2, B), 3, 0, false, "two of a picture"},
        {1045, topMidAndBelow, 3, 12401, true, "lines 1 and 3 top, line 2 blanks"},
        {1045, topMidAndBelow, 2, 2401, true, "line 3 not played"},
        {1045, topMidAndBelow, 0, 0, false, "nothing played"},
        {1045, topAbove, 2, 4801, true, "line 2 award and line 1 blanks"},
        {1045, line(0x2, 0x2, 0x2), 1, 1000, false, "three 0x2 on a line"},
        {1045, line(0x4, 0x4, 0x4), 3, 202, false, "three 0x4 and two blank lines"},
    });
}

TEST(ClassicSequence, BrimblePodsDoublesTheBestLine)
{
    // Each wild in a win doubles it and the best reading counts. The sequence pays 300 a coin, so
    // with two wilds it gives 300 * 4 = 1200 at one coin, and with one wild 300 * 2 * 2 = 1200 at
    // two. {W, W, 0x2} cannot be the sequence, which needs 0x1 on the last reel, so it reads as
    // three 0x2 for 120 * 4 = 480. Three wilds pay a fixed top without doubling.
    runTable({
        {1021, line(W, W, W), 3, 10000, true, "top at three"},
        {1021, line(W, W, W), 2, 2000, true, "top at two"},
        {8105, line(W, W, W), 1, 1000, true, "twin at one"},
        {1021, line(0x2, W, W), 1, 1200, false, "top sequence with two wilds"},
        {1021, line(W, W, 0x2), 1, 480, false, "three 0x2 with two wilds beats the sequence it cannot make"},
        {1021, line(W, 0x4, 0x1), 2, 1200, false, "top sequence with one wild"},
        {1021, line(0x2, 0x4, 0x1), 3, 900, false, "top sequence"},
        {1021, line(W, 0x8, B), 3, 6, false, "a lone wild"},
        {1021, line(W, W, B), 2, 10, false, "two wilds and a blank"},
        {1021, line(B, B, B), 2, 2, false, "three blanks"},
        {1021, line(W, B, B), 1, 2, false, "a wild never reads as a blank"},
        {1021, line(0x8, 0x10, W), 1, 80, false, "bar sequence beats three of 0x38 with a wild"},
        {1021, line(0x20, 0x10, 0x8), 1, 5, false, "bars out of order"},
        {1021, line(0x8, 0x2, 0x1), 2, 0, false, "nothing"},
    });
}

struct stripFacts {
    uint32_t id;
    // Row k belongs to symbol 1 << k, so the order of the rows must not change.
    int weights[7][3]; // 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40 on reels 0-2
    // With these the figures fill the reel. On reel 0 of 1031, 4 + 1 + 6 + 5 + 22 + 6 = 44 and 20
    // blanks make 64.
    int blanks[3];
};

// Summed weights per symbol and reel as the machines are described.
const stripFacts kSequenceStrips[] = {
    {1031, {{4, 2, 1}, {1, 10, 11}, {6, 1, 2}, {5, 23, 18}, {22, 4, 3}, {6, 2, 3}, {0, 0, 0}}, {20, 22, 26}},
    {1032, {{7, 7, 1}, {1, 2, 1}, {2, 1, 8}, {4, 11, 10}, {11, 4, 13}, {13, 12, 4}, {0, 0, 0}}, {26, 27, 27}},
    {1045, {{7, 7, 1}, {3, 3, 1}, {5, 1, 7}, {5, 8, 7}, {7, 6, 11}, {5, 7, 5}, {0, 0, 0}}, {32, 32, 32}},
    {1021, {{7, 7, 1}, {1, 4, 3}, {5, 1, 3}, {3, 12, 11}, {15, 4, 13}, {13, 11, 3}, {1, 1, 1}}, {27, 32, 37}},
};

TEST(ClassicSequence, StripsKeepTheirSums)
{
    for (const stripFacts& f : kSequenceStrips) {
        const classicDesign& d = *findClassicDesign(f.id);
        for (int r = 0; r < kClassicReels; ++r) {
            EXPECT_TRUE(blanksAlternate(d, r)) << f.id << " reel " << r;
            EXPECT_EQ(symbolWeight(d, r, B), f.blanks[r]) << f.id << " reel " << r;
            for (int k = 0; k < 7; ++k)
                EXPECT_EQ(symbolWeight(d, r, 1u << k), f.weights[k][r]) << f.id << " reel " << r << " bit " << k;
        }
        // The id is part of the loop condition, so the loop runs for 1021 alone and is skipped for
        // the other machines.
        for (int r = 0; f.id == 1021 && r < kClassicReels; ++r)
            EXPECT_EQ(symbolNodes(d, r, W), 1) << "one wild node a reel";
    }
    // The sums above would still hold if nodes were swapped; this list also fixes their order on
    // one reel. Its two 0x10 nodes of 11 make the 22 in the table.
    const uint32_t reel0[kClassicNodes][2] = {
        {B, 1}, {0x10, 11}, {B, 1}, {0x1, 2},   {B, 2}, {0x8, 3}, {B, 2}, {0x4, 3}, {B, 1}, {0x20, 3}, {B, 3}, {0x2, 1},
        {B, 3}, {0x1, 2},   {B, 2}, {0x10, 11}, {B, 1}, {0x8, 2}, {B, 2}, {0x4, 3}, {B, 2}, {0x20, 3}};
    expectReel(*findClassicDesign(1031), 0, reel0);
    // The twins share both arrays by address, so what is checked for 1031 and 1021 holds for them
    // too.
    EXPECT_EQ(findClassicDesign(9004)->strips, findClassicDesign(1031)->strips);
    EXPECT_EQ(findClassicDesign(9004)->steer, findClassicDesign(1031)->steer);
    EXPECT_EQ(findClassicDesign(8105)->strips, findClassicDesign(1021)->strips);
    EXPECT_EQ(findClassicDesign(8105)->steer, findClassicDesign(1021)->steer);
}

TEST(ClassicSequence, SteeringKeepsTheQuotedRows)
{
    constexpr uint32_t D = 0x80000000, U = 0x40000000;
    // Cells with several bits accept any of those symbols. Row 36 gives each reel its own pair:
    // 0xA is 0x2 or 0x8, 0x14 is 0x4 or 0x10, and 0x21 is 0x1 or 0x20. In row 37 the last cell is
    // every bit except 0x1, 0x2 and 0x4, so a third 0x1 cannot complete the line.
    expectRows(*findClassicDesign(1031), {{0, {0x2, 0x4, 0x1}},
                                          {4, {0x6, 0, 0x6}},
                                          {8, {0x8, 0x10, 0x20}},
                                          {36, {0xA, 0x14, 0x21}},
                                          {37, {0x1, 0x1, 0xFFFFFFF8}},
                                          {96, {B, B, B}},
                                          {99, {B, B, B}}});
    expectRows(*findClassicDesign(1032), {{0, {0x2, 0x4, 0x1}}});
    expectRows(*findClassicDesign(1045), {{0, {D | 0x2, D | 0x4, D | 0x1}},
                                          {1, {U | 0x2, U | 0x4, U | 0x1}},
                                          {2, {0x2, 0x4, 0x1}},
                                          {84, {0x90000000, 0x90000000, 0x90000000}},
                                          {93, {0x50000000, 0x50000000, 0x50000000}},
                                          {99, {0x50000000, 0x50000000, 0x50000000}}});
    // In row 85 the middle cell is every bit except 0x40. Together with the blank on the last
    // reel, this leaves the wild on reel 0 as the only one on the line.
    expectRows(*findClassicDesign(1021),
               {{0, {W, W, W}}, {1, {0x2, 0x4, 0x1}}, {2, {0x2, W, W}}, {85, {W, 0xFFFFFFBF, B}}});
}

} // namespace

} // namespace classicSequence_test_unit
