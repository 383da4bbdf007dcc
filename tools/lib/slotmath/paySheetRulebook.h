// The pays of a shared-pay machine's rulebook, apart from the other
// families because the rulebook's row type shares its name with the video
// engine's.
#pragma once

#include <cstdint>
#include <vector>

#include "paySheet.h"

namespace slotmath {

inline constexpr const char* kJackpotText = "WINS THE PROGRESSIVE";
inline constexpr uint32_t kNoBlankWord = 0xEFFFFFFF; // "every symbol but the blank"

// A line row's own symbol and count: the reels from the left it restricts,
// and the bits all of them accept less the wilds (the wild itself where
// nothing else is left).
void lineSymbol(const uint32_t* masks, int reels, uint32_t wilds, payLine& row);

// False for a machine without a rulebook; else the rows of its tables in
// order, and its coin columns.
bool rulebookPaySheet(uint32_t machineId, int maxCoins, paySheet& out);

// The reels of the machine's first line the rulebook's row cells stand on
// (3032 reads its rows on reels 2-4, reel 1 switching its lines on): per
// cell of a row, its reel; the cells in order where the book says nothing.
std::vector<int> rulebookCellReels(uint32_t machineId);

// The rulebook's rows that name no symbol, only "a symbol, not the blank"
// on each reel they test (3032's three of anything on reels 2-4): per row,
// per reel of the machine's first line, whether it needs a symbol there.
std::vector<std::vector<bool>> rulebookNoBlankRows(uint32_t machineId);

// Free spins the server plays after a spin whose row starts them (its
// feature round, not the machine's evaluation): how many, at how many
// coins, their sum paid how many times, in place of the row's own pay.
struct freeSpinRule {
    int spins = 0, coins = 0, times = 1;
};
// False for a machine without them.
bool sharedFreeSpins(uint32_t id, freeSpinRule& out);

} // namespace slotmath
