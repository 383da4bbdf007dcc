// The machine shell on line-pay machines, through their shipped scripts
// with the slots server of this process behind them: the respin series of
// 8111, 8115 and 8119 inside one request, the owed free spins of 8015 and
// 8030 claimed as the server's ledger holds them, and 8016's fuse, whose
// coins only the server's money brings. The traces are made here.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "linePayMachines.h"
#include "machineRun.h"
#include "shellTrace.h"
#include "spinContext.h"

namespace linePayShell_test_unit {

namespace srv = QV_SERVER_NS;
using scriptdesk::MachineRun;
using shelltrace::Call;
using shelltrace::callsIn;
using shelltrace::expectSameMoney;
using shelltrace::started;
namespace word = scriptdesk::word;

// A line-pay machine sends spins, and nothing else but the client-played
// bonuses' reports.
bool lineCommand(std::int32_t c)
{
    return c == 110 || (c >= 130 && c <= 139);
}

bool spinUntil(MachineRun& run, int most, std::function<bool(const QV_SERVER_NS::SpinContext&)> const& found)
{
    return shelltrace::spinUntil(run, most, found, lineCommand);
}

// The reels each shown round of the last spin started, in order.
std::vector<std::vector<std::int32_t>> reelsByRound(MachineRun& run)
{
    std::vector<Call> spins = callsIn(run.desk->trace, "SpinReel");
    std::vector<std::vector<std::int32_t>> rounds;
    std::size_t at = 5; // the spin's own five
    for (int k = 1; k <= std::min(run.global("sh_rounds"), 30); ++k) {
        std::vector<std::int32_t> reels;
        int held = run.global("sh_heldReels", k);
        for (int r = 0; r < 5; ++r)
            if (!(held & (1 << r)) && at < spins.size())
                reels.push_back(spins[at++].words.at(0));
        rounds.push_back(reels);
    }
    EXPECT_EQ(at, spins.size()) << "reels started past the rounds";
    return rounds;
}

TEST(LinePayShell, RespinSeriesPlaysInTheTriggeringRequestOnTheReelsNotHeld)
{
    struct Case {
        std::uint32_t id;
        int lines, rounds;
        std::vector<std::int32_t> spun; // the reels every respin starts; empty: by the held count
    } const cases[] = {
        {8111, 9, 10, {0, 1, 2, 3, 4}},
        {8115, 9, 3, {0, 4}},
        {8119, 7, 5, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        auto run = started(c.id, 5, 2, c.lines);
        ASSERT_TRUE(run->ok());
        int heldCount = 0;
        auto triggers = [&](const QV_SERVER_NS::SpinContext& s) {
            heldCount = s.nFeature2;
            return s.nRespin > 0;
        };
        ASSERT_TRUE(shelltrace::putFirst(*run, 2, c.lines, triggers)) << "no result triggers the series";
        std::int32_t takenBefore = run->global("g_resultsTaken");
        run->desk->clearTrace();
        run->press("spin");
        std::vector<Call> sent = callsIn(run->desk->trace, "SendMsgToServer");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].words, (std::vector<std::int32_t>{110, 0, 2, c.lines}));
        // The trigger's result and one a respin, as the server took them.
        EXPECT_EQ(run->global("sh_rounds"), c.rounds);
        EXPECT_EQ(run->global("g_resultsTaken") - takenBefore, 1 + c.rounds);
        EXPECT_EQ(run->server->lastTaken().size(), std::size_t(1 + c.rounds));
        EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
        // The series goes to the credits whatever its size.
        EXPECT_EQ(run->global("g_settledTo"), 0);
        expectSameMoney(*run);
        std::vector<std::int32_t> spun = c.spun;
        if (spun.empty()) {
            // 8119 holds reels 1 and 2, and as many more as its held count.
            for (int r = 2; r < 5; ++r)
                if (heldCount <= r)
                    spun.push_back(r);
        }
        for (std::vector<std::int32_t> const& reels : reelsByRound(*run))
            EXPECT_EQ(reels, spun);
    }
}

// The series of each respin machine, on a result that triggers it, with
// every result after the trigger still on its way (the server sends the
// series' results once it has the request): the spin waits for them.
struct LateSeries {
    std::uint32_t id;
    int lines, rounds;
};
LateSeries const kLateSeries[] = {{8111, 9, 10}, {8115, 9, 3}, {8119, 7, 5}};

struct Held {
    std::deque<scriptdesk::SpinResult> results;
    std::function<void()> between;
};

Held triggerWithLateResults(MachineRun& run, int lines)
{
    auto triggers = [](const QV_SERVER_NS::SpinContext& s) { return s.nRespin > 0; };
    EXPECT_TRUE(shelltrace::putFirst(run, 2, lines, triggers)) << "no result triggers the series";
    Held held{run.desk->holdBack(1), std::move(run.desk->between)};
    run.desk->between = nullptr;
    return held;
}

void deliverLate(MachineRun& run, Held& late)
{
    for (scriptdesk::SpinResult const& r : late.results)
        run.desk->queueResult(r);
    run.desk->between = std::move(late.between);
}

TEST(LinePayShell, AStopWhileTheSeriesWaitsForItsResultsShowsTheWholeSeriesOnce)
{
    for (LateSeries const& c : kLateSeries) {
        SCOPED_TRACE(c.id);
        auto run = started(c.id, 5, 2, c.lines);
        ASSERT_TRUE(run->ok());
        Held late = triggerWithLateResults(*run, c.lines);
        std::int32_t takenBefore = run->global("g_resultsTaken");
        run->desk->clearTrace();
        // The player stops the reels at once (the client then says every
        // reel rests, none having moved yet) and presses spin again.
        run->desk->raise(15, run->sprite("spin"));
        run->desk->raise(15, run->sprite("stop"));
        run->desk->raise(15, run->sprite("spin"));
        EXPECT_NE(run->desk->word(word::shellState), 0) << "ready before the series was judged";
        deliverLate(*run, late);
        // Stopped again while the rounds show: the held reels say they rest
        // as well. (A step reaches the next reel's stop, never past a
        // round's.)
        for (int i = 0; i < 100 && run->desk->word(word::shellState) != 2; ++i)
            run->desk->settle(1100);
        EXPECT_EQ(run->desk->word(word::shellState), 2);
        run->desk->raise(15, run->sprite("stop"));
        run->desk->settle();
        EXPECT_EQ(callsIn(run->desk->trace, "SendMsgToServer").size(), 1u);
        EXPECT_EQ(run->desk->word(word::shellState), 0);
        EXPECT_EQ(run->global("sh_rounds"), c.rounds);
        EXPECT_EQ(run->global("g_resultsTaken") - takenBefore, 1 + c.rounds);
        EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
        expectSameMoney(*run);
        // Every round shown, each on the reels its machine leaves moving.
        EXPECT_EQ(run->global("sh_roundShown"), c.rounds);
        EXPECT_EQ(reelsByRound(*run).size(), std::size_t(c.rounds));
    }
}

// The server plays and settles the whole series once it has the request:
// a client without the rounds' results cannot know the money, so it shows
// no win, sends nothing more and lets the player only leave.
TEST(LinePayShell, ASeriesWhoseResultsNeverComeIsNotSettledAndTheMachineHalts)
{
    for (LateSeries const& c : kLateSeries) {
        SCOPED_TRACE(c.id);
        auto run = started(c.id, 5, 2, c.lines);
        ASSERT_TRUE(run->ok());
        triggerWithLateResults(*run, c.lines);
        std::int32_t credit = run->desk->word(word::credit), bankroll = run->desk->word(word::bankroll);
        run->desk->clearTrace();
        run->desk->raise(15, run->sprite("spin"));
        run->desk->settle(600000);
        // Charged for the spin, and nothing more.
        EXPECT_EQ(run->desk->word(word::credit), credit - 2 * c.lines);
        EXPECT_EQ(run->desk->word(word::bankroll), bankroll - 2 * c.lines);
        EXPECT_EQ(run->global("g_lastWin"), 0);
        EXPECT_NE(run->desk->word(word::shellState), 0);
        EXPECT_EQ(callsIn(run->desk->trace, "SpinReel").size(), 0u);
        std::vector<Call> texts = callsIn(run->desk->trace, "DisplayText");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().words, (std::vector<std::int32_t>{1, 158, 0})) << "\"Waiting for Attendant\"";
        run->desk->clearTrace();
        run->press("spin");
        run->press("betmax");
        EXPECT_TRUE(callsIn(run->desk->trace, "SendMsgToServer").empty());
        run->press("lobby");
        EXPECT_EQ(callsIn(run->desk->trace, "GotoLobby").size(), 1u);
    }
}

TEST(LinePayShell, OwedFreeSpinsAreClaimedAtTheWinningStakeChargedNothingNeverOneMore)
{
    for (std::uint32_t id : {8015u, 8030u}) {
        SCOPED_TRACE(id);
        auto run = started(id, 3, 2, 9);
        ASSERT_TRUE(run->ok());
        auto grants = [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature3 > 0; };
        ASSERT_TRUE(shelltrace::putFirst(*run, 2, 9, grants)) << "no result grants free spins";
        run->press("spin");
        ASSERT_GT(run->global("vs_owed"), 0);
        EXPECT_EQ(run->server->owedRespins(), run->global("vs_owed"));
        // The player moves to another bet; each claim keeps the winning
        // stake. The second claim wins free spins of its own, owed as well.
        run->press("lines");
        ASSERT_TRUE(run->betTo(1));
        int claims = 0;
        bool wonInAFreeSpin = false;
        for (; claims < 60 && run->global("vs_owed") > 0; ++claims) {
            if (claims == 1) {
                ASSERT_TRUE(shelltrace::putFirst(*run, 2, 9, grants));
            }
            std::int32_t owed = run->global("vs_owed");
            ASSERT_NO_FATAL_FAILURE(shelltrace::claimOnce(*run, {110, 0, 2, 9, 1}));
            wonInAFreeSpin |= run->global("vs_owed") >= owed;
        }
        EXPECT_TRUE(wonInAFreeSpin);
        EXPECT_EQ(run->global("vs_owed"), 0);
        // No claim past the owed ones: the next spin is the player's own,
        // charged at the player's bet, and the server refuses nothing.
        EXPECT_EQ(run->global("sh_bet"), 1);
        int resyncs = run->server->resyncs;
        run->desk->clearTrace();
        run->press("spin");
        std::vector<Call> sent = callsIn(run->desk->trace, "SendMsgToServer");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].words.at(2), 1);
        EXPECT_EQ(sent[0].words.at(4), 0);
        EXPECT_EQ(run->server->resyncs, resyncs);
        expectSameMoney(*run);
    }
}

TEST(LinePayShell, FuseCoinsComeOnlyWithTheServersMoney)
{
    // Another player of 8016 fills the shared meter, which this client
    // cannot count: the fuse its spin sets off pays what the server holds.
    auto run = started(8016, 8, 5, 5);
    ASSERT_TRUE(run->ok());
    std::string otherDir = (std::filesystem::temp_directory_path() / "linePayShellOther").string();
    {
        scriptdesk::ServerSide other(8016, 9, otherDir);
        other.setMoney({10000000, qvMoney::Money::cents(10000000), 1});
        for (int i = 0; i < 400 && srv::plukFirecrackers() < 45; ++i)
            other.receive({110, 0, 5, 5});
        ASSERT_GE(srv::plukFirecrackers(), 45);
    }
    std::filesystem::remove_all(otherDir);
    int fuses = 0;
    for (int spin = 0; spin < 200 && fuses < 1; ++spin) {
        int resyncs = run->server->resyncs;
        std::int32_t scriptMeter = run->global("g_firecrackers");
        ASSERT_TRUE(spinUntil(*run, 1, [](const QV_SERVER_NS::SpinContext&) { return true; }));
        std::int32_t fuse = run->server->lastFeature3();
        // The script's win never holds the fuse's coins; the money does.
        EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay() - fuse);
        expectSameMoney(*run);
        EXPECT_EQ(run->server->resyncs, resyncs + (fuse > 0 ? 1 : 0)) << "spin " << spin;
        if (fuse > 0) {
            ++fuses;
            EXPECT_GT(fuse, scriptMeter) << "the others' firecrackers were paid";
            EXPECT_EQ(run->global("g_firecrackers"), 0) << "the meter shown after a fuse";
        }
    }
    EXPECT_EQ(fuses, 1);
}

} // namespace linePayShell_test_unit
