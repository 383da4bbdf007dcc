// Pay routines of the single-line machines 3025, 3026, 3028, 3033-3035,
// 3037-3044 and 3046, called as their evaluation calls them: RR holds the
// centre row, `played` the coins, and nRespin / nFeature1 / nFeature2 the
// pre-drawn words the machine hands over.
#include <gtest/gtest.h>

#include "payRuleKit.h"

namespace bonusLineRules_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::paytest;
// Every expected value in the table is zero or higher, which leaves -1 free as the marker. A row
// that really expected -1 would be skipped without a word.
constexpr int32_t X = -1; // not checked

// Rows fill this struct by position, so the field order is the column order of kCases. Nearly all
// columns are plain integers, and a field added or moved in the middle would shift the values
// after it without a compile error.
struct Case {
    const char* what;
    void (*routine)(SpinContext&);
    // Symbol words of reels 0, 1 and 2. Each symbol is a bit, which lets a routine test a word
    // against a mask of several symbols.
    uint32_t s0, s1, s2;
    int32_t coins;
    // The pre-drawn words a routine reduces to a count or remainder. On 3046 the words 398, 399
    // and 400 leave 8, 9 and 0 in nRespin.
    int32_t respin, feature1, feature2; // on entry
    // The three move separately. Each row that expects a jackpot has pay 0 with both flags at 1,
    // while a top award below the jackpot has its pay and only `top`.
    int32_t pay, top, jackpot;
    // What the same globals hold after the call, since routines write their results over the words
    // they read. nFeature3 has no entry column because the test zeroes it first.
    int32_t respinAfter, feature1After, feature2After, feature3After;
};

// Many rows stand in pairs on both sides of a limit. On 3038 the word 49138 gives one respin and
// pays 20, and 49139 gives two and pays 40. On 3028 the word is taken mod 1000: 2000 leaves 0 and
// pays 30, 2001 leaves 1 and pays 24. On 3041 the stored value is the drawn bonus plus one, so
// word 8 (bonus 2) leaves 3, and 0 is kept for "no bonus".
const Case kCases[] = {
    // 3025: the wild counts through its bit and by its count.
    {"3025 top", Payout3VZ, 0x20, 0x20, 0x20, 2, 0, 0, 0, 5000, 1, 0, X, X, X, X},
    {"3025 top one coin", Payout3VZ, 0x20, 0x20, 0x20, 1, 0, 0, 0, 1000, 1, 0, X, X, X, X},
    {"3025 two 0x10 and a wild", Payout3VZ, 0x10, 0x20, 0x10, 2, 0, 0, 0, 239, 0, 0, X, X, X, X},
    {"3025 wild wild blank", Payout3VZ, 0x20, 0x20, B, 2, 0, 0, 0, 50, 0, 0, X, X, X, X},
    // 3026: the bonus at five coins; rows 10 and 11 add to it.
    {"3026 bonus", PayoutZKDWEL, B, B, 0x20, 5, 0, 550, 500, 1020, 0, 0, X, 1, 20, 1020},
    {"3026 bonus and one 0x40", PayoutZKDWEL, 0x40, B, 0x20, 5, 0, 550, 500, 1028, 0, 0, X, 1, 20, 1020},
    {"3026 bonus times ten", PayoutZKDWEL, B, B, 0x10, 5, 0, 799, 23, 100, 0, 0, X, 3, 10, 100},
    {"3026 no bonus at four coins", PayoutZKDWEL, B, B, 0x20, 4, 0, 550, 500, 0, 0, 0, X, 0, 500, X},
    {"3026 jackpot", PayoutZKDWEL, 0x80, 0x80, 0x80, 5, 0, 7, 7, 0, 1, 1, X, 0, 7, X},
    {"3026 top four coins", PayoutZKDWEL, 0x80, 0x80, 0x80, 4, 0, 7, 7, 20000, 1, 0, X, 0, 7, X},
    {"3026 two 0x40 four coins", PayoutZKDWEL, 0x40, 0x40, B, 4, 0, 7, 7, 20, 0, 0, X, 0, X, X},
    // 3028: the word is reduced on entry whatever the symbols.
    {"3028 one cherry", PayoutWEXFOC, 0x01, B, B, 2, 0, 1000, 0, 20, 0, 0, X, 0, X, X},
    {"3028 two, remainder 0", PayoutWEXFOC, 0x01, 0x20, B, 1, 0, 2000, 0, 30, 0, 0, X, 0, X, X},
    {"3028 two, remainder 1", PayoutWEXFOC, 0x01, 0x20, B, 1, 0, 2001, 0, 24, 0, 0, X, 1, X, X},
    {"3028 three, remainder 999", PayoutWEXFOC, 0x01, 0x01, 0x20, 3, 0, 999, 0, 15, 0, 0, X, 999, X, X},
    {"3028 reduced on a miss", PayoutWEXFOC, 0x02, B, B, 3, 0, 123456, 0, 0, 0, 0, X, 456, X, X},
    {"3028 jackpot", PayoutWEXFOC, 0x40, 0x40, 0x40, 3, 0, 5, 0, 0, 1, 1, X, X, X, X},
    {"3028 top two coins", PayoutWEXFOC, 0x40, 0x40, 0x40, 2, 0, 5, 0, 2000, 1, 0, X, X, X, X},
    // 3033 and 3034: the middle word completes the outer pair.
    {"3034 top", PayoutVASKWIB, 0x10, 0x200, 0x10, 2, 0, 0, 0, 5000, 1, 0, X, X, X, X},
    {"3033 top", PayoutVASGRONT, 0x10, 0x200, 0x10, 1, 0, 0, 0, 2000, 1, 0, X, X, X, X},
    {"3034 any middle", PayoutVASKWIB, 0x04, 0x100, 0x10, 2, 0, 0, 0, 20, 0, 0, X, X, X, X},
    {"3034 two cherries", PayoutVASKWIB, 0x01, B, 0x01, 2, 0, 0, 0, 10, 0, 0, X, X, X, X},
    {"3035 top", PayoutVASTELM, 0x20, 0x400, 0x20, 2, 0, 0, 0, 2400, 1, 0, X, X, X, X},
    {"3035 any middle", PayoutVASTELM, 0x08, 0x200, 0x04, 1, 0, 0, 0, 10, 0, 0, X, X, X, X},
    // 3041 and 3037: the bonus of 0x20 on reel 2 at three coins.
    {"3041 bonus 4", PayoutFRABB, B, 0x02, 0x20, 3, 0, 4, 0, 100, 0, 0, X, 5, X, X},
    {"3041 bonus 0 on two cherries", PayoutFRABB, 0x01, 0x01, 0x20, 3, 0, 6, 0, 60, 0, 0, X, 1, X, X},
    {"3041 bonus 2", PayoutFRABB, B, B, 0x20, 3, 0, 8, 0, 75, 0, 0, X, 3, X, X},
    {"3041 no bonus at two coins", PayoutFRABB, B, B, 0x20, 2, 0, 4, 0, 0, 0, 0, X, 0, X, X},
    {"3041 top", PayoutFRABB, 0x10, 0x10, 0x10, 2, 0, 4, 0, 500, 1, 0, X, 0, X, X},
    {"3037 bonus 4", PayoutKORBL, B, 0x02, 0x20, 3, 0, 4, 0, 100, 0, 0, X, 5, X, X},
    {"3041 one cherry three coins", PayoutFRABB, 0x01, B, B, 3, 0, 4, 0, 4, 0, 0, X, 0, X, X},
    // 3038: the feature at three coins, its bounds and the jackpot.
    {"3038 feature jackpot", PayoutTOSKNX, 0x80, 0x80, 0x80, 3, 5, 19999971, 0, 0, 1, 1, 9, 9999971, X, X},
    {"3038 feature 9999970", PayoutTOSKNX, 0x80, 0x80, 0x80, 3, 5, 9999970, 0, 10000, 1, 0, 8, 9999970, X, X},
    {"3038 feature 49138", PayoutTOSKNX, 0x80, 0x80, 0x80, 3, 5, 49138, 0, 20, 1, 0, 1, 49138, X, X},
    {"3038 feature 49139", PayoutTOSKNX, 0x80, 0x80, 0x80, 3, 5, 49139, 0, 40, 1, 0, 2, 49139, X, X},
    {"3038 two coins", PayoutTOSKNX, 0x80, 0x80, 0x80, 2, 5, 9999970, 0, 20, 0, 0, 0, 9999970, X, X},
    {"3038 top", PayoutTOSKNX, 0x100, 0x100, 0x100, 3, 5, 0, 0, 5000, 1, 0, 0, X, X, X},
    {"3038 top two coins", PayoutTOSKNX, 0x100, 0x100, 0x100, 2, 5, 0, 0, 2000, 1, 0, 0, X, X, X},
    {"3038 two wilds and 0x40", PayoutTOSKNX, 0x100, 0x40, 0x100, 1, 5, 0, 0, 2500, 0, 0, 0, X, X, X},
    // 3039 and 3040.
    {"3039 ordered words", PayoutKWIBTOSK, 0x01, 0x02, 0x04, 3, 5, 0, 0, 60, 0, 0, 0, X, X, X},
    {"3039 reel 0 alone", PayoutKWIBTOSK, 0x01, B, B, 2, 5, 0, 0, 2, 0, 0, 0, X, X, X},
    {"3039 feature two coins", PayoutKWIBTOSK, 0x40, 0x40, 0x40, 2, 5, 0, 0, 0, 0, 0, 0, X, X, X},
    {"3039 feature 409188", PayoutKWIBTOSK, 0x40, 0x40, 0x40, 3, 5, 409188, 0, 40, 1, 0, 2, 409188, X, X},
    {"3040 top", PayoutTOSKVSK, 0x20, 0x20, 0x20, 3, 5, 0, 0, 4000, 1, 0, 0, X, X, X},
    {"3040 feature 39337", PayoutTOSKVSK, 0x40, 0x40, 0x40, 3, 5, 39337, 0, 20, 1, 0, 1, 39337, X, X},
    {"3040 two wilds", PayoutTOSKVSK, 0x20, B, 0x20, 3, 5, 0, 0, 10, 0, 0, 0, X, X, X},
    // 3042: the floor of two wilds.
    {"3042 wild wild blank", PayoutTREVOLQ, 0x08, 0x08, B, 3, 0, 0, 0, 75, 0, 0, X, X, X, X},
    {"3042 wild wild 0x01", PayoutTREVOLQ, 0x08, 0x01, 0x08, 3, 0, 0, 0, 120, 0, 0, X, X, X, X},
    {"3042 top", PayoutTREVOLQ, 0x08, 0x08, 0x08, 3, 0, 0, 0, 2000, 1, 0, X, X, X, X},
    // 3043 and 3044: fixed amounts unlocked by the coins.
    {"3043 three 0x10 one coin", PayoutGEMKWIB, 0x10, 0x10, 0x10, 1, 0, 0, 0, 0, 0, 0, X, X, X, X},
    {"3043 three 0x04 one coin", PayoutGEMKWIB, 0x04, 0x04, 0x04, 1, 0, 0, 0, 60, 0, 0, X, X, X, X},
    {"3043 top", PayoutGEMKWIB, 0x20, 0x20, 0x20, 3, 0, 0, 0, 2000, 1, 0, X, X, X, X},
    {"3043 top two coins", PayoutGEMKWIB, 0x20, 0x20, 0x20, 2, 0, 0, 0, 0, 0, 0, X, X, X, X},
    {"3044 jackpot", PayoutDRAKWIB, 0x40, 0x40, 0x40, 3, 0, 0, 0, 0, 1, 1, X, X, X, X},
    {"3044 two coins", PayoutDRAKWIB, 0x40, 0x40, 0x40, 2, 0, 0, 0, 1000, 0, 0, X, X, X, X},
    {"3044 blank, 0x20, 0x08", PayoutDRAKWIB, B, 0x20, 0x08, 1, 0, 0, 0, 2, 0, 0, X, X, X, X},
    // 3046: counts from the word reduced mod 400.
    {"3046 398", PayoutSNELB, 0x10, B, B, 3, 398, 0, 0, 6, 0, 0, 8, X, X, X},
    {"3046 399", PayoutSNELB, B, 0x10, B, 3, 399, 0, 0, 6, 0, 0, 9, X, X, X},
    {"3046 400", PayoutSNELB, B, B, 0x10, 3, 400, 0, 0, 6, 0, 0, 0, X, X, X},
    {"3046 nothing", PayoutSNELB, 0x01, B, 0x02, 3, 399, 0, 0, 0, 0, 0, 0, X, X, X},
    {"3046 top", PayoutSNELB, 0x10, 0x10, 0x10, 3, 399, 0, 0, 2000, 1, 0, 0, X, X, X},
};

// EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every row
// that differs.
TEST(BonusLineRules, EdgeAndTopRows)
{
    for (const Case& c : kCases) {
        // The window is laid before the words are stored, so that nothing showCentre does to
        // g_spin can overwrite them.
        showCentre(c.s0, c.s1, c.s2, c.coins);
        g_spin.nRespin = c.respin;
        g_spin.nFeature1 = c.feature1;
        g_spin.nFeature2 = c.feature2;
        // Starting from 0 shows that a value found here was written by this call. The 3026 bonus
        // with one 0x40 leaves 1020 here and pays 1028, the other 8 being the line's own pay.
        g_spin.nFeature3 = 0;
        c.routine(g_spin);
        // The label goes into each message because all rows share one test, and without it a
        // failure would not tell which machine it came from.
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.bHighestPay, c.top) << c.what;
        EXPECT_EQ(g_spin.bJackpotHit, c.jackpot) << c.what;
        // Both arrays list the globals in the same order, nRespin first and then nFeature1 to
        // nFeature3. Change them together, or a value is compared with the wrong global.
        const int32_t after[4] = {c.respinAfter, c.feature1After, c.feature2After, c.feature3After};
        const int32_t now[4] = {g_spin.nRespin, g_spin.nFeature1, g_spin.nFeature2, g_spin.nFeature3};
        for (int k = 0; k < 4; ++k)
            if (after[k] != X) {
                // The number printed is the index k: 0 is nRespin, and 1, 2 and 3 are the feature
                // globals of that number.
                EXPECT_EQ(now[k], after[k]) << c.what << " global " << k;
            }
    }
}

// The routine clears a jackpot flag that an earlier spin left standing.
TEST(BonusLineRules, JackpotFlagClearedOnEntry)
{
    // PayoutKWIBTOSK and PayoutTOSKVSK are in this list although no row of kCases expects a
    // jackpot from them. Their flag must still be cleared on entry.
    for (void (*routine)(SpinContext&) :
         {PayoutZKDWEL, PayoutWEXFOC, PayoutTOSKNX, PayoutKWIBTOSK, PayoutTOSKVSK, PayoutDRAKWIB}) {
        // The line must not be a jackpot, or a flag of 1 would be the right answer. One coin is
        // enough for that, as the jackpot rows above need three or five.
        showCentre(0x01, 0x01, 0x01, 1);
        // Set after showCentre, so that the flag is surely standing when the routine starts. In
        // the other order a reset in the helper could make the check pass by itself.
        g_spin.bJackpotHit = 1;
        routine(g_spin);
        EXPECT_EQ(g_spin.bJackpotHit, 0);
    }
}

} // namespace

} // namespace bonusLineRules_test_unit
