// The multiplying-wild bar machines: one wild times three (Peska Vasko) or
// nine (Peska Peska Vasko), lone wilds, and the top award by the line the
// three wilds stand on; then what their strips and steering rows must keep.
#include "classicEvalKit.h"

namespace classicMultiplyingWild_test_unit {

namespace {

using namespace classicEvalKit;

// On 1040 and 1046 the same bit is an ordinary low symbol, so the tables below use V only for the
// machines that have it as their wild.
constexpr uint32_t V = 0x10; // Peska Vasko's wild
constexpr uint32_t P = 0x20; // Peska Peska Vasko's wild

TEST(ClassicMultiplyingWild, OneLineMachines)
{
    // Each row gives the machine, the window, the bet, the pay, whether it is the top award, and a
    // note. Each wild multiplies: three 0x1 pay 100 a coin on 1039, so two wilds and a 0x1 at two
    // coins pay 100 * 2 * 3 * 3 = 1800. On 1040 the factor is nine, so a wild and one low symbol
    // pay as two low symbols, 5 * 9 = 45. The top on 1039 does not grow evenly with the bet: 1000
    // at one coin, 2500 at two.
    runTable({
        {1039, line(V, V, V), 1, 1000, true, "top at one"},
        {1039, line(V, V, V), 2, 2500, true, "top at two"},
        {9005, line(V, V, V), 2, 2500, true, "twin"},
        {1039, line(V, V, 0x1), 2, 1800, false, "two wilds and the top symbol"},
        {1039, line(V, 0x8, 0x8), 2, 240, false, "a wild triples high bars"},
        {1039, line(0x2, 0x4, 0x8), 2, 10, false, "bars of three classes"},
        {1039, line(V, B, B), 2, 4, false, "a lone wild"},
        {1039, line(V, V, B), 2, 20, false, "two wilds and a blank"},
        {1039, line(V, 0x2, 0x1), 1, 2, false, "a wild with nothing matched"},
        {1039, line(0x1, 0x1, 0x1), 1, 100, false, "three top symbols"},
        {1039, line(0x1, 0x1, B), 2, 0, false, "nothing"},
        {1040, line(P, P, P), 3, 15000, true, "top at three"},
        {1040, line(P, P, P), 1, 5000, true, "top at one"},
        {1040, line(P, P, 0x1), 2, 9720, false, "two wilds and the top symbol"},
        {1040, line(P, 0x10, B), 1, 45, false, "a wild and one low symbol"},
        {1040, line(0x10, 0x10, 0x2), 3, 15, false, "two low symbols"},
        {1040, line(P, P, B), 3, 0, false, "two wilds and a blank pay nothing"},
        {1040, line(0x10, B, B), 2, 4, false, "one low symbol"},
        {1040, line(0x10, 0x10, 0x10), 1, 10, false, "three low symbols"},
        {1040, line(P, B, B), 3, 0, false, "a lone wild pays nothing"},
    });
}

TEST(ClassicMultiplyingWild, LinesAddTheirOwnTops)
{
    window lineFive{{B, B, V}, {B, V, B}, {V, B, B}};
    window lineNine{{V, B, V}, {B, V, B}, {B, B, B}};
    window wildsBelow{{B, B, B}, {B, B, B}, {P, P, P}};
    window lineThree50{{B, B, B}, {B, B, B}, {0x10, B, P}};
    // The bet is now the number of lines played, and the pays of those lines are added. lineFive
    // at five lines gives 6000 + 4 * 2 = 6008, and at four lines only the 8. lineNine gives 5000 +
    // 3 * 10 = 5030. The top flag is set as soon as one played line holds the top, whatever the
    // others pay.
    runTable({
        {1049, lineFive, 5, 6008, true, "line 5 and one wild on each of lines 1-4"},
        {1049, lineFive, 4, 8, false, "line 5 not played"},
        {1049, line(V, V, V), 1, 1000, true, "line 1"},
        {1049, line(V, V, V), 5, 1004, true, "lines 4 and 5 hold one wild each"},
        {1050, lineNine, 9, 5030, true, "line 9; lines 2, 4 and 5 hold two wilds"},
        {8109, lineNine, 9, 5030, true, "twin"},
        {1050, lineNine, 8, 30, false, "line 9 not played"},
        {1050, line(V, V, V), 1, 2000, true, "line 1 alone"},
        {1050, line(V, V, V), 9, 2020, true, "lines 6 and 7 hold two wilds, 4, 5, 8 and 9 one"},
        {1050, line(V, 0x2, 0x1), 1, 0, false, "nine lines: a lone wild adds nothing"},
        {1046, wildsBelow, 2, 0, false, "line 3 not evaluated"},
        {1046, wildsBelow, 3, 15000, true, "line 3 top"},
        {1046, line(P, P, P), 1, 5000, true, "line 1 top"},
        {1046, line(P, P, P), 2, 5000, true, "line 2 blank"},
        {1046, lineThree50, 3, 45, false, "low symbol and wild with a blank between"},
        {1046, line(0x10, B, B), 3, 2, false, "one low symbol"},
        {1049, line(V, V, V), 0, 0, false, "nothing played"},
        {1050, lineNine, 0, 0, false, "nothing played"},
        {1046, wildsBelow, 0, 0, false, "nothing played"},
    });
}

// Node counts and summed weights as the machines are described.
const symbolFacts kMultiplyingWildStrips[] = {
    {1039, 0x1, {2, 2, 2}, {2, 9, 2}},        {1039, 0x2, {3, 2, 4}, {25, 4, 21}},
    {1039, 0x4, {2, 2, 2}, {4, 9, 4}},        {1039, 0x8, {2, 3, 2}, {3, 10, 3}},
    {1039, V, {2, 2, 1}, {2, 2, 1}},          {1039, B, {11, 11, 11}, {36, 38, 41}},
    {1049, 0x1, {1, 1, 1}, {2, 1, 2}},        {1049, 0x2, {6, 1, 5}, {24, 5, 21}},
    {1049, 0x4, {2, 5, 2}, {5, 22, 3}},       {1049, 0x8, {1, 2, 1}, {3, 4, 2}},
    {1049, V, {1, 1, 1}, {2, 2, 1}},          {1049, B, {11, 12, 12}, {36, 38, 43}},
    {1050, 0x1, {1, 1, 1}, {4, 5, 5}},        {1050, 0x2, {6, 1, 5}, {23, 5, 20}},
    {1050, 0x4, {2, 5, 2}, {7, 23, 7}},       {1050, 0x8, {1, 2, 1}, {6, 7, 5}},
    {1050, V, {1, 1, 1}, {3, 1, 2}},          {1050, B, {11, 12, 12}, {43, 45, 47}},
    {1040, 0x1, {1, 1, 1}, {6, 6, 6}},        {1040, 0x2, {3, 3, 3}, {28, 18, 26}},
    {1040, 0x4, {3, 3, 3}, {35, 44, 35}},     {1040, 0x8, {2, 2, 2}, {19, 21, 11}},
    {1040, 0x10, {1, 1, 1}, {8, 6, 6}},       {1040, P, {1, 1, 1}, {1, 1, 1}},
    {1040, B, {11, 11, 11}, {103, 104, 115}}, {1046, 0x1, {1, 1, 1}, {6, 6, 6}},
    {1046, 0x2, {2, 2, 2}, {20, 20, 25}},     {1046, 0x4, {3, 3, 2}, {37, 37, 28}},
    {1046, 0x8, {2, 2, 2}, {20, 20, 18}},     {1046, 0x10, {1, 1, 1}, {6, 6, 6}},
    {1046, P, {1, 1, 1}, {1, 1, 1}},          {1046, B, {12, 12, 13}, {110, 110, 116}},
};

// Where the wild must stand between two blanks of weight 1.
bool wildBetweenLightBlanks(const classicDesign& d, int reel, uint32_t wild)
{
    // Judges the first node that holds the wild and returns there, so it suits reels with a single
    // wild node, as the three machines it is used on have.
    for (int i = 0; i < kClassicNodes; ++i)
        if (d.strips[reel * kClassicNodes + i].symbol == wild) {
            // Adding kClassicNodes - 1 steps back by one without going negative: node 0 gets node
            // 21. The line below goes from node 21 to node 0 in the same way.
            const ReelNode& before = d.strips[reel * kClassicNodes + (i + kClassicNodes - 1) % kClassicNodes];
            const ReelNode& after = d.strips[reel * kClassicNodes + (i + 1) % kClassicNodes];
            return before.symbol == B && before.weight == 1 && after.symbol == B && after.weight == 1;
        }
    // A reel without the wild fails too.
    return false;
}

// On the multi-line strips no two symbols stand side by side.
bool blankBetweenSymbols(const classicDesign& d, int reel)
{
    // Weaker than strict alternation, as two blanks may follow each other. The wrap also compares
    // the last node with the first, since they are neighbours on the reel.
    for (int i = 0; i < kClassicNodes; ++i)
        if (d.strips[reel * kClassicNodes + i].symbol != B &&
            d.strips[reel * kClassicNodes + (i + 1) % kClassicNodes].symbol != B)
            return false;
    return true;
}

TEST(ClassicMultiplyingWild, StripsKeepTheirCountsAndSums)
{
    // The table covers whole reels: on reel 0 of 1039 the nodes add to 2 + 3 + 2 + 2 + 2 + 11 = 22
    // and the weights to 2 + 25 + 4 + 3 + 2 + 36 = 72. A weight moved from one symbol to another
    // has to be changed in two rows.
    expectSymbolFacts(kMultiplyingWildStrips);
    for (uint32_t id : {1039u, 1049u, 1050u, 1040u, 1046u}) {
        const classicDesign& d = *findClassicDesign(id);
        // Only the one-line strips alternate strictly. The multi-line ones have reels with 12 or
        // 13 blanks among 22 nodes, so some blanks must stand side by side.
        for (int r = 0; r < kClassicReels; ++r)
            EXPECT_TRUE(d.payLines == 1 ? blanksAlternate(d, r) : blankBetweenSymbols(d, r)) << id << " reel " << r;
    }
    // A stop on a neighbouring blank shows the wild one row off the middle. On this reel the wild
    // and both blanks weigh 1 each, so only 3 of 72 bring it into the window at all.
    EXPECT_TRUE(wildBetweenLightBlanks(*findClassicDesign(1049), 2, V));
    EXPECT_TRUE(wildBetweenLightBlanks(*findClassicDesign(1050), 1, V));
    for (int r = 0; r < kClassicReels; ++r)
        EXPECT_TRUE(wildBetweenLightBlanks(*findClassicDesign(1046), r, P)) << r;
    const uint32_t vasko0[kClassicNodes][2] = {{B, 1}, {0x2, 9}, {B, 4}, {V, 1},   {B, 5}, {0x4, 2}, {B, 4}, {0x1, 1},
                                               {B, 4}, {0x2, 9}, {B, 1}, {0x8, 2}, {B, 3}, {0x4, 2}, {B, 4}, {V, 1},
                                               {B, 4}, {0x2, 7}, {B, 3}, {0x1, 1}, {B, 3}, {0x8, 1}};
    expectReel(*findClassicDesign(1039), 0, vasko0);
    // The wild has two blanks on either side, with weights 3 and 1 before it and 1 and 3 after it.
    // All twelve blanks add to the 45 given in the table.
    const uint32_t nine1[kClassicNodes][2] = {{B, 5}, {0x4, 4}, {B, 5}, {0x8, 5}, {B, 5}, {0x1, 5}, {B, 5}, {0x4, 5},
                                              {B, 8}, {0x4, 4}, {B, 2}, {0x8, 2}, {B, 2}, {0x4, 5}, {B, 3}, {B, 1},
                                              {V, 1}, {B, 1},   {B, 3}, {0x4, 5}, {B, 5}, {0x2, 5}};
    expectReel(*findClassicDesign(1050), 1, nine1);
    // Addresses are compared, so a twin with its own copy of the arrays would fail even if the
    // numbers were equal.
    for (auto [twin, original] : {std::pair{9005u, 1039u}, std::pair{8109u, 1050u}}) {
        EXPECT_EQ(findClassicDesign(twin)->strips, findClassicDesign(original)->strips);
        EXPECT_EQ(findClassicDesign(twin)->steer, findClassicDesign(original)->steer);
    }
}

TEST(ClassicMultiplyingWild, SteeringKeepsTheQuotedRows)
{
    // Bits combined with a symbol to place it off the middle line: D goes with the row below, U
    // with the row above. Compare row 0 of 1049 with lineFive, where the wilds stand at the
    // bottom, in the middle and at the top.
    constexpr uint32_t D = 0x80000000, U = 0x40000000;
    for (uint32_t id : {1039u, 1040u}) {
        uint32_t w = id == 1039 ? V : P;
        const classicDesign& d = *findClassicDesign(id);
        expectRows(d, {{0, {w, w, w}}, {34, {0x8, 0x8, 0x8}}});
        // These 33 rows are all alike, so they are checked in a loop instead of being listed.
        for (int row = 1; row <= 33; ++row)
            expectRows(d, {{row, {0x1, 0x1, 0x1}}});
    }
    expectRows(*findClassicDesign(1039),
               {{52, {V, V, B}}, {55, {V, V, 0x1}}, {67, {0x2, 0x4, 0x8}}, {80, {B, 0x2, 0x1}}, {97, {0x1, 0x1, V}}});
    // 0xE is 0x2, 0x4 and 0x8 together, so each reel of row 67 may show any of the three bars.
    expectRows(*findClassicDesign(1040), {{66, {0x10, 0x10, 0x10}}, {67, {0xE, 0xE, 0xE}}, {76, {0x10, 0x10, B}}});
    expectRows(*findClassicDesign(1049), {{0, {D | V, V, U | V}}});
    expectRows(*findClassicDesign(1050), {{0, {U | V, V, U | V}}});
    expectRows(*findClassicDesign(1046), {{0, {D | P, D | P, D | P}}, {50, {D | 0x10, 0x90000000, D | P}}});
}

} // namespace

} // namespace classicMultiplyingWild_test_unit
