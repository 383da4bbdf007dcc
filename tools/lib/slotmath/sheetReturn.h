// A pay sheet read back as a player reads it, line by line, and weighted by
// the chance of each line: what the sheet says the machine's first line
// returns, to set beside the exact line return the machine math works out
// of the server's own evaluation. A row whose pay is a range (a drawn
// prize, a pick, a ticker) gives the sum a range too.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ownLineRows.h"
#include "paySheet.h"

namespace slotmath {

// Per reel the chance of each picture the machine's first line shows there:
// each reel's stop, drawn by the strip's weights; on a three-reel machine,
// where the rows beside the stop change what the line pays (half of a
// double-height symbol), the picture that alone on the line pays alike on
// every line of the sheet; a wild just above or below a blank on the line
// that the sheet says counts there is that wild beside the line (its bits
// with kBesideLine). Empty for an id the factory makes no machine of.
using reelShares = std::vector<std::pair<uint32_t, long double>>;

// A reel's picture of a wild just above or below a blank on the line: the
// wild's bits with this one (bits 29-31 are never symbols). It reads as the
// wild on the line where the sheet's note says it counts so.
constexpr uint32_t kBesideLine = 0x40000000;
std::vector<reelShares> firstLineShares(uint32_t machineId, const paySheet& s);
// The same for a line of the shape given (firstLineShares: every reel's
// centre row), each reel's row of the line read at its stop drawn.
std::vector<reelShares> lineShares(uint32_t machineId, const paySheet& s, const lineShape& shape);

// The bits the stops of reel `reel` (0 up) show, the blank's among them; 0
// for an id the factory makes no machine of.
uint32_t reelSymbolBits(uint32_t machineId, int reel);

struct sheetFigure {
    long double low = 0, high = 0; // per coin bet on the line
};

// What the sheet says one line (a symbol a reel) pays, in coins of its
// column (0: one coin, 1: the most coins): the best row it makes, a wild
// standing in where the notes say, times its multipliers; with runs paying
// from either end the best of each end, added where the notes say so. Rows
// counted anywhere are no line's.
sheetFigure sheetLinePay(const paySheet& s, const std::vector<uint32_t>& line, int column);

// The sheet's line pays weighted by the chance of every line, per coin; at
// the free spins' coins a line whose row starts them pays their sum as the
// sheet says (each free spin paying the sheet's return at those coins).
sheetFigure sheetLineReturn(const paySheet& s, const std::vector<reelShares>& shares, int column);

// What the rows a reel switches on return beside the line (the sheet's
// switchReel): each row of the window so played read as the line, weighted
// by the chance of its symbols and of the switch beside it; 0 where the
// sheet has no such reel.
sheetFigure switchedRowsReturn(uint32_t machineId, const paySheet& s, int column);

// What the sheet says line `line` (1 up) returns at one coin, its shares
// read on its own shape (lineShares): the rows of that line alone pay where
// made, in place of the others; no free spins.
sheetFigure sheetOwnLineReturn(const paySheet& s, const std::vector<reelShares>& shares, int column, int line);

// The return of the machine's first line per coin bet on it at `coins`
// coins, each line of symbols (weighted by its chance) evaluated through the
// machine on blank strips under one set of words, less what the same
// symbols pay off the line (a scatter is no line's). A drawn pay counts at
// what those words draw. False for an id the factory makes no machine of.
bool evaluatedLineReturn(uint32_t machineId, int coins, long double& out);

// The exact return of the machine's first line per coin bet on it at
// `coins` coins: a classic machine's return over every stop and a
// shared-pay machine's at one line, from the family's own math; the second
// series' and the line-pay machines' evaluated as above (their families'
// line part reads the pay table only). False (and why) where slotmath works
// out no such figure.
bool exactFirstLineReturn(uint32_t machineId, int coins, long double& out, std::string& why);

} // namespace slotmath
