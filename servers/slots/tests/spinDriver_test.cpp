// The spin driver on the test machine: renewal before evaluation, bets and
// their refusals, claims honoured only when granted, feature rounds, the
// settling of wins and jackpots, and the money invariant over a random run.
#include <functional>

#include "testSpin.h"
#include "spinGroups.h"
#include "machineList.h"
#include "spinKit.h"

namespace spinDriver_test_unit {

namespace {

using namespace slotstest;

// Plays word requests through the spin driver while a lambda stands in for each machine's
// evaluation, so the test decides what a spin pays or grants and checks what the driver makes of
// it. pick puts a player at a machine and spin sends the request; the outcome is read from the
// player's credits, bankroll and result queue and from the messages conn recorded. The player
// starts with 400 credits of 100 cents and a bankroll of 2,500,000 cents that includes them, so a
// charge lowers both. Grants carry over to the next spin, so the order of spins within a test
// matters.
class Spin : public SpinFixture {};

TEST_F(Spin, ResultIsRenewedBeforeTheOldestIsEvaluated)
{
    testMachine& m = pick(1001);
    int seenNumber = -1, newest = -1;
    // The lambda runs in the middle of the spin, so it can compare the result being evaluated
    // (number 0, the oldest) with the newest one in the queue at that moment.
    m.evaluate = [&](SpinContext&, testMachine&, const tag_SLOTS_RESULT& r) {
        seenNumber = r.number;
        newest = p->resultQueue.back().number;
    };
    ASSERT_TRUE(spin({110, 0, 2}));
    EXPECT_EQ(p->spin.played, 2);
    EXPECT_EQ(p->credit(), 398);
    // Two coins of 100 cents leave the bankroll as well as the credits.
    EXPECT_EQ(p->bankrollCents(), 2500000 - 200);
    EXPECT_EQ(seenNumber, 0);
    // Made before the evaluation; sent once the spin's money is journalled,
    // ahead of anything else the spin sends.
    EXPECT_EQ(newest, 10);
    EXPECT_EQ(conn.sent.front().id, slotsMsg::SLOTS_RESULT.wire);
    EXPECT_EQ(conn.get<tag_SLOTS_RESULT>()->number, 10);
    // One result was taken and one made, so the queue is back at ten.
    EXPECT_EQ(p->resultQueue.size(), 10u);
    EXPECT_EQ(p->spinCount, 2);
}

TEST_F(Spin, BetsOutsideTheMachineOrAboveTheCreditsAreRefused)
{
    struct Case {
        const char* what;
        uint32_t machine;
        std::vector<int32_t> words;
        // The last two cases miss by one credit: 4 coins against 3, and 5 a line on 9 lines, 45,
        // against 44.
        int32_t credits;
    } cases[] = {
        {"no coins", 1001, {110, 0, 0}, 400},
        {"more coins than the machine takes", 1001, {110, 0, 6}, 400},
        {"negative coins", 1001, {110, 0, -3}, 400},
        {"more lines than the machine has", 2018, {110, 0, 10}, 400},
        {"no lines", 3001, {110, 0, 1, 0}, 400},
        {"bet per line too high", 3001, {110, 0, 6, 1}, 400},
        {"lines beyond the pay lines", 3001, {110, 0, 1, 10}, 400},
        {"charge above the credits", 1001, {110, 0, 4}, 3},
        {"video charge above the credits", 3001, {110, 0, 5, 9}, 44},
    };
    for (const Case& c : cases) {
        testMachine& m = pick(c.machine);
        int evaluations = 0;
        m.evaluate = [&](SpinContext&, testMachine&, const tag_SLOTS_RESULT&) { ++evaluations; };
        p->setCredit(c.credits);
        int64_t bankroll = p->bankrollCents();
        // Read before the spin, because the refusal moves the counter on: the queue's front must
        // carry this number afterwards.
        const int32_t nextNumber = p->resultCounter;
        // A refused bet still counts as a handled request and returns true, unlike a request with
        // too few words, which returns false.
        ASSERT_TRUE(spin(c.words)) << c.what;
        EXPECT_EQ(evaluations, 0) << c.what;
        EXPECT_EQ(p->credit(), c.credits) << c.what;
        EXPECT_EQ(p->bankrollCents(), bankroll) << c.what;
        // No result is taken: the ten queued come again after the resync.
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 10u) << c.what;
        // The money goes out ahead of the ten results, so the client has the corrected amounts
        // first.
        EXPECT_EQ(conn.sent.front().id, slotsMsg::SLOTS_USERINFO.wire) << c.what;
        EXPECT_EQ(p->resultQueue.size(), 10u) << c.what;
        EXPECT_EQ(p->resultQueue.front().number, nextNumber) << c.what;
        auto* resync = conn.get<tag_SLOTS_USERINFO>();
        ASSERT_NE(resync, nullptr) << c.what;
        EXPECT_EQ(resync->flags, slotsUserInfoFlag::moneyResync);
        EXPECT_EQ(resync->credit, c.credits);
        EXPECT_EQ(resync->bankroll, p->bankroll().toWords().units);
        EXPECT_EQ(resync->bankroll2, p->bankroll().toWords().units);
        EXPECT_EQ(resync->denomination, 100);
    }
}

TEST_F(Spin, ShortRequestsAreIgnored)
{
    pick(3001);
    // Machine 3001 needs the line count as a fourth word, and 7001 below takes ten words where
    // nine are given. Neither request may send anything or touch the credits.
    EXPECT_FALSE(spin({110, 0, 1}));
    pick(7001);
    EXPECT_FALSE(spin({110, 0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(conn.sent.empty());
    EXPECT_EQ(p->credit(), 400);
    // Without a machine there is nothing to play, and even a well-formed request must return
    // false.
    p->machine.reset();
    EXPECT_FALSE(spin({110, 0, 1}));
}

TEST_F(Spin, FreeSpinsAndRespinsOnlyWhenGranted)
{
    testMachine& m = pick(1017);
    int grant = 0;
    // grant is captured by reference, so setting it before a spin decides whether that spin leaves
    // a free spin behind.
    m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) { spin.nRespin = grant; };
    spin({110, 0, 1, 1}); // claimed, none granted: charged
    EXPECT_EQ(p->credit(), 399);
    grant = 1;
    spin({110, 0, 1, 0}); // grants one
    // Switched off before the claim; otherwise the free spin would grant another and the last
    // claim below would be free too.
    grant = 0;
    EXPECT_EQ(p->credit(), 398);
    spin({110, 0, 1, 1}); // the granted free spin
    EXPECT_EQ(p->credit(), 398);
    spin({110, 0, 1, 1}); // used up
    EXPECT_EQ(p->credit(), 397);

    testMachine& r = pick(8004);
    int respins = 0;
    r.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) { spin.nRespin = respins; };
    // On 1017 a claim with nothing owed is played as an ordinary charged spin; here it is refused
    // outright and the credits stay at 397.
    spin({110, 0, 1, 3, 1}); // claimed, none owed: refused, nothing charged
    EXPECT_EQ(p->credit(), 397);
    EXPECT_EQ(p->spin.respin, 0);
    EXPECT_EQ(r.respinCalls, 0);
    respins = 1;
    spin({110, 0, 1, 3, 0});
    respins = 0;
    // The winning spin costs 1 a line on 3 lines: 397 - 3 = 394.
    EXPECT_EQ(p->credit(), 394);
    // The refused claim does not use up the respin: the same claim at the winning bet is honoured
    // next.
    spin({110, 0, 2, 3, 1}); // owed, but at another bet than the one that won it
    EXPECT_EQ(p->credit(), 394);
    EXPECT_EQ(r.respinCalls, 0);
    spin({110, 0, 1, 3, 1});
    EXPECT_EQ(p->credit(), 394);
    EXPECT_EQ(p->spin.respin, 1);
    EXPECT_EQ(r.respinCalls, 1); // machine 8004 evaluates a respin on its own
    spin({110, 0, 1, 3, 1});     // used up
    EXPECT_EQ(p->credit(), 394);
    EXPECT_EQ(r.respinCalls, 1);
}

TEST_F(Spin, ClaimsRestOnTheSpinsOwnEvaluation)
{
    // Each spin is settled from its own context: what another player's spin
    // won stays with that spin, and a machine whose evaluation never writes
    // the feature results (the classic machines among them) is not taken to
    // have granted them.
    recordingConnection other;
    SlotsPlayer* bo = newPlayer("Bo", &other, 0);
    testMachine& lender = pick(2018, bo);
    // Fills each feature word a later claim could lean on, so that anything leaking from this
    // player's spin would show as a grant in the other's.
    lender.evaluate = [](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        spin.nRespin = 4;
        spin.nFeature1 = 2;
        spin.nFeature2 = 3;
        spin.nFeature3 = 4;
    };
    struct Case {
        const char* what;
        uint32_t machine;
        std::vector<int32_t> plain, claim;
        // The free spin claim is charged its 5 coins and the multiplier claim pays a plain 5, not
        // 15. The respin claim is refused, so it neither costs nor pays.
        int32_t credits; // after both spins, from 400, each spin paying 5
    } cases[] = {
        {"free spin", 1017, {110, 0, 1, 0}, {110, 0, 5, 1}, 400 - 1 + 5 - 5 + 5},
        {"multiplier", 1019, {110, 0, 1, 0}, {110, 0, 1, 2}, 400 - 1 + 5 - 1 + 5},
        {"respin", 8005, {110, 0, 1, 3, 0}, {110, 0, 1, 3, 1}, 400 - 3 + 5},
    };
    for (const Case& c : cases) {
        testMachine& m = pick(c.machine);
        m.evaluate = [](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) { spin.nPay = 5; };
        p->setCredit(400);
        // Bo's spin comes first in each case, which makes his grants the last thing written before
        // the claiming player's two spins.
        std::vector<int32_t> lend = {110, 0, 1};
        ASSERT_TRUE(bo->CalcResult(lend.data(), int(lend.size()))) << c.what;
        spin(c.plain);
        spin(c.claim);
        EXPECT_EQ(p->credit(), c.credits) << c.what;
    }
}

TEST_F(Spin, OwedFeaturesKeepTheDenominationThatWonThem)
{
    // A respin or a pick won at one denomination is worth its pay at that
    // denomination: a claim after the player changed it is not honoured
    // until the player changes back. Every spin but the winning one pays 5.
    struct Case {
        const char* what;
        uint32_t machine;
        std::vector<int32_t> win, claim;
        // At the other denomination the respin is refused, while the pick is played as an ordinary
        // spin: 5 paid less 3 charged, at 10000 cents. At the winning one the respin pays 5 cents
        // for free and the pick gives 5 + 40 - 3 = 42 cents.
        int64_t atOther, atWinning; // bankroll change of the claim, in cents
    } cases[] = {
        {"respin", 8005, {110, 0, 1, 3, 0}, {110, 0, 1, 3, 1}, 0, 5},
        {"pick", 4004, {110, 0, 1, 3, 0}, {110, 0, 1, 3, 40}, (5 - 3) * 10000, 5 + 40 - 3},
    };
    for (const Case& c : cases) {
        testMachine& m = pick(c.machine);
        bool grant = false;
        m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
            // One lambda serves both machines: the winning spin pays nothing and leaves both a
            // respin and a pick of 40, of which each machine uses its own.
            spin.nPay = grant ? 0 : 5;
            spin.nRespin = grant ? 1 : 0;
            spin.nFeature1 = grant ? 40 : 0;
        };
        // 100 credits at 10000 cents are 1,000,000 cents and stay within the bankroll; 400 would
        // need 4,000,000.
        p->setCredit(100);
        p->setCreditAt(p->credit(), 1);
        grant = true;
        spin(c.win);
        grant = false;
        // Changes the denomination and keeps the number of credits, so only the worth of a credit
        // differs from the winning spin.
        p->setCreditAt(p->credit(), 10000);
        int64_t before = p->bankrollCents();
        spin(c.claim);
        EXPECT_EQ(p->bankrollCents() - before, c.atOther) << c.what;
        // Going back makes the claim good again. What was won has outlived the claim at the other
        // denomination, even though the pick machine played a whole spin there.
        p->setCreditAt(p->credit(), 1);
        // Taken anew, since the first claim may have moved the bankroll by 20000 cents.
        before = p->bankrollCents();
        spin(c.claim);
        EXPECT_EQ(p->bankrollCents() - before, c.atWinning) << c.what;
    }
}

TEST_F(Spin, MultipliersAndPicksOnlyWhenDealt)
{
    testMachine& m = pick(1019);
    int offer = 0;
    m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        spin.nPay = 5;
        spin.nFeature1 = offer;
    };
    // Word 3 claims a multiplier one above its value, so 2 means x3. With nothing dealt the spin
    // pays its plain 5: 400 - 1 + 5 = 404.
    spin({110, 0, 1, 2}); // claims x3 with nothing dealt
    EXPECT_EQ(p->credit(), 404);
    offer = 2;
    spin({110, 0, 1, 0});
    // The dealing has to stop before the claim, or the claiming spin would deal a new multiplier
    // and the one after it would be tripled as well.
    offer = 0;
    spin({110, 0, 1, 2}); // the dealt multiplier: pay x (2 + 1)
    EXPECT_EQ(p->credit(), 408 - 1 + 15);
    spin({110, 0, 1, 2});
    EXPECT_EQ(p->credit(), 422 - 1 + 5);

    testMachine& g = pick(4004);
    int deal = 0;
    g.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) { spin.nFeature1 = deal; };
    spin({110, 0, 1, 1, 40}); // nothing dealt yet
    EXPECT_EQ(p->credit(), 425);
    deal = 40;
    spin({110, 0, 1, 1, 0});
    deal = 0;
    // A wrong amount costs the ordinary bet and wins nothing, but leaves the deal standing: the
    // right claim after it still brings the 40.
    spin({110, 0, 1, 1, 41}); // not the amount dealt
    EXPECT_EQ(p->credit(), 423);
    spin({110, 0, 1, 1, 40});
    // 423 less the bet of 1 is 422, and the pick is added on top of that.
    EXPECT_EQ(p->credit(), 422 + 40);
    spin({110, 0, 1, 1, 40}); // credited once only
    EXPECT_EQ(p->credit(), 461);

    // Three prizes a bonus deals, each times that spin's total bet; without
    // a bonus the prize words are raw result words and deal nothing.
    testMachine& q = pick(4012);
    int32_t bonus = 0;
    q.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        // A nonzero nFeature1 is what marks a bonus here; the item words are filled either way, as
        // on a spin that only shows them.
        spin.nFeature1 = bonus;
        spin.onScrItem[0] = bonus ? 10 : 7;
        spin.onScrItem[1] = bonus ? 20 : 9;
        spin.onScrItem[2] = bonus ? 50 : 11;
    };
    p->setCredit(400);
    spin({110, 0, 1, 2, 0});
    // 7 times the bet of 2 matches the raw word, yet without a bonus it earns nothing: two spins
    // at 2 leave 396.
    spin({110, 0, 1, 2, 7 * 2}); // a raw word times the bet
    EXPECT_EQ(p->credit(), 396);
    bonus = 10 * 2;
    spin({110, 0, 1, 2, 0});
    bonus = 0;
    // The middle prize, 20, times the bet of 2 is 40. The bonus spin and this one cost 2 each,
    // hence 392 + 40.
    spin({110, 0, 1, 2, 20 * 2});
    EXPECT_EQ(p->credit(), 392 + 40);
    spin({110, 0, 1, 2, 20 * 2}); // taken
    spin({110, 0, 1, 2, 50 * 2}); // the bonus was picked once: the others went with it
    EXPECT_EQ(p->credit(), 428);
}

TEST_F(Spin, MeterMachinePaysOnlyTheMetersItCounted)
{
    testMachine& m = pick(7001);
    bool hit = false;
    m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        // -1 in a meter word marks a hit. Without it the 999 cents in nJackpot must not be paid.
        spin.bnsSpecial[2] = hit ? -1 : 0;
        spin.nJackpot = Money::cents(hit ? 123456 : 999);
    };
    int64_t cents = p->bankrollCents();
    // Word 4 claims 300 and the words after it hold meter values; the driver must ignore them all
    // and just charge 1 a line on 2 lines.
    spin({110, 0, 1, 2, 300, 5, 6, 7, 8, 9});
    EXPECT_TRUE(m.updates.empty()) << "the client's meter words are never taken";
    EXPECT_EQ(p->credit(), 398);
    EXPECT_EQ(p->bankrollCents(), cents - 200) << "no hit: no meter, whatever word 4 claims";
    hit = true;
    spin({110, 0, 1, 2, 300, 0, 0, 0, 0, 0});
    EXPECT_EQ(p->credit(), 396) << "word 4 is not paid";
    // cents was read before the first spin, so two charges of 200 are taken off.
    EXPECT_EQ(p->bankrollCents(), cents - 400 + 123456) << "the hit's counted meters go to the bankroll";
}

TEST_F(Spin, MeterHitSendsTheMoneyOnceAfterTheRenewedResult)
{
    testMachine& m = pick(7001);
    struct Case {
        const char* what;
        int32_t meter, jackpot;
        // A money message needs both a hit and a counted amount. The middle case has the amount
        // without the hit, the last one the hit without the amount.
        size_t resyncs;
    } cases[] = {
        {"a hit", -1, 123456, 1},
        {"no hit", 0, 123456, 0},
        {"a hit of nothing counted", -1, 0, 0},
    };
    for (const Case& c : cases) {
        m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
            // Another meter word than in the test above: the hit may stand in either of them.
            spin.bnsSpecial[4] = c.meter;
            spin.nJackpot = Money::cents(c.jackpot);
        };
        // Drops what picking the machine or the former case sent, so the counts below cover this
        // spin alone.
        conn.clear();
        ASSERT_TRUE(spin({110, 0, 1, 2, 0, 0, 0, 0, 0, 0})) << c.what;
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), c.resyncs) << c.what;
        ASSERT_FALSE(conn.sent.empty());
        EXPECT_EQ(conn.sent.front().id, slotsMsg::SLOTS_RESULT.wire) << c.what << ": the renewed result comes first";
        if (c.resyncs) {
            auto* info = conn.get<tag_SLOTS_USERINFO>();
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->flags, slotsUserInfoFlag::moneyResync) << c.what;
            EXPECT_EQ(info->credit, p->credit()) << c.what;
            EXPECT_EQ(info->bankroll, p->bankroll().toWords().units) << c.what;
            // The bankroll travels split into units and billions, and both parts must agree with
            // the player's.
            EXPECT_EQ(info->billions, p->bankroll().toWords().billions) << c.what;
        }
    }
}

TEST_F(Spin, FuseSendsTheMoneyOnceAfterTheRenewedResult)
{
    // 8016's fuse pays firecrackers other players put on the shared meter:
    // only the server knows the money that follows.
    struct Case {
        const char* what;
        uint32_t machine;
        // The pay of 57 already contains the 7 coins fired, on top of the 50 the third value set
        // in the table pays without a fuse.
        int32_t fired, pay;
        size_t resyncs;
    } cases[] = {
        {"a fuse", 8016, 7, 57, 1},
        {"a spin without one", 8016, 0, 50, 0},
        {"the same word on another machine", 8017, 7, 57, 0},
    };
    for (const Case& c : cases) {
        testMachine& m = pick(c.machine);
        m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
            spin.nFeature3 = c.fired;
            spin.nPay = c.pay;
        };
        conn.clear();
        // Credits carry over from case to case, so each one is measured from its own start.
        int32_t before = p->credit();
        ASSERT_TRUE(spin({110, 0, 1, 1})) << c.what;
        EXPECT_EQ(p->credit(), before - 1 + c.pay) << c.what << ": the fuse's coins are in the pay";
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), c.resyncs) << c.what;
        ASSERT_FALSE(conn.sent.empty());
        EXPECT_EQ(conn.sent.front().id, slotsMsg::SLOTS_RESULT.wire) << c.what << ": the renewed result comes first";
        if (c.resyncs) {
            auto* info = conn.get<tag_SLOTS_USERINFO>();
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->flags, slotsUserInfoFlag::moneyResync) << c.what;
            EXPECT_EQ(info->credit, p->credit()) << c.what;
            EXPECT_EQ(info->bankroll, p->bankroll().toWords().units) << c.what;
        }
    }
}

TEST_F(Spin, LargeWinsGoToTheBankroll)
{
    struct Case {
        // A pay of 2499 coins goes to the credits and one of 2500 to the bankroll alone. A set
        // highest flag sends even 10 coins there.
        int32_t pay, highest;
        int32_t credits;
        int64_t bankroll;
    } cases[] = {
        {2499, 0, 400 - 1 + 2499, 2500000 - 100 + 249900},
        {2500, 0, 399, 2500000 - 100 + 250000},
        {10, 1, 399, 2500000 - 100 + 1000},
        {0, 0, 399, 2500000 - 100},
    };
    for (const Case& c : cases) {
        testMachine& m = pick(1001);
        // Puts the money back to its start, because picking a machine does not undo what the
        // former case won.
        p->setMoney({Money::cents(2500000), 400, p->denomination()});
        m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
            spin.nPay = c.pay;
            spin.bHighestPay = c.highest;
        };
        spin({110, 0, 1});
        EXPECT_EQ(p->credit(), c.credits) << c.pay;
        EXPECT_EQ(p->bankrollCents(), c.bankroll) << c.pay;
    }
}

TEST_F(Spin, FeatureRoundsTakeFurtherResults)
{
    testMachine& m = pick(3012);
    int calls = 0;
    m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        // calls is raised here, so the next line sees 1 on the first evaluation: only the trigger
        // pays 2600 and grants three rounds.
        spin.nPay = calls++ == 0 ? 2600 : 5;
        spin.nRespin = calls == 1 ? 3 : 0;
    };
    spin({110, 0, 1, 1});
    // Each of the three rounds pays 5 tripled, which makes 15.
    EXPECT_EQ(p->spin.nPay, 2600 + 3 * 15);
    EXPECT_EQ(p->credit(), 400 - 1 + 2645); // a feature pays to the credits
    // The trigger took one result and each round one more, and every result taken is replaced by a
    // new one that is sent.
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 4u);
    EXPECT_EQ(p->resultQueue.size(), 10u);

    testMachine& t = pick(2014);
    calls = 0;
    t.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        spin.nPay = calls++ == 0 ? 50 : 2;
        spin.nRespin = calls == 1 ? 10 : 0;
    };
    p->setCredit(400);
    spin({110, 0, 1});
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 11u);
    // Ten free spins of 2 times three give 60; the trigger's 50 is not added.
    EXPECT_EQ(p->spin.nPay, 60); // three times the free spins' pays; the trigger's own pay replaced
    EXPECT_EQ(p->spin.played, 3);
    EXPECT_EQ(p->credit(), 459);

    testMachine& q = pick(7002);
    q.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        spin.nPay = 10;
        spin.nFeature2 = 2;
    };
    int games = 0;
    // The free games of this machine come through respinEvaluate, not evaluate, which is why games
    // counts only them.
    q.respinEvaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&, int*) {
        spin.nPay = 4;
        spin.nFeature2 = games++ == 0 ? 1 : 0; // the first free game wins one more
        spin.bnsSpecial[1] = 1;
    };
    p->setCredit(400);
    spin({110, 0, 1, 1});
    // Two games from the trigger and one won in the first make three, so the pay is 10 + 3 * 4 =
    // 22.
    EXPECT_EQ(games, 3);
    EXPECT_EQ(p->spin.nPay, 22);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 4u);
    EXPECT_EQ(p->credit(), 421);
}

TEST_F(Spin, RespinSeriesOfTheFeatureMachines)
{
    struct Case {
        const char* what;
        uint32_t machine;
        std::function<void(SpinContext&)> base;             // the triggering spin's results
        // The held words exist only for rounds played through respinEvaluate; a case that reads
        // them relies on its machine taking that path.
        std::function<void(SpinContext&, int, int*)> round; // round n (from 0), held words
        int32_t pay;
        size_t results;
    } cases[] = {
        {"doubled respins", 3015,
         [](SpinContext& spin) {
             spin.nPay = 10;
             spin.nRespin = 2;
             // Here nFeature1 is the factor on the respins: two respins of 5 at x2 add 20 to the
             // trigger's 10, and with a factor of 1 in the next case they add 10.
             spin.nFeature1 = 2;
         },
         [](SpinContext& spin, int, int*) {
             spin.nPay = 5;
             spin.nRespin = 0;
         },
         10 + 2 * 2 * 5, 3},
        {"plain respins", 3015,
         [](SpinContext& spin) {
             spin.nPay = 10;
             spin.nRespin = 2;
             spin.nFeature1 = 1;
         },
         [](SpinContext& spin, int, int*) {
             spin.nPay = 5;
             spin.nRespin = 0;
         },
         10 + 2 * 5, 3},
        {"held reels, more held restarts the count", 3017,
         [](SpinContext& spin) {
             spin.nPay = 10;
             spin.nRespin = 2;
             // This word reaches every round as held[0].
             spin.bnsSpecial[0] = 1;
         },
         [](SpinContext& spin, int n, int* held) {
             EXPECT_EQ(held[0], 1);
             spin.nPay = 4;
             spin.nRespin = 1;
             // The second round reports 5 after 1, so more is held and a third round follows
             // although two were granted. The first round pays 4 and the two later ones 4 * 3 =
             // 12, in all 38.
             spin.selectedP = n == 0 ? 1 : (n == 1 ? 5 : 5);
         },
         10 + 4 + 12 + 12, 4},
        {"multiplied respins", 4002,
         [](SpinContext& spin) {
             spin.nPay = 10;
             spin.nRespin = 2;
             // Two respins of 2 at x3 add 12, so the spin pays 22.
             spin.nFeature1 = 3;
         },
         [](SpinContext& spin, int, int*) {
             spin.nPay = 2;
             spin.nRespin = 0;
         },
         10 + 3 * 2 * 2, 3},
        {"respins on the trigger's reels", 8119,
         [](SpinContext& spin) {
             spin.nPay = 10;
             spin.nRespin = 2;
             // The trigger's word is handed to its respins as held[5], which the round checks.
             spin.nFeature2 = 3;
         },
         [](SpinContext& spin, int, int* held) {
             EXPECT_EQ(held[5], 3);
             spin.nPay = 7;
         },
         10 + 2 * 7, 3},
    };
    for (const Case& c : cases) {
        testMachine& m = pick(c.machine);
        clearSpin();
        int rounds = 0;
        m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
            // rounds is already raised in the else branch, so the second evaluation sees 2 and
            // passes on round 0.
            if (rounds++ == 0)
                c.base(spin);
            else
                c.round(spin, rounds - 2, nullptr); // rounds played through the ordinary evaluation
        };
        // A count of its own, because a machine plays its rounds either through evaluate or
        // through respinEvaluate, and both must number them from 0.
        int respinRound = 0;
        m.respinEvaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&, int* held) {
            c.round(spin, respinRound++, held);
        };
        p->setCredit(400);
        spin({110, 0, 1, 1});
        EXPECT_EQ(p->spin.nPay, c.pay) << c.what;
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), c.results) << c.what;
        EXPECT_EQ(p->credit(), 400 - 1 + c.pay) << c.what;
    }
}

TEST_F(Spin, BetIsGivenBackOnTheTwoStripMachineAndTheSpinControlIsPassed)
{
    testMachine& m = pick(7003);
    m.evaluate = [](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) { spin.nPay = 0; };
    // The front of the queue is the result the next spin takes. With 2 in both of these words the
    // bet of 2 * 3 = 6 is given back; the second spin takes a result left as it was dealt and is
    // charged.
    p->resultQueue.front().words[18] = 2;
    p->resultQueue.front().words[19] = 2;
    spin({110, 0, 2, 3});
    EXPECT_EQ(p->credit(), 400);
    spin({110, 0, 2, 3});
    EXPECT_EQ(p->credit(), 394);

    pick(2045);
    // Word 4 goes through to the evaluation as spinbtn, and word 3 is kept as the player's line
    // count.
    spin({110, 0, 1, 1, 7});
    EXPECT_EQ(p->spin.spinbtn, 7);
    EXPECT_EQ(p->lastLines, 1);
}

TEST_F(Spin, EachSpinIsEvaluatedInAContextOfItsOwn)
{
    // What a spin wrote, the player's own last one or another player's,
    // never reaches the next evaluation: every word it reads starts at 0.
    recordingConnection c2;
    SlotsPlayer* b = newPlayer("Bo", &c2, 0);
    testMachine& other = pick(3001, b);
    testMachine& m = pick(3001);
    std::vector<int32_t> seen;
    auto lookThenLeave = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        // The values left behind are all positive and cannot cancel out, so a sum of 0 proves that
        // each word read was 0.
        seen.push_back(spin.randph1 + spin.bnsSpecial[2] + spin.RR[7] + spin.spinbtn + spin.selectedP +
                       int32_t(spin.nJackpot.inCents()) + spin.onScrItem[24]);
        spin.randph1 = 7;
        spin.bnsSpecial[2] = 8;
        spin.RR[7] = 9;
        spin.spinbtn = 10;
        spin.selectedP = 11;
        spin.nJackpot = Money::cents(12);
        spin.onScrItem[24] = 13;
    };
    m.evaluate = other.evaluate = lookThenLeave;
    const std::vector<int32_t> request = {110, 0, 1, 1};
    ASSERT_TRUE(spin(request));
    ASSERT_TRUE(spin(request));
    // Bo's request goes straight to his own CalcResult, since spin plays for p.
    ASSERT_TRUE(b->CalcResult(request.data(), int(request.size())));
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 0}));
    // The last spin's words stay with its player for what reads them after.
    EXPECT_EQ(p->spin.RR[7], 9);
    EXPECT_EQ(b->spin.onScrItem[24], 13);
}

TEST_F(Spin, JackpotIsAnnouncedToTheWinnerAndTheMachinesOtherPlayers)
{
    recordingConnection c2, c3, c4;
    SlotsPlayer* b = newPlayer("Bo", &c2, 0);
    SlotsPlayer* c = newPlayer("Cy", &c3, 0);
    SlotsPlayer* d = newPlayer("Di", &c4, 0);
    pick(2044, b);
    pick(2044, c);
    // Di sits at another machine and must hear nothing of the jackpot.
    pick(2043, d);
    testMachine& m = pick(2044);
    // The value the machine reports for its jackpot; it appears below as the base amount and in
    // the note to the others, while the win itself comes from nJackpot.
    m.jackpotValue = Money::cents(150000);
    m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        spin.nPay = 20;
        spin.bJackpotHit = 1;
        spin.nJackpot = Money::cents(987654);
    };
    spin({110, 0, 1});
    // 20 coins of 100 cents and the jackpot go to the bankroll together. The credits only lose the
    // bet, although 20 coins alone are far from a large win.
    EXPECT_EQ(p->bankrollCents(), 2500000 - 100 + 2000 + 987654);
    EXPECT_EQ(p->credit(), 399);
    // The renewed result, the winner's money and the jackpot's new start, in that order.
    ASSERT_EQ(conn.sent.size(), 3u);
    EXPECT_EQ(conn.sent[1].id, 8032u);
    EXPECT_TRUE(conn.sent[1].toConnection);
    auto* money = conn.get<tag_SLOTS_USERINFO>();
    EXPECT_EQ(money->flags, slotsUserInfoFlag::jackpotBankroll);
    EXPECT_EQ(money->bankroll, p->bankroll().toWords().units);
    EXPECT_EQ(money->bankroll2, p->bankroll().toWords().units);
    // The credits are left at 0 in this message; its flag tells it apart from a full money resync.
    EXPECT_EQ(money->credit, 0);
    auto* reset = conn.get<tag_SLOTS_JPSTARTTIME>();
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(conn.sent[2].toConnection);
    EXPECT_EQ(reset->machineId, 2044);
    EXPECT_EQ(reset->baseAmount, 150000);
    EXPECT_EQ(reset->shownAmount, 987654);
    for (recordingConnection* other : {&c2, &c3}) {
        auto* note = other->get<tag_SLOTS_SOME1ELSEJP>();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->machineId, 2044);
        EXPECT_EQ(note->amount, 150000);
        EXPECT_STREQ(note->winner, "Ann");
    }
    EXPECT_EQ(c4.count(slotsMsg::SLOTS_SOME1ELSEJP), 0u);
    (void)d;
}

TEST_F(Spin, RandomRunKeepsTheBooks)
{
    testMachine& m = pick(3001);
    m.maxCoins = 5;
    int64_t pays = 0, charges = 0;
    // A fixed start makes the run the same each time.
    uint32_t state = 99;
    auto next = [&](uint32_t n) {
        state = state * 1103515245 + 12345;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken.
        return (state >> 8) % n;
    };
    m.evaluate = [&](SpinContext& spin, testMachine&, const tag_SLOTS_RESULT&) {
        // One spin in ten can pay up to 3999 coins, which takes the run across the 2500 border of
        // large wins; the others pay at most 19.
        spin.nPay = next(10) == 0 ? int32_t(next(4000)) : int32_t(next(20));
        spin.bJackpotHit = next(500) == 0;
        spin.nJackpot = Money::cents(spin.bJackpotHit ? int64_t(next(1000000)) : 0);
    };
    const int64_t start = p->bankrollCents();
    for (int i = 0; i < 3000; ++i) {
        // 0 to 6 a line and 0 to 10 lines go one past the allowed range at both ends, so refusals
        // are mixed in with the spins played.
        int32_t perLine = int32_t(next(7)), lineCount = int32_t(next(11));
        int32_t creditsBefore = p->credit();
        // The test for a refusal counts messages, so those of the former spin have to go first.
        conn.clear();
        spin({110, 0, perLine, lineCount});
        // A jackpot also sends a SLOTS_USERINFO, but with another flag. The count is checked
        // first, so the message exists when its flags are read.
        bool refused = conn.count(slotsMsg::SLOTS_USERINFO) == 1 &&
                       conn.get<tag_SLOTS_USERINFO>()->flags == slotsUserInfoFlag::moneyResync;
        if (!refused) {
            charges += int64_t(perLine) * lineCount * p->denomination();
            // The player's context still holds the words of the spin just played. The jackpot is
            // in cents already, while the pay is in coins and needs the denomination.
            pays += int64_t(p->spin.nPay) * p->denomination() + (p->spin.bJackpotHit ? p->spin.nJackpot.inCents() : 0);
        } else {
            EXPECT_EQ(p->credit(), creditsBefore);
        }
        ASSERT_GE(p->credit(), 0);
        // The credits are a part of the bankroll and may never be worth more than it.
        ASSERT_LE(int64_t(p->credit()) * p->denomination(), p->bankrollCents());
    }
    // Whether a win went to the credits or straight to the bankroll, the bankroll has to move by
    // exactly pays less charges.
    EXPECT_EQ(p->bankrollCents() - start, pays - charges);
}

TEST(SpinGroups, EveryMachineTheFactoryKnowsHasOneRequestForm)
{
    int coins = 0, video = 0, none = 0;
    for (uint32_t id = 1000; id < 9100; ++id) {
        if (!findMachineClass(id))
            continue;
        spinGroup g = spinGroupOf(id);
        // Each comparison adds 0 or 1, so the three counters sort the known machines in one pass.
        none += g == spinGroup::none;
        coins += g == spinGroup::coins;
        video += g == spinGroup::video;
    }
    EXPECT_EQ(none, 0);
    // These totals follow the factory's list: a machine added to or taken from either group
    // changes them.
    EXPECT_EQ(coins, 130);
    EXPECT_EQ(video, 77);
    // 9007 lies within the loop's range, so with no ungrouped machine counted it cannot be one the
    // factory knows.
    EXPECT_EQ(spinGroupOf(9007), spinGroup::none);
    // The meter machine has a request form of its own and is in neither total.
    EXPECT_EQ(spinGroupOf(7001), spinGroup::meters);
}

} // namespace

} // namespace spinDriver_test_unit
