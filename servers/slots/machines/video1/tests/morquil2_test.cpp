// Machine 7002: its two pay tables by rule, the pick that skips the
// scatters, each scatter paid once in either game, the doubler of the free
// games, the result maker that turns to free-game results, and the free
// games through the server's spin driver.
#include <gtest/gtest.h>

#include <deque>

#include "../../../tests/clientConnection.h"
#include "../../../tests/slotsTestKit.h"
#include "allMachines.h"
#include "machineFactory.h"
#include "resultStreams.h"
#include "slotsPlayer.h"
#include "video1Machines.h"
#include "videoData.h"
#include "videoWindow.h"

namespace morquil2_test_unit {

namespace {

using namespace slotstest;
using namespace QV_SERVER_NS::videotest;

// Fixture that works on machine 7002's real strips. Its helpers turn wanted symbols into stop
// numbers and those into whole results, so a test can script what a main or free game shows
// without knowing where symbols lie on the strips.
class morquil2 : public SlotsFixture {
protected:
    // Looks the set up by name in the data of machine 7002. The tests use "main" for paid spins
    // and "free" for the second strips, and a stop found in one set means nothing in the other.
    const videoStripSet& strips(const char* name)
    {
        const videoStripSet* s = findVideoStrips(*findVideoData(7002), name);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // A stop of the set whose stop row shows the symbol, or (symbol 0) whose
    // window shows none of `avoid`.
    int16_t stopFor(const videoStripSet& s, int reel, uint32_t symbol, uint32_t avoid)
    {
        for (int i = 0; i < s.counts[reel]; ++i) {
            // Symbols are bits, so the three rows of the window are joined with | and tested
            // against avoid in one step. At the first and last stop the index runs one past the
            // strip's end, which stripSymbol has to accept.
            bool shows = (stripSymbol(s, reel, i - 1) | stripSymbol(s, reel, i) | stripSymbol(s, reel, i + 1)) & avoid;
            // When a symbol is asked for, avoid plays no part, so the rows above and below may
            // show anything. The first match is taken, which makes the answer the same on each
            // run.
            if (symbol ? stripSymbol(s, reel, i) == symbol : !shows)
                return int16_t(i);
        }
        // The failure is recorded without stopping the test, and stop 0 is returned just so the
        // caller has a valid index.
        ADD_FAILURE() << "no stop for " << symbol << " on reel " << reel;
        return 0;
    }
    // Builds a result from the wanted symbols, reel 1 first, where 0 asks for a window free of
    // avoid. The twenty words get the fixed numbers 500 to 519, so the draws taken from them are
    // the same each time.
    tag_SLOTS_RESULT result(const videoStripSet& s, std::initializer_list<uint32_t> want, uint32_t avoid)
    {
        tag_SLOTS_RESULT r{};
        int reel = 0;
        for (uint32_t w : want) {
            r.stops[reel] = stopFor(s, reel, w, avoid);
            ++reel;
        }
        for (int i = 0; i < 20; ++i)
            r.words[i] = 500 + i;
        return r;
    }
};

TEST_F(morquil2, PayRowsByRule)
{
    // Row 0 is the best award. Row 5 takes just 0x4 on reel 1, while row 6 has mask 0x6 and so
    // takes 0x4 or 0x2 there. A mask of all ones, as on reel 3 of row 69, accepts any symbol, and
    // that row therefore counts two reels.
    const lineTable& m = mchMORQUIL2::lines();
    ASSERT_EQ(m.count, 70);
    EXPECT_EQ(m.rows[0].pay, 10000);
    EXPECT_EQ(mchMORQUIL2::rowCount(true, 0), 5);
    EXPECT_EQ(m.rows[4].pay, 5000);
    EXPECT_EQ(m.rows[4].mask[4], 0x2u);
    EXPECT_EQ(m.rows[5].mask[0], 0x4u);
    EXPECT_EQ(m.rows[6].mask[0], 0x6u);
    EXPECT_EQ(m.rows[6].pay, 2000);
    EXPECT_EQ(m.rows[13].pay, 500); // 2 x4 after the first four symbols' fives
    EXPECT_EQ(mchMORQUIL2::rowCount(true, 13), 4);
    EXPECT_EQ(m.rows[69].mask[0], 0x802u);
    EXPECT_EQ(m.rows[69].mask[2], 0xFFFFFFFFu);
    EXPECT_EQ(m.rows[69].pay, 4);
    EXPECT_EQ(mchMORQUIL2::rowCount(true, 69), 2);
    // The table lacks the main game's first four rows, those of 0x1, so its row i stands for main
    // row i + 4. The pays are three times as high: 5000 becomes 15000, 2000 becomes 6000 and 4
    // becomes 12.
    const lineTable& f = mchMORQUIL2::freeGameLines();
    ASSERT_EQ(f.count, 66);
    EXPECT_EQ(f.rows[0].pay, 15000);
    EXPECT_EQ(f.rows[1].pay, 3000);
    EXPECT_EQ(f.rows[2].pay, 6000);
    EXPECT_EQ(f.rows[65].mask[0], 0x802u);
    EXPECT_EQ(f.rows[65].pay, 12);
    EXPECT_EQ(mchMORQUIL2::rowCount(false, 65), 2);
    for (int i = 0; i < f.count; ++i)
        EXPECT_FALSE(f.rows[i].mask[0] & 0x1) << "the free games pay no 0x1 row";
}

TEST_F(morquil2, PickSkipsTheScatters)
{
    // The window holds three 0x1000 for the pick and also three 0x2000, which would give free
    // games if they were by themselves. Both are shown to prove that the pick comes first.
    window w;
    w.stop[0] = w.above[2] = w.below[4] = 0x1000;
    w.above[0] = w.above[1] = w.below[3] = 0x2000;
    // The first number shown is the one that is won, the other two are display. Draws wrap at 75,
    // so 75 + 6 counts as 6 and must differ from 7, its neighbour across a boundary.
    struct {
        int32_t word;
        std::vector<int32_t> shown;
    } const cases[] = {{7, {6, 5, 20}}, {75 + 6, {5, 6, 20}}, {8, {20, 6, 5}}, {74, {100, 10, 3}}};
    for (const auto& c : cases) {
        spin<mchMORQUIL2>(7002, w, 2, 25, {c.word});
        EXPECT_EQ(std::vector<int32_t>(g_spin.compete, g_spin.compete + 3), c.shown) << c.word;
        // Two coins on 25 lines make a bet of 50, so draw 7 pays 6 * 50 = 300.
        EXPECT_EQ(g_spin.nFeature1, c.shown[0] * 50) << c.word;
        EXPECT_EQ(g_spin.nFeature2, 0) << "the free-game scatter is not looked at";
        EXPECT_EQ(g_spin.bnsSpecial[0], 0);
        EXPECT_EQ(g_spin.nPay, c.shown[0] * 50);
        EXPECT_EQ(five(g_spin.posSpecial), (std::vector<int32_t>{0, -1, 1, -1, 2}));
    }
}

TEST_F(morquil2, EachScatterPaysOnceInEitherGame)
{
    // Main game, on chosen windows.
    struct {
        // The multiples are of the total bet. Three, four or five of 0x2000 give the same 15 games
        // and differ just in pay, and four of each scatter add up to 5 + 20 = 25 times the bet.
        int freeReels, secondReels;
        int32_t multiple;
        int32_t games;
    } const cases[] = {{3, 0, 2, 15}, {5, 0, 10, 15}, {0, 3, 2, 0}, {0, 5, 80, 0}, {4, 4, 5 + 20, 15}, {2, 2, 0, 0}};
    for (const auto& c : cases) {
        window w;
        for (int r = 0; r < c.freeReels; ++r)
            w.above[r] = 0x2000;
        // The second scatter is filled from reel 5 leftwards, so its count cannot depend on a run
        // that starts at reel 1. It uses the row below, which leaves room for the first scatter on
        // the same reel.
        for (int r = 0; r < c.secondReels; ++r)
            w.below[4 - r] = 0x4000;
        spin<mchMORQUIL2>(7002, w, 1, 25, {0});
        EXPECT_EQ(g_spin.nPay, c.multiple * 25) << c.freeReels << "/" << c.secondReels;
        EXPECT_EQ(g_spin.nFeature2, c.games);
        EXPECT_EQ(g_spin.nFeature3, c.secondReels >= 3 ? 1 : 0);
        EXPECT_EQ(g_spin.bnsSpecial[1], 1);
    }
    // A free game on the second strips: three of each scatter, tripled pays.
    const videoStripSet& free = strips("free");
    registerAllMachines();
    std::unique_ptr<SlotsMachine> m = machineFactory::create(7002);
    ASSERT_NE(m, nullptr);
    // The avoid mask 0xE000 joins 0x2000, 0x4000 and 0x8000. It works on reels 4 and 5, the ones
    // asked for with 0, so they add no further scatter.
    tag_SLOTS_RESULT r = result(free, {0x2000, 0x2000, 0x2000, 0, 0}, 0xE000);
    // Bet and lines are set by hand because CalcRespinResult is called directly here, and nPay is
    // cleared so that it holds this game's pay alone.
    g_spin.betpl = 1;
    g_spin.lines = 25;
    g_spin.nPay = 0;
    m->CalcRespinResult(g_spin, &r, nullptr);
    // In a free game the line wins are read from onScrItem, one entry for each of the 25 lines.
    // They depend on the real strips, so they are summed instead of being written down.
    int32_t linePays = 0;
    for (int i = 0; i < 25; ++i)
        linePays += g_spin.onScrItem[i];
    // Three scatters pay 2 times the bet in the main game, and tripled that is 6 * 25 = 150.
    EXPECT_EQ(g_spin.bnsSpecial[0], 6 * 25);
    EXPECT_EQ(g_spin.nFeature2, 15);
    EXPECT_EQ(g_spin.nPay, linePays + 6 * 25) << "the scatter once, not twice";
    EXPECT_EQ(g_spin.bnsSpecial[1], 1);

    // The avoid mask 0x6000 keeps both scatters off the other four reels, so the 0x8000 on reel 3
    // is what the multiplier answers to.
    tag_SLOTS_RESULT d = result(free, {0, 0, 0x8000, 0, 0}, 0x6000);
    m->CalcRespinResult(g_spin, &d, nullptr);
    EXPECT_EQ(g_spin.bnsSpecial[1], 2) << "the doubler of a free game";
    EXPECT_EQ(g_spin.posSpecial2[2], 0);
    window doubler;
    doubler.stop[2] = 0x8000;
    spin<mchMORQUIL2>(7002, doubler, 1, 25, {0});
    EXPECT_EQ(g_spin.bnsSpecial[1], 1) << "never in the main game";
}

TEST_F(morquil2, ResultMakerTurnsToFreeGames)
{
    registerAllMachines();
    std::unique_ptr<SlotsMachine> m = machineFactory::create(7002);
    ASSERT_NE(m, nullptr);
    const videoStripSet& main = strips("main");
    const videoStripSet& free = strips("free");
    // Counts the cells, not the reels, that show 0x2000 in the fifteen places of the window, and
    // compares for equality.
    auto scatters = [](const videoStripSet& s, const tag_SLOTS_RESULT& r) {
        int n = 0;
        for (int reel = 0; reel < 5; ++reel)
            for (int d = -1; d <= 1; ++d)
                n += stripSymbol(s, reel, r.stops[reel] + d) == 0x2000;
        return n;
    };
    int c1 = 0, c2 = 0, c3 = 0, spins = 0;
    int made = 0;
    // Results are made until one triggers. The limit turns a maker that does not trigger into a
    // failed check below and not an endless loop.
    for (; made < 20000 && m->bonusCounter == 0; ++made) {
        std::unique_ptr<tag_SLOTS_RESULT> r = m->MakeResultItem(serverRandom(), false, c1, c2, c3, spins);
        // Checked both ways for each result: three or more scatters must set the counter to 15,
        // and with fewer it must not stand at 15.
        EXPECT_EQ(scatters(main, *r) >= 3, m->bonusCounter == 15);
    }
    ASSERT_EQ(m->bonusCounter, 15) << "no trigger in " << made << " results";
    // The next free result retriggers: its reel stops are scripted onto
    // the scatter of reels 1-3 of the second strips.
    for (int i = 0; i < 20; ++i)
        rng->push({77});
    // The numbers of 77 queued before this loop serve the twenty words of the result, so the five
    // pushed here reach the reels. Reels 4 and 5 get windows without the scatter, which keeps the
    // count at exactly three.
    for (int reel = 0; reel < 5; ++reel) {
        int node = reel < 3 ? stopFor(free, reel, 0x2000, 0) : stopFor(free, reel, 0, 0x2000);
        // The weights add up along the strip, so cumWeight - 1 is the last draw that still falls
        // to this node. The nodes of all reels lie in one array, with stride entries for each
        // reel.
        rng->push({unsigned(free.nodes[reel * free.stride + node].cumWeight - 1)});
    }
    std::unique_ptr<tag_SLOTS_RESULT> re = m->MakeResultItem(serverRandom(), false, c1, c2, c3, spins);
    EXPECT_EQ(scatters(free, *re), 3);
    // The retriggering result uses up one of the 15 games and adds 15 more, which leaves 29.
    EXPECT_EQ(m->bonusCounter, 15 + 15 - 1);
    // At most 29 further results are followed. Each takes one game off the counter and adds 15 if
    // it shows three scatters, so the counter may well be above 0 at the end.
    for (int i = 0; i < 29 && m->bonusCounter > 0; ++i) {
        int before = m->bonusCounter;
        std::unique_ptr<tag_SLOTS_RESULT> r = m->MakeResultItem(serverRandom(), false, c1, c2, c3, spins);
        for (int reel = 0; reel < 5; ++reel) {
            EXPECT_GE(r->stops[reel], 0);
            EXPECT_LT(r->stops[reel], free.counts[reel]);
        }
        EXPECT_EQ(m->bonusCounter, before - 1 + (scatters(free, *r) > 2 ? 15 : 0));
    }
}

// Adds a complete player on machine 7002, so that results pass through the queue, the spin driver
// and the credits instead of going straight to the machine.
class morquil2Driver : public morquil2 {
protected:
    recordingConnection conn;
    SlotsPlayer* p = nullptr;
    void SetUp() override
    {
        morquil2::SetUp();
        // The registry is emptied before the machines are registered, so nothing left by an
        // earlier test takes part. This has to happen before setMachine, which needs 7002 to be
        // known.
        machineFactory::clear();
        registerAllMachines();
        p = new SlotsPlayer(ctx.users, "Ann", "Ann", &conn, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
        p->setMachine(7002);
        p->refillResults(60);
        p->setMoney({slotsServerNS::Money::cents(900000000), 1000000, p->denomination()});
    }
    void TearDown() override
    {
        machineFactory::clear();
        morquil2::TearDown();
    }
};

TEST_F(morquil2Driver, ThreeScattersPlayFifteenFreeGamesAndARetriggerFifteenMore)
{
    const videoStripSet& main = strips("main");
    const videoStripSet& free = strips("free");
    std::deque<tag_SLOTS_RESULT> q;
    // The queue is one trigger, thirty free games and five main results. The mask 0x7000 keeps
    // 0x1000, 0x2000 and 0x4000 off reels 4 and 5.
    q.push_back(result(main, {0x2000, 0x2000, 0x2000, 0, 0}, 0x7000));
    // The fifth free game retriggers, which makes 15 + 15 = 30 games, and the tenth shows the
    // doubler. The others avoid 0x2000 and 0x8000 when they are built.
    for (int i = 0; i < 30; ++i) {
        if (i == 4)
            q.push_back(result(free, {0, 0, 0x2000, 0x2000, 0x2000}, 0x6000));
        else if (i == 9)
            q.push_back(result(free, {0, 0, 0x8000, 0, 0}, 0x2000));
        else
            q.push_back(result(free, {0, 0, 0, 0, 0}, 0xA000));
        // Turns reel 1 by three more stops for each game so that the line pays vary, with the
        // remainder keeping the stop on the strip.
        q.back().stops[0] = int16_t((q.back().stops[0] + 3 * i) % free.counts[0]);
    }
    for (int i = 0; i < 5; ++i)
        q.push_back(result(main, {0, 0, 0, 0, 0}, 0x3000));
    // Numbers that rise from 100 make it possible to tell later how far the driver has read.
    for (size_t i = 0; i < q.size(); ++i)
        q[i].number = int32_t(100 + i);
    // What the driver should pay: the trigger's pay, then each free game's
    // pay added and the total times that game's multiplier.
    std::unique_ptr<SlotsMachine> alone = machineFactory::create(7002);
    g_spin.betpl = 2;
    g_spin.lines = 25;
    g_spin.nPay = 0;
    alone->CalcResult(g_spin, &q[0]);
    ASSERT_EQ(g_spin.nFeature2, 15);
    int64_t total = g_spin.nPay;
    int games = 0, remaining = 15;
    // Each free game costs one and adds what it wins, so a plain game changes remaining by -1 and
    // the retrigger by +14.
    for (size_t i = 1; remaining > 0; ++i, ++games) {
        g_spin.nPay = 0;
        alone->CalcRespinResult(g_spin, &q[i], nullptr);
        // The multiplier applies to the running total, the trigger's pay included, and not just to
        // the game that shows it. With 100 so far, a pay of 20 and a multiplier of 2, the total
        // becomes 240.
        total = (total + g_spin.nPay) * g_spin.bnsSpecial[1];
        remaining += g_spin.nFeature2 - 1;
    }
    EXPECT_EQ(games, 30);
    // Replaces the results made by refillResults with the scripted ones, so the driver plays the
    // same sequence as the machine above.
    p->resultQueue.assign(q.begin(), q.end());
    int32_t credit = p->credit();
    std::vector<int32_t> w = {110, 0, 2, 25};
    ASSERT_TRUE(p->CalcResult(w.data(), int(w.size())));
    // One trigger and thirty free games use the numbers 100 to 130, so 131, the first of the spare
    // main results, must now be in front.
    EXPECT_EQ(p->resultQueue.front().number, 100 + 31) << "the trigger and thirty free games";
    EXPECT_EQ(p->spin.nPay, total);
    // The bet of 2 * 25 = 50 is taken once, and the thirty free games cost nothing more.
    EXPECT_EQ(p->credit(), credit - 50 + total) << "free games pay to the credits";
}

// Keyed results with free games pending in the queue: a refill and a return
// after leaving make the same main and free-game results again.
TEST_F(morquil2Driver, QueuedFreeGamesComeAgainAfterARefillAndAReturn)
{
    setResultSecret(resultSecret{3});
    // Refilled after the secret is set, so that keyed results stand in the queue from here on.
    p->refillResults(60);
    // Copies each queued result as 25 numbers, its five stops and then its twenty words, so two
    // states of the queue can be compared by value even after the player is gone.
    auto shown = [](const SlotsPlayer& who) {
        std::vector<std::vector<int32_t>> out;
        for (const tag_SLOTS_RESULT& r : who.resultQueue) {
            std::vector<int32_t> v(r.stops, r.stops + 5);
            v.insert(v.end(), r.words, r.words + 20);
            out.push_back(v);
        }
        return out;
    };
    // Spin until the newest result leaves free games still to be made.
    std::vector<int32_t> w = {110, 0, 1, 1};
    int spins = 0;
    // resultState is above 0 while free games are still to be made for the queue. The limit of
    // 20000 spins ends the search if no trigger turns up.
    for (; spins < 20000 && p->machine->resultState() == 0; ++spins)
        ASSERT_TRUE(p->CalcResult(w.data(), int(w.size())));
    ASSERT_GT(p->machine->resultState(), 0) << "no free games in " << spins << " spins";
    const auto before = shown(*p);
    p->refillResults(60);
    EXPECT_EQ(shown(*p), before);
    // The player is deleted and made again under the same name to play the part of someone who
    // leaves and comes back. The expected results were copied before, since the old queue goes
    // with the player.
    delete p;
    p = new SlotsPlayer(ctx.users, "Ann", "Ann", &conn, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
    p->setMachine(7002);
    p->refillResults(60);
    EXPECT_EQ(shown(*p), before);
    // Ends the keyed mode so that tests that run later do not get keyed results.
    clearResultSecret();
}

} // namespace

} // namespace morquil2_test_unit
