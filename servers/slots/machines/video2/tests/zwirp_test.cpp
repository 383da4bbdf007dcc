// Machine 8001: coded lines with the wild on reels 2 and 4, the count-down
// line (a second one works on the first's values), the review with and
// without a re-review, and every kind of ticket, including the ticket's own
// review that the spin pays twice.
#include <gtest/gtest.h>

#include "v2Kit.h"
#include "v2Lines.h"
#include "zwirpMachine.h"

namespace zwirp_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

using Zwirp = shownTest<mchZWIRP>;

TEST_F(Zwirp, CountDownLinePaysItsDrawAndASecondReusesIt)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t perCoin;
    } cases[] = {
        {"a = 2, b = 0, u = 5", {20, 3, 1}, 205},
        {"a = 5, b = 5, u = 0", {29, 11, 0}, 550},
        {"a = 1, b = 2, u = 0", {18, 8, 2}, 120},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.onLine(kLinesCoded[0], {0x400, 0x400, 0x400, 0x2, 0x4});
        shown.spin(w, 3, 9, c.words);
        EXPECT_EQ(g_spin.lineflag[0], 33) << c.what;
        EXPECT_EQ(g_spin.g_linewon[0], c.perCoin * 3) << c.what;
        EXPECT_EQ(g_spin.nFeature3, c.perCoin * 3) << c.what;
        EXPECT_EQ(g_spin.nPay, c.perCoin * 3) << c.what;
        EXPECT_EQ(g_spin.specialLine1, 0) << c.what;
        const int32_t rows[5] = {0, 0, 0, -1, -1};
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g_spin.posSpecial3[r], rows[r]) << c.what;
    }
    // Lines 1 and 2: the second draws from a = 2, b = 0, u = 5 as stored.
    clearSpin();
    window w;
    w.onLine(kLinesCoded[0], {0x400, 0x400, 0x400, 0x2, 0x4});
    w.onLine(kLinesCoded[1], {0x400, 0x400, 0x400, 0x4, 0x2});
    shown.spin(w, 2, 2, {20, 3, 1});
    EXPECT_EQ(g_spin.g_linewon[0], 205 * 2);
    EXPECT_EQ(g_spin.g_linewon[1], 105 * 2);
    EXPECT_EQ(g_spin.nPay, 310 * 2);
    EXPECT_EQ(g_spin.specialLine1, 1);
    EXPECT_EQ(g_spin.posSpecial3[0], 1);
}

// Words 3 on: critics, re-review chance, re-review index, ratings.
TEST_F(Zwirp, ReviewRatesEveryCriticOnTheTotalBet)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> words;
        int32_t stars;
        int32_t again, againIndex;
    } cases[] = {
        {"three critics, no re-review", {0, 0, 0, 0, 17, 2, 0, 7, 27}, 1 + 3 + 20, 0, 0},
        {"six critics, the third re-reviewed",
         {0, 0, 0, 9, 16, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         5 * 2 + 6 * 2,
         1,
         1},
        {"a re-review index past the critics", {0, 0, 0, 0, 5, 2, 0, 0, 0, 0}, 3, 1, 0},
        {"four-star ratings", {0, 0, 0, 3, 99, 0, 28, 147, 267, 357}, 8 + 9 + 10 + 15, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        window w;
        w.above[0] = w.stop[2] = w.below[4] = mchZWIRP::kCritic;
        shown.spin(w, 2, 9, c.words);
        EXPECT_EQ(g_spin.nFeature1, c.stars * 18) << c.what;
        EXPECT_EQ(g_spin.nPay, c.stars * 18) << c.what;
        EXPECT_EQ(g_spin.onScrItem[1], c.again) << c.what;
        EXPECT_EQ(g_spin.onScrItem[2], c.againIndex) << c.what;
        EXPECT_EQ(g_spin.posSpecial[0], 1) << c.what;
        EXPECT_EQ(g_spin.posSpecial[1], -1) << c.what;
        EXPECT_EQ(g_spin.posSpecial[2], 0) << c.what;
        EXPECT_EQ(g_spin.posSpecial[4], 2) << c.what;
    }
}

TEST_F(Zwirp, ReviewNeedsItsSymbolExactlyOnReelsOneThreeAndFive)
{
    window w;
    w.stop[0] = w.stop[2] = mchZWIRP::kCritic;
    w.stop[3] = mchZWIRP::kCritic;
    shown.spin(w, 1, 9, {0, 0, 0, 0, 50, 0, 0, 0, 0});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.posSpecial[4], -1);
}

// Words 18 and 19 are the ticket's A and B.
TEST_F(Zwirp, TicketsPayByTheirRow)
{
    struct Case {
        int32_t A, B;
        int32_t paid; // a total-bet coin, review excluded
        int32_t T, P1, P2, K;
    } cases[] = {
        {2, 3, 2 + 10, 2, 10, 5, 1}, {19, 4, 10 + 20, 10, 20, 20, 1}, {20, 4, 5, 5, 20, 5, 0},
        {50, 4, 10, 10, 20, 5, 0},   {59, 0, 20, 20, 5, 20, 0},       {80, 0, 5, 5, 0, 10, 0},
        {109, 7, 5, 5, 0, 10, 0},    {115, 1, 10, 10, 5, 0, 0},
    };
    for (const auto& c : cases) {
        clearSpin();
        window w;
        w.below[2] = w.stop[3] = w.above[4] = mchZWIRP::kTicket;
        std::initializer_list<int32_t> words = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.A, c.B};
        shown.spin(w, 1, 5, words);
        EXPECT_EQ(g_spin.nFeature2, c.paid * 5) << c.A;
        EXPECT_EQ(g_spin.nPay, c.paid * 5) << c.A;
        EXPECT_EQ(g_spin.onScrItem[15], c.T * 5) << c.A;
        EXPECT_EQ(g_spin.onScrItem[16], c.P1 * 5) << c.A;
        EXPECT_EQ(g_spin.onScrItem[17], c.P2 * 5) << c.A;
        EXPECT_EQ(g_spin.onScrItem[18], c.K) << c.A;
        EXPECT_EQ(g_spin.posSpecial2[2], 2) << c.A;
        EXPECT_EQ(g_spin.posSpecial2[0], -1) << c.A;
    }
}

TEST_F(Zwirp, TicketReviewIsPaidTwice)
{
    window w;
    w.stop[2] = w.stop[3] = w.stop[4] = mchZWIRP::kTicket;
    // r = 60: no run, review of three critics rating 1 each.
    shown.spin(w, 1, 5, {0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 3});
    EXPECT_EQ(g_spin.nFeature1, 3 * 5);
    EXPECT_EQ(g_spin.nFeature2, 3 * 5);
    EXPECT_EQ(g_spin.nPay, 6 * 5);
    EXPECT_EQ(g_spin.onScrItem[16], 10 * 5);
    EXPECT_EQ(g_spin.onScrItem[17], 5 * 5);
    EXPECT_EQ(g_spin.onScrItem[18], 2);
}

// The ticket's review re-reads the first review's critics, flags and
// ratings; the first review's total gives way to the second's.
TEST_F(Zwirp, TicketReviewWorksOnTheFirstReviewsValues)
{
    window w;
    w.stop[0] = w.stop[2] = w.stop[4] = mchZWIRP::kCritic;
    w.above[2] = w.above[3] = w.above[4] = mchZWIRP::kTicket;
    shown.spin(w, 1, 9, {0, 0, 0, 0, 17, 2, 0, 7, 27, 12, 0, 0, 0, 0, 0, 0, 0, 0, 60, 0});
    // First: 3 critics (1, 3, 20). Second: 3 -> 4 critics, flag 0 -> a
    // re-review at index 0; ratings 1 -> 0, 3 -> 2, 20 -> 5, 12 -> 4, then
    // four raw words of 0 rating 1 each.
    EXPECT_EQ(g_spin.onScrItem[0], 4);
    EXPECT_EQ(g_spin.onScrItem[2], 1);
    EXPECT_EQ(g_spin.nFeature1, 15 * 9);
    EXPECT_EQ(g_spin.nFeature2, 15 * 9);
    EXPECT_EQ(g_spin.nPay, 30 * 9);
}

} // namespace

} // namespace zwirp_test_unit
