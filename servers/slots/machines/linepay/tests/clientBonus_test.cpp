// Machines 8019 and 8025, whose bonuses the client plays and reports: the
// server replays 8019's recorded moves up to the first collect and pays
// 8025's stage values within the limits it draws, each player's reports
// for that player's next spin only.
#include <gtest/gtest.h>

#include <vector>

#include "linePayMachines.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace clientBonus_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Checks two machines by sending reports through UpdateSomeValues, spinning a built window with
// chosen words and reading the outcome from g_spin. Reports have to be sent before the spin that
// is to use them, and that spin consumes them. Because g_spin is shared by the spins of a test,
// the loops that send reports clear it before each case. A second machine object stands for
// another player, whose reports must stay apart.
class Vusko : public shownFixture<mchVUSKO> {
protected:
    void record(const std::vector<int>& moves)
    {
        // Sub-command 130 goes first, ahead of the move codes: 131 is a stack and 132 a grab.
        m.UpdateSomeValues(130, 0, 0, 0, 0);
        for (int mv : moves)
            m.UpdateSomeValues(mv, 0, 0, 0, 0);
    }
    // Monkeys 0x2000 from reel 1 on line 1: three for level 1, four for 2.
    void monkeys(int n, std::initializer_list<int32_t> words)
    {
        window w;
        // The filler symbols all differ, so the run ends after n monkeys and no other run forms
        // from the right.
        uint32_t s[5] = {0x8, 0x10, 0x20, 0x80, 0x100};
        for (int r = 0; r < n; ++r)
            s[r] = 0x2000;
        w.onLine(kLinesCoded[0], {s[0], s[1], s[2], s[3], s[4]});
        shown.spin(w, 2, 1, words);
    }
};

TEST_F(Vusko, ALinePaysFromEachEndInItsOwnSlot)
{
    struct Case {
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t left, right, leftCode, rightCode;
    } cases[] = {
        {"a three from each end", {0x100, 0x100, 0x4000, 0x200, 0x200}, 60, 40, 3, 8},
        {"five stops the right", {0x1, 0x1, 0x1, 0x1, 0x1}, 4000, 0, 5, 0},
        {"0x40 alone", {0x40, 0x8, 0x10, 0x8, 0x10}, 2, 0, 1, 0},
        {"four monkeys go on to the right", {0x2000, 0x2000, 0x2000, 0x2000, 0x8}, 4, 0, 114, 0},
    };
    for (const Case& c : cases) {
        spinLine(kLinesCoded[0], c.line, 3, 1);
        EXPECT_EQ(g_spin.onScrItem[0], c.left * 3) << c.what;
        EXPECT_EQ(g_spin.onScrItem[1], c.right * 3) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], c.leftCode) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[1], c.rightCode) << c.what;
        EXPECT_EQ(g_spin.nPay, (c.left + c.right) * 3) << c.what;
    }
    // Reads the state of the last case, whose four monkeys give level 2.
    EXPECT_EQ(g_spin.nFeature2, 2);
}

TEST_F(Vusko, RecordedMovesReplayToTheFirstCollect)
{
    struct Case {
        const char* what;
        std::vector<int> moves;
        int level;
        std::initializer_list<int32_t> words; // word 0: 0 gives value level 0
        int32_t bonus;                        // in units of betpl x level
    } cases[] = {
        {"two stacks and a hitting grab", {131, 131, 132}, 2, {0, 5, 79, 39}, 30 + 30 + finalValues[0][0]},
        {"the same at level 1", {131, 131, 132}, 1, {0, 5, 79, 39}, 30 + 30 + finalValues[0][0]},
        {"one collect: the last grab is not replayed", {131, 132, 132}, 2, {0, 5, 0, 0}, 30 + finalValues[0][0]},
        {"a falling stack pays what it had", {131, 131, 131}, 2, {0, 5, 99, 0}, 30},
        {"the fourth grab hits without a draw", {132, 132, 132, 132}, 2, {0, 50, 50, 50, 99}, finalValues[0][3]},
        {"stacks past the tables read their last column",
         {131, 131, 131, 131, 131, 132},
         2,
         {0, 0, 0, 0, 0, 0, 59},
         150 + finalValues[0][0]},
        {"no moves, no bonus", {}, 2, {0}, 0},
        {"value level 6 from word 0", {132}, 2, {20, 14}, finalValues[6][0]},
    };
    for (const Case& c : cases) {
        clearSpin();
        record(c.moves);
        monkeys(c.level == 2 ? 4 : 3, c.words);
        EXPECT_EQ(g_spin.nFeature2, c.level) << c.what;
        // Taking off both line slots leaves the bonus alone. It scales with the bet of 2 and with
        // the level, so two stacks and no hit at level 2 would be 60 x 2 x 2 = 240.
        EXPECT_EQ(g_spin.nPay - g_spin.onScrItem[0] - g_spin.onScrItem[1], c.bonus * 2 * c.level) << c.what;
        // Checked after every case, so moves left over from one cannot feed the next.
        EXPECT_EQ(m.recordedMoves(), 0) << c.what << ": the moves went with their spin";
    }
}

TEST_F(Vusko, ANinthMoveOverwritesTheFirst)
{
    // The recorder has eight places. The ninth move lands in the first and the count restarts at
    // 1, so the replay sees a single grab and none of the stacks.
    record({131, 131, 131, 131, 131, 131, 131, 131, 132});
    EXPECT_EQ(m.recordedMoves(), 1);
    monkeys(4, {0, 0}); // the one grab left hits at once
    EXPECT_EQ(g_spin.nPay - g_spin.onScrItem[0] - g_spin.onScrItem[1], finalValues[0][0] * 2 * 2);
}

TEST_F(Vusko, OnePlayersMovesNeverReachAnothersSpin)
{
    mchVUSKO other;
    shownMachine otherShown{other};
    other.UpdateSomeValues(131, 0, 0, 0, 0);
    other.UpdateSomeValues(132, 0, 0, 0, 0);
    monkeys(4, {0, 0, 0});
    // Four monkeys pay 4 a coin at a bet of 2; any more would mean that the other machine's moves
    // were replayed.
    EXPECT_EQ(g_spin.nPay, 4 * 2) << "only the line";
    EXPECT_EQ(other.recordedMoves(), 2);
}

TEST_F(Vusko, BananasMultiplyTheStake)
{
    window w;
    // One banana each on reels 1, 3 and 5, in different rows, so none of this depends on a line.
    w.above[0] = w.above[2] = w.below[4] = 0x4;
    shown.spin(w, 1, 3, {1, 0, 0}); // 5, then 7, twice picked: 35
    // The picks multiply each other, 5 x 7 = 35, and the stake is 1 coin on 3 lines, giving 105.
    EXPECT_EQ(g_spin.nFeature1, 35 * 3);
    EXPECT_EQ(g_spin.bnsSpecial[0], 2);
    EXPECT_EQ(g_spin.bnsSpecial[1], 5);
    EXPECT_EQ(g_spin.bnsSpecial[2], 7);
    EXPECT_EQ(g_spin.bnsSpecial[3], 2);
}

class Brondivax : public shownFixture<mchBRONDIVAX> {
protected:
    void printing(std::initializer_list<int32_t> words)
    {
        window w;
        w.onLine(kLinesTwentyFive[0], {0x8, 0x1, 0x2, 0x4, 0x8});
        shown.spin(w, 2, 1, words);
    }
};

TEST_F(Brondivax, PrintingStagesPayUpToTheFirstValueOutside)
{
    struct Case {
        const char* what;
        std::vector<int32_t> values;
        int32_t perCoin;
    } cases[] = {
        {"3, 0, 2 pay stage 0 only", {3, 0, 2}, 3},
        {"a value above its limit stops there", {5, 6, 4}, 5}, // stage 1's limit is 5
        {"every stage at its limit", {5, 5, 4, 4, 4, 3, 3}, 5 + 10 + 20 + 40 + 80 + 150 + 300},
        {"nothing reported", {}, 0},
        {"a negative value", {-2, 3}, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        m.UpdateSomeValues(133, 0, 0, 0, 0);
        for (size_t i = 0; i < c.values.size(); ++i)
            m.UpdateSomeValues(134, int(i), c.values[i], 0, 0);
        // Stages run from 0 to 6. This report must change nothing, or the expected sums below
        // would be off.
        m.UpdateSomeValues(134, 7, 99, 0, 0); // no such stage
        printing({2, 2, 2, 2, 2, 2, 2});      // every limit at its top
        EXPECT_EQ(g_spin.nFeature1, 1) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[0], 17) << c.what;
        EXPECT_EQ(g_spin.nPay, (2 + c.perCoin) * 2) << c.what;
    }
    // Reports belong to the spin after them; other players never see them.
    mchBRONDIVAX other;
    other.UpdateSomeValues(134, 0, 3, 0, 0);
    m.UpdateSomeValues(134, 0, 3, 0, 0);
    // This spin uses up the report for stage 0. The second one, with no new report, must fall back
    // to the line's own pay.
    printing({2});
    clearSpin();
    printing({2});
    EXPECT_EQ(g_spin.nPay, 2 * 2);
}

TEST_F(Brondivax, PuzzlePaysOnEveryRunLine)
{
    struct Case {
        int32_t word7, perLine;
    } cases[] = {{0, (1 + 10) * 2}, {1, 1 * 2}};
    // Word 7 decides whether the 10 is added: 0 gives (1 + 10) x 2 = 22 a coin, 1 leaves only 2.
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLinesTwentyFive[0], {0x200, 0x200, 0x200, 0x1, 0x2});
        // This run starts from the right, which shows in its code of 8 against 3 for the line
        // above. Both lines must get the same amount.
        w.onLine(kLinesTwentyFive[1], {0x1, 0x2, 0x200, 0x200, 0x200});
        shown.spin(w, 3, 2, {0, 0, 0, 0, 0, 0, 0, c.word7});
        EXPECT_EQ(g_spin.onScrItem[0], c.perLine * 3);
        EXPECT_EQ(g_spin.onScrItem[1], c.perLine * 3);
        EXPECT_EQ(g_spin.nFeature2, 1);
        EXPECT_EQ(g_spin.bnsSLine[0], 3);
        EXPECT_EQ(g_spin.bnsSLine[1], 8);
    }
}

} // namespace

} // namespace clientBonus_test_unit
