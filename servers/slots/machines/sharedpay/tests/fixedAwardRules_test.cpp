// Pay routines of the fixed-award and reel-position machines, each case as
// the machine's evaluation calls it (RR holds the centre row, `played` the
// coins, nFeature1 the first pre-drawn word on 2044), with a top-award row
// per machine.
#include <gtest/gtest.h>

#include "payRuleKit.h"

namespace fixedAwardRules_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::paytest;

// The columns after the three words are coins, pay and the top flag. Rows for one line at
// different coins show that a matching row can end the judgement with no pay: on 2023 three 0x20
// at one coin pay 0 and never reach the mixed row, whose mask 0x78 also contains 0x20. Pay need
// not grow in step with the coins: the 2035 run pays 100 at one and 239 at two. The top flag does
// not depend on pay either: 2038 sets it at one coin with pay 0, and 2039 leaves it clear for the
// same line.
const centreCase kCases[] = {
    {"2038 sevens at one coin end the judgement", PayoutKWIB7A, 0x08, 0x08, 0x08, 1, 0, 0},
    {"2038 sevens at two coins", PayoutKWIB7A, 0x08, 0x08, 0x08, 2, 150, 0},
    {"2038 0x04 at one coin", PayoutKWIB7A, 0x04, 0x04, 0x04, 1, 60, 0},
    {"2038 0x04 at two coins", PayoutKWIB7A, 0x04, 0x04, 0x04, 2, 60, 0},
    {"2038 top at one coin: no pay, TOP", PayoutKWIB7A, 0x10, 0x10, 0x10, 1, 0, 1},
    {"2038 top", PayoutKWIB7A, 0x10, 0x10, 0x10, 2, 1000, 1},
    {"2038 blanks", PayoutKWIB7A, B, B, B, 1, 2, 0},
    {"2038 mixed 0x18", PayoutKWIB7A, 0x10, 0x08, 0x10, 2, 100, 0},
    {"2034 as 2038", PayoutFLOQ, 0x10, 0x10, 0x10, 1, 0, 1},
    {"2034 top", PayoutFLOQ, 0x10, 0x10, 0x10, 2, 1000, 1},
    {"2039 top at one coin: no TOP", PayoutKWIB7B, 0x10, 0x10, 0x10, 1, 0, 0},
    {"2039 top", PayoutKWIB7B, 0x10, 0x10, 0x10, 2, 1000, 1},
    {"2040 sevens at one coin", PayoutKWIB7C, 0x08, 0x08, 0x08, 1, 0, 0},
    {"2040 sevens at three coins", PayoutKWIB7C, 0x08, 0x08, 0x08, 3, 300, 0},
    {"2040 top at two coins", PayoutKWIB7C, 0x10, 0x10, 0x10, 2, 700, 1},
    {"2040 top", PayoutKWIB7C, 0x10, 0x10, 0x10, 3, 1500, 1},
    {"2041 top at two coins", PayoutKWIB7D, 0x10, 0x10, 0x10, 2, 500, 1},
    {"2041 top", PayoutKWIB7D, 0x10, 0x10, 0x10, 3, 1000, 1},
    {"2041 mixed 0x18 at three coins", PayoutKWIB7D, 0x08, 0x10, 0x10, 3, 200, 0},
    {"2042 top", PayoutKWIB7E, 0x10, 0x10, 0x10, 2, 1199, 1},
    {"2042 top at one coin", PayoutKWIB7E, 0x10, 0x10, 0x10, 1, 0, 1},
    {"2043 top at one coin", PayoutKWIB7F, 0x10, 0x10, 0x20, 1, 0, 1},
    {"2043 top", PayoutKWIB7F, 0x10, 0x10, 0x20, 3, 5000, 1},
    {"2043 top at two coins", PayoutKWIB7F, 0x10, 0x10, 0x20, 2, 2500, 1},
    {"2043 sevens and 0x20", PayoutKWIB7F, 0x08, 0x08, 0x20, 3, 600, 0},
    {"2043 three 0x10", PayoutKWIB7F, 0x10, 0x10, 0x10, 2, 500, 0},
    {"2043 blanks and 0x20", PayoutKWIB7F, B, B, 0x20, 1, 4, 0},
    {"2023 0x20 at one coin ends before 0x78", PayoutSPUNDO, 0x20, 0x20, 0x20, 1, 0, 0},
    {"2023 mixed 0x78", PayoutSPUNDO, 0x20, 0x08, 0x40, 2, 100, 0},
    {"2023 top", PayoutSPUNDO, 0x40, 0x40, 0x40, 2, 1000, 1},
    {"2033 centre 0x40 at one coin ends", PayoutORV, 0x01, 0x40, 0x01, 1, 0, 0},
    {"2033 centre 0x40 at two coins", PayoutORV, 0x01, 0x40, 0x01, 2, 6, 0},
    {"2033 top", PayoutORV, 0x10, 0x40, 0x20, 2, 2000, 1},
    {"2033 low run", PayoutORV, 0x01, 0x02, 0x04, 1, 4, 0},
    {"2026 top at one coin", PayoutPVILM, 0x10, 0x10, 0x10, 1, 500, 1},
    {"2026 top", PayoutPVILM, 0x10, 0x10, 0x10, 2, 2500, 1},
    {"2026 any symbols", PayoutPVILM, 0x01, 0x02, 0x08, 2, 4, 0},
    {"2026 a blank", PayoutPVILM, 0x01, B, 0x08, 2, 0, 0},
    {"2035 run at one coin", PayoutPLIXUN, 0x01, 0x02, 0x04, 1, 100, 0},
    {"2035 run at two coins", PayoutPLIXUN, 0x01, 0x02, 0x04, 2, 239, 0},
    {"2035 top", PayoutPLIXUN, 0x08, 0x08, 0x08, 2, 2000, 1},
    {"2035 one 0x08 and blanks", PayoutPLIXUN, B, B, 0x08, 2, 4, 0},
    {"2035 two 0x08 apart", PayoutPLIXUN, 0x08, B, 0x08, 1, 5, 0},
    {"2037 top at one coin", PayoutSPAV, 0x10, 0x10, 0x10, 1, 400, 1},
    {"2037 top", PayoutSPAV, 0x10, 0x10, 0x10, 2, 5000, 1},
    {"2037 reel 0's word alone", PayoutSPAV, 0x01, B, B, 1, 1, 0},
    {"2037 ordered run", PayoutSPAV, 0x01, 0x02, 0x04, 2, 50, 0},
    {"2021 top at one coin", PayoutTWEMB, 0x40, 0x40, 0x40, 1, 1000, 1},
    {"2021 top", PayoutTWEMB, 0x40, 0x40, 0x40, 2, 5000, 1},
    {"2021 blank counts as a low symbol", PayoutTWEMB, B, 0x02, 0x04, 2, 10, 0},
    {"2021 two low symbols", PayoutTWEMB, 0x08, B, 0x04, 2, 6, 0},
    {"2021 wild 0x40 in a run", PayoutTWEMB, 0x40, 0x02, 0x04, 1, 20, 0},
    {"2012 top", PayoutVASLUNT, 0x200, 0x400, 0x200, 3, 4000, 1},
    {"2012 top at two coins", PayoutVASLUNT, 0x200, 0x400, 0x200, 2, 2000, 1},
    {"2012 one 0x01", PayoutVASLUNT, B, 0x01, B, 2, 4, 0},
    {"2012 two 0x01", PayoutVASLUNT, 0x01, 0x08, 0x01, 3, 15, 0},
    {"2012 centre word on reel 1", PayoutVASLUNT, 0x80, 0x100, 0x80, 1, 100, 0},
    {"2013 one coin skips the first table", PayoutGVLUNT, 0x10, 0x10, 0x10, 1, 500, 0},
    {"2013 top", PayoutGVLUNT, 0x10, 0x1000, 0x10, 2, 5000, 1},
    {"2013 top row at one coin", PayoutGVLUNT, 0x10, 0x1000, 0x10, 1, 0, 0},
    {"2013 second table alone", PayoutGVLUNT, 0x10, 0x08, 0x10, 2, 1000, 0},
    {"2013 both tables add", PayoutGVLUNT, 0x04, 0x88, 0x04, 2, 400, 0},
};

// The table carries everything that differs between machines, so a new case is only a new row.
// 2044 has its own test below because it also needs a word on entry and checks the jackpot flag,
// for which these rows have no column.
TEST(FixedAwardRules, EdgeAndTopRows)
{
    for (const centreCase& c : kCases)
        expectCentreCase(c);
}

// 2044: the bonus level drawn from the first pre-drawn word, the jackpot.
TEST(FixedAwardRules, BonusLevelAndJackpotOf2044)
{
    // The word is reduced mod 540 before the level is chosen. 540 * 7 + 403 leaves 403, which
    // gives level 4 and 450, and one less leaves 402 for level 3 and 400. 539 is the highest
    // remainder and gives level 7 with 1000.
    struct Level {
        // `word` goes into nFeature1 and `level` is what must be found there afterwards. Level 0
        // means none was drawn: at two coins the word 403 still pays the line's 150 but leaves 0.
        int32_t coins, word, pay, level;
    } levels[] = {
        {3, 540 * 7 + 403, 450, 4}, {3, 540 * 7 + 402, 400, 3}, {3, 53, 300, 1},
        {3, 539, 1000, 7},          {2, 403, 150, 0},           {1, 403, 0, 0},
    };
    // The line stays at three 0x08 throughout, so any difference in pay comes from the coins and
    // the word.
    for (const Level& l : levels) {
        showCentre(0x08, 0x08, 0x08, l.coins);
        // Stored anew for each level, because the routine replaces it and the previous round left
        // a level here instead of a word.
        g_spin.nFeature1 = l.word;
        PayoutKWIB7G(g_spin);
        EXPECT_EQ(g_spin.nPay, l.pay) << l.word << " at " << l.coins;
        // The pay alone would not show that the word was consumed. A raw 403 left standing at two
        // coins would read as a level to whoever uses nFeature1 next.
        EXPECT_EQ(g_spin.nFeature1, l.level) << l.word << " at " << l.coins;
    }
    // Three 0x04 pay at three coins but draw no level. 999 leaves 459 mod 540, above the 403 that
    // already gives level 4 on three 0x08, so a draw made by mistake would show in nFeature1.
    showCentre(0x04, 0x04, 0x04, 3);
    g_spin.nFeature1 = 999;
    PayoutKWIB7G(g_spin);
    EXPECT_EQ(g_spin.nPay, 60);
    EXPECT_EQ(g_spin.nFeature1, 0) << "the word is cleared when no level is drawn";

    showCentre(0x10, 0x10, 0x10, 3);
    // A leftover pay is planted so that the 0 expected below must come from the routine. On the
    // jackpot it has to write nPay, not just leave it alone.
    g_spin.nPay = 77;
    PayoutKWIB7G(g_spin);
    EXPECT_EQ(g_spin.nPay, 0);
    // The win is reported through this flag and not through nPay, so both have to be checked
    // together.
    EXPECT_EQ(g_spin.bJackpotHit, 1);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    // The same line one coin lower pays a fixed 500 and still counts as the highest pay, but the
    // jackpot flag must stay 0.
    showCentre(0x10, 0x10, 0x10, 2);
    PayoutKWIB7G(g_spin);
    EXPECT_EQ(g_spin.nPay, 500);
    EXPECT_EQ(g_spin.bJackpotHit, 0);
    EXPECT_EQ(g_spin.bHighestPay, 1);
}

} // namespace

} // namespace fixedAwardRules_test_unit
