// First-match, two-way and equality runs over pay rows.
#include "v2LineEngines.h"

#include "spinContext.h"

namespace QV_SERVER_NS {

// Judges the five symbols of a line against pay rows. firstMatchPay takes its row from
// firstMatchRow and asks isTopRow about the flag, twoWayRow walks the rows itself, and equalRun
// needs no table. The first row that holds wins, so a broad row placed ahead of a narrower one
// hides it.
bool rowHolds(const v2Row& row, const uint32_t* sym)
{
    for (int r = 0; r < kV2Reels; ++r)
        if ((sym[r] & row.mask[r]) == 0)
            return false;
    return true;
}

const v2Row* firstMatchRow(const v2Table& t, const uint32_t* sym, int* index)
{
    for (int i = 0; i < t.count; ++i) {
        if (rowHolds(t.rows[i], sym)) {
            if (index)
                *index = i;
            return &t.rows[i];
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

bool isTopRow(const v2Table& t, const v2Row& row, int index)
{
    // The >= 0 guards keep the value -1, meaning none, from matching a pay or index of -1.
    return (t.top >= 0 && row.pay == t.top) || (t.topRow >= 0 && index == t.topRow);
}

int32_t firstMatchPay(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet, bool marksTop)
{
    int index = -1;
    const v2Row* row = firstMatchRow(t, sym, &index);
    if (!row)
        return 0;
    if (marksTop && isTopRow(t, *row, index))
        spin.bHighestPay = 1;
    return row->pay * bet;
}

const v2Row* twoWayRow(const v2Table& t, const uint32_t* sym, int32_t& runCode)
{
    const uint32_t mirrored[kV2Reels] = {sym[4], sym[3], sym[2], sym[1], sym[0]};
    for (int i = 0; i < t.count; ++i) {
        const v2Row& row = t.rows[i];
        if (rowHolds(row, sym)) {
            runCode = row.extra[0];
            return &row;
        }
        if (rowHolds(row, mirrored)) {
            // A run index of 3 becomes 8, in step with equalRun.
            runCode = row.extra[0] + 5;
            return &row;
        }
    }
    return nullptr;
}

int equalRun(const uint32_t* sym, uint32_t x)
{
    // Five of x satisfy both ends; testing the left first makes that 5.
    if (sym[0] == x && sym[1] == x && sym[2] == x)
        return sym[3] != x ? 3 : sym[4] != x ? 4 : 5;
    if (sym[4] == x && sym[3] == x && sym[2] == x)
        return sym[1] != x ? 8 : sym[0] != x ? 9 : 10;
    return 0;
}

} // namespace QV_SERVER_NS
