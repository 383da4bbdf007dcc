// The bit helpers, the threshold table search, the symbol map and the shuffle.
#include <algorithm>

#include "machineHelpers.h"
#include "slotsTestKit.h"

namespace machineHelpers_test_unit {

namespace {

using namespace slotstest;

TEST(MachineHelpers, BitCountsAndPositions)
{
    // Zero has no bit to find, so both positions are -1. 0x80000000 is negative once cast to
    // int32_t and must still count as one bit, at position 31.
    struct Case {
        uint32_t v;
        int count, low, high;
    } cases[] = {
        {0, 0, -1, -1},          {1, 1, 0, 0},
        {0x80000000, 1, 31, 31}, {0xFFFFFFFF, 32, 0, 31},
        {0x00010100, 2, 8, 16},  {0x10000000, 1, 28, 28},
        {0xF0, 4, 4, 7},         {0x7FFFFFFE, 30, 1, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countbits(int32_t(c.v)), c.count) << std::hex << c.v;
        EXPECT_EQ(lowestbit(int32_t(c.v)), c.low) << std::hex << c.v;
        EXPECT_EQ(highestbit(int32_t(c.v)), c.high) << std::hex << c.v;
    }
}

TEST(MachineHelpers, ThresholdTableReturnsFirstRowAboveTheKey)
{
    // Two columns per row: only the first (10, 20, 30) is compared with the key. Key 25 passes 10
    // and 20 and stops at 30, row 2; a search that also looked at the second column would stop at
    // 100.
    const int16_t three[] = {10, 100, 20, 200, 30, 300};
    const int16_t five[] = {10, 20, 30, 40, 50};
    // The comparison is strict, so a key equal to a threshold goes on to the next row: 20 gives
    // row 2, not 1. A key past every threshold gets the last row (99 gives row 4 of five), and a
    // table of no rows gives its start.
    struct Case {
        const int16_t* table;
        int rows, width;
        int16_t key;
        int row;
    } cases[] = {
        {three, 3, 2, 25, 2}, {three, 3, 2, 20, 2}, {three, 3, 2, 5, 0}, {three, 3, 2, 35, 2}, {three, 3, 2, 10, 1},
        {three, 3, 2, 30, 2}, {five, 5, 1, 30, 3},  {five, 5, 1, 40, 4}, {five, 5, 1, 10, 1},  {five, 5, 1, 49, 4},
        {five, 5, 1, -7, 0},  {five, 5, 1, 99, 4},  {five, 1, 1, 99, 0}, {five, 0, 1, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blooktable(c.key, c.table, c.rows, c.width), c.table + c.row * c.width)
            << "key " << c.key << " rows " << c.rows;
}

TEST(MachineHelpers, SymbolMapTakesFirstExactMatchAsSigned16)
{
    // 0x4 is listed twice and the first row wins, 7 rather than 9. Values are cut to their low 16
    // bits and read as signed, so 0x1FFFF becomes -1, the same answer as for a symbol that isn't
    // in the map.
    const int32_t map[][2] = {{0x4, 7}, {0x8, 0x1FFFF}, {0x4, 9}, {0x10, 0xFFFF}};
    EXPECT_EQ(GetReelSymbolIndex(0x4, map, 4), 7);
    EXPECT_EQ(GetReelSymbolIndex(0x8, map, 4), -1); // low half 0xFFFF
    EXPECT_EQ(GetReelSymbolIndex(0x10, map, 4), -1);
    EXPECT_EQ(GetReelSymbolIndex(0x20, map, 4), -1);
    EXPECT_EQ(GetReelSymbolIndex(0x10, map, 3), -1);
    EXPECT_EQ(GetReelSymbolIndex(0x4, map, 0), -1);
    EXPECT_EQ(GetReelSymbolIndex(0xC, map, 4), -1); // a mask is not a match for its bits
}

TEST(MachineHelpers, ShuffleKeepsTheValuesAndLeavesOneElementAlone)
{
    // A fixed seed keeps the last check repeatable, since a shuffle may by chance leave the order
    // as it was.
    srand48(7);
    int one[] = {42};
    Random_Shuffle(one, one + 1);
    EXPECT_EQ(one[0], 42);
    // An empty range must be accepted too.
    Random_Shuffle(one, one);
    int v[20];
    for (int i = 0; i < 20; ++i)
        v[i] = i;
    Random_Shuffle(v, v + 20);
    int sorted[20];
    // Sorting a copy shows that no value was lost or doubled and leaves v in its shuffled order
    // for the last check.
    std::copy(v, v + 20, sorted);
    std::sort(sorted, sorted + 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(sorted[i], i);
    EXPECT_FALSE(std::is_sorted(v, v + 20));
}

} // namespace

} // namespace machineHelpers_test_unit
