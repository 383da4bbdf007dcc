// Pay rules of the fixed-award and reel-position machines 2012, 2013 (and
// 2053, which plays its rules), 2021, 2023, 2026, 2033-2035 and 2037-2044
// (2051 plays the rules of 2038): fixed amounts, top symbols that pay only
// from the second coin on, symbols named on one reel, and the bonus level
// with the progressive jackpot of 2044.
#include "payRules.h"
#include "sharedPayMachine.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

// Short local names keep the rows below on one line each. ANY and ALL stand for two different
// constants, so one should not replace the other without comparing their values.
constexpr uint32_t B = kBlankCell;
constexpr uint32_t ANY = kAnyReel;
constexpr uint32_t ALL = kEveryWord;
// 0x08, 0x10, 0x20 or a blank: the cell of 2021's position rows.
constexpr uint32_t LOW = 0x10000038;

// The rows 2038 to 2044 share below their top rows.
constexpr payRow kKWIB7Tail[] = {
    R(0x04, 0x04, 0x04).pay(num(60)), R(0x02, 0x02, 0x02).pay(num(40)), R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x07, 0x07, 0x07).pay(num(10)), R(B, B, B).pay(num(2)),
};

// --- 2038 (and 2034, 2051) and 2039 ----------------------------------------
constexpr payRow kKWIB7AHead[] = {
    R(0x10, 0x10, 0x10).pay(at(2, num(1000))).top(),
    R(0x08, 0x08, 0x08).pay(at(2, num(150))),
    R(0x18, 0x18, 0x18).pay(at(2, num(100))),
};
// The head pays only at two coins, while the tail's amounts are the same for any coin count. Mixed
// masks follow their parts: 0x10, 0x08, 0x08 misses the first two rows and takes 100 from 0x18,
// and 0x01, 0x02, 0x04 takes 10 from 0x07. Changing kKWIB7Tail changes all six tables joined with
// it.
constexpr auto kKWIB7A = join(kKWIB7AHead, kKWIB7Tail);
const payTable kKWIB7ATables[] = {tableOf(kKWIB7A)};

constexpr payRow kKWIB7BHead[] = {
    R(0x10, 0x10, 0x10).pay(at(2, num(1000))).top(2),
    R(0x08, 0x08, 0x08).pay(at(2, num(150))),
    R(0x18, 0x18, 0x18).pay(at(2, num(100))),
};
// Masks and amounts equal kKWIB7A; the one difference is top(2) in place of top(), which is why
// this table exists separately.
constexpr auto kKWIB7B = join(kKWIB7BHead, kKWIB7Tail);
const payTable kKWIB7BTables[] = {tableOf(kKWIB7B)};

// --- 2040, 2041, 2042: the coins beyond the first -------------------------
constexpr payRow kKWIB7CHead[] = {
    R(0x10, 0x10, 0x10).pay(at(3, num(1500)), at(2, num(700))).top(),
    R(0x08, 0x08, 0x08).pay(term(150, fP, -150)),
    R(0x18, 0x18, 0x18).pay(term(100, fP, -100)),
};
// term(150, fP, -150) multiplies by the coins and takes one coin's share off again: 150 x 1 - 150
// = 0 at one coin, 150 at two, 300 at three. The 0x18 row gives 0, 100 and 200 in the same way.
constexpr auto kKWIB7C = join(kKWIB7CHead, kKWIB7Tail);
const payTable kKWIB7CTables[] = {tableOf(kKWIB7C)};

constexpr payRow kKWIB7DHead[] = {
    R(0x10, 0x10, 0x10).pay(at(3, num(1000)), at(2, num(500))).top(),
    R(0x08, 0x08, 0x08).pay(term(150, fP, -150)),
    R(0x18, 0x18, 0x18).pay(term(100, fP, -100)),
};
// Differs from kKWIB7C in the top row alone, with 1000 and 500 in place of 1500 and 700.
constexpr auto kKWIB7D = join(kKWIB7DHead, kKWIB7Tail);
const payTable kKWIB7DTables[] = {tableOf(kKWIB7D)};

constexpr payRow kKWIB7EHead[] = {
    R(0x10, 0x10, 0x10).pay(at(2, num(1199))).top(),
    R(0x08, 0x08, 0x08).pay(term(150, fP, -150)),
    R(0x18, 0x18, 0x18).pay(term(100, fP, -100)),
};
// The top row names an amount for two coins only. At two coins the other head rows come to 150 and
// 100, the same as in kKWIB7A.
constexpr auto kKWIB7E = join(kKWIB7EHead, kKWIB7Tail);
const payTable kKWIB7ETables[] = {tableOf(kKWIB7E)};

// --- 2043: 0x20 on reel 2 doubles each pair's pay ---------------------------
constexpr payRow kKWIB7F[] = {
    R(0x10, 0x10, 0x20).pay(at(3, num(5000)), at(2, num(2500))).top(),
    R(0x10, 0x10, 0x10).pay(term(500, fP, -500)),
    R(0x08, 0x08, 0x20).pay(term(300, fP, -300)),
    R(0x08, 0x08, 0x08).pay(term(150, fP, -150)),
    R(0x18, 0x18, 0x20).pay(term(200, fP, -200)),
    R(0x18, 0x18, 0x18).pay(term(100, fP, -100)),
    R(0x04, 0x04, 0x20).pay(num(120)),
    R(0x04, 0x04, 0x04).pay(num(60)),
    R(0x02, 0x02, 0x20).pay(num(80)),
    R(0x02, 0x02, 0x02).pay(num(40)),
    R(0x01, 0x01, 0x20).pay(num(40)),
    R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x07, 0x07, 0x20).pay(num(20)),
    R(0x07, 0x07, 0x07).pay(num(10)),
    R(B, B, 0x20).pay(num(4)),
    R(B, B, B).pay(num(2)),
};
// The doubling is written out row by row, so an amount changed in one row of a pair needs its
// partner changed too. The top pair has a wider step: at three coins 5000 stands against 500 x 3 -
// 500 = 1000, at two coins 2500 against 500. The 0x18 rows must stay below those for 0x10 and
// 0x08, which they also fit.
const payTable kKWIB7FTables[] = {tableOf(kKWIB7F)};

// --- 2044: the jackpot and the bonus level at three coins -------------------
constexpr drawEntry kLevels[] = {below(54, 300, 1),  below(308, 350, 2), below(403, 400, 3),
                                 below(469, 450, 4), below(504, 500, 5), below(529, 750, 6)};
// The list is written out in full because the fallback needs two values, the amount 1000 and level
// 7. A draw of 100 out of 540 is past 54 but below 308 and gives 350 at level 2; the eleven draws
// from 529 up take the fallback. The 6 is the length of kLevels and has to follow it when entries
// are added.
const drawTable kLevelDraw[] = {{&SpinContext::nFeature1, 540, kLevels, 6, 1000, 7}};

// The pre-drawn word stays only where the bonus row can draw from it.
void zeroUnlessLevel(SpinContext& spin, lineJudge& j)
{
    // Mask and coin count repeat the 0x08 row of kKWIB7GHead. At two coins that row pays a fixed
    // 150 and draws nothing, so the word is cleared there as well, and it cannot be read later as
    // a drawn award.
    if (!(j.P == 3 && (j.s[0] & 0x08) && (j.s[1] & 0x08) && (j.s[2] & 0x08)))
        spin.nFeature1 = 0;
}

// The 0x08 row has no fixed amount at three coins: feature1Draw(0, 3) draws from the first entry
// of kLevelDraw and Dx() pays the result, from 300 to 1000. The top row likewise pays the jackpot
// at three coins and a fixed 500 at two.
constexpr payRow kKWIB7GHead[] = {
    R(0x10, 0x10, 0x10).pay(jpAt(3), at(2, num(500))).top(),
    R(0x08, 0x08, 0x08).pay(at(2, num(150)), at(3, Dx())).feature1Draw(0, 3),
    R(0x18, 0x18, 0x18).pay(term(100, fP, -100)),
};
constexpr auto kKWIB7G = join(kKWIB7GHead, kKWIB7Tail);
const payTable kKWIB7GTables[] = {tableOf(kKWIB7G)};

// --- 2023 -----------------------------------------------------------------
constexpr payRow kSPUNDO[] = {
    R(0x40, 0x40, 0x40).pay(at(2, num(1000))).top(),
    R(0x20, 0x20, 0x20).pay(at(2, num(300))),
    R(0x10, 0x10, 0x10).pay(at(2, num(300))),
    R(0x08, 0x08, 0x08).pay(at(2, num(300))),
    R(0x78, 0x78, 0x78).pay(at(2, num(100))),
    R(0x04, 0x04, 0x04).pay(num(60)),
    R(0x02, 0x02, 0x02).pay(num(40)),
    R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x07, 0x07, 0x07).pay(num(10)),
    R(B, B, B).pay(num(2)),
};
// 0x20, 0x10 and 0x08 share one award but need a row each, because a joint mask would also accept
// mixtures of them. Those belong to 0x78, which adds 0x40: 0x40, 0x20, 0x10 pays 100 at two coins.
const payTable kSPUNDOTables[] = {tableOf(kSPUNDO)};

// --- 2033: 0x40 stands on the centre reel only ------------------------------
constexpr payRow kORV[] = {
    R(0x10, 0x40, 0x20).pay(at(2, num(2000))).top(),
    R(0x10, 0x40, 0x10).pay(at(2, num(500))),
    R(0x20, 0x40, 0x20).pay(at(2, num(500))),
    R(0x10, 0x10, 0x10).pay(at(2, num(250))),
    R(0x20, 0x20, 0x20).pay(at(2, num(250))),
    R(0x08, 0x08, 0x08).pay(at(2, num(100))),
    R(0x78, 0x78, 0x78).pay(at(2, num(20))),
    R(ANY, 0x40, ANY).pay(at(2, num(6))),
    R(0x04, 0x04, 0x04).pay(num(40)),
    R(0x02, 0x02, 0x02).pay(num(20)),
    R(0x01, 0x01, 0x01).pay(num(10)),
    R(0x07, 0x07, 0x07).pay(num(4)),
};
// The top row depends on order: 0x10, 0x40, 0x20 pays 2000 at two coins, but 0x20, 0x40, 0x10 fits
// only 0x78 and pays 20. The row for a lone 0x40 must stay below these, since it asks nothing of
// the outer reels and would cut their awards to 6.
const payTable kORVTables[] = {tableOf(kORV)};

// --- 2026 -----------------------------------------------------------------
constexpr payRow kPVILM[] = {
    R(0x10, 0x10, 0x10).pay(at(2, num(2500)), otherwise(num(500))).top(),
    R(0x08, 0x08, 0x08).pay(at(2, num(250)), otherwise(num(100))),
    R(0x04, 0x04, 0x04).pay(at(2, num(150)), otherwise(num(50))),
    R(0x1C, 0x1C, 0x1C).pay(Px(20)),
    R(0x02, 0x02, 0x02).pay(Px(20)),
    R(0x01, 0x01, 0x01).pay(Px(10)),
    R(0x03, 0x03, 0x03).pay(Px(5)),
    R(kNoBlank, kNoBlank, kNoBlank).pay(Px(2)),
};
// kNoBlank comes last and catches lines without a common group: 0x10, 0x01, 0x02 fits neither 0x1C
// nor 0x03 and takes Px(2).
const payTable kPVILMTables[] = {tableOf(kPVILM)};

// --- 2035 -----------------------------------------------------------------
constexpr payRow kPLIXUN[] = {
    R(0x08, 0x08, 0x08).pay(Px(1000)).top(),
    R(0x01, 0x02, 0x04).pay(at(2, num(239)), at(1, num(100))),
    R(0x04, 0x04, 0x04).pay(Px(50)),
    R(0x02, 0x02, 0x02).pay(Px(20)),
    R(0x01, 0x01, 0x01).pay(Px(10)),
    R(0x07, 0x07, 0x07).pay(Px(5)),
    R(0x08, 0x08, ALL).pay(Px(5)),
    R(0x08, ALL, 0x08).pay(Px(5)),
    R(ALL, 0x08, 0x08).pay(Px(5)),
    R(0x08, ALL, ALL).pay(Px(2)),
    R(ALL, 0x08, ALL).pay(Px(2)),
    R(ALL, ALL, 0x08).pay(Px(2)),
};
// 0x01, 0x02, 0x04 counts only in this reel order; any other order falls to 0x07 and Px(5). Two
// and one 0x08 are spelled out by position, pairs first: 0x08, 0x08, 0x01 takes Px(5), where a
// single-symbol row placed earlier would give Px(2).
const payTable kPLIXUNTables[] = {tableOf(kPLIXUN)};

// --- 2037: 0x01, 0x02, 0x04 stand on one reel each ----------------------------
constexpr payRow kSPAV[] = {
    R(0x10, 0x10, 0x10).pay(at(2, num(5000)), at(1, num(400))).top(),
    R(0x08, 0x08, 0x08).pay(Px(50)),
    R(0x01, 0x02, 0x04).pay(Px(25)),
    R(0x18, 0x18, 0x18).pay(Px(18)),
    R(0x20, 0x20, 0x20).pay(Px(8)),
    R(ALL, 0x02, 0x04).pay(Px(5)),
    R(0x01, ALL, 0x04).pay(Px(4)),
    R(0x01, 0x02, ALL).pay(Px(3)),
    R(ALL, ALL, 0x04).pay(Px(3)),
    R(ALL, 0x02, ALL).pay(Px(2)),
    R(0x01, ALL, ALL).pay(Px(1)),
};
// Rows with two position symbols come before rows with one: 0x01 and 0x04 around some other centre
// symbol take Px(4), although the line also fits the row for 0x04 alone at Px(3).
const payTable kSPAVTables[] = {tableOf(kSPAV)};

// --- 2021 -----------------------------------------------------------------
constexpr payRow kTWEMB[] = {
    R(0x40, 0x40, 0x40).pay(at(2, num(5000)), otherwise(num(1000))).top(),
    R(0x50, 0x50, 0x50).pay(at(2, num(1000)), otherwise(num(200))),
    R(0x48, 0x48, 0x48).pay(Px(50)),
    R(0x41, 0x42, 0x44).pay(Px(20)),
    R(0x58, 0x58, 0x58).pay(Px(20)),
    R(0x60, 0x60, 0x60).pay(Px(10)),
    R(LOW, 0x42, 0x44).pay(Px(5)),
    R(0x41, LOW, 0x44).pay(Px(4)),
    R(0x41, 0x42, LOW).pay(Px(3)),
    R(LOW, LOW, 0x44).pay(Px(3)),
    R(LOW, 0x42, LOW).pay(Px(2)),
    R(0x41, LOW, LOW).pay(Px(1)),
};
// 0x40 is part of every mask except LOW and so stands in for the other symbols. LOW leaves it out,
// so a position row with LOW needs a cell that is truly low. Order matters too: 0x40, 0x40, 0x08
// fits both 0x48 and the row 0x41, 0x42, LOW, and takes Px(50) from the earlier one instead of
// Px(3).
const payTable kTWEMBTables[] = {tableOf(kTWEMB)};

// --- 2012: the centre reel's own words ----------------------------------------
constexpr payRow kVASLUNT[] = {
    R(0x200, 0x400, 0x200).pay(at(3, num(4000)), otherwise(Px(1000))).top(),
    R(0x200, 0x200, 0x200).pay(at(3, num(1000)), otherwise(Px(300))),
    R(0x20, 0x40, 0x20).pay(at(3, num(100)), otherwise(Px(32))),
    R(0x01, 0x01, 0x01).pay(at(3, num(100)), otherwise(Px(32))),
    R(0x80, 0x100, 0x80).pay(Px(100)),
    R(0x80, 0x80, 0x80).pay(Px(80)),
    R(0x20, 0x20, 0x20).pay(Px(20)),
    R(0x08, 0x10, 0x08).pay(Px(20)),
    R(0x08, 0x08, 0x08).pay(Px(10)),
    R(0x02, 0x04, 0x02).pay(Px(10)),
    R(0x02, 0x02, 0x02).pay(Px(5)),
    when(nOf(0x01, EQ, 2)).pay(Px(5)),
    when(nOf(0x01, EQ, 1)).pay(Px(2)),
};
// There are no mixed masks here, so an outer pair pays only with its own centre word or with the
// same word in the centre. The two count rows ignore position: 0x01 on exactly two reels takes
// Px(5), on exactly one Px(2), and three have their own row above.
const payTable kVASLUNTTables[] = {tableOf(kVASLUNT)};

// --- 2013 (and 2053): a table at two coins, then one that adds ---------------
constexpr payRow kGVLUNTTwoCoins[] = {
    R(0x10, 0x1000, 0x10).pay(num(5000)).top(), R(0x10, 0x100, 0x10).pay(num(1000)), R(0x04, 0x800, 0x04).pay(num(400)),
    R(0x04, 0x80, 0x04).pay(num(200)),          R(0x02, 0x400, 0x02).pay(num(200)),  R(0x02, 0x40, 0x02).pay(num(100)),
    R(0x01, 0x200, 0x01).pay(num(40)),          R(0x01, 0x20, 0x01).pay(num(20)),    R(0x07, 0xE00, 0x07).pay(num(20)),
    R(0x07, 0xE0, 0x07).pay(num(10)),
};
// 0x08 in the centre doubles the amount of each outer pair: 1000 against 500 for 0x10, 200 against
// 100 for 0x04, down to 10 against 5 for the mixed 0x07. The mixed rows stay last, since they also
// fit the lines with three equal symbols.
constexpr payRow kGVLUNTAlways[] = {
    R(0x10, 0x10, 0x10).pay(num(500)), R(0x10, 0x08, 0x10).pay(num(1000)), R(0x04, 0x08, 0x04).pay(num(200)),
    R(0x04, 0x04, 0x04).pay(num(100)), R(0x02, 0x08, 0x02).pay(num(100)),  R(0x02, 0x02, 0x02).pay(num(50)),
    R(0x01, 0x08, 0x01).pay(num(20)),  R(0x01, 0x01, 0x01).pay(num(10)),   R(0x07, 0x08, 0x07).pay(num(10)),
    R(0x07, 0x07, 0x07).pay(num(5)),
};
// The first table counts at exactly two coins; the second has no coin limit, and its true flag
// makes it add to what was found before. With 0x04 outside and a centre word holding both 0x800
// and 0x08, two coins give 400 + 200 = 600, while one coin gives 200. Row counts are worked out
// from the arrays, so a new row needs no change here.
const payTable kGVLUNTTables[] = {
    {kGVLUNTTwoCoins, uint16_t(sizeof kGVLUNTTwoCoins / sizeof kGVLUNTTwoCoins[0]), 2, 2, false},
    {kGVLUNTAlways, uint16_t(sizeof kGVLUNTAlways / sizeof kGVLUNTAlways[0]), 0, 0, true},
};

// Starts from an ordinary book without draws and raises the table count, so that the second table
// is judged too. The length of the array is not checked: the pointer must lead to at least two
// tables.
constexpr payRulebook twoTables(const payTable* tables)
{
    payRulebook b = book(tables, nullptr, 0);
    b.nTables = 2;
    return b;
}

const payRulebook kKWIB7ABook = book(kKWIB7ATables, nullptr, 0);
const payRulebook kKWIB7BBook = book(kKWIB7BTables, nullptr, 0);
const payRulebook kKWIB7CBook = book(kKWIB7CTables, nullptr, 0);
const payRulebook kKWIB7DBook = book(kKWIB7DTables, nullptr, 0);
const payRulebook kKWIB7EBook = book(kKWIB7ETables, nullptr, 0);
const payRulebook kKWIB7FBook = book(kKWIB7FTables, nullptr, 0);
// The only book in this group with a draw list and a hook. The hook belongs to the draw: without
// it nFeature1 would keep its pre-drawn word on spins where no level is drawn.
const payRulebook kKWIB7GBook = book(kKWIB7GTables, kLevelDraw, 1, 0, zeroUnlessLevel);
const payRulebook kSPUNDOBook = book(kSPUNDOTables, nullptr, 0);
const payRulebook kORVBook = book(kORVTables, nullptr, 0);
const payRulebook kPVILMBook = book(kPVILMTables, nullptr, 0);
const payRulebook kPLIXUNBook = book(kPLIXUNTables, nullptr, 0);
const payRulebook kSPAVBook = book(kSPAVTables, nullptr, 0);
const payRulebook kTWEMBBook = book(kTWEMBTables, nullptr, 0);
const payRulebook kVASLUNTBook = book(kVASLUNTTables, nullptr, 0);
// The order inside kGVLUNTTables matters, because the adding table has to come after the one it
// adds to.
const payRulebook kGVLUNTBook = twoTables(kGVLUNTTables);

} // namespace

void PayoutKWIB7A(SpinContext& spin)
{
    judgeSpin(spin, kKWIB7ABook);
}
// Uses the same book as PayoutKWIB7A, so a change to kKWIB7A reaches both. The separate function
// gives this machine its own entry in kPayoutBooks.
void PayoutFLOQ(SpinContext& spin)
{
    judgeSpin(spin, kKWIB7ABook);
}
void PayoutKWIB7B(SpinContext& spin)
{
    judgeSpin(spin, kKWIB7BBook);
}
void PayoutKWIB7C(SpinContext& spin)
{
    judgeSpin(spin, kKWIB7CBook);
}
void PayoutKWIB7D(SpinContext& spin)
{
    judgeSpin(spin, kKWIB7DBook);
}
void PayoutKWIB7E(SpinContext& spin)
{
    judgeSpin(spin, kKWIB7EBook);
}
void PayoutKWIB7F(SpinContext& spin)
{
    judgeSpin(spin, kKWIB7FBook);
}
void PayoutKWIB7G(SpinContext& spin)
{
    judgeSpin(spin, kKWIB7GBook);
}
void PayoutSPUNDO(SpinContext& spin)
{
    judgeSpin(spin, kSPUNDOBook);
}
void PayoutORV(SpinContext& spin)
{
    judgeSpin(spin, kORVBook);
}
void PayoutPVILM(SpinContext& spin)
{
    judgeSpin(spin, kPVILMBook);
}
void PayoutPLIXUN(SpinContext& spin)
{
    judgeSpin(spin, kPLIXUNBook);
}
void PayoutSPAV(SpinContext& spin)
{
    judgeSpin(spin, kSPAVBook);
}
void PayoutTWEMB(SpinContext& spin)
{
    judgeSpin(spin, kTWEMBBook);
}
void PayoutVASLUNT(SpinContext& spin)
{
    judgeSpin(spin, kVASLUNTBook);
}
void PayoutGVLUNT(SpinContext& spin)
{
    judgeSpin(spin, kGVLUNTBook);
}

namespace {
// kKWIB7ABook appears twice, under PayoutKWIB7A and PayoutFLOQ, so a function leads to one book
// but a book does not always lead to one function. A new Payout function needs its pair added
// here, naming the same book as its body.
constexpr payoutBook kPayoutBooks[] = {
    {PayoutKWIB7A, &kKWIB7ABook}, {PayoutFLOQ, &kKWIB7ABook},   {PayoutKWIB7B, &kKWIB7BBook},
    {PayoutKWIB7C, &kKWIB7CBook}, {PayoutKWIB7D, &kKWIB7DBook}, {PayoutKWIB7E, &kKWIB7EBook},
    {PayoutKWIB7F, &kKWIB7FBook}, {PayoutKWIB7G, &kKWIB7GBook}, {PayoutSPUNDO, &kSPUNDOBook},
    {PayoutORV, &kORVBook},       {PayoutPVILM, &kPVILMBook},   {PayoutPLIXUN, &kPLIXUNBook},
    {PayoutSPAV, &kSPAVBook},     {PayoutTWEMB, &kTWEMBBook},   {PayoutVASLUNT, &kVASLUNTBook},
    {PayoutGVLUNT, &kGVLUNTBook},
};
} // namespace

namespace {
// Gives the hook a name beside its address; the first string is this file's group, which keeps it
// apart from the hooks listed under featureRules.
constexpr ruleHookName kHookNames[] = {
    {"fixedAwardRules", "zeroUnlessLevel", zeroUnlessLevel},
};
} // namespace

// kHookNames also exists in featureRules.cpp. Both are in unnamed namespaces, so they do not
// clash, and each file needs an access function with its own name.
const ruleHookName* fixedAwardHookNames(size_t& count)
{
    return ruleHookList(kHookNames, count);
}

// Passes the whole array on, so no length is written by hand and an added pair needs no second
// change.
const payoutBook* fixedAwardPayoutBooks(size_t& count)
{
    return payoutBookList(kPayoutBooks, count);
}

} // namespace QV_SERVER_NS
