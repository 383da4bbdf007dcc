/*
 * Flattens the server's pay tables into payRowView rows, wild factors and prize bits, so that the
 * code ranking symbols needs none of the server's row types. The exported functions look the
 * machine up by id and walk its tables row by row. Cells that accept anything stay at -1; the
 * others carry the symbol mask cast to int32_t. Rulebook rows that name no symbol are dropped,
 * while second-series rows are kept.
 */
#include "symbolRolesRulebook.h"

#include <algorithm>
#include <string_view>

#include "payRules.h"
#include "video2Data.h"

namespace slotmath {

namespace srv = QV_SERVER_NS;

namespace {

// A row's pay: the best of its cases (a jackpot above every coin pay).
double bestCase(const srv::payRow& r)
{
    // Starts at 0, so a row without cases pays 0. A coin case counts both its terms: add 10 and k
    // 5 give 15.
    double pay = 0;
    for (int c = 0; c < r.nCases; ++c)
        pay =
            std::max(pay, r.cases[c].kind == srv::caseKind::jackpot ? 1e9 : double(r.cases[c].t.add + r.cases[c].t.k));
    return pay;
}

} // namespace

bool sharedPayRulesOf(uint32_t machineId, sharedPayRules& out)
{
    const srv::payRulebook* book = srv::sharedPayRulebookOf(machineId);
    if (!book)
        return false;
    // Drops what a reused out still held; without a rulebook, out is left as it came.
    out = {};
    for (const srv::wildKind& w : book->wild)
        if (w.mask)
            out.wilds.emplace_back(w.mask, w.factor);
    for (int t = 0; book->tables && t < book->nTables; ++t)
        for (int i = 0; i < book->tables[t].nRows; ++i) {
            const srv::payRow& r = book->tables[t].rows[i];
            payRowView v{{-1, -1, -1, -1, -1}, false, bestCase(r)};
            bool masked = false;
            for (int k = 0; k < srv::kRuleReels; ++k) {
                const uint32_t cell = r.cell[k];
                if (cell != srv::kAnyReel && cell != srv::kEveryWord && cell != srv::kNoBlank)
                    v.masks[k] = int32_t(cell), masked = true;
            }
            // A row that counts symbols anywhere on the line names them too.
            for (const srv::condTerm& c : r.cond)
                if (!masked && (c.what == srv::lhs::count || c.what == srv::lhs::equal) && c.mask) {
                    // The first fitting condition fills reels 1 to 3 whatever count it asks for;
                    // setting masked then shuts out the later ones.
                    for (int k = 0; k < 3; ++k)
                        v.masks[k] = int32_t(c.mask);
                    masked = true;
                }
            if (masked)
                out.rows.push_back(v);
        }
    return true;
}

void video2PayRows(uint32_t machineId, std::vector<payRowView>& rows)
{
    const srv::v2Data* d = srv::findVideo2Data(machineId);
    for (int t = 0; d && d->tables && t < d->tableCount; ++t)
        for (int i = 0; i < d->tables[t].count; ++i) {
            const srv::v2Row& r = d->tables[t].rows[i];
            payRowView v{{-1, -1, -1, -1, -1}, false, double(r.pay)};
            for (int k = 0; k < srv::kV2Reels && k < 5; ++k)
                if (r.mask[k] != 0 && r.mask[k] != 0xFFFFFFFFu)
                    v.masks[k] = int32_t(r.mask[k]);
            rows.push_back(v);
        }
}

uint32_t featurePrizeBits(uint32_t machineId)
{
    // A null name leaves d null too, so the loop below never compares against a missing name.
    const char* name = srv::featurePrizeTable(machineId);
    const srv::v2Data* d = name ? srv::findVideo2Data(machineId) : nullptr;
    uint32_t bits = 0;
    for (int t = 0; d && d->tables && t < d->tableCount; ++t)
        if (std::string_view(d->tables[t].name) == name)
            for (int i = 0; i < d->tables[t].count; ++i)
                for (int k = 0; k < srv::kV2Reels; ++k)
                    if (d->tables[t].rows[i].mask[k] != 0xFFFFFFFFu)
                        bits |= d->tables[t].rows[i].mask[k];
    return bits;
}

} // namespace slotmath
