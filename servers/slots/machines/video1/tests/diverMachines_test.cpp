// Machines 2045 and 2047 on chosen windows: the three parts of a line, the
// divers and the reel the player sends a lone one to, the three-symbol
// award and the dive competition with its bonus, on each machine's symbols.
#include <gtest/gtest.h>

#include <numeric>

#include "video1Kit.h"
#include "video1Machines.h"

namespace diverMachines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::videotest;

using diverMachines = spinTest;

// What the spin shows of its features adds up to its pay.
void expectPaySums()
{
    const int32_t lineSum = std::accumulate(g_spin.g_linewon, g_spin.g_linewon + kVideoLineSlots, 0);
    // nFeature2 is left out because it only flags the competition and is no amount. Of the fifteen
    // compete entries the first five count, the player's own dives; the other two divers' scores
    // are shown but not paid.
    const int32_t features = std::accumulate(g_spin.bnsSpecial, g_spin.bnsSpecial + 5, 0) + g_spin.nFeature1 +
                             std::accumulate(g_spin.compete, g_spin.compete + 5, 0) + g_spin.competeWinner;
    EXPECT_EQ(g_spin.nPay, lineSum + features);
}

TEST_F(diverMachines, LinePaysTheOuterSymbolsAndBothTables)
{
    // The parts of a line add up: 0x8 on both outer reels gives 3 and five in the first table
    // 2500, hence 2503, while five 0x2 give 2500 + 1. The case with 0x40 on reels 2-4 still gets
    // its 3 for the outer reels, so one part paying nothing does not cancel another.
    struct {
        uint32_t id;
        uint32_t s[5];
        int32_t pay, top;
        const char* why;
    } const cases[] = {
        {2045, {0x8, 0x1, 0x8, 0x1, 0x8}, 2503, 1, "outer eights and the top of the first table"},
        {2047, {0x8, 0x1, 0x8, 0x1, 0x8}, 2503, 1, "the same top on the other machine"},
        {2045, {0x2, 0x2, 0x2, 0x2, 0x2}, 2501, 1, "five of the low class pay the top too"},
        {2045, {0x8, 0x40, 0x40, 0x40, 0x8}, 3, 0, "no second-table rule for reels 2-4"},
        {2045, {0x4, 0x1, 0x2, 0x1, 0x2}, 100, 0, "four from the right, the wild on reels 2 and 4"},
        {2045, {0x8, 0x8, 0x8, B, B}, 30, 0, "three from the left"},
        {2045, {B, B, B, 0x1, 0x4}, 2, 0, "a pair from the right with the wild"},
        {2045, {0x8, 0x4, B, B, 0x8}, 3, 0, "outer eights alone"},
        {2045, {0x800, 0x1, 0x800, 0x1, 0x800}, 300, 0, "the second table's first symbol, five with wilds"},
        {2047, {0x400, 0x1, 0x400, 0x1, 0x400}, 300, 0, "2047's first second-table symbol"},
        {2047, {0x800, 0x800, 0x800, 0x800, 0x800}, 200, 0, "2047's third second-table symbol"},
        {2047, {B, B, 0x20, 0x20, 0x20}, 4, 0, "2047's last symbol, three from the right"},
        {2045, {0x20, 0x20, 0x20, 0x20, 0x20}, 0, 0, "the award symbol pays no line"},
        {2045, {0x100, 0x100, 0x100, 0x100, 0x8}, 30, 0, "reels 1-4 of the fourth symbol"},
    };
    for (const auto& c : cases) {
        window w;
        std::copy(c.s, c.s + 5, w.stop);
        // The machine class is a template argument and has to be fixed at compile time, so the id
        // read from the case can only select between two written calls.
        if (c.id == 2045)
            spin<mchQVQ>(c.id, w, 3, 1, {0, 0, 0, 0});
        else
            spin<mchVRUN>(c.id, w, 3, 1, {0, 0, 0, 0});
        EXPECT_EQ(g_spin.g_linewon[0], c.pay * 3) << c.id << ": " << c.why;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.id << ": " << c.why;
        const uint32_t* s = c.s;
        // linePay works on a bare line of five symbols and returns the pay for a bet of one, so it
        // is compared with c.pay itself, while g_linewon above holds three times that.
        EXPECT_EQ(c.id == 2045 ? mchQVQ::linePay(g_spin, s) : mchVRUN::linePay(g_spin, s), c.pay) << c.why;
    }
    // The first table comes from the shared base and each machine brings its own second one. Row
    // 29 is the last of the 30, the same pay of 4 that the case with three 0x20 from the right
    // expects.
    EXPECT_EQ(diverMachine::firstTable().count, 21);
    EXPECT_EQ(mchQVQ::secondTable().count, 30);
    EXPECT_EQ(mchVRUN::secondTable().rows[29].pay, 4);
}

// One machine's symbols for the feature cases.
struct design {
    // The feature tests run on both machines through this table. play points at one instance of
    // the spin template, and since a function pointer carries no default arguments, each call
    // through it must pass its words. On 2045 the award is one symbol three times, on 2047 three
    // different ones.
    uint32_t id;
    uint32_t award[3]; // reels 2, 3, 4
    uint32_t trigger;
    void (*play)(uint32_t, const window&, int32_t, int32_t, std::initializer_list<int32_t>);
};
const design kDesigns[] = {{2045, {0x20, 0x20, 0x20}, 0x10, spin<mchQVQ>},
                           {2047, {0x10, 0x1000, 0x2000}, 0x200, spin<mchVRUN>}};

TEST_F(diverMachines, DiversFetchPrizes)
{
    // Words 1-3: the high (14: 20), middle (20: 8) and low (599: 2) prizes.
    struct {
        // With two divers the choice is ignored: choice 1 would leave a lone diver without a
        // prize, yet both fetch. On reel 1 the high class on row 2 beats the low one on row 0.
        // Where nothing is fetched, the diver's own row stays -1 too.
        const char* why;
        int32_t diverRow[2]; // rows of the divers on reels 2 and 4, -1 none
        int32_t choice;
        std::vector<int32_t> pos, prize;
        int32_t count;
    } const cases[] = {
        {"two divers: each of reels 1, 3, 5 its best class", {1, 2}, 1, {2, 1, 1, 2, -1}, {20, 0, 8, 0, 0}, 2},
        {"a lone diver sent to reel 1 is no choice", {0, -1}, 1, {-1, -1, -1, -1, -1}, {0, 0, 0, 0, 0}, 0},
        {"a lone diver sent to reel 5", {-1, 1}, 4, {-1, -1, -1, 1, 1}, {0, 0, 0, 0, 2}, 1},
        {"a lone diver sent to reel 3", {0, -1}, 2, {-1, 0, 1, -1, -1}, {0, 0, 8, 0, 0}, 1},
        {"no diver", {-1, -1}, 0, {-1, -1, -1, -1, -1}, {0, 0, 0, 0, 0}, 0},
    };
    for (const design& d : kDesigns)
        for (const auto& c : cases) {
            window w;
            // Reel 1: the low class on the stop, the high class below; reel
            // 3: the middle class above; reel 5: the low class above, once
            // only the lone diver goes there.
            w.stop[0] = 0x2;
            w.below[0] = 0x8;
            w.above[2] = 0x4;
            if (c.choice == 4)
                w.above[4] = 0x2;
            // Indexed by row number as the spin reports it: 0 the stop, 1 above, 2 below. The
            // expression 1 + 2 * i then turns diver 0 or 1 into reel index 1 or 3.
            uint32_t* rows[3] = {w.stop, w.above, w.below};
            for (int i = 0; i < 2; ++i)
                if (c.diverRow[i] >= 0)
                    rows[c.diverRow[i]][1 + 2 * i] = 0x1;
            g_spin.spinbtn = c.choice;
            d.play(d.id, w, 2, 9, {0, 14, 20, 599});
            EXPECT_EQ(five(g_spin.posSpecial), c.pos) << d.id << ": " << c.why;
            std::vector<int32_t> prize;
            // Bet 2 on nine lines makes a total bet of 18, so the high, middle and low prizes come
            // to 360, 144 and 36.
            for (int32_t p : c.prize)
                prize.push_back(p * 18);
            EXPECT_EQ(five(g_spin.bnsSpecial), prize) << d.id << ": " << c.why;
            EXPECT_EQ(g_spin.firstScrCnt, c.count) << d.id << ": " << c.why;
            // Lines can pay in these windows as well, since the diver's 0x1 is also the wild, so
            // the total is checked as a sum and not against the prizes alone.
            expectPaySums();
        }
}

TEST_F(diverMachines, ThreeSymbolAward)
{
    // The words sit at the edges of the bands: 29 still pays 20 and 30 pays 19, 619 pays 5 and 620
    // pays 4. Word 2004 wraps round to 4 and so pays the highest multiple, 25.
    struct {
        int32_t word, multiple;
    } const awards[] = {{2004, 25}, {5, 24}, {29, 20}, {30, 19}, {619, 5}, {620, 4}, {980, 2}, {999, 1}};
    for (const design& d : kDesigns) {
        for (const auto& a : awards) {
            window w;
            w.stop[1] = d.award[0];
            w.below[2] = d.award[1];
            w.above[3] = d.award[2];
            d.play(d.id, w, 1, 5, {a.word});
            EXPECT_EQ(g_spin.nFeature1, a.multiple * 5) << d.id << " word " << a.word;
            EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{-1, 0, 2, 1, -1}));
            expectPaySums();
        }
        window w;
        w.stop[1] = d.award[0];
        w.below[2] = d.award[1];
        // Word 4 would pay 25 times the total bet if the award were complete, so the 0 comes from
        // the missing symbol and not from the word.
        d.play(d.id, w, 1, 5, {4});
        EXPECT_EQ(g_spin.nFeature1, 0) << d.id << ": reel 4 lacks it";
        EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{-1, -1, -1, -1, -1}));
    }
}

TEST_F(diverMachines, DiveCompetition)
{
    // Word 0 scores 1 on 2045 and 10 on 2047; word 99 the other way round.
    struct {
        const char* why;
        // p fills words 4 to 8, the player's five dives, and o fills words 9 to 18, five for each
        // of the other two.
        int32_t p, o; // the words of the player's dives and of the other two divers'
        bool wins2045, wins2047;
    } const cases[] = {
        {"all three divers tie: the player wins", 0, 0, true, true},
        {"the player's dives are 0, the others' 99", 0, 99, false, true},
        {"the player's dives are 99, the others' 0", 99, 0, true, false},
    };
    for (const design& d : kDesigns)
        for (const auto& c : cases) {
            window w;
            w.above[0] = w.stop[2] = w.below[4] = d.trigger;
            const int32_t p = c.p, o = c.o;
            // Word 19, 102: the bonus band 2-3, 60 times the total bet.
            d.play(d.id, w, 1, 9, {0, 0, 0, 0, p, p, p, p, p, o, o, o, o, o, o, o, o, o, o, 102});
            // Word 0 scores 1 on 2045 and 10 on 2047, and word 99 the reverse, so the score is 1
            // exactly when both comparisons agree. With p = 99 on 2047 both are false, which gives
            // 1 * 9 = 9.
            const int32_t player = (p == 0) == (d.id == 2045) ? 1 * 9 : 10 * 9;
            const bool wins = d.id == 2045 ? c.wins2045 : c.wins2047;
            EXPECT_EQ(g_spin.nFeature2, 1) << d.id << ": " << c.why;
            EXPECT_EQ(g_spin.compete[0], player) << d.id << ": " << c.why;
            // Losing costs the player only the bonus. With p = 0 and o = 99 on 2045 the five dives
            // of 9 still bring 45, as the sum check below confirms.
            EXPECT_EQ(g_spin.competeWinner, wins ? 60 * 9 : 0) << d.id << ": " << c.why;
            EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{1, -1, 0, -1, 2})) << d.id;
            expectPaySums();
        }
}

TEST_F(diverMachines, NoCompetitionAndAwardBesideIt)
{
    for (const design& d : kDesigns) {
        window w;
        w.stop[0] = w.stop[2] = d.trigger; // reel 5 lacks it
        d.play(d.id, w, 1, 9, {0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
        EXPECT_EQ(g_spin.nFeature2, 0) << d.id;
        // The dive words are supplied here too, so zeros in all fifteen entries show that without
        // the third trigger the scores are not even filled in for display.
        EXPECT_EQ(std::vector<int32_t>(g_spin.compete, g_spin.compete + 15), std::vector<int32_t>(15, 0)) << d.id;
        EXPECT_EQ(g_spin.competeWinner, 0) << d.id;
        expectPaySums();

        // The award's rows of reels 2 and 4 stay beside the trigger's rows;
        // reel 3 shows both and keeps the trigger's row, written last.
        window both;
        both.above[0] = d.trigger;
        both.stop[1] = d.award[0];
        // Award and competition share posSpecial2. Reel 3 has the award on row 0 and the trigger
        // on row 2, so its expected entry of 2 depends on the competition writing after the award;
        // the other order would leave 0.
        both.stop[2] = d.award[1];
        both.below[2] = d.trigger;
        both.below[3] = d.award[2];
        both.stop[4] = d.trigger;
        d.play(d.id, both, 1, 9, {0});
        // Only the presence of the award matters here, as its amounts are covered by
        // ThreeSymbolAward; the sum check at the end makes sure that both features reach nPay.
        EXPECT_GT(g_spin.nFeature1, 0) << d.id;
        EXPECT_EQ(g_spin.nFeature2, 1) << d.id;
        EXPECT_EQ(five(g_spin.posSpecial2), (std::vector<int32_t>{1, 0, 2, 2, 0})) << d.id;
        expectPaySums();
    }
}

} // namespace

} // namespace diverMachines_test_unit
