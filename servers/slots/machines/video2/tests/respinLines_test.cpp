// Respin machines: 4002's run of scatters and multiplier, 4003's count,
// multiplier and respin table, the wild marks of both; respins through the
// spin driver are counted with the ledger of charges and pays.
#include <gtest/gtest.h>

#include "respinLines.h"
#include "v2Lines.h"
#include "v2Window.h"

namespace respinLines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

// Scatter pays on 4002 are multiples of this total bet, 2 coins on 9 lines.
constexpr int32_t t = 18;

// Only the unbroken run from reel 0 counts. Reels 0, 1 and 3 pay as two, one total bet without
// respins or marks, and reels 1-4 pay nothing. From three on, the run also grants respins: 10, 20
// or 30.
TEST(RespinLines, SwolkRunFromReelZero)
{
    mchSWOLK m;
    shownMachine shown(m);
    struct Case {
        const char* what;
        uint32_t reels; // bit r: 0x800 below on reel r
        int32_t pay, respins;
        int32_t rows[5];
    } cases[] = {
        {"reels 0-2", 0x07, 5 * t, 10, {2, 2, 2, -1, -1}}, {"reels 0, 1 and 3", 0x0B, t, 0, {-1, -1, -1, -1, -1}},
        {"reels 1-4", 0x1E, 0, 0, {-1, -1, -1, -1, -1}},   {"reels 0-3", 0x0F, 10 * t, 20, {2, 2, 2, 2, -1}},
        {"all five", 0x1F, 50 * t, 30, {2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1u << r))
                w.below[r] = mchSWOLK::kScatter;
        shown.spin(w, 2, 9, {6, 7, 8, 9, 10});
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.nRespin, c.respins) << c.what;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial[r], c.rows[r]) << c.what << " reel " << r;
    }
}

// Words divisible by 6 raise the multiplier: none leaves 1, one gives 2, four give 5 and all five
// give 10.
TEST(RespinLines, SwolkMultiplierFromTheWords)
{
    mchSWOLK m;
    shownMachine shown(m);
    struct Case {
        std::initializer_list<int32_t> words;
        int32_t multiplier;
    } cases[] = {
        {{6, 12, 600, 36, 6000}, 10},
        {{1, 2, 3, 4, 5}, 1},
        {{6, 2, 3, 4, 5}, 2},
        {{6, 12, 18, 24, 5}, 5},
    };
    for (const auto& c : cases) {
        clearSpin();
        window w;
        w.stop[0] = w.stop[1] = w.stop[2] = mchSWOLK::kScatter;
        shown.spin(w, 1, 9, c.words);
        EXPECT_EQ(g_spin.nFeature1, c.multiplier);
        int k = 0;
        // The remainders are what is shown, so a word that helped the multiplier appears as 0.
        for (int32_t v : c.words)
            EXPECT_EQ(g_spin.onScrItem[k++], v % 6);
    }
}

// Two scatters already pay, 2 * 30 = 60, but respins and a multiplier need three. The respins stay
// at 10 for three, four or five, and the multiplier depends only on word 0 mod 3: remainders 0, 1
// and 2 give 2, 3 and 5.
TEST(RespinLines, ValposkCountAndMultiplier)
{
    mchVALPOSK m;
    shownMachine shown(m);
    struct Case {
        const char* what;
        int count;
        int32_t word0, pay, respins, multiplier;
    } cases[] = {
        {"three, word 0 = 2 (mod 3)", 3, 5, 5 * 30, 10, 5},
        {"four, word 0 = 0", 4, 3, 20 * 30, 10, 2},
        {"five, word 0 = 1", 5, 4, 100 * 30, 10, 3},
        {"two", 2, 4, 2 * 30, 0, 0},
        {"one", 1, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        // Filling from reel 4 leftwards shows that this machine counts scatters anywhere and needs
        // no run from reel 0, unlike 4002.
        for (int r = 0; r < c.count; ++r)
            w.above[4 - r] = mchVALPOSK::kScatter;
        shown.spin(w, 2, 15, {c.word0});
        EXPECT_EQ(g_spin.nPay, c.pay) << c.what;
        EXPECT_EQ(g_spin.nRespin, c.respins) << c.what;
        EXPECT_EQ(g_spin.nFeature1, c.multiplier) << c.what;
        EXPECT_EQ(g_spin.posSpecial[4], c.count >= 2 ? 1 : -1) << c.what;
    }
}

TEST(RespinLines, WildCompletesAndIsMarked)
{
    mchVALPOSK m;
    shownMachine shown(m);
    window w;
    w.onLine(kLinesFifteen[12], {0x2, 0x1, 0x2, 0x2, 0x2}); // line 12: rows 2 0 0 0 1
    w.below[1] = 0x1;                                       // a second wild lower on reel 1
    clearSpin();
    shown.spin(w, 2, 15);
    EXPECT_EQ(g_spin.g_linewon[12], 1000 * 2);
    EXPECT_EQ(g_spin.posSpecial2[1], 0); // the first wild found, row 0
    EXPECT_EQ(g_spin.posSpecial2[0], -1);
    clearSpin();
    // The same window pays twice as much on a respin, 2000 a coin, because respins use a table of
    // their own.
    shown.respinSpin(w, 2, 15);
    EXPECT_EQ(g_spin.g_linewon[12], 2000 * 2);
    EXPECT_EQ(g_spin.posSpecial2[1], 0);
    clearSpin();
    window top;
    top.onLine(kLinesFifteen[14], {0x1, 0x1, 0x1, 0x1, 0x1});
    shown.spin(top, 1, 15);
    EXPECT_EQ(g_spin.g_linewon[14], 10000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    clearSpin();
    shown.spin(w, 2, 12); // line 12 not played
    EXPECT_EQ(g_spin.g_linewon[12], 0);

    mchSWOLK swolk;
    shownMachine s(swolk);
    window five;
    five.onLine(kLineSetA[4], {0x1, 0x1, 0x1, 0x1, 0x1});
    clearSpin();
    s.spin(five, 1, 9);
    EXPECT_EQ(g_spin.g_linewon[4], 10000);
    EXPECT_EQ(g_spin.bHighestPay, 1);
    const int32_t rows[5] = {2, 0, 1, 0, 2};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g_spin.posSpecial2[r], rows[r]) << r;
    window completed;
    completed.onLine(kLineSetA[0], {0x40, 0x1, 0x40, 0x40, 0x8});
    clearSpin();
    s.spin(completed, 1, 9);
    EXPECT_EQ(g_spin.g_linewon[0], 60); // 41x4: the wild doubles
    EXPECT_EQ(g_spin.bHighestPay, 0);
}

// Without scatters on these strips, a respin on 4002 can't start another run of respins. Each reel
// owns a block of stride entries, of which only the first nodes[r] are read.
TEST(RespinLines, SwolkRespinStripsNeverShowItsScatter)
{
    const v2Data& d = *findVideo2Data(4002);
    ASSERT_NE(d.respinStrips, nullptr);
    // The test masks the bit instead of comparing for equality, so a symbol that merely includes
    // the scatter bit fails too.
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < d.nodes[r]; ++k)
            EXPECT_EQ(d.respinStrips[r * d.stride + k].symbol & mchSWOLK::kScatter, 0u) << r << " " << k;
    const v2Data& v = *findVideo2Data(4003);
    int scatters = 0;
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < v.nodes[r]; ++k)
            scatters += v.respinStrips[r * v.stride + k].symbol == mchVALPOSK::kScatter;
    // On 4003 the respin strips do hold scatters, so respins there can show them.
    EXPECT_GT(scatters, 0);
}

} // namespace

} // namespace respinLines_test_unit
