// The double-height symbol counting machines: a covered blank on the line
// counts as the symbol that covers it (Wunketal's bars from below, Flornibas'
// low symbol from above); Wunketal's wilds double, Flornibas' wild counts as
// everything; then what their strips and steering rows must keep.
#include "classicEvalKit.h"

namespace classicDoubleHeight_test_unit {

namespace {

using namespace classicEvalKit;

constexpr uint32_t X = 0x100; // Wunketal's wild
constexpr uint32_t F = 0x20;  // Flornibas' wild

// Pays are written as totals for the bet, so divide by the coins to compare rows. Three 0x1 at
// three coins pay 240, which is 80 a coin; two wilds with one 0x1 at two coins pay 80 x 2 x 2 x 2
// = 640. The top award runs at 800 a coin for one and two coins but jumps to 2500, not 2400, at
// three.
TEST(ClassicDoubleHeight, WunketalCountsCoveredBlanks)
{
    // Reel 0 stops on a blank with 0x40 below it, and 0x40 must join the two 0x20 on the line as
    // the same class. That gives 40 a coin, so 80 at two coins.
    window highBarBelow{{B, B, B}, {B, 0x20, 0x20}, {0x40, B, B}};
    // Nothing but blanks stands on the line, so the whole pay comes from the row below. The 5 at
    // one coin matches the 10 at two coins for the same kind of mix placed on the line itself.
    window threeHalves{{B, B, B}, {B, B, B}, {0x4, 0x10, 0x40}};
    // The same 0x40 that counts from below in highBarBelow must pay 0 from above, which pins the
    // direction of the cover rule.
    window halfAboveOnly{{0x40, 0x40, 0x40}, {B, B, B}, {B, B, B}};
    runTable({
        {1022, highBarBelow, 2, 80, false, "a high bar below makes three high bars"},
        {1022, threeHalves, 1, 5, false, "three bars of three classes, all from below"},
        {1022, halfAboveOnly, 2, 0, false, "a bar above the line covers nothing on it"},
        {1022, line(X, X, 0x1), 2, 640, false, "two wilds and the top symbol"},
        {1022, line(X, X, B), 2, 0, false, "two wilds and a blank"},
        {1022, line(X, X, X), 2, 1600, true, "top at two coins"},
        {8106, line(X, X, X), 1, 800, true, "twin at one coin"},
        {1023, line(X, X, X), 1, 800, true, "three-coin top at one"},
        {1023, line(X, X, X), 2, 1600, true, "three-coin top at two"},
        {1023, line(X, X, X), 3, 2500, true, "three-coin top at three"},
        {1022, line(0x2, 0x10, 0x40), 2, 10, false, "bars of three classes"},
        {1022, line(0x80, B, B), 2, 4, false, "one low symbol"},
        {1022, line(X, 0x80, B), 2, 20, false, "a wild and one low symbol"},
        {1023, line(0x80, 0x80, 0x80), 3, 30, false, "three low symbols"},
        {1023, line(X, 0x8, 0x10), 1, 50, false, "a wild and two middle bars"},
        {1023, line(0x1, 0x1, 0x1), 3, 240, false, "three top symbols"},
        {1022, line(0x1, 0x1, 0x2), 2, 0, false, "nothing"},
    });
}

// The wild takes the best reading but never multiplies: alone it pays as one low symbol, 4 at two
// coins, and two of them with a blank pay as two low symbols, 10 at two coins. Top awards don't
// scale with the bet (500, 1000, then 10000), so each bet has a row of its own.
TEST(ClassicDoubleHeight, FlornibasWildCountsAsEverything)
{
    // The line holds low symbols on reels 0 and 2 and a blank on reel 1 with a third low symbol
    // above it. Three low symbols are 25 a coin, so 75 at three coins.
    window lowAboveReel1{{B, 0x10, B}, {0x10, B, 0x10}, {B, B, B}};
    // The line is the same as in lowAboveReel1, with the third symbol moved below. It must drop to
    // the pair's 5 a coin, the reverse of Wunketal's direction.
    window lowBelowOnly{{B, B, B}, {0x10, B, 0x10}, {B, 0x10, B}};
    runTable({
        {1025, lowAboveReel1, 3, 75, false, "a low symbol above makes three low symbols"},
        {1025, lowBelowOnly, 1, 5, false, "one below the line covers nothing: two low symbols"},
        {1025, line(F, 0x1, 0x1), 1, 200, false, "top symbols at one"},
        {1025, line(F, 0x1, 0x1), 2, 400, false, "top symbols at two"},
        {8107, line(F, 0x1, 0x1), 3, 1000, false, "top symbols at three"},
        {1025, line(F, F, F), 3, 10000, true, "top at three"},
        {1025, line(F, F, F), 2, 1000, true, "top at two"},
        {1025, line(F, F, F), 1, 500, true, "top at one"},
        {1024, line(F, F, F), 1, 2000, true, "two-coin top at one"},
        {1024, line(F, F, F), 2, 5000, true, "two-coin top at two"},
        {1024, line(0x1, 0x1, 0x1), 2, 500, false, "two-coin top symbols"},
        {1024, line(F, B, B), 2, 4, false, "a wild alone is one low symbol"},
        {1024, line(F, F, B), 2, 10, false, "two wilds and a blank are two low symbols"},
        {1024, line(F, 0x8, 0x8), 2, 80, false, "high bars with a wild, not multiplied"},
        {1024, line(0x2, 0x4, 0x8), 1, 5, false, "bars of three classes"},
        {1024, line(0x2, 0x2, F), 1, 10, false, "low bars"},
        {1024, line(0x1, 0x1, 0x2), 2, 0, false, "nothing"},
    });
}

// Node counts and summed weights as the machines are described; the twins
// share the strips of the machine they copy.
const symbolFacts kDoubleHeightStrips[] = {
    {1022, 0x1, {2, 2, 2}, {2, 2, 2}},     {1022, 0x2, {2, 0, 2}, {5, 0, 4}},     {1022, 0x4, {2, 1, 2}, {6, 3, 4}},
    {1022, 0x8, {0, 1, 0}, {0, 2, 0}},     {1022, 0x10, {1, 2, 1}, {2, 6, 2}},    {1022, 0x20, {0, 1, 0}, {0, 1, 0}},
    {1022, 0x40, {1, 1, 1}, {1, 1, 1}},    {1022, 0x80, {1, 1, 1}, {2, 1, 1}},    {1022, X, {2, 2, 2}, {2, 2, 2}},
    {1022, B, {11, 11, 11}, {52, 54, 56}}, {1023, 0x2, {2, 0, 2}, {6, 0, 4}},     {1023, 0x4, {2, 1, 2}, {6, 4, 4}},
    {1023, 0x10, {1, 2, 1}, {2, 6, 2}},    {1023, B, {11, 11, 11}, {51, 53, 56}}, {1024, 0x1, {1, 1, 1}, {2, 2, 2}},
    {1024, 0x2, {3, 3, 3}, {20, 7, 15}},   {1024, 0x4, {3, 3, 3}, {10, 16, 7}},   {1024, 0x8, {2, 2, 2}, {6, 7, 4}},
    {1024, 0x10, {1, 1, 1}, {1, 1, 1}},    {1024, F, {1, 1, 1}, {1, 1, 1}},       {1024, B, {11, 11, 11}, {32, 38, 42}},
    {1025, 0x2, {3, 3, 3}, {21, 7, 16}},   {1025, 0x4, {3, 3, 3}, {9, 16, 6}},    {1025, 0x8, {2, 2, 2}, {6, 7, 4}},
    {1025, B, {11, 11, 11}, {32, 38, 42}},
};

// The weights listed for a reel must stay in balance. On reel 0 of 1022 they are 2 + 5 + 6 + 2 + 1
// + 2 + 2 + 52 = 72 over 22 nodes. The 1023 rows raise 0x2 there from 5 to 6 and lower the blanks
// from 52 to 51, so the changes cancel.
TEST(ClassicDoubleHeight, StripsKeepTheirCountsAndSums)
{
    expectSymbolFacts(kDoubleHeightStrips);
    // Blanks must sit on the even nodes and symbols on the odd ones. A stop on a blank inside the
    // strip then has a symbol directly above and below it, which the cover rule relies on.
    for (uint32_t id : {1022u, 1023u, 1024u, 1025u})
        for (int r = 0; r < kClassicReels; ++r)
            EXPECT_TRUE(blanksAlternate(*findClassicDesign(id), r)) << id << " reel " << r;
    // Counts and sums would still pass if nodes were swapped, so one reel of each family is pinned
    // node by node in strip order.
    const uint32_t wunketal0[kClassicNodes][2] = {
        {B, 3},    {0x1, 1}, {B, 7},   {0x4, 3}, {B, 3},   {0x80, 2}, {B, 5}, {X, 1}, {B, 5},    {0x2, 3}, {B, 3},
        {0x40, 1}, {B, 5},   {0x1, 1}, {B, 7},   {0x4, 3}, {B, 5},    {X, 1}, {B, 5}, {0x10, 2}, {B, 4},   {0x2, 2}};
    expectReel(*findClassicDesign(1022), 0, wunketal0);
    const uint32_t flornibas0[kClassicNodes][2] = {
        {B, 1},   {0x8, 2}, {B, 4},   {0x4, 3}, {B, 1},   {0x10, 1}, {B, 4},   {0x2, 6}, {B, 2}, {0x1, 2}, {B, 3},
        {0x4, 4}, {B, 1},   {0x2, 6}, {B, 2},   {0x8, 4}, {B, 4},    {0x4, 3}, {B, 5},   {F, 1}, {B, 5},   {0x2, 8}};
    expectReel(*findClassicDesign(1024), 0, flornibas0);
    // strips is a pointer, so this demands the very same table, not an equal copy: an edit to
    // 1022's strips reaches 8106 as well.
    EXPECT_EQ(findClassicDesign(8106)->strips, findClassicDesign(1022)->strips);
    EXPECT_EQ(findClassicDesign(8106)->steer, findClassicDesign(1022)->steer);
    EXPECT_EQ(findClassicDesign(8107)->strips, findClassicDesign(1025)->strips);
    // 8107 takes its strips from 1025, yet its steering is the table that 1024 and 1025 share.
    EXPECT_EQ(findClassicDesign(8107)->steer, findClassicDesign(1024)->steer);
    EXPECT_EQ(findClassicDesign(1025)->steer, findClassicDesign(1024)->steer);
    EXPECT_NE(findClassicDesign(1023)->steer, findClassicDesign(1022)->steer);
}

TEST(ClassicDoubleHeight, SteeringKeepsTheQuotedRows)
{
    // These top bits are combined with symbol masks in the quoted words, so D | 0x40 is the mask
    // 0x40 with one flag set.
    constexpr uint32_t D = 0x80000000, U = 0x40000000;
    // The words are compared whole, flags included, and these rows must read alike on both
    // machines. Masks combine symbols: 0x56 is 0x40 | 0x10 | 0x4 | 0x2, and 0xFFFFFE7F is every
    // bit except 0x180, the wild and 0x80.
    for (uint32_t id : {1022u, 1023u})
        expectRows(*findClassicDesign(id), {{0, {X, X, X}},
                                            {5, {D | 0x40, X, X}},
                                            {59, {0x56, X, 0x56}},
                                            {66, {0x80, 0x80, 0x80}},
                                            {80, {0x80, 0x80, 0xFFFFFE7F}}});
    // 0x30 is the wild F together with the low symbol 0x10, 0xE is the three bars 0x2, 0x4 and
    // 0x8, and 0xFFFFFFCF is every bit except 0x30.
    expectRows(*findClassicDesign(1024), {{0, {F, F, F}},
                                          {2, {F, 0x1, 0x1}},
                                          {42, {U | 0x10, 0x30, 0x30}},
                                          {69, {0xE, 0xE, 0}},
                                          {73, {0x10, 0x30, 0xFFFFFFCF}}});
    // Both tables differ only in flags.
    const classicDesign& two = *findClassicDesign(1022);
    const classicDesign& three = *findClassicDesign(1023);
    // The mask 0x1FFFFFFF drops the top three bits, D and U among them, and leaves the symbol
    // part. The loop length comes from 1022, so 1023's table must hold at least as many rows. A
    // failure prints the flat index: k / kClassicReels is the row and the remainder is the reel.
    for (int k = 0; k < two.steerRows * kClassicReels; ++k)
        EXPECT_EQ(uint32_t(two.steer[k]) & 0x1FFFFFFF, uint32_t(three.steer[k]) & 0x1FFFFFFF) << k;
}

} // namespace

} // namespace classicDoubleHeight_test_unit
