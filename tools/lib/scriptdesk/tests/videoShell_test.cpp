// The machine shell on video machines, through their shipped scripts with
// the slots server of this process behind them: the rounds a request plays
// on further results, owed respins and dealt picks claimed as the server's
// ledger holds them, the choice buttons' word 4, 7003's strip switch and
// 7001's meter request. The traces are made here, at test time.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "machineRun.h"
#include "shellTrace.h"
#include "spinContext.h"

namespace videoShell_test_unit {

using scriptdesk::MachineRun;
using shelltrace::Call;
using shelltrace::callsIn;
using shelltrace::expectSameMoney;

using shelltrace::spinUntil;
using shelltrace::started;

TEST(VideoShell, RoundsPlayInTheRequestOnTheResultsTheServerTakes)
{
    struct Case {
        std::uint32_t id;
        int bet, lines, most;
    } const cases[] = {{7002, 1, 25, 3000}, {3012, 1, 9, 3000}, {3017, 1, 9, 3000}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        auto run = started(c.id, 7, c.bet, c.lines);
        ASSERT_TRUE(run->ok());
        std::int32_t takenBefore = 0;
        bool found = spinUntil(*run, c.most, [&](const QV_SERVER_NS::SpinContext&) {
            bool rounds = run->global("sh_rounds") > 0;
            if (!rounds)
                takenBefore = run->global("g_resultsTaken");
            return rounds;
        });
        ASSERT_TRUE(found) << "no rounds in " << c.most << " spins";
        auto const& trace = run->desk->trace;
        int rounds = run->global("sh_rounds");
        // One request; the spin's result and one a round, as the server took.
        EXPECT_EQ(callsIn(trace, "SendMsgToServer").size(), 1u);
        EXPECT_EQ(run->global("g_resultsTaken") - takenBefore, 1 + rounds);
        EXPECT_EQ(run->server->lastTaken().size(), size_t(1 + rounds));
        EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
        expectSameMoney(*run);
        std::vector<Call> reloads = callsIn(trace, "ReloadReelStrips");
        std::vector<Call> spins = callsIn(trace, "SpinReel");
        if (c.id == 7002) {
            // Fifteen free games a trigger, on the second strips, then the
            // main ones again.
            EXPECT_EQ(rounds % 15, 0);
            ASSERT_EQ(reloads.size(), 2u);
            EXPECT_NE(reloads[0].words.at(0), 0);
            EXPECT_EQ(reloads[0].words.at(1), 5);
            EXPECT_EQ(reloads[1].words, (std::vector<std::int32_t>{0, 5}));
            std::size_t first = 0, second = 0;
            for (std::size_t i = 0; i < trace.size(); ++i)
                if (trace[i].find(" client.ReloadReelStrips ") != std::string::npos)
                    (first ? second : first) = i;
            int spinsBetween = 0;
            for (std::size_t i = first; i < second; ++i)
                spinsBetween += trace[i].find(" client.SpinReel ") != std::string::npos;
            EXPECT_EQ(spinsBetween, 5 * std::min(rounds, 30));
        } else {
            EXPECT_TRUE(reloads.empty());
        }
        if (c.id == 3017) {
            // Each respin spins only the reels not held.
            std::size_t at = 5;
            bool someHeld = false;
            for (int k = 1; k <= std::min(rounds, 30); ++k) {
                int held = run->global("sh_heldReels", k);
                someHeld |= held != 0;
                for (int r = 0; r < 5; ++r) {
                    if (held & (1 << r))
                        continue;
                    ASSERT_LT(at, spins.size());
                    EXPECT_EQ(spins[at++].words.at(0), r) << "respin " << k;
                }
            }
            EXPECT_EQ(at, spins.size());
            EXPECT_TRUE(someHeld);
        }
    }
}

TEST(VideoShell, ClaimsOwedRespinsAtTheStakeThatWonThemChargedNothing)
{
    namespace srv = QV_SERVER_NS;
    // A result that grants respins (8004: its money scatter pays; 8005: its
    // feature line), first in both queues.
    struct Case {
        std::uint32_t id;
        std::function<bool(const QV_SERVER_NS::SpinContext&)> grants;
    } const cases[] = {
        {8004, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature2 > 0; }},
        {8005, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature1 > 0; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        auto run = started(c.id, 3, 2, 9);
        ASSERT_TRUE(run->ok());
        ASSERT_TRUE(shelltrace::putFirst(*run, 2, 9, c.grants)) << "no result grants respins";
        run->press("spin");
        ASSERT_GT(run->global("vs_owed"), 0);
        EXPECT_EQ(run->server->owedRespins(), run->global("vs_owed"));
        // The player moves to another bet; each claim keeps the winning stake.
        run->press("lines");
        ASSERT_TRUE(run->betTo(1));
        for (int claim = 0; claim < 40 && run->global("vs_owed") > 0; ++claim)
            ASSERT_NO_FATAL_FAILURE(shelltrace::claimOnce(*run, {110, 0, 2, 9, 1}));
        EXPECT_EQ(run->global("vs_owed"), 0);
        // The player's own bet stands again.
        EXPECT_EQ(run->global("sh_bet"), 1);
        run->desk->clearTrace();
        run->press("spin");
        std::vector<Call> sent = callsIn(run->desk->trace, "SendMsgToServer");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].words.at(2), 1);
        EXPECT_EQ(sent[0].words.at(4), 0);
    }
}

TEST(VideoShell, ADealtPickIsClaimedOnceInTheNextRequest)
{
    auto run = started(4012, 5, 1, 9);
    ASSERT_TRUE(run->ok());
    ASSERT_TRUE(spinUntil(*run, 4000, [&](const QV_SERVER_NS::SpinContext&) {
        return run->global("vs_pickCount") > 0;
    })) << "no bonus dealt";
    std::multiset<std::int32_t> dealt;
    for (int i = 0; i < run->global("vs_pickCount"); ++i)
        dealt.insert(run->global("vs_picks", i));
    EXPECT_EQ(run->server->picksDealt(), dealt.size());
    int resyncs = run->server->resyncs;
    run->desk->clearTrace();
    run->press("spin");
    std::vector<Call> sent = callsIn(run->desk->trace, "SendMsgToServer");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].words.size(), 5u);
    EXPECT_TRUE(dealt.count(sent[0].words[4])) << "word 4 " << sent[0].words[4];
    EXPECT_EQ(run->server->resyncs, resyncs);
    EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
    EXPECT_GE(run->server->lastPay(), sent[0].words[4]);
    EXPECT_EQ(run->global("vs_pickCount"), std::int32_t(run->server->picksDealt()));
    expectSameMoney(*run);
}

TEST(VideoShell, ChoiceButtonsSendTheirWordFour)
{
    // 2045's spin controls spin with their choice; 3004's bonus choice
    // stands for the spins after it; 7001 sends ten words, its meters 0.
    struct Case {
        std::uint32_t id;
        char const* press;
        bool spins;
        std::vector<std::int32_t> request;
    } const cases[] = {
        {2045, "choice1", true, {110, 0, 1, 1, 2}},
        {2045, "choice2", true, {110, 0, 1, 1, 4}},
        {3004, "choice2", false, {110, 0, 1, 1, 3}},
        {7001, "", false, {110, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.press);
        auto run = started(c.id, 9, 1, 1);
        ASSERT_TRUE(run->ok());
        run->desk->clearTrace();
        if (*c.press) {
            ASSERT_TRUE(run->press(c.press));
        }
        if (!c.spins)
            run->press("spin");
        std::vector<Call> sent = callsIn(run->desk->trace, "SendMsgToServer");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].words, c.request);
        EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
        expectSameMoney(*run);
    }
}

TEST(VideoShell, StripSwitchOf7003MakesTheResultsAnewWithinTheDiscardLimit)
{
    auto run = started(7003, 4, 1, 25);
    ASSERT_TRUE(run->ok());
    run->desk->clearTrace();
    ASSERT_TRUE(run->press("choice1"));
    auto const& trace = run->desk->trace;
    std::vector<Call> sent = callsIn(trace, "SendMsgToServer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].words, (std::vector<std::int32_t>{103, 1}));
    EXPECT_EQ(callsIn(trace, "FlushResultBuffer").size(), 1u);
    std::vector<Call> reloads = callsIn(trace, "ReloadReelStrips");
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_NE(reloads[0].words.at(0), 0);
    EXPECT_EQ(reloads[0].words.at(1), 4);
    // The ten results made on the second strips are all in before a spin,
    // and the spin takes the first of them and pays as the server.
    EXPECT_EQ(run->desk->queued(), 10u);
    EXPECT_EQ(run->server->queued(), 10u);
    ASSERT_TRUE(spinUntil(*run, 20, [](const QV_SERVER_NS::SpinContext&) { return true; }));
    EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
    EXPECT_EQ(run->desk->word(scriptdesk::word::seqId), run->server->lastTaken().at(0));
    expectSameMoney(*run);
    // Back and forth at once: the machine's choosing and nine switches are
    // the ten a minute the server makes anew; the shell refuses the rest.
    run->desk->clearTrace();
    for (int i = 0; i < 12; ++i)
        run->press(i % 2 ? "choice1" : "choice0");
    EXPECT_EQ(callsIn(run->desk->trace, "SendMsgToServer").size(), 8u);
    for (Call const& c : callsIn(run->desk->trace, "SendMsgToServer"))
        EXPECT_EQ(c.words.at(0), 103);
    spinUntil(*run, 5, [](const QV_SERVER_NS::SpinContext&) { return false; });
    EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
    expectSameMoney(*run);
}

TEST(VideoShell, MetersOf7001RunOnTheClientAndNeverGoToTheServer)
{
    MachineRun run(7001, 2, {1000000, qvMoney::Money::cents(1000000), 1});
    ASSERT_TRUE(run.ok()) << run.why;
    run.raise(27, 0);
    // The five meters of the layout start growing when the machine shows.
    std::vector<Call> started = callsIn(run.desk->trace, "StartProgressiveBar");
    ASSERT_EQ(started.size(), 5u);
    std::set<std::int32_t> sprites;
    for (Call const& c : started) {
        EXPECT_EQ(c.words.at(1), 1);
        sprites.insert(c.words.at(0));
    }
    EXPECT_EQ(sprites.size(), 5u);
    EXPECT_EQ(sprites.count(0), 0u);
    // Every request is a spin of ten words whose meter words are 0.
    ASSERT_TRUE(run.betTo(5));
    for (int spin = 0; spin < 40; ++spin) {
        run.desk->clearTrace();
        run.press("spin");
        std::vector<Call> sent = callsIn(run.desk->trace, "SendMsgToServer");
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].words.size(), 10u);
        EXPECT_EQ(sent[0].words[0], 110);
        for (int w = 4; w < 10; ++w)
            EXPECT_EQ(sent[0].words[size_t(w)], 0) << "word " << w;
        EXPECT_EQ(run.global("g_lastWin"), run.server->lastPay());
        expectSameMoney(run);
    }
}

TEST(VideoShell, AMeterHitOf7001TakesTheServersMoneyAndRestartsTheMeter)
{
    namespace srv = QV_SERVER_NS;
    MachineRun run(7001, 3, {1000000, qvMoney::Money::cents(1000000), 1});
    ASSERT_TRUE(run.ok()) << run.why;
    run.raise(27, 0);
    ASSERT_TRUE(run.betTo(5));
    ASSERT_EQ(run.global("sh_lines"), 20);
    // A result whose sub-game wins its meter at the full bet, first in both
    // queues.
    scriptdesk::SpinResult made;
    int hitMeter = -1;
    ASSERT_TRUE(run.server->makeFirst(
        5, 20,
        [&](const QV_SERVER_NS::SpinContext& s) {
            for (int k = 0; k < 5; ++k)
                if (s.bnsSpecial[k] == -1 && s.nJackpot > qvMoney::Money())
                    hitMeter = k;
            return hitMeter >= 0;
        },
        400000, made))
        << "no meter hit";
    run.desk->replaceFront(made);
    int resyncs = run.server->resyncs;
    run.desk->clearTrace();
    run.press("spin");
    EXPECT_EQ(run.server->resyncs, resyncs + 1);
    EXPECT_EQ(run.global("g_lastWin"), run.server->lastPay());
    expectSameMoney(run);
    std::vector<Call> restarted = callsIn(run.desk->trace, "SetProgressiveValue");
    ASSERT_EQ(restarted.size(), 1u);
    ASSERT_EQ(run.face.meters.size(), 5u);
    EXPECT_EQ(restarted[0].words.at(0), run.face.meters[size_t(hitMeter)].first);
    EXPECT_EQ(restarted[0].words.at(1), std::int32_t(run.face.meters[size_t(hitMeter)].second));
}

} // namespace videoShell_test_unit
