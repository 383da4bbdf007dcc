// The line engines of the second series, over the rows of a v2Table:
// the first-match walk with the matched row as output and a top test by pay
// value or by row, the two-way walk (each row left to right, then mirrored,
// before the next row), and the run of one exact symbol from either end.
// Nothing here allocates or keeps state.
#pragma once

#include <cstdint>

#include "video2Data.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

// Whether every reel's symbol shares a bit with the row's mask.
bool rowHolds(const v2Row& row, const uint32_t* sym);

// The first row that holds for the line, and its index; null (index -1)
// when none does.
const v2Row* firstMatchRow(const v2Table& t, const uint32_t* sym, int* index = nullptr);

// Whether a matched row is the table's top award (by its pay value or by
// its place in the table).
bool isTopRow(const v2Table& t, const v2Row& row, int index);

// The line pay of the first matching row times bet; sets bHighestPay when
// the row is the top award and marksTop is set (never clears it).
int32_t firstMatchPay(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet, bool marksTop = true);

// The two-way walk: for each row in order, the line read from reel 1, then
// the line read from reel 5, is tested. runCode is the row's run index (its
// first further word) from the left, that plus 5 from the right; it is
// left as it was when no row holds.
const v2Row* twoWayRow(const v2Table& t, const uint32_t* sym, int32_t& runCode);

// The run of symbols exactly equal to x through reel 3: from the left
// (3, 4 or 5 reels), else from the right (8, 9 or 10 = length + 5); 0 when
// neither end starts one. A node of two bits or a wild never completes it.
int equalRun(const uint32_t* sym, uint32_t x);

} // namespace QV_SERVER_NS
