// A machine's pays as a player reads them on its pay table: each paying
// combination (a symbol, how many of it, on the line or anywhere) with the
// coins it pays for one coin and for the most coins, read from the rules the
// server plays: a classic machine's line rule is asked, the other families'
// pay tables are read. Rows that pay something else than coins (the
// progressive jackpot, a drawn prize, a feature) say so in words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotmath {

// How a wild that also counts from just above or below the line (its note
// says so) meets a row: as if it stood on the line, not at all (the row's
// symbols stand on the line itself), or the row is made only with one or
// more of them beside the line.
enum class besideRule : uint8_t { counts, lineOnly, needed };

// The blank's bit (the server's blank symbol).
constexpr uint32_t kSheetBlank = 0x10000000;

struct payLine {
    uint32_t symbol = 0;       // the bits the row's own symbol may be (several: "any" of a group)
    int count = 0;             // how many of it: reels from the left, or anywhere
    bool anywhere = false;     // a scatter: counted wherever it stops
    int64_t one = 0, most = 0; // coins for one coin and for the most coins
    std::string text;          // what the row does besides coins, empty for none
    // A drawn pay's highest (the pay is one..oneTo, most..mostTo); below one
    // or most for a fixed pay.
    int64_t oneTo = 0, mostTo = 0;
    // Per reel the bits the row shows there (several: any of them; 0: no
    // symbol of the row); empty where the row is its symbol on the first
    // `count` reels.
    std::vector<uint32_t> cells;
    besideRule beside = besideRule::counts;
    // Rows of another group pay beside these on one line: a line pays the
    // best row of each group, added.
    int group = 0;
    // Where a line pays the first row of the machine's table it makes: the
    // place of the first table row paying this one (-1: none).
    int order = -1;
    // At the free spins' coins the row plays them (the sheet's freeSpins).
    bool startsFree = false;
    // 0: the row pays on every line; else the one line (1 up) it pays on,
    // in place of what the other rows say there.
    int line = 0;
    // Counted anywhere on the line: `count` of its reels show one of
    // `symbol`'s bits, on any reels (no cells).
    bool onLine = false;
    // The row is made only where one or more of these bits stand on the
    // line too (0: no such need).
    uint32_t withOne = 0;
};

// A rule that pays otherwise than a row, in words: `{0x..}` in the text
// stands for that symbol's picture.
struct payNote {
    uint32_t symbol = 0; // the symbol the rule is about, 0 for the whole machine
    std::string text;
};

// What a wild's notes say, for reading a line as the sheet does: the reels
// it stands in on, the symbols it does not stand in for and per reel the
// multipliers it pays with there (none: 1).
struct sheetWild {
    uint32_t mask = 0;
    uint32_t reels = 0;                      // bit r: it stands in on reel r + 1
    uint32_t notFor = 0;                     // symbols it leaves alone
    std::vector<std::vector<int64_t>> times; // per reel
    bool once = false;                       // several on a line multiply it once (by the most), not each
    // Bit r: on reel r + 1 it counts on the line also from just above or
    // below a blank there.
    uint32_t besideReels = 0;
};

struct paySheet {
    int mostCoins = 1;         // the coins of the "most" column
    bool perLine = false;      // the coins are a line's (line machines) or the bet's
    std::vector<payLine> rows; // best pay first
    std::vector<payNote> notes;
    // The notes' rules as the reading of a line takes them.
    std::vector<sheetWild> wilds;
    bool eitherEnd = false; // runs pay from either end of a line
    bool endsAdd = false;   // a line's run from the left and from the right add
    // Of the rows a line makes the one naming the most reels pays (the best
    // of those naming as many), not the best of all.
    bool longestPays = false;
    // Of the rows a line makes the one first in the machine's table pays
    // (rows of one place: the best), not the best of all.
    bool firstRowPays = false;
    // The machine's blank: no symbol, a wild never stands in for it. The
    // blank's bit but where the machine's tables name that bit as a symbol
    // of its own, then a bit nothing of the machine shows.
    uint32_t blank = kSheetBlank;
    // A reel whose symbol just above or below the line plays that row of
    // the window as a line too, paid as the line is and added (3032's reel
    // 1, its {0x1}): the reel (0 up; -1 for none) and the bits doing so
    // above and below it.
    int switchReel = -1;
    uint32_t switchAbove = 0, switchBelow = 0;
    // Free spins a row starts at `freeCoins` coins: `freeSpins` spins at
    // those coins, their sum paid `freeTimes` times in place of the row's pay.
    int freeSpins = 0, freeCoins = 0, freeTimes = 1;
};

// The reels a row counted anywhere stands on for `count` of its cells: the
// first `count` it names; but where its cells hold two symbols and one of
// them stands on one reel alone (3003's gold cow on reel 3 among brown
// ones), that one stays on its reel and the rest of the count are the
// other's on the first of their reels. A count of 0 or less is every cell.
std::vector<uint32_t> countedCells(const std::vector<uint32_t>& cells, int count);

// False (and why) for a machine whose rules cannot be read as pays.
// `symbolBits`: the bits the machine's strips show; `maxPerLine`: the most
// coins a line takes (the layout's), used where the tables pay per coin.
bool machinePaySheet(uint32_t machineId, const std::vector<uint32_t>& symbolBits, int maxPerLine, paySheet& out,
                     std::string& why);

// The sheet as JSON: {"mostCoins": N, "perLine": B, "rows": [{"symbol",
// "count", "anywhere", "one", "most", "oneTo", "mostTo", "cells", "text",
// for a row of one line only "line", for a row counted anywhere on the line "onLine": true, for a row
// needing one of some symbols on the line too "withOne", and, for a row a wild beside the line does not
// count for or must count for, "beside": "line" or "needed"}, ...], "notes": [{"symbol", "text"}, ...]}.
std::string paySheetJson(const paySheet& s);

} // namespace slotmath
