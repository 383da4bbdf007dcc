// Notes on what symbols off the line pay beside the rows: scatters that
// pay by which of their symbols share a row (3003's cows pay their count's
// figure times 2 to 10 where one stands on reel 3, by how many of the
// others stand in its row: their rows show the range, a note the pay for
// each number sharing that row); a symbol that fetches the prize of
// another on a reel (2045's and 2047's diver); a wild that counts as a
// scatter off the line (8004's).
#pragma once

#include "paySheet.h"
#include "placedSpin.h"

namespace slotmath {

// The row text of a range that the rows its symbols stand in make, not a draw.
inline constexpr const char* kByRows = "BY WHICH OF THEM SHARE A ROW";
// The row text of symbols counted anywhere that pay only standing in one
// row together (8113's lances on reels 1 and 5).
inline constexpr const char* kOneRow = "ALL IN ONE ROW";

// A note for each symbol whose rows counted anywhere read kByRows, where
// one reel of them decides: the pay depends only on how many of the others
// stand in that reel's row.
void rowSharingNotes(placedMachine& m, paySheet& s);

// A note for each symbol that, off the line, makes another symbol on a
// reel of its own pay more than the two do apart: which reels, and the
// prize of each symbol fetched. `choices`: the reels (0 up) a player may
// send a lone one to; empty where the machine offers no choice.
void fetchedPrizeNotes(placedMachine& m, const std::vector<int>& choices, paySheet& s);

// A note for each wild that pays off the line, on the reels its strips
// carry it, what a scatter pays there: it counts as that scatter.
void wildScatterNotes(placedMachine& m, paySheet& s);

} // namespace slotmath
