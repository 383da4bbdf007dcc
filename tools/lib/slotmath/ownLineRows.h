// Pays of one line only: a three-reel machine of several lines may pay a
// line of symbols on one of its lines otherwise than on the others (6003's
// three wilds pay 50,000 on line 5 and 10,000 elsewhere). Every line of
// symbols is asked on each of the machine's lines as the server judges it,
// and where a line pays otherwise than on line 1 the sheet gets a row of
// that line alone, which names the line's shape.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "paySheet.h"
#include "placedSpin.h"

namespace slotmath {

// Per line of the machine (line 1 first) the row of each reel's symbol: -1
// just above the line's centre row, 0 on it, +1 just below. Empty but for a
// shared-pay machine whose rulebook judges several lines of a three-reel
// window (a classic machine's rule judges each line alike).
using lineShape = std::array<int, kPlacedReels>;
std::vector<lineShape> machineLineShapes(uint32_t machineId);

// The window of `line` (symbols on the centre row) with its symbols moved
// to the rows of `shape`.
placedWindow placedOnLine(const placedWindow& line, const lineShape& shape);

// What line `line` (1 up) alone pays for the window at one coin a line: the
// window evaluated with lines 1 to `line` played less with lines 1 to
// `line` - 1.
int64_t ownLinePay(placedMachine& m, const placedWindow& w, int line, const std::array<int32_t, kPlacedWords>& words);

// "LINE 5 ONLY: BOTTOM LEFT, CENTRE, TOP RIGHT" and the like.
std::string lineShapeText(int line, const lineShape& shape, int reels);

// Adds to a three-reel sheet, best pay first among the others, a row for
// every line of symbols (`symbols`: the machine's, the blank apart) that a
// line other than line 1 pays otherwise than line 1 does, each naming its
// line; at one coin a line (a sheet whose most coins are one).
void addOwnLineRows(uint32_t machineId, const std::vector<uint32_t>& symbols, paySheet& s);

} // namespace slotmath
