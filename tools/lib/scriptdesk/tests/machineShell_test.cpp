// The machine shell on listed machines, through their shipped scripts with
// the slots server of this process behind them: what a spin takes, sends
// and shows, the bets it never sends, and its answers to the client's
// events. The traces are made here, at test time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "machineRun.h"
#include "shellTrace.h"
#include "spinContext.h"

namespace {

namespace srv = QV_SERVER_NS;
using qvMoney::Money;
using scriptdesk::MachineRun;
using scriptdesk::ServerMoney;
namespace word = scriptdesk::word;

using shelltrace::Call;
using shelltrace::callsIn;
using shelltrace::eventsIn;
using shelltrace::expectSameMoney;

struct OneSpin {
    std::uint32_t id;
    int bet;
    std::vector<std::int32_t> request; // the 8031's words
};

TEST(MachineShell, ASpinTakesOneResultSendsOneRequestAndStopsEachReelOnIt)
{
    const OneSpin cases[] = {
        {1001, 2, {110, 0, 2}}, {1050, 1, {110, 0, 1}}, {2014, 3, {110, 0, 3}},
        {2044, 1, {110, 0, 1}}, {3024, 2, {110, 0, 2}}, {6007, 1, {110, 0, 1, 0}},
    };
    for (OneSpin const& c : cases) {
        SCOPED_TRACE(c.id);
        MachineRun run(c.id, 11, {5000, qvMoney::Money::cents(5000 * 25), 25});
        ASSERT_TRUE(run.ok()) << run.why;
        run.raise(27, 0);
        ASSERT_TRUE(run.betTo(c.bet));
        std::vector<std::int32_t> request = c.request;
        if (request.size() == 4 && c.id == 6007)
            request[3] = run.global("sh_lines");
        std::size_t queuedBefore = run.desk->queued();
        run.desk->clearTrace();
        ASSERT_TRUE(run.press("spin"));
        auto const& trace = run.desk->trace;
        std::vector<Call> sent = callsIn(trace, "SendMsgToServer");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].words, request);
        EXPECT_EQ(callsIn(trace, "GetResultData").size(), 1u);
        EXPECT_EQ(run.global("g_resultsTaken"), 1);
        EXPECT_EQ(run.server->requests, 1);
        // The server sent one result in place of the one taken.
        EXPECT_EQ(run.desk->queued(), queuedBefore);
        // Every reel is asked for its stop before the result is taken, and
        // spins to it; one event 14 each.
        std::map<int, std::int32_t> stops;
        bool taken = false;
        for (Call const& k : callsIn(trace)) {
            if (k.name == "GetResultData")
                taken = true;
            if (k.name == "RandomPosition" && !taken)
                stops[k.words.at(0)] = std::stoi(k.result);
        }
        std::vector<Call> spins = callsIn(trace, "SpinReel");
        ASSERT_GE(spins.size(), 3u);
        for (Call const& k : spins) {
            int reel = k.words.at(0);
            ASSERT_TRUE(stops.count(reel)) << "reel " << reel;
            EXPECT_EQ(k.words.at(3), stops[reel]) << "reel " << reel;
            EXPECT_EQ(eventsIn(trace, "14 " + std::to_string(reel)), 1) << "reel " << reel;
        }
        // The meters show the money and win the server settled.
        EXPECT_EQ(run.global("g_lastWin"), run.server->lastPay());
        expectSameMoney(run);
        std::vector<Call> shown = callsIn(trace, "ShowNumber");
        ASSERT_GE(shown.size(), 3u);
        std::map<int, std::int32_t> last;
        for (Call const& k : shown)
            last[k.words.at(0)] = k.words.at(1);
        EXPECT_EQ(last[run.sprite("credit")], run.server->money().credit);
        EXPECT_EQ(last[run.sprite("win")], run.server->lastPay());
        EXPECT_EQ(run.desk->word(word::shellState), 0);
    }
}

TEST(MachineShell, TheTriggerOf2014TakesElevenResultsForOneRequest)
{
    MachineRun run(2014, 5, {1000000, Money::cents(1000000), 1});
    ASSERT_TRUE(run.ok()) << run.why;
    run.raise(27, 0);
    ASSERT_TRUE(run.betTo(3));
    bool triggered = false;
    for (int spin = 0; spin < 4000 && !triggered; ++spin) {
        std::int32_t takenBefore = run.global("g_resultsTaken");
        int requestsBefore = run.server->requests;
        run.desk->clearTrace();
        run.press("spin");
        triggered = run.global("sh_rounds") == 10;
        if (!triggered)
            continue;
        EXPECT_EQ(run.global("g_resultsTaken") - takenBefore, 11);
        EXPECT_EQ(run.server->requests - requestsBefore, 1);
        EXPECT_EQ(callsIn(run.desk->trace, "SendMsgToServer").size(), 1u);
        EXPECT_EQ(callsIn(run.desk->trace, "GetResultData").size(), 11u);
        EXPECT_EQ(callsIn(run.desk->trace, "SpinReel").size() % 11, 0u);
        EXPECT_EQ(run.global("g_lastWin"), run.server->lastPay());
    }
    EXPECT_TRUE(triggered) << "no trigger in 4,000 spins";
    expectSameMoney(run);
}

TEST(MachineShell, NeverSendsABetOutsideTheLimitsOrAboveTheCredits)
{
    // Bet one wraps past the most and past the credits.
    struct BetCase {
        std::uint32_t id;
        std::int32_t credit;
        int presses;
        int bet;
    };
    const BetCase bets[] = {
        {1001, 1000, 1, 2}, {1001, 1000, 2, 1}, {1001, 1, 1, 1}, {2014, 2, 2, 1}, {2014, 1000, 3, 1},
    };
    for (BetCase const& c : bets) {
        SCOPED_TRACE(std::to_string(c.id) + " credit " + std::to_string(c.credit));
        MachineRun run(c.id, 1, {c.credit, qvMoney::Money::cents(c.credit), 1});
        ASSERT_TRUE(run.ok()) << run.why;
        for (int i = 0; i < c.presses; ++i)
            run.press("betone");
        EXPECT_EQ(run.global("sh_bet"), c.bet);
    }
    // No credits: the spin sends and takes nothing.
    MachineRun broke(1001, 1, {0, Money::cents(0), 1});
    ASSERT_TRUE(broke.ok()) << broke.why;
    std::size_t queued = broke.desk->queued();
    broke.press("spin");
    broke.press("betmax");
    EXPECT_EQ(callsIn(broke.desk->trace, "SendMsgToServer").size(), 0u);
    EXPECT_EQ(callsIn(broke.desk->trace, "GetResultData").size(), 0u);
    EXPECT_EQ(broke.server->requests, 0);
    EXPECT_EQ(broke.desk->queued(), queued);
    // Bet max takes what the credits allow and spins.
    MachineRun low(1001, 1, {1, Money::cents(1), 1});
    ASSERT_TRUE(low.ok()) << low.why;
    low.press("betmax");
    std::vector<Call> sent = callsIn(low.desk->trace, "SendMsgToServer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].words, (std::vector<std::int32_t>{110, 0, 1}));
    expectSameMoney(low);
}

// SPIN with the credits below the bet sends nothing and says why, in text
// 158's seventh line, on every family's shell; the words go once the meters
// change (a bet pressed).
TEST(MachineShell, SpinWithTooFewCreditsSaysSo)
{
    for (std::uint32_t id : {1001u, 2014u, 3001u, 4001u, 8020u, 8022u, 8111u}) {
        SCOPED_TRACE(id);
        MachineRun run(id, 1, {0, Money::cents(0), 1});
        ASSERT_TRUE(run.ok()) << run.why;
        run.raise(27, 0);
        run.desk->clearTrace();
        run.press("spin");
        EXPECT_EQ(callsIn(run.desk->trace, "SendMsgToServer").size(), 0u);
        std::vector<Call> texts = callsIn(run.desk->trace, "DisplayText");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().words, (std::vector<std::int32_t>{1, 158, 6}));
        run.desk->clearTrace();
        if (!run.press("betone"))
            run.press("betperline");
        texts = callsIn(run.desk->trace, "DisplayText");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().words, (std::vector<std::int32_t>{0, 158}));
    }
}

TEST(MachineShell, AWinForTheBankrollSaysWinnerPaid)
{
    // The top award, steered, at the most coins: the bankroll takes it and
    // text 158's second line names the amount in dollars and cents.
    MachineRun run(1001, 3, {100000, qvMoney::Money::cents(100000 * 25), 25});
    ASSERT_TRUE(run.ok()) << run.why;
    run.raise(27, 0);
    ASSERT_TRUE(run.betTo(2));
    run.steer(0);
    run.desk->clearTrace();
    run.press("spin");
    std::int32_t pay = run.global("g_lastWin");
    ASSERT_EQ(pay, run.server->lastPay());
    ASSERT_EQ(run.global("g_settledTo"), 1) << "pay " << pay;
    expectSameMoney(run);
    std::vector<Call> texts = callsIn(run.desk->trace, "DisplayText");
    ASSERT_FALSE(texts.empty());
    std::int64_t cents = std::int64_t(pay) * 25;
    EXPECT_EQ(texts.back().words,
              (std::vector<std::int32_t>{1, 158, 1, std::int32_t(cents / 100), std::int32_t(cents % 100), 0}));
}

// The money words and the credit meter at one look during a spin.
struct Look {
    bool ready;         // the shell takes the next spin: the reels rest
    std::int64_t worth; // the bankroll in cents
    std::int32_t credit, shownCredit, shownWin;
};

std::int64_t worthOf(MachineRun& run)
{
    return run.desk->bankroll().inCents();
}

// Presses SPIN and looks every 50 ms until the shell is ready again.
std::vector<Look> watchSpin(MachineRun& run)
{
    run.desk->clearTrace();
    run.desk->raise(15, run.sprite("spin"));
    std::vector<Look> looks;
    for (int i = 0; i < 2400; ++i) {
        Look k{run.desk->word(word::shellState) == 0, worthOf(run), run.desk->word(word::credit), -1, -1};
        for (Call const& c : callsIn(run.desk->trace, "ShowNumber")) {
            if (c.words.at(0) == run.sprite("credit"))
                k.shownCredit = c.words.at(1);
            if (c.words.at(0) == run.sprite("win"))
                k.shownWin = c.words.at(1);
        }
        looks.push_back(k);
        if (k.ready)
            break;
        run.desk->advance(50);
    }
    run.desk->settle();
    return looks;
}

// A winning spin shows the bet taken while its reels turn, its rounds'
// included, and the win only once they rest, on the credit meter and in
// the money words the panel's bankroll shows; the words then hold what the
// server holds. A machine left while the reels turn keeps the win in its
// words all the same, and the server's money that came meanwhile is not
// paid the win again.
TEST(MachineShell, TheWinShowsOnlyWhenTheReelsRest)
{
    struct Case {
        char const* what;
        std::uint32_t id;
        ServerMoney start;
        int bet, lines;
        int settledTo;                            // where the win goes: 0 credits, 1 bankroll
        std::function<bool(MachineRun&)> arrange; // the next spin wins so
    };
    const Case cases[] = {
        {"classic", 1001, {100000, Money::cents(100000), 1}, 2, 1, 0, nullptr},
        {"classic top award",
         1001,
         {100000, Money::cents(100000 * 25), 25},
         2,
         1,
         1,
         [](MachineRun& run) {
             run.steer(0);
             return true;
         }},
        {"video free games",
         7002,
         {100000, Money::cents(100000), 1},
         1,
         25,
         0,
         [](MachineRun& run) {
             return shelltrace::putFirst(run, 1, 25,
                                         [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature2 != 0; });
         }},
    };
    // Watched to the rest; left mid-spin; or the server's money message
    // (as after a jackpot or a meter) arriving while the reels turn.
    enum class During { watched, left, serverMoney };
    for (Case const& c : cases) {
        for (During during : {During::watched, During::left, During::serverMoney}) {
            // Only an arranged win is met at once, when a spin cannot be repeated.
            if (during != During::watched && !c.arrange)
                continue;
            SCOPED_TRACE(std::string(c.what) + (during == During::left          ? ", left mid-spin"
                                                : during == During::serverMoney ? ", server's money mid-spin"
                                                                                : ""));
            MachineRun run(c.id, 3, c.start);
            ASSERT_TRUE(run.ok()) << run.why;
            run.raise(27, 0);
            for (int i = 0; i <= 30 && run.global("sh_lines") != c.lines; ++i)
                run.press("lines");
            ASSERT_TRUE(run.betTo(c.bet));
            std::int32_t const cost = c.bet * (c.id == 7002 ? c.lines : 1);
            std::int32_t const denom = c.start.denomination;
            // Spins until one wins where the case says (the arranged spin at once).
            for (int spin = 0; spin < 200; ++spin) {
                if (c.arrange) {
                    ASSERT_TRUE(c.arrange(run)) << "no such result";
                }
                std::int32_t const credit0 = run.desk->word(word::credit);
                std::int64_t const worth0 = worthOf(run);
                if (during != During::watched) {
                    run.desk->clearTrace();
                    run.desk->raise(15, run.sprite("spin"));
                    // Once the spin is judged (its rounds' results in).
                    for (int i = 0; i < 200 && run.global("sh_owed") == 0; ++i)
                        run.desk->advance(50);
                    ASSERT_NE(run.desk->word(word::shellState), 0) << "the reels rest at once";
                    if (during == During::left) {
                        run.raise(20, std::int32_t(c.id));
                    } else {
                        ServerMoney m = run.server->money();
                        run.desk->clearTrace();
                        run.desk->applyMoney(slotsUserInfoFlag::moneyResync, m.denomination, m.credit, m.bankroll);
                        // The meters wait for the reels.
                        for (Call const& k : callsIn(run.desk->trace, "ShowNumber"))
                            EXPECT_NE(k.words.at(0), run.sprite("credit")) << k.words.at(1);
                        run.desk->settle();
                        EXPECT_EQ(run.desk->word(word::shellState), 0);
                    }
                    ASSERT_GT(run.server->lastPay(), 0);
                    expectSameMoney(run);
                    break;
                }
                std::vector<Look> looks = watchSpin(run);
                std::int32_t const pay = run.server->lastPay();
                if (pay == 0 || run.global("g_settledTo") != c.settledTo) {
                    ASSERT_FALSE(c.arrange) << "the arranged spin paid " << pay;
                    continue;
                }
                ASSERT_GE(looks.size(), 3u);
                ASSERT_TRUE(looks.back().ready);
                EXPECT_EQ(c.id == 7002, run.global("sh_rounds") > 0);
                for (std::size_t i = 0; i + 1 < looks.size(); ++i) {
                    SCOPED_TRACE("look " + std::to_string(i));
                    EXPECT_FALSE(looks[i].ready);
                    EXPECT_EQ(looks[i].credit, credit0 - cost);
                    EXPECT_EQ(looks[i].shownCredit, credit0 - cost);
                    EXPECT_EQ(looks[i].worth, worth0 - std::int64_t(cost) * denom);
                    EXPECT_EQ(looks[i].shownWin, 0);
                }
                Look const& rest = looks.back();
                std::int32_t const toCredit = c.settledTo == 0 ? pay : 0;
                EXPECT_EQ(rest.credit, credit0 - cost + toCredit);
                EXPECT_EQ(rest.shownCredit, rest.credit);
                EXPECT_EQ(rest.worth, worth0 + std::int64_t(pay - cost) * denom);
                EXPECT_EQ(rest.shownWin, pay);
                expectSameMoney(run);
                break;
            }
            EXPECT_GT(run.server->lastPay(), 0) << "no win in 200 spins";
        }
    }
}

// Every button starts disabled, and a disabled button hears no click: once
// the shell runs, HELP and STOP must be among the buttons it enables.
TEST(MachineShell, HelpAndStopAnswerAClickOnceTheShellRuns)
{
    MachineRun run(1001, 2, {1000, Money::cents(1000), 1});
    ASSERT_TRUE(run.ok()) << run.why;
    run.raise(27, 0);
    std::set<std::int32_t> enabled;
    for (Call const& c : callsIn(run.desk->trace, "enable_sprites"))
        if (!c.words.empty() && c.words.front() == 1)
            enabled.insert(c.words.begin() + 1, c.words.end());
    for (char const* role : {"help", "stop"}) {
        ASSERT_GT(run.sprite(role), 0) << role;
        EXPECT_TRUE(enabled.count(run.sprite(role))) << role;
    }
}

TEST(MachineShell, AnswersTheClientsEvents)
{
    MachineRun run(1001, 2, {1000, Money::cents(1000), 1});
    ASSERT_TRUE(run.ok()) << run.why;
    run.raise(27, 0);
    // A dialog holds the controls until it closes.
    for (std::int32_t dialog : {0x70006, 0x70008}) {
        run.desk->clearTrace();
        run.raise(28, dialog);
        run.press("spin");
        EXPECT_EQ(callsIn(run.desk->trace, "SendMsgToServer").size(), 0u) << dialog;
        run.raise(13, dialog);
        run.press("spin");
        EXPECT_EQ(callsIn(run.desk->trace, "SendMsgToServer").size(), 1u) << dialog;
        std::vector<Call> enables = callsIn(run.desk->trace, "enable_sprites");
        ASSERT_FALSE(enables.empty());
        EXPECT_EQ(enables.front().words.at(0), 0);
        EXPECT_EQ(enables.back().words.at(0), 1);
    }
    // The server's credit (event 19) and a redraw (22-24) show the meters.
    run.desk->clearTrace();
    run.desk->applyMoney((slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit), 0, 777, Money());
    run.desk->settle();
    std::vector<Call> shown = callsIn(run.desk->trace, "ShowNumber");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().words, (std::vector<std::int32_t>{run.sprite("credit"), 777, 1}));
    for (int kind : {22, 23, 24}) {
        run.desk->clearTrace();
        run.raise(kind, 0);
        EXPECT_EQ(callsIn(run.desk->trace, "ShowNumber").size(), 3u) << kind;
    }
    // The machine goes away mid-spin: the reels' stops show nothing more and
    // the buttons do nothing.
    run.desk->clearTrace();
    run.desk->raise(15, run.sprite("spin"));
    run.desk->raise(20, 1001);
    run.desk->settle();
    run.press("spin");
    run.press("betone");
    EXPECT_EQ(callsIn(run.desk->trace, "SendMsgToServer").size(), 1u);
    bool gone = false;
    for (std::string const& line : run.desk->trace) {
        if (line.find(" event 20 1001") != std::string::npos) {
            gone = true;
        } else if (gone) {
            EXPECT_EQ(line.find(" client."), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(gone);
}

// A machine that is going shows nothing more: the money the server sends
// as the next machine comes (event 19) and the display's redraws (22-24)
// reach the going machine's shell too, and its meters' ids may name the
// next machine's displays (4009's credit meter is another machine's 135).
TEST(MachineShell, AMachineThatIsGoingShowsNoMeters)
{
    for (std::uint32_t id : {1001u, 4009u, 8101u}) {
        SCOPED_TRACE(id);
        MachineRun run(id, 2, {1000, Money::cents(1000), 1});
        ASSERT_TRUE(run.ok()) << run.why;
        run.raise(27, 0);
        run.raise(20, std::int32_t(id));
        run.desk->clearTrace();
        run.desk->applyMoney((slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit), 0, 400, Money::cents(0));
        run.desk->settle();
        for (int kind : {22, 23, 24})
            run.raise(kind, 0);
        EXPECT_TRUE(callsIn(run.desk->trace, "ShowNumber").empty());
        EXPECT_TRUE(callsIn(run.desk->trace, "DisplayText").empty());
    }
}

} // namespace
