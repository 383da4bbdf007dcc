// The pay rules of the shared-pay machines and the one engine that judges
// them. A machine's rules are data: ordered rows, each a test of the judged
// words (a mask per reel, or a condition on the line's header values) and a
// pay, with effects (top award, a bonus count) and draw tables that turn a
// pre-drawn result word into a count or a prize. The first row that holds
// decides. The few steps that do not fit a row (a count zeroed on entry, a
// flag set from a test of its own, a step after the judgement) are small
// hooks of the machine's rule file.
//
// Tables are written with the builders below, close to how the rules read:
//   R(0x20, 0x20, 0x20).pay(jpAt(2), at(1, num(5000))).top()
//   when(wildIs(EQ, 8)).pay(at(2, num(5000)), otherwise(num(2000))).top()
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "srvNamespace.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

constexpr int kRuleReels = 5;

// Reel cells.
constexpr uint32_t kAnyReel = 0;            // "any": the reel is not tested
constexpr uint32_t kEveryWord = 0xFFFFFFFF; // "*": every word but 0, the blank too
constexpr uint32_t kNoBlank = 0xEFFFFFFF;   // "nb": every symbol but the blank
constexpr uint32_t kBlankCell = 0x10000000; // "blank"

// One judged line: its words and the header values computed from them.
struct lineJudge {
    uint32_t s[kRuleReels] = {0, 0, 0, 0, 0};
    int reels = 3;
    int line = 1; // 1-based
    int32_t P = 0, E = 0, W = 1;
    uint32_t M = 0;                    // a header mask some machines build
    int32_t v[4] = {0, 0, 0, 0};       // further header values of a machine
    int32_t drawn = 0, drawnCount = 0; // the row's draw
};

// Factors of a pay term: k x (the flagged values) + add.
enum : uint8_t { fP = 1, fE = 2, fW = 4, fD = 8, fV0 = 16, fV1 = 32 };

struct payTerm {
    int32_t k = 0;
    uint8_t f = 0;
    int32_t add = 0;
};

constexpr payTerm num(int32_t n)
{
    return {0, 0, n};
}
constexpr payTerm Px(int32_t k)
{
    return {k, fP, 0};
}
constexpr payTerm Ex(int32_t k)
{
    return {k, fE, 0};
}
constexpr payTerm Wx(int32_t k)
{
    return {k, fW, 0};
}
constexpr payTerm PWx(int32_t k)
{
    return {k, fP | fW, 0};
}
constexpr payTerm EWx(int32_t k)
{
    return {k, fE | fW, 0};
}
constexpr payTerm Dx(int32_t k = 1)
{
    return {k, fD, 0};
}
constexpr payTerm term(int32_t k, uint8_t f, int32_t add = 0)
{
    return {k, f, add};
}

enum class caseKind : uint8_t { value, jackpot, nothing };

// One case of a pay: for the coin count (or line) `key`, 0 for every other.
struct payCase {
    int8_t key = 0;
    caseKind kind = caseKind::value;
    payTerm t;
};

constexpr payCase at(int key, payTerm t)
{
    return {int8_t(key), caseKind::value, t};
}
constexpr payCase otherwise(payTerm t)
{
    return {0, caseKind::value, t};
}
constexpr payCase jpAt(int key)
{
    return {int8_t(key), caseKind::jackpot, {}};
}
constexpr payCase jpAlways()
{
    return {0, caseKind::jackpot, {}};
}

// The left side of a condition on header values.
// count: reels whose word has a bit of the mask; equal: reels whose word is
// exactly one of the mask's bits; line: the judged line's number.
enum class lhs : uint8_t { none, count, equal, W, P, V0, V1, V2, V3, line };
enum cmp : uint8_t { EQ, NE, GE, GT, LE, LT };

struct condTerm {
    lhs what = lhs::none;
    cmp op = EQ;
    uint32_t mask = 0; // the symbols counted by lhs::count
    int32_t v = 0;
};

// n(m) op v: the reels whose word has a bit of m.
constexpr condTerm nOf(uint32_t mask, cmp op, int32_t v)
{
    return {lhs::count, op, mask, v};
}
constexpr condTerm hv(lhs what, cmp op, int32_t v)
{
    return {what, op, 0, v};
}
constexpr condTerm wildIs(cmp op, int32_t v)
{
    return {lhs::W, op, 0, v};
}
// c(x) + c(y) ...: the reels whose word equals one of the mask's bits.
constexpr condTerm eqOf(uint32_t mask, cmp op, int32_t v)
{
    return {lhs::equal, op, mask, v};
}
constexpr condTerm coinsAre(cmp op, int32_t v)
{
    return {lhs::P, op, 0, v};
}
constexpr condTerm onLine(int32_t k)
{
    return {lhs::line, EQ, 0, k};
}

enum class effectKind : uint8_t { none, top, respin, feature1, feature2 };

// An effect; coins 0 applies it at every coin count.
struct rowEffect {
    effectKind kind = effectKind::none;
    int8_t coins = 0;
    bool fromDraw = false;
    int32_t v = 0;
};

using rowTest = bool (*)(const lineJudge&);

struct payRow {
    uint32_t cell[kRuleReels] = {kAnyReel, kAnyReel, kAnyReel, kAnyReel, kAnyReel};
    uint8_t headerCells = 0; // reels whose cell takes the header mask M as well
    condTerm cond[2];
    rowTest test = nullptr;
    int8_t draw = -1; // the draw table the row consults
    bool adds = false;
    bool byLine = false; // the cases name lines, not coin counts
    uint8_t nCases = 0;
    payCase cases[4];
    rowEffect effects[2];

    constexpr payRow pay(payTerm t) const { return pay(otherwise(t)); }
    constexpr payRow pay(std::initializer_list<payCase> list) const
    {
        payRow r = *this;
        r.nCases = 0;
        for (const payCase& c : list)
            r.cases[r.nCases++] = c;
        return r;
    }
    constexpr payRow pay(payCase a) const { return pay({a}); }
    constexpr payRow pay(payCase a, payCase b) const { return pay({a, b}); }
    constexpr payRow pay(payCase a, payCase b, payCase c) const { return pay({a, b, c}); }
    constexpr payRow pay(payCase a, payCase b, payCase c, payCase d) const { return pay({a, b, c, d}); }
    constexpr payRow jackpot() const { return pay(jpAlways()); }
    // "–": nothing is paid, yet the row ends the judgement.
    constexpr payRow nothing() const { return pay({0, caseKind::nothing, {}}); }
    constexpr payRow plus() const
    {
        payRow r = *this;
        r.adds = true;
        return r;
    }
    constexpr payRow lineCases() const
    {
        payRow r = *this;
        r.byLine = true;
        return r;
    }
    constexpr payRow drawing(int table) const
    {
        payRow r = *this;
        r.draw = int8_t(table);
        return r;
    }
    constexpr payRow with(rowEffect e) const
    {
        payRow r = *this;
        r.effects[r.effects[0].kind == effectKind::none ? 0 : 1] = e;
        return r;
    }
    constexpr payRow top(int coins = 0) const { return with({effectKind::top, int8_t(coins), false, 1}); }
    constexpr payRow respin(int32_t v, int coins = 0) const
    {
        return with({effectKind::respin, int8_t(coins), false, v});
    }
    constexpr payRow respinDraw(int table, int coins = 0) const
    {
        return drawing(table).with({effectKind::respin, int8_t(coins), true, 0});
    }
    constexpr payRow feature1(int32_t v, int coins = 0) const
    {
        return with({effectKind::feature1, int8_t(coins), false, v});
    }
    constexpr payRow feature1Draw(int table, int coins = 0) const
    {
        return drawing(table).with({effectKind::feature1, int8_t(coins), true, 0});
    }
    constexpr payRow feature2Draw(int table, int coins = 0) const
    {
        return drawing(table).with({effectKind::feature2, int8_t(coins), true, 0});
    }
    constexpr payRow andIf(condTerm c) const
    {
        payRow r = *this;
        r.cond[r.cond[0].what == lhs::none ? 0 : 1] = c;
        return r;
    }
    constexpr payRow testing(rowTest t) const
    {
        payRow r = *this;
        r.test = t;
        return r;
    }
    constexpr payRow headerMaskOn(uint8_t reelBits) const
    {
        payRow r = *this;
        r.headerCells = reelBits;
        return r;
    }
};

constexpr payRow R(uint32_t a, uint32_t b, uint32_t c)
{
    payRow r;
    r.cell[0] = a;
    r.cell[1] = b;
    r.cell[2] = c;
    return r;
}
constexpr payRow R(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    payRow r = R(a, b, c);
    r.cell[3] = d;
    return r;
}
constexpr payRow R(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    payRow r = R(a, b, c, d);
    r.cell[4] = e;
    return r;
}
constexpr payRow when(condTerm c)
{
    return payRow{}.andIf(c);
}
constexpr payRow whenever()
{
    return payRow{};
}

// Draw tables: r = the source global mod `modulus`; the first entry whose
// bound admits r gives the value (and the count, where an entry gives two).
struct drawEntry {
    int32_t bound = 0;
    bool upTo = false; // r <= bound instead of r < bound
    int32_t value = 0, count = 0;
};
constexpr drawEntry below(int32_t bound, int32_t value)
{
    return {bound, false, value, value};
}
constexpr drawEntry below(int32_t bound, int32_t value, int32_t count)
{
    return {bound, false, value, count};
}
constexpr drawEntry upTo(int32_t bound, int32_t value)
{
    return {bound, true, value, value};
}
constexpr drawEntry upTo(int32_t bound, int32_t value, int32_t count)
{
    return {bound, true, value, count};
}

// A drawn value that is the progressive jackpot rather than coins.
constexpr int32_t kDrawnJackpot = INT32_MIN;

struct drawTable {
    int32_t SpinContext::*source; // the spin word that holds the pre-drawn word
    int32_t modulus;
    const drawEntry* entries;
    uint8_t nEntries;
    int32_t otherValue, otherCount;
    bool keepsRemainder = false; // the remainder is stored back into the source
};

// The remainder a draw table reduces its source to (never negative).
int32_t drawRemainder(const SpinContext& spin, const drawTable& d);
// For the machine math: told of every reduction of a pre-drawn word, with
// the remainders [lo, hi) that lead to the same outcome as this one. Null
// while nobody listens.
using drawObserver = void (*)(int32_t SpinContext::*source, int32_t modulus, int32_t lo, int32_t hi);
extern drawObserver g_drawObserver;
// A hook's own reduction of a pre-drawn word (reported as a single remainder).
int32_t observedRemainder(const SpinContext& spin, int32_t SpinContext::*source, int32_t modulus);
// The value and count the table gives for a remainder.
void drawLookup(const drawTable& d, int32_t r, int32_t& value, int32_t& count);
// One draw as a row or a hook makes it: the remainder, the entry it picks
// (told to the observer) and the write-back of a table that keeps it.
void drawFrom(SpinContext& spin, const drawTable& d, int32_t& value, int32_t& count);

struct payTable {
    const payRow* rows;
    uint16_t nRows;
    int8_t minCoins = 0, maxCoins = 0; // the coin counts the table judges (0: no bound)
    bool adds = false;                 // its pay adds to nPay
};

struct wildKind {
    uint32_t mask;
    int8_t factor;
    int8_t minCoins = 0; // counts only from this many coins
};

enum class coinSource : uint8_t { played, betpl, one };
// single: the centre row; lines / played: that many of the machine's own
// lines; own: every own line the machine's line switch turns on.
enum class lineSource : uint8_t { single, lines, played, own };

using lineHook = void (*)(SpinContext&, lineJudge&);

struct payRulebook {
    uint8_t reels = 3;
    coinSource coins = coinSource::played;
    lineSource lineCount = lineSource::single;
    uint8_t ownLines = 1;
    const int8_t (*lineRR)[kRuleReels] = nullptr;        // RR index of each reel of each line
    bool (*linePlays)(SpinContext&, int line) = nullptr; // the line switch of lineSource::own
    wildKind wild[3] = {{0, 1}, {0, 1}, {0, 1}};
    int8_t eDivisor = 0;        // E = P - P / divisor; 0: none
    lineHook header = nullptr;  // further header values
    lineHook onEntry = nullptr; // steps before the rows (and Flags lines)
    lineHook then = nullptr;    // steps after the judgement
    const payTable* tables = nullptr;
    uint8_t nTables = 0;
    const drawTable* draws = nullptr;
    uint8_t nDraws = 0;
};

// Table-writing helpers of the rule files.
template <size_t N, size_t M>
constexpr std::array<payRow, N + M> join(const payRow (&a)[N], const payRow (&b)[M])
{
    std::array<payRow, N + M> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = a[i];
    for (size_t i = 0; i < M; ++i)
        out[N + i] = b[i];
    return out;
}

template <size_t N>
constexpr payTable tableOf(const std::array<payRow, N>& rows)
{
    return {rows.data(), uint16_t(N)};
}
template <size_t N>
constexpr payTable tableOf(const payRow (&rows)[N])
{
    return {rows, uint16_t(N)};
}

template <size_t N>
constexpr drawTable drawOf(int32_t SpinContext::*source, int32_t modulus, const drawEntry (&e)[N], int32_t other)
{
    return {source, modulus, e, uint8_t(N), other, other};
}
// A draw whose remainder replaces the word it was taken of.
template <size_t N>
constexpr drawTable drawKeeping(int32_t SpinContext::*source, int32_t modulus, const drawEntry (&e)[N], int32_t other,
                                int32_t otherCount)
{
    return {source, modulus, e, uint8_t(N), other, otherCount, true};
}

// A single-table rulebook.
constexpr payRulebook book(const payTable* tables, const drawTable* draws, uint8_t nDraws, int8_t eDivisor = 0,
                           lineHook onEntry = nullptr)
{
    payRulebook b;
    b.tables = tables;
    b.nTables = 1;
    b.draws = draws;
    b.nDraws = nDraws;
    b.eDivisor = eDivisor;
    b.onEntry = onEntry;
    return b;
}

// The three-reel lines: centre, above, below and the two diagonals.
extern const int8_t kThreeReelLines[5][kRuleReels];

// One coin a line over the first `ownLines` three-reel lines (as many as
// `count` says), each line adding its pay.
constexpr payRulebook coinALineBook(const payTable* tables, lineSource count, uint8_t ownLines, wildKind wild)
{
    payRulebook b = book(tables, nullptr, 0);
    b.coins = coinSource::one;
    b.lineCount = count;
    b.ownLines = ownLines;
    b.lineRR = kThreeReelLines;
    b.wild[0] = wild;
    return b;
}

// Judges the spin in RR by the rulebook into nPay, bHighestPay,
// bJackpotHit, nRespin and nFeature1.
void judgeSpin(SpinContext& spin, const payRulebook& book);

// One line's judgement by the rulebook's tables, for hooks and tests.
void judgeLine(SpinContext& spin, const payRulebook& book, lineJudge& j);
// Fills the header values (P, E, W, then the machine's header hook).
void lineHeader(SpinContext& spin, const payRulebook& book, lineJudge& j);
// Whether a row's test holds for the line.
bool rowHolds(const payRow& row, const lineJudge& j);
// Reels of the line whose word has a bit of the mask.
int countOn(const lineJudge& j, uint32_t mask);
// Reels of the line whose word is exactly one of the mask's bits.
int countEqual(const lineJudge& j, uint32_t mask);

// The rulebook each pay routine judges with (an own routine's too), so
// that the tools that export a machine's rules reach the rulebook behind
// its class row's payout.
struct payoutBook {
    void (*payout)(SpinContext&);
    const payRulebook* book;
};
template <size_t N>
const payoutBook* payoutBookList(const payoutBook (&rows)[N], size_t& count)
{
    count = N;
    return rows;
}
const payoutBook* betplPayoutBooks(size_t& count);
const payoutBook* bonusLinePayoutBooks(size_t& count);
const payoutBook* featurePayoutBooks(size_t& count);
const payoutBook* fixedAwardPayoutBooks(size_t& count);
const payoutBook* fourReelPayoutBooks(size_t& count);
const payoutBook* multiLinePayoutBooks(size_t& count);
const payoutBook* sixSeriesPayoutBooks(size_t& count);
const payoutBook* wildPayoutBooks(size_t& count);
// The rulebook of an id's pay routine; null for an id without a class row.
const payRulebook* sharedPayRulebookOf(uint32_t id);

// A step, test or own pay routine of a rule file by the name its
// machine-script port has in rules/sharedpay/<file>.mcs (exactly one of the
// four set).
struct ruleHookName {
    const char* file;
    const char* name;
    lineHook step = nullptr;
    rowTest test = nullptr;
    bool (*plays)(SpinContext&, int) = nullptr;
    void (*routine)(SpinContext&) = nullptr;
    const payRulebook* judges = nullptr; // a second rulebook the step judges the line by
};
template <size_t N>
const ruleHookName* ruleHookList(const ruleHookName (&rows)[N], size_t& count)
{
    count = N;
    return rows;
}
const ruleHookName* wildHookNames(size_t& count);
const ruleHookName* fourReelHookNames(size_t& count);
const ruleHookName* bonusLineHookNames(size_t& count);
const ruleHookName* featureHookNames(size_t& count);
const ruleHookName* fixedAwardHookNames(size_t& count);
const ruleHookName* betplHookNames(size_t& count);
const ruleHookName* sixSeriesHookNames(size_t& count);
// The name of a step, test or line switch; null for one without a port.
const ruleHookName* findRuleHookName(lineHook step);
const ruleHookName* findRuleHookName(rowTest test);
const ruleHookName* findRuleHookName(bool (*plays)(SpinContext&, int));
const ruleHookName* findRuleHookName(void (*routine)(SpinContext&));

} // namespace QV_SERVER_NS
