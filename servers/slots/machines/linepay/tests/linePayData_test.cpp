// The line-pay machines' embedded data against their published shape: each
// strip holds exactly its composition with weights of one, the quoted
// steering rows, the pay tables' row counts, and the layout record of the
// machine's group.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "linePayIds.h"
#include "machineFactory.h"
#include "slotsRandom.h"
#include "spinGlobals.h"
#include "video2Data.h"

namespace {

using namespace QV_SERVER_NS;

// How often one symbol stands on each reel. For three-reel machines the table gives three counts,
// and aggregate initialisation sets the other two to 0.
struct symbolCount {
    uint32_t symbol;
    int counts[5];
};

// One quoted row of the steering table, one mask a reel. A mask may join several symbols: the
// 0x280 of machine 8115 is 0x200 and 0x80 together.
struct steerRow {
    int row;
    uint32_t masks[5];
};

// The expected values for one machine. The table below fills the fields by position, so a field
// added or moved here means changing every row there; two neighbours of the same type that are
// swapped would still compile.
struct shape {
    uint32_t id;
    // The stride is the number of cells set aside for each reel in the strips, and equals the
    // longest reel of the machine. Shorter reels are padded up to it.
    int lines, coins, stride;
    int nodes[5];
    std::vector<symbolCount> composition;
    // May be empty, which means that no row is quoted and the contents of the steering table go
    // unchecked for that machine.
    std::vector<steerRow> steering;
    // The name must be spelled as the machine's own data has it: PAYTABLE for 8014, payt for 8023
    // and 8030, paytable for the others.
    const char* table;
    int tableRows;
    int16_t sprites, buttons, texts, numbers;
    // Six window values shared by the machine's reels, and the three heights that each of its
    // stops must repeat.
    int16_t window[6], heights[3];
    int16_t reelPriority;
};

// The window and heights of four layout groups. The machines from 8111 to 8120 in the table do not
// use them and write their own numbers in their rows.
constexpr int16_t kG1w[6] = {78, 228, 98, 288, 126, 381}, kG1h[3] = {76, 96, 127};
constexpr int16_t kG2w[6] = {78, 237, 98, 297, 126, 381}, kG2h[3] = {79, 99, 127};
constexpr int16_t kG3w[6] = {78, 228, 126, 345, 126, 366}, kG3h[3] = {76, 115, 122};
constexpr int16_t kG4w[6] = {72, 190, 122, 308, 116, 307}, kG4h[3] = {75, 100, 125};

// States that the whole steering table is zero, which is a real check of 100 rows, unlike an empty
// list. Machine 8030 uses it.
std::vector<steerRow> allZeroRows()
{
    std::vector<steerRow> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back({i, {0, 0, 0, 0, 0}});
    return rows;
}

// An array member cannot be initialised from another array in C++, so these macros spell out the
// elements inside the braces of a row.
#define A6(a) {a[0], a[1], a[2], a[3], a[4], a[5]}
#define A3(a) {a[0], a[1], a[2]}

// The table is built on the first call and shared by the tests through a reference. The counts of
// a reel must add up to its node count: for the first reel of 8014, 1 + 2 + 4 + 8 + 6 + 4 + 4 + 2
// + 2 + 7 = 40. A change to one strip therefore has to be made in both the counts and the nodes.
const std::vector<shape>& shapes()
{
    static const std::vector<shape> all = {
        {8014, 25, 10, 41, {40, 39, 40, 40, 41},
         {{0x1, {1, 2, 2, 2, 1}}, {0x2, {2, 4, 2, 4, 2}}, {0x4, {4, 4, 4, 4, 4}}, {0x8, {8, 7, 8, 8, 6}},
          {0x10, {6, 6, 6, 6, 6}}, {0x20, {4, 6, 4, 6, 4}}, {0x40, {4, 0, 2, 0, 4}}, {0x80, {2, 0, 4, 0, 4}},
          {0x100, {2, 2, 0, 2, 2}}, {0x200, {7, 8, 8, 8, 8}}},
         {{0, {0x2, 0x2, 0x2, 0x2, 0x2}}, {33, {0x80, 0x80, 0x80, 0x80, 0x80}}},
         "PAYTABLE", 21, 138, 24, 2, 7, A6(kG1w), A3(kG1h), 20},
        {8015, 25, 10, 54, {54, 54, 54, 54, 54},
         {{0x1, {3, 2, 2, 2, 3}}, {0x2, {3, 3, 3, 3, 3}}, {0x4, {4, 4, 4, 4, 4}}, {0x8, {4, 4, 4, 4, 4}},
          {0x10, {5, 5, 5, 5, 5}}, {0x20, {5, 5, 5, 5, 5}}, {0x40, {6, 7, 6, 7, 6}}, {0x80, {7, 8, 7, 8, 7}},
          {0x100, {8, 9, 8, 9, 8}}, {0x200, {3, 3, 3, 3, 3}}, {0x400, {3, 0, 3, 0, 3}}, {0x800, {3, 3, 3, 3, 3}},
          {0x1000, {0, 1, 1, 1, 0}}},
         {{0, {0x1, 0x1, 0x1, 0x1, 0x1}}, {33, {0x800, 0x800, 0x800, 0x800, 0x800}},
          {67, {0x200, 0x200, 0x200, 0x200, 0x200}}, {99, {0x200, 0x200, 0x200, 0x200, 0x200}}},
         "paytable", 27, 163, 24, 2, 7, A6(kG2w), A3(kG2h), 20},
        {8016, 5, 5, 26, {26, 26, 26, 26, 26},
         {{0x1, {2, 2, 1, 2, 2}}, {0x2, {2, 1, 2, 2, 2}}, {0x4, {3, 2, 3, 3, 2}}, {0x8, {3, 2, 3, 3, 2}},
          {0x10, {2, 3, 2, 2, 2}}, {0x20, {2, 2, 3, 2, 3}}, {0x40, {2, 3, 3, 2, 3}}, {0x80, {3, 4, 3, 4, 3}},
          {0x100, {4, 4, 3, 4, 4}}, {0x200, {1, 1, 1, 1, 1}}, {0x400, {0, 1, 1, 1, 1}}, {0x800, {1, 1, 1, 0, 0}},
          {0x1000, {1, 0, 0, 0, 1}}},
         {{33, {0x200, 0x200, 0x200, 0x200, 0x200}}},
         "paytable", 49, 57, 26, 3, 7, A6(kG4w), A3(kG4h), 8},
        {8017, 9, 5, 57, {36, 40, 47, 57, 55},
         {{0x1, {1, 2, 1, 3, 3}}, {0x2, {7, 6, 4, 11, 11}}, {0x4, {3, 6, 7, 11, 10}}, {0x8, {4, 4, 5, 6, 6}},
          {0x10, {4, 5, 4, 6, 6}}, {0x20, {4, 4, 6, 6, 6}}, {0x40, {7, 6, 6, 7, 7}}, {0x80, {1, 1, 2, 3, 2}},
          {0x100, {0, 0, 4, 0, 0}}, {0x200, {0, 0, 2, 0, 0}}, {0x400, {1, 1, 2, 3, 2}}, {0x800, {4, 5, 4, 1, 2}}},
         {{0, {0x1, 0x1, 0x1, 0x1, 0x1}}, {33, {0x400, 0x400, 0x400, 0x400, 0x400}}},
         "paytable", 46, 79, 26, 3, 7, A6(kG4w), A3(kG4h), 8},
        {8018, 9, 5, 36, {35, 32, 35, 36, 32},
         {{0x1, {2, 2, 2, 2, 1}}, {0x2, {2, 2, 3, 4, 3}}, {0x4, {5, 2, 2, 6, 3}}, {0x8, {1, 3, 4, 2, 3}},
          {0x10, {2, 3, 3, 2, 2}}, {0x20, {2, 4, 5, 3, 3}}, {0x40, {5, 4, 4, 4, 5}}, {0x80, {7, 4, 4, 6, 6}},
          {0x100, {6, 7, 6, 6, 4}}, {0x200, {0, 1, 0, 1, 0}}, {0x400, {3, 0, 2, 0, 2}}},
         {}, "paytable", 29, 78, 26, 3, 7, A6(kG4w), A3(kG4h), 8},
        {8019, 9, 5, 53, {52, 53, 53, 52, 52},
         {{0x1, {2, 4, 6, 1, 1}}, {0x2, {1, 4, 2, 5, 1}}, {0x4, {3, 0, 3, 0, 3}}, {0x8, {5, 7, 6, 8, 7}},
          {0x10, {5, 6, 6, 8, 7}}, {0x20, {5, 6, 5, 7, 7}}, {0x40, {2, 0, 0, 0, 0}}, {0x80, {6, 6, 6, 6, 6}},
          {0x100, {4, 4, 3, 4, 4}}, {0x200, {5, 3, 4, 4, 4}}, {0x400, {5, 4, 5, 5, 5}}, {0x800, {3, 3, 2, 1, 2}},
          {0x1000, {3, 3, 2, 2, 2}}, {0x2000, {2, 3, 2, 1, 2}}, {0x4000, {1, 0, 1, 0, 1}}},
         {}, "paytable", 41, 79, 26, 3, 7, A6(kG4w), A3(kG4h), 8},
        {8020, 9, 5, 36, {27, 30, 36, 29, 26},
         {{0x1, {2, 2, 3, 1, 1}}, {0x2, {2, 2, 2, 0, 0}}, {0x4, {1, 1, 1, 0, 0}}, {0x8, {0, 0, 1, 0, 0}},
          {0x10, {2, 4, 4, 4, 4}}, {0x20, {4, 4, 4, 3, 2}}, {0x40, {5, 3, 3, 5, 5}}, {0x80, {3, 3, 5, 4, 3}},
          {0x100, {3, 3, 6, 5, 4}}, {0x200, {2, 4, 3, 4, 3}}, {0x400, {3, 4, 4, 3, 4}}},
         {}, "paytable", 34, 78, 26, 3, 7, A6(kG4w), A3(kG4h), 8},
        {8022, 25, 10, 41, {41, 41, 41, 41, 41},
         {{0x1, {1, 1, 1, 1, 1}}, {0x2, {2, 2, 2, 2, 2}}, {0x4, {1, 1, 1, 1, 1}}, {0x8, {3, 3, 3, 3, 3}},
          {0x10, {3, 3, 3, 3, 3}}, {0x20, {3, 3, 3, 3, 3}}, {0x40, {4, 4, 4, 4, 4}}, {0x80, {4, 4, 4, 4, 4}},
          {0x100, {4, 4, 4, 4, 4}}, {0x200, {5, 5, 5, 5, 5}}, {0x400, {5, 5, 5, 5, 5}}, {0x800, {5, 5, 6, 5, 5}},
          {0x1000, {1, 1, 0, 1, 1}}},
         {{0, {0x1, 0x1, 0x1, 0x1, 0x1}}}, "paytable", 31, 184, 26, 2, 7, A6(kG3w), A3(kG3h), 20},
        {8023, 25, 10, 45, {35, 36, 45, 36, 36},
         {{0x1, {3, 3, 1, 3, 3}}, {0x2, {1, 1, 2, 1, 1}}, {0x4, {1, 1, 1, 1, 1}}, {0x8, {1, 1, 2, 1, 1}},
          {0x10, {1, 1, 3, 1, 1}}, {0x20, {2, 2, 2, 2, 2}}, {0x40, {2, 2, 3, 2, 2}}, {0x80, {2, 2, 4, 2, 2}},
          {0x100, {3, 3, 4, 3, 3}}, {0x200, {3, 3, 5, 3, 3}}, {0x400, {4, 4, 4, 4, 4}}, {0x800, {4, 4, 5, 4, 4}},
          {0x1000, {3, 3, 3, 3, 3}}, {0x2000, {4, 4, 6, 4, 4}}, {0x10000000, {1, 2, 0, 2, 2}}},
         {}, "payt", 36, 182, 26, 2, 7, A6(kG3w), A3(kG3h), 20},
        {8024, 25, 10, 79, {79, 79, 79, 79, 79},
         {{0x1, {6, 6, 5, 6, 6}}, {0x2, {6, 6, 5, 6, 6}}, {0x4, {0, 6, 5, 6, 0}}, {0x8, {6, 6, 5, 0, 0}},
          {0x10, {2, 1, 1, 1, 1}}, {0x20, {3, 2, 2, 2, 2}}, {0x40, {3, 3, 3, 3, 3}}, {0x80, {4, 4, 4, 4, 4}},
          {0x100, {5, 5, 5, 5, 5}}, {0x200, {6, 6, 6, 6, 6}}, {0x400, {7, 7, 7, 7, 7}}, {0x800, {8, 8, 8, 8, 8}},
          {0x1000, {9, 9, 9, 9, 9}}, {0x2000, {10, 10, 10, 10, 10}}, {0x4000, {4, 0, 4, 6, 12}}},
         {}, "paytable", 34, 183, 26, 2, 7, A6(kG3w), A3(kG3h), 20},
        {8025, 25, 10, 48, {48, 48, 48, 48, 48},
         {{0x1, {2, 2, 2, 2, 2}}, {0x2, {3, 2, 2, 3, 3}}, {0x4, {4, 4, 3, 3, 4}}, {0x8, {1, 0, 0, 0, 1}},
          {0x10, {5, 5, 5, 5, 5}}, {0x20, {6, 6, 6, 6, 6}}, {0x40, {7, 7, 7, 7, 7}}, {0x80, {8, 8, 8, 8, 8}},
          {0x100, {9, 9, 9, 9, 9}}, {0x200, {3, 3, 3, 3, 3}}, {0x400, {0, 2, 3, 2, 0}}},
         {}, "paytable", 28, 180, 26, 2, 7, A6(kG3w), A3(kG3h), 20},
        {8026, 25, 10, 35, {34, 35, 34, 35, 34},
         {{0x1, {1, 2, 1, 1, 1}}, {0x2, {2, 2, 1, 2, 2}}, {0x4, {2, 2, 2, 2, 2}}, {0x8, {3, 3, 2, 3, 3}},
          {0x10, {3, 3, 3, 3, 3}}, {0x20, {4, 4, 5, 4, 4}}, {0x40, {4, 4, 5, 4, 4}}, {0x80, {4, 4, 5, 4, 4}},
          {0x100, {4, 4, 5, 4, 4}}, {0x200, {2, 2, 0, 3, 2}}, {0x400, {2, 2, 2, 2, 2}}, {0x800, {2, 2, 2, 2, 2}},
          {0x1000, {1, 1, 1, 1, 1}}},
         {{0, {0x1, 0x1, 0x1, 0x1, 0x1}}}, "paytable", 33, 184, 26, 2, 7, A6(kG3w), A3(kG3h), 20},
        {8027, 25, 10, 74, {69, 69, 73, 73, 74},
         {{0x1, {2, 1, 2, 1, 2}}, {0x2, {2, 3, 2, 3, 2}}, {0x4, {3, 3, 3, 3, 3}}, {0x8, {4, 4, 4, 4, 4}},
          {0x10, {5, 5, 5, 5, 5}}, {0x20, {6, 6, 6, 6, 6}}, {0x40, {2, 2, 2, 2, 2}}, {0x80, {0, 0, 4, 4, 5}},
          {0x100, {7, 7, 7, 7, 7}}, {0x200, {8, 8, 8, 8, 8}}, {0x400, {9, 9, 9, 9, 9}}, {0x800, {10, 10, 10, 10, 10}},
          {0x1000, {11, 11, 11, 11, 11}}},
         {}, "paytable", 34, 180, 26, 2, 7, A6(kG3w), A3(kG3h), 20},
        {8030, 25, 10, 62, {62, 62, 62, 62, 62},
         {{0x1, {1, 1, 1, 1, 1}}, {0x2, {5, 5, 5, 5, 5}}, {0x4, {5, 5, 5, 5, 5}}, {0x8, {5, 5, 5, 5, 5}},
          {0x10, {5, 5, 5, 5, 5}}, {0x20, {5, 5, 5, 5, 5}}, {0x40, {10, 10, 10, 10, 10}},
          {0x80, {10, 10, 10, 10, 10}}, {0x100, {10, 10, 10, 10, 10}}, {0x200, {5, 5, 5, 5, 5}},
          {0x400, {1, 1, 1, 1, 1}}},
         allZeroRows(), "payt", 25, 186, 26, 2, 8, A6(kG3w), A3(kG3h), 20},
        {8113, 15, 5, 45, {45, 35, 35, 25, 45},
         {{0x1, {3, 2, 2, 2, 1}}, {0x2, {3, 3, 3, 0, 0}}, {0x4, {2, 0, 0, 0, 0}}, {0x8, {0, 0, 0, 0, 2}},
          {0x10, {1, 1, 2, 1, 2}}, {0x20, {3, 2, 2, 2, 4}}, {0x40, {3, 2, 3, 2, 3}}, {0x80, {4, 4, 3, 2, 6}},
          {0x100, {5, 4, 2, 2, 3}}, {0x200, {6, 4, 4, 3, 7}}, {0x400, {4, 5, 4, 3, 5}}, {0x800, {5, 4, 4, 3, 5}},
          {0x1000, {6, 4, 6, 5, 7}}},
         {{0, {0x10, 0x10, 0x10, 0x10, 0x10}}},
         "paytable", 30, 92, 27, 2, 7, {0, 228, 111, 336, 0, 366}, {76, 112, 122}, 20},
        {8114, 15, 10, 47, {42, 46, 47, 46, 44},
         {{0x1, {5, 6, 4, 3, 4}}, {0x2, {4, 4, 4, 4, 5}}, {0x4, {1, 2, 2, 3, 2}}, {0x8, {2, 3, 2, 3, 2}},
          {0x10, {2, 5, 4, 4, 4}}, {0x20, {3, 0, 3, 0, 3}}, {0x40, {4, 5, 4, 5, 5}}, {0x80, {4, 4, 5, 5, 3}},
          {0x100, {5, 6, 6, 5, 4}}, {0x200, {4, 4, 5, 6, 4}}, {0x400, {2, 2, 3, 2, 2}}, {0x800, {4, 3, 3, 5, 3}},
          {0x1000, {2, 2, 2, 1, 3}}},
         {{0, {0x4, 0x4, 0x4, 0x4, 0x4}}},
         "paytable", 38, 88, 28, 2, 7, {78, 228, 126, 342, 126, 366}, {76, 114, 122}, 20},
        {8116, 20, 5, 88, {88, 70, 70, 70, 70},
         {{0x1, {18, 4, 9, 11, 7}}, {0x2, {3, 0, 0, 0, 2}}, {0x4, {1, 5, 2, 4, 9}}, {0x8, {1, 3, 14, 8, 10}},
          {0x10, {4, 3, 3, 3, 3}}, {0x20, {18, 15, 4, 9, 9}}, {0x40, {19, 5, 9, 12, 4}}, {0x80, {1, 4, 16, 8, 8}},
          {0x100, {13, 15, 3, 4, 9}}, {0x200, {10, 14, 8, 10, 9}}, {0x400, {0, 2, 2, 1, 0}}},
         {{0, {0x4, 0x400, 0x400, 0x400, 0x4}}},
         "paytable", 27, 86, 27, 2, 7, {78, 228, 126, 348, 126, 366}, {76, 116, 122}, 20},
        {8111, 9, 5, 30, {30, 30, 30, 30, 30},
         {{0x1, {1, 1, 1, 1, 1}}, {0x2, {1, 2, 3, 2, 1}}, {0x4, {3, 2, 1, 1, 2}}, {0x8, {2, 1, 3, 4, 2}},
          {0x10, {1, 3, 2, 2, 3}}, {0x20, {3, 2, 1, 2, 1}}, {0x40, {3, 3, 3, 3, 4}}, {0x80, {2, 5, 3, 3, 2}},
          {0x100, {3, 1, 5, 3, 4}}, {0x200, {4, 3, 1, 3, 3}}, {0x400, {2, 2, 5, 2, 4}}, {0x800, {4, 4, 1, 3, 2}},
          {0x1000, {1, 1, 1, 1, 1}}},
         {{0, {0x1, 0x1, 0x1, 0x1, 0x1}}}, "paytable", 41, 75, 26, 2, 7, {78, 228, 113, 339, 126, 366},
         {76, 113, 122}, 20},
        {8119, 7, 5, 48, {48, 48, 48, 48, 48},
         {{0x1, {4, 5, 2, 3, 4}}, {0x2, {4, 3, 2, 2, 3}}, {0x4, {3, 2, 4, 4, 3}}, {0x8, {2, 2, 6, 5, 4}},
          {0x10, {4, 6, 4, 3, 4}}, {0x20, {4, 5, 7, 5, 3}}, {0x40, {3, 3, 2, 2, 2}}, {0x80, {2, 2, 2, 3, 2}},
          {0x100, {4, 2, 5, 5, 6}}, {0x200, {2, 2, 5, 5, 5}}, {0x400, {2, 2, 4, 4, 6}}, {0x800, {2, 2, 1, 3, 2}},
          {0x1000, {6, 6, 2, 2, 2}}, {0x2000, {6, 6, 2, 2, 2}}},
         {{0, {0x80, 0x80, 0x80, 0x80, 0x80}}}, "paytable", 46, 40, 30, 2, 7, {78, 228, 108, 285, 126, 366},
         {76, 95, 122}, 20},
        {8115, 9, 5, 32, {32, 32, 32, 32, 32},
         {{0x1, {5, 4, 6, 6, 7}}, {0x2, {5, 5, 6, 5, 6}}, {0x4, {3, 5, 3, 5, 7}}, {0x8, {3, 5, 4, 5, 5}},
          {0x10, {5, 4, 3, 2, 2}}, {0x20, {4, 3, 3, 2, 2}}, {0x40, {4, 3, 2, 2, 1}}, {0x80, {2, 1, 1, 1, 1}},
          {0x100, {1, 1, 1, 1, 1}}, {0x200, {0, 1, 3, 3, 0}}},
         {{0, {0x280, 0x280, 0x280, 0x280, 0x280}}}, "paytable", 27, 61, 26, 2, 7, {78, 228, 112, 336, 126, 366},
         {76, 112, 122}, 20},
        {8118, 9, 5, 100, {100, 100, 95, 0, 0},
         {{0x1, {10, 11, 10}}, {0x2, {10, 13, 13}}, {0x4, {18, 7, 1}}, {0x8, {8, 20, 5}}, {0x10, {12, 7, 4}},
          {0x20, {2, 2, 3}}, {0x40, {6, 23, 10}}, {0x80, {3, 9, 15}}, {0x100, {7, 1, 11}}, {0x200, {13, 5, 10}},
          {0x400, {11, 2, 13}}},
         {{0, {0x20, 0x100, 0x4}}}, "paytable", 20, 99, 26, 2, 7, {0, 228, 152, 324, 0, 366}, {76, 108, 122}, 20},
        {8120, 5, 5, 254, {254, 254, 254, 0, 0},
         {{0x1, {1, 1, 1}}, {0x2, {1, 1, 1}}, {0x4, {3, 2, 35}}, {0x8, {3, 31, 1}}, {0x10, {11, 12, 34}},
          {0x20, {29, 42, 9}}, {0x40, {43, 14, 15}}, {0x80, {52, 33, 10}}, {0x100, {21, 48, 50}},
          {0x200, {36, 30, 53}}, {0x400, {2, 1, 1}}, {0x800, {28, 21, 32}}, {0x1000, {24, 18, 12}}},
         {{0, {0x1, 0x1, 0x1}}}, "paytable", 24, 68, 26, 2, 7, {0, 228, 152, 330, 0, 366}, {76, 110, 122}, 20},
    };
    return all;
}

// Walks the table machine by machine and compares the embedded strips cell by cell. The checks
// that guard a pointer or a loop bound are ASSERTs, which end the test; the others let it go on,
// so one run can report several differences.
TEST(LinePayData, StripsHoldTheirCompositionWithWeightsOfOne)
{
    for (const shape& s : shapes()) {
        const v2Data* d = findVideo2Data(s.id);
        ASSERT_NE(d, nullptr) << s.id;
        EXPECT_EQ(d->lines, s.lines) << s.id;
        EXPECT_EQ(d->coinsPerLine, s.coins) << s.id;
        // The highest bet is derived rather than listed: 25 lines of 10 coins make 250.
        EXPECT_EQ(d->maxBet, s.lines * s.coins) << s.id;
        EXPECT_EQ(d->stride, s.stride) << s.id;
        // Runs over five reels even where a machine has three. The strips must therefore hold five
        // rows of stride cells, and with a node count of 0 the fourth and fifth rows must be
        // padding throughout.
        for (int r = 0; r < 5; ++r) {
            ASSERT_EQ(d->nodes[r], s.nodes[r]) << s.id << " reel " << r;
            // Counts the symbols of this reel. Looking up a symbol that was not met yields 0,
            // which is just what a listed count of 0 expects.
            std::map<uint32_t, int> seen;
            for (int k = 0; k < s.stride; ++k) {
                // The strips are one flat array, reel after reel: with a stride of 41, the third
                // reel of 8014 starts at cell 82.
                const ReelNode& n = d->strips[r * s.stride + k];
                if (k < d->nodes[r]) {
                    ++seen[n.symbol];
                    EXPECT_EQ(n.weight, 1) << s.id;
                    // With weights of one the running sum is the position counted from one, so the
                    // last stop of a 40-node reel holds 40.
                    EXPECT_EQ(n.cumWeight, k + 1) << s.id;
                } else {
                    // Cells past the reel's end carry symbol 0, so no real symbol may hide in the
                    // padding.
                    EXPECT_EQ(n.symbol, 0u) << s.id;
                }
            }
            int total = 0;
            for (const symbolCount& c : s.composition) {
                EXPECT_EQ(seen[c.symbol], c.counts[r]) << s.id << " reel " << r << " symbol " << c.symbol;
                total += c.counts[r];
            }
            // The loop above looks only at the listed symbols and would miss a foreign one. Since
            // the listed counts match what was seen, their sum reaches the node count only if
            // nothing else is on the reel.
            EXPECT_EQ(total, s.nodes[r]) << s.id << " reel " << r << ": a symbol outside the composition";
        }
        // This must hold before the quoted rows are read, because they go up to row 99.
        ASSERT_EQ(d->steerRows, 100) << s.id;
        // A steering row holds one cell a reel.
        for (const steerRow& row : s.steering)
            for (int r = 0; r < d->reels; ++r)
                EXPECT_EQ(uint32_t(d->steer[row.row * d->reels + r]), row.masks[r]) << s.id << " row " << row.row;
        const v2Table* t = findV2Table(*d, s.table);
        ASSERT_NE(t, nullptr) << s.id;
        // Only the number of pay-table rows is compared here, not what they contain.
        EXPECT_EQ(t->count, s.tableRows) << s.id;
    }
}

// Builds each machine through the factory and compares the layout record it hands out with the
// table. Some values are the same for all the machines and are written out here; the rest come
// from the machine's row.
TEST(LinePayData, LayoutRecordCarriesTheGroupsValues)
{
    // The factory is asked for machines by id further down, so they have to be registered first.
    registerAllMachines();
    frameworkRandom gen(3);
    // The generator is a local of this test while g_random is global, so the earlier pointer is
    // kept and must be put back before gen goes out of scope.
    slotsRandom* saved = g_random;
    g_random = &gen;
    for (const shape& s : shapes()) {
        std::unique_ptr<SlotsMachine> m = machineFactory::create(s.id);
        ASSERT_EQ(m->machineId, s.id);
        EXPECT_EQ(m->coinsPerLine, s.coins);
        // The record is handed over as a raw pointer and has to be given back through
        // DeleteMachineInfo at the end of the round.
        tag_SLOTS_MACHINEINFO* info = m->getMachineInfo(0);
        ASSERT_NE(info, nullptr);
        // From here to the layer priority the expected numbers do not depend on the machine.
        EXPECT_EQ(info->reelOverlayEntry, 0);
        EXPECT_EQ(info->reelOverlayId, 2000);
        EXPECT_EQ(info->stopSoundSuitcase, 9);
        EXPECT_EQ(info->stopSoundEntry, 3);
        EXPECT_EQ(info->spinSoundSuitcase, 9);
        EXPECT_EQ(info->mismatchOffsetY[0], 42);
        EXPECT_EQ(info->mismatchOffsetY[1], 91);
        EXPECT_EQ(info->mismatchOffsetY[2], 61);
        EXPECT_EQ(info->payLineLayerId, 400);
        EXPECT_EQ(info->payLineLayerPriority, 500);
        EXPECT_EQ(info->maxCoinsPerLine, s.coins);
        EXPECT_EQ(info->nLines, s.lines);
        // The counts of screen elements differ from machine to machine, so each failure prints the
        // machine id.
        EXPECT_EQ(info->nSprites, s.sprites) << s.id;
        EXPECT_EQ(info->nButtons, s.buttons) << s.id;
        EXPECT_EQ(info->nTexts, s.texts) << s.id;
        EXPECT_EQ(info->nNumbers, s.numbers) << s.id;
        EXPECT_EQ(info->nBars, 0);
        // The reel count comes from the embedded data and not from the table, whose arrays have
        // five places even for 8118 and 8120 with three reels.
        const int reels = findVideo2Data(s.id)->reels;
        ASSERT_EQ(info->nReels, reels);
        for (int r = 0; r < reels; ++r) {
            const tag_SLOTS_REELINFO& reel = info->reels[r];
            EXPECT_EQ(reel.sprite.suitcase, 0);
            EXPECT_EQ(reel.sprite.entry, -1);
            // Sprite ids run on from 110 by reel, so five reels take 110 to 114.
            EXPECT_EQ(reel.sprite.spriteId, 110 + r);
            EXPECT_EQ(reel.sprite.priority, s.reelPriority) << s.id;
            EXPECT_EQ(reel.sprite.flags, 128);
            // The reels of a machine share the same six values; nothing here varies with r.
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(reel.window[k], s.window[k]) << s.id;
            // Guards the loop over the stops below, which trusts nStops as its bound.
            ASSERT_EQ(reel.nStops, s.nodes[r]);
            // The starting stop is checked against its upper limit alone, since its exact value is
            // not part of the table.
            EXPECT_LT(reel.startStop, s.nodes[r]);
            // Each stop repeats the same three heights: every stop of 8014 must carry 76, 96 and
            // 127.
            for (int k = 0; k < reel.nStops; ++k)
                for (int h = 0; h < 3; ++h)
                    EXPECT_EQ(reel.stops[k].height[h], s.heights[h]) << s.id;
        }
        SlotsMachine::DeleteMachineInfo(info);
    }
    g_random = saved;
}

// The other tests walk the table, so a machine left out of it would pass unnoticed. This one
// starts from the list of tested ids and asks for a row for each. Rows for further machines are
// allowed.
TEST(LinePayData, EveryTestedMachineIsDescribed)
{
    for (uint32_t id : linePayTestIds()) {
        bool found = false;
        // The comparison binds tighter than the |=, so one match sets found and later rows cannot
        // clear it.
        for (const shape& s : shapes())
            found |= s.id == id;
        EXPECT_TRUE(found) << id;
    }
}

} // namespace
