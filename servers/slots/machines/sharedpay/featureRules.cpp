// Pay rules of the feature and progressive machines 2001-2009, 2014 and
// 2015: jackpot rows, bonus counts drawn from the spin's first pre-drawn
// word, the free-spin trigger of 2014 and the respin ladders of 2005/2015.
#include "payRules.h"
#include "sharedPayMachine.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

// The reel-position rows shared by 2002, 2004 and 2006-2009: 0x01, 0x02
// and 0x04 stand on one reel each and 0x08 on all three.
constexpr payRow kPositionRows[] = {
    R(0x09, 0x0A, 0x0C).pay(Ex(30)),
    R(kEveryWord, 0x0A, 0x0C).pay(Ex(5)),
    R(0x09, kEveryWord, 0x0C).pay(Ex(4)),
    R(0x09, 0x0A, kEveryWord).pay(Ex(3)),
    R(kEveryWord, kEveryWord, 0x0C).pay(Ex(3)),
    R(kEveryWord, 0x0A, kEveryWord).pay(Ex(2)),
    R(0x09, kEveryWord, kEveryWord).pay(Ex(1)),
};

// Bonus-count draws of the reel-position machines.
constexpr drawEntry kD1[] = {below(1660, 0), below(6330, 1), below(8730, 2), below(9300, 3), below(9469, 4),
                             below(9602, 5), below(9702, 6), below(9802, 7), below(9901, 8)};
// Thresholds run upward and the first one above the draw gives the count, so a count's share is
// the gap to the threshold before it. Out of 600, a draw of 400 is not below 100 or 380 but is
// below 524, which gives 2. Draws 594 to 599 pass all nine entries and take the fallback 9 named
// in kRespinDraws.
constexpr drawEntry kD2[] = {below(100, 0), below(380, 1), below(524, 2), below(558, 3), below(568, 4),
                             below(576, 5), below(582, 6), below(588, 7), below(594, 8)};
// Counts 1, 2 and 3 hold 140, 200 and 210 of the 600 draws and 0 holds only 6. Over evenly spread
// draws that averages 2.4 respins, against 1.55 for kD2.
constexpr drawEntry kD3[] = {below(6, 0),   below(146, 1), below(346, 2), below(556, 3), below(566, 4),
                             below(576, 5), below(582, 6), below(588, 7), below(594, 8)};
// Cut for a range of 6000, not 600: 1912 draws give 0 and 3181 give 1, an average just under one
// respin. The range in kRespinDraws has to change together with these thresholds.
constexpr drawEntry kD4[] = {below(1912, 0), below(5093, 1), below(5583, 2), below(5833, 3), below(5913, 4),
                             below(5938, 5), below(5958, 6), below(5975, 7), below(5990, 8)};
// The respin ladder of 2005 and 2015.
constexpr drawEntry kD5[] = {below(9800, 0)};
// Draws 9650 to 9949 give 1; the 50 from 9950 up take the fallback 2.
constexpr drawEntry kD6[] = {below(9650, 0), below(9950, 1)};
constexpr drawEntry kD7[] = {below(9600, 0), below(9900, 1)};
// From kD5 to kD10 the share of zero falls as the row using the table pays less: 9800 of 10000
// beside Px(100), 9400 here beside Px(10), 7800 beside Px(2).
constexpr drawEntry kD8[] = {below(9400, 0), below(9700, 1), below(9900, 2)};
constexpr drawEntry kD9[] = {below(8875, 0), below(9450, 1), below(9725, 2), below(9950, 3)};
// 2200 of the 10000 draws give at least one respin; the last 25, from 9975 up, fall back to 9.
constexpr drawEntry kD10[] = {below(7800, 0), below(8600, 1), below(9200, 2), below(9800, 3), below(9850, 4),
                              below(9900, 5), below(9925, 6), below(9950, 7), below(9975, 8)};
// The bonus prize of 2007.
constexpr drawEntry kD11[] = {below(35, 20),   below(112, 30),  below(312, 40),  below(492, 50),  below(642, 60),
                              below(772, 70),  below(872, 80),  below(912, 90),  below(942, 100), below(952, 110),
                              below(962, 120), below(967, 150), below(972, 160), below(973, 180), below(974, 190),
                              below(975, 200), below(976, 220), below(977, 240), below(978, 260), below(979, 280),
                              below(980, 300), below(985, 320), below(990, 340), below(995, 360)};

// An entry ties a threshold table to the field it fills, the range it was cut for and the value
// used when the draw passes every threshold. That last number is a respin count, not a length. It
// equals the number of entries here because these tables count up from 0 without gaps; kD11 shows
// the difference, with 24 entries and a fallback of 500.
const drawTable kRespinDraws[] = {
    drawOf(&SpinContext::nRespin, 10000, kD1, 9), drawOf(&SpinContext::nRespin, 600, kD2, 9),
    drawOf(&SpinContext::nRespin, 600, kD3, 9),   drawOf(&SpinContext::nRespin, 6000, kD4, 9),
    drawOf(&SpinContext::nRespin, 10000, kD5, 1), drawOf(&SpinContext::nRespin, 10000, kD6, 2),
    drawOf(&SpinContext::nRespin, 10000, kD7, 2), drawOf(&SpinContext::nRespin, 10000, kD8, 3),
    drawOf(&SpinContext::nRespin, 10000, kD9, 4), drawOf(&SpinContext::nRespin, 10000, kD10, 9),
};
// Positions in kRespinDraws, starting at 0. A table inserted or moved there needs the same change
// here, or rows would draw from another row's thresholds. The 10 passed to book() counts the same
// list.
enum { D1, D2, D3, D4, D5, D6, D7, D8, D9, D10 };
// A draw of 500 out of 1000 is past 492 but below 642 and gives 60; draws 995 to 999 give 500.
// Rows index the list of their own book, so the 0 in feature1Draw(0, 3) means kD11.
const drawTable kPrizeDraws[] = {drawOf(&SpinContext::nFeature1, 1000, kD11, 500)};

// --- 2001 -----------------------------------------------------------------
constexpr payRow kZKMOLT[] = {
    R(0x20, 0x20, 0x20).pay(jpAt(2), at(1, num(5000))).top(),
    R(0x10, 0x10, 0x10).pay(at(2, num(1600)), at(1, num(500))),
    R(0x08, 0x08, 0x08).pay(at(2, num(250)), at(1, num(100))),
    R(0x04, 0x04, 0x04).pay(at(2, num(150)), at(1, num(50))),
    R(0x1C, 0x1C, 0x1C).pay(Px(20)),
    R(0x02, 0x02, 0x02).pay(Px(20)),
    R(0x01, 0x01, 0x01).pay(Px(10)),
    R(0x03, 0x03, 0x03).pay(Px(5)),
    R(kNoBlank, kNoBlank, kNoBlank).pay(Px(2)),
};
const payTable kZKMOLTTables[] = {tableOf(kZKMOLT)};

// --- 2002 and 2004: the bonus row draws only at the most coins ------------
constexpr payRow kZKSNUDHead[] = {
    R(0x80, 0x80, 0x80).pay(jpAt(3), otherwise(Px(5000))).top(),
    R(0x10, 0x10, 0x10).pay(at(3, num(4000)), otherwise(Px(500))),
    R(0x08, 0x08, 0x08).pay(at(3, num(500)), otherwise(Px(100))),
    R(0x30, 0x30, 0x30).pay(at(3, num(100)), otherwise(Px(30))),
    R(0x40, 0x40, 0x40).pay(at(3, num(20))).respinDraw(D1, 3),
};
// The head has to come first: three 0x08 also fit 0x09, 0x0A, 0x0C, so in the other order they
// would take Ex(30) instead of their own award.
constexpr auto kZKSNUD = join(kZKSNUDHead, kPositionRows);
const payTable kZKSNUDTables[] = {tableOf(kZKSNUD)};

// Same masks and draw table as kZKSNUDHead, with the jackpot, the raised amounts and the draw
// moved from 3 coins to 5. The raised amounts become 5000, 1000 and 200, while the bonus row keeps
// its 20.
constexpr payRow kZKRUHead[] = {
    R(0x80, 0x80, 0x80).pay(jpAt(5), otherwise(Px(5000))).top(),
    R(0x10, 0x10, 0x10).pay(at(5, num(5000)), otherwise(Px(500))),
    R(0x08, 0x08, 0x08).pay(at(5, num(1000)), otherwise(Px(100))),
    R(0x30, 0x30, 0x30).pay(at(5, num(200)), otherwise(Px(30))),
    R(0x40, 0x40, 0x40).pay(at(5, num(20))).respinDraw(D1, 5),
};
constexpr auto kZKRU = join(kZKRUHead, kPositionRows);
const payTable kZKRUTables[] = {tableOf(kZKRU)};

// The count stays only where the bonus row can draw it.
template <int Coins>
void zeroUnlessBonus(SpinContext& spin, lineJudge& j)
{
    // Repeats the conditions of the 0x40 rows, so mask and coin count must change in both places.
    // With Coins at 3, three 0x40 at three coins keep nRespin; the same line at two coins gets 0,
    // because no row draws there and a leftover value would read as a respin count.
    if (!(j.P == Coins && (j.s[0] & 0x40) && (j.s[1] & 0x40) && (j.s[2] & 0x40)))
        spin.nRespin = 0;
}

// --- 2003 -----------------------------------------------------------------
constexpr payRow kZKGRONF[] = {
    R(0x40, 0x40, 0x40).pay(jpAt(3), otherwise(Px(5000))).top(),
    R(0x60, 0x60, 0x60).pay(at(3, num(10000)), at(2, num(5000)), at(1, num(2000))),
    R(0x70, 0x70, 0x70).pay(at(3, Wx(1000)), at(2, Wx(500)), at(1, Wx(200))),
    R(0x68, 0x68, 0x68).pay(PWx(100)),
    R(0x64, 0x64, 0x64).pay(PWx(40)),
    R(0x7C, 0x7C, 0x7C).pay(PWx(20)),
    R(0x62, 0x62, 0x62).pay(PWx(20)),
    R(0x61, 0x61, 0x61).pay(PWx(10)),
    R(0x63, 0x63, 0x63).pay(PWx(5)),
    R(kNoBlank, kNoBlank, kNoBlank).pay(PWx(2)),
};
// 0x40 and 0x20 are part of each mask from 0x70 down, so both stand in for the other symbols. The
// 0x60 row must stay above 0x70: a line made only of these two fits both, and its award is a plain
// amount without the wild factor.
const payTable kZKGRONFTables[] = {tableOf(kZKGRONF)};

// --- 2005 and 2015: the respin ladder -------------------------------------
constexpr payRow kZKWELTA[] = {
    R(0x20, 0x20, 0x20).pay(jpAt(2), otherwise(num(5000))).top().respin(0),
    R(0x30, 0x30, 0x30).pay(at(2, num(1500)), otherwise(num(500))).respin(0),
    R(0x38, 0x38, 0x38).pay(Px(100)).respinDraw(D5),
    R(0x34, 0x34, 0x34).pay(Px(50)).respinDraw(D6),
    R(0x32, 0x32, 0x32).pay(Px(20)).respinDraw(D7),
    R(0x31, 0x31, 0x31).pay(Px(10)).respinDraw(D8),
    R(0x37, 0x37, 0x37).pay(Px(5)).respinDraw(D9),
    when(nOf(0x30, EQ, 2)).pay(Px(5)).respinDraw(D9),
    when(nOf(0x30, EQ, 1)).pay(Px(2)).respinDraw(D10),
    whenever().pay(num(0)).respin(0),
};
// The bits of 0x30 are in the three-reel masks below it, so 0x10, 0x10, 0x08 fits 0x38 and takes
// Px(100) before the count row for two is reached. Each row also sets nRespin, and whenever() does
// so for a losing line. It fits everything and must stay last.
const payTable kZKWELTATables[] = {tableOf(kZKWELTA)};

constexpr payRow kGRIV[] = {
    R(0x10, 0x10, 0x10).pay(at(3, num(2000)), otherwise(Px(500))).top().respin(0),
    R(0x18, 0x18, 0x18).pay(Px(100)).respinDraw(D5),
    R(0x14, 0x14, 0x14).pay(Px(50)).respinDraw(D6),
    R(0x12, 0x12, 0x12).pay(Px(20)).respinDraw(D7),
    R(0x11, 0x11, 0x11).pay(Px(10)).respinDraw(D8),
    R(0x17, 0x17, 0x17).pay(Px(5)).respinDraw(D9),
    when(nOf(0x10, EQ, 2)).pay(Px(5)).respinDraw(D9),
    when(nOf(0x10, EQ, 1)).pay(Px(2)).respinDraw(D10),
    whenever().pay(num(0)).respin(0),
};
// Here 0x10 alone stands in for the others, so one top row replaces the two of kZKWELTA. The draws
// D5 to D10 sit beside the same Px amounts as there.
const payTable kGRIVTables[] = {tableOf(kGRIV)};

// --- 2006, 2008, 2009: one shape, their own bonus row ---------------------
constexpr payRow kPLUVHead[] = {
    R(0x10, 0x10, 0x10).pay(at(3, num(4000)), otherwise(Px(500))).top(),
    R(0x08, 0x08, 0x08).pay(at(3, num(500)), otherwise(Px(100))),
    R(0x30, 0x30, 0x30).pay(at(3, num(100)), otherwise(Px(30))),
    R(0x40, 0x40, 0x40).pay(at(3, num(20))).respinDraw(D2, 3),
};
constexpr auto kPLUV = join(kPLUVHead, kPositionRows);
const payTable kPLUVTables[] = {tableOf(kPLUV)};

// The first three rows are taken from kPLUVHead by position, so editing or reordering that array
// changes this table and kTROMB too.
constexpr payRow kGRUXHead[] = {
    kPLUVHead[0],
    kPLUVHead[1],
    kPLUVHead[2],
    R(0x40, 0x40, 0x40).pay(at(3, num(15))).respinDraw(D3, 3),
};
// Award and draw balance each other across the three tables: 15 with an average of 2.4 respins
// here, 20 with 1.55 in kPLUV, 30 with about 0.97 in kTROMB.
constexpr auto kGRUX = join(kGRUXHead, kPositionRows);
const payTable kGRUXTables[] = {tableOf(kGRUX)};

constexpr payRow kTROMBHead[] = {
    kPLUVHead[0],
    kPLUVHead[1],
    kPLUVHead[2],
    R(0x40, 0x40, 0x40).pay(at(3, num(30))).respinDraw(D4, 3),
};
constexpr auto kTROMB = join(kTROMBHead, kPositionRows);
const payTable kTROMBTables[] = {tableOf(kTROMB)};

// --- 2007 -----------------------------------------------------------------
constexpr payRow kVRAKOSH[] = {
    R(0x100, 0x100, 0x100).pay(at(3, num(10000)), at(2, num(5000)), otherwise(num(2000))).top(),
    R(0x30, 0x30, 0x30).pay(at(3, Dx())).feature1Draw(0, 3),
    R(0x40, 0x40, 0x40).pay(Ex(1000)),
    R(0x80, 0x80, 0x80).pay(Ex(100)),
    R(0x48, 0x48, 0x48).pay(EWx(20)),
    R(0x180, 0x180, 0x180).pay(Ex(20)),
    R(0x44, 0x44, 0x44).pay(EWx(15)),
    R(0x42, 0x42, 0x42).pay(EWx(10)),
    R(0x4E, 0x4E, 0x4E).pay(EWx(5)),
    when(nOf(0x01, GE, 3)).pay(Ex(10)),
    when(nOf(0x01, EQ, 2)).pay(Ex(5)),
    when(nOf(0x01, EQ, 1)).pay(Ex(2)),
};
// 0x40 is part of 0x48, 0x44, 0x42 and 0x4E and stands in there; its own row comes earlier, so
// three 0x40 take Ex(1000). The 0x30 row has no fixed amount: at three coins it pays what kD11
// gives.
const payTable kVRAKOSHTables[] = {tableOf(kVRAKOSH)};

void zeroUnlessPrize(SpinContext& spin, lineJudge& j)
{
    // Mask and coin count mirror the 0x30 row of kVRAKOSH. On other spins nothing turns nFeature1
    // into a prize, so it is cleared.
    if (!(j.P == 3 && (j.s[0] & 0x30) && (j.s[1] & 0x30) && (j.s[2] & 0x30)))
        spin.nFeature1 = 0;
}

// --- 2014 -----------------------------------------------------------------
constexpr payRow kMORBEX[] = {
    R(0x80, 0x40, 0x80).pay(at(3, num(5000)), at(2, num(2500)), otherwise(num(1000))).top(),
    R(0x300, 0x300, 0x300).pay(at(3, num(30))).respin(10, 3),
    R(0xC00, 0xC00, 0xC00).pay(at(3, num(30))).respin(10, 3),
    R(0x80, 0x80, 0x80).pay(Ex(500)),
    R(0x20, 0x10, 0x20).pay(Ex(50)),
    R(0x20, 0x20, 0x20).pay(Ex(20)),
    R(0x01, 0x01, 0x01).pay(Ex(50)),
    R(0x08, 0x04, 0x08).pay(Ex(20)),
    R(0x08, 0x08, 0x08).pay(Ex(10)),
    R(0xA8, 0x1054, 0xA8).pay(Ex(10)),
    R(0xA8, 0xA8, 0xA8).pay(Ex(5)),
    R(0x02, 0x02, 0x02).pay(Ex(5)),
    when(nOf(0x01, EQ, 2)).pay(Ex(5)),
    when(nOf(0x01, EQ, 1)).pay(Ex(2)),
};
// 0x40, 0x10 and 0x04 are centre words that go with 0x80, 0x20 and 0x08 outside. 0xA8 joins the
// outer three, and 0x1054 the centre three plus 0x1000, so 0x80, 0x10, 0x08 fits no exact row and
// takes Ex(10).
const payTable kMORBEXTables[] = {tableOf(kMORBEX)};

void zeroCount(SpinContext& spin, lineJudge&)
{
    // No condition is needed, since the bonus rows set a fixed 10 and draw nothing. The clearing
    // has to come before a row sets that 10, or it would wipe the award.
    spin.nRespin = 0;
}

const payRulebook kZKMOLTBook = book(kZKMOLTTables, nullptr, 0);
// The 3 here, the hook's template argument and the 3 in respinDraw(D1, 3) are one coin count and
// belong together; kZKRUBook uses 5 in all three places.
const payRulebook kZKSNUDBook = book(kZKSNUDTables, kRespinDraws, 10, 3, zeroUnlessBonus<3>);
const payRulebook kZKGRONFBook = [] {
    payRulebook b = book(kZKGRONFTables, nullptr, 0);
    b.wild[0] = {0x60, 2};
    return b;
}();
const payRulebook kZKRUBook = book(kZKRUTables, kRespinDraws, 10, 5, zeroUnlessBonus<5>);
// No hook is passed, because each row of this table settles nRespin itself; the same holds for
// kGRIVBook.
const payRulebook kZKWELTABook = book(kZKWELTATables, kRespinDraws, 10);
const payRulebook kPLUVBook = book(kPLUVTables, kRespinDraws, 10, 3, zeroUnlessBonus<3>);
const payRulebook kVRAKOSHBook = [] {
    payRulebook b = book(kVRAKOSHTables, kPrizeDraws, 1, 3, zeroUnlessPrize);
    b.wild[0] = {0x40, 5};
    return b;
}();
const payRulebook kGRUXBook = book(kGRUXTables, kRespinDraws, 10, 3, zeroUnlessBonus<3>);
const payRulebook kTROMBBook = book(kTROMBTables, kRespinDraws, 10, 3, zeroUnlessBonus<3>);
const payRulebook kMORBEXBook = book(kMORBEXTables, nullptr, 0, 3, zeroCount);
const payRulebook kGRIVBook = book(kGRIVTables, kRespinDraws, 10);

} // namespace

// The Payout functions differ only in the book they hand to judgeSpin. Each machine still has its
// own function, since kPayoutBooks pairs function addresses with books.
void PayoutZKMOLT(SpinContext& spin)
{
    judgeSpin(spin, kZKMOLTBook);
}
void PayoutZKSNUD(SpinContext& spin)
{
    judgeSpin(spin, kZKSNUDBook);
}
void PayoutZKGRONF(SpinContext& spin)
{
    judgeSpin(spin, kZKGRONFBook);
}
void PayoutZKRU(SpinContext& spin)
{
    judgeSpin(spin, kZKRUBook);
}
void PayoutZKWELTA(SpinContext& spin)
{
    judgeSpin(spin, kZKWELTABook);
}
void PayoutPLUV(SpinContext& spin)
{
    judgeSpin(spin, kPLUVBook);
}
void PayoutVRAKOSH(SpinContext& spin)
{
    judgeSpin(spin, kVRAKOSHBook);
}
void PayoutGRUX(SpinContext& spin)
{
    judgeSpin(spin, kGRUXBook);
}
void PayoutTROMB(SpinContext& spin)
{
    judgeSpin(spin, kTROMBBook);
}
void PayoutMORBEX(SpinContext& spin)
{
    judgeSpin(spin, kMORBEXBook);
}
void PayoutGRIV(SpinContext& spin)
{
    judgeSpin(spin, kGRIVBook);
}

namespace {
// Each pair must name the book that the function itself passes to judgeSpin, otherwise code
// reading this list would see other rules than the ones that pay.
constexpr payoutBook kPayoutBooks[] = {
    {PayoutZKMOLT, &kZKMOLTBook},   {PayoutZKSNUD, &kZKSNUDBook},   {PayoutZKGRONF, &kZKGRONFBook},
    {PayoutZKRU, &kZKRUBook},       {PayoutZKWELTA, &kZKWELTABook}, {PayoutPLUV, &kPLUVBook},
    {PayoutVRAKOSH, &kVRAKOSHBook}, {PayoutGRUX, &kGRUXBook},       {PayoutTROMB, &kTROMBBook},
    {PayoutMORBEX, &kMORBEXBook},   {PayoutGRIV, &kGRIVBook},
};
} // namespace

namespace {
// Each instance of the template is a separate function and needs its own entry and name; a further
// coin count means a further line here.
constexpr ruleHookName kHookNames[] = {
    {"featureRules", "zeroUnlessBonus3", zeroUnlessBonus<3>},
    {"featureRules", "zeroUnlessBonus5", zeroUnlessBonus<5>},
    {"featureRules", "zeroUnlessPrize", zeroUnlessPrize},
    {"featureRules", "zeroCount", zeroCount},
};
} // namespace

// The array is local to this file, so this function is the way to reach it from outside; the count
// comes back through the reference.
const ruleHookName* featureHookNames(size_t& count)
{
    return ruleHookList(kHookNames, count);
}

const payoutBook* featurePayoutBooks(size_t& count)
{
    return payoutBookList(kPayoutBooks, count);
}

} // namespace QV_SERVER_NS
