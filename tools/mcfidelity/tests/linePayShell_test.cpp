// The machine shell on line-pay machines, through their shipped scripts
// with the slots server of this process behind them: the respin series of
// 8111, 8115 and 8119 inside one request, the owed free spins of 8015 and
// 8030 claimed as the server's ledger holds them, and 8016's fuse, whose
// coins only the server's money brings. The traces are made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "linePayMachines.h"
#include "machineRun.h"
#include "shellTrace.h"
#include "spinGlobals.h"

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
bool lineCommand(std::int32_t c) { return c == 110 || (c >= 130 && c <= 139); }

bool spinUntil(MachineRun& run, int most, std::function<bool()> const& found)
{
    return shelltrace::spinUntil(run, most, found, lineCommand);
}

// The reels each shown round of the last spin started, in order.
std::vector<std::vector<std::int32_t>> reelsByRound(MachineRun& run)
{
    std::vector<Call> spins = callsIn(run.desk->trace, "SpinReel");
    std::vector<std::vector<std::int32_t>> rounds;
    std::size_t at = 5;  // the spin's own five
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
        std::vector<std::int32_t> spun;  // the reels every respin starts; empty: by the held count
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
        auto triggers = [&] {
            heldCount = srv::nFeature2;
            return srv::nRespin > 0;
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

TEST(LinePayShell, OwedFreeSpinsAreClaimedAtTheWinningStakeChargedNothingNeverOneMore)
{
    for (std::uint32_t id : {8015u, 8030u}) {
        SCOPED_TRACE(id);
        auto run = started(id, 3, 2, 9);
        ASSERT_TRUE(run->ok());
        auto grants = [] { return srv::nFeature3 > 0; };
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
        other.setMoney({10000000, 10000000, 0, 1});
        for (int i = 0; i < 400 && srv::plukFirecrackers() < 45; ++i)
            other.receive({110, 0, 5, 5});
        ASSERT_GE(srv::plukFirecrackers(), 45);
    }
    std::filesystem::remove_all(otherDir);
    int fuses = 0;
    for (int spin = 0; spin < 200 && fuses < 1; ++spin) {
        int resyncs = run->server->resyncs;
        std::int32_t scriptMeter = run->global("g_firecrackers");
        ASSERT_TRUE(spinUntil(*run, 1, [] { return true; }));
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
