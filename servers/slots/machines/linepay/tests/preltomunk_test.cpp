// Machine 8114: the canvas picks (collects, all rounds, words taken in turn
// and repeated on every canvas line), modern art with its last value, the
// spatters and the top award, each worked out by hand from the words.
#include <gtest/gtest.h>

#include <vector>

#include "preltomunkMachine.h"
#include "shownKit.h"
#include "v2Lines.h"

namespace preltomunk_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// A word that picks the first square left in every round (0 mod 1..12).
constexpr int32_t kFirst = 27720;

using Preltomunk = shownFixture<mchDRUV08_PRELTOMUNK>;

TEST_F(Preltomunk, CanvasPicksFromTheWords)
{
    // Pick n takes word n, starting over after fifteen, modulo the squares left. In the first case
    // 12 mod 12 = 0 takes the 5, then 32 mod 11 = 10 hits a collect square, whose award is chosen
    // by 32 mod 25 = 7.
    struct Case {
        const char* what;
        int symbols;
        std::initializer_list<int32_t> words;
        // Total for one coin. In the third case the rounds give 58 + 108 + 190 = 356, and word 0
        // coming round again, one above kFirst, skips the 30 in round 3 and takes the 40 first.
        int32_t total;
        int32_t lastRound;
        // A collect is recorded as a negative number but added as a positive one: 5 and -25 make
        // 30. In the last case 299 mod 25 = 24 selects the last collect award, 50.
        std::vector<int32_t> picks;
        bool endMark; // an end mark 0 follows when no collect ended it
    } cases[] = {
        {"a collect on the second pick of round 1, word mod 25 = 7", 3, {12, 32}, 5 + 25, 1, {5, -25}, false},
        {"five symbols and no collect: 43 picks",
         5,
         {kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst,
          kFirst, kFirst},
         (20 + 30 + 40 + 50 + 60 + 75 + 90) + (30 + 40 + 50 + 60 + 75 + 90 + 100 + 150) +
             (40 + 50 + 60 + 75 + 80 + 90 + 100 + 150) + (50 + 60 + 75 + 90 + 100 + 150 + 200 + 250 + 400 + 500) +
             (75 + 100 + 125 + 150 + 200 + 250 + 300 + 400 + 500 + 1000),
         5,
         {20,  30, 40, 50, 60, 75,  90,  30,  40,  50,  60,  75, 90,  100, 150, 40,  50,  60,  75,  80,  90,  100,
          150, 50, 60, 75, 90, 100, 150, 200, 250, 400, 500, 75, 100, 125, 150, 200, 250, 300, 400, 500, 1000},
         true},
        {"three rounds for three symbols, word 0 again at the sixteenth pick",
         3,
         {kFirst + 1, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst, kFirst,
          kFirst, kFirst},
         (8 + 5 + 10 + 15 + 20) + (8 + 10 + 15 + 20 + 25 + 30) + (10 + 15 + 20 + 25 + 40 + 30 + 50),
         3,
         {8, 5, 10, 15, 20, 8, 10, 15, 20, 25, 30, 10, 15, 20, 25, 40, 30, 50},
         true},
        {"a taken square moves the rest down; round 2 collects its last award",
         3,
         {kFirst + 3, kFirst + 3, kFirst, kFirst, kFirst, 11 + 12 * 24},
         15 + 20 + 5 + 8 + 10 + 50,
         2,
         {15, 20, 5, 8, 10, -50},
         false},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        const uint32_t canvas = 0x2, other = 0x8;
        w.onLine(kLinesSecond[2],
                 {canvas, canvas, canvas, c.symbols > 3 ? canvas : other, c.symbols > 4 ? canvas : other});
        shown.spin(w, 2, 3, c.words);
        EXPECT_EQ(g_spin.nPay, c.total * 2) << c.what;
        EXPECT_EQ(g_spin.onScrItem[2], c.total * 2) << c.what;
        EXPECT_EQ(g_spin.bnsSLine[2], c.symbols) << c.what;
        // The number of the canvas line, counted from 1; it stays 3 however many symbols match.
        EXPECT_EQ(g_spin.nFeature1, 3) << c.what;
        // Slot 15 holds the last round played and the picks follow from slot 16, after the fifteen
        // line codes.
        EXPECT_EQ(g_spin.bnsSLine[15], c.lastRound) << c.what;
        for (size_t i = 0; i < c.picks.size(); ++i)
            EXPECT_EQ(g_spin.bnsSLine[16 + i], c.picks[i]) << c.what << " pick " << i;
        // A negative pick already closes the list. Without one, the 0 is what separates this
        // spin's picks from the slots behind them.
        if (c.endMark) {
            EXPECT_EQ(g_spin.bnsSLine[16 + c.picks.size()], 0) << c.what;
        }
    }
}

TEST_F(Preltomunk, RoundsAndCollectSquares)
{
    int32_t awards[12], collects[5], percentages[5];
    int picks = 0;
    // There are as many rounds as canvas symbols, so asking for one more must return false and
    // leave the count of picks at 0.
    struct Round {
        int symbols, round;
        bool exists;
        int picks;
    } rounds[] = {{3, 3, true, 7},  {3, 4, false, 0}, {4, 4, true, 8},
                  {4, 5, false, 0}, {5, 5, true, 10}, {5, 6, false, 0}};
    for (const Round& r : rounds) {
        // Cleared so that the previous round's count cannot pass for this one's.
        picks = 0;
        EXPECT_EQ(mchDRUV08_PRELTOMUNK::GetCCAwardInfo(r.symbols, r.round, awards, collects, percentages, &picks),
                  r.exists)
            << r.symbols << " " << r.round;
        EXPECT_EQ(picks, r.picks) << r.symbols << " " << r.round;
    }
    // Round 4 of four symbols: either of its two collect squares ends it,
    // the collect award chosen by the word mod 25 (chances 7, 10, 4, 3, 1).
    struct Pick {
        int32_t word, award;
    } cases[] = {{106, -80}, {131, -80}, {10, -90},   {11, -90},   {70, -100}, {95, -100},
                 {22, -125}, {23, -125}, {274, -150}, {299, -150}, {9, 300}};
    for (const Pick& c : cases) {
        // Loaded again for each word, so that every case draws from a full round.
        ASSERT_TRUE(mchDRUV08_PRELTOMUNK::GetCCAwardInfo(4, 4, awards, collects, percentages, &picks));
        g_spin.randLine[0] = c.word;
        EXPECT_EQ(mchDRUV08_PRELTOMUNK::calcCashCanvasAward(g_spin, 4, 0, awards, collects, percentages, 0), c.award)
            << c.word;
    }
}

TEST_F(Preltomunk, EveryCanvasLinePaysTheSamePicksAgain)
{
    window w;
    w.onLine(kLinesSecond[0], {0x2, 0x2, 0x2, 0x2, 0x2});
    // This line has three canvas symbols against five on the line before, so it plays a different
    // set of rounds from the same words, starting again at word 0.
    w.onLine(kLinesSecond[1], {0x2, 0x2, 0x2, 0x8, 0x8});
    shown.spin(w, 1, 2, {12, 32});
    EXPECT_EQ(g_spin.bnsSLine[0], 5) << "five canvas symbols match the first row";
    EXPECT_EQ(g_spin.bnsSLine[1], 3);
    // Five symbols: round 1 takes 20, then 32 mod 11 = 10 is 250.
    EXPECT_EQ(g_spin.onScrItem[1], 5 + 25);
    EXPECT_EQ(g_spin.nFeature1, 2);
    EXPECT_EQ(g_spin.bnsSLine[16], 5);
    EXPECT_EQ(g_spin.bnsSLine[17], -25) << "the later line's picks stand";
}

TEST_F(Preltomunk, ModernArtNeedsReelsOneThreeAndFive)
{
    struct Case {
        const char* what;
        bool reel5;
        // word0 is reduced mod 155 while the weights cover 0 to 153. A remainder of 154 is
        // therefore past the last weight and gets 5, and 155 wraps to 0, which is also 5.
        int32_t word0, value;
    } cases[] = {
        {"r = 154 falls through to 5", true, 154, 5}, {"r = 0", true, 155, 5},
        {"r = 20 is the second value", true, 20, 7},  {"r = 153 the last weight", true, 153, 30},
        {"reels 1 and 3 only", false, 20, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // Three different rows: the art counts by reel, on no particular line.
        w.above[0] = 0x20;
        w.below[2] = 0x20;
        if (c.reel5)
            w.stop[4] = 0x20;
        shown.spin(w, 3, 7, {c.word0});
        // The stake is 3 * 7 = 21, so a value of 5 pays 105.
        EXPECT_EQ(g_spin.nPay, c.value * 21) << c.what;
        EXPECT_EQ(g_spin.nFeature2, c.value * 21) << c.what;
        // compete is compared only when the art has paid.
        if (c.value) {
            EXPECT_EQ(g_spin.compete[0], c.value * 21) << c.what;
        }
    }
}

TEST_F(Preltomunk, SpattersAndTheTopAward)
{
    struct Case {
        int reels;
        int32_t times;
    } cases[] = {{2, 0}, {3, 3}, {4, 10}, {5, 100}};
    for (const Case& c : cases) {
        spinScatter(0x1000, c.reels, 1, 2, 15, {1});
        // 2 coins on 15 lines make the stake of 30.
        EXPECT_EQ(g_spin.nPay, c.times * 30) << c.reels;
        EXPECT_EQ(g_spin.nFeature3, c.times * 30) << c.reels;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], r < c.reels ? (r + 1) % 3 : -1) << c.reels << " reel " << r;
    }
    struct Line {
        const char* what;
        std::initializer_list<uint32_t> line;
        // pay is for one coin and code is the number of reels matched, 0 for no win. Wilds take
        // the value of the symbol they lead to: two of them before a 0x1 make three of that
        // symbol.
        int32_t pay, code;
    } lines[] = {
        {"five wilds: the top award", {0x4, 0x4, 0x4, 0x4, 0x4}, 10000, 5},
        {"wilds for 0x8", {0x8, 0x4, 0x8, 0x4, 0x8}, 500, 5},
        {"two wilds before a 0x1", {0x4, 0x4, 0x1, 0x10, 0x10}, 15, 3},
        {"art pays on no line", {0x20, 0x20, 0x20, 0x20, 0x20}, 0, 0},
    };
    for (const Line& c : lines) {
        spinLine(kLinesSecond[0], c.line, 10, 1, {1});
        EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        // With code 0 the row has no win, and its amount is not compared.
        if (c.code) {
            EXPECT_EQ(g_spin.onScrItem[0], c.pay * 10) << c.what;
        }
    }
}

} // namespace

} // namespace preltomunk_test_unit
