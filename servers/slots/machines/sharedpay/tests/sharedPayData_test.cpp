// The authored strips, steering rows and picture pairs of the shared-pay
// machines against what their rules and layouts state: the words on every
// reel, node counts and totals, tables shared between machines, steering
// rows that name only their reel's words, reach the top award from row 0
// and pay in falling tiers, and pairs that agree with the layout table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "sharedPayLayout.h"
#include "sharedPayMachine.h"
#include "sharedPayTables.h"
#include "../../../tests/testSpin.h"

namespace sharedPayData_test_unit {

namespace {

using namespace QV_SERVER_NS;

// The blank is spelled out as a number here instead of being taken from the rule header, so the
// expected word lists do not move along with a change to that header.
constexpr uint32_t B = 0x10000000;

// Reels a machine does not have keep an empty list. They are not compared, since the test goes by
// the reel count in the machine's data.
struct reelWords {
    uint32_t id;
    std::vector<uint32_t> words[5];
};

// The words each machine's rule block lists for its reels.
const std::vector<uint32_t> kSix = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, B};
const std::vector<uint32_t> kFive = {0x01, 0x02, 0x04, 0x08, 0x10, B};
const std::vector<uint32_t> kPos0 = {0x01, 0x08, 0x10, 0x20, 0x40, 0x80, B};
const std::vector<uint32_t> kPos1 = {0x02, 0x08, 0x10, 0x20, 0x40, 0x80, B};
const std::vector<uint32_t> kPos2 = {0x04, 0x08, 0x10, 0x20, 0x40, 0x80, B};
const std::vector<uint32_t> kPluv0 = {0x01, 0x08, 0x10, 0x20, 0x40, B};
const std::vector<uint32_t> kPluv1 = {0x02, 0x08, 0x10, 0x20, 0x40, B};
const std::vector<uint32_t> kPluv2 = {0x04, 0x08, 0x10, 0x20, 0x40, B};
const std::vector<uint32_t> kMorbexOuter = {0x01, 0x02, 0x08, 0x20, 0x80, 0x100, 0x200, 0x400, 0x800, B};
const std::vector<uint32_t> kMorbexMiddle = {0x01, 0x02,  0x04,  0x08,  0x10,  0x20,   0x40,
                                             0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, B};

// Lists the single bits from 0x01 up to and including top, so bitsUpTo(0x10) gives 0x01, 0x02,
// 0x04, 0x08, 0x10 and the blank. The value top must stay below 0x80000000: above that the shifted
// bit would fall to 0 and the loop would not end.
std::vector<uint32_t> bitsUpTo(uint32_t top, bool blank = true)
{
    std::vector<uint32_t> v;
    for (uint32_t b = 1; b <= top; b <<= 1)
        v.push_back(b);
    if (blank)
        v.push_back(B);
    return v;
}

const std::vector<uint32_t> kFourth = {0x20, 0x40, 0x80, 0x100, 0x200, 0x400, B};
const std::vector<uint32_t> kSwitched = {0x02, 0x04, 0x08, 0x10, 0x20, 0x40, B};

// The word test walks this table and not the data table, so a new machine needs a row here to have
// its words checked. The order inside a list is free because it is sorted before the comparison.
const reelWords kWords[] = {
    {2001, {kSix, kSix, kSix}},
    {2002, {kPos0, kPos1, kPos2}},
    {2003,
     {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, B},
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, B},
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, B}}},
    {2004, {kPos0, kPos1, kPos2}},
    {2005, {kSix, kSix, kSix}},
    {2006, {kPluv0, kPluv1, kPluv2}},
    {2007,
     {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x100, B},
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x100, B},
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x100, B}}},
    {2008, {kPluv0, kPluv1, kPluv2}},
    {2009, {kPluv0, kPluv1, kPluv2}},
    {2014, {kMorbexOuter, kMorbexMiddle, kMorbexOuter}},
    {2015, {{0x01, 0x02, 0x04, 0x08, 0x10, B}, {0x01, 0x02, 0x04, 0x08, 0x10, B}, {0x01, 0x02, 0x04, 0x08, 0x10, B}}},
    {2010, {bitsUpTo(0x80), bitsUpTo(0x80), bitsUpTo(0x80)}},
    {2011, {bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10)}},
    {2016, {bitsUpTo(0x100, false), bitsUpTo(0x100, false), bitsUpTo(0x100, false)}},
    {2017, {bitsUpTo(0x80), bitsUpTo(0x80), bitsUpTo(0x80)}},
    {2019, {kSix, kSix, kSix}},
    {2020, {bitsUpTo(0x40), bitsUpTo(0x40), bitsUpTo(0x40)}},
    {2024, {bitsUpTo(0x80), bitsUpTo(0x80), bitsUpTo(0x80)}},
    {2027, {kSix, kSix, kSix}},
    {2028, {kSix, kSix, kSix}},
    {2029, {bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10)}},
    {2030, {kSix, kSix, kSix}},
    {2031, {kSix, kSix, kSix}},
    {2036, {kSix, kSix, kSix}},
    {2052, {kSix, kSix, kSix}},
    {2018, {kSix, kSix, kSix}},
    {2022, {kSix, kSix, kSix}},
    {2025, {kSix, kSix, kSix}},
    {2054, {kSix, kSix, kSix}},
    {2032,
     {{0x01, 0x02, 0x04, 0x08, 0x10, 0x80, 0x400, 0x2000, B},
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x80, 0x400, 0x2000, B},
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x80, 0x400, 0x2000, B}}},
    {2038, {kFive, kFive, kFive}},
    {2039, {kFive, kFive, kFive}},
    {2034, {kFive, kFive, kFive}},
    {2051, {kFive, kFive, kFive}},
    {2040, {kFive, kFive, kFive}},
    {2041, {kFive, kFive, kFive}},
    {2042, {kFive, kFive, kFive}},
    {2044, {kFive, kFive, kFive}},
    {2026, {kFive, kFive, kFive}},
    {2043, {kFive, kFive, kSix}},
    {2023, {bitsUpTo(0x40), bitsUpTo(0x40), bitsUpTo(0x40)}},
    {2033, {kSix, bitsUpTo(0x40), kSix}},
    {2035, {bitsUpTo(0x08), bitsUpTo(0x08), bitsUpTo(0x08)}},
    {2037, {{0x01, 0x08, 0x10, 0x20, B}, {0x02, 0x08, 0x10, 0x20, B}, {0x04, 0x08, 0x10, 0x20, B}}},
    {2021, {{0x01, 0x08, 0x10, 0x20, 0x40, B}, {0x02, 0x08, 0x10, 0x20, 0x40, B}, {0x04, 0x08, 0x10, 0x20, 0x40, B}}},
    {2012, {{0x01, 0x02, 0x08, 0x20, 0x80, 0x200, B}, bitsUpTo(0x400), {0x01, 0x02, 0x08, 0x20, 0x80, 0x200, B}}},
    {2013, {{0x01, 0x02, 0x04, 0x10, B}, bitsUpTo(0x1000), {0x01, 0x02, 0x04, 0x10, B}}},
    {2053, {{0x01, 0x02, 0x04, 0x10, B}, bitsUpTo(0x1000), {0x01, 0x02, 0x04, 0x10, B}}},
    {3010, {kSix, kSix, kSix}},
    {3011, {bitsUpTo(0x10), bitsUpTo(0x10), {0x01, 0x02, 0x04, 0x10, B}}},
    {3014, {kSix, kSix, kSix}},
    {3019, {bitsUpTo(0x40), bitsUpTo(0x40), bitsUpTo(0x40)}},
    {3020, {{0x01, 0x02, 0x04, 0x20, 0x40, B}, {0x01, 0x02, 0x04, 0x10, 0x40, B}, {0x01, 0x02, 0x04, 0x08, 0x40, B}}},
    {3022, {kSix, kSix, kSix}},
    {3023, {bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10)}},
    {3024, {bitsUpTo(0x20, false), bitsUpTo(0x20, false), bitsUpTo(0x20, false)}},
    {3025, {kSix, kSix, kSix}},
    {3026, {{0x01, 0x02, 0x04, 0x08, 0x40, 0x80, B}, {0x01, 0x02, 0x04, 0x08, 0x40, 0x80, B}, bitsUpTo(0x80)}},
    {3028, {bitsUpTo(0x40), bitsUpTo(0x40), bitsUpTo(0x40)}},
    {3033, {bitsUpTo(0x10), bitsUpTo(0x200), bitsUpTo(0x10)}},
    {3034, {bitsUpTo(0x10), bitsUpTo(0x200), bitsUpTo(0x10)}},
    {3035, {kSix, bitsUpTo(0x400), kSix}},
    {3037, {bitsUpTo(0x10), bitsUpTo(0x10), kSix}},
    {3038, {bitsUpTo(0x100), bitsUpTo(0x100), bitsUpTo(0x100)}},
    {3039, {{0x01, 0x08, 0x10, 0x20, 0x40, B}, {0x02, 0x08, 0x10, 0x20, 0x40, B}, {0x04, 0x08, 0x10, 0x20, 0x40, B}}},
    {3040, {bitsUpTo(0x40), bitsUpTo(0x40), bitsUpTo(0x40)}},
    {3041, {bitsUpTo(0x10), bitsUpTo(0x10), kSix}},
    {3042, {kSix, kSix, kSix}},
    {3043, {kSix, kSix, kSix}},
    {3044, {bitsUpTo(0x40), bitsUpTo(0x40), bitsUpTo(0x40)}},
    {3046, {bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10)}},
    {3027, {bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10)}},
    {3029, {bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10), kFourth}},
    {3030, {bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10), kFourth}},
    {3031, {bitsUpTo(0x10), bitsUpTo(0x10), bitsUpTo(0x10), kFourth}},
    {3032, {{0x01, B}, kSwitched, kSwitched, kSwitched}},
    {3036, {kSix, bitsUpTo(0x100), kSix}},
    {3045, {bitsUpTo(0x40), bitsUpTo(0x40), bitsUpTo(0x40)}},
    {6001, {kSix, kSix, kSix}},
    {6002, {kSix, bitsUpTo(0x1000), kSix, {0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x100000, B}}},
    {6003, {bitsUpTo(0x40), bitsUpTo(0x40), bitsUpTo(0x40)}},
    {6004, {bitsUpTo(0x400), {0x01, 0x02, 0x08, 0x10, 0x80, 0x100, 0x200, 0x400, B}, bitsUpTo(0x400)}},
    {6005, {kSix, kSix, kSix}},
    {6006,
     {{0x01, 0x08, 0x10, 0x20, 0x40, B}, {0x02, 0x08, 0x10, 0x20, 0x40, B}, {0x04, 0x08, 0x10, 0x20, 0x40, 0x80, B}}},
    {6007,
     {bitsUpTo(0x40, false), bitsUpTo(0x40, false), bitsUpTo(0x40, false), bitsUpTo(0x40, false),
      bitsUpTo(0x40, false)}},
};

// All reels lie in one flat array, reel r starting at r * stride. The set drops repeated words and
// hands them back in rising order, which lets callers compare the result directly with a sorted
// list.
std::vector<uint32_t> wordsOnReel(const sharedPayData& d, int r)
{
    std::set<uint32_t> s;
    for (int i = 0; i < d.counts[r]; ++i)
        s.insert(d.strips[r * d.stride + i].symbol);
    return {s.begin(), s.end()};
}

// The lists are compared as a whole, so a word missing from a reel fails just as a stray one does.
TEST(SharedPayData, EveryReelCarriesExactlyItsListedWords)
{
    for (const reelWords& w : kWords) {
        const sharedPayData* d = findSharedPayData(w.id);
        ASSERT_NE(d, nullptr) << w.id;
        const sharedPayClass* c = findSharedPayClass(w.id);
        ASSERT_EQ(d->reels, c->reels) << w.id;
        for (int r = 0; r < d->reels; ++r) {
            // A copy, because the sort changes it and the lists in kWords are constant.
            std::vector<uint32_t> want = w.words[r];
            std::sort(want.begin(), want.end());
            EXPECT_EQ(wordsOnReel(*d, r), want) << w.id << " reel " << r;
        }
    }
}

TEST(SharedPayData, NodesTotalsAndSharing)
{
    for (int k = 0; k < kSharedPayDataCount; ++k) {
        const sharedPayData& d = kSharedPayData[k];
        const sharedPayClass* c = findSharedPayClass(d.id);
        ASSERT_NE(c, nullptr) << d.id;
        // Stride and node count are both tied to the class row, so reels follow each other without
        // padding. The index arithmetic in these tests and in the strips depends on the two
        // staying equal.
        EXPECT_EQ(d.stride, c->nodes) << d.id;
        for (int r = 0; r < d.reels; ++r) {
            EXPECT_EQ(d.counts[r], c->nodes) << d.id;
            // The total of a reel is the running total of its last node, not the largest one on
            // the strip. On reel 1 of 3024 the two differ: the total is 50 although an earlier
            // node stores 59.
            int32_t total = d.strips[r * d.stride + d.counts[r] - 1].cumWeight;
            EXPECT_GT(total, 0) << d.id;
            // Below 32768 the total still fits a signed 16-bit number.
            EXPECT_LT(total, 32768) << d.id;
            for (int i = 0; i < d.counts[r]; ++i) {
                uint32_t s = d.strips[r * d.stride + i].symbol;
                // s & (s - 1) removes the lowest set bit, so it is 0 only for a single bit or for
                // 0, which is tested separately. A word such as 0x18 would leave 0x10 and fail.
                EXPECT_TRUE(s && !(s & (s - 1))) << d.id << " reel " << r << " node " << i << ": one bit";
            }
        }
    }
    // The flags say whether two machines point at the same array. Addresses are compared, not
    // contents, so an equal copy counts as not shared, and a false demands two separate arrays.
    struct shared {
        uint32_t a, b;
        bool strips, steer;
    } pairs[] = {{2006, 2008, true, false}, {2031, 2019, true, false}, {2019, 2052, true, true},
                 {2025, 2054, true, true},  {2038, 2039, true, true},  {2038, 2034, true, false},
                 {2038, 2051, true, true},  {2038, 2044, false, true}, {2040, 2043, false, true},
                 {2013, 2053, true, true},  {3033, 3034, true, true},  {3041, 3037, true, false},
                 {2015, 3046, true, false}, {2031, 3025, false, true}};
    for (const shared& s : pairs) {
        const sharedPayData* a = findSharedPayData(s.a);
        const sharedPayData* b = findSharedPayData(s.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->strips == b->strips, s.strips) << s.a << "/" << s.b;
        EXPECT_EQ(a->steer == b->steer, s.steer) << s.a << "/" << s.b;
    }
}

// The pay of one steering row placed on the centre line at the most coins.
struct rowPay {
    int32_t pay;
    bool top;
};

// Clears the whole spin state first, so no pay or flag from the previous row leaks in. The class
// must have a pay routine; the caller skips those without one.
rowPay payOfRow(const sharedPayClass& c, const int32_t* row)
{
    clearSpin();
    // Only the centre row is filled, one cell per reel. The mask drops the top three bits of a
    // cell and keeps bit 28, the blank.
    for (int r = 0; r < c.reels; ++r)
        g_spin.RR[r] = row[r] & 0x1FFFFFFF;
    g_spin.played = c.maxBet;
    // Some pay routines read the bet for one line and others the whole bet. A most of 15 coins on
    // 5 lines would be 3 for the first kind and 15 for the second.
    g_spin.betpl = c.bet == betWord::betplLines ? c.maxBet / c.lines : c.maxBet;
    g_spin.lines = c.lines;
    // Routines that draw take their number from words like these. Fixed at 1, they make the pay of
    // a row the same on every run.
    g_spin.nRespin = g_spin.nFeature1 = 1;
    c.payout(g_spin);
    return {g_spin.nPay, g_spin.bHighestPay != 0 || g_spin.bJackpotHit != 0};
}

TEST(SharedPayData, SteeringRowsNameTheirReelsWordsAndFallInTiers)
{
    for (int k = 0; k < kSharedPayDataCount; ++k) {
        const sharedPayData& d = kSharedPayData[k];
        const sharedPayClass& c = *findSharedPayClass(d.id);
        if (!c.payout)
            continue;
        ASSERT_EQ(d.steerRows, 100) << d.id;
        // Indexed directly by tier number, so entries 0 and 1 are fillers. The lows start far
        // above any expected pay and the highs at 0, so the first row of a tier replaces both.
        int32_t tierLow[5] = {0, 0, 1 << 30, 1 << 30, 1 << 30}, tierHigh[5] = {0, 0, 0, 0, 0};
        for (int row = 0; row < 100; ++row) {
            // The steering table is flat too, with one cell per reel and row: row 34 of a
            // three-reel machine starts at cell 102.
            const int32_t* cells = d.steer + row * d.reels;
            for (int r = 0; r < d.reels; ++r) {
                std::vector<uint32_t> on = wordsOnReel(d, r);
                uint32_t want = uint32_t(cells[r]) & 0x1FFFFFFF;
                bool found = false;
                // A cell may name several words in one mask. One of them on the reel is enough, as
                // the machine could then stop on it.
                for (uint32_t w : on)
                    found |= (w & want) != 0;
                EXPECT_TRUE(found) << d.id << " row " << row << " reel " << r;
            }
            rowPay p = payOfRow(c, cells);
            // Row 0 is judged by its flag alone and stays out of the tiers. The other rows must
            // pay something and must not reach the top award.
            if (row == 0) {
                EXPECT_TRUE(p.top) << d.id << ": row 0 is the top combination";
                continue;
            }
            EXPECT_GT(p.pay, 0) << d.id << " row " << row;
            EXPECT_FALSE(p.top) << d.id << " row " << row;
            // Rows 1 to 33, 34 to 66 and 67 to 99 form the three tiers, 33 rows each.
            int tier = row <= 33 ? 2 : row <= 66 ? 3 : 4;
            tierLow[tier] = std::min(tierLow[tier], p.pay);
            tierHigh[tier] = std::max(tierHigh[tier], p.pay);
        }
        // The poorest row of a tier must pay at least as much as the richest of the next. Equal
        // pays may meet at the border, and the order within a tier is free.
        EXPECT_GE(tierLow[2], tierHigh[3]) << d.id;
        EXPECT_GE(tierLow[3], tierHigh[4]) << d.id;
    }
}

// Machine 2031's strips and rows as its description quotes them.
TEST(SharedPayData, QuotedPartsOf2031)
{
    const sharedPayData* d = findSharedPayData(2031);
    ASSERT_NE(d, nullptr);
    // The columns are word, weight and running total, each total being the one before plus the
    // weight: 5 + 2 = 7, 7 + 3 = 10, 10 + 2 = 12.
    const ReelNode first[8] = {{B, 1, 1}, {0x04, 1, 2}, {B, 1, 3},  {0x08, 1, 4},
                               {B, 1, 5}, {0x02, 2, 7}, {B, 3, 10}, {0x10, 2, 12}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d->strips[i].symbol, first[i].symbol) << i;
        EXPECT_EQ(d->strips[i].weight, first[i].weight) << i;
        EXPECT_EQ(d->strips[i].cumWeight, first[i].cumWeight) << i;
    }
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(d->strips[r * 22 + 21].cumWeight, 64) << r;
    // The first number is the row and the other three are its cells. The samples are the top row
    // and the first row of each tier: 1, 34 and 67.
    const uint32_t rows[4][4] = {
        {0, 0x20, 0x20, 0x20}, {1, 0x10, 0x10, 0x10}, {34, 0x04, 0x04, 0x04}, {67, 0x02, 0x02, 0x01}};
    for (const auto& row : rows)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(uint32_t(d->steer[row[0] * 3 + r]), row[1 + r]) << "row " << row[0];
    const int32_t pairs[7][2] = {{int32_t(B), -1}, {0x1, 8}, {0x2, 9}, {0x4, 5}, {0x8, 7}, {0x10, 6}, {0x20, 10}};
    ASSERT_EQ(d->nPairs, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(d->pairs[i][0], pairs[i][0]);
        EXPECT_EQ(d->pairs[i][1], pairs[i][1]);
    }
}

// Reel 1 of 3024 ends with a node no draw reaches: its stored total 50 lies
// below its predecessor's 59, which takes the draws 48 and 49.
TEST(SharedPayData, DeadLastNodeOf3024)
{
    const sharedPayData* d = findSharedPayData(3024);
    ASSERT_NE(d, nullptr);
    const ReelNode* reel1 = d->strips + d->stride;
    // All three totals are pinned, so raising the last one to make the strip rise evenly fails
    // here. It would also widen the range of the draw and change the odds of the whole reel.
    EXPECT_EQ(reel1[19].cumWeight, 48);
    EXPECT_EQ(reel1[20].cumWeight, 59);
    EXPECT_EQ(reel1[21].cumWeight, 50);
}

// Reel 1 of 3027 holds one node no draw reaches: its running total equals
// its predecessor's.
TEST(SharedPayData, OneDeadNodeOn3027)
{
    const sharedPayData* d = findSharedPayData(3027);
    ASSERT_NE(d, nullptr);
    for (int r = 0; r < d->reels; ++r) {
        // Counts nodes whose running total has not moved since the node before, starting at the
        // second because the first has none before it. A total that falls, as on 3024, would not
        // be counted.
        int dead = 0;
        for (int i = 1; i < d->counts[r]; ++i)
            dead += d->strips[r * d->stride + i].cumWeight == d->strips[r * d->stride + i - 1].cumWeight;
        EXPECT_EQ(dead, r == 1 ? 1 : 0) << "reel " << r;
    }
}

TEST(SharedPayData, PicturePairsAgreeWithTheLayout)
{
    for (int k = 0; k < kSharedPayDataCount; ++k) {
        const sharedPayData& d = kSharedPayData[k];
        const sharedPayLayout* l = findSharedPayLayout(d.id);
        ASSERT_NE(l, nullptr) << d.id;
        EXPECT_EQ(d.nPairs, l->pairs) << d.id;
        // Gathers the words whose pair says -1 into one mask, to be held against the layout's
        // zero-size mask. A machine with a mask of 0 skips that comparison, whatever its pairs
        // say.
        uint32_t noPicture = 0;
        for (int i = 0; i < d.nPairs; ++i)
            if (d.pairs[i][1] == -1)
                noPicture |= uint32_t(d.pairs[i][0]);
        if (l->zeroSizeMask) {
            EXPECT_EQ(noPicture, l->zeroSizeMask) << d.id;
        }
        // Every word on the strips has a pair.
        for (int r = 0; r < d.reels; ++r)
            for (uint32_t w : wordsOnReel(d, r)) {
                // The pair must name exactly this word; sharing a bit is not enough. The check
                // runs one way only, so a pair for a word that is on no reel is allowed.
                bool paired = false;
                for (int i = 0; i < d.nPairs; ++i)
                    paired |= uint32_t(d.pairs[i][0]) == w;
                EXPECT_TRUE(paired) << d.id << std::hex << " word " << w;
            }
    }
}

} // namespace

} // namespace sharedPayData_test_unit
