// Pays of one line only: a machine of several lines may pay a line of
// symbols on one of its lines otherwise than on the others (6003's three
// wilds pay 50,000 on line 5 and 10,000 elsewhere; 3015's ninth line pays
// {0x2} {0x1} {0x1} {0x1} {0x1} 10,000 where the count pays 5,000). On a
// three-reel machine every line of symbols is asked on each of its lines,
// on a longer one every line the sheet's rows stand for; where a line pays
// otherwise than line 1 the sheet gets a row of that line alone, which
// names the line's shape.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "paySheet.h"
#include "placedSpin.h"

namespace slotmath {

// Per line of the machine (line 1 first) the row of each reel's symbol: -1
// just above the line's centre row, 0 on it, +1 just below. A shared-pay
// machine's rulebook gives the lines of its three-reel window (a classic
// machine's rule judges each line alike: none); a machine of more reels and
// lines is asked (`evaluatedLineShapes`). Empty where neither says.
using lineShape = std::array<int, kPlacedReels>;
std::vector<lineShape> machineLineShapes(uint32_t machineId);

// The lines of a machine of several lines as its evaluation reads them: a
// symbol whose line of every reel pays is placed on all three rows of every
// reel but one, where it stands on one row only; line l pays its whole line
// alone only where that row is its own. Empty where no symbol tells every
// line's rows apart.
std::vector<lineShape> evaluatedLineShapes(placedMachine& m, const std::vector<uint32_t>& symbols);

// The window of `line` (symbols on the centre row) with its symbols moved
// to the rows of `shape`.
placedWindow placedOnLine(const placedWindow& line, const lineShape& shape);

// What line `line` (1 up) alone pays for the window at `coins` a line: the
// window evaluated with lines 1 to `line` played less with lines 1 to
// `line` - 1.
int64_t ownLinePay(placedMachine& m, const placedWindow& w, int line, const std::array<int32_t, kPlacedWords>& words,
                   int32_t coins = 1);

// "LINE 5 ONLY: BOTTOM LEFT, CENTRE, TOP RIGHT" and the like.
std::string lineShapeText(int line, const lineShape& shape, int reels);

// Adds to a three-reel sheet, best pay first among the others, a row for
// every line of symbols (`symbols`: the machine's, the blank apart) that a
// line other than line 1 pays otherwise than line 1 does, each naming its
// line; at one coin a line (a sheet whose most coins are one). On a machine
// of more reels the lines asked are those the sheet's line rows stand for
// (every mix of a row's cells, every set of reels of a count row), at one
// coin and at the most.
void addOwnLineRows(uint32_t machineId, const std::vector<uint32_t>& symbols, paySheet& s);

} // namespace slotmath
