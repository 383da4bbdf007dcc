// Pay rules of the machines 3027, 3029-3032, 3036 and 3045, which do not
// judge one three-reel line: a fourth reel that multiplies the win or starts
// respins, symbol counts over four reels, a first reel that switches lines
// on, five lines with multipliers in the middle, and pays both ways.
#include "payRules.h"
#include "sharedPayMachine.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t NB = kNoBlank;
// A cell with this value leaves its reel untested, so even a word of 0 passes it; against another
// cell the word must share at least one bit.
constexpr uint32_t AN = kAnyReel;

// --- 3027: counts by equality over the four reels --------------------------
constexpr payRow kKWIB74[] = {
    when(eqOf(0x10, EQ, 4)).andIf(coinsAre(GE, 2)).pay(term(2000, fP, -2000)).top(),
    when(eqOf(0x08, EQ, 4)).andIf(coinsAre(GE, 2)).pay(term(1000, fP, -1000)),
    when(eqOf(0x10, EQ, 3)).andIf(coinsAre(GE, 2)).pay(term(500, fP, -500)),
    when(eqOf(0x08, EQ, 3)).andIf(coinsAre(GE, 2)).pay(term(150, fP, -150)),
    when(eqOf(0x18, EQ, 4)).andIf(coinsAre(GE, 2)).pay(term(50, fP, -50)),
    when(eqOf(0x18, EQ, 3)).andIf(coinsAre(GE, 2)).pay(term(25, fP, -25)),
    when(eqOf(0x04, EQ, 4)).pay(num(100)),
    when(eqOf(0x02, EQ, 4)).pay(num(60)),
    when(eqOf(0x04, EQ, 3)).pay(num(50)),
    when(eqOf(0x02, EQ, 3)).pay(num(30)),
    when(eqOf(0x01, EQ, 4)).pay(num(30)),
    when(eqOf(0x01, EQ, 3)).pay(num(10)),
    when(eqOf(0x07, EQ, 4)).pay(num(8)),
    when(eqOf(0x07, EQ, 3)).pay(num(4)),
};
// The first row that holds decides, so the order matters: three 0x10 and one 0x08 at two coins
// stop at the row paying 500 x 2 - 500 = 500 and never reach the 0x18 row for four. With one coin
// the coin conditions skip the upper six rows, so four 0x10 neither pay nor count as the top win.
const payTable kKWIB74Tables[] = {tableOf(kKWIB74)};

// --- 3029-3031: the centre row of reels 0-2, then the fourth reel ----------
constexpr payRow kSPLURV[] = {
    R(0x10, 0x10, 0x10).pay(Ex(500)).top(), R(0x08, 0x08, 0x08).pay(Ex(100)), R(0x04, 0x04, 0x04).pay(Ex(50)),
    R(0x1C, 0x1C, 0x1C).pay(Ex(20)),        R(0x02, 0x02, 0x02).pay(Ex(20)),  R(0x01, 0x01, 0x01).pay(Ex(10)),
    R(0x03, 0x03, 0x03).pay(Ex(5)),         R(0x1F, 0x1F, 0x1F).pay(Ex(2)),
};
// Rows for one symbol stand before the rows for a group. The cell 0x1C takes 0x10, 0x08 and 0x04
// in any mix, so moved further up it would catch the wins of the three rows above it.
const payTable kSPLURVTables[] = {tableOf(kSPLURV)};

// The first bound above the remainder decides: 57 is not below 32 but is below 58, so it gives 2.
// A remainder of 95 passes every bound and takes the 5 given in kSplurvDraws.
constexpr drawEntry kSplurvD1[] = {below(32, 1), below(58, 2), below(78, 3), below(90, 4)};
constexpr drawEntry kSplurvD2[] = {below(72, 2), below(91, 3)};
constexpr drawEntry kSplurvD3[] = {below(64, 2), below(94, 3)};
// nRespin is both source and result here: the number it holds on entry is reduced modulo 100, and
// fourthReel then writes the respin count over it. A pay row of these books must therefore not set
// nRespin. The order of the entries matters too, as fourthWord::v indexes this array.
const drawTable kSplurvDraws[] = {
    drawOf(&SpinContext::nRespin, 100, kSplurvD1, 5),
    drawOf(&SpinContext::nRespin, 100, kSplurvD2, 4),
    drawOf(&SpinContext::nRespin, 100, kSplurvD3, 4),
};

enum class change : uint8_t { times, plus, respins };

// What a fourth-reel word does to a win; topPay replaces the win when row 1
// held (0: no such case).
struct fourthWord {
    uint32_t word;
    change kind;
    int32_t v; // the factor, the amount, or the draw table of the respins
    int32_t topPay;
};

// With no topPay in this table, a top win is multiplied, raised or given respins like any other
// win.
constexpr fourthWord kSPLURVFourth[] = {{0x400, change::times, 10, 0}, {0x200, change::times, 5, 0},
                                        {0x100, change::times, 2, 0},  {0x40, change::plus, 100, 0},
                                        {0x20, change::plus, 10, 0},   {0x80, change::respins, 0, 0}};
// A top win with 0x400 pays a flat 10000 instead of nine times its pay, and with 0x80 a flat 2000
// without respins.
constexpr fourthWord kPNSPLRVFourth[] = {{0x400, change::times, 9, 10000}, {0x200, change::times, 6, 0},
                                         {0x100, change::times, 3, 0},     {0x40, change::plus, 300, 0},
                                         {0x20, change::plus, 10, 0},      {0x80, change::respins, 1, 2000}};
constexpr fourthWord kDKSPLRVFourth[] = {{0x400, change::times, 25, 0}, {0x200, change::times, 10, 0},
                                         {0x100, change::times, 5, 0},  {0x40, change::plus, 500, 0},
                                         {0x20, change::plus, 10, 0},   {0x80, change::respins, 2, 2000}};

// The fourth reel counts only on a win at three coins; it is compared for
// equality. The count is 0 whatever else happens.
void fourthReel(SpinContext& spin, const fourthWord (&table)[6], const lineJudge& j)
{
    // Stays 0 unless a respin word draws a number below.
    int32_t count = 0;
    for (const fourthWord& f : table) {
        // The pay rows must have been judged already, since a pay of 0 means there is no win to
        // change. The break at the end of the loop lets one word act at most once.
        if (spin.nPay == 0 || j.P != 3 || j.s[3] != f.word)
            continue;
        // Tested before the kind, so a fixed top pay also takes the place of respins.
        if (f.topPay && spin.bHighestPay) {
            spin.nPay = f.topPay;
        } else if (f.kind == change::times) {
            spin.nPay *= f.v;
        } else if (f.kind == change::plus) {
            spin.nPay += f.v;
        } else {
            int32_t unused = 0;
            // Reached on a top win only when the word has no topPay; the win keeps its pay but is
            // no longer marked as the highest.
            spin.bHighestPay = 0;
            // The drawn value is the number of respins; the entry's own count is not needed. The
            // draw reads nRespin, so it has to come before the assignment after the loop.
            drawFrom(spin, kSplurvDraws[f.v], count, unused);
        }
        break;
    }
    // Written on every path, because otherwise the number that nRespin held on entry would be left
    // standing as a respin count.
    spin.nRespin = count;
}

void zeroPay(SpinContext& spin, lineJudge&)
{
    // judgeLine leaves nPay alone when no row holds. Without this reset fourthReel could take an
    // older amount for a win and multiply it.
    spin.nPay = 0;
}
void splurvFourth(SpinContext& spin, lineJudge& j)
{
    fourthReel(spin, kSPLURVFourth, j);
}
void pnsplrvFourth(SpinContext& spin, lineJudge& j)
{
    fourthReel(spin, kPNSPLRVFourth, j);
}
void dksplrvFourth(SpinContext& spin, lineJudge& j)
{
    fourthReel(spin, kDKSPLRVFourth, j);
}

// --- 3032: reel 0 switches the rows below and above on ---------------------
constexpr payRow kNLUNT[] = {
    when(wildIs(EQ, 8)).pay(at(2, num(5000)), otherwise(num(2000))).top(),
    R(0x60, 0x60, 0x60).pay(at(2, Wx(500)), otherwise(Wx(200))),
    R(0x50, 0x50, 0x50).pay(PWx(100)),
    R(0x48, 0x48, 0x48).pay(PWx(40)),
    R(0x78, 0x78, 0x78).pay(PWx(20)),
    R(0x44, 0x44, 0x44).pay(PWx(20)),
    R(0x42, 0x42, 0x42).pay(PWx(10)),
    R(0x46, 0x46, 0x46).pay(PWx(5)),
    R(NB, NB, NB).pay(PWx(2)),
};
// W doubles for each 0x40 on the line, so W = 8 means three of them, 2 x 2 x 2, and only the first
// row pays that line. The other symbol cells include 0x40, which lets it stand in. The at(2) cases
// apply at exactly two coins; any other number takes the otherwise case.
const payTable kNLUNTTables[] = {tableOf(kNLUNT)};

// Lines: the row below, the row above, the centre row of reels 1-3.
const int8_t kNluntLines[3][kRuleReels] = {{11, 12, 13, -1, -1}, {6, 7, 8, -1, -1}, {1, 2, 3, -1, -1}};

bool nluntLinePlays(SpinContext& spin, int line)
{
    if (line == 1)
        return (uint32_t(spin.RR[10]) & kBlankCell) == 0;
    if (line == 2)
        return (uint32_t(spin.RR[5]) & kBlankCell) == 0;
    return true;
}

// --- 3036: multipliers on the middle reel, as many lines as coins ----------
constexpr payRow kBRLUNTS[] = {
    R(0x20, 0x100, 0x20).andIf(onLine(5)).pay(num(4000)).top(),
    R(0x20, 0x1E0, 0x20).pay(Wx(400)).top(),
    R(0x10, 0x1D0, 0x10).pay(Wx(200)),
    R(0x30, 0x1F0, 0x30).pay(Wx(100)),
    R(0x08, 0x1C8, 0x08).pay(Wx(40)),
    R(0x04, 0x1C4, 0x04).pay(Wx(30)),
    R(0x02, 0x1C2, 0x02).pay(Wx(20)),
    R(0x01, 0x1C1, 0x01).pay(Wx(10)),
    R(0x0E, 0x1CE, 0x0E).pay(Wx(5)),
    R(AN, 0x100, AN).pay(num(5)),
    R(AN, 0x80, AN).pay(num(3)),
    R(AN, 0x40, AN).pay(num(2)),
};
const payTable kBRLUNTSTables[] = {tableOf(kBRLUNTS)};

// --- 3045: the whole line at three coins, the right pair from two, the left
// pair always ----------------------------------------------------------------
constexpr payRow kVIMKWAPLine[] = {
    R(0x40, 0x40, 0x40).pay(num(3600)).top(), R(0x60, 0x60, 0x60).pay(num(800)),  R(0x50, 0x50, 0x50).pay(num(300)),
    R(0x70, 0x70, 0x70).pay(num(150)),        R(0x08, 0x08, 0x08).pay(num(60)),   R(0x04, 0x04, 0x04).pay(num(50)),
    R(0x02, 0x02, 0x02).pay(num(40)),         R(0x0E, 0x0E, 0x0E).pay(num(10)),   when(nOf(0x01, EQ, 3)).pay(num(20)),
    when(nOf(0x01, EQ, 2)).pay(num(10)),      when(nOf(0x01, EQ, 1)).pay(num(2)),
};
constexpr payRow kVIMKWAPRight[] = {
    R(AN, 0x40, 0x40).pay(num(200)), R(AN, 0x60, 0x60).pay(num(100)), R(AN, 0x50, 0x50).pay(num(50)),
    R(AN, 0x70, 0x70).pay(num(25)),  R(AN, 0x08, 0x08).pay(num(20)),  R(AN, 0x04, 0x04).pay(num(15)),
    R(AN, 0x02, 0x02).pay(num(10)),  R(AN, 0x0E, 0x0E).pay(num(5)),   R(AN, 0x01, 0x01).pay(num(5)),
    R(AN, 0x01, AN).pay(num(1)),     R(AN, AN, 0x01).pay(num(1)),
};
constexpr payRow kVIMKWAPLeft[] = {
    R(0x40, 0x40, AN).pay(num(200)), R(0x60, 0x60, AN).pay(num(100)), R(0x50, 0x50, AN).pay(num(50)),
    R(0x70, 0x70, AN).pay(num(25)),  R(0x08, 0x08, AN).pay(num(20)),  R(0x04, 0x04, AN).pay(num(15)),
    R(0x02, 0x02, AN).pay(num(10)),  R(0x0E, 0x0E, AN).pay(num(5)),   R(0x01, 0x01, AN).pay(num(5)),
    R(0x01, AN, AN).pay(num(1)),     R(AN, 0x01, AN).pay(num(1)),
};
// The whole-line table has to be first: it sets nPay, while the two pair tables add to it. Three
// 0x40 give 3600 + 200 + 200 = 4000 at three coins, 200 + 200 = 400 at two and 200 at one. A limit
// of 0 means no limit.
const payTable kVIMKWAPTables[] = {
    {kVIMKWAPLine, uint16_t(std::size(kVIMKWAPLine)), 3, 3, false},
    {kVIMKWAPRight, uint16_t(std::size(kVIMKWAPRight)), 2, 0, true},
    {kVIMKWAPLeft, uint16_t(std::size(kVIMKWAPLeft)), 0, 0, true},
};

const payRulebook kKWIB74Book = [] {
    payRulebook b = book(kKWIB74Tables, nullptr, 0);
    // readLine leaves words past this number at 0, so the counts of four depend on it.
    b.reels = 4;
    return b;
}();

constexpr payRulebook splurvBook(lineHook fourth)
{
    payRulebook b = book(kSPLURVTables, nullptr, 0, 3, zeroPay);
    // Fills j.s[3], which the pay rows do not test but fourthReel compares.
    b.reels = 4;
    // Runs after the pay rows, when nPay and bHighestPay are settled for the win.
    b.then = fourth;
    return b;
}
const payRulebook kSPLURVBook = splurvBook(splurvFourth);
const payRulebook kPNSPLRVBook = splurvBook(pnsplrvFourth);
const payRulebook kDKSPLRVBook = splurvBook(dksplrvFourth);

const payRulebook kNLUNTBook = [] {
    payRulebook b = book(kNLUNTTables, nullptr, 0);
    // All three lines are tried whatever the coins; nluntLinePlays then drops those not switched
    // on.
    b.lineCount = lineSource::own;
    b.ownLines = 3;
    b.lineRR = kNluntLines;
    b.linePlays = nluntLinePlays;
    b.wild[0] = {0x40, 2};
    return b;
}();

const payRulebook kBRLUNTSBook = [] {
    payRulebook b = book(kBRLUNTSTables, nullptr, 0);
    // One line is judged for each coin played, up to the five in kThreeReelLines, and their pays
    // add up.
    b.lineCount = lineSource::played;
    b.ownLines = 5;
    b.lineRR = kThreeReelLines;
    b.wild[0] = {0x100, 5};
    b.wild[1] = {0x80, 3};
    b.wild[2] = {0x40, 2};
    return b;
}();

const payRulebook kVIMKWAPBook = [] {
    payRulebook b = book(kVIMKWAPTables, nullptr, 0);
    // judgeLine walks this many tables, so it must match the length of kVIMKWAPTables.
    b.nTables = 3;
    return b;
}();

} // namespace

void PayoutKWIB74(SpinContext& spin)
{
    judgeSpin(spin, kKWIB74Book);
}
void PayoutSPLURV(SpinContext& spin)
{
    judgeSpin(spin, kSPLURVBook);
}
void PayoutPNSPLRV(SpinContext& spin)
{
    judgeSpin(spin, kPNSPLRVBook);
}
void PayoutDKSPLRV(SpinContext& spin)
{
    judgeSpin(spin, kDKSPLRVBook);
}
void PayoutNLUNT(SpinContext& spin)
{
    judgeSpin(spin, kNLUNTBook);
}
void PayoutBRLUNTS(SpinContext& spin)
{
    judgeSpin(spin, kBRLUNTSBook);
}
void PayoutVIMKWAP(SpinContext& spin)
{
    judgeSpin(spin, kVIMKWAPBook);
}

namespace {
// Each entry must name the same book that its function passes to judgeSpin; the two are tied
// together nowhere else.
constexpr payoutBook kPayoutBooks[] = {
    {PayoutKWIB74, &kKWIB74Book},   {PayoutSPLURV, &kSPLURVBook}, {PayoutPNSPLRV, &kPNSPLRVBook},
    {PayoutDKSPLRV, &kDKSPLRVBook}, {PayoutNLUNT, &kNLUNTBook},   {PayoutBRLUNTS, &kBRLUNTSBook},
    {PayoutVIMKWAP, &kVIMKWAPBook},
};
} // namespace

namespace {
// A hook used by a book in this file is listed here under its own name. nluntLinePlays has a
// different signature from the line hooks and so fills a later field, with the earlier ones null.
constexpr ruleHookName kHookNames[] = {
    {"fourReelRules", "zeroPay", zeroPay},
    {"fourReelRules", "splurvFourth", splurvFourth},
    {"fourReelRules", "pnsplrvFourth", pnsplrvFourth},
    {"fourReelRules", "dksplrvFourth", dksplrvFourth},
    {"fourReelRules", "nluntLinePlays", nullptr, nullptr, nluntLinePlays},
};
} // namespace

const ruleHookName* fourReelHookNames(size_t& count)
{
    return ruleHookList(kHookNames, count);
}

const payoutBook* fourReelPayoutBooks(size_t& count)
{
    return payoutBookList(kPayoutBooks, count);
}

} // namespace QV_SERVER_NS
