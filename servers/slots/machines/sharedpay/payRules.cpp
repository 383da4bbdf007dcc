/*
 * Judges a spin against a rulebook of pay tables and writes the result into the SpinContext. For
 * each line judgeSpin reads the words, lineHeader works out coins and multiplier, judgeLine finds
 * the first row that holds in each table, and applyRow turns that row into pay, jackpot and
 * effects. A lineJudge carries this state and starts afresh for each line, while pays and flags
 * gather in the SpinContext. Draws take their numbers from SpinContext fields and can be reported
 * to an observer. An index kept between spins narrows the rows to test.
 */
#include "payRules.h"

#include <algorithm>
#include <bit>

#include "spinContext.h"

namespace QV_SERVER_NS {

// Cells are numbered five to a row, with the centre row at 0, so the last two lines are the
// diagonals through cell 1. A -1 is read as a word of 0.
const int8_t kThreeReelLines[5][kRuleReels] = {
    {0, 1, 2, -1, -1}, {5, 6, 7, -1, -1}, {10, 11, 12, -1, -1}, {5, 1, 12, -1, -1}, {10, 1, 7, -1, -1},
};

namespace {

int32_t clampPay(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool compare(int32_t a, cmp op, int32_t b)
{
    switch (op) {
    case EQ:
        return a == b;
    case NE:
        return a != b;
    case GE:
        return a >= b;
    case GT:
        return a > b;
    case LE:
        return a <= b;
    case LT:
        return a < b;
    }
    return false;
}

bool condHolds(const condTerm& c, const lineJudge& j)
{
    int32_t a = 0;
    switch (c.what) {
    // An unused condition slot holds, so a row without conditions depends on its cells and test
    // alone.
    case lhs::none:
        return true;
    case lhs::count:
        a = countOn(j, c.mask);
        break;
    case lhs::equal:
        a = countEqual(j, c.mask);
        break;
    case lhs::line:
        a = j.line;
        break;
    case lhs::W:
        a = j.W;
        break;
    case lhs::P:
        a = j.P;
        break;
    case lhs::V0:
    case lhs::V1:
    case lhs::V2:
    case lhs::V3:
        // Needs V0 to V3 to stay consecutive in lhs.
        a = j.v[int(c.what) - int(lhs::V0)];
        break;
    }
    return compare(a, c.op, c.v);
}

int32_t termValue(const payTerm& t, const lineJudge& j)
{
    // Without factor flags the amount is add alone and k is ignored.
    if (t.f == 0)
        return t.add;
    // The product is built in 64 bits and cut to the 32-bit range only after add. For term(2000,
    // fP, -2000) three coins give 6000 - 2000 = 4000.
    int64_t v = t.k;
    if (t.f & fP)
        v *= j.P;
    if (t.f & fE)
        v *= j.E;
    if (t.f & fW)
        v *= j.W;
    if (t.f & fD)
        v *= j.drawn;
    if (t.f & fV0)
        v *= j.v[0];
    if (t.f & fV1)
        v *= j.v[1];
    return clampPay(v + t.add);
}

const payCase* pickCase(const payRow& row, int32_t key)
{
    const payCase* other = nullptr;
    for (int i = 0; i < row.nCases; ++i) {
        const payCase& c = row.cases[i];
        // Key 0 marks the otherwise case. It is only remembered, so an exact key further on still
        // wins; with neither, the result is null and the row pays nothing.
        if (c.key == 0 && !other)
            other = &c;
        else if (c.key != 0 && c.key == key)
            return &c;
    }
    return other;
}

void applyEffects(SpinContext& spin, const payRow& row, const lineJudge& j)
{
    for (const rowEffect& e : row.effects) {
        // An effect with coins 0 applies at any number of coins. Effects assign, so a later one of
        // the same kind replaces the earlier value.
        if (e.kind == effectKind::none || (e.coins != 0 && e.coins != j.P))
            continue;
        int32_t v = e.fromDraw ? j.drawnCount : e.v;
        if (e.kind == effectKind::top)
            spin.bHighestPay = 1;
        else if (e.kind == effectKind::respin)
            spin.nRespin = v;
        else if (e.kind == effectKind::feature1)
            spin.nFeature1 = v;
        else if (e.kind == effectKind::feature2)
            spin.nFeature2 = v;
    }
}

// The remainders around r that pick the same entry of the table.
void reportEntry(const drawTable& d, int32_t r)
{
    // The range is half open: with bounds 32, 58, 78 and 90 of 100, remainder 57 reports 32 to 58
    // and 95 reports 90 to 100. The caller checks that an observer is set.
    int32_t lo = 0;
    for (int i = 0; i < d.nEntries; ++i) {
        int32_t end = d.entries[i].upTo ? d.entries[i].bound + 1 : d.entries[i].bound;
        if (r < end) {
            g_drawObserver(d.source, d.modulus, lo, end);
            return;
        }
        lo = std::max(lo, end);
    }
    g_drawObserver(d.source, d.modulus, lo, d.modulus);
}

void applyRow(SpinContext& spin, const payRulebook& book, const payRow& row, bool adds, lineJudge& j)
{
    // The draw comes before the pay and the effects because both may use its results; clearing
    // them first keeps a previous row's draw out.
    j.drawn = j.drawnCount = 0;
    if (row.draw >= 0 && row.draw < book.nDraws)
        drawFrom(spin, book.draws[row.draw], j.drawn, j.drawnCount);
    if (const payCase* c = pickCase(row, row.byLine ? j.line : j.P)) {
        bool drawnJackpot = (c->t.f & fD) && j.drawn == kDrawnJackpot;
        if (c->kind == caseKind::value && !drawnJackpot) {
            int32_t v = termValue(c->t, j);
            // The sum is formed in 64 bits, so adding to a large pay saturates instead of
            // wrapping.
            spin.nPay = adds || row.adds ? clampPay(int64_t(spin.nPay) + v) : v;
        } else if (c->kind == caseKind::jackpot || drawnJackpot) {
            // A jackpot also drops what earlier lines or tables have added to nPay.
            spin.nPay = 0;
            spin.bJackpotHit = 1;
        }
    }
    // Runs even when no case matched the coins or the line.
    applyEffects(spin, row, j);
}

void readLine(SpinContext& spin, const payRulebook& book, lineJudge& j, const int8_t* rr)
{
    j.reels = std::min<int>(book.reels, kRuleReels);
    // A reel past the book's count, or with a negative cell number, gets word 0, which satisfies
    // only untested cells.
    for (int r = 0; r < kRuleReels; ++r)
        j.s[r] = r < j.reels && rr[r] >= 0 ? uint32_t(spin.RR[rr[r]]) : 0;
}

// Which rows a line's words can satisfy, by reel cells alone: for each
// reel and each bit of a word, the rows whose cell takes that bit (entry 32:
// the rows that take a word 0, i.e. leave the reel untested). A table's
// index is built on its first judgement into fixed storage; tables the
// index cannot describe (cells that take the header mask, more rows than
// bits) and tables past the storage are scanned row by row.
struct rowIndex {
    // The table's address is the key, and null marks a free slot. A table must therefore keep its
    // address and its rows once it has been judged.
    const payTable* table = nullptr;
    bool usable = false;
    uint64_t accept[kRuleReels][33] = {};
};
constexpr size_t kIndexSlots = 512;
rowIndex g_rowIndex[kIndexSlots];

void buildIndex(rowIndex& x, const payTable& t)
{
    x.table = &t;
    // Each row takes one bit of a 64-bit word. A header mask can change from line to line, so rows
    // using one cannot be indexed in advance.
    x.usable = t.nRows <= 64;
    for (int i = 0; i < t.nRows && x.usable; ++i) {
        const payRow& row = t.rows[i];
        x.usable = row.headerCells == 0;
        for (int r = 0; r < kRuleReels; ++r) {
            const uint32_t cell = row.cell[r];
            for (int b = 0; b < 32; ++b)
                if (cell == kAnyReel || (cell >> b) & 1u)
                    x.accept[r][b] |= uint64_t(1) << i;
            if (cell == kAnyReel)
                x.accept[r][32] |= uint64_t(1) << i;
        }
    }
}

const rowIndex* indexOf(const payTable& t)
{
    // Slots are probed in turn from the address. Entries are never removed, so the first free slot
    // proves that the table is new.
    size_t slot = (reinterpret_cast<uintptr_t>(&t) >> 3) % kIndexSlots;
    for (size_t probe = 0; probe < kIndexSlots; ++probe, slot = (slot + 1) % kIndexSlots) {
        rowIndex& x = g_rowIndex[slot];
        if (x.table == &t)
            return x.usable ? &x : nullptr;
        if (!x.table) {
            buildIndex(x, t);
            return x.usable ? &x : nullptr;
        }
    }
    return nullptr;
}

// The first row of the table whose test holds for the line, or -1.
int firstHoldingRow(const payTable& t, const lineJudge& j)
{
    const rowIndex* x = indexOf(t);
    if (!x) {
        for (int i = 0; i < t.nRows; ++i)
            if (rowHolds(t.rows[i], j))
                return i;
        return -1;
    }
    // Shifting a 64-bit value by 64 is undefined in C++, so a full table needs its own case.
    uint64_t rows = t.nRows == 64 ? ~uint64_t(0) : (uint64_t(1) << t.nRows) - 1;
    for (int r = 0; r < kRuleReels && rows; ++r) {
        // A word with several bits may satisfy a row through any of them, so their row sets are
        // joined; across reels the sets are intersected.
        uint32_t w = j.s[r];
        uint64_t take = w ? 0 : x->accept[r][32];
        for (; w; w &= w - 1)
            take |= x->accept[r][std::countr_zero(w)];
        rows &= take;
    }
    // The cells hold for these rows; their conditions decide.
    for (; rows; rows &= rows - 1) {
        // The lowest bit is the earliest row, which keeps the table's order of precedence.
        const int i = std::countr_zero(rows);
        if (rowHolds(t.rows[i], j))
            return i;
    }
    return -1;
}

} // namespace

drawObserver g_drawObserver = nullptr;

int32_t observedRemainder(const SpinContext& spin, int32_t SpinContext::*source, int32_t modulus)
{
    if (!source || modulus <= 0)
        return 0;
    int32_t r = spin.*source % modulus;
    // The remainder of a negative number is negative in C++: -3 modulo 100 gives -3 and becomes
    // 97.
    r = r < 0 ? r + modulus : r;
    if (g_drawObserver)
        g_drawObserver(source, modulus, r, r + 1);
    return r;
}

int32_t drawRemainder(const SpinContext& spin, const drawTable& d)
{
    // Without a source or a positive modulus the remainder is 0, and the lookup goes on with that.
    if (!d.source || d.modulus <= 0)
        return 0;
    int32_t r = spin.*d.source % d.modulus;
    return r < 0 ? r + d.modulus : r;
}

void drawFrom(SpinContext& spin, const drawTable& d, int32_t& value, int32_t& count)
{
    int32_t r = drawRemainder(spin, d);
    drawLookup(d, r, value, count);
    if (g_drawObserver)
        reportEntry(d, r);
    // With keepsRemainder set, a later draw from the same field starts from the reduced number.
    if (d.keepsRemainder && d.source)
        spin.*d.source = r;
}

void drawLookup(const drawTable& d, int32_t r, int32_t& value, int32_t& count)
{
    for (int i = 0; i < d.nEntries; ++i) {
        const drawEntry& e = d.entries[i];
        // The first entry that fits wins, so bounds must ascend; upTo makes a bound inclusive.
        if (e.upTo ? r <= e.bound : r < e.bound) {
            value = e.value;
            count = e.count;
            return;
        }
    }
    value = d.otherValue;
    count = d.otherCount;
}

int countOn(const lineJudge& j, uint32_t mask)
{
    int k = 0;
    for (int r = 0; r < j.reels; ++r)
        k += (j.s[r] & mask) != 0;
    return k;
}

int countEqual(const lineJudge& j, uint32_t mask)
{
    int k = 0;
    for (int r = 0; r < j.reels; ++r)
        k += j.s[r] != 0 && (j.s[r] & (j.s[r] - 1)) == 0 && (j.s[r] & mask) != 0;
    // Clearing the lowest bit leaves 0 only for a one-bit word. With mask 0x18 a word 0x10 counts,
    // but 0x18 itself does not.
    return k;
}

bool rowHolds(const payRow& row, const lineJudge& j)
{
    for (int r = 0; r < kRuleReels; ++r) {
        uint32_t cell = row.cell[r];
        // Adds the line's own mask M to the cells the row has marked for it.
        if (row.headerCells & (1u << r))
            cell |= j.M;
        if (cell != kAnyReel && (j.s[r] & cell) == 0)
            return false;
    }
    for (const condTerm& c : row.cond)
        if (!condHolds(c, j))
            return false;
    return !row.test || row.test(j);
}

void lineHeader(SpinContext& spin, const payRulebook& book, lineJudge& j)
{
    switch (book.coins) {
    case coinSource::played:
        j.P = spin.played;
        break;
    case coinSource::betpl:
        j.P = spin.betpl;
        break;
    case coinSource::one:
        j.P = 1;
        break;
    }
    // With a divisor of 3, three coins give E = 3 - 1 = 2, and so do two coins, 2 - 0.
    j.E = book.eDivisor ? j.P - j.P / book.eDivisor : j.P;
    int64_t w = 1;
    for (const wildKind& k : book.wild) {
        // Each reel showing the symbol multiplies once more: two reels with factor 5 give 25.
        if (!k.mask || j.P < k.minCoins)
            continue;
        for (int r = 0; r < j.reels; ++r)
            if (j.s[r] & k.mask)
                w *= k.factor;
    }
    j.W = clampPay(w);
    // Comes last, so the hook can see and replace the values set above.
    if (book.header)
        book.header(spin, j);
}

void judgeLine(SpinContext& spin, const payRulebook& book, lineJudge& j)
{
    bool multi = book.lineCount != lineSource::single;
    for (int t = 0; t < book.nTables; ++t) {
        const payTable& table = book.tables[t];
        if ((table.minCoins && j.P < table.minCoins) || (table.maxCoins && j.P > table.maxCoins))
            continue;
        // A table gives at most one row, but every table whose coin limits fit is judged. On
        // multi-line books each pay adds.
        if (const int i = firstHoldingRow(table, j); i >= 0)
            applyRow(spin, book, table.rows[i], multi || table.adds, j);
    }
}

void judgeSpin(SpinContext& spin, const payRulebook& book)
{
    // Only this flag is cleared. nPay is not, so adding books build on the amount the caller hands
    // in.
    spin.bHighestPay = 0;
    static const int8_t centre[kRuleReels] = {0, 1, 2, 3, 4};
    if (book.lineCount == lineSource::single || !book.lineRR) {
        lineJudge j;
        readLine(spin, book, j, centre);
        lineHeader(spin, book, j);
        if (book.onEntry)
            book.onEntry(spin, j);
        judgeLine(spin, book, j);
        if (book.then)
            book.then(spin, j);
        return;
    }
    // A count above the machine's own lines is judged as its own lines: the
    // rows past them do not exist.
    int32_t wanted = book.lineCount == lineSource::lines    ? spin.lines
                     : book.lineCount == lineSource::played ? spin.played
                                                            : book.ownLines;
    // A count of 0 or less judges no line at all.
    int32_t count = std::min<int32_t>(wanted, book.ownLines);
    for (int k = 1; k <= count; ++k) {
        if (book.linePlays && !book.linePlays(spin, k))
            continue;
        lineJudge j;
        j.line = k;
        readLine(spin, book, j, book.lineRR[k - 1]);
        lineHeader(spin, book, j);
        if (book.onEntry)
            book.onEntry(spin, j);
        judgeLine(spin, book, j);
        if (book.then)
            book.then(spin, j);
    }
}

} // namespace QV_SERVER_NS
