// Lines paid by how many symbols of a class stand anywhere on them, not by
// runs: a class is a symbol and those that pay with it (3015's plain
// symbol and its double), and N of it on any reels of the line pay alike.
// The rows read "ANY N OF {...} ON THE LINE"; the rows of runs of those
// symbols alone say less (a run from either end is one of the sets) and the
// mixed rows of tables naming them say what no line pays, so they go. Found
// by asking the machine's evaluation on placed windows, as the other rows.
#pragma once

#include <cstdint>
#include <vector>

#include "paySheet.h"
#include "placedSpin.h"

namespace slotmath {

// The count rows of the machine (none where no symbol pays by its count on
// the line), and in `counted` the bits of their classes. A class whose
// members pay differently gives a row a pay level: the least-paying members
// alone, then with one or more of the next (`withOne`), each level paying
// for every mix of the members up to it.
std::vector<payLine> lineCountRows(placedMachine& m, const std::vector<uint32_t>& symbols, int mostCoins,
                                   uint32_t& counted);

// The sheet with its count rows: rows of runs and mixes of counted symbols
// alone taken off; lines of a different symbol a reel that the sheet so
// far reads otherwise than the machine pays (3015's line of doubles of
// different classes) added as rows of "any of these" a reel, from reel 1,
// as long as they pay more; and a symbol that multiplies a run wherever it
// stands on the line (3015's double bee) as the run's row with one or more
// of it. Nothing changes on a machine without count rows.
void addLineCountRows(placedMachine& m, const std::vector<uint32_t>& symbols, paySheet& s);

// Where a line making a count row and another row pays the lesser (3015:
// fives and fours of a class before the line of doubles, threes after it),
// the sheet's line pays the first row it makes: the count rows by count,
// the others between as the machine orders them, and a note says so.
void orderLineCountRows(placedMachine& m, paySheet& s);

} // namespace slotmath
