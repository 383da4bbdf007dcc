// Results made in advance and outcome steering, draw by draw on a scripted
// generator: the tier draws, the steering rows, and the pay-table steering.
#include "slotsTestKit.h"
#include "testMachine.h"

namespace steering_test_unit {

namespace {

using namespace slotstest;

// The generator returns the queued script values and records the bound of each request in asked.
// Comparing asked with the expected bounds pins the order of the draws, so an added, dropped or
// moved draw fails a test even if the stops come out the same.
class Steering : public SlotsFixture {
protected:
    testMachine m;
    // Passed to each MakeResultItem call and kept between calls within a test; an unsteered result
    // must leave them as they are.
    int c1 = 0, c2 = 0, c3 = 0, spins = 1;

    std::unique_ptr<tag_SLOTS_RESULT> make(bool steer)
    {
        return m.MakeResultItem(serverRandom(), steer, c1, c2, c3, spins);
    }
    // Twenty words 101..120 and the stops (0, 0, 0) of an unsteered result.
    void pushPlainResult()
    {
        for (unsigned i = 0; i < 20; ++i)
            rng->push({101 + i});
        rng->push({0, 0, 0});
    }
    // The bounds an unsteered result asks for: twenty words recorded with bound 0, then one draw
    // below 36 for each of three reels. Steered results make these 23 draws first as well.
    static std::vector<unsigned> plainDraws()
    {
        std::vector<unsigned> d(20, 0);
        d.insert(d.end(), {36, 36, 36});
        return d;
    }
    static void expectStops(const tag_SLOTS_RESULT& r, int a, int b, int c)
    {
        EXPECT_EQ(r.stops[0], a);
        EXPECT_EQ(r.stops[1], b);
        EXPECT_EQ(r.stops[2], c);
        EXPECT_EQ(r.stops[3], 0);
        EXPECT_EQ(r.stops[4], 0);
    }
};

TEST_F(Steering, UnsteeredResultDrawsWordsThenWeightedStops)
{
    for (unsigned i = 0; i < 20; ++i)
        rng->push({101 + i});
    // The draws are weighted, not stop numbers: 0 gives stop 0, 10 gives stop 4, and 35, the
    // highest value below 36, gives stop 7.
    rng->push({0, 10, 35});
    auto r = make(false);
    EXPECT_EQ(rng->asked, plainDraws());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(r->words[i], 101 + i);
    expectStops(*r, 0, 4, 7);
    EXPECT_EQ(r->number, 0);
    EXPECT_EQ(c1 + c2 + c3, 0);
    EXPECT_EQ(spins, 1);
}

// A zero from rand(15000) selects tier 1, which has the single row 0 and so needs no row draw. The
// start draws are not the stops: 6, 2 and 7 end at 2, 3 and 1, where the wanted symbols are.
TEST_F(Steering, TopTierPlacesRowZeroAndPaysTheTopAward)
{
    pushPlainResult();
    rng->push({0, 5, 6, 2, 7}); // rand(15000) = 0, rand(6) misses, then the three starts
    auto r = make(true);
    std::vector<unsigned> expect = plainDraws();
    expect.insert(expect.end(), {15000, 6, 8, 8, 8});
    EXPECT_EQ(rng->asked, expect);
    expectStops(*r, 2, 3, 1);
    g_spin.played = 1;
    m.CalcResult(g_spin, r.get());
    EXPECT_EQ(g_spin.nPay, 1000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
}

// Zero is a hit. Tiers 1 to 3 are tried in turn until one hits, and tiers 2 and 3 draw their row
// at once with rand(33). The rand(6) for tier 4 is asked in any case, and a hit there replaces the
// row already chosen. Rows start at 1, 34 and 67, so a draw of 32 means row 33, 66 or 99.
TEST_F(Steering, TierDrawsAndTheLastDrawOverrides)
{
    struct Case {
        const char* what;
        std::vector<unsigned> script;
        std::vector<unsigned> asked;
        bool steered;
    } cases[] = {
        {"no tier", {1, 1, 1, 1}, {15000, 1500, 45, 6}, false},
        {"tier 2 row 33", {1, 0, 32, 1, 0, 0, 0}, {15000, 1500, 33, 6, 8, 8, 8}, true},
        {"tier 3 row 66", {1, 1, 0, 32, 3, 0, 0, 0}, {15000, 1500, 45, 33, 6, 8, 8, 8}, true},
        {"tier 4 replaces tier 2", {1, 0, 5, 0, 0, 0, 0, 0}, {15000, 1500, 33, 6, 33, 8, 8, 8}, true},
        {"tier 4 after no tier", {1, 1, 1, 0, 12, 0, 0, 0}, {15000, 1500, 45, 6, 33, 8, 8, 8}, true},
    };
    for (const Case& c : cases) {
        // asked keeps growing across results, so it is emptied before each case.
        rng->asked.clear();
        pushPlainResult();
        rng->script.insert(rng->script.end(), c.script.begin(), c.script.end());
        auto r = make(true);
        std::vector<unsigned> expect = plainDraws();
        expect.insert(expect.end(), c.asked.begin(), c.asked.end());
        EXPECT_EQ(rng->asked, expect) << c.what;
        if (c.steered)
            expectStops(*r, 4, 4, 4); // rows 1-99 of the test machine want 0x10 on the line
        else
            expectStops(*r, 0, 0, 0);
    }
}

TEST_F(Steering, RowBeyondAShortTableKeepsTheRandomStops)
{
    // Rows 0 to 98 remain. Tier 4 still draws below 33, so 67 + 32 = 99 falls just past the end,
    // while 67 + 31 = 98 is the last usable row.
    m.steerRows = 99;
    pushPlainResult();
    rng->push({1, 1, 1, 0, 32}); // tier 4, row 99
    auto r = make(true);
    EXPECT_TRUE(rng->script.empty());
    // The 23 plain draws and five tier draws, with no start draws: the missing row is noticed
    // before the reels are searched.
    EXPECT_EQ(rng->asked.size(), plainDraws().size() + 5);
    expectStops(*r, 0, 0, 0);

    rng->asked.clear();
    pushPlainResult();
    rng->push({1, 1, 1, 0, 31, 0, 0, 0}); // row 98 still steers
    r = make(true);
    expectStops(*r, 4, 4, 4);
}

TEST_F(Steering, RowAboveFlagShowsTheSymbolAboveTheLine)
{
    // The table is flat, three entries to a row, and row 67 is what tier 4 picks with a row draw
    // of 0. The bit 0x40000000 is the flag and 0x20 the symbol.
    for (int reel = 0; reel < 3; ++reel)
        m.steer[67 * 3 + reel] = int32_t(0x40000020);
    pushPlainResult();
    rng->push({1, 1, 1, 0, 0, 0, 3, 7});
    auto r = make(true);
    for (int reel = 0; reel < 3; ++reel) {
        // The symbol is at node 5, so each reel stops one further on, at 6, whatever its start
        // draw was.
        EXPECT_EQ(r->stops[reel], 6);
        EXPECT_EQ(m.getReelSymbol(reel, r->stops[reel] - 1), 0x20u);
        EXPECT_NE(m.getReelSymbol(reel, r->stops[reel]), 0x20u);
    }
}

// Here the steering targets come from pay-table entries set by setPayTable, not from the rows of
// steer.
class PayTableSteering : public Steering {};

// One entry with the top payout counts in tier 1 whatever its size, and the rest go by payout: 60
// in tier 2, 49.99 and 10 in tier 3, 9.99 in tier 4. With two entries at 100, the second counts in
// tier 2.
TEST_F(PayTableSteering, TierCountsPutOneTopEntryInTierOne)
{
    struct Case {
        std::vector<double> payouts;
        int32_t tiers[4];
        double top;
    } cases[] = {
        {{100, 40, 5, 8}, {1, 0, 1, 2}, 100},
        {{100, 100, 60}, {1, 2, 0, 0}, 100},
        {{20, 5}, {1, 0, 0, 1}, 20},
        {{9.99, 10, 49.99, 50}, {1, 0, 2, 1}, 50},
        {{3}, {1, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        std::vector<PayEntry> entries;
        for (double p : c.payouts)
            entries.push_back({{1, 1, 1, 0, 0}, 0, 0, p});
        m.setPayTable(entries, 1023);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(m.tierCounts[t], c.tiers[t]) << "tier " << t + 1 << " of case top " << c.top;
        EXPECT_EQ(m.topPayout, c.top);
    }
    // The last case left a count of 1 and a top payout of 3, so the zeros below show that both are
    // reset.
    m.setPayTable({}, 1023);
    m.steerRows = 100; // a steering-row machine has no tiers to count
    m.callInitCheatInfo();
    EXPECT_EQ(m.tierCounts[0] + m.tierCounts[1] + m.tierCounts[2] + m.tierCounts[3], 0);
    EXPECT_EQ(m.topPayout, 0.0);
}

// A payout of 20 belongs to tier 3 by size, but as the top entry it is counted in tier 1, which
// leaves tier 3 with none. The tier still hits and draws its row; the entry pick then has nothing
// to choose from and the random stops stay.
TEST_F(PayTableSteering, TopEntryAloneInItsTierIsNeverSteeredTo)
{
    m.setPayTable({{{0x1, 0x1, 0x1, 0, 0}, 0, 0, 20.0}, {{0x4, 0x4, 0x4, 0, 0}, 0, 0, 5.0}}, 1023);
    pushPlainResult();
    rng->push({1, 1, 0, 7, 1}); // tier 3
    auto r = make(true);
    std::vector<unsigned> expect = plainDraws();
    expect.insert(expect.end(), {15000, 1500, 45, 33, 6, 0}); // rand(0) names no entry
    EXPECT_EQ(rng->asked, expect);
    expectStops(*r, 0, 0, 0);
}

// The pick is a position among the tier's entries, limited by the tier's count. The count is one
// short because of the top entry, so rand(1) can give just position 0, the entry paying 30, and
// the one paying 20 is out of reach.
TEST_F(PayTableSteering, LastEntryOfTheTopTierIsNeverChosen)
{
    // Both tier 3; the first holds the top payout, so tier 3 counts one.
    m.setPayTable({{{0x1, 0x1, 0x1, 0, 0}, 0, 0, 30.0}, {{0x2, 0x2, 0x2, 0, 0}, 0, 0, 20.0}}, 1023);
    ASSERT_EQ(m.tierCounts[2], 1);
    pushPlainResult();
    rng->push({1, 1, 0, 0, 1, 0, 0, 0, 0});
    auto r = make(true);
    expectStops(*r, 0, 0, 0); // entry 0's symbol 0x1 sits at node 0
    EXPECT_EQ(rng->asked.back(), 8u);
    EXPECT_EQ(rng->asked[rng->asked.size() - 4], 1u); // rand(1): the only pick
}

TEST_F(PayTableSteering, EntryRetriesUntilItIsTheFirstMatch)
{
    // Entry 0 (0x1, 0x3, 0x1) pays better; entry 1 accepts any of 0x1/0x2.
    m.setPayTable({{{0x1, 0x3, 0x1, 0, 0}, 0, 0, 50.0}, {{0x3, 0x3, 0x3, 0, 0}, 0, 0, 5.0}}, 0x3);
    tag_SLOTS_RESULT r{};
    // Draws (0, 0) give (0x1, 0x2, 0x1), which entry 0 matches first.
    rng->push({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    m.callSelectCheatEntry(1, &r);
    // Five tries of two draws each, then one start draw for each reel.
    EXPECT_EQ(rng->asked, (std::vector<unsigned>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 8, 8, 8}));
    EXPECT_EQ(m.getReelSymbol(0, r.stops[0]), 0x1u); // the fifth draw, taken unchecked

    rng->asked.clear();
    // The first try fails as before. In the second, 0x2 on the first reel doesn't fit entry 0, so
    // the search ends after four draws.
    rng->push({0, 0, 1, 0, 0, 0, 0}); // second try: (0x2, 0x1, 0x1) is entry 1's own
    m.callSelectCheatEntry(1, &r);
    EXPECT_EQ(rng->asked, (std::vector<unsigned>{2, 2, 2, 2, 8, 8, 8}));
    EXPECT_EQ(m.getReelSymbol(0, r.stops[0]), 0x2u);
    EXPECT_EQ(m.getReelSymbol(1, r.stops[1]), 0x1u);
}

// Calling callSelectCheatEntry directly skips the tier draws. With 0x8 at node 3, the row draws 0,
// 1 and 2 give stops 2, 3 and 4, so the symbol lies below, on and above the line in turn.
TEST_F(PayTableSteering, ScatterEntryPlacesItsSymbolOnAnyRow)
{
    m.setPayTable({{{0x8, 0x8, 0x8, 0, 0}, 1, 0, 12.0}}, 1023);
    tag_SLOTS_RESULT r{};
    rng->push({0, 0, 5, 1, 7, 2}); // per reel: start, then the row (below, on, above)
    m.callSelectCheatEntry(0, &r);
    expectStops(r, 2, 3, 4);
    for (int reel = 0; reel < 3; ++reel) {
        bool shows = false;
        for (int row = -1; row <= 1; ++row)
            shows |= m.getReelSymbol(reel, r.stops[reel] + row) == 0x8;
        EXPECT_TRUE(shows) << reel;
    }
}

} // namespace

} // namespace steering_test_unit
