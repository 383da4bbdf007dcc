// Pay rules of the single-line machines 3010, 3011, 3014, 3019, 3020 and
// 3022-3024, whose coins the spin driver stores in betpl (played is left as
// an earlier spin set it, so nothing here reads it). Several sell their top
// rows to the highest coin count only; 3014 draws a bonus level from the
// spin's first pre-drawn word.
#include "payRules.h"
#include "sharedPayMachine.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

// Each machine's rules are data: an ordered list of rows goes into a pay table, the table into a
// rulebook, and a Payout function hands judgeSpin the spin with its rulebook. Rows are tried from
// the top, so a single symbol stands before the union that contains it (0x07 comes after 0x01,
// 0x02 and 0x04), and moving a row can change what a line pays. The books all come from betplBook,
// which sets where the coins are read. Machine 3014 alone adds a draw table and an entry hook.
constexpr uint32_t NB = kNoBlank;
constexpr uint32_t BL = kBlankCell;
constexpr uint32_t AN = kAnyReel;

// --- 3010: the top rows pay only at three coins, yet end the judgement ----
constexpr payRow kNZTRIV[] = {
    R(0x20, 0x20, 0x20).pay(at(3, num(10000))).top(),
    R(0x10, 0x10, 0x10).pay(at(3, num(1000))),
    R(0x08, 0x08, 0x08).pay(at(3, num(200))),
    R(0x38, 0x38, 0x38).pay(at(3, num(100))),
    R(0x04, 0x04, 0x04).pay(Ex(60)),
    R(0x02, 0x02, 0x02).pay(Ex(40)),
    R(0x01, 0x01, 0x01).pay(Ex(20)),
    R(0x07, 0x07, 0x07).pay(Ex(10)),
    R(BL, BL, BL).pay(Ex(1)),
};
const payTable kNZTRIVTables[] = {tableOf(kNZTRIV)};

// --- 3011: the wild 0x08 doubles, and pays alone on reel 0 or 1 -----------
constexpr payRow kNZPO[] = {
    R(0x18, 0x18, 0x18).pay(at(3, Wx(2500)), otherwise(PWx(600))).top(),
    R(0x0C, 0x0C, 0x0C).pay(PWx(80)),
    R(0x0A, 0x0A, 0x0A).pay(PWx(40)),
    R(0x09, 0x09, 0x09).pay(PWx(10)),
    R(0x0F, 0x0F, 0x0F).pay(PWx(5)),
    R(0x08, 0x08, AN).pay(Px(3)),
    R(0x08, AN, AN).pay(Px(1)),
    R(AN, 0x08, AN).pay(Px(1)),
};
const payTable kNZPOTables[] = {tableOf(kNZPO)};

// --- 3014: two 0x20 at three coins draw the bonus level -------------------
// r = nFeature1 mod 10 is kept in nFeature1; the level goes to nFeature2.
constexpr drawEntry kQfrimLevel[] = {below(6, 50, 1), below(9, 100, 2)};
// One remainder r picks the pay and the level together: 0 to 5 give 50 and level 1, 6 to 8 give
// 100 and level 2, and 9, which no entry covers, gets the 150 and level 3 written here. A word of
// 1237 leaves r = 7, so it draws 100 at level 2.
const drawTable kQFRIMDraws[] = {drawKeeping(&SpinContext::nFeature1, 10, kQfrimLevel, 150, 3)};

// The drawing row for two 0x20 must stay above the plain row for two 0x20. At three coins it takes
// the line; at fewer its coin condition fails and the plain row further down matches instead. With
// the two swapped, the bonus level would not be drawn at all.
constexpr payRow kQFRIM[] = {
    when(nOf(0x20, EQ, 3)).pay(Px(800)).top(), R(0x10, 0x10, 0x10).pay(Px(80)),
    R(0x08, 0x08, 0x08).pay(Px(40)),           R(0x18, 0x18, 0x18).pay(Px(25)),
    R(0x04, 0x04, 0x04).pay(Px(20)),           when(nOf(0x20, EQ, 2)).andIf(coinsAre(EQ, 3)).pay(Dx()).feature2Draw(0),
    when(nOf(0x20, EQ, 2)).pay(Px(15)),        R(0x02, 0x02, 0x02).pay(Px(15)),
    R(0x01, 0x01, 0x01).pay(Px(10)),           R(0x07, 0x07, 0x07).pay(Px(5)),
    when(nOf(0x20, EQ, 1)).pay(Px(5)),
};
const payTable kQFRIMTables[] = {tableOf(kQFRIM)};

// The level is written by the one row that draws it, so it is cleared before the rows are tried.
// Otherwise a spin that misses that row would report whatever nFeature2 held before.
void qfrimEntry(SpinContext& spin, lineJudge&)
{
    spin.nFeature2 = 0;
}

// --- 3019: fixed amounts, the top rows at two coins only ------------------
constexpr payRow kQSPUNDO[] = {
    R(0x40, 0x40, 0x40).andIf(coinsAre(EQ, 2)).pay(num(1000)).top(),
    R(0x20, 0x20, 0x20).andIf(coinsAre(EQ, 2)).pay(num(300)),
    R(0x10, 0x10, 0x10).andIf(coinsAre(EQ, 2)).pay(num(300)),
    R(0x08, 0x08, 0x08).andIf(coinsAre(EQ, 2)).pay(num(300)),
    R(0x78, 0x78, 0x78).andIf(coinsAre(EQ, 2)).pay(num(100)),
    R(0x04, 0x04, 0x04).pay(num(60)),
    R(0x02, 0x02, 0x02).pay(num(40)),
    R(0x01, 0x01, 0x01).pay(num(20)),
    R(0x07, 0x07, 0x07).pay(num(10)),
    R(BL, BL, BL).pay(num(2)),
};
// A failed coin condition means that the row does not match, so the judgement goes on to the rows
// below. At one coin three 0x40 pass the first five rows, and no later symbol mask contains 0x40,
// so the line pays nothing.
const payTable kQSPUNDOTables[] = {tableOf(kQSPUNDO)};

// --- 3020: 0x20, 0x10 and 0x08 stand on one reel each, 0x01 on all -------
constexpr payRow kQTWEMBIS[] = {
    R(0x01, 0x01, 0x01).pay(at(3, num(10000)), at(2, num(5000)), otherwise(num(1000))).top(),
    R(0x03, 0x03, 0x03).pay(at(3, num(1000)), at(2, num(500)), otherwise(num(200))),
    R(0x05, 0x05, 0x05).pay(Px(50)),
    R(0x21, 0x11, 0x09).pay(Px(20)),
    R(0x07, 0x07, 0x07).pay(Px(20)),
    R(0x41, 0x41, 0x41).pay(Px(10)),
    R(AN, 0x11, 0x09).pay(Px(5)),
    R(0x21, AN, 0x09).pay(Px(4)),
    R(0x21, 0x11, AN).pay(Px(3)),
    R(AN, AN, 0x09).pay(Px(3)),
    R(AN, 0x11, AN).pay(Px(2)),
    R(0x21, AN, AN).pay(Px(1)),
};
// 0x01 is part of each reel's own mask (0x21, 0x11, 0x09) and so completes combinations: 0x20,
// 0x01, 0x08 matches the full row. Full lines stand before pairs and pairs before single reels, or
// a lone match would take the better line.
const payTable kQTWEMBISTables[] = {tableOf(kQTWEMBIS)};

// --- 3022: ordered combinations -------------------------------------------
constexpr payRow kKLEFKIN[] = {
    R(0x20, 0x10, 0x08).pay(Px(400)).top(), R(0x20, 0x20, 0x20).pay(Px(250)), R(0x10, 0x10, 0x10).pay(Px(200)),
    R(0x08, 0x08, 0x08).pay(Px(150)),       R(0x38, 0x38, 0x38).pay(Px(80)),  R(0x01, 0x02, 0x04).pay(Px(60)),
    R(0x04, 0x04, 0x04).pay(Px(50)),        R(0x02, 0x02, 0x02).pay(Px(30)),  R(0x21, 0x12, 0x0C).pay(Px(25)),
    R(0x01, 0x01, 0x01).pay(Px(20)),        R(0x07, 0x07, 0x07).pay(Px(5)),   R(0x0C, 0x0C, 0x0C).pay(Px(4)),
    R(0x21, 0x21, 0x21).pay(Px(4)),         R(0x12, 0x12, 0x12).pay(Px(4)),   R(NB, NB, NB).pay(Px(2)),
};
// The row 0x21, 0x12, 0x0C accepts either of two symbols on each reel. The pure orders 0x20, 0x10,
// 0x08 and 0x01, 0x02, 0x04 fit it as well, but their own rows come earlier; it is left with
// mixtures such as 0x20, 0x02, 0x08.
const payTable kKLEFKINTables[] = {tableOf(kKLEFKIN)};

// --- 3023 ------------------------------------------------------------------
constexpr payRow kPKWIB7[] = {
    R(0x01, 0x01, 0x01).pay(at(3, num(2500)), at(2, num(1000)), otherwise(num(500))).top(),
    R(0x02, 0x02, 0x02).pay(at(3, num(500)), otherwise(Px(100))),
    R(0x04, 0x04, 0x04).pay(at(3, num(250)), otherwise(Px(50))),
    R(0x07, 0x07, 0x07).pay(Px(20)),
    R(0x08, 0x08, 0x08).pay(Px(20)),
    R(0x10, 0x10, 0x10).pay(Px(10)),
    R(0x18, 0x18, 0x18).pay(Px(5)),
    R(NB, NB, NB).pay(Px(2)),
};
const payTable kPKWIB7Tables[] = {tableOf(kPKWIB7)};

// --- 3024: no blanks; a lone 0x01 pays only at either end -----------------
constexpr payRow kBLIMT[] = {
    R(0x20, 0x20, 0x20).pay(at(3, num(1000)), at(2, num(500)), otherwise(num(200))).top(),
    R(0x10, 0x10, 0x10).pay(Px(50)),
    R(0x08, 0x08, 0x08).pay(Px(20)),
    R(0x04, 0x04, 0x04).pay(Px(20)),
    R(0x02, 0x02, 0x02).pay(Px(20)),
    when(nOf(0x01, EQ, 3)).pay(Px(20)),
    R(0x10, 0x08, 0x08).pay(Px(18)),
    R(0x08, 0x08, 0x10).pay(Px(18)),
    R(0x10, 0x04, 0x04).pay(Px(14)),
    R(0x04, 0x04, 0x10).pay(Px(14)),
    R(0x10, 0x02, 0x02).pay(Px(10)),
    R(0x02, 0x02, 0x10).pay(Px(10)),
    when(nOf(0x01, EQ, 2)).pay(Px(5)),
    R(0x01, AN, AN).andIf(nOf(0x01, EQ, 1)).pay(Px(2)),
    R(AN, AN, 0x01).andIf(nOf(0x01, EQ, 1)).pay(Px(2)),
};
// The pairs beside a 0x10 are listed once for each direction, so 0x10, 0x08, 0x08 and 0x08, 0x08,
// 0x10 both pay, while 0x08, 0x10, 0x08 matches no row.
const payTable kBLIMTTables[] = {tableOf(kBLIMT)};

// Use this instead of book() for any machine in this group: it builds the same book and then
// changes its coin source to betpl. A nonzero eDivisor is passed just for 3010, the one table here
// with Ex rows.
constexpr payRulebook betplBook(const payTable* tables, const drawTable* draws = nullptr, uint8_t nDraws = 0,
                                int8_t eDivisor = 0, lineHook onEntry = nullptr)
{
    payRulebook b = book(tables, draws, nDraws, eDivisor, onEntry);
    b.coins = coinSource::betpl;
    return b;
}

const payRulebook kNZTRIVBook = betplBook(kNZTRIVTables, nullptr, 0, 3);
// The wild is set on a copy inside a lambda called on the spot, because betplBook takes no
// argument for it and the finished book is const. The pair is the wild's bit and its factor.
const payRulebook kNZPOBook = [] {
    payRulebook b = betplBook(kNZPOTables);
    b.wild[0] = {0x08, 2};
    return b;
}();
const payRulebook kQFRIMBook = betplBook(kQFRIMTables, kQFRIMDraws, 1, 0, qfrimEntry);
const payRulebook kQSPUNDOBook = betplBook(kQSPUNDOTables);
const payRulebook kQTWEMBISBook = betplBook(kQTWEMBISTables);
const payRulebook kKLEFKINBook = betplBook(kKLEFKINTables);
const payRulebook kPKWIB7Book = betplBook(kPKWIB7Tables);
const payRulebook kBLIMTBook = betplBook(kBLIMTTables);

} // namespace

void PayoutNZTRIV(SpinContext& spin)
{
    judgeSpin(spin, kNZTRIVBook);
}
void PayoutNZPO(SpinContext& spin)
{
    judgeSpin(spin, kNZPOBook);
}
void PayoutQFRIM(SpinContext& spin)
{
    judgeSpin(spin, kQFRIMBook);
}
void PayoutQSPUNDO(SpinContext& spin)
{
    judgeSpin(spin, kQSPUNDOBook);
}
void PayoutQTWEMBIS(SpinContext& spin)
{
    judgeSpin(spin, kQTWEMBISBook);
}
void PayoutKLEFKIN(SpinContext& spin)
{
    judgeSpin(spin, kKLEFKINBook);
}
void PayoutPKWIB7(SpinContext& spin)
{
    judgeSpin(spin, kPKWIB7Book);
}
void PayoutBLIMT(SpinContext& spin)
{
    judgeSpin(spin, kBLIMTBook);
}

namespace {
// Each function must be paired with the book it passes to judgeSpin above; the compiler does not
// check this. The array can be constexpr because it stores just the addresses of the books.
constexpr payoutBook kPayoutBooks[] = {
    {PayoutNZTRIV, &kNZTRIVBook},   {PayoutNZPO, &kNZPOBook},         {PayoutQFRIM, &kQFRIMBook},
    {PayoutQSPUNDO, &kQSPUNDOBook}, {PayoutQTWEMBIS, &kQTWEMBISBook}, {PayoutKLEFKIN, &kKLEFKINBook},
    {PayoutPKWIB7, &kPKWIB7Book},   {PayoutBLIMT, &kBLIMTBook},
};
} // namespace

namespace {
// A hook used by a book in this file needs an entry here, under the same name as the function.
constexpr ruleHookName kHookNames[] = {
    {"betplRules", "qfrimEntry", qfrimEntry},
};
} // namespace

const ruleHookName* betplHookNames(size_t& count)
{
    return ruleHookList(kHookNames, count);
}

const payoutBook* betplPayoutBooks(size_t& count)
{
    return payoutBookList(kPayoutBooks, count);
}

} // namespace QV_SERVER_NS
