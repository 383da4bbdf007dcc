// Machines 8026 and 8022, whose bonus rounds the client plays and reports
// before the spin that holds them: the server pays the reports within its
// bounds, once a spin (8026's survival rounds) or on every pick line
// (8022), and only on the reporting player's next spin.
#include <gtest/gtest.h>

#include <vector>

#include "../../common/tests/driverKit.h"
#include "clientRoundMachines.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace clientRounds_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Covers the two machines first on their own, through UpdateSomeValues and built windows, and then
// with two players sending messages through the game manager. In both parts the reports come
// first, the next spin of the same player pays and drops them, and a further spin must pay nothing
// for them. The single-machine tests read g_spin, which they clear between spins; the two-player
// test compares bankrolls instead, since it goes through the whole message path.
constexpr uint32_t kSurvival = 0x800, kGene = 0x400, kRabbit = 0x1000;
constexpr uint32_t kPick = 0x2, kClock = 0x4;

// Wraps the report and spin steps for the survival rounds. They are kept apart so that a test can
// spin again without reporting, or slip other commands in between.
class Uvq : public shownFixture<mchUVQ> {
protected:
    void report(const std::vector<int32_t>& rounds)
    {
        // 137 clears the earlier rounds, so every report starts from an empty list; 138 then
        // carries the round's index and value.
        m.UpdateSomeValues(137, 0, 0, 0, 0);
        for (size_t i = 0; i < rounds.size(); ++i)
            m.UpdateSomeValues(138, int(i), rounds[i], 0, 0);
    }
    // Survival runs on line 1 from the left and, when asked, on line 2
    // from the right; nothing else pays.
    void survival(int runs, int32_t bet = 2)
    {
        // With runs at 0 the window keeps its default symbols, which the tests expect to pay
        // nothing.
        window w;
        if (runs > 0)
            w.onLine(kLinesTwentyFive[0], {kSurvival, kSurvival, kSurvival, 0x4, 0x8});
        if (runs > 1)
            w.onLine(kLinesTwentyFive[1], {0x10, 0x20, kSurvival, kSurvival, kSurvival});
        shown.spin(w, bet, 25);
    }
};

TEST_F(Uvq, SurvivalRoundsPayOnceUpToTheFirstAbove35)
{
    // The expected amounts are sums of the rounds before the first one out of range: 10 + 20 stops
    // at 36 and drops the 5 behind it, leaving 30. Eight rounds at the limit of 35 make 280.
    struct Case {
        const char* what;
        std::vector<int32_t> rounds;
        int runs;
        int32_t perBet;
    } cases[] = {
        {"10, 20, 36, 5: the walk stops at 36", {10, 20, 36, 5}, 1, 30},
        {"a negative round stops it too", {10, -1, 5}, 1, 10},
        {"every round at its largest", {35, 35, 35, 35, 35, 35, 35, 35}, 1, 280},
        {"two survival lines pay the rounds once", {10, 20}, 2, 30},
        {"no survival line, no rounds", {10, 20}, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        report(c.rounds);
        survival(c.runs);
        // Holds for two survival lines as well: the second is marked in bnsSLine but adds no
        // money.
        EXPECT_EQ(g_spin.nPay, c.perBet * 2) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.runs > 0 ? 1 : 0) << c.what << ": the first survival line is named";
        if (c.runs > 0) {
            // A run of three is coded 103 from the left and 108 from the right.
            EXPECT_EQ(g_spin.bnsSLine[0], 103) << c.what;
        }
        if (c.runs > 1) {
            EXPECT_EQ(g_spin.bnsSLine[1], 108) << c.what;
        }
    }
}

TEST_F(Uvq, RoundsBelongToTheNextSpinAndToIndexesZeroToSeven)
{
    report({10});
    m.UpdateSomeValues(138, 8, 20, 0, 0);  // no such round
    m.UpdateSomeValues(138, -1, 20, 0, 0); // nor this one
    m.UpdateSomeValues(139, 1, 20, 0, 0);  // another machine's sub-command
    survival(1);
    // Only the 10 may count. Had index 8, index -1 or sub-command 139 been accepted as a round,
    // the pay could differ.
    EXPECT_EQ(g_spin.nPay, 10 * 2);
    clearSpin();
    // The same window without a new report shows that the first spin used the rounds up.
    survival(1);
    EXPECT_EQ(g_spin.nPay, 0) << "the rounds went with their spin";
    report({10, 20});
    // Sent after the report and before the spin, so a clear must also work on rounds already
    // stored.
    m.UpdateSomeValues(137, 0, 0, 0, 0);
    clearSpin();
    survival(1);
    EXPECT_EQ(g_spin.nPay, 0) << "137 cleared them";
}

TEST_F(Uvq, GeneSplicingPaysItsDrawnFactorOnEveryLine)
{
    struct Case {
        std::initializer_list<int32_t> words;
        // In these cases the first word sets m and the other four set f. Words {2, 1, 1, 1, 1}
        // give m = 3 and f = 60, so each line pays 180 times the bet.
        int32_t perBet; // f x m
    } cases[] = {
        {{0, 0, 0, 0, 0}, 100 * 1},
        {{2, 1, 1, 1, 1}, 60 * 3},
        {{1, 3, 3, 3, 0}, 10 * 2},
        {{3, 3, 3, 3, 3}, 2 * 4},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLinesTwentyFive[0], {kGene, kGene, kGene, 0x1, 0x2});
        w.onLine(kLinesTwentyFive[1], {0x1, 0x2, kGene, kGene, kGene});
        shown.spin(w, 3, 2, c.words);
        EXPECT_EQ(g_spin.onScrItem[0], c.perBet * 3);
        EXPECT_EQ(g_spin.onScrItem[1], c.perBet * 3);
        // Unlike the survival rounds, the award is paid in full on both lines.
        EXPECT_EQ(g_spin.nPay, 2 * c.perBet * 3);
        EXPECT_EQ(g_spin.bnsSLine[0], 3);
        EXPECT_EQ(g_spin.bnsSLine[1], 8);
        EXPECT_EQ(g_spin.nFeature3, 1);
        // The factor m is reported here as word 0 modulo 4 plus 1, so a first word of 2 shows 3.
        EXPECT_EQ(g_spin.posSpecial2[0], int32_t(uint32_t(*c.words.begin()) % 4 + 1));
    }
}

TEST_F(Uvq, LinesPayTheWildForPayingSymbolsOnly)
{
    // The last case has a wild between two survival symbols. It must neither pay nor name a
    // survival line, which is why nFeature2 is checked in every case.
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t perBet, code;
    } cases[] = {
        {"the top award", {0x1, 0x1, 0x1, 0x1, 0x1}, 1024, 5},
        {"wilds stand in", {0x1, 0x200, 0x1, 0x200, 0x1}, 1024, 5},
        {"four from the right", {0x8, 0x40, 0x40, 0x200, 0x40}, 2, 9},
        {"no wild in a survival run", {kSurvival, 0x200, kSurvival, 0x8, 0x10}, 0, 0},
    };
    for (const Case& c : cases) {
        spinLine(kLinesTwentyFive[0], c.line, 10, 1);
        EXPECT_EQ(g_spin.nPay, c.perBet * 10) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        EXPECT_EQ(g_spin.nFeature2, 0) << c.what;
    }
}

TEST_F(Uvq, RabbitsCountReelsInAnyRowOnTheTotalBet)
{
    struct Case {
        int32_t word0, multiplier;
    } cases[] = {{0, 3}, {2, 1}, {4, 2}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // Two rabbits on reel 1, with one each on reels 2 and 4, make three reels; counting
        // positions would give four.
        w.above[0] = w.below[0] = kRabbit; // one reel, counted once
        w.stop[1] = kRabbit;
        w.below[3] = kRabbit;
        shown.spin(w, 2, 5, {c.word0});
        // The award is on the total bet, 2 coins on 5 lines. Word 0 at 0 gives 3 x 10 x 10 = 300.
        EXPECT_EQ(g_spin.nFeature1, c.multiplier * 10 * 2 * 5);
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature1);
        // Row 0 is the stop, 1 the row above and 2 the row below, with -1 for a reel without a
        // rabbit. Reel 1 has one above and one below and reports the 1.
        const int32_t rows[5] = {1, 0, -1, 2, -1};
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], rows[r]) << r;
    }
    clearSpin();
    window two;
    // Two reels are one short of the award.
    two.stop[0] = two.stop[4] = kRabbit;
    shown.spin(two, 2, 5);
    EXPECT_EQ(g_spin.nPay, 0);
}

// Reports picks as pairs of number and amount; the tests build their own windows, since the pick
// symbols stand in different places.
class Blismo : public shownFixture<mchBLISMO> {
protected:
    void report(const std::vector<std::pair<int, int>>& picks)
    {
        // 135 resets the list and so also restarts the limit of six reports that the bounds test
        // relies on.
        m.UpdateSomeValues(135, 0, 0, 0, 0);
        for (auto [pick, amount] : picks)
            m.UpdateSomeValues(136, pick, amount, 0, 0);
    }
};

TEST_F(Blismo, ReportsOutsideTheBoundsAreIgnored)
{
    // Picks 1 to 18 and amounts 0 to 60 are accepted, and both ends of each range are covered. The
    // last case sends seven reports of 10, of which six count, hence 60.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> picks;
        int32_t amount;
    } cases[] = {
        {"pick 0", {{0, 10}}, 0},
        {"pick 19", {{19, 10}}, 0},
        {"amount 61", {{1, 61}}, 0},
        {"a negative amount", {{1, -5}}, 0},
        {"picks 1 and 18, amounts 0 and 60", {{1, 0}, {18, 60}}, 60},
        {"the seventh report since a reset", {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}}, 60},
    };
    for (const Case& c : cases) {
        clearSpin();
        report(c.picks);
        window w;
        w.onLine(kLinesTwentyFive[0], {kPick, kPick, kPick, 0x8, 0x10});
        shown.spin(w, 2, 1);
        EXPECT_EQ(g_spin.nPay, c.amount * 2) << c.what;
        // Also holds for reports that were refused, so a refused one is not counted as a round.
        EXPECT_EQ(m.reportedRounds(), 0) << c.what << ": the reports went with their spin";
    }
}

TEST_F(Blismo, EveryPickLinePaysTheReportedAmount)
{
    // The entry tells the run's length and side: 3 to 5 from the left, 8 and 9 for three and four
    // from the right.
    struct Case {
        std::initializer_list<uint32_t> line;
        int32_t entry;
    } cases[] = {
        {{kPick, kPick, kPick, 0x8, 0x10}, 3},    {{kPick, kPick, kPick, kPick, 0x10}, 4},
        {{kPick, kPick, kPick, kPick, kPick}, 5}, {{0x8, 0x10, kPick, kPick, kPick}, 8},
        {{0x8, kPick, kPick, kPick, kPick}, 9},
    };
    for (const Case& c : cases) {
        clearSpin();
        report({{3, 25}, {4, 15}});
        window w;
        w.onLine(kLinesTwentyFive[0], c.line);
        // Placed on the third line, which is why the spin plays three lines.
        w.onLine(kLinesTwentyFive[2], {kPick, kPick, kPick, 0x20, 0x40});
        shown.spin(w, 3, 3);
        EXPECT_EQ(g_spin.bnsSLine[0], c.entry);
        EXPECT_EQ(g_spin.bnsSLine[2], 3);
        // The amounts 25 and 15 add up to 40 a coin, and a longer run does not raise it: five
        // picks pay the same 120 as three.
        EXPECT_EQ(g_spin.onScrItem[0], 40 * 3);
        EXPECT_EQ(g_spin.onScrItem[2], 40 * 3);
        EXPECT_EQ(g_spin.nPay, 2 * 40 * 3);
        EXPECT_EQ(g_spin.nFeature1, 1);
        // Counts the two pick lines, while nFeature1 stays at 1.
        EXPECT_EQ(g_spin.firstScrCnt, 2);
    }
}

TEST_F(Blismo, LinesPayWithTheWild)
{
    window w;
    // Here 0x1000 is the wild, although the same value is the rabbit on machine 8026. Symbol
    // values belong to one machine and cannot be carried over.
    w.onLine(kLinesTwentyFive[0], {0x1, 0x1000, 0x1, 0x1000, 0x1});
    w.onLine(kLinesTwentyFive[1], {0x10, 0x10, 0x800, 0x1000, 0x800});
    shown.spin(w, 10, 2);
    EXPECT_EQ(g_spin.onScrItem[0], 1000 * 10) << "the top award";
    EXPECT_EQ(g_spin.onScrItem[1], 5 * 10) << "three 0x800 from the right";
    EXPECT_EQ(g_spin.bnsSLine[1], 8);
}

TEST_F(Blismo, ClockRoundsFromTheWords)
{
    // Entry 0 of compete holds the number of rounds and the entries after it one round each. An
    // entry below 5 adds itself plus 1, and an entry of 5 multiplies the total so far by five: {3,
    // 1, 5, 4} gives 2, then 10, then 15.
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        std::vector<int32_t> rounds; // compete from entry 0
        int32_t perStake;
    } cases[] = {
        {"three rounds, none multiplies", {0, 0, 0, 0, 0}, {3, 0, 0, 0}, 3},
        {"round 2 multiplies the total so far", {0, 2, 1, 4, 3}, {3, 1, 5, 4}, (2 * 5) + 5},
        {"j above a + 2: no round multiplies", {0, 14, 0, 1, 1}, {3, 0, 1, 1}, 5},
        {"j of 0 never multiplies", {0, 0, 4, 3, 3}, {3, 4, 3, 3}, 5 + 4 + 4},
        {"seven rounds, the last multiplies", {4, 1, 4, 0, 0, 0, 0, 0}, {7, 4, 0, 0, 0, 0, 0, 5}, (5 + 5) * 5},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // Three clocks on a single reel open the rounds, so positions are counted here and not
        // reels.
        w.above[1] = w.stop[1] = w.below[1] = kClock; // stacked on one reel
        shown.spin(w, 2, 4, c.words);
        EXPECT_EQ(g_spin.nFeature1, 2) << c.what;
        // The stake is 2 coins on 4 lines, so the seven-round case pays 50 x 8 = 400.
        EXPECT_EQ(g_spin.nFeature2, c.perStake * 8) << c.what;
        EXPECT_EQ(g_spin.nPay, g_spin.nFeature2) << c.what;
        for (size_t i = 0; i < c.rounds.size(); ++i)
            EXPECT_EQ(g_spin.compete[i], c.rounds[i]) << c.what << " entry " << i;
    }
    clearSpin();
    window two;
    // Two clocks on different reels stay below the three needed, so neither the award nor its mark
    // may appear.
    two.stop[0] = two.below[4] = kClock;
    shown.spin(two, 2, 4);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.nFeature1, 0);
}

// Two players at the same machine through the game manager: reports reach
// only the reporter's own next spin.
class ClientRoundsTwoPlayers : public slotstest::ManagedDriverFixture {
protected:
    SlotsPlayer* ann = nullptr;
    SlotsPlayer* bob = nullptr;

    void SetUp() override
    {
        // Has to run first, as it provides p, the player that becomes Ann.
        ManagedDriverFixture::SetUp();
        ann = p;
        // Bob is created with routing 1, the value that send and choose use to reach him; Ann has
        // 0.
        bob = newPlayer("Bob", 1);
    }
    void send(uint32_t routing, std::vector<int32_t> words)
    {
        // The message only points at the words. The by-value parameter keeps them alive until
        // onMessage returns.
        tag_SLOTS_SCRIPTMSG msg{int16_t(words.size()), words.data()};
        gm.onMessage(slotsMsg::SLOTS_SCRIPTMSG.wire, &msg, &conn, routing);
    }
    void choose(uint32_t id)
    {
        for (uint32_t routing : {0u, 1u})
            ask(id, routing);
        // A failed ASSERT leaves only this helper and not the test that called it.
        ASSERT_EQ(ann->machine->machineId, id);
        ASSERT_EQ(bob->machine->machineId, id);
    }
    // The next result shows the symbol on the stop row of reels 1-3.
    static tag_SLOTS_RESULT showing(const SlotsPlayer& who, uint32_t symbol)
    {
        // Starts from a copy of the player's next result, so the queue must not be empty. Only the
        // stops of reels 1 to 3 are changed, and the words and other reels stay as dealt.
        tag_SLOTS_RESULT r = who.resultQueue.front();
        const v2Data& d = *findVideo2Data(who.machine->machineId);
        for (int reel = 0; reel < 3; ++reel)
            for (int k = 0; k < d.nodes[reel]; ++k)
                if (d.strips[reel * d.stride + k].symbol == symbol)
                    r.stops[reel] = int16_t(k);
        // When a strip carries the symbol more than once, the last position is the one kept.
        return r;
    }
    // The money a spin of that result at 2 coins a line on 25 lines won.
    int64_t won(SlotsPlayer* who, const tag_SLOTS_RESULT& r)
    {
        // Credit is reset before every spin, so an earlier win or loss cannot affect this one.
        who->setCredit(1000000);
        // Replaces the next result, so that both players spin exactly the same one and any
        // difference comes from the reports.
        who->resultQueue.front() = r;
        int64_t before = who->bankrollCents();
        std::vector<int32_t> w = {110, 0, 2, 25, 0};
        send(who == ann ? 0 : 1, w);
        // The stake of 2 coins on 25 lines has left the bankroll, so 50 is added back to get the
        // win alone, in coins.
        return (who->bankrollCents() - before) / who->denomination() + 50;
    }
};

TEST_F(ClientRoundsTwoPlayers, ReportsReachOnlyTheReportersNextSpin)
{
    // For 8026 the rounds stop at the 36, so 10 + 20 = 30 counts and the 5 does not. For 8022 both
    // reports are at the limit, 60 + 60 = 120.
    struct Case {
        uint32_t id, symbol;
        std::vector<std::vector<int32_t>> reports;
        int32_t perBet; // what the reports add on each survival or pick line
    } cases[] = {
        {8026, kSurvival, {{138, 0, 10}, {138, 1, 20}, {138, 2, 36}, {138, 3, 5}}, 30},
        {8022, kPick, {{136, 1, 60}, {136, 2, 60}}, 120},
    };
    for (const Case& c : cases) {
        choose(c.id);
        // Built once from Ann's queue and used for both players, who sit at the same machine type
        // by now.
        const tag_SLOTS_RESULT r = showing(*ann, c.symbol);
        for (const auto& words : c.reports)
            send(0, words);
        // Bob spins while Ann's reports are waiting, so this is both the base amount and the check
        // that they do not reach him.
        const int64_t plain = won(bob, r);
        const int64_t reported = won(ann, r);
        ASSERT_GT(reported, plain) << c.id;
        // The drawn window may hold several lines with the symbol, so for 8022 only a multiple is
        // certain: 240 for each pick line.
        EXPECT_EQ((reported - plain) % (c.perBet * 2), 0) << c.id;
        if (c.id == 8026) {
            // Survival rounds are paid once however many lines show them, so here the difference
            // must be exactly 60.
            EXPECT_EQ(reported - plain, c.perBet * 2) << "paid once a spin";
        }
        EXPECT_EQ(won(ann, r), plain) << c.id << ": the reports went with the spin";
        for (const auto& words : c.reports)
            send(1, words);
        // Ann sends the reset of her machine after Bob has reported. If the two shared storage, it
        // would wipe his rounds and the next spin would pay only the plain amount.
        send(0, {c.id == 8026 ? 137 : 135});
        EXPECT_EQ(won(bob, r), reported) << c.id << ": Ann's reset leaves Bob's report";
    }
}

} // namespace

} // namespace clientRounds_test_unit
