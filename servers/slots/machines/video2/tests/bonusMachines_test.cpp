// Bonus and multi-scatter machines: 4001's line-8 top and egg bonus, the
// scatter kinds of 4022 and 4023, 4025's runs off reel 0 and 4024's
// multiplying wild, each from a shown window at 2 coins on 9 lines.
#include <gtest/gtest.h>

#include <memory>

#include "bonusMachines.h"
#include "v2Kit.h"

// The case tables keep their hand layout, a case to a line or two.
// clang-format off

namespace bonusMachines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// The total bet, 2 coins on 9 lines. Scatter and bonus prizes are multiples of t, while line
// prizes are multiplied by the 2 coins alone.
constexpr int32_t t = 18;

// One spin and what it must leave in g_spin. Since place is a plain function pointer, only lambdas
// without captures fit; a test that needs a captured value calls spinPlaced itself.
struct spinCase {
    uint32_t id;
    const char* what;
    void (*place)(window&);
    std::initializer_list<int32_t> words;
    int32_t pay, feature1, feature2, feature3, randph1, top;
};

// A failed ASSERT_TRUE returns from this function only, so the caller's loop still goes on to the
// remaining cases. The id and text in each message tell which case broke.
void check(const spinCase& c)
{
    ASSERT_TRUE(spinPlaced(c.id, c.place, c.words)) << c.what;
    EXPECT_EQ(g_spin.nPay, c.pay) << c.id << ": " << c.what;
    EXPECT_EQ(g_spin.nFeature1, c.feature1) << c.id << ": " << c.what;
    EXPECT_EQ(g_spin.nFeature2, c.feature2) << c.id << ": " << c.what;
    EXPECT_EQ(g_spin.nFeature3, c.feature3) << c.id << ": " << c.what;
    EXPECT_EQ(g_spin.randph1, c.randph1) << c.id << ": " << c.what;
    EXPECT_EQ(g_spin.bHighestPay, c.top) << c.id << ": " << c.what;
}

TEST(BonusMachines, Branquil)
{
    // The bonus counts an unbroken run of reels from reel 0, on whatever row the symbol stands.
    // Reels 0, 1, 2 and 4 count as three and pay 3 * t, while a gap at reel 2 leaves a run of two,
    // which pays nothing. The drawn randph1 is expected even when nothing is won.
    const spinCase cases[] = {
        {4001, "bonus on reels 0, 1, 2 and 4", [](window& w) { w.above[0] = w.stop[1] = w.below[2] = w.stop[4] = 0x1; },
         {7}, 3 * t, 3 * t, 3, 7, 0, 0},
        {4001, "bonus on reels 0, 1, 3 and 4", [](window& w) { w.above[0] = w.stop[1] = w.below[3] = w.stop[4] = 0x1; },
         {7}, 0, 0, 0, 7, 0, 0},
        {4001, "four bonus symbols, word 0 odd", [](window& w) { w.stop[0] = w.stop[1] = w.stop[2] = w.above[3] = 0x1; },
         {9}, 25 * t, 25 * t, 4, 3, 0, 0},
        {4001, "five bonus symbols, word 0 = 1 (mod 6)", [](window& w) { for (uint32_t& s : w.below) s = 0x1; },
         {13}, 35 * t, 35 * t, 5, 4, 0, 0},
    };
    for (const spinCase& c : cases)
        check(c);
    // Row 0 pays four times over on line 8 alone; both flag the top.
    for (int line : {0, 8}) {
        ASSERT_TRUE(spinPlaced(4001, [line](window& w) { w.onLine(kLineSetA[line], {0x2, 0x2, 0x2, 0x2, 0x2}); }, {7}));
        EXPECT_EQ(g_spin.g_linewon[line], (line == 8 ? 10000 : 2500) * 2) << line;
        EXPECT_EQ(g_spin.bHighestPay, 1) << line;
    }
    // The three-symbol prize shows one item, the others the drawn row.
    auto bonusOnFourReels = [](window& w) {
        // Each row is used so that posSpecial can be told apart by reel: 1 stands for above, 0 for
        // the stop and 2 for below. Reel 4 shows no bonus symbol and must report -1.
        w.above[0] = w.stop[1] = w.below[2] = w.above[3] = 0x1;
        w.stop[4] = 0x2;
    };
    ASSERT_TRUE(spinPlaced(4001, bonusOnFourReels, {13}, 1));
    const int32_t rows[5] = {1, 0, 2, 1, -1};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial[r], rows[r]) << r;
    // This spin is at 1 coin, so the total bet is 9 and not t. The two items, 15 and 10 times the
    // bet, add up to the 25 that the four-symbol case above pays; the unused third item must read
    // 0.
    EXPECT_EQ(g_spin.onScrItem[0], 15 * 9);
    EXPECT_EQ(g_spin.onScrItem[1], 10 * 9);
    EXPECT_EQ(g_spin.onScrItem[2], 0);
}

TEST(BonusMachines, ScatterKinds)
{
    // For 4022 the field that holds the amount tells which kind won: five 0x40 go to nFeature1,
    // four 0x100 to nFeature3 and a mixture of five to randph1. For 4023 randph1 is the drawn
    // multiplier instead, 4 for word 5 and 2 for word 3.
    const spinCase cases[] = {
        {4022, "five 0x40", [](window& w) { for (uint32_t& s : w.stop) s = 0x40; }, {}, 400 * t, 400 * t, 0, 0, 0, 0},
        {4022, "four 0x40 and a 0x80: five of any",
         [](window& w) {
             w.stop[0] = w.stop[1] = w.stop[2] = w.stop[3] = 0x40;
             w.above[4] = 0x80;
         },
         {}, 50 * t, 0, 0, 0, 50 * t, 0},
        {4022, "four 0x100", [](window& w) { w.below[1] = w.below[2] = w.below[3] = w.below[4] = 0x100; }, {}, 20 * t, 0,
         0, 20 * t, 0, 0},
        {4022, "three 0x40 and two 0x100", [](window& w) {
             // Three 0x40 alone pay nothing, as the last 4022 scatter case shows, so the whole 50
             // * t here comes from the mixture.
             w.stop[0] = w.stop[1] = w.stop[2] = 0x40;
             w.stop[3] = w.stop[4] = 0x100;
         },
         {}, 50 * t, 0, 0, 0, 50 * t, 0},
        {4022, "three 0x40 alone", [](window& w) { w.stop[0] = w.stop[1] = w.stop[2] = 0x40; }, {}, 0, 0, 0, 0, 0, 0},
        {4023, "0x1 on reels 1-4 and 0x400 on reel 0", [](window& w) {
             // The 0x400 fills in for the missing reel and brings in the multiplier: 75 * 18 * 4 =
             // 5400. The next case drops it and gets the plain four-reel 15 * t, though randph1 is
             // still 4.
             w.stop[1] = w.stop[2] = w.stop[3] = w.stop[4] = 0x1;
             w.below[0] = 0x400;
         },
         {5}, 75 * t * 4, 75 * t * 4, 0, 0, 4, 0},
        {4023, "0x1 on reels 1-4 alone", [](window& w) { w.stop[1] = w.stop[2] = w.stop[3] = w.stop[4] = 0x1; }, {5},
         15 * t, 0, 0, 0, 4, 0},
        {4023, "0x2 on reels 2-4 and 0x400 on reel 0", [](window& w) {
             w.stop[2] = w.above[3] = w.stop[4] = 0x2;
             w.above[0] = 0x400;
         },
         {3}, 10 * t * 2, 0, 10 * t * 2, 0, 2, 0},
        {4023, "reel 0 showing 0x1 counts once with its substitute", [](window& w) {
             // Reel 0 has both its own 0x1 and the substitute. It pays the five-reel 75 * t
             // without the multiplier, so nFeature1 stays 0.
             for (uint32_t& s : w.stop) s = 0x1;
             w.above[0] = 0x400;
         },
         {5}, 75 * t, 0, 0, 0, 4, 0},
        {4023, "reel 0 counts the kind of its first row", [](window& w) {
             // Both kinds show on three reels if reel 0 is counted for each. It goes to 0x1, which
             // pays 3 * t, and leaves 0x2 with two reels and no prize.
             w.stop[0] = w.stop[1] = w.stop[2] = 0x1;
             w.below[0] = w.below[3] = w.below[4] = 0x2;
         },
         {5}, 3 * t, 0, 0, 0, 4, 0},
        {4025, "three scatters", [](window& w) { w.stop[0] = w.above[2] = w.below[4] = 0x100; }, {}, 5 * t, 1, 0, 0, 0, 0},
        {4025, "five scatters", [](window& w) { for (uint32_t& s : w.above) s = 0x100; }, {}, 500 * t, 1, 0, 0, 0, 0},
        {4025, "four 0x10 from reel 1", [](window& w) { w.onLine(kLineSetA[0], {0x2, 0x10, 0x10, 0x10, 0x10}); }, {},
         500 * 2, 0, 0, 0, 0, 0},
        {4025, "five 0x10", [](window& w) { w.onLine(kLineSetA[0], {0x10, 0x10, 0x10, 0x10, 0x10}); }, {}, 5000 * 2, 0, 0,
         0, 0, 1},
        {4022, "top", [](window& w) { w.onLine(kLineSetA[0], {0x20, 0x20, 0x20, 0x20, 0x20}); }, {}, 7500 * 2, 0, 0, 0,
         0, 1},
        {4023, "top", [](window& w) { w.onLine(kLineSetA[0], {0x40, 0x40, 0x40, 0x40, 0x40}); }, {5}, 2000 * 2, 0, 0, 0,
         4, 1},
    };
    for (const spinCase& c : cases)
        check(c);
}

TEST(BonusMachines, SnuvekWildsMultiply)
{
    // The machine is held here, not made inside spinPlaced, because linePay is called on the same
    // object further down.
    std::unique_ptr<video2Machine> m = machineOf(4024);
    ASSERT_NE(m, nullptr);
    shownMachine shown(*m);
    spinPlaced(shown, [](window& w) { w.onLine(kLineSetA[3], {0x8, 0x4, 0x8, 0x4, 0x4}); }, {});
    EXPECT_EQ(g_spin.g_linewon[3], 1500 * 2);
    EXPECT_EQ(g_spin.onScrItem[6], 0);
    EXPECT_EQ(g_spin.onScrItem[7], 3);
    EXPECT_EQ(g_spin.compete[3], 1);  // line 3 reads row 1 on reel 0
    EXPECT_EQ(g_spin.onScrItem[0], -1);
    EXPECT_EQ(g_spin.compete[0], -1);
    EXPECT_EQ(g_spin.bHighestPay, 0);

    // The expected pay already includes the multiplier: 40 * 4 goes with mult 4. The same three
    // 0x8 followed by two 0x2 give 100 with mult 1.
    struct Case {
        uint32_t line[5];
        int32_t pay, first, mult, top;
    } cases[] = {
        {{0x8, 0x8, 0x8, 0x8, 0x8}, 10000, 0, 1, 1},
        {{0x2, 0x2, 0x2, 0x2, 0x2}, 750, 0, 1, 0},
        {{0x4, 0x4, 0x4, 0x8, 0x80}, 50 * 2, 4, 2, 0},
        {{0x8, 0x8, 0x8, 0x100, 0x4}, 40 * 4, 1, 4, 0},
        {{0x8, 0x8, 0x8, 0x2, 0x2}, 100, 0, 1, 0},
        {{0x8, 0x200, 0x200, 0x200, 0x200}, 1, 0, 1, 0},
        {{0x80, 0x80, 0x2, 0x80, 0x80}, 1, 0, 1, 0},
    };
    // The cast is unchecked and relies on machineOf(4024) giving a mchSNUVEK; m keeps ownership.
    auto* snuvek = static_cast<mchSNUVEK*>(m.get());
    for (const Case& c : cases) {
        // linePay marks a top award in the shared g_spin, so the flag of the first case would
        // otherwise carry into the second.
        g_spin.bHighestPay = 0;
        // No case expects -9, so a value linePay failed to write would show up.
        int32_t first = -9, mult = -9;
        EXPECT_EQ(snuvek->linePay(g_spin, c.line, 1, first, mult), c.pay) << c.line[0] << " " << c.line[3];
        EXPECT_EQ(first, c.first) << c.line[0] << " " << c.line[3];
        EXPECT_EQ(mult, c.mult) << c.line[0] << " " << c.line[3];
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.line[0] << " " << c.line[3];
    }
}

TEST(BonusMachines, SnuvekMarksFiveOfItsSymbolAndPaysScatters)
{
    auto wildsAndScatters = [](window& w) {
        w.onLine(kLineSetA[1], {0x20, 0x20, 0x20, 0x20, 0x20});
        w.below[0] = w.below[1] = w.below[2] = w.below[3] = 0x1;
    };
    ASSERT_TRUE(spinPlaced(4024, wildsAndScatters, {}));
    EXPECT_EQ(g_spin.nFeature2, 1);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial2[r], 1) << r;
    EXPECT_EQ(g_spin.nFeature1, 4);
    // Line and scatter prizes add up: 400 * 2 + 25 * 18 = 1250.
    EXPECT_EQ(g_spin.nPay, 400 * 2 + 25 * t);
}

} // namespace

} // namespace bonusMachines_test_unit
// clang-format on
