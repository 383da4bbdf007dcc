// Machines 8020, 8024 and 8027: 8020's reel-3 multiplier and thief bonus;
// 8024's marked triggers and exact-count scatters on the record's words;
// 8027's bonus row and the spores a player reports, honoured only within
// the allowance of that player's next spin.
#include <gtest/gtest.h>

#include "linePayMachines.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace dorpatinkQybPimmrot_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Dorpatink = shownFixture<mchDORPATINK>;

// Every row has 0x8 on reel 3. A run that goes through reel 3 is paid times the multiplier drawn
// from word 0, while 0x1 alone ends at reel 1 and keeps its plain 2 although word 0 is 14 again.
// In these rows the code is ten times the multiplier plus the run length: 55 is five symbols times
// 5, 23 is three times 2.
TEST_F(Dorpatink, ReelThreeMultipliesTheSymbolsItCarries)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t word0, pay, code;
    } cases[] = {
        {"five with the multiplier, 5", {0x200, 0x200, 0x8, 0x200, 0x200}, 14, 250 * 5, 55},
        {"three with the multiplier, 2", {0x40, 0x40, 0x8, 0x1, 0x1}, 9, 7 * 2, 23},
        {"three with the multiplier, 3", {0x80, 0x80, 0x8, 0x80, 0x1}, 10, 50 * 3, 34},
        {"no match keeps no code", {0x200, 0x1, 0x8, 0x200, 0x200}, 14, 0, 0},
        {"0x1 alone", {0x1, 0x20, 0x8, 0x20, 0x20}, 14, 2, 1},
    };
    for (const Case& c : cases) {
        spinLine(kLinesCoded[0], c.line, 2, 1, {c.word0});
        // The bet is 2 on one line, so the first row must pay 250 * 5 * 2 = 2500.
        EXPECT_EQ(g_spin.nPay, c.pay * 2) << c.what;
        EXPECT_EQ(g_spin.lineflag[0], c.code) << c.what;
    }
}

TEST_F(Dorpatink, ThiefBonusOnEveryTriggerLine)
{
    // +100, hideout 3 (x3), then two suspects: r = 8 of 28 pairs gives 1,
    // then 1 + 1 + 4 mod 6 = 6.
    window w;
    w.onLine(kLinesCoded[0], {0x2, 0x2, 0x2, 0x1, 0x1});
    w.onLine(kLinesCoded[1], {0x2, 0x2, 0x2, 0x20, 0x20});
    shown.spin(w, 1, 2, {5, 10, 3, 5, 8, 4});
    // Both lines settle from the same words, so each gets (200 + 50 + 100) * 3 = 1050.
    const int32_t amount = (200 + 50 + 100) * 3;
    EXPECT_EQ(g_spin.onScrItem[0], amount + 2 * 0);
    EXPECT_EQ(g_spin.onScrItem[1], amount);
    EXPECT_EQ(g_spin.nFeature1, 2);
    const int32_t special[5] = {1, 6, 1, 1, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g_spin.bnsSpecial[i], special[i]) << i;
    EXPECT_EQ(g_spin.lineflag[0], 103);
}

TEST_F(Dorpatink, ThreeCatchersAlwaysFindTheHideout)
{
    // Words 4 and 9 both leave 4 by 5, so they must pick the same suspect and pay the same; 0
    // picks the first.
    for (int32_t w3 : {0, 4, 9}) {
        spinLine(kLinesCoded[0], {0x4, 0x4, 0x4, 0x1, 0x1}, 2, 1, {1, 7, 1, w3});
        EXPECT_EQ(g_spin.bnsSpecial[3], 1);
        EXPECT_EQ(g_spin.bnsSpecial[4], 2);
        EXPECT_EQ(g_spin.bnsSpecial[0], w3 % 5) << "five suspects";
        // The suspect's award is taken times 4 for the hideout and times the bet of 2.
        EXPECT_EQ(g_spin.nPay, getThiefAward(w3 % 5) * 4 * 2);
        EXPECT_EQ(g_spin.lineflag[0], 133);
    }
}

using Qyb = shownFixture<mchQYB>;

TEST_F(Qyb, ScattersCountPositionsAndUseTheFirstTwoWords)
{
    struct Case {
        const char* what;
        uint32_t symbol;
        int shown;
        int32_t w0, w1, grinder, windfall;
    } cases[] = {
        {"three grinders", 0x4, 3, 7, 5, 6, 0},
        {"four grinders pay nothing", 0x4, 4, 7, 5, 0, 0},
        {"three windfalls", 0x8, 3, 6, 9, 0, 12},
        {"two windfalls: both words cleared", 0x8, 2, 6, 9, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // The loop fills the stop row and then the row above on reel 2, then the same on reel 3.
        // Three scatters therefore stand on only two reels, and a count by reels would miss the
        // award.
        uint32_t* rows[3] = {w.stop, w.above, w.below};
        for (int i = 0; i < c.shown; ++i)
            rows[i % 2][1 + i / 2] = c.symbol; // two on a reel may count
        shown.spin(w, 2, 25, {c.w0, c.w1});
        // Awards go by the total bet, 2 * 25 = 50: three grinders with words 7 and 5 pay 6 * 50 =
        // 300. A fourth grinder drops the award to 0, because the count must be exact.
        EXPECT_EQ(g_spin.nFeature1, c.grinder * 50) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.windfall * 50) << c.what;
        EXPECT_EQ(g_spin.nPay, (c.grinder + c.windfall) * 50) << c.what;
    }
}

TEST_F(Qyb, TriggersPayNothingAndOnlyMark)
{
    window w;
    // 0x10 fills the gap in the second line, which pays 1000, but it does not lengthen the trigger
    // on the first: bnsSLine is 4, not 5.
    w.onLine(kLinesTwentyFive[0], {0x2, 0x2, 0x2, 0x2, 0x10});
    w.onLine(kLinesTwentyFive[1], {0x4000, 0x10, 0x4000, 0x4000, 0x4000});
    shown.spin(w, 1, 2, {1, 1});
    EXPECT_EQ(g_spin.bnsSLine[0], 4);
    EXPECT_EQ(g_spin.nFeature3, 100);
    EXPECT_EQ(g_spin.onScrItem[0], 0);
    EXPECT_EQ(g_spin.onScrItem[1], 1000);
    EXPECT_EQ(g_spin.lineflag[0], 0) << "this machine reports codes in bnsSLine";
}

class Pimmrot : public shownFixture<mchPIMMROT> {
protected:
    // One 0x40 in each row, on reels 1, 3 and 5: the scatter without which a reported claim pays
    // nothing.
    window mushrooms()
    {
        window w;
        w.stop[0] = w.above[2] = w.below[4] = 0x40;
        return w;
    }
};

TEST_F(Pimmrot, BonusRowPaysTheDrawnMultiplierOnEachLine)
{
    // Word 1 matters once word 0 reaches 50. The rows sit on the edges of its bands: 89 still
    // gives 25 and 90 gives 30.
    struct Case {
        int32_t w0, w1, mult;
    } cases[] = {{129, 0, 3}, {49, 0, 4}, {50, 29, 10}, {99, 54, 15}, {50, 74, 20}, {50, 89, 25}, {50, 90, 30}};
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // The three 0x80 stand on reels 3 to 5, so these lines are reached from the right end, not
        // from reel 1.
        w.onLine(kLinesTwentyFive[0], {0x1, 0x2, 0x80, 0x80, 0x80});
        w.onLine(kLinesTwentyFive[1], {0x4, 0x8, 0x80, 0x80, 0x80});
        shown.spin(w, 2, 2, {c.w0, c.w1});
        EXPECT_EQ(g_spin.nFeature1, c.mult);
        EXPECT_EQ(g_spin.firstScrCnt, 1);
        // Two lines at bet 2: with multiplier 3 that is 2 * 3 * 60 * 2 = 720.
        EXPECT_EQ(g_spin.nPay, 2 * c.mult * 60 * 2);
        EXPECT_EQ(g_spin.bnsSLine[0], 8);
    }
}

TEST_F(Pimmrot, SporesCountWithinTheAllowanceOfTheNextSpinOnly)
{
    // Word 0 sets the allowance and also pays the first spore: 0, 2 and 4 allow 3, 5 and 7. Each
    // spore pays its own word plus 1, so two spores on words 2 and 8 give 3 + 9 = 12.
    struct Case {
        const char* what;
        int32_t claim, w0, w1, perStake;
        bool scatter;
    } cases[] = {
        {"a claim above the allowance of 3 pays nothing", 4, 0, 0, 0, true},
        {"two of five allowed", 2, 2, 8, 3 + 9, true},
        {"all of seven allowed", 7, 4, 0, 5 + 1 + 2 + 2 + 2 + 2 + 2, true}, // words 2-6 are 1
        {"a negative claim", -3, 4, 0, 0, true},
        {"no mushrooms, no allowance", 3, 4, 0, 0, false},
    };
    for (const Case& c : cases) {
        clearSpin();
        // The report has to come before the spin, which uses it up whether or not it pays.
        m.UpdateSomeValues(139, c.claim, 0, 0, 0);
        window w = c.scatter ? mushrooms() : window{};
        shown.spin(w, 2, 5, {c.w0, c.w1});
        EXPECT_EQ(g_spin.nPay, c.perStake * 10) << c.what;
        EXPECT_EQ(m.sporesPlanted(), 0) << c.what << ": the report went with its spin";
    }
    // A report is honoured on the next spin alone.
    m.UpdateSomeValues(139, 3, 0, 0, 0);
    // This spin shows no mushrooms, yet it consumes the report, so the mushrooms of the following
    // spin find no claim.
    shown.spin(window{}, 1, 1);
    clearSpin();
    shown.spin(mushrooms(), 1, 1, {0});
    EXPECT_EQ(g_spin.nPay, 0);
}

TEST_F(Pimmrot, OnePlayersReportNeverReachesAnothersSpin)
{
    // Two machine objects are alive at once, so a claim kept in shared state would show up in the
    // wrong spin.
    mchPIMMROT other;
    shownMachine otherShown{other};
    other.UpdateSomeValues(139, 3, 0, 0, 0);
    m.UpdateSomeValues(138, 3, 0, 0, 0); // another machine's sub-command
    shown.spin(mushrooms(), 1, 1, {0});
    EXPECT_EQ(g_spin.nPay, 0);
    clearSpin();
    // Three spores on words of 0 pay 0 + 1 each, 3 in all.
    otherShown.spin(mushrooms(), 1, 1, {0, 0, 0});
    EXPECT_EQ(g_spin.nPay, 3);
}

} // namespace

} // namespace dorpatinkQybPimmrot_test_unit
