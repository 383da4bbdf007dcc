// The rule engine on small rulebooks made for each behaviour: first match
// wins, "–" still ends the judgement, TOP without pay, reel cells, words
// with two bits, the wild multiplier, coin cases, paying coins, draws and
// their bounds, and multi-line judgement with its line count clamped.
#include <gtest/gtest.h>

#include <algorithm>

#include "payRules.h"
#include "../../../tests/testSpin.h"

namespace payRules_test_unit {

namespace {

using namespace QV_SERVER_NS;

constexpr uint32_t B = kBlankCell;

// The tests share the global g_spin: spin() writes the centre row and the coins there, judgeSpin
// reads them together with the rulebook, and the results come back in the same global. Clearing it
// before each test keeps a draw word or a row from one test out of the next.
class PayRules : public ::testing::Test {
protected:
    void SetUp() override { clearSpin(); }
    // Zeroes the three result words but not nRespin or the nFeature words. A test can therefore
    // load a draw word before the call, and whatever the rule engine writes there is still
    // readable afterwards.
    static void spin(const payRulebook& b, uint32_t s0, uint32_t s1, uint32_t s2, int32_t coins)
    {
        g_spin.RR[0] = int32_t(s0);
        g_spin.RR[1] = int32_t(s1);
        g_spin.RR[2] = int32_t(s2);
        g_spin.played = coins;
        g_spin.nPay = g_spin.bHighestPay = g_spin.bJackpotHit = 0;
        judgeSpin(g_spin, b);
    }
};

// "–" ends the judgement although a later row holds too.
constexpr payRow kDash[] = {R(0x20, 0x20, 0x20).nothing(), R(0x78, 0x78, 0x78).pay(num(50))};
const payTable kDashTables[] = {tableOf(kDash)};

TEST_F(PayRules, DashRowEndsJudgementWithoutPay)
{
    payRulebook b = book(kDashTables, nullptr, 0);
    // 0x20 lies inside the 0x78 mask too, so both rows would hold here. A pay of 0 rather than 50
    // shows that the first row ended the judgement.
    spin(b, 0x20, 0x20, 0x20, 1);
    EXPECT_EQ(g_spin.nPay, 0);
    // Three different words that each share a bit with 0x78, while only the middle one fits 0x20.
    // The first row fails and the second pays its 50.
    spin(b, 0x40, 0x20, 0x08, 1);
    EXPECT_EQ(g_spin.nPay, 50);
}

// Both rows ask for the same words. If a missing coin case let the judgement run on, the second
// row would show up as a pay of 7.
constexpr payRow kTopOnly[] = {R(0x10, 0x10, 0x10).pay(at(2, num(500))).top(), R(0x10, 0x10, 0x10).pay(num(7))};
const payTable kTopOnlyTables[] = {tableOf(kTopOnly)};

TEST_F(PayRules, TopHoldsWhateverThePay)
{
    payRulebook b = book(kTopOnlyTables, nullptr, 0);
    spin(b, 0x10, 0x10, 0x10, 1);
    EXPECT_EQ(g_spin.nPay, 0) << "a case list without else pays nothing, and the row still decides";
    EXPECT_EQ(g_spin.bHighestPay, 1);
    spin(b, 0x10, 0x10, 0x10, 2);
    EXPECT_EQ(g_spin.nPay, 500);
    spin(b, 0x10, 0x10, 0x01, 2);
    EXPECT_EQ(g_spin.bHighestPay, 0) << "every judgement starts with the flag down";
}

// Only reel 0 changes from case to case. Reels 1 and 2 keep the word 0x01 under the cell 0x01,
// which holds, so the result of rowHolds is the result of the first cell alone.
TEST_F(PayRules, ReelCellsTestBits)
{
    // The word 0 tells the wide cells apart: kEveryWord and kNoBlank both fail on it, while
    // kAnyReel still holds. The blank separates the first two, since kEveryWord takes it and
    // kNoBlank does not.
    struct Case {
        uint32_t cell, word;
        bool holds;
    } cases[] = {
        {kEveryWord, B, true},   {kEveryWord, 0x01, true}, {kEveryWord, 0, false}, {kNoBlank, B, false},
        {kNoBlank, 0x800, true}, {kNoBlank, 0, false},     {kBlankCell, B, true},  {kBlankCell, 0x01, false},
        {0x30, B, false},        {0x30, 0x10, true},       {0x30, 0x30, true},     {0x30, 0x08, false},
        {kAnyReel, 0, true},     {kAnyReel, B, true},
    };
    for (const Case& c : cases) {
        lineJudge j;
        j.s[0] = c.word;
        j.s[1] = j.s[2] = 0x01;
        EXPECT_EQ(rowHolds(R(c.cell, 0x01, 0x01), j), c.holds) << std::hex << c.cell << " on " << c.word;
    }
}

// A word with two bits is a wild and a symbol at once.
constexpr payRow kTwoBits[] = {R(0x10, 0x10, 0x10).pay(PWx(10))};
const payTable kTwoBitsTables[] = {tableOf(kTwoBits)};

// Each reel that carries the wild multiplies once more. One wild of factor 2 at one coin gives 10
// * 1 * 2 = 20; three of them at two coins give 10 * 2 * 8 = 160.
TEST_F(PayRules, WildMultiplierCountsEveryReelAndKind)
{
    payRulebook b = book(kTwoBitsTables, nullptr, 0);
    b.wild[0] = {0x20, 2};
    spin(b, 0x30, 0x10, 0x10, 1);
    EXPECT_EQ(g_spin.nPay, 20) << "0x30 is the symbol 0x10 and a wild";
    spin(b, 0x30, 0x30, 0x30, 2);
    EXPECT_EQ(g_spin.nPay, 160);

    lineJudge j;
    j.s[0] = j.s[1] = j.s[2] = 0x04;
    b.wild[0] = {0x04, 5};
    j.P = 1;
    lineHeader(g_spin, b, j);
    EXPECT_EQ(j.W, 125);
    // The third value is the fewest coins at which this wild counts. 0x06 on reel 1 carries both
    // wilds, so at two coins the product is 5 * 5 * 5 * 5 = 625, and at one coin the second kind
    // drops out and leaves 125.
    b.wild[1] = {0x02, 5, 2}; // only from two coins
    j.s[1] = 0x06;
    g_spin.played = 1;
    // The same lineJudge is used again with W still at 125. Getting 125 once more shows that
    // lineHeader works the product out afresh instead of multiplying onto the old value.
    lineHeader(g_spin, b, j);
    EXPECT_EQ(j.W, 125);
    g_spin.played = 2;
    lineHeader(g_spin, b, j);
    EXPECT_EQ(j.W, 625);
}

// With a wild of factor 2, three wilds give 2 * 2 * 2 = 8 and two give 4, so the condition rests
// on the factor set in the test. The second row takes what the first refuses, which makes a miss
// visible as a pay of 1.
constexpr payRow kWildRow[] = {when(wildIs(EQ, 8)).pay(num(99)), R(kEveryWord, kEveryWord, kEveryWord).pay(num(1))};
const payTable kWildRowTables[] = {tableOf(kWildRow)};

TEST_F(PayRules, WildConditionHoldsOnlyForThreeWilds)
{
    payRulebook b = book(kWildRowTables, nullptr, 0);
    b.wild[0] = {0x20, 2};
    spin(b, 0x20, 0x20, 0x20, 1);
    EXPECT_EQ(g_spin.nPay, 99);
    spin(b, 0x20, 0x20, 0x10, 1);
    EXPECT_EQ(g_spin.nPay, 1);
}

constexpr payRow kCases[] = {R(0x01, 0x01, 0x01).pay(at(3, num(4000)), otherwise(Px(500))),
                             R(0x02, 0x02, 0x02).pay(Ex(10))};
const payTable kCasesTables[] = {tableOf(kCases)};

TEST_F(PayRules, CoinCasesAndPayingCoins)
{
    payRulebook b = book(kCasesTables, nullptr, 0, 3);
    // Indexed by coins, so entry 0 is only a filler. Four coins pay 4 * 500 = 2000, less than the
    // 4000 at three, because a coin case matches its exact count and not that count and upwards.
    const int32_t caseWant[] = {0, 500, 1000, 4000, 2000};
    for (int coins = 1; coins <= 4; ++coins) {
        spin(b, 1, 1, 1, coins);
        EXPECT_EQ(g_spin.nPay, caseWant[coins]) << coins;
    }
    // The divisor 3 given to book() makes the third coin add nothing: three coins pay 20, the same
    // as two. With the divisor 5 set further down, five coins pay as four, 4 * 10 = 40.
    const int32_t third[] = {0, 10, 20, 20};
    for (int coins = 1; coins <= 3; ++coins) {
        spin(b, 2, 2, 2, coins);
        EXPECT_EQ(g_spin.nPay, third[coins]) << coins;
    }
    b.eDivisor = 5;
    spin(b, 2, 2, 2, 5);
    EXPECT_EQ(g_spin.nPay, 40);
}

constexpr drawEntry kLadder[] = {below(9800, 0)};
// The draw takes nRespin modulo 10000. Remainders 0 to 9799 give 0 and the other 200, from 9800 to
// 9999, fall through to the closing value 1.
const drawTable kLadderDraw[] = {drawOf(&SpinContext::nRespin, 10000, kLadder, 1)};
// The first row stores its count in nRespin, the very word the draw is taken from. The draw has to
// be read before the effect is written, or the count would replace its own source.
constexpr payRow kDrawRows[] = {R(0x01, 0x01, 0x01).pay(Px(5)).respinDraw(0),
                                R(0x02, 0x02, 0x02).pay(Dx(3)).drawing(0).respin(7, 2)};
const payTable kDrawTables[] = {tableOf(kDrawRows)};

TEST_F(PayRules, DrawBoundsAreExclusive)
{
    payRulebook b = book(kDrawTables, kLadderDraw, 1);
    // The large words test the reduction: 19799 leaves 9799 and gives 0, 2147479800 leaves 9800
    // and gives 1, and 10000 leaves 0 and gives 0.
    struct Case {
        int32_t word, count;
    } cases[] = {{9799, 0}, {9800, 1}, {19799, 0}, {2147479800, 1}, {10000, 0}};
    for (const Case& c : cases) {
        // Loaded again for each case, because the previous judgement has overwritten the word with
        // its count.
        g_spin.nRespin = c.word;
        spin(b, 1, 1, 1, 1);
        EXPECT_EQ(g_spin.nRespin, c.count) << c.word;
        EXPECT_EQ(g_spin.nPay, 5);
    }
    // 9800 draws the value 1, and Dx(3) makes that a pay of 3. At one coin the word survives, so
    // the next spin, at two coins, draws from the same 9800 before it is set to 7.
    g_spin.nRespin = 9800;
    spin(b, 2, 2, 2, 1);
    EXPECT_EQ(g_spin.nPay, 3) << "the drawn value inside a pay";
    EXPECT_EQ(g_spin.nRespin, 9800) << "an effect limited to two coins stays off at one";
    spin(b, 2, 2, 2, 2);
    EXPECT_EQ(g_spin.nRespin, 7);
}

TEST_F(PayRules, DrawLookupTakesUpToBoundsAndTwoValues)
{
    // upTo includes its bound and below does not: 10 still belongs to the first entry, 19 to the
    // second, and 20 to neither, which leaves the closing 999. Entries are tried in order, so
    // their bounds have to rise.
    constexpr drawEntry e[] = {upTo(10, 100, 1), below(20, 200, 2)};
    drawTable d = drawOf(&SpinContext::nFeature1, 1000, e, 999);
    int32_t v = 0, c = 0;
    drawLookup(d, 10, v, c);
    EXPECT_EQ(v, 100);
    EXPECT_EQ(c, 1);
    drawLookup(d, 19, v, c);
    EXPECT_EQ(v, 200);
    EXPECT_EQ(c, 2);
    drawLookup(d, 20, v, c);
    EXPECT_EQ(v, 999);
    // In C++ -7 % 1000 is -7, which would lie under every bound in the table. Adding the modulus
    // gives 993.
    g_spin.nFeature1 = -7;
    EXPECT_EQ(drawRemainder(g_spin, d), 993) << "a negative remainder is brought up by the modulus";
}

constexpr payRow kJackpotRows[] = {R(0x40, 0x40, 0x40).pay(jpAt(3), otherwise(Px(100)))};
const payTable kJackpotTables[] = {tableOf(kJackpotRows)};

TEST_F(PayRules, JackpotRowSetsPayZero)
{
    payRulebook b = book(kJackpotTables, nullptr, 0);
    // The state is set by hand because spin() would zero nPay first. Starting from 77 proves that
    // the jackpot row writes the 0 itself.
    g_spin.nPay = 77;
    g_spin.RR[0] = g_spin.RR[1] = g_spin.RR[2] = 0x40;
    g_spin.played = 3;
    judgeSpin(g_spin, b);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.bJackpotHit, 1);
}

// Multi-line: every line adds; line cases; lines = 0 pays nothing.
constexpr payRow kLineRows[] = {R(0x01, 0x01, 0x01).pay(at(5, num(25000)), otherwise(num(5000))).lineCases().top(),
                                R(0x03, 0x03, 0x03).pay(num(10))};
const payTable kLineTables[] = {tableOf(kLineRows)};

// The filler 0x02 fits the 0x03 row, so lines one to four add 10 each. The fifth line is 0x01 on
// all reels and adds 25000 when five lines play, 25040 together; a count of 9 is cut to the five
// own lines and gives the same.
TEST_F(PayRules, MultiLineAddsPerLineAndClampsToOwnLines)
{
    payRulebook b = book(kLineTables, nullptr, 0);
    b.lineCount = lineSource::lines;
    b.ownLines = 5;
    b.lineRR = kThreeReelLines;
    b.coins = coinSource::one;
    for (int32_t& w : g_spin.RR)
        w = 0x02;
    // The bottom-left diagonal (RR 10, 1, 7) carries the 0x01 line.
    g_spin.RR[10] = g_spin.RR[1] = g_spin.RR[7] = 0x01;
    struct Case {
        int32_t lines, pay;
        bool top;
    } cases[] = {{0, 0, false},  {-3, 0, false},   {1, 10, false},  {3, 30, false},
                 {4, 40, false}, {5, 25040, true}, {9, 25040, true}};
    for (const Case& c : cases) {
        g_spin.lines = c.lines;
        // The pay goes back to 0 because lines add to it, but the flag is deliberately left up. It
        // must come down even when no line is judged, as with 0 and -3 lines.
        g_spin.nPay = 0;
        g_spin.bHighestPay = 1;
        judgeSpin(g_spin, b);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.lines;
        EXPECT_EQ(g_spin.bHighestPay, c.top ? 1 : 0) << c.lines;
    }
}

// Equality counts: a word with two bits is none of the single words.
constexpr payRow kEqual[] = {when(eqOf(0x18, EQ, 3)).pay(num(25)), when(nOf(0x18, EQ, 3)).pay(num(5))};
const payTable kEqualTables[] = {tableOf(kEqual)};

// eqOf counts reels whose word is exactly 0x08 or 0x10, while nOf counts those that share a bit
// with 0x18. A reel showing 0x18 itself brings the first count to 2 and leaves the second at 3, so
// the second row pays 5.
TEST_F(PayRules, EqualityCountsSingleWordsOnly)
{
    payRulebook b = book(kEqualTables, nullptr, 0);
    spin(b, 0x10, 0x08, 0x10, 1);
    EXPECT_EQ(g_spin.nPay, 25);
    spin(b, 0x10, 0x18, 0x10, 1);
    EXPECT_EQ(g_spin.nPay, 5) << "0x18 shares a bit, yet equals neither word";
}

// A draw that keeps its remainder, pays the jackpot on its last entry and
// stores its count in nFeature2.

constexpr drawEntry kKeep[] = {below(3, 40, 1), upTo(5, 90, 2)};
// Of the ten remainders, 0 to 2 give 40 with count 1, 3 to 5 give 90 with count 2, and 6 to 9 give
// the jackpot with count 3. The remainder then replaces the word in nFeature3.
const drawTable kKeepDraws[] = {drawKeeping(&SpinContext::nFeature3, 10, kKeep, kDrawnJackpot, 3)};
constexpr payRow kKeepRows[] = {R(0x01, 0x01, 0x01).pay(Dx()).feature2Draw(0).top()};
const payTable kKeepTables[] = {tableOf(kKeepRows)};

TEST_F(PayRules, DrawKeepsRemainderAndMayBeTheJackpot)
{
    payRulebook b = book(kKeepTables, kKeepDraws, 1);
    // 25 leaves 5, the last remainder of the inclusive entry, and 26 leaves 6, the first of the
    // jackpot. -1 is brought up to 9 before it is looked up, and 9 is also what stays in the word.
    struct Case {
        int32_t word, pay, jackpot, kept, count;
    } cases[] = {{32, 40, 0, 2, 1}, {13, 90, 0, 3, 2}, {25, 90, 0, 5, 2}, {26, 0, 1, 6, 3}, {-1, 0, 1, 9, 3}};
    for (const Case& c : cases) {
        g_spin.nFeature3 = c.word;
        g_spin.nFeature2 = 0;
        spin(b, 0x01, 0x01, 0x01, 1);
        EXPECT_EQ(g_spin.nPay, c.pay) << c.word;
        EXPECT_EQ(g_spin.bJackpotHit, c.jackpot) << c.word;
        EXPECT_EQ(g_spin.bHighestPay, 1) << c.word;
        EXPECT_EQ(g_spin.nFeature3, c.kept) << c.word;
        EXPECT_EQ(g_spin.nFeature2, c.count) << c.word;
    }
    // A draw made before the row is known to hold would already have reduced 1234 to 4.
    g_spin.nFeature3 = 1234;
    spin(b, 0x01, 0x02, 0x01, 1);
    EXPECT_EQ(g_spin.nFeature3, 1234) << "a row that does not hold draws nothing";
}

// Every own line the switch turns on, and a row that holds on one line only.
constexpr payRow kSwitchRows[] = {R(0x01, 0x01, 0x01).andIf(onLine(2)).pay(num(100)), R(0x01, 0x01, 0x01).pay(num(1))};
const payTable kSwitchTables[] = {tableOf(kSwitchRows)};
bool g_linesOn[3] = {true, true, true};
// The rulebook takes a plain function pointer, so the switches sit in a global that the test
// refills for each case. Line numbers start at 1 and the array at 0.
bool switchedOn(SpinContext&, int line)
{
    return g_linesOn[line - 1];
}

TEST_F(PayRules, LineSwitchAndLineTest)
{
    payRulebook b = book(kSwitchTables, nullptr, 0);
    b.lineCount = lineSource::own;
    b.ownLines = 3;
    b.lineRR = kThreeReelLines;
    b.linePlays = switchedOn;
    for (int32_t& w : g_spin.RR)
        w = 0x01;
    struct Case {
        bool on[3];
        int32_t pay;
    } cases[] = {
        {{true, true, true}, 102}, {{false, true, true}, 101}, {{true, false, false}, 1}, {{false, false, false}, 0}};
    for (const Case& c : cases) {
        std::copy(c.on, c.on + 3, g_linesOn);
        g_spin.nPay = 0;
        judgeSpin(g_spin, b);
        EXPECT_EQ(g_spin.nPay, c.pay);
    }
}

} // namespace

} // namespace payRules_test_unit
