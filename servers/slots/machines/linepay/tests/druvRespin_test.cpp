// Machines 8111, 8115 and 8119 and their respin series: wild doubling and
// the held count by the line, the scatters and wilds that start the series,
// the respin window on held reels, and the series through the spin driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../common/tests/driverKit.h"
#include "druvMachines.h"
#include "shownKit.h"

namespace druvRespin_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Grunpims = shownFixture<mchDRUV08_GRUNPIMS>;

TEST_F(Grunpims, WildDoublesOnlyTheLinesItHelps)
{
    constexpr uint32_t W = mchDRUV08_GRUNPIMS::kWild;
    // A line is doubled when a wild helps another symbol, not when wilds alone pay: two wilds with
    // two 0x4 give 100 * 2, five wilds a plain 3000. Four wilds before 0x2 pay 1000 as their own
    // run, the same as a doubled five of 0x2 would, and code 4 shows that the wild run is the one
    // kept.
    const lineCase cases[] = {
        {"wilds lead a four of mask 5", {W, W, 0x4, 0x4, 0x8}, 100 * 2, 4},
        {"five wilds, the top award", {W, W, W, W, W}, 3000, 5},
        {"four wilds", {W, W, W, W, 0x2}, 1000, 4},
        {"a wild opening five of 0x2", {W, 0x2, 0x2, 0x2, 0x2}, 500 * 2, 5},
        {"a wild inside a three", {0x4, W, 0x4, B, B}, 25 * 2, 3},
        {"no wild", {0x20, 0x20, 0x20, 0x20, 0x20}, 250, 5},
        {"nothing from reel 1", {0x2, 0x4, 0x2, 0x2, 0x2}, 0, 0},
    };
    for (const lineCase& c : cases) {
        spinLine(kLinesRespin[0], c.line, 3, 1);
        EXPECT_EQ(g_spin.nPay, c.pay * 3) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        EXPECT_EQ(g_spin.lineflag[0], 0) << c.what;
    }
}

TEST_F(Grunpims, ScattersPayAndThreeStartTenRespins)
{
    constexpr uint32_t S = mchDRUV08_GRUNPIMS::kScatter;
    struct Case {
        // Two scatters pay but start nothing. The respins begin at three and stay at ten for four
        // and five.
        int reels;
        int32_t times, respins, feature2;
    } const cases[] = {{1, 0, 0, 0}, {2, 2, 0, 0}, {3, 5, 10, 1}, {4, 20, 10, 1}, {5, 400, 10, 1}};
    for (const Case& c : cases) {
        clearSpin();
        // Set after clearSpin, which would otherwise wipe it: the spin must leave this field as it
        // found it.
        g_spin.nFeature3 = 77;
        window w;
        // The scatters step through the rows above, stop and below, so the count cannot come from
        // a single row; posSpecial must report 1, 0, 2, 1, 0 for them.
        for (int r = 0; r < c.reels; ++r)
            (r % 3 == 0 ? w.above : r % 3 == 1 ? w.stop : w.below)[r] = S;
        shown.spin(w, 2, 9);
        // Five scatters at bet 2 on 9 lines pay 400 * 2 * 9 = 7200.
        EXPECT_EQ(g_spin.nFeature1, c.times * 2 * 9) << c.reels;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1) << c.reels;
        EXPECT_EQ(g_spin.nRespin, c.respins) << c.reels;
        EXPECT_EQ(g_spin.nFeature2, c.feature2) << c.reels;
        EXPECT_EQ(g_spin.nFeature3, 77) << "left alone";
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], r < c.reels ? (r % 3 == 0 ? 1 : r % 3 == 1 ? 0 : 2) : -1) << c.reels;
    }
}

TEST_F(Grunpims, RespinIsTheSpinPaidTriple)
{
    tag_SLOTS_RESULT r{};
    // The stops move on by 7 to 11 per reel and stay below 30, which gives many different windows,
    // with and without wins.
    for (int i = 0; i < 200; ++i) {
        for (int k = 0; k < 5; ++k)
            r.stops[k] = int16_t((i * (k + 7)) % 30);
        g_spin.betpl = 2;
        g_spin.lines = 9;
        // The pay is cleared before each of the two calls, so that neither result contains the
        // other.
        g_spin.nPay = 0;
        m.CalcResult(g_spin, &r);
        const int32_t once = g_spin.nPay;
        g_spin.nPay = 0;
        // The held stops are deliberately impossible: this machine holds no reel, and if it read
        // them the triple would not match.
        int held[6] = {-5, 999, 3, 3, 3, 3};
        m.CalcRespinResult(g_spin, &r, held);
        ASSERT_EQ(g_spin.nPay, 3 * once) << i;
    }
}

using Gumbax = shownFixture<mchDRUV08_GUMBAX>;

TEST_F(Gumbax, LeadingWildsOfAPayingLineSetTheHeldCount)
{
    constexpr uint32_t W = mchDRUV08_GUMBAX::kWild;
    // The held count is the number of wilds that open a paying line, from two up. It can be
    // shorter than the run: two wilds before three 0x100 pay a five but hold 2. A single leading
    // wild pays a three and holds nothing, and a line that pays nothing holds nothing whatever it
    // opens with.
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t pay, code, held;
    } const cases[] = {
        {"two wilds then another symbol", {W, W, 0x4, 0x1, 0x1}, 4, 2, 2},
        {"five wilds, the top award", {W, W, W, W, W}, 1000, 5, 5},
        {"two wilds leading five of 0x100", {W, W, 0x100, 0x100, 0x100}, 250, 5, 2},
        {"three wilds then 0x4", {W, W, W, 0x4, 0x4}, 20, 3, 3},
        {"a lone wild holds nothing", {W, 0x100, 0x100, 0x2, 0x2}, 10, 3, 0},
        {"wilds that pay no row", {W, 0x1, 0x1, 0x1, 0x1}, 0, 0, 0},
        {"0x1 has no wild", {0x1, W, 0x1, 0x2, 0x2}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        spinLine(kLinesRespin[0], c.line, 5, 1);
        EXPECT_EQ(g_spin.nPay, c.pay * 5) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.held) << c.what;
        EXPECT_EQ(g_spin.nRespin, c.held ? 5 : 0) << c.what;
        // nFeature3 names the line that set the count, from 0, and is -1 when there is none,
        // because 0 is a real line.
        EXPECT_EQ(g_spin.nFeature3, c.held ? 0 : -1) << c.what;
    }
}

TEST_F(Gumbax, LastQualifyingLineSetsTheHeldCount)
{
    constexpr uint32_t W = mchDRUV08_GUMBAX::kWild;
    window w;
    // The earlier line has the larger count, so a machine that kept the maximum would report 3.
    // The later line wins with 2, and nFeature3 is its index, 6.
    w.onLine(kLinesRespin[1], {W, W, W, 0x4, 0x4});   // line 2: three
    w.onLine(kLinesRespin[6], {W, W, 0x4, 0x4, 0x4}); // line 7: two
    shown.spin(w, 1, 7);
    EXPECT_EQ(g_spin.nFeature2, 2);
    EXPECT_EQ(g_spin.nFeature3, 6);
    EXPECT_EQ(g_spin.nRespin, 5);
}

TEST_F(Gumbax, ScatterPaysFromThreeReels)
{
    constexpr uint32_t S = mchDRUV08_GUMBAX::kScatter;
    const int32_t times[6] = {0, 0, 0, 5, 20, 250};
    // The loop starts at no scatter at all and covers both sides of the threshold: two reels pay
    // 0, three pay 5 * 2 * 7 = 70. The scatter never starts respins here.
    for (int n = 0; n <= 5; ++n) {
        clearSpin();
        window w;
        for (int r = 0; r < n; ++r)
            w.below[r] = S;
        shown.spin(w, 2, 7);
        EXPECT_EQ(g_spin.nFeature1, times[n] * 2 * 7) << n;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1) << n;
        EXPECT_EQ(g_spin.nRespin, 0) << n;
    }
}

// The respin window reads held reels at the earning spin's stops and the
// others at the new record's.
TEST_F(Gumbax, RespinHoldsTheLeadingReels)
{
    tag_SLOTS_RESULT record{};
    // The new record stops at 10 to 14 and the held reels at 40 to 44, so no stop belongs to both
    // sources.
    for (int r = 0; r < 5; ++r)
        record.stops[r] = int16_t(10 + r);
    for (int k = 2; k <= 5; ++k) {
        // The array holds the earning spin's five stops and, in its sixth place, the number of
        // reels to hold. With 2, reels 1 and 2 stay at 40 and 41 while reels 3 to 5 take 12, 13
        // and 14.
        int held[6] = {40, 41, 42, 43, 44, k};
        g_spin.betpl = 1;
        g_spin.lines = 7;
        g_spin.nPay = 0;
        m.CalcRespinResult(g_spin, &record, held);
        for (int r = 0; r < 5; ++r) {
            const int stop = r < k ? held[r] : record.stops[r];
            // RR keeps the window as three rows of five: the stops first, then the row above (stop
            // - 1), then the row below (stop + 1).
            EXPECT_EQ(uint32_t(g_spin.RR[r]), m.getReelSymbol(r, stop)) << k << " reel " << r;
            EXPECT_EQ(uint32_t(g_spin.RR[5 + r]), m.getReelSymbol(r, stop - 1)) << k << " reel " << r;
            EXPECT_EQ(uint32_t(g_spin.RR[10 + r]), m.getReelSymbol(r, stop + 1)) << k << " reel " << r;
        }
    }
    // A count outside 2-5 still holds reels 1 and 2 only.
    int odd[6] = {40, 41, 42, 43, 44, -9};
    m.CalcRespinResult(g_spin, &record, odd);
    // Reel 2 is still held at 41 and reel 3 already comes from the new record at 12, which pins
    // the fallback to exactly two reels.
    EXPECT_EQ(uint32_t(g_spin.RR[1]), m.getReelSymbol(1, 41));
    EXPECT_EQ(uint32_t(g_spin.RR[2]), m.getReelSymbol(2, record.stops[2]));
}

using Qz = shownFixture<mchDRUV08_QZ>;

TEST_F(Qz, LinesFromReelOneWithTheWildOnReelsTwoToFour)
{
    constexpr uint32_t W = mchDRUV08_QZ::kWild;
    // The wild stands in for 0x80, 0x40 and 0x10 but not for 0x8. 0x80 pays even alone on reel 1,
    // and 0x40 from two.
    const lineCase cases[] = {
        {"the top: 0x80 with three wilds", {0x80, W, W, W, 0x80}, 5000, 5},
        {"five 0x40 through the wilds", {0x40, W, 0x40, W, 0x40}, 1000, 5},
        {"wilds do not carry 0x8", {0x8, W, 0x8, 0x8, 0x8}, 0, 0},
        {"three 0x10", {0x10, 0x10, W, 0x4, 0x4}, 20, 3},
        {"a lone 0x80 on reel 1", {0x80, 0x1, 0x2, 0x4, 0x8}, 1, 1},
        {"two 0x40", {0x40, 0x40, 0x1, 0x1, 0x1}, 5, 2},
    };
    for (const lineCase& c : cases) {
        spinLine(kLinesSecond[0], c.line, 2, 1);
        // The line's own amount is checked rather than the total, because wilds on reels 2 to 4
        // also earn the scatter award.
        EXPECT_EQ(g_spin.onScrItem[0], c.pay * 2) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
    }
}

TEST_F(Qz, WildsOnReelsTwoToFourStartThreeRespinsAndCountAsTrees)
{
    constexpr uint32_t W = mchDRUV08_QZ::kWild, T = mchDRUV08_QZ::kTree;
    // The respins need a wild on each of reels 2, 3 and 4, in any row. A tree in place of one
    // keeps the scatter pay, since wilds count as trees, but earns no respins.
    struct Case {
        const char* what;
        uint32_t above[5], below[5];
        int32_t times, respins;
    } const cases[] = {
        {"three wilds in any rows", {B, W, B, W, B}, {B, B, W, B, B}, 2, 3},
        {"two wilds and a tree", {B, W, T, W, B}, {B, B, B, B, B}, 2, 0},
        {"trees on every reel", {T, T, T, T, T}, {B, B, B, B, B}, 50, 0},
        {"four reels with wilds on 2-4", {T, W, W, W, B}, {B, B, B, B, B}, 10, 3},
        {"two trees", {T, B, B, B, T}, {B, B, B, B, B}, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        g_spin.nFeature3 = 55;
        window w;
        // Only the outer rows are filled; the stop row stays as the window sets it up.
        std::copy(c.above, c.above + 5, w.above);
        std::copy(c.below, c.below + 5, w.below);
        shown.spin(w, 1, 9);
        // At bet 1 on 9 lines, four reels pay 10 * 9 = 90.
        EXPECT_EQ(g_spin.nFeature1, c.times * 9) << c.what;
        EXPECT_EQ(g_spin.nRespin, c.respins) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.respins ? 3 : 0) << c.what;
        EXPECT_EQ(g_spin.nFeature3, 55) << c.what;
        EXPECT_EQ(g_spin.posSpecial2[0], -1) << c.what;
        EXPECT_EQ(g_spin.posSpecial2[4], -1) << c.what;
        // The row of each wild is reported even when the series does not start: two wilds and a
        // tree give 1, -1, 1 for reels 2 to 4.
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(g_spin.posSpecial2[r], c.above[r] == W ? 1 : c.below[r] == W ? 2 : -1) << c.what << " " << r;
    }
}

TEST_F(Qz, RespinHoldsReelsTwoToFour)
{
    tag_SLOTS_RESULT record{};
    for (int r = 0; r < 5; ++r)
        record.stops[r] = int16_t(3 + r);
    // The sixth place is 0 and has no effect, because the held reels are fixed: reels 2 to 4 stay
    // at 21, 22 and 23, and reels 1 and 5 move to 3 and 7.
    int held[6] = {20, 21, 22, 23, 24, 0};
    g_spin.betpl = 1;
    g_spin.lines = 9;
    g_spin.nPay = 0;
    m.CalcRespinResult(g_spin, &record, held);
    for (int r = 0; r < 5; ++r) {
        const int stop = r >= 1 && r <= 3 ? held[r] : record.stops[r];
        EXPECT_EQ(uint32_t(g_spin.RR[r]), m.getReelSymbol(r, stop)) << r;
        EXPECT_EQ(uint32_t(g_spin.RR[5 + r]), m.getReelSymbol(r, stop - 1)) << r;
        EXPECT_EQ(uint32_t(g_spin.RR[10 + r]), m.getReelSymbol(r, stop + 1)) << r;
    }
}

using namespace slotstest;

// A stop of reel r at which the strip shows x.
int16_t stopShowing(const SlotsMachine& m, int reel, uint32_t x)
{
    // The search runs from 0 and returns the first match, so a test gets the same stop on each
    // run.
    for (int k = 0; k < m.reelNodeCounts[reel]; ++k)
        if (m.getReelSymbol(reel, k) == x)
            return int16_t(k);
    // ADD_FAILURE marks the test as failed without leaving the function, so a valid stop must
    // still be returned.
    ADD_FAILURE() << "reel " << reel << " lacks " << x;
    return 0;
}

// The expected sum comes from a separate judge object called directly, and the real one from the
// driver working through the queue. The two must agree on the total and on the number of results
// sent.
class RespinSeries : public DriverFixture {
protected:
    // Sits at the machine with the queue trigger, then `following` records.
    void sit(uint32_t id, const tag_SLOTS_RESULT& trigger, const std::vector<tag_SLOTS_RESULT>& following)
    {
        p->setMachine(id);
        // The queue is emptied first, so the trigger is the next record the driver takes and the
        // rest follow in the given order.
        p->resultQueue.clear();
        p->resultQueue.push_back(trigger);
        for (const tag_SLOTS_RESULT& r : following)
            p->resultQueue.push_back(r);
        p->setMoney({slotsServerNS::Money::cents(100000), 1000, p->denomination()});
        // Messages sent while sitting down are dropped, so that later counts cover only the spin.
        conn.clear();
    }
    static std::vector<tag_SLOTS_RESULT> records(int n)
    {
        // Record 0 stops at 0, 5, 10, 15, 20 and record 1 at 11, 16, 21, 26, 1. Neighbouring
        // records differ, so one that is skipped or played twice can be noticed.
        std::vector<tag_SLOTS_RESULT> out(size_t(n), tag_SLOTS_RESULT{});
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < 5; ++r)
                out[size_t(i)].stops[r] = int16_t((i * 11 + r * 5) % 30);
        return out;
    }
    // What the judge pays for the trigger at that stake; its respin and
    // held counts stay in the globals.
    static int64_t triggerPay(SlotsMachine& judge, tag_SLOTS_RESULT trigger, int32_t bet, int32_t lineCount)
    {
        // The stake stays in g_spin afterwards, and respinPay relies on it: triggerPay has to be
        // called first.
        g_spin.betpl = bet;
        g_spin.lines = lineCount;
        g_spin.nPay = 0;
        judge.CalcResult(g_spin, &trigger);
        return g_spin.nPay;
    }
    // What the judge pays for a respin on `record` that holds `heldCount`
    // of the trigger's reels.
    static int64_t respinPay(SlotsMachine& judge, tag_SLOTS_RESULT record, const tag_SLOTS_RESULT& trigger,
                             int heldCount)
    {
        int held[6] = {trigger.stops[0], trigger.stops[1], trigger.stops[2],
                       trigger.stops[3], trigger.stops[4], heldCount};
        // Only the pay is cleared; bet and lines are still those of the trigger.
        g_spin.nPay = 0;
        judge.CalcRespinResult(g_spin, &record, held);
        return g_spin.nPay;
    }
    // The trigger's spin through the driver at that stake must send a
    // result for it and for each respin, and pay what the judge paid.
    void expectSeries(uint32_t id, const tag_SLOTS_RESULT& trigger, const std::vector<tag_SLOTS_RESULT>& next,
                      int32_t bet, int32_t lineCount, size_t results, int64_t expected)
    {
        sit(id, trigger, next);
        // An ASSERT that fails in a helper leaves only the helper, not the test that called it,
        // which is why this is the last step of each test using it.
        ASSERT_TRUE(spin({110, 0, bet, lineCount, 0}));
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), results);
        EXPECT_EQ(p->spin.nPay, expected);
    }
};

TEST_F(RespinSeries, GrunpimsTenRespinsTakeTenResultsAndSendTen)
{
    mchDRUV08_GRUNPIMS judge;
    tag_SLOTS_RESULT trigger{};
    for (int r = 0; r < 3; ++r)
        trigger.stops[r] = stopShowing(judge, r, mchDRUV08_GRUNPIMS::kScatter);
    // Twelve records for ten respins, so that two are left to show where the series stopped
    // reading.
    const std::vector<tag_SLOTS_RESULT> next = records(12);
    // What the series must pay: the trigger, then the next ten tripled.
    int64_t expected = triggerPay(judge, trigger, 5, 9);
    // This has to be checked before the loop, whose calls of triggerPay overwrite the respin
    // count.
    ASSERT_EQ(g_spin.nRespin, 10);
    // A respin on this machine is an ordinary spin paid three times, so the judge can play each
    // record as a normal spin.
    for (int i = 0; i < 10; ++i)
        expected += 3 * triggerPay(judge, next[size_t(i)], 5, 9);
    sit(8111, trigger, next);
    // Credit and bankroll are noted after sitting down and before the spin, so the difference
    // covers just the stake and the series.
    const int32_t credit = p->credit();
    const int64_t cents = p->bankrollCents();
    ASSERT_TRUE(spin({110, 0, 5, 9, 0}));
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 11u);
    // The trigger and twelve records make 13. Eleven are used, and the queue is filled up again
    // behind the ones that remain.
    EXPECT_EQ(p->resultQueue.size(), 13u) << "the queue keeps its length";
    EXPECT_EQ(p->spin.nPay, expected);
    // The whole series goes to the credits, however large.
    EXPECT_EQ(p->credit(), credit - 45 + p->spin.nPay);
    EXPECT_EQ(p->bankrollCents(), cents + (p->spin.nPay - 45) * p->denomination());
    // The two records the series did not reach are next in the queue.
    EXPECT_EQ(p->resultQueue.front().stops[0], next[10].stops[0]);
    EXPECT_EQ(p->resultQueue.front().stops[1], next[10].stops[1]);
}

TEST_F(RespinSeries, QzHoldsItsWildsForThreeRespins)
{
    mchDRUV08_QZ judge;
    tag_SLOTS_RESULT trigger{};
    // Reels 1 and 5 stay at stop 0; the three wilds between them are enough to start the series.
    for (int r = 1; r <= 3; ++r)
        trigger.stops[r] = stopShowing(judge, r, mchDRUV08_QZ::kWild);
    int64_t expected = triggerPay(judge, trigger, 2, 9);
    ASSERT_EQ(g_spin.nRespin, 3);
    const std::vector<tag_SLOTS_RESULT> next = records(4);
    for (int i = 0; i < 3; ++i) {
        // The held count is passed as 0 because this machine does not use it.
        expected += respinPay(judge, next[size_t(i)], trigger, 0);
        // The held wilds start the series again; the driver's count stands.
        EXPECT_EQ(g_spin.nRespin, 3);
    }
    // Four results: the trigger and three respins. The fourth record is spare, and playing it
    // would change the count.
    expectSeries(8115, trigger, next, 2, 9, 4u, expected);
}

TEST_F(RespinSeries, GumbaxHoldsTheTriggersReelsForFiveRespins)
{
    mchDRUV08_GUMBAX judge;
    tag_SLOTS_RESULT trigger{};
    // Wilds at the stops of reels 1 and 2: line 1 pays the pair at least.
    for (int r = 0; r < 2; ++r)
        trigger.stops[r] = stopShowing(judge, r, mchDRUV08_GUMBAX::kWild);
    for (int r = 2; r < 5; ++r)
        trigger.stops[r] = stopShowing(judge, r, 0x1);
    int64_t expected = triggerPay(judge, trigger, 1, 1);
    ASSERT_EQ(g_spin.nRespin, 5);
    // Saved before the loop, because each respin judged below writes its own result into g_spin.
    const int32_t heldCount = g_spin.nFeature2;
    ASSERT_EQ(heldCount, 2);
    const std::vector<tag_SLOTS_RESULT> next = records(6);
    for (int i = 0; i < 5; ++i) {
        const int64_t pay = respinPay(judge, next[size_t(i)], trigger, heldCount);
        // Reels 1 and 2 keep their wilds: every respin pays line 1 again.
        EXPECT_GE(pay, 4);
        expected += pay;
    }
    // One result for the trigger and five for the respins; the sixth record stays unused.
    expectSeries(8119, trigger, next, 1, 1, 6u, expected);
}

} // namespace

} // namespace druvRespin_test_unit
