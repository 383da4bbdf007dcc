// The authored feature tables of the first video series: sizes, rising
// keys that end at the draw's modulus, the rows the machines' rules quote,
// and each table's own constraint (a prize that is the multiplier times its
// values, prize sums inside their range, two tables sharing their prizes).
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "videoData.h"

namespace video1Tables_test_unit {

namespace {

using namespace QV_SERVER_NS;

// Reads the tables through videoTableOf(id, name) as flat int arrays of rows times width and
// compares values; no machine is spun. rowOf copies one row out as a vector, keysRiseTo checks the
// first column, and padded builds an expected row at full width. rowOf checks no bounds, so a test
// asserts the row count before it asks for rows by number.
std::vector<int> rowOf(const videoTable& t, int r)
{
    return {t.values + r * t.width, t.values + (r + 1) * t.width};
}

// Keys (the first value of each row) rise strictly and the last is the modulus.
void keysRiseTo(const videoTable& t, int modulus)
{
    // Row 0 has no row before it, so the loop starts at 1. Together with the checks below, the
    // strict rise puts the keys between 1 and the modulus with no duplicates.
    for (int r = 1; r < t.rows; ++r)
        EXPECT_GT(t.values[r * t.width], t.values[(r - 1) * t.width]) << t.name << " row " << r;
    // Stops before values[0] is read from an empty table. ASSERT returns only from this helper, so
    // the calling test would still go on.
    ASSERT_GT(t.rows, 0) << t.name;
    EXPECT_GT(t.values[0], 0) << t.name;
    EXPECT_EQ(t.values[(t.rows - 1) * t.width], modulus) << t.name;
}

// A row's leading values, the rest zero.
std::vector<int> padded(std::vector<int> lead, int width)
{
    // resize cuts as well as fills, so lead must not be longer than width. {2, 2, 15, 10} at width
    // 14 gains ten zeros.
    lead.resize(size_t(width), 0);
    return lead;
}

// The expected size of one table; modulus is what the first value of its last row must equal.
struct shape {
    uint32_t id;
    const char* name;
    int rows, width, modulus;
};

TEST(Video1Tables, SizesAndKeys)
{
    const shape shapes[] = {
        {3007, "tv3infidelityjuryprob", 45, 14, 120}, {3007, "tv4infidelityjuryprob", 30, 14, 120},
        {3007, "tv5infidelityjuryprob", 15, 14, 120}, {3007, "tv3blackwidowprob", 45, 8, 120},
        {3007, "tv4blackwidowprob", 30, 8, 120},      {3007, "tv5blackwidowprob", 15, 8, 120},
        {3008, "sheriffprobt", 127, 2, 4000},         {3009, "safecrackerprobt", 69, 23, 1000},
        {3013, "dragonfprobt", 120, 4, 10000},        {3016, "zunkothfprobt", 120, 4, 10000},
    };
    for (const shape& s : shapes) {
        const videoTable& t = videoTableOf(s.id, s.name);
        ASSERT_EQ(t.rows, s.rows) << s.name;
        ASSERT_EQ(t.width, s.width) << s.name;
        keysRiseTo(t, s.modulus);
    }
    // This table opens its rows with a count, which repeats (3 in row 0 and again in row 100), so
    // the rising-key check cannot apply and only the size is tested.
    const videoTable& stars = videoTableOf(3008, "sheriffstarnum");
    EXPECT_EQ(stars.rows, 127);
    EXPECT_EQ(stars.width, 21);
    // A miss comes back as a table with zero rows, whether the name is unknown under a known id or
    // the id does not have that name.
    EXPECT_EQ(videoTableOf(3008, "no such table").rows, 0);
    EXPECT_EQ(videoTableOf(1, "sheriffprobt").rows, 0);
}

TEST(Video1Tables, EpisodesHoldTheirPrizeCounts)
{
    // A row is a key, a count n, n prizes, then zeros, so most is the width less those two: 14 - 2
    // = 12 and 8 - 2 = 6.
    struct {
        const char* name;
        int most;
        std::vector<int> first, last;
    } const cases[] = {
        {"tv3infidelityjuryprob", 12, {2, 2, 15, 10}, {120, 12, 25, 20, 20, 15, 10, 10, 5, 5, 5, 5, 5, 125}},
        {"tv5infidelityjuryprob",
         12,
         {2, 4, 40, 30, 20, 10},
         {120, 12, 300, 75, 75, 75, 58, 40, 35, 28, 24, 10, 30, 750}},
        {"tv4infidelityjuryprob", 12, {}, {}},
        {"tv3blackwidowprob", 6, {}, {}},
        {"tv4blackwidowprob", 6, {}, {}},
        {"tv5blackwidowprob", 6, {}, {}},
    };
    for (const auto& c : cases) {
        const videoTable& t = videoTableOf(3007, c.name);
        ASSERT_GT(t.rows, 0) << c.name;
        // An empty first means that no end rows are quoted for this table; the count and zero
        // checks below still run on it.
        if (!c.first.empty()) {
            EXPECT_EQ(rowOf(t, 0), padded(c.first, t.width)) << c.name;
            EXPECT_EQ(rowOf(t, t.rows - 1), padded(c.last, t.width)) << c.name;
        }
        for (int r = 0; r < t.rows; ++r) {
            std::vector<int> row = rowOf(t, r);
            int n = row[1];
            ASSERT_GE(n, 1) << c.name << " row " << r;
            ASSERT_LE(n, c.most) << c.name << " row " << r;
            // One equality catches both a missing prize and a stray value after the last one. With
            // n = 2, places 2 and 3 must be positive and places 4 to 13 must not.
            for (int i = 2; i < t.width; ++i)
                EXPECT_EQ(row[size_t(i)] > 0, i < n + 2) << c.name << " row " << r << ": n prizes, then zeros";
        }
    }
}

TEST(Video1Tables, SheriffRecordsAndTheirKeys)
{
    const videoTable& keys = videoTableOf(3008, "sheriffprobt");
    const videoTable& stars = videoTableOf(3008, "sheriffstarnum");
    ASSERT_EQ(keys.rows, 127);
    // The second value of a key row is the number of its row in sheriffstarnum, so the two tables
    // must keep the same 127 rows in the same order.
    const std::vector<int> firstKeys[] = {{4, 0}, {8, 1}, {14, 2}, {20, 3}};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rowOf(keys, r), firstKeys[r]);
    EXPECT_EQ(rowOf(keys, 125), (std::vector<int>{3999, 125}));
    EXPECT_EQ(rowOf(keys, 126), (std::vector<int>{4000, 126}));
    for (int r = 0; r < keys.rows; ++r)
        EXPECT_EQ(keys.values[r * 2 + 1], r) << "row " << r << " names its own record";

    ASSERT_EQ(stars.rows, 127);
    EXPECT_EQ(rowOf(stars, 0), padded({3, 1, 1, 1, 1}, 21));
    EXPECT_EQ(rowOf(stars, 100), padded({3, 10, 2, 1, 1}, 21));
    EXPECT_EQ(rowOf(stars, 126), padded({19, 1, 20, 20, 18, 14, 14, 13, 12, 10, 10, 9, 8, 8, 7, 7, 7, 6, 6, 6, 5}, 21));
    // A record is a count, one more value of at least 1, then as many values as the count says.
    // The limit of 19 is the width 21 less those two.
    for (int r = 0; r < stars.rows; ++r) {
        std::vector<int> rec = rowOf(stars, r);
        ASSERT_GE(rec[0], 1);
        ASSERT_LE(rec[0], 19);
        EXPECT_GE(rec[1], 1) << "record " << r;
        for (int i = 2; i < 21; ++i)
            EXPECT_EQ(rec[size_t(i)] > 0, i < rec[0] + 2) << "record " << r;
    }
}

TEST(Video1Tables, SafePrizeIsTheMultiplierTimesTheSafes)
{
    const videoTable& t = videoTableOf(3009, "safecrackerprobt");
    ASSERT_EQ(t.rows, 69);
    EXPECT_EQ(rowOf(t, 0), padded({1, 3, 3, 1, 1, 1, 1}, 23));
    EXPECT_EQ(rowOf(t, t.rows - 1),
              padded({1000, 19, 200, 1, 20, 20, 18, 14, 14, 13, 12, 10, 10, 9, 8, 8, 7, 7, 7, 6, 6, 6, 5}, 23));
    // These rows are looked for by content, not by row number, and seen stays true once a row has
    // matched.
    struct quoted {
        std::vector<int> row;
        bool seen = false;
    } quotes[] = {{{24, 2, 6, 2, 2, 1}}, {{934, 3, 30, 10, 1, 1, 1}}, {{994, 4, 100, 10, 5, 2, 2, 1}}};
    for (int r = 0; r < t.rows; ++r) {
        std::vector<int> row = rowOf(t, r);
        const int k = row[1];
        // Bounds k before the sum below uses it: the values start at place 4, so k = 19 ends at
        // place 22, the last of 23, and a larger k would read past the row.
        ASSERT_GE(k, 2) << "row " << r;
        ASSERT_LE(k, 19) << "row " << r;
        int sum = std::accumulate(row.begin() + 4, row.begin() + 4 + k, 0);
        // The row keyed 994 holds 4 values, 5 + 2 + 2 + 1 = 10, and multiplier 10, so its prize
        // must be 100.
        EXPECT_EQ(row[2], row[3] * sum) << "row " << r;
        for (int i = 4; i < 23; ++i)
            EXPECT_EQ(row[size_t(i)] > 0, i < k + 4) << "row " << r;
        for (quoted& q : quotes)
            q.seen |= row == padded(q.row, 23);
    }
    for (const quoted& q : quotes)
        EXPECT_TRUE(q.seen) << "the row keyed " << q.row[0];
}

TEST(Video1Tables, DragonAndZunkothShareTheirPrizes)
{
    const videoTable& dragon = videoTableOf(3013, "dragonfprobt");
    const videoTable& zunkoth = videoTableOf(3016, "zunkothfprobt");
    ASSERT_EQ(dragon.rows, 120);
    ASSERT_EQ(zunkoth.rows, 120);
    EXPECT_EQ(rowOf(dragon, 0), (std::vector<int>{1, 35, 60, 105}));
    EXPECT_EQ(rowOf(dragon, 1), (std::vector<int>{2, 40, 75, 85}));
    EXPECT_EQ(rowOf(dragon, 119), (std::vector<int>{10000, 4, 4, 4}));
    EXPECT_EQ(rowOf(zunkoth, 0), (std::vector<int>{1, 35, 60, 105}));
    EXPECT_EQ(rowOf(zunkoth, 119), (std::vector<int>{10000, 4, 4, 4}));
    bool dragonQuote = false, zunkothQuote = false;
    for (int r = 0; r < 120; ++r) {
        std::vector<int> d = rowOf(dragon, r), z = rowOf(zunkoth, r);
        // Leaves out the keys, which may differ: the prizes 7, 9, 10 are keyed 1040 in one table
        // and 1400 in the other.
        EXPECT_EQ(std::vector<int>(d.begin() + 1, d.end()), std::vector<int>(z.begin() + 1, z.end())) << "row " << r;
        int sum = d[1] + d[2] + d[3];
        // Both bounds are reached: the last row gives 4 + 4 + 4 = 12 and the first 35 + 60 + 105 =
        // 200.
        EXPECT_GE(sum, 12) << "row " << r;
        EXPECT_LE(sum, 200) << "row " << r;
        dragonQuote |= d == std::vector<int>{1040, 7, 9, 10};
        zunkothQuote |= z == std::vector<int>{1400, 7, 9, 10};
    }
    EXPECT_TRUE(dragonQuote);
    EXPECT_TRUE(zunkothQuote);
}

} // namespace

} // namespace video1Tables_test_unit
