// The embedded data of every second-series machine against the limits the
// machines are built to: strip sizes, weights, steering, table sizes and
// tops, and a steered top result that shows the top combination.
#include <gtest/gtest.h>

#include "allMachines.h"
#include "machineFactory.h"
#include "slotsRandom.h"
#include "../../../tests/testSpin.h"
#include "v2LineEngines.h"
#include "video2Machine.h"

namespace video2Data_test_unit {

namespace {

using namespace QV_SERVER_NS;

// The shape one named pay table must have. A `top` of -1 is compared like any other value and is
// not a wildcard, so a table whose record gains a real top must have its row here changed too.
struct tableSize {
    const char* name;
    int rows, words;
    int32_t top;
};

// One machine's expected data. In these rows maxBet is lines times coins (8006: 25 x 10 = 250) and
// stride is the node count of the longest reel (8001: 49, from its fifth). Steering takes one of
// two forms: steerRows is 100 with no entries, or steerRows is 0 and entries is the number of pay
// entries. The later tests branch on entryCount, so a new row has to fit one form or the other.
struct expected {
    uint32_t id;
    int lines, maxBet, coins, stride;
    int32_t nodes[5];
    int steerRows, entries;
    uint32_t mask;
    std::vector<tableSize> tables;
};

// The rows are a function-local static, built on the first call and then shared by the tests that
// walk them, so nothing depends on the order in which globals are initialized.
const std::vector<expected>& machines()
{
    // Masks of 0x3FF and 0x7FF keep the low 10 or 11 bits and stand on the machines steered by
    // entries; the row-steered ones keep all 32 bits. A node count of 0 is deliberate: 8118 and
    // 8120 fill three reels and leave the last two empty.
    static const std::vector<expected> all = {
        {4001, 9, 45, 5, 25, {25, 25, 25, 25, 25}, 100, 0, 0xFFFFFFFF, {{"payt", 30, 6, -1}}},
        {4002, 9, 45, 5, 60, {33, 33, 33, 60, 60}, 100, 0, 0xFFFFFFFF, {{"payt", 69, 7, 10000}}},
        {4003,
         15,
         75,
         5,
         48,
         {48, 48, 48, 48, 48},
         100,
         0,
         0xFFFFFFFF,
         {{"payt", 40, 7, 10000}, {"payt_respin", 76, 7, 10000}}},
        {4004,
         9,
         45,
         5,
         40,
         {40, 40, 40, 40, 40},
         100,
         0,
         0xFFFFFFFF,
         {{"payt", 15, 7, 10000}, {"payt7", 12, 7, -1}, {"paytb", 12, 7, -1}}},
        {4005, 9, 27, 3, 40, {40, 40, 40, 40, 40}, 100, 0, 0xFFFFFFFF, {{"payt", 27, 8, -1}}},
        {4006, 9, 27, 3, 40, {40, 40, 40, 40, 40}, 100, 0, 0xFFFFFFFF, {{"payt", 27, 8, -1}}},
        {4007, 9, 45, 5, 51, {47, 51, 51, 51, 47}, 0, 33, 0x3FF, {{"payt", 32, 6, 2500}}},
        {4008, 9, 45, 5, 52, {52, 49, 52, 49, 52}, 0, 51, 0x3FF, {{"payt", 45, 6, 7500}}},
        {4009, 9, 45, 5, 52, {52, 52, 52, 52, 52}, 0, 52, 0x7FF, {{"payt", 33, 6, 5000}}},
        {4010, 9, 45, 5, 51, {51, 51, 51, 51, 51}, 0, 48, 0x3FF, {{"payt", 20, 6, 800}, {"payt_inv", 12, 7, -1}}},
        {4011, 9, 45, 5, 48, {48, 42, 42, 42, 42}, 0, 31, 0x3FF, {{"payt", 20, 6, 4000}}},
        {4012, 9, 45, 5, 37, {37, 34, 37, 34, 37}, 0, 32, 0x3FF, {{"payt", 31, 6, 5000}}},
        {4013, 9, 45, 5, 51, {51, 51, 51, 51, 51}, 0, 48, 0x3FF, {{"payt", 32, 6, 7000}}},
        {4014, 9, 45, 5, 51, {51, 51, 51, 51, 51}, 0, 50, 0x3FF, {{"payt", 34, 6, 5000}}},
        {4015, 9, 45, 5, 46, {46, 42, 46, 42, 46}, 0, 61, 0x3FF, {{"payt", 60, 6, 5000}}},
        {4016, 9, 45, 5, 52, {52, 52, 52, 52, 52}, 0, 61, 0x3FF, {{"payt", 45, 6, 5000}}},
        {4017, 9, 45, 5, 33, {33, 33, 33, 33, 33}, 0, 51, 0x3FF, {{"payt", 23, 6, 10000}, {"payt_as", 12, 10, -1}}},
        {4018, 9, 45, 5, 51, {51, 51, 51, 51, 51}, 0, 48, 0x3FF, {{"payt", 32, 6, 5000}}},
        {4019, 9, 45, 5, 45, {45, 45, 45, 45, 45}, 0, 38, 0x3FF, {{"payt", 19, 6, 2000}}},
        {4020, 9, 45, 5, 56, {56, 51, 56, 51, 56}, 0, 61, 0x7FF, {{"payt", 60, 6, 4000}}},
        {4021, 9, 45, 5, 36, {36, 36, 36, 36, 36}, 0, 51, 0x3FF, {{"payt", 23, 6, 8000}, {"payt_ctr", 12, 10, -1}}},
        {4022, 9, 45, 5, 32, {32, 32, 32, 32, 32}, 0, 48, 0x3FF, {{"payt", 24, 6, 7500}}},
        {4023, 9, 45, 5, 46, {46, 45, 45, 45, 45}, 0, 74, 0x7FF, {{"payt", 28, 6, 2000}}},
        {4024, 9, 45, 5, 40, {40, 40, 40, 40, 40}, 0, 210, 0x7FF, {{"payt", 21, 6, -1}, {"payt_blimt", 173, 8, 10000}}},
        {4025, 9, 45, 5, 47, {47, 47, 47, 47, 47}, 0, 91, 0x3FF, {{"payt", 58, 6, 5000}}},
        {8001, 9, 45, 5, 49, {33, 35, 41, 34, 49}, 100, 0, 0xFFFFFFFF, {{"payt", 40, 7, -1}}},
        {8002, 9, 45, 5, 45, {38, 45, 44, 42, 44}, 100, 0, 0xFFFFFFFF, {{"payt", 47, 7, -1}}},
        {8003, 9, 45, 5, 39, {35, 31, 39, 27, 30}, 100, 0, 0xFFFFFFFF, {{"payt", 24, 7, -1}}},
        {8004, 9, 45, 5, 49, {49, 49, 46, 46, 36}, 100, 0, 0xFFFFFFFF, {{"payt", 30, 7, -1}}},
        {8005, 9, 45, 5, 100, {100, 46, 38, 36, 34}, 100, 0, 0xFFFFFFFF, {{"payt", 33, 7, -1}}},
        {8006, 25, 250, 10, 184, {184, 184, 184, 184, 184}, 100, 0, 0xFFFFFFFF, {{"payt", 22, 7, -1}}},
        {8007, 25, 250, 10, 172, {172, 172, 172, 172, 172}, 100, 0, 0xFFFFFFFF, {{"payt", 25, 7, -1}}},
        {8008, 25, 250, 10, 50, {50, 50, 50, 50, 50}, 100, 0, 0xFFFFFFFF, {{"paytable", 21, 7, -1}}},
        {8009, 25, 250, 10, 119, {119, 119, 119, 119, 119}, 100, 0, 0xFFFFFFFF, {{"payt", 21, 7, -1}}},
        {8010, 25, 250, 10, 40, {40, 40, 40, 40, 40}, 100, 0, 0xFFFFFFFF, {{"paytable", 24, 7, -1}}},
        {8012, 25, 250, 10, 91, {91, 91, 91, 91, 91}, 100, 0, 0xFFFFFFFF, {{"payt", 24, 7, -1}}},
        {8013, 25, 250, 10, 79, {79, 79, 79, 79, 79}, 100, 0, 0xFFFFFFFF, {{"payt", 27, 7, -1}}},
        {8011, 25, 250, 10, 97, {97, 97, 97, 97, 97}, 100, 0, 0xFFFFFFFF, {{"payt", 76, 8, -1}}},
        {8014, 25, 250, 10, 41, {40, 39, 40, 40, 41}, 100, 0, 0xFFFFFFFF, {{"PAYTABLE", 21, 7, -1}}},
        {8015, 25, 250, 10, 54, {54, 54, 54, 54, 54}, 100, 0, 0xFFFFFFFF, {{"paytable", 27, 7, -1}}},
        {8016, 5, 25, 5, 26, {26, 26, 26, 26, 26}, 100, 0, 0xFFFFFFFF, {{"paytable", 49, 7, -1}}},
        {8017, 9, 45, 5, 57, {36, 40, 47, 57, 55}, 100, 0, 0xFFFFFFFF, {{"paytable", 46, 7, -1}}},
        {8018, 9, 45, 5, 36, {35, 32, 35, 36, 32}, 100, 0, 0xFFFFFFFF, {{"paytable", 29, 7, -1}}},
        {8019, 9, 45, 5, 53, {52, 53, 53, 52, 52}, 100, 0, 0xFFFFFFFF, {{"paytable", 41, 7, -1}}},
        {8020, 9, 45, 5, 36, {27, 30, 36, 29, 26}, 100, 0, 0xFFFFFFFF, {{"paytable", 34, 7, -1}}},
        {8021, 25, 250, 10, 35, {35, 34, 34, 34, 35}, 100, 0, 0xFFFFFFFF, {{"paytable", 28, 7, -1}}},
        {8022, 25, 250, 10, 41, {41, 41, 41, 41, 41}, 100, 0, 0xFFFFFFFF, {{"paytable", 31, 7, -1}}},
        {8023, 25, 250, 10, 45, {35, 36, 45, 36, 36}, 100, 0, 0xFFFFFFFF, {{"payt", 36, 7, -1}}},
        {8024, 25, 250, 10, 79, {79, 79, 79, 79, 79}, 100, 0, 0xFFFFFFFF, {{"paytable", 34, 7, -1}}},
        {8025, 25, 250, 10, 48, {48, 48, 48, 48, 48}, 100, 0, 0xFFFFFFFF, {{"paytable", 28, 7, -1}}},
        {8026, 25, 250, 10, 35, {34, 35, 34, 35, 34}, 100, 0, 0xFFFFFFFF, {{"paytable", 33, 7, -1}}},
        {8027, 25, 250, 10, 74, {69, 69, 73, 73, 74}, 100, 0, 0xFFFFFFFF, {{"paytable", 34, 7, -1}}},
        {8028, 25, 250, 10, 41, {36, 38, 36, 40, 41}, 100, 0, 0xFFFFFFFF, {{"paytable", 41, 7, -1}}},
        {8029, 25, 250, 10, 41, {41, 41, 41, 41, 41}, 100, 0, 0xFFFFFFFF, {{"paytable", 36, 7, -1}}},
        {8030, 25, 250, 10, 62, {62, 62, 62, 62, 62}, 100, 0, 0xFFFFFFFF, {{"payt", 25, 7, -1}}},
        {8111, 9, 45, 5, 30, {30, 30, 30, 30, 30}, 100, 0, 0xFFFFFFFF, {{"paytable", 41, 7, -1}}},
        {8112, 9, 45, 5, 65, {65, 65, 65, 65, 65}, 100, 0, 0xFFFFFFFF, {{"paytable", 35, 7, -1}}},
        {8113, 15, 75, 5, 45, {45, 35, 35, 25, 45}, 100, 0, 0xFFFFFFFF, {{"paytable", 30, 7, -1}}},
        {8114, 15, 150, 10, 47, {42, 46, 47, 46, 44}, 100, 0, 0xFFFFFFFF, {{"paytable", 38, 7, -1}}},
        {8115, 9, 45, 5, 32, {32, 32, 32, 32, 32}, 100, 0, 0xFFFFFFFF, {{"paytable", 27, 7, -1}}},
        {8116, 20, 100, 5, 88, {88, 70, 70, 70, 70}, 100, 0, 0xFFFFFFFF, {{"paytable", 27, 7, -1}}},
        {8117, 9, 45, 5, 45, {45, 45, 45, 45, 45}, 100, 0, 0xFFFFFFFF, {{"paytable", 37, 7, -1}}},
        {8118, 9, 45, 5, 100, {100, 100, 95, 0, 0}, 100, 0, 0xFFFFFFFF, {{"paytable", 20, 7, -1}}},
        {8119, 7, 35, 5, 48, {48, 48, 48, 48, 48}, 100, 0, 0xFFFFFFFF, {{"paytable", 46, 7, -1}}},
        {8120, 5, 25, 5, 254, {254, 254, 254, 0, 0}, 100, 0, 0xFFFFFFFF, {{"paytable", 24, 7, -1}}},
    };
    return all;
}

// Checks go both ways: the size comparison catches a machine that is in the data but has no row
// here, and the lookup by id catches a row whose machine is not in the data.
TEST(Video2Data, EveryMachineHasItsSizesWeightsAndTables)
{
    size_t count = 0;
    const v2Data* all = video2Data(count);
    // The ASSERT ends the test before any row is compared, since a differing count means the list
    // above no longer describes the same set of machines.
    ASSERT_EQ(count, machines().size());
    for (const expected& e : machines()) {
        const v2Data* d = findVideo2Data(e.id);
        ASSERT_NE(d, nullptr) << e.id;
        EXPECT_EQ(d->lines, e.lines) << e.id;
        EXPECT_EQ(d->maxBet, e.maxBet) << e.id;
        EXPECT_EQ(d->coinsPerLine, e.coins) << e.id;
        EXPECT_EQ(d->stride, e.stride) << e.id;
        EXPECT_EQ(d->steerRows, e.steerRows) << e.id;
        EXPECT_EQ(d->entryCount, e.entries) << e.id;
        EXPECT_EQ(uint32_t(d->symbolMask), e.mask) << e.id;
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(d->nodes[r], e.nodes[r]) << e.id << " reel " << r;
            // Only the first nodes[r] nodes of a reel are read, so the slots between a short
            // reel's end and the stride go unchecked, and a reel of 0 nodes passes without a
            // comparison.
            for (int k = 0; k < d->nodes[r]; ++k) {
                // The strips lie in one flat array with a fixed stride: reel r starts at r *
                // stride whatever its own length. For 8001, index r = 1 covers nodes 49 to 83, its
                // 35 nodes, and the next reel starts at 98.
                const ReelNode& n = d->strips[r * d->stride + k];
                EXPECT_EQ(n.weight, 1) << e.id;
                // With every weight 1, the running total at node k is k + 1, so a reel's last
                // total equals its node count and each stop is equally weighted.
                EXPECT_EQ(n.cumWeight, k + 1) << e.id;
                EXPECT_NE(n.symbol, 0u) << e.id;
            }
        }
        for (const tableSize& t : e.tables) {
            // The name is part of what is checked: machines call their main table payt, paytable
            // or PAYTABLE, and some carry a second one. The ASSERT guards the reads through tb
            // just below.
            const v2Table* tb = findV2Table(*d, t.name);
            ASSERT_NE(tb, nullptr) << e.id << " " << t.name;
            EXPECT_EQ(tb->count, t.rows) << e.id << " " << t.name;
            EXPECT_EQ(tb->words, t.words) << e.id << " " << t.name;
            EXPECT_EQ(tb->top, t.top) << e.id << " " << t.name;
        }
        (void)all;
    }
}

// Steering entries name combinations the machine really pays: a line entry
// is paid by the machine's line rows at the entry's payout (feature rows
// excepted: they pay a drawn prize), and the top entry is the top award.
// The two-way machines' wild stands once on each of reels 2-4 and nowhere
// else.
TEST(Video2Data, TwoWayWildPlacement)
{
    // Kept as a list so that another machine with the same placement needs only its id and its
    // wild's symbol value.
    struct Case {
        uint32_t id, wild;
    } cases[] = {{8008, 0x400}};
    for (const Case& c : cases) {
        const v2Data& d = *findVideo2Data(c.id);
        for (int r = 0; r < 5; ++r) {
            int n = 0;
            // The comparison is on the whole symbol value, so a node that carries the wild's bit
            // together with other bits is not counted.
            for (int k = 0; k < d.nodes[r]; ++k)
                n += d.strips[r * d.stride + k].symbol == c.wild;
            // Reel indexes count from 0, so 1 to 3 are the second to fourth reels; there the count
            // must be exactly one, and on the outer reels exactly zero.
            EXPECT_EQ(n, r >= 1 && r <= 3 ? 1 : 0) << c.id << " reel " << r;
        }
    }
}

// Symbols the machines place a fixed number of times a reel (-1: some,
// any number).
TEST(Video2Data, PlacedSymbolsStandWhereTheMachinesWantThem)
{
    // A count of 0 or more is exact, so 0 demands that the symbol be absent. For 8001, symbol 0x8
    // must stand once on the second and fourth reels and nowhere else.
    struct Case {
        uint32_t id, symbol;
        int count[5];
    } cases[] = {
        {8006, 0x800, {0, 1, 1, 1, 0}},
        {8006, 0x4, {1, -1, -1, -1, -1}},
        {8006, 0x40, {-1, -1, -1, -1, 1}},
        {8006, 0x100, {-1, 0, 0, 0, 0}},
        {8006, 0x400, {-1, -1, -1, -1, -1}},
        {8007, 0x10, {1, -1, -1, -1, 1}},
        {8007, 0x200, {-1, -1, -1, -1, -1}},
        {8009, 0x8, {1, 1, 1, 1, 1}},
        {8009, 0x10, {1, 1, 1, 1, 1}},
        {8009, 0x400, {1, 1, 1, 1, 1}},
        {8009, 0x800, {1, 1, 1, 1, 1}},
        {8011, 0x1000, {-1, 0, -1, 0, -1}},
        {8011, 0x100000, {0, -1, 0, -1, 0}},
        {8012, 0x800, {0, 1, 1, 1, 0}},
        {8013, 0x400, {0, 1, 1, 1, 0}},
        {8011, 0x800, {-1, -1, -1, -1, -1}},
        {8011, 0x10000000, {-1, -1, -1, -1, -1}},
        {8001, 0x8, {0, 1, 0, 1, 0}},
        {8001, 0x20, {0, 0, -1, -1, -1}},
        {8001, 0x40, {-1, 0, -1, 0, -1}},
        {8001, 0x400, {-1, -1, -1, 0, 0}},
        {8001, 0x200, {-1, -1, -1, -1, -1}},
        {8002, 0x80, {0, 0, 1, 0, 0}},
        {8002, 0x100, {0, 0, 1, 0, 0}},
        {8002, 0x200, {-1, -1, -1, -1, -1}},
        {8002, 0x400, {-1, -1, -1, -1, -1}},
        {8003, 0x80, {-1, 0, -1, 0, -1}},
        {8003, 0x100, {-1, -1, -1, 0, 0}},
        {8003, 0x200, {-1, -1, -1, -1, -1}},
        {8004, 0x400, {-1, 0, 0, 0, 0}},
        {8004, 0x800, {0, -1, 0, 0, 0}},
        {8004, 0x1000, {0, 0, -1, 0, 0}},
        {8005, 0x400, {0, 0, -1, 0, 0}},
        {8005, 0x800, {0, 0, 0, -1, 0}},
        {8005, 0x1000, {0, 0, 0, 0, -1}},
        {8005, 0x1, {-1, -1, -1, -1, -1}},
        {8005, 0x200, {-1, -1, -1, -1, -1}},
        {8004, 0x80, {0, 0, -1, -1, -1}},
        {8004, 0x100, {-1, -1, -1, -1, -1}},
        {8004, 0x200, {-1, -1, -1, -1, -1}},
    };
    // Each case counts one symbol over the whole of each reel, comparing full symbol values as the
    // wild test does; several cases may name the same machine.
    for (const Case& c : cases) {
        const v2Data* d = findVideo2Data(c.id);
        ASSERT_NE(d, nullptr) << c.id;
        for (int r = 0; r < 5; ++r) {
            int n = 0;
            for (int k = 0; k < d->nodes[r]; ++k)
                n += d->strips[r * d->stride + k].symbol == c.symbol;
            // A negative count sets only a lower limit of one node, so restripping a reel keeps
            // the test passing as long as the symbol does not vanish from it.
            if (c.count[r] < 0)
                EXPECT_GT(n, 0) << c.id << " symbol " << c.symbol << " reel " << r;
            else
                EXPECT_EQ(n, c.count[r]) << c.id << " symbol " << c.symbol << " reel " << r;
        }
    }
}

// Two checks run over the entries of each machine: entries that can be turned into one definite
// line are paid through linePartPay and compared, and the highest payout over all entries must
// equal the best top of the machine's tables.
TEST(Video2Data, SteeringEntriesArePayingCombinations)
{
    for (const expected& e : machines()) {
        const v2Data& d = *findVideo2Data(e.id);
        // Machines steered by rows have no entries to check; what their steering leads to is
        // covered by the spin test at the end.
        if (d.entryCount == 0)
            continue;
        const v2Table* payt = findV2Table(d, "payt");
        ASSERT_NE(payt, nullptr);
        double top = 0;
        for (int i = 0; i < d.entryCount; ++i) {
            // The maximum is taken before entries of nonzero kind are skipped, so such an entry
            // can still supply the machine's top payout.
            const PayEntry& p = d.entries[i];
            top = std::max(top, p.payout);
            if (p.kind != 0)
                continue;
            // symbolMask drops the bits of a reel mask that do not name symbols. On an open reel,
            // whose mask is -1, this leaves every symbol bit set, which is why the steps below
            // test for -1 before they use sym.
            uint32_t sym[5];
            for (int r = 0; r < 5; ++r)
                sym[r] = uint32_t(p.masks[r]) & uint32_t(d.symbolMask);
            // A single symbol on each restricted reel, blanks on the open
            // ones; feature rows match no line row and are skipped.
            bool single = true;
            // __builtin_popcount counts set bits: exactly one means one definite symbol. An entry
            // that allows two symbols on a reel describes several lines, so it is left out of the
            // pay comparison.
            for (int r = 0; r < 5; ++r)
                single = single && (p.masks[r] == -1 || __builtin_popcount(sym[r]) == 1);
            if (!single)
                continue;
            uint32_t s[5];
            for (int r = 0; r < 5; ++r)
                s[r] = p.masks[r] == -1 ? kBlankSymbol : sym[r];
            // A pay of 0 means that no line row matched, and nothing is compared. Any other pay
            // must equal the payout exactly, which is sound in floating point because a 32-bit
            // integer converts to double without rounding.
            if (int32_t pay = linePartPay(d, s)) {
                EXPECT_EQ(double(pay), p.payout) << e.id << " entry " << i;
            }
        }
        // The search starts at -1, the same value a table without a positive top carries here, and
        // takes the best over all tables. For 4024, payt gives -1 and payt_blimt gives 10000, so
        // the entries must reach 10000.
        int32_t tableTop = -1;
        for (int k = 0; k < d.tableCount; ++k)
            tableTop = std::max(tableTop, d.tables[k].top);
        EXPECT_EQ(top, double(tableTop)) << e.id;
    }
}

// Index, from 0, of the row in the first table whose pay the steered spin should show. For 8026
// the answer is 6, so rows 0 to 5 come before it. A machine whose table gains or loses a leading
// row needs its number here changed.
int topRowAfterBonusRows(uint32_t id)
{
    switch (id) {
    case 8113:
    case 8120:
    case 8022:
        return 1;
    case 8114:
    case 8028:
        return 3;
    case 8021:
        return 4;
    case 8026:
        return 6;
    case 8029:
        return 15;
    default:
        return 0;
    }
}

// Opens a member that is not otherwise callable from here. The using declaration makes the name
// accessible, and &topPeek::selectCheatFromTable still has the type of a pointer to a SlotsMachine
// member, so it can be applied to any machine without a cast and no topPeek is ever created.
struct topPeek : SlotsMachine {
    using SlotsMachine::selectCheatFromTable;
};

// Each machine is steered 200 times to its best tier and the result is paid through CalcResult; a
// spin counts as a hit if the top shows in any of the places where machines report it.
TEST(Video2Data, SteeredTopResultShowsTheTopCombinationOnALine)
{
    registerAllMachines();
    for (const expected& e : machines()) {
        // Their row 0 asks for a lesser combination (8014) or for nothing
        // (8030); 8025's first pay row is its printing trigger, not its top.
        if (e.id == 8014 || e.id == 8030 || e.id == 8025)
            continue;
        std::unique_ptr<SlotsMachine> m = machineFactory::create(e.id);
        ASSERT_EQ(m->machineId, e.id);
        // Each machine gets its own generator, built with the same 7. g_random points at this
        // local until it is put back below, so no ASSERT may be added in between: its early return
        // would leave the global pointing at a dead object.
        frameworkRandom gen(7);
        slotsRandom* saved = g_random;
        g_random = &gen;
        int hits = 0;
        const v2Data& d = *findVideo2Data(e.id);
        // 8113, 8114, 8120 and 8021-8029 lead with their bonus rows, the top
        // row after them; the wild reels 2-4 of 8116 and the wilds of 8112
        // double their tops on each.
        const int topRow = topRowAfterBonusRows(e.id);
        // The factor 8 is three doublings, 2 x 2 x 2. The row's pay can be compared without a bet
        // factor because the spins below bet one coin a line.
        const int32_t topPay = d.tables[0].rows[topRow].pay * (e.id == 8116 || e.id == 8112 ? 8 : 1);
        for (int i = 0; i < 200; ++i) {
            int n = 0;
            // MakeResultItem supplies a complete result first and the steering then overwrites its
            // stops; n only fills the four remaining arguments and is not read afterwards.
            std::unique_ptr<tag_SLOTS_RESULT> r = m->MakeResultItem(serverRandom(), false, n, n, n, n);
            // Tier 1 is the top entry or steering row 0, placed as steering
            // places it.
            if (d.entryCount > 0) {
                (m.get()->*&topPeek::selectCheatFromTable)(serverRandom(), 1, r.get());
            } else {
                // One variable serves all five reels of a spin, so it is declared outside the reel
                // loop and starts again from 0 for the next spin.
                int32_t used = 0;
                for (int reel = 0; reel < 5; ++reel)
                    r->stops[reel] = int16_t(m->getPositionRand(serverRandom(), reel, d.steer, used));
            }
            // Cleared before every spin, so that a top pay left in the arrays by an earlier spin
            // cannot be counted as a hit for this one.
            clearSpin();
            g_spin.betpl = 1;
            // Every line is played, so the top combination counts on whichever line the steering
            // placed it.
            g_spin.lines = d.lines;
            m->CalcResult(g_spin, r.get());
            // Starts from the machine's own top flag; the line scan then adds the machines that
            // show the amount without raising it. The line < 15 test stands before the g_linewon
            // read so that the index stays below 15 on machines with more lines.
            bool top = g_spin.bHighestPay != 0;
            // The coded nine-line machines keep feature words in onScrItem
            // and report line pays in g_linewon alone.
            for (int line = 0; line < d.lines && line < 25; ++line)
                top = top || g_spin.onScrItem[line] == topPay || (line < 15 && g_spin.g_linewon[line] == topPay);
            // A spin adds at most 1, however many lines show the top.
            hits += top;
        }
        g_random = saved;
        // At least 151 of the 200 spins must show the top, which leaves room for 49 that do not.
        EXPECT_GT(hits, 150) << e.id;
    }
}

} // namespace

} // namespace video2Data_test_unit
