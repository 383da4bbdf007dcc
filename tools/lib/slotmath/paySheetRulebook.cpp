/*
 * Turns the pay tables of a machine's shared rulebook into pay sheet rows. Each table row is
 * reduced to a symbol and a count, its pay case is picked for one coin and for the most coins, and
 * the two pays are worked out from the case's terms. Rows that cannot be put that way are left
 * out. Separate lookups by machine id tell which reel each cell stands for, which rows ask only
 * for no blank, and the free spin rule.
 */
#include "paySheetRulebook.h"

#include "payRules.h"

namespace slotmath {

namespace {

namespace srv = QV_SERVER_NS;
const char* const kDrawn = "A DRAWN PRIZE";

// A rulebook row's value at P coins, as the engine's terms count it (no
// wild on the line: W is 1).
int64_t termAt(const srv::payTerm& t, int32_t P, int32_t E)
{
    // With no factor flags the pay is `add` alone and `k` is not read.
    if (t.f == 0)
        return t.add;
    int64_t v = t.k;
    if (t.f & srv::fP)
        v *= P;
    if (t.f & srv::fE)
        v *= E;
    return v + t.add;
}

// A case keyed to `key` wins wherever it stands; the first case of key 0 is the fallback, and null
// means neither exists.
const srv::payCase* caseAt(const srv::payRow& row, int32_t key)
{
    const srv::payCase* other = nullptr;
    for (int i = 0; i < row.nCases; ++i) {
        const srv::payCase& c = row.cases[i];
        if (c.key == 0 && !other)
            other = &c;
        else if (c.key != 0 && c.key == key)
            return &c;
    }
    return other;
}

void rulebookRows(const srv::payRulebook& book, int maxCoins, paySheet& s)
{
    const bool oneCoin = book.coins == srv::coinSource::one;
    s.perLine = oneCoin || book.lineCount != srv::lineSource::single;
    s.mostCoins = oneCoin ? 1 : maxCoins;
    // Whole-number division: with a divisor of 3, one coin stays 1 and three coins become 2.
    auto E = [&](int32_t P) { return book.eDivisor > 0 ? P - P / book.eDivisor : P; };
    for (int t = 0; book.tables && t < book.nTables; ++t)
        for (int i = 0; i < book.tables[t].nRows; ++i) {
            const srv::payRow& r = book.tables[t].rows[i];
            if (r.test)
                continue; // a row judged by code of its own says nothing plain
            payLine row;
            uint32_t cells[srv::kRuleReels];
            for (int k = 0; k < srv::kRuleReels; ++k)
                cells[k] = r.cell[k] == srv::kEveryWord ? 0 : r.cell[k];
            lineSymbol(cells, book.reels, 0, row);
            // Only for rows whose cells gave no count: the first fitting condition sets it and so
            // shuts out later ones. "At least" is listed at its lowest count.
            for (const srv::condTerm& c : r.cond)
                if (row.count == 0 && (c.what == srv::lhs::count || c.what == srv::lhs::equal) && c.mask &&
                    (c.op == srv::EQ || c.op == srv::GE)) {
                    row.symbol = c.mask;
                    row.count = c.v;
                }
            if (row.count <= 0)
                continue;
            const srv::payCase* one = caseAt(r, 1);
            // A `byLine` row takes the case of key 1 here too, though its pay is still worked out
            // at `mostCoins`.
            const srv::payCase* most = caseAt(r, r.byLine ? 1 : s.mostCoins);
            if (!one || !most)
                continue;
            if (one->kind == srv::caseKind::jackpot || most->kind == srv::caseKind::jackpot)
                row.text = kJackpotText;
            else if ((one->t.f | most->t.f) & srv::fD)
                row.text = kDrawn;
            // A drawn or jackpot case leaves its column at 0, so the row's text has to speak for
            // it.
            if (one->kind == srv::caseKind::value && !(one->t.f & srv::fD))
                row.one = termAt(one->t, 1, E(1));
            if (most->kind == srv::caseKind::value && !(most->t.f & srv::fD))
                row.most = termAt(most->t, s.mostCoins, E(s.mostCoins));
            if (row.symbol && (row.one > 0 || row.most > 0 || !row.text.empty()))
                s.rows.push_back(row);
        }
}

} // namespace

std::vector<int> rulebookCellReels(uint32_t machineId)
{
    std::vector<int> reels(srv::kRuleReels);
    const srv::payRulebook* book = srv::sharedPayRulebookOf(machineId);
    for (int k = 0; k < srv::kRuleReels; ++k) {
        // Only the first line's cells are read; without them cell k is taken as reel k.
        const int rr = book && book->lineRR ? book->lineRR[0][k] : -1;
        // The window's cells go reel by reel along each row.
        reels[size_t(k)] = rr >= 0 ? rr % srv::kRuleReels : k;
    }
    return reels;
}

std::vector<std::vector<bool>> rulebookNoBlankRows(uint32_t machineId)
{
    std::vector<std::vector<bool>> out;
    const srv::payRulebook* book = srv::sharedPayRulebookOf(machineId);
    if (!book)
        return out;
    const std::vector<int> reels = rulebookCellReels(machineId);
    for (int t = 0; book->tables && t < book->nTables; ++t)
        for (int i = 0; i < book->tables[t].nRows; ++i) {
            const srv::payRow& r = book->tables[t].rows[i];
            std::vector<bool> need(size_t(srv::kRuleReels), false);
            bool any = false, other = false;
            for (int k = 0; k < srv::kRuleReels; ++k) {
                if (r.cell[k] == srv::kNoBlank && reels[size_t(k)] < srv::kRuleReels)
                    need[size_t(reels[size_t(k)])] = any = true;
                else if (r.cell[k] != srv::kAnyReel)
                    other = true;
            }
            // One cell asking for a particular symbol, a test or a first condition drops the row,
            // since "no blank" would no longer tell all it needs.
            if (any && !other && !r.test && r.cond[0].what == srv::lhs::none)
                out.push_back(need);
        }
    return out;
}

bool sharedFreeSpins(uint32_t id, freeSpinRule& out)
{
    // The server's round after 2014's trigger (a spin of three coins).
    if (id != 2014)
        return false;
    out = {10, 3, 3};
    return true;
}

// Rows are appended to `out`; on false it is left untouched.
bool rulebookPaySheet(uint32_t machineId, int maxCoins, paySheet& out)
{
    const srv::payRulebook* book = srv::sharedPayRulebookOf(machineId);
    if (!book)
        return false;
    rulebookRows(*book, maxCoins, out);
    return true;
}

} // namespace slotmath
