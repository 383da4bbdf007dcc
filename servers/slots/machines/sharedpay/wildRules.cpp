// Pay rules of the wild-multiplier and symbol-count machines 2010, 2011,
// 2016, 2017, 2019/2052, 2020, 2024, 2027-2031 and 2036: wilds multiplying
// per reel, wild kinds bought by the coins, counts of symbols on the line,
// bar sums, and one table per coin count.
#include "payRules.h"
#include "sharedPayMachine.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

// Mask for the last row of kQO, which takes any mix of three symbols but no line with a blank on
// it.
constexpr uint32_t NB = kNoBlank;

// --- 2031, and 2019/2052 which play its rules ------------------------------
constexpr payRow kQO[] = {
    when(wildIs(EQ, 8)).pay(at(2, num(5000)), otherwise(num(2000))).top(),
    R(0x30, 0x30, 0x30).pay(at(2, Wx(500)), otherwise(Wx(200))),
    R(0x28, 0x28, 0x28).pay(PWx(100)),
    R(0x24, 0x24, 0x24).pay(PWx(40)),
    R(0x3C, 0x3C, 0x3C).pay(PWx(20)),
    R(0x22, 0x22, 0x22).pay(PWx(20)),
    R(0x21, 0x21, 0x21).pay(PWx(10)),
    R(0x23, 0x23, 0x23).pay(PWx(5)),
    R(NB, NB, NB).pay(PWx(2)),
};
// The rows of kQO stand from special to general, because a line often fits several: wild, wild,
// 0x10 fits the 0x30 row and also the last one. At two coins it pays 500 times the wild product 2
// x 2, so 2000. Three wilds give the product 8 and are caught by the first row with a fixed
// amount, before any multiplying row sees them.
const payTable kQOTables[] = {tableOf(kQO)};

// The last row takes mixes of 0x01 to 0x08 with wilds but leaves out 0x10, so a 0x10 beside an
// 0x08 pays nothing. Worked case: 0x01, wild, 0x01 at two coins takes the 0x21 row for 2 x 2 x 10
// = 40.
constexpr payRow kSNAVELT[] = {
    when(wildIs(EQ, 8)).pay(Px(800)).top(), R(0x30, 0x30, 0x30).pay(PWx(200)), R(0x28, 0x28, 0x28).pay(PWx(40)),
    R(0x24, 0x24, 0x24).pay(PWx(25)),       R(0x22, 0x22, 0x22).pay(PWx(20)),  R(0x21, 0x21, 0x21).pay(PWx(10)),
    R(0x2F, 0x2F, 0x2F).pay(PWx(4)),
};
const payTable kSNAVELTTables[] = {tableOf(kSNAVELT)};

// Each wild counts 3, so a product of 9 means two wilds and 3 means one. Those two rows must stay
// last: wild, wild, 0x08 also has product 9, but belongs to the 0x18 row, which pays 2 x 9 x 100 =
// 1800 at two coins instead of 20.
constexpr payRow kPZUNK[] = {
    R(0x10, 0x10, 0x10).pay(at(2, num(2500)), otherwise(num(1000))).top(),
    R(0x18, 0x18, 0x18).pay(PWx(100)),
    R(0x14, 0x14, 0x14).pay(PWx(40)),
    R(0x12, 0x12, 0x12).pay(PWx(20)),
    R(0x11, 0x11, 0x11).pay(PWx(10)),
    R(0x17, 0x17, 0x17).pay(PWx(5)),
    when(wildIs(EQ, 9)).pay(Px(10)),
    when(wildIs(EQ, 3)).pay(Px(2)),
};
const payTable kPZUNKTables[] = {tableOf(kPZUNK)};

// Here a wild counts 5, so the last two rows look for 25 and 5. They pay by coins alone: two wilds
// and a blank at two coins give 2 x 10 = 20, without the wild product.
constexpr payRow kDKQSEVN[] = {
    R(0x10, 0x10, 0x10).pay(at(2, num(4000)), otherwise(num(1500))).top(),
    R(0x18, 0x18, 0x18).pay(PWx(50)),
    R(0x14, 0x14, 0x14).pay(PWx(35)),
    R(0x12, 0x12, 0x12).pay(PWx(25)),
    R(0x11, 0x11, 0x11).pay(PWx(10)),
    R(0x1F, 0x1F, 0x1F).pay(PWx(5)),
    when(wildIs(EQ, 25)).pay(Px(10)),
    when(wildIs(EQ, 5)).pay(Px(2)),
};
const payTable kDKQSEVNTables[] = {tableOf(kDKQSEVN)};

// The rows for a lone 0x80 depend on their order. With exactly one wild it pays a fixed 25 a coin;
// the general row below would give only 2 x 5 = 10. With two wilds the line already fits the 0x88
// row and pays 10 x 25 a coin.
constexpr payRow kWIZLDKQ[] = {
    R(0x08, 0x08, 0x08).pay(at(2, num(12500)), otherwise(num(4000))).top(),
    R(0x48, 0x48, 0x48).pay(PWx(60)),
    R(0x28, 0x28, 0x28).pay(PWx(60)),
    R(0x18, 0x18, 0x18).pay(PWx(50)),
    R(0x78, 0x78, 0x78).pay(PWx(40)),
    R(0x0C, 0x0C, 0x0C).pay(PWx(30)),
    R(0x0A, 0x0A, 0x0A).pay(PWx(20)),
    R(0x09, 0x09, 0x09).pay(PWx(10)),
    R(0x1F, 0x1F, 0x1F).pay(PWx(5)),
    R(0x88, 0x88, 0x88).pay(PWx(10)),
    when(nOf(0x80, EQ, 2)).pay(PWx(5)),
    when(nOf(0x80, EQ, 1)).andIf(wildIs(EQ, 5)).pay(Px(25)),
    when(nOf(0x80, EQ, 1)).pay(PWx(2)),
    when(wildIs(EQ, 25)).pay(Px(50)),
};
const payTable kWIZLDKQTables[] = {tableOf(kWIZLDKQ)};

// 0x20 stands in for other symbols but does not multiply, so the rows use coins only. The row for
// two 0x20 sits above those for 0x24, 0x22 and 0x21 because it pays more; below the 0x22 row, two
// 0x20 with an 0x02 would drop from 25 to 15 a coin.
constexpr payRow kGVILM[] = {
    when(nOf(0x20, EQ, 3)).pay(Px(800)).top(), R(0x30, 0x30, 0x30).pay(Px(80)),    R(0x28, 0x28, 0x28).pay(Px(40)),
    R(0x38, 0x38, 0x38).pay(Px(25)),           when(nOf(0x20, EQ, 2)).pay(Px(25)), R(0x24, 0x24, 0x24).pay(Px(20)),
    R(0x22, 0x22, 0x22).pay(Px(15)),           R(0x21, 0x21, 0x21).pay(Px(10)),    R(0x27, 0x27, 0x27).pay(Px(5)),
    when(nOf(0x20, EQ, 1)).pay(Px(5)),
};
const payTable kGVILMTables[] = {tableOf(kGVILM)};

// nOf counts reels that share any bit with the mask, so 0x10, 0x20, 0x30 is three and not four.
// Two such symbols with an 0x08 take the 100 row above; with anything else they take 50.
constexpr payRow kVASPRENK[] = {
    when(nOf(0x30, EQ, 3)).pay(at(2, num(2500)), otherwise(num(1000))).top(),
    R(0x38, 0x38, 0x38).pay(Px(100)),
    when(nOf(0x30, EQ, 2)).pay(Px(50)),
    R(0x34, 0x34, 0x34).pay(Px(50)),
    R(0x32, 0x32, 0x32).pay(Px(20)),
    R(0x31, 0x31, 0x31).pay(Px(10)),
    R(0x37, 0x37, 0x37).pay(Px(5)),
    when(nOf(0x30, EQ, 1)).pay(Px(2)),
};
const payTable kVASPRENKTables[] = {tableOf(kVASPRENK)};

// Three 0x10 also fit the 0x70 row, so the top row must come first. A mix such as 0x20, 0x40, 0x10
// falls to the second row and pays 500 at two coins.
constexpr payRow kFRIM[] = {
    R(0x10, 0x10, 0x10).pay(at(3, num(10000)), at(2, num(2500)), otherwise(num(1000))).top(),
    R(0x70, 0x70, 0x70).pay(at(3, num(1000)), at(2, num(500)), otherwise(num(200))),
    R(0x78, 0x78, 0x78).pay(Px(100)),
    R(0x74, 0x74, 0x74).pay(Px(50)),
    R(0x72, 0x72, 0x72).pay(Px(20)),
    R(0x71, 0x71, 0x71).pay(Px(10)),
    R(0x77, 0x77, 0x77).pay(Px(5)),
    when(nOf(0x70, EQ, 2)).pay(Px(5)),
    when(nOf(0x70, EQ, 1)).pay(Px(2)),
};
const payTable kFRIMTables[] = {tableOf(kFRIM)};

// --- 2016: the coins buy the wild kinds -----------------------------------
// X2, X5, X10 into v[0..2]; M: the bought wild kinds.
void plavorkHeader(SpinContext&, lineJudge& j)
{
    j.v[0] = countOn(j, 0x04);
    // A kind that the coins have not bought counts as zero, so rows reading v[] need no coin test
    // of their own.
    j.v[1] = j.P >= 2 ? countOn(j, 0x02) : 0;
    j.v[2] = j.P == 3 ? countOn(j, 0x01) : 0;
    // M joins the bits of the bought kinds. For 0x08, 0x02, 0x08, one coin gives 0x04 and the
    // middle reel fails; two coins give 0x06, it stands in, and the line pays 100 x 5 = 500.
    j.M = j.P == 3 ? 0x07 : j.P == 2 ? 0x06 : 0x04;
}
void topOnThreeOnes(SpinContext& spin, lineJudge& j)
{
    // Looks at the symbols alone, so the mark is set at one coin too, where the line pays nothing.
    // It sets the flag and never clears it.
    if ((j.s[0] & 0x01) && (j.s[1] & 0x01) && (j.s[2] & 0x01))
        spin.bHighestPay = 1;
}
// Relies on plavorkHeader having filled v[]. 0x04, 0x02, 0x01 gives 1 + 1 + 1 at three coins, but
// only 2 at two coins, because 0x01 is not bought yet.
bool boughtWildsOnEveryReel(const lineJudge& j)
{
    return j.v[0] + j.v[1] + j.v[2] == 3;
}

// Three wilds of one kind also sum to 3, so their rows stand before the mixed one. The symbol rows
// name no wild bits: those come from M in the header. Pays grow with the wild product and not with
// the coins. A lone 0x80 pays 2 without a wild; with one it passes on to the last row and pays 5
// times the product.
constexpr payRow kPLAVORK[] = {
    when(hv(lhs::V2, EQ, 3)).pay(num(10000)),
    when(hv(lhs::V1, EQ, 3)).pay(num(2500)),
    when(hv(lhs::V0, EQ, 3)).pay(num(1600)),
    whenever().testing(boughtWildsOnEveryReel).pay(num(1000)),
    R(0x08, 0x08, 0x08).headerMaskOn(7).pay(Wx(100)),
    R(0x10, 0x10, 0x10).headerMaskOn(7).pay(Wx(30)),
    R(0x20, 0x20, 0x20).headerMaskOn(7).pay(Wx(20)),
    R(0x40, 0x40, 0x40).headerMaskOn(7).pay(Wx(10)),
    R(0x70, 0x70, 0x70).headerMaskOn(7).pay(Wx(5)),
    R(0x80, 0x80, 0x80).headerMaskOn(7).pay(Wx(10)),
    when(nOf(0x80, EQ, 2)).pay(Wx(5)),
    when(nOf(0x80, EQ, 1)).andIf(wildIs(EQ, 1)).pay(num(2)),
    when(nOf(0x80, EQ, 1)).pay(Wx(5)),
};
const payTable kPLAVORKTables[] = {tableOf(kPLAVORK)};

// --- 2024: one table per coin count ---------------------------------------
void topOnThreeWilds(SpinContext& spin, lineJudge& j)
{
    // Needed as a separate hook because the tables for one and two coins have no row for 0x08:
    // three of them there pay 0 but still count as the top award.
    if ((j.s[0] & 0x08) && (j.s[1] & 0x08) && (j.s[2] & 0x08))
        spin.bHighestPay = 1;
}
// The sum catches one of each kind, as in 0x20, 0x80, 0x01. The single tests are still needed for
// two of one kind beside one of the other, where the sum is 3.
bool twoOfEither(const lineJudge& j)
{
    int a = countOn(j, 0x60), b = countOn(j, 0x80);
    return a == 2 || b == 2 || a + b == 2;
}
// Also true for one of a kind beside a pair of the other, so its rows have to stay below the rows
// for pairs.
bool oneOfEither(const lineJudge& j)
{
    return countOn(j, 0x60) == 1 || countOn(j, 0x80) == 1;
}

// At one coin neither 0x60 nor 0x08 plays any part. 0x20, 0x80, 0x01 pays 2 for the 0x80 alone,
// where two coins pay 5 for the pair.
constexpr payRow kDWOMBA1[] = {
    R(0x10, 0x10, 0x10).pay(num(100)),  R(0x04, 0x04, 0x04).pay(num(60)),   R(0x02, 0x02, 0x02).pay(num(40)),
    R(0x01, 0x01, 0x01).pay(num(20)),   R(0x80, 0x80, 0x80).pay(num(10)),   R(0x07, 0x07, 0x07).pay(num(5)),
    when(nOf(0x80, EQ, 2)).pay(num(5)), when(nOf(0x80, EQ, 1)).pay(num(2)),
};
constexpr payRow kDWOMBA2[] = {
    when(nOf(0x60, EQ, 3)).pay(num(500)),
    R(0x70, 0x70, 0x70).pay(num(100)),
    R(0x64, 0x64, 0x64).pay(num(60)),
    R(0x62, 0x62, 0x62).pay(num(40)),
    R(0x61, 0x61, 0x61).pay(num(20)),
    R(0xE0, 0xE0, 0xE0).pay(num(10)),
    R(0x67, 0x67, 0x67).pay(num(5)),
    whenever().testing(twoOfEither).pay(num(5)),
    whenever().testing(oneOfEither).pay(num(2)),
};
// The third coin adds 0x08 as a doubling wild, so the symbol rows pay by the wild product. Below
// them the pairs go by value: 0x08 with one 0x60 or one 0x80 pays 10, pairs without a wild 5, and
// a single symbol 2.
constexpr payRow kDWOMBA3[] = {
    when(wildIs(EQ, 8)).pay(num(4000)),
    R(0x68, 0x68, 0x68).pay(Wx(500)),
    R(0x78, 0x78, 0x78).pay(Wx(100)),
    R(0x6C, 0x6C, 0x6C).pay(Wx(60)),
    R(0x6A, 0x6A, 0x6A).pay(Wx(40)),
    R(0x69, 0x69, 0x69).pay(Wx(20)),
    R(0xE8, 0xE8, 0xE8).pay(Wx(10)),
    R(0x6F, 0x6F, 0x6F).pay(Wx(5)),
    when(nOf(0x08, EQ, 1)).andIf(nOf(0x60, EQ, 1)).pay(num(10)),
    when(nOf(0x60, EQ, 2)).pay(num(5)),
    when(nOf(0x08, EQ, 1)).andIf(nOf(0x80, EQ, 1)).pay(num(10)),
    when(nOf(0x80, EQ, 2)).pay(num(5)),
    when(nOf(0x60, EQ, 1)).andIf(nOf(0x80, EQ, 1)).pay(num(5)),
    whenever().testing(oneOfEither).pay(num(2)),
};
// The last two numbers are the lowest and highest coin count a table serves. The ranges do not
// overlap, and four coins find no table and pay nothing.
const payTable kDWOMBATables[] = {
    {kDWOMBA1, uint16_t(std::size(kDWOMBA1)), 1, 1},
    {kDWOMBA2, uint16_t(std::size(kDWOMBA2)), 2, 2},
    {kDWOMBA3, uint16_t(std::size(kDWOMBA3)), 3, 3},
};

// --- 2017: the bar award ---------------------------------------------------
// v[0] = A, the bar award; v[1] = A + E x 5.
void tkinsHeader(SpinContext&, lineJudge& j)
{
    int v = 0;
    // Bars count 1, 2 and 3 by kind, and only at exactly three coins. A word with several bar bits
    // takes the lowest.
    for (int r = 0; r < 3 && j.P == 3; ++r)
        v += j.s[r] & 0x01 ? 1 : j.s[r] & 0x02 ? 2 : j.s[r] & 0x04 ? 3 : 0;
    // Indexed by the bar sum, whose maximum is 3 x 3 = 9, so raising a bar's value needs a longer
    // table. 0x02, 0x04, 0x04 sums to 8 and pays 1000.
    static constexpr int32_t kAward[10] = {0, 0, 0, 5, 10, 50, 100, 200, 1000, 4000};
    j.v[0] = j.P == 3 ? kAward[v] : 0;
    // Bar award plus the part for two 0x60 symbols. 0x20, 0x40, 0x04 at three coins has bar sum 3,
    // award 5, and E of 2: 5 + 2 x 5 = 15.
    j.v[1] = j.v[0] + j.E * 5;
}
void topOnThreeBars(SpinContext& spin, lineJudge& j)
{
    if ((j.s[0] & 0x04) && (j.s[1] & 0x04) && (j.s[2] & 0x04))
        spin.bHighestPay = 1;
}
// The last row has no condition and pays v[0], which is 0 when the bars earn nothing. The row for
// exactly two 0x60 must precede it, or their extra would be lost.
constexpr payRow kTKINS[] = {
    R(0x80, 0x80, 0x80).pay(Ex(1000)),        R(0x40, 0x40, 0x40).pay(Ex(200)), R(0x20, 0x20, 0x20).pay(Ex(100)),
    R(0x60, 0x60, 0x60).pay(Ex(50)),          R(0x10, 0x10, 0x10).pay(Ex(20)),  R(0x08, 0x08, 0x08).pay(Ex(10)),
    when(nOf(0x60, EQ, 2)).pay(term(1, fV1)), whenever().pay(term(1, fV0)),
};
const payTable kTKINSTables[] = {tableOf(kTKINS)};

// --- 2036: counts only -----------------------------------------------------
int c8(const lineJudge& j)
{
    return countOn(j, 0x08);
}
// The digits in these names are the mask in hex: this one counts 0x10.
int c10(const lineJudge& j)
{
    return countOn(j, 0x10);
}
int c4(const lineJudge& j)
{
    return countOn(j, 0x04);
}
int c2(const lineJudge& j)
{
    return countOn(j, 0x02);
}
int c1(const lineJudge& j)
{
    return countOn(j, 0x01);
}
int c20(const lineJudge& j)
{
    return countOn(j, 0x20);
}
int T(const lineJudge& j)
{
    // A word carrying two of these bits would be counted twice, so the sum equals the number of
    // reels only for words with one of them.
    return c1(j) + c2(j) + c4(j);
}

// The number in each of these names is the row's place in kGLEVN, counted from 1. Moving a row
// there leaves the name out of step.
bool glevn6(const lineJudge& j)
{
    return (c8(j) == 1 && c4(j) == 2) || c10(j) == 3;
}
bool glevn9(const lineJudge& j)
{
    return c8(j) == 2 && (c1(j) == 1 || c20(j) == 1);
}
bool glevn11(const lineJudge& j)
{
    return c8(j) == 1 && (c1(j) == 2 || c20(j) == 2);
}
// T of 2 beside one 0x08 is meant for mixes such as 0x08, 0x01, 0x02. Equal pairs never get here,
// as rows 6, 7 and 11 take them first at higher pays.
bool glevn12(const lineJudge& j)
{
    return c1(j) == 3 || c20(j) == 3 || (c8(j) == 1 && (T(j) == 2 || c20(j) == 1));
}
bool glevn13(const lineJudge& j)
{
    return T(j) == 3 || c20(j) == 2;
}

// Rows fall in pay per coin, and several predicates overlap, so the order decides. The first row
// has columns for three coins and one coin only; at two coins three 0x08 pay 0 and are still
// marked as top.
constexpr payRow kGLEVN[] = {
    when(nOf(0x08, EQ, 3)).pay(at(3, num(2500)), at(1, num(800))).top(),
    when(nOf(0x08, EQ, 2)).andIf(nOf(0x10, EQ, 1)).pay(Px(320)),
    when(nOf(0x08, EQ, 1)).andIf(nOf(0x10, EQ, 2)).pay(Px(160)),
    when(nOf(0x08, EQ, 2)).andIf(nOf(0x04, EQ, 1)).pay(Px(160)),
    when(nOf(0x08, EQ, 2)).andIf(nOf(0x02, EQ, 1)).pay(Px(100)),
    whenever().testing(glevn6).pay(Px(80)),
    when(nOf(0x08, EQ, 1)).andIf(nOf(0x02, EQ, 2)).pay(Px(50)),
    when(nOf(0x04, EQ, 3)).pay(Px(40)),
    whenever().testing(glevn9).pay(Px(40)),
    when(nOf(0x02, EQ, 3)).pay(Px(25)),
    whenever().testing(glevn11).pay(Px(20)),
    whenever().testing(glevn12).pay(Px(10)),
    whenever().testing(glevn13).pay(Px(5)),
    when(nOf(0x20, EQ, 1)).pay(Px(2)),
};
const payTable kGLEVNTables[] = {tableOf(kGLEVN)};

// The factor and the table belong together: wildIs rows compare against its powers, 8 for three
// wilds of 2, 9 and 3 for a wild of 3, 25 and 5 for a wild of 5. Changing a factor here without
// those numbers leaves the rows unmatched.
constexpr payRulebook wildBook(const payTable* tables, uint32_t wild, int8_t factor)
{
    payRulebook b = book(tables, nullptr, 0);
    b.wild[0] = {wild, factor};
    return b;
}

const payRulebook kQOBook = wildBook(kQOTables, 0x20, 2);
const payRulebook kSNAVELTBook = wildBook(kSNAVELTTables, 0x20, 2);
const payRulebook kPZUNKBook = wildBook(kPZUNKTables, 0x10, 3);
const payRulebook kDKQSEVNBook = wildBook(kDKQSEVNTables, 0x10, 5);
const payRulebook kWIZLDKQBook = wildBook(kWIZLDKQTables, 0x08, 5);
// No wild entry for this book or the next two, so their tables must not use pays that depend on
// the wild product.
const payRulebook kGVILMBook = book(kGVILMTables, nullptr, 0);
const payRulebook kVASPRENKBook = book(kVASPRENKTables, nullptr, 0);
const payRulebook kFRIMBook = book(kFRIMTables, nullptr, 0);
// The third number of a wild is the coin count that buys it. It has to agree with plavorkHeader,
// otherwise a wild could stand in on a reel without multiplying, or multiply without standing in.
const payRulebook kPLAVORKBook = [] {
    payRulebook b = book(kPLAVORKTables, nullptr, 0, 0, topOnThreeOnes);
    b.wild[0] = {0x04, 2};
    b.wild[1] = {0x02, 5, 2};
    b.wild[2] = {0x01, 10, 3};
    b.header = plavorkHeader;
    return b;
}();
const payRulebook kDWOMBABook = [] {
    payRulebook b = book(kDWOMBATables, nullptr, 0, 0, topOnThreeWilds);
    // Has to equal the number of entries in kDWOMBATables, one for each coin count.
    b.nTables = 3;
    b.wild[0] = {0x08, 2};
    return b;
}();
const payRulebook kTKINSBook = [] {
    payRulebook b = book(kTKINSTables, nullptr, 0, 3, topOnThreeBars);
    b.header = tkinsHeader;
    return b;
}();
const payRulebook kGLEVNBook = book(kGLEVNTables, nullptr, 0);

} // namespace

void PayoutQO(SpinContext& spin)
{
    judgeSpin(spin, kQOBook);
}
// Shares kQOBook, so any change to kQO changes this machine's pays as well.
void PayoutNOXTU(SpinContext& spin)
{
    judgeSpin(spin, kQOBook);
}
void PayoutSNAVELT(SpinContext& spin)
{
    judgeSpin(spin, kSNAVELTBook);
}
void PayoutPZUNK(SpinContext& spin)
{
    judgeSpin(spin, kPZUNKBook);
}
void PayoutDKQSEVN(SpinContext& spin)
{
    judgeSpin(spin, kDKQSEVNBook);
}
void PayoutWIZLDKQ(SpinContext& spin)
{
    judgeSpin(spin, kWIZLDKQBook);
}
void PayoutGVILM(SpinContext& spin)
{
    judgeSpin(spin, kGVILMBook);
}
void PayoutVASPRENK(SpinContext& spin)
{
    judgeSpin(spin, kVASPRENKBook);
}
void PayoutFRIM(SpinContext& spin)
{
    judgeSpin(spin, kFRIMBook);
}
void PayoutPLAVORK(SpinContext& spin)
{
    judgeSpin(spin, kPLAVORKBook);
}
void PayoutDWOMBA(SpinContext& spin)
{
    judgeSpin(spin, kDWOMBABook);
}
void PayoutTKINS(SpinContext& spin)
{
    judgeSpin(spin, kTKINSBook);
}
void PayoutGLEVN(SpinContext& spin)
{
    judgeSpin(spin, kGLEVNBook);
}

namespace {
// Links each routine to the book it passes to judgeSpin. The pairs are kept by hand: a routine
// switched to another book has to be changed here too. kQOBook appears twice, so a book does not
// identify a single routine.
constexpr payoutBook kPayoutBooks[] = {
    {PayoutQO, &kQOBook},           {PayoutNOXTU, &kQOBook},          {PayoutSNAVELT, &kSNAVELTBook},
    {PayoutPZUNK, &kPZUNKBook},     {PayoutDKQSEVN, &kDKQSEVNBook},   {PayoutWIZLDKQ, &kWIZLDKQBook},
    {PayoutGVILM, &kGVILMBook},     {PayoutVASPRENK, &kVASPRENKBook}, {PayoutFRIM, &kFRIMBook},
    {PayoutPLAVORK, &kPLAVORKBook}, {PayoutDWOMBA, &kDWOMBABook},     {PayoutTKINS, &kTKINSBook},
    {PayoutGLEVN, &kGLEVNBook},
};
} // namespace

namespace {
// Hooks that act on the spin go in the third field and row predicates in the fourth, which is why
// predicates carry a nullptr before them. The names are plain text, so renaming a function does
// not update them.
constexpr ruleHookName kHookNames[] = {
    {"wildRules", "plavorkHeader", plavorkHeader},
    {"wildRules", "topOnThreeOnes", topOnThreeOnes},
    {"wildRules", "boughtWildsOnEveryReel", nullptr, boughtWildsOnEveryReel},
    {"wildRules", "topOnThreeWilds", topOnThreeWilds},
    {"wildRules", "twoOfEither", nullptr, twoOfEither},
    {"wildRules", "oneOfEither", nullptr, oneOfEither},
    {"wildRules", "tkinsHeader", tkinsHeader},
    {"wildRules", "topOnThreeBars", topOnThreeBars},
    {"wildRules", "glevn6", nullptr, glevn6},
    {"wildRules", "glevn9", nullptr, glevn9},
    {"wildRules", "glevn11", nullptr, glevn11},
    {"wildRules", "glevn12", nullptr, glevn12},
    {"wildRules", "glevn13", nullptr, glevn13},
};
} // namespace

// The array has static lifetime, so the returned pointer stays valid; its length comes back
// through `count`.
const ruleHookName* wildHookNames(size_t& count)
{
    return ruleHookList(kHookNames, count);
}

const payoutBook* wildPayoutBooks(size_t& count)
{
    return payoutBookList(kPayoutBooks, count);
}

} // namespace QV_SERVER_NS
