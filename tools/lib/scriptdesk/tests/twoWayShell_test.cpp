// The machine shell on the two-way machines (8006-8013), through their
// shipped scripts with the slots server of this process behind them: the
// free spins 8010, 8011 and 8012 grant are claimed as the server's ledger
// owes them, at the stake that won them and charged nothing, and every
// request is a spin. The traces are made here, at test time.
#include <gtest/gtest.h>

#include <functional>

#include "machineRun.h"
#include "shellTrace.h"
#include "spinContext.h"

namespace twoWayShell_test_unit {

namespace srv = QV_SERVER_NS;
using scriptdesk::MachineRun;
using shelltrace::Call;
using shelltrace::callsIn;
using shelltrace::expectSameMoney;
using shelltrace::started;
namespace word = scriptdesk::word;

// What a granting result leaves in the server's spin words.
struct Granting {
    std::uint32_t id;
    std::function<bool(const QV_SERVER_NS::SpinContext&)> grants;
};

Granting const kGranting[] = {
    {8010, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature1 > 0; }}, // a line of three 0x800
    {8011,
     [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature1 == 4 && s.nFeature2 > 0; }}, // 0x1000 on reels 1, 3, 5
    {8012, [](const QV_SERVER_NS::SpinContext& s) { return s.nFeature3 > 0; }},               // a line of three 0x400
};

// One press of the spin button; the request it sent (empty when none).
std::vector<std::int32_t> spinOnce(MachineRun& run)
{
    run.desk->clearTrace();
    run.press("spin");
    std::vector<Call> sent = callsIn(run.desk->trace, "SendMsgToServer");
    EXPECT_LE(sent.size(), 1u);
    return sent.empty() ? std::vector<std::int32_t>() : sent[0].words;
}

// Puts a result that grants free spins at the bet first in both queues and
// plays it; false when none was found.
bool playGrant(MachineRun& run, Granting const& g, int bet, int lines)
{
    scriptdesk::SpinResult made;
    if (!run.server->makeFirst(bet, lines, g.grants, 400000, made))
        return false;
    run.desk->replaceFront(made);
    std::vector<std::int32_t> sent = spinOnce(run);
    EXPECT_EQ(sent, (std::vector<std::int32_t>{110, 0, bet, lines, 0}));
    return true;
}

// Claims until the ledger owes nothing: each claim at the owed stake, word
// 4 = 1, charged nothing, the script's count the server's after each.
// The number of claims comes back.
int claimAll(MachineRun& run, int bet, int lines)
{
    int claims = 0;
    for (; claims < 300 && run.global("vs_owed") > 0; ++claims) {
        std::int32_t credit = run.desk->word(word::credit);
        int resyncs = run.server->resyncs;
        std::vector<std::int32_t> sent = spinOnce(run);
        EXPECT_EQ(sent, (std::vector<std::int32_t>{110, 0, bet, lines, 1})) << "claim " << claims;
        EXPECT_EQ(run.server->resyncs, resyncs) << "the claim was refused";
        EXPECT_EQ(run.global("vs_owed"), run.server->owedRespins());
        EXPECT_EQ(run.global("g_lastWin"), run.server->lastPay());
        if (run.global("g_settledTo") == 0) {
            EXPECT_EQ(run.desk->word(word::credit), credit + run.server->lastPay()) << "charged for a free spin";
        }
        expectSameMoney(run);
        if (testing::Test::HasFailure())
            break;
    }
    return claims;
}

TEST(TwoWayShell, ClaimsEachOwedFreeSpinAtTheWinningStakeChargedNothing)
{
    for (Granting const& g : kGranting) {
        SCOPED_TRACE(g.id);
        auto run = started(g.id, 3, 2, 25);
        ASSERT_TRUE(run->ok());
        ASSERT_TRUE(playGrant(*run, g, 2, 25)) << "no result grants free spins";
        std::int32_t owed = run->global("vs_owed");
        ASSERT_GT(owed, 0);
        EXPECT_EQ(run->server->owedRespins(), owed);
        // The player moves to another bet; each claim keeps the winning stake.
        run->press("lines");
        ASSERT_TRUE(run->betTo(1));
        int claims = claimAll(*run, 2, 25);
        EXPECT_GE(claims, owed);
        EXPECT_EQ(run->global("vs_owed"), 0);
        EXPECT_EQ(run->server->owedRespins(), 0);
        // Never one more: the next request is the player's own, charged.
        std::int32_t credit = run->desk->word(word::credit);
        std::vector<std::int32_t> sent = spinOnce(*run);
        ASSERT_EQ(sent.size(), 5u);
        EXPECT_EQ(sent[2], 1);
        EXPECT_EQ(sent[3], 1);
        EXPECT_EQ(sent[4], 0);
        if (run->global("g_settledTo") == 0) {
            EXPECT_EQ(run->desk->word(word::credit), credit - 1 + run->server->lastPay());
        }
        expectSameMoney(*run);
    }
}

TEST(TwoWayShell, FreeSpinsWonAtTwoStakesPlayAtTheSmaller)
{
    // Spins owed at 2 x 25 and a denomination of 25 wait while the player
    // plays at a denomination of 1; a grant there at 3 x 10 joins them, and
    // all play at 2 x 10 and the smaller denomination.
    Granting const& g = kGranting[2];
    auto run = started(g.id, 5, 2, 25);
    ASSERT_TRUE(run->ok());
    auto denominate = [&](std::int32_t d) {
        scriptdesk::ServerMoney m = run->server->money();
        m.denomination = d;
        run->server->setMoney(m);
        run->desk->setWord(word::denomination, d);
    };
    denominate(25);
    ASSERT_TRUE(playGrant(*run, g, 2, 25));
    std::int32_t owedFirst = run->global("vs_owed");
    ASSERT_GT(owedFirst, 0);
    denominate(1);
    for (int i = 0; i < 40 && run->global("sh_lines") != 10; ++i)
        run->press("lines");
    ASSERT_TRUE(run->betTo(3));
    ASSERT_TRUE(playGrant(*run, g, 3, 10));
    EXPECT_GT(run->global("vs_owed"), owedFirst);
    EXPECT_EQ(run->global("vs_owed"), run->server->owedRespins());
    claimAll(*run, 2, 10);
    EXPECT_EQ(run->global("vs_owed"), 0);
    EXPECT_EQ(run->server->owedRespins(), 0);
}

TEST(TwoWayShell, EveryRequestIsASpinAndClaimsOnlyWhatTheLedgerOwes)
{
    // Random bets and lines on every two-way machine: 8006-8009 send the
    // video spin's four words, the others a fifth that is 1 only while the
    // ledger owes a spin (never on 8013, which grants none).
    for (std::uint32_t id = 8006; id <= 8013; ++id) {
        SCOPED_TRACE(id);
        auto run = started(id, 21, 1, 25);
        ASSERT_TRUE(run->ok());
        bool respinGroup = id >= 8010;
        for (int spin = 0; spin < 40; ++spin) {
            for (int i = spin % 5; i > 0; --i)
                run->press("lines");
            for (int i = spin % 3; i > 0; --i)
                run->press("betone");
            std::int32_t owed = run->server->owedRespins();
            std::vector<std::int32_t> sent = spinOnce(*run);
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent[0], 110);
            ASSERT_EQ(sent.size(), respinGroup ? 5u : 4u);
            if (respinGroup) {
                EXPECT_EQ(sent[4], owed > 0 ? 1 : 0) << "spin " << spin;
            }
            EXPECT_EQ(run->global("vs_owed"), run->server->owedRespins());
            EXPECT_EQ(run->global("g_lastWin"), run->server->lastPay());
            expectSameMoney(*run);
            if (testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace twoWayShell_test_unit
