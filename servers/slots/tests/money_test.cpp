// The player's money arithmetic: credits inside the bankroll, the split of
// a bankroll amount into its parts, normal form, and refused overflows.
#include <bigAmt.h>

#include <functional>

#include "slotsPlayer.h"
#include "slotsTestKit.h"

namespace money_test_unit {

namespace {

using namespace slotstest;

// Inside the tests the fixture's own name hides the amount type Money, so that type is written
// with its namespace, or brought back by a using declaration in the test's body.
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
        // setMoney accepts credits worth more than the bankroll, which the tables below use: 400
        // credits at 25 are set beside a bankroll of 100 cents.
        ASSERT_TRUE(p->setMoney({slotsServerNS::Money::fromWords(units, billions), credit, denomination}));
    }
    void expect(int32_t credit, int32_t units, int32_t billions, const char* what)
    {
        EXPECT_EQ(p->credit(), credit) << what;
        EXPECT_EQ(p->bankroll().toWords().units, units) << what;
        EXPECT_EQ(p->bankroll().toWords().billions, billions) << what;
    }
};

TEST_F(Money, CreditChangesMoveTheBankrollByTheirValue)
{
    struct Case {
        const char* what;
        // The bankroll moves by n * denom. The charge takes 3 * 25 = 75 from 100 and leaves 25.
        // Across a billion, 999999000 + 10000 = 1000009000, which is 1 billion and 9000 units.
        // With negative billions, -1999999999 - 1 = -2000000000, which is -2 and 0.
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
    // Both words take the sign of the amount: -1500000000 splits into -1 and -500000000, not -2
    // and +500000000. The last row lands on the highest billions word that fits.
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
        EXPECT_TRUE(p->incBankroll(slotsServerNS::Money::cents(c.n)));
        // The 7 credits must stay as they are, since a bankroll change does not touch the count.
        expect(7, c.units2, c.billions2, "incBankroll");
    }
}

TEST_F(Money, OverflowsAreRefusedAndChangeNothing)
{
    set(2147483600, 1, 5, 0);
    // 2147483600 + 100 is 53 more than a signed 32-bit word holds. The bankroll would have had
    // room, so the count alone causes the refusal, and the bankroll must not move either.
    EXPECT_FALSE(p->incCredit(100));
    expect(2147483600, 5, 0, "credit past 32 bits");

    set(0, 10000, 999999999, 2147483647);
    // 2000000 credits at 10000 are worth 20 billion cents, while the billions word is already at
    // its top. The credits would fit, but neither part may change.
    EXPECT_FALSE(p->incCredit(2000000));
    expect(0, 999999999, 2147483647, "billions past 32 bits");
    EXPECT_FALSE(p->incBankroll(slotsServerNS::Money::cents(1)));
    // Here the sum would pass even 64 bits, so it has to be refused without being allowed to wrap
    // to a small or negative amount.
    EXPECT_FALSE(p->incBankroll(slotsServerNS::Money::cents(INT64_MAX)));

    set(10, 100, 0, 0);
    EXPECT_FALSE(p->setCredit(-1));
    EXPECT_EQ(p->credit(), 10);
    EXPECT_TRUE(p->setCredit(0));
    EXPECT_EQ(p->credit(), 0);
}

// Nothing outside the player writes its money: every change goes through an
// operation that can refuse it.
template <class P>
concept moneyWritable = requires(P& p)
{
    // The concept holds if at least one of the three assignments would compile, so making a single
    // money field public is enough to turn the check below true.
    p.credit = 1;
}
|| requires(P& p)
{
    p.denomination = 1;
}
|| requires(P& p)
{
    p.bankroll = slotsServerNS::Money();
};

TEST_F(Money, TheMoneyChangesOnlyThroughOperationsThatRefuse)
{
    EXPECT_FALSE(moneyWritable<SlotsPlayer>);
    using slotsServerNS::Money;
    using slotsServerNS::playerMoney;
    const playerMoney start{Money::fromWords(5, 1), 40, 25};
    ASSERT_TRUE(p->setMoney(start));
    // Each change is a callable that runs only in the loop below, so the money can be compared
    // with the start after every refusal.
    struct refusal {
        const char* what;
        std::function<bool()> change;
    } refusals[] = {
        {"a negative count",
         [&] {
             return p->setMoney({Money::cents(100), -1, 25});
         }},
        {"a denomination the file refuses",
         [&] {
             return p->setMoney({Money::cents(100), 1, 20});
         }},
        {"a bankroll past its words",
         [&] {
             return p->setMoney({Money::cents(INT64_MAX), 1, 25});
         }},
        {"a bankroll one cent past the largest pair",
         [&] {
             // The amount type itself can hold this sum in its 64-bit cents; it is the pair of
             // 32-bit words that cannot, so setMoney has to test the split and not only the sum.
             return p->setMoney({Money::fromWords(999999999, INT32_MAX) + Money::cents(1), 0, 1});
         }},
        {"credits at a denomination the file refuses", [&] { return p->setCreditAt(40, 3000); }},
        {"a negative count at a denomination", [&] { return p->setCreditAt(-40, 25); }},
        {"a bankroll win past its words", [&] { return p->incBankroll(Money::fromWords(999999999, INT32_MAX)); }},
        {"credits past 32 bits", [&] { return p->incCredit(INT32_MAX); }},
    };
    for (const refusal& r : refusals) {
        EXPECT_FALSE(r.change()) << r.what;
        EXPECT_EQ(p->money(), start) << r.what;
    }
    // The honest changes beside them.
    EXPECT_TRUE(p->setCreditAt(8, 5));
    // setCreditAt replaces the count and the denomination and leaves the bankroll alone, unlike
    // incCredit, which moves it by the credits' value.
    EXPECT_EQ(p->money(), (playerMoney{start.bankroll, 8, 5}));
    // It splits into 4 billions and 294967295 units, so it fits the pair although it would not fit
    // one word.
    const Money jackpot = Money::cents(INT64_C(4294967295)); // past one signed word
    EXPECT_TRUE(p->incBankroll(jackpot));
    EXPECT_EQ(p->bankroll(), start.bankroll + jackpot);
}

TEST_F(Money, NormalFormKeepsTheValue)
{
    // In normal form the units are under a billion in size and share the sign of the billions. For
    // example, -5 and 2 are 1999999995, so 999999995 and 1; 2000000000 and -3 are -1000000000, so
    // 0 and -1.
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
    // Mostly near misses of accepted values, such as 24 beside 25 and 99 and 101 beside 100, so a
    // test by range or by divisor would not pass.
    for (int32_t d : {0, -1, 11, 20, 24, 99, 101, 20000, 2147483647})
        EXPECT_FALSE(SlotsPlayer::isValidDenomination(d)) << d;
}

} // namespace

} // namespace money_test_unit
