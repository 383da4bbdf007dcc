// Pay rules of machines 6001 to 6007: coins spread over three lines (6001),
// a modifier reel with respins (6002), two five-line machines (6003, 6005),
// weighted symbol families (6004), a bonus wheel and a jackpot (6006) and
// the nine-line, five-reel machine paid from its line table (6007).
#include <algorithm>

#include "payRules.h"
#include "sharedPayMachine.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t ANY = kAnyReel;

bool onLine5(const lineJudge& j)
{
    return j.line == 5;
}

// --- 6001: coin k plays line ((k - 1) mod 3) + 1 ------------------------------
// P here is the coin's rank on its line: 1 for coins 1-3, 2 for 4-6, 3 above.
constexpr payRow kKWIB7VN[] = {
    when(wildIs(EQ, 8)).pay(at(1, num(2000)), at(2, num(3000)), otherwise(num(15000))).top(),
    R(0x03, 0x03, 0x03).pay(at(3, Wx(400)), otherwise(Wx(300))),
    R(0x05, 0x05, 0x05).pay(Wx(200)),
    R(0x09, 0x09, 0x09).pay(Wx(100)),
    R(0x0F, 0x0F, 0x0F).pay(Wx(25)),
    R(0x11, 0x11, 0x11).pay(Wx(20)),
    R(0x21, 0x21, 0x21).pay(Wx(10)),
    R(0x31, 0x31, 0x31).pay(Wx(5)),
    R(0x3F, 0x3F, 0x3F).pay(Wx(2)),
};
const payTable kKWIB7VNTables[] = {tableOf(kKWIB7VN)};

// Each 0x01 carries a factor of 2, so three of them give 2 x 2 x 2 = 8, the value the top row asks
// for. A change of the factor must change that row too.
payRulebook spreadBook()
{
    payRulebook b = book(kKWIB7VNTables, nullptr, 0);
    b.lineCount = lineSource::played; // each coin's line adds
    b.wild[0] = {0x01, 2};
    return b;
}
const payRulebook kKWIB7VNBook = spreadBook();

// --- 6002: two tables on reels 0-2, then the fourth reel ----------------------
constexpr payRow kVLSPLRVA[] = {
    R(0x20, 0x20, 0x20).pay(num(200)), R(0x30, 0x30, 0x30).pay(num(200)), R(0x28, 0x28, 0x28).pay(num(50)),
    R(0x38, 0x38, 0x38).pay(num(25)),  R(0x24, 0x24, 0x24).pay(num(30)),  R(0x22, 0x22, 0x22).pay(num(20)),
    R(0x21, 0x21, 0x21).pay(num(10)),  R(0x27, 0x27, 0x27).pay(num(4)),
};
// Same order and same outer masks as the first table; only the middle reel differs, looking for
// bits within 0x1FC0. The first two rows pay five times their counterparts (200 becomes 1000), the
// others double (50 becomes 100).
constexpr payRow kVLSPLRVB[] = {
    R(0x20, 0x1000, 0x20).pay(num(1000)), R(0x30, 0x1800, 0x30).pay(num(1000)), R(0x28, 0x1200, 0x28).pay(num(100)),
    R(0x38, 0x1E00, 0x38).pay(num(50)),   R(0x24, 0x1000, 0x24).pay(num(60)),   R(0x22, 0x1100, 0x22).pay(num(40)),
    R(0x21, 0x1040, 0x21).pay(num(20)),   R(0x27, 0x11C0, 0x27).pay(num(8)),
};
const payTable kVLSPLRVATables[] = {tableOf(kVLSPLRVA)};
const payTable kVLSPLRVBTables[] = {tableOf(kVLSPLRVB)};

// Declared early because the two depend on each other: the first book stores this hook, and the
// hook judges with the second book.
void fourthReel(SpinContext& spin, lineJudge& j);

// Four reels are set although the rows name three, because fourthReel reads `j.s[3]`. The second
// book gets no hook, so judging with it cannot lead back into fourthReel.
payRulebook modifierBook(const payTable* tables, lineHook then)
{
    payRulebook b = book(tables, nullptr, 0);
    b.reels = 4;
    b.then = then;
    return b;
}
const payRulebook kVLSPLRVABook = modifierBook(kVLSPLRVATables, fourthReel);
const payRulebook kVLSPLRVBBook = modifierBook(kVLSPLRVBTables, nullptr);

// Runs after the first table. It may replace a losing result by judging the second table, then
// lets the fourth reel alter whatever pay stands. The order matters: a win from the second table
// is modified just like one from the first.
void fourthReel(SpinContext& spin, lineJudge& j)
{
    // The second table is a fallback: it needs at least two coins and a first table that paid
    // nothing, so the two never add up.
    if (spin.nPay == 0 && j.P >= 2)
        judgeLine(spin, kVLSPLRVBBook, j);
    // The fourth reel acts at three coins only and never turns a loss into a win; without this
    // test the additions of 500, 50 and 10 would pay on losing spins.
    if (spin.nPay != 0 && j.P == 3) {
        uint32_t f = j.s[3];
        // The bits are tried in this order and just one modifier applies, even if a word carried
        // several.
        if (f & 0x10000) {
            spin.nPay *= 10;
        } else if (f & 0x8000) {
            spin.nPay *= 4;
        } else if (f & 0x4000) {
            spin.nPay *= 2;
        } else if (f & 0x40000) {
            // A pay of 1000 is raised to 3000 and gives no respins. Any other win keeps its pay
            // and draws them.
            if (spin.nPay == 1000) {
                spin.nPay = 3000;
            } else {
                // A remainder of 0 gives one respin, 1 to 3 two, 4 to 6 three and 7 to 9 four. The
                // reduced value is written back, so `randph1` afterwards holds the draw that
                // decided the count.
                int32_t r = observedRemainder(spin, &SpinContext::randph1, 10);
                spin.randph1 = r;
                spin.nRespin = r < 1 ? 1 : r < 4 ? 2 : r < 7 ? 3 : 4;
            }
        } else if (f & 0x100000) {
            spin.nPay += 500;
        } else if (f & 0x20000) {
            spin.nPay += 50;
        } else if (f & 0x2000) {
            spin.nPay += 10;
        }
    }
    // Only the second table's 1000 multiplied by ten reaches this amount. A change to those pays
    // or to the factor must keep this comparison in step, since the tables mark no row as top.
    if (spin.nPay == 10000)
        spin.bHighestPay = 1;
}

// --- 6003 and 6005: lines 1 to `played`, one coin each ------------------------
constexpr payRow kNUBZOPH[] = {
    when(wildIs(EQ, 1000)).testing(onLine5).pay(num(50000)).top(),
    when(wildIs(EQ, 1000)).pay(num(10000)).top(),
    R(0x03, 0x03, 0x03).pay(Wx(50)),
    R(0x05, 0x05, 0x05).pay(Wx(40)),
    R(0x07, 0x07, 0x07).pay(Wx(30)),
    R(0x09, 0x09, 0x09).pay(Wx(30)),
    R(0x11, 0x11, 0x11).pay(Wx(20)),
    R(0x21, 0x21, 0x21).pay(Wx(10)),
    R(0x41, 0x41, 0x41).pay(Wx(10)),
    R(0x39, 0x39, 0x39).pay(Wx(5)),
    when(nOf(0x40, EQ, 2)).pay(num(5)),
    when(nOf(0x40, EQ, 1)).andIf(wildIs(EQ, 10)).pay(num(50)),
    when(nOf(0x40, EQ, 1)).pay(num(2)),
};
const payTable kNUBZOPHTables[] = {tableOf(kNUBZOPH)};

constexpr payRow kXWZOPHY[] = {
    when(nOf(0x01, EQ, 3)).testing(onLine5).pay(num(5000)).top(),
    when(nOf(0x01, EQ, 3)).pay(num(800)).top(),
    R(0x03, 0x03, 0x03).pay(num(80)),
    R(0x05, 0x05, 0x05).pay(num(40)),
    R(0x07, 0x07, 0x07).pay(num(25)),
    when(nOf(0x01, EQ, 2)).pay(num(25)),
    R(0x09, 0x09, 0x09).pay(num(20)),
    R(0x11, 0x11, 0x11).pay(num(15)),
    R(0x21, 0x21, 0x21).pay(num(10)),
    R(0x39, 0x39, 0x39).pay(num(5)),
    when(nOf(0x01, EQ, 1)).pay(num(5)),
};
const payTable kXWZOPHYTables[] = {tableOf(kXWZOPHY)};

// With a factor of 10 for each 0x01, the table's 1000 means three of them and its 10 means exactly
// one. That is how one 0x40 beside a single 0x01 pays 50 instead of the 2 of the row below.
const payRulebook kNUBZOPHBook = coinALineBook(kNUBZOPHTables, lineSource::played, 5, {0x01, 10});
// The zero mask matches no symbol, so nothing multiplies here; the rows count 0x01 directly. It
// still stands in for others through masks such as 0x03: 0x01, 0x01, 0x02 pays 80 there, before
// the row for two 0x01 could pay 25.
const payRulebook kXWZOPHYBook = coinALineBook(kXWZOPHYTables, lineSource::played, 5, {0, 1});

// --- 6004: two weighted symbol families -------------------------------------
enum { U, U1, V, V1 };

// Sums the weights of the listed bits found in one symbol; a symbol outside the family adds 0.
int32_t familyWeight(uint32_t s, const uint32_t (&bits)[4], const int32_t (&weights)[4])
{
    int32_t w = 0;
    for (int i = 0; i < 4; ++i)
        w += (s & bits[i]) ? weights[i] : 0;
    return w;
}

// Prepares the four values the table tests: the weight of each family and the count of its lead
// symbol, 0x01 or 0x08. The rows read them by position as V0 to V3, so the order of the enum must
// stay U, U1, V, V1. Example: 0x04, 0x04, 0x01 gives 2 + 2 + 1 = 5 with one lead, which is the top
// row.
void familyHeader(SpinContext&, lineJudge& j)
{
    // 0x40 is in both lists, so it adds one to each family and two to their sum.
    static constexpr uint32_t kFirst[4] = {0x01, 0x02, 0x04, 0x40}, kSecond[4] = {0x08, 0x10, 0x20, 0x40};
    static constexpr int32_t kWeights[4] = {1, 1, 2, 1};
    // The loop only adds, so both sums must start at zero for each line.
    j.v[U] = j.v[V] = 0;
    for (int r = 0; r < j.reels; ++r) {
        j.v[U] += familyWeight(j.s[r], kFirst, kWeights);
        j.v[V] += familyWeight(j.s[r], kSecond, kWeights);
    }
    j.v[U1] = countOn(j, 0x01);
    j.v[V1] = countOn(j, 0x08);
}
// Also true when one family reaches 5 alone, hence its place below those rows. It stands above the
// row for a first-family weight of 4: 0x04, 0x40, 0x02 weighs 4 and 1, together 5, and pays on 300
// rather than 100.
bool bothFive(const lineJudge& j)
{
    return j.v[U] + j.v[V] == 5;
}
// A narrower form of bothFive, so its row must come first or it would never be reached.
bool bothFiveOneLead(const lineJudge& j)
{
    return bothFive(j) && j.v[U1] + j.v[V1] == 1;
}
// Placed above the row for a second-family weight of 3: 0x02, 0x10, 0x20 weighs 1 and 3, and takes
// the 30 of this row instead of 20.
bool bothFour(const lineJudge& j)
{
    return j.v[U] + j.v[V] == 4;
}
bool bothThree(const lineJudge& j)
{
    return j.v[U] + j.v[V] == 3;
}
// Three leads in any mix. Rows for three of the same lead come earlier, so this one is left with
// mixtures: 0x01, 0x08, 0x01 takes its 50 before bothThree could give 10.
bool threeLeads(const lineJudge& j)
{
    return j.v[U1] + j.v[V1] == 3;
}

constexpr payRow kKLODRA7S[] = {
    when(hv(lhs::V0, EQ, 5))
        .andIf(hv(lhs::V1, EQ, 1))
        .pay(at(3, num(10000)), at(2, num(4000)), otherwise(num(2000)))
        .top(),
    when(hv(lhs::V0, EQ, 5)).pay(Px(1000)),
    when(hv(lhs::V2, EQ, 5)).andIf(hv(lhs::V3, EQ, 1)).pay(Px(1000)),
    when(hv(lhs::V2, EQ, 5)).pay(Px(500)),
    whenever().testing(bothFiveOneLead).pay(Px(500)),
    whenever().testing(bothFive).pay(Px(300)),
    when(hv(lhs::V1, EQ, 3)).pay(at(3, num(1000)), at(2, num(400)), otherwise(num(200))),
    when(hv(lhs::V3, EQ, 3)).pay(Px(100)),
    when(hv(lhs::V0, EQ, 4)).pay(Px(100)),
    whenever().testing(threeLeads).pay(Px(50)),
    when(hv(lhs::V2, EQ, 4)).pay(Px(50)),
    when(hv(lhs::V0, EQ, 3)).pay(Px(40)),
    R(0x80, 0x80, 0x80).pay(Px(40)),
    whenever().testing(bothFour).pay(Px(30)),
    when(hv(lhs::V2, EQ, 3)).pay(Px(20)),
    R(0x100, 0x100, 0x100).pay(Px(20)),
    whenever().testing(bothThree).pay(Px(10)),
    R(0x200, 0x200, 0x200).pay(Px(10)),
    when(nOf(0x400, EQ, 3)).pay(Px(10)),
    R(0x380, 0x380, 0x380).pay(Px(5)),
    when(nOf(0x400, EQ, 2)).pay(Px(5)),
    when(nOf(0x400, EQ, 1)).pay(Px(2)),
};
const payTable kKLODRA7STables[] = {tableOf(kKLODRA7S)};

// The header hook is what fills `j.v`; without it the rows on V0 to V3 would test values nobody
// computed.
payRulebook familyBook()
{
    payRulebook b = book(kKLODRA7STables, nullptr, 0);
    b.header = familyHeader;
    return b;
}
const payRulebook kKLODRA7SBook = familyBook();

// --- 6006: the wheel at three coins -------------------------------------------
constexpr int32_t kWheel[22] = {10, 25, 40, 100, 10, 50, 20,  15, 20, 200, 10,
                                50, 20, 50, 30,  40, 20, 100, 10, 40, 15,  30};
// Zero-based index of the row with 0x80 on the last reel. Inserting or moving a row above it
// requires changing this number, or the wheel would start on another combination.
constexpr int kWheelRow = 9;

constexpr payRow kTROBNUL[] = {
    R(0x40, 0x40, 0x40).pay(jpAt(3), otherwise(Px(5000))).top(),
    R(0x20, 0x20, 0x20).pay(Ex(500)),
    R(0x10, 0x10, 0x10).pay(Ex(100)),
    R(0x30, 0x30, 0x30).pay(Ex(50)),
    R(0x01, 0x02, 0x04).pay(Ex(30)),
    R(0x08, 0x08, 0x08).pay(Ex(25)),
    R(ANY, 0x02, 0x04).pay(Ex(5)),
    R(0x01, ANY, 0x04).pay(Ex(4)),
    R(ANY, ANY, 0x04).pay(Ex(3)),
    R(ANY, ANY, 0x80).pay(payCase{3, caseKind::nothing, {}}, otherwise(Ex(10))),
    R(0x01, 0x02, ANY).pay(Ex(3)),
    R(ANY, 0x02, ANY).pay(Ex(2)),
    R(0x01, ANY, ANY).pay(Ex(1)),
};
const payTable kTROBNULTables[] = {tableOf(kTROBNUL)};

// Finds the deciding row again by walking the table, since the pay cannot tell: at three coins the
// wheel row itself pays nothing. The wheel's sum goes to `nFeature1`, not to `nPay`.
void spinWheel(SpinContext& spin, lineJudge& j)
{
    if (j.P != 3)
        return;
    const payTable& t = kTROBNULTables[0];
    for (int i = 0; i < t.nRows; ++i) {
        if (!rowHolds(t.rows[i], j))
            continue;
        if (i == kWheelRow) {
            int32_t p1 = observedRemainder(spin, &SpinContext::randph1, 22);
            // The second stop lies 2 to 20 places further round the 22, always an even step, so it
            // never equals the first. Example: first stop 20 and a remainder of 4 give (20 + 10) %
            // 22 = 8, worth 15 + 20 = 35.
            int32_t p2 = (p1 + 2 * (observedRemainder(spin, &SpinContext::randph2, 10) + 1)) % 22;
            spin.randph1 = p1;
            spin.randph2 = p2;
            spin.nFeature1 = kWheel[p1] + kWheel[p2];
        }
        // The first row that holds ends the search. 0x01, 0x02, 0x80 also fits a later row, but
        // the wheel row decides.
        return;
    }
}

payRulebook wheelBook()
{
    payRulebook b = book(kTROBNULTables, nullptr, 0, 3);
    b.then = spinWheel;
    return b;
}
const payRulebook kTROBNULBook = wheelBook();

// --- 6007: nine lines over five reels -----------------------------------------
// `lineconfig`: the row of each reel on each line (0 stops, 1 above, 2 below).
constexpr int8_t kLineConfig[9][5] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
    {0, 1, 1, 1, 0}, {0, 2, 2, 2, 0}, {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1},
};

// Gives a row its pay for one, two and three coins on the line. There is no case for other counts.
// A zero in the first column means the combination needs at least two coins, as for all rows built
// from 0x01, 0x02 and 0x03.
constexpr payRow coinColumns(payRow r, int32_t one, int32_t two, int32_t three)
{
    return r.pay(at(1, num(one)), at(2, num(two)), at(3, num(three)));
}

// `skrant7spayt`: row 0, five 0x01, is the top award.
constexpr payRow kSKRANT7S[] = {
    coinColumns(R(0x01, 0x01, 0x01, 0x01, 0x01), 0, 7500, 20000),
    coinColumns(R(0x01, 0x01, 0x01, 0x01, ANY), 0, 500, 1000),
    coinColumns(R(0x02, 0x02, 0x02, 0x02, 0x02), 0, 300, 600),
    coinColumns(R(0x02, 0x02, 0x02, 0x02, ANY), 0, 150, 300),
    coinColumns(R(0x03, 0x03, 0x03, 0x03, 0x03), 0, 150, 300),
    coinColumns(R(0x01, 0x01, 0x01, ANY, ANY), 0, 100, 200),
    coinColumns(R(0x03, 0x03, 0x03, 0x03, ANY), 0, 75, 150),
    coinColumns(R(0x02, 0x02, 0x02, ANY, ANY), 0, 50, 100),
    coinColumns(R(0x03, 0x03, 0x03, ANY, ANY), 0, 25, 50),
    coinColumns(R(0x04, 0x04, 0x04, 0x04, 0x04), 100, 100, 100),
    coinColumns(R(0x04, 0x04, 0x04, 0x04, ANY), 50, 50, 50),
    coinColumns(R(0x04, 0x04, 0x04, ANY, ANY), 20, 20, 20),
    coinColumns(R(0x08, 0x08, 0x08, 0x08, 0x08), 75, 75, 75),
    coinColumns(R(0x08, 0x08, 0x08, 0x08, ANY), 25, 25, 25),
    coinColumns(R(0x08, 0x08, 0x08, ANY, ANY), 10, 10, 10),
    coinColumns(R(0x10, 0x10, 0x10, 0x10, 0x10), 300, 300, 300),
    coinColumns(R(0x20, 0x20, 0x20, 0x20, 0x20), 200, 200, 200),
    coinColumns(R(0x10, 0x10, 0x10, 0x10, ANY), 150, 150, 150),
    coinColumns(R(0x40, 0x40, 0x40, 0x40, 0x40), 100, 100, 100),
    coinColumns(R(0x20, 0x20, 0x20, 0x20, ANY), 100, 100, 100),
    coinColumns(R(0x40, 0x40, 0x40, 0x40, ANY), 50, 50, 50),
    coinColumns(R(0x10, 0x10, 0x10, ANY, ANY), 30, 30, 30),
    coinColumns(R(0x70, 0x70, 0x70, 0x70, 0x70), 30, 30, 30),
    coinColumns(R(0x20, 0x20, 0x20, ANY, ANY), 20, 20, 20),
    coinColumns(R(0x40, 0x40, 0x40, ANY, ANY), 10, 10, 10),
    coinColumns(R(0x70, 0x70, 0x70, 0x70, ANY), 10, 10, 10),
    coinColumns(R(0x70, 0x70, 0x70, ANY, ANY), 5, 5, 5),
};
// Row order settles overlaps: 0x01, 0x01, 0x01, 0x02, 0x02 fits both five of mask 0x03 and three
// 0x01, and the former stands first, paying 300 instead of 200 at three coins.
const payTable kSKRANT7STables[] = {tableOf(kSKRANT7S)};

payRulebook nineLineBook()
{
    payRulebook b = book(kSKRANT7STables, nullptr, 0);
    b.reels = 5;
    b.coins = coinSource::betpl;
    return b;
}
const payRulebook kSKRANT7SBook = nineLineBook();

// These machines start every spin from nothing, whatever the driver left.
void judgeAfresh(SpinContext& spin, const payRulebook& b)
{
    spin.nPay = 0;
    spin.bJackpotHit = 0;
    judgeSpin(spin, b);
}

} // namespace

void PayoutKWIB7VN(SpinContext& spin)
{
    spin.bHighestPay = 0;
    spin.nPay = 0;
    spin.bJackpotHit = 0;
    // Coins past the nine the machine takes play no further lines.
    for (int32_t k = std::min<int32_t>(spin.played, 9); k >= 1; --k) {
        lineJudge j;
        j.line = (k - 1) % 3 + 1;
        for (int r = 0; r < 3; ++r)
            j.s[r] = uint32_t(spin.RR[kThreeReelLines[j.line - 1][r]]);
        lineHeader(spin, kKWIB7VNBook, j);
        // Set after lineHeader so that the coin's rank, not the number of coins played, is what
        // the rows see as P.
        j.P = k <= 3 ? 1 : k <= 6 ? 2 : 3;
        judgeLine(spin, kKWIB7VNBook, j);
    }
}

void PayoutVLSPLRV(SpinContext& spin)
{
    // fourthReel writes this on its respin branch only, so an earlier spin's count would otherwise
    // remain.
    spin.nRespin = 0;
    judgeAfresh(spin, kVLSPLRVABook);
}

void PayoutNUBZOPH(SpinContext& spin)
{
    judgeAfresh(spin, kNUBZOPHBook);
}
void PayoutXWZOPHY(SpinContext& spin)
{
    judgeAfresh(spin, kXWZOPHYBook);
}
void PayoutKLODRA7S(SpinContext& spin)
{
    judgeAfresh(spin, kKLODRA7SBook);
}

void PayoutTROBNUL(SpinContext& spin)
{
    // Only the wheel sets this, so it is cleared here to keep an earlier spin's sum from showing
    // on a spin without the wheel.
    spin.nFeature1 = 0;
    judgeAfresh(spin, kTROBNULBook);
}

// Returns the pay of one line and leaves the running total in `nPay` as it was. Five 0x01
// additionally raise flags in the spin, which this function never clears; that is left to the
// caller.
int32_t Payoutskrant7sperline(SpinContext& spin, int32_t w0, int32_t w1, int32_t w2, int32_t w3, int32_t w4,
                              int32_t coins)
{
    lineJudge j;
    const int32_t w[5] = {w0, w1, w2, w3, w4};
    for (int r = 0; r < 5; ++r)
        j.s[r] = uint32_t(w[r]);
    j.reels = 5;
    lineHeader(spin, kSKRANT7SBook, j);
    j.P = coins;
    // judgeLine reports through `nPay`, so the total is put aside, the field zeroed to isolate
    // this line, and the total restored afterwards.
    const int32_t before = spin.nPay;
    spin.nPay = 0;
    judgeLine(spin, kSKRANT7SBook, j);
    const int32_t pay = spin.nPay;
    spin.nPay = before;
    // Five 0x01 decide before any other row.
    if (coins >= 2 && coins <= 3 && rowHolds(kSKRANT7S[0], j)) {
        spin.bHighestPay = 1;
        if (coins == 3)
            spin.nFeature1 = 1;
    }
    return pay;
}

const ownLineRules* ownLineRulesOf(uint32_t id)
{
    // Static, so the returned pointer stays valid after the call. Every id but 6007 gets null.
    static const ownLineRules skrant7s = {kLineConfig, 9, Payoutskrant7sperline};
    return id == 6007 ? &skrant7s : nullptr;
}

// Judges each line played, keeps its pay in `g_linewon` and adds it to the total. The flags are
// cleared once before the loop because the lines only ever set them.
void PayoutSKRANT7S(SpinContext& spin)
{
    spin.bHighestPay = 0;
    spin.nFeature1 = 0;
    spin.nPay = 0;
    spin.bJackpotHit = 0;
    // Clears 15 entries although at most nine are judged, so no line's earlier win remains when
    // fewer lines are played.
    std::fill(spin.g_linewon, spin.g_linewon + 15, 0);
    // `nFeature1` stays set after the line that raised it; without this flag each later line would
    // overwrite the recorded position.
    bool recorded = false;
    // `lineconfig` has nine lines; more are never judged.
    const int32_t count = std::clamp<int32_t>(spin.lines, 0, 9);
    for (int32_t i = 0; i < count; ++i) {
        int32_t w[5];
        for (int k = 0; k < 5; ++k)
            w[k] = spin.RR[kLineConfig[i][k] * 5 + k];
        spin.g_linewon[i] = Payoutskrant7sperline(spin, w[0], w[1], w[2], w[3], w[4], spin.betpl);
        if (spin.nFeature1 && !recorded) {
            recorded = true;
            for (int k = 0; k < 5; ++k)
                spin.posSpecial[k] = kLineConfig[i][k];
            // Counts from zero, unlike the line numbers starting at 1 in PayoutKWIB7VN.
            spin.specialLine2 = i;
        }
        spin.nPay += spin.g_linewon[i];
    }
}

namespace {
// Pairs each routine with the book it judges by. Machine 6002 is listed with its first book only;
// the second travels with the fourthReel entry of the hook names.
constexpr payoutBook kPayoutBooks[] = {
    {PayoutKWIB7VN, &kKWIB7VNBook},   {PayoutVLSPLRV, &kVLSPLRVABook},  {PayoutNUBZOPH, &kNUBZOPHBook},
    {PayoutXWZOPHY, &kXWZOPHYBook},   {PayoutKLODRA7S, &kKLODRA7SBook}, {PayoutTROBNUL, &kTROBNULBook},
    {PayoutSKRANT7S, &kSKRANT7SBook},
};
} // namespace

namespace {
// Three routines share one name because their bodies differ only in the book they pass to
// judgeAfresh. A new hook or row test used by a table here needs its own entry.
constexpr ruleHookName kHookNames[] = {
    {"sixSeriesRules", "vlsplrvRoutine", nullptr, nullptr, nullptr, PayoutVLSPLRV},
    {"sixSeriesRules", "vlsplrvFourth", fourthReel, nullptr, nullptr, nullptr, &kVLSPLRVBBook},
    {"sixSeriesRules", "kwib7vnRoutine", nullptr, nullptr, nullptr, PayoutKWIB7VN},
    {"sixSeriesRules", "judgeAfreshRoutine", nullptr, nullptr, nullptr, PayoutNUBZOPH},
    {"sixSeriesRules", "judgeAfreshRoutine", nullptr, nullptr, nullptr, PayoutXWZOPHY},
    {"sixSeriesRules", "judgeAfreshRoutine", nullptr, nullptr, nullptr, PayoutKLODRA7S},
    {"sixSeriesRules", "trobnulRoutine", nullptr, nullptr, nullptr, PayoutTROBNUL},
    {"sixSeriesRules", "skrant7sRoutine", nullptr, nullptr, nullptr, PayoutSKRANT7S},
    {"sixSeriesRules", "familyHeader", familyHeader},
    {"sixSeriesRules", "spinWheel", spinWheel},
    {"sixSeriesRules", "onLine5", nullptr, onLine5},
    {"sixSeriesRules", "bothFive", nullptr, bothFive},
    {"sixSeriesRules", "bothFiveOneLead", nullptr, bothFiveOneLead},
    {"sixSeriesRules", "bothFour", nullptr, bothFour},
    {"sixSeriesRules", "bothThree", nullptr, bothThree},
    {"sixSeriesRules", "threeLeads", nullptr, threeLeads},
};
} // namespace

const ruleHookName* sixSeriesHookNames(size_t& count)
{
    return ruleHookList(kHookNames, count);
}

const payoutBook* sixSeriesPayoutBooks(size_t& count)
{
    return payoutBookList(kPayoutBooks, count);
}

} // namespace QV_SERVER_NS
