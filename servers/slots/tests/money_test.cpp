// The player's money arithmetic: credits inside the bankroll, the split of
// a bankroll amount into its parts, normal form, and refused overflows.
#include <bigAmt.h>

#include "slotsPlayer.h"
#include "slotsTestKit.h"

namespace money_test_unit {

namespace {

using namespace slotstest;

class Money : public SlotsFixture {
protected:
    SlotsPlayer* p = nullptr;
    void SetUp() override
    {
        SlotsFixture::SetUp();
        p = new SlotsPlayer(ctx.users, "", "", nullptr, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
    }
    void set(int32_t credit, int32_t denomination, int32_t units, int32_t billions)
    {
        p->credit = credit;
        p->denomination = denomination;
        p->bankroll = slotsServerNS::Money::fromWords(units, billions);
    }
    void expect(int32_t credit, int32_t units, int32_t billions, const char* what)
    {
        EXPECT_EQ(p->credit, credit) << what;
        EXPECT_EQ(p->bankroll.toWords().units, units) << what;
        EXPECT_EQ(p->bankroll.toWords().billions, billions) << what;
    }
};

TEST_F(Money, CreditChangesMoveTheBankrollByTheirValue)
{
    struct Case {
        const char* what;
        int32_t credit, denom, units, billions, n;
        int32_t credit2, units2, billions2;
    } cases[] = {
        {"a charge", 400, 25, 100, 0, -3, 397, 25, 0},
        {"across a billion", 0, 10000, 999999000, 0, 1, 1, 9000, 1},
        {"down across a billion", 5, 100, 50, 1, -1, 4, 999999950, 0},
        {"into the negative", 0, 100, 50, 0, -2, -2, -150, 0},
        {"negative billions", 0, 1, -999999999, -1, -1, -1, 0, -2},
    };
    for (const Case& c : cases) {
        set(c.credit, c.denom, c.units, c.billions);
        EXPECT_TRUE(p->incCredit(c.n)) << c.what;
        expect(c.credit2, c.units2, c.billions2, c.what);
    }
}

TEST_F(Money, BankrollChangesSplitTowardZero)
{
    struct Case {
        int32_t units, billions;
        int64_t n;
        int32_t units2, billions2;
    } cases[] = {
        {100, 1, -200, 999999900, 0},
        {-3, 0, 5, 2, 0},
        {0, 0, 3000000000LL, 0, 3},
        {0, 0, -1500000000LL, -500000000, -1},
        {999999999, 2147483646, 1, 0, 2147483647},
    };
    for (const Case& c : cases) {
        set(7, 100, c.units, c.billions);
        EXPECT_TRUE(p->incBankroll(c.n));
        expect(7, c.units2, c.billions2, "incBankroll");
    }
}

TEST_F(Money, OverflowsAreRefusedAndChangeNothing)
{
    set(2147483600, 1, 5, 0);
    EXPECT_FALSE(p->incCredit(100));
    expect(2147483600, 5, 0, "credit past 32 bits");

    set(0, 10000, 999999999, 2147483647);
    EXPECT_FALSE(p->incCredit(2000000));
    expect(0, 999999999, 2147483647, "billions past 32 bits");
    EXPECT_FALSE(p->incBankroll(1));
    EXPECT_FALSE(p->incBankroll(INT64_MAX));

    set(10, 100, 0, 0);
    EXPECT_FALSE(p->setCredit(-1));
    EXPECT_EQ(p->credit, 10);
    EXPECT_TRUE(p->setCredit(0));
    EXPECT_EQ(p->credit, 0);
}

TEST_F(Money, NormalFormKeepsTheValue)
{
    struct Case {
        int32_t u, b, u2, b2;
    } cases[] = {
        {1500000000, 0, 500000000, 1}, {-5, 2, 999999995, 1}, {5, -1, -999999995, 0},
        {2000000000, -3, 0, -1},       {0, 0, 0, 0},          {-2000000000, 1, 0, -1},
    };
    for (const Case& c : cases) {
        Qor::bigAmt a(c.u, c.b);
        a.normalize();
        EXPECT_EQ(a.low, c.u2) << c.u << "," << c.b;
        EXPECT_EQ(a.high, c.b2) << c.u << "," << c.b;
    }
}

TEST_F(Money, DenominationsTheFileAccepts)
{
    for (int32_t d : {1, 2, 5, 10, 25, 50, 100, 500, 1000, 2000, 5000, 10000})
        EXPECT_TRUE(SlotsPlayer::isValidDenomination(d)) << d;
    for (int32_t d : {0, -1, 11, 20, 24, 99, 101, 20000, 2147483647})
        EXPECT_FALSE(SlotsPlayer::isValidDenomination(d)) << d;
}

} // namespace

} // namespace money_test_unit
