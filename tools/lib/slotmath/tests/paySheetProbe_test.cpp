// Every row of every listed machine's pay sheet (what its help page and
// pay-table picture show) put to the machine's own evaluation: the row's
// symbols are placed on blank strips, played at one coin and at the most
// coins on one line, and what the machine pays must be what the row says
// (within the row's range where its pay is drawn). The placing and the
// reading of a row here are the player's: a row of several bits on a reel
// means any of them there, in every mix; a row counted anywhere stands off
// the line, and one made with its wilds just above or below the line has
// them there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "allMachines.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "testSamples.h"
#include "ownLineRows.h"
#include "paySheet.h"
#include "placedSpin.h"
#include "rowSharingNotes.h"
#include "../../../../servers/slots/tests/testSpin.h"
#include "stopChances.h"
#include "videoEngine.h"

namespace {

using namespace slotmath;
namespace srv = QV_SERVER_NS;
using words = std::array<int32_t, kPlacedWords>;

// The reels a row names, one cell a reel: its own cells (a row counted
// anywhere on the reels its cells name stands on `count` of them: the
// first, or with one symbol fixed on its reel, that one and the first of
// the other's, as the page reads "{0x400} on reel 3 and 2 {0x200}"), or
// its symbol on the first `count` reels.
std::vector<uint32_t> cellsOf(const payLine& row, int reels)
{
    if (!row.cells.empty())
        return row.anywhere ? countedCells(row.cells, row.count) : row.cells;
    std::vector<uint32_t> c(size_t(reels), 0);
    for (int r = 0; r < row.count && r < reels; ++r)
        c[size_t(r)] = row.symbol;
    return c;
}

const words kWords[] = {
    [] {
        words w;
        w.fill(1);
        return w;
    }(),
    [] {
        words w;
        w.fill(2147483646);
        return w;
    }(),
    [] {
        words w{};
        uint32_t x = 12345;
        for (int32_t& v : w)
            v = int32_t((x = x * 1103515245u + 12345u) % 2147483646u + 1);
        return w;
    }(),
    [] {
        words w{};
        uint32_t x = 777;
        for (int32_t& v : w)
            v = int32_t((x = x * 1103515245u + 12345u) % 2147483646u + 1);
        return w;
    }(),
};

std::string rowName(const payLine& row)
{
    std::ostringstream o;
    o << std::hex << "0x" << row.symbol << std::dec << " x" << row.count << (row.anywhere ? " anywhere" : "")
      << (row.onLine ? " on the line" : "");
    if (row.withOne)
        o << std::hex << " with 0x" << row.withOne << std::dec;
    o << " = " << row.one;
    if (row.oneTo > row.one)
        o << "-" << row.oneTo;
    o << "/" << row.most;
    if (row.mostTo > row.most)
        o << "-" << row.mostTo;
    if (!row.text.empty())
        o << " (" << row.text << ")";
    return o.str();
}

// Whether a placed cell shows a symbol (an empty cell holds none, the
// blank no symbol of a row).
bool shows(uint32_t cell)
{
    return cell != 0 && cell != srv::kBlankSymbol;
}

// Whether a placement's line holds what a row needs there besides its
// cells: one or more of the bits it needs, and for a row counted on the line
// so many of its symbols, on any reels.
bool needsMet(const payLine& row, const placedWindow& w, int reels)
{
    bool with = !row.withOne;
    int counted = 0;
    for (int r = 0; r < reels; ++r) {
        const uint32_t s = w.line[size_t(r)];
        with = with || (s & row.withOne);
        counted += shows(s) && !(s & ~row.symbol);
    }
    return with && (!row.onLine || counted >= row.count);
}

// Whether a row stands for a placement: every reel the row names holds one
// of its bits and the others none, on the line for a line row, off it for
// one counted anywhere.
bool stands(const payLine& row, const placedWindow& w, bool anywhere, int reels)
{
    if (row.anywhere != anywhere || row.line > 1 || !needsMet(row, w, reels))
        return false;
    if (row.onLine)
        return true;
    const std::vector<uint32_t> cells = cellsOf(row, reels);
    for (int r = 0; r < reels; ++r) {
        const uint32_t c = cells[size_t(r)];
        const uint32_t s = anywhere ? w.above[size_t(r)] | w.below[size_t(r)] : w.line[size_t(r)];
        if (c ? !(c & s) : shows(s))
            return false;
    }
    return true;
}

// Whether a line row is made by a placement on the line as a player reads
// a sheet whose lines pay the first row of its table they make: what it
// needs on the line is there, and every reel the row names holds one of its
// bits (an empty cell the machine's blank), whatever the reels it leaves
// open show.
bool makes(const payLine& row, const placedWindow& w, int reels, uint32_t blank)
{
    if (row.anywhere || row.line > 1 || !needsMet(row, w, reels))
        return false;
    if (row.onLine)
        return true;
    const std::vector<uint32_t> cells = cellsOf(row, reels);
    for (int r = 0; r < reels; ++r) {
        const uint32_t c = cells[size_t(r)], s = w.line[size_t(r)] ? w.line[size_t(r)] : blank;
        if (c && !(c & s))
            return false;
    }
    return true;
}

// A row of one line only, placed on that line's rows: what that line alone
// pays at one coin.
std::string ownLineFault(placedMachine& m, const std::vector<lineShape>& shapes, const payLine& row)
{
    if (size_t(row.line) > shapes.size())
        return "names line " + std::to_string(row.line) + " of " + std::to_string(shapes.size());
    for (const placedWindow& w : placements(cellsOf(row, m.reels()), false))
        for (const words& ws : kWords) {
            const int64_t pay = ownLinePay(m, placedOnLine(w, shapes[size_t(row.line - 1)]), row.line, ws);
            if (pay < row.one || pay > std::max(row.one, row.oneTo))
                return "line " + std::to_string(row.line) + " pays " + std::to_string(pay);
        }
    return {};
}

// The lines a row stands for: a row counted on the line, its symbols on
// every set of so many reels in every mix with one or more it needs; a row
// needing a symbol on the line, each mix of its cells with that symbol on
// the first reel it leaves open where the mix lacks one.
std::vector<placedWindow> rowLines(const payLine& row, int reels)
{
    std::vector<placedWindow> out;
    if (row.onLine) {
        for (unsigned set = 1; set < (1u << reels); ++set) {
            std::vector<uint32_t> cells(size_t(reels), 0);
            int n = 0;
            for (int r = 0; r < reels; ++r)
                if (set >> r & 1u)
                    cells[size_t(r)] = row.symbol, ++n;
            if (n != row.count)
                continue;
            for (const placedWindow& w : placements(cells, false))
                if (stands(row, w, false, reels))
                    out.push_back(w);
        }
        return out;
    }
    for (placedWindow w : placements(cellsOf(row, reels), row.anywhere)) {
        bool with = !row.withOne;
        for (int r = 0; r < reels; ++r)
            with = with || (w.line[size_t(r)] & row.withOne);
        for (int r = 0; r < reels && !with; ++r)
            if (!w.line[size_t(r)] && !w.above[size_t(r)] && !w.below[size_t(r)])
                w.line[size_t(r)] = row.withOne & (~row.withOne + 1), with = true;
        if (with)
            out.push_back(w);
    }
    // Counted anywhere, the symbols stand in any rows off the line: all in
    // one, and each reel's apart from the rest too (all in one row only
    // where the row says it needs that).
    const bool oneRow = row.text.find(kOneRow) != std::string::npos;
    for (size_t i = 0, placed = out.size(); row.anywhere && i < placed && i < 8; ++i) {
        const std::vector<placedWindow> mixes = offLineRowMixes(out[i]);
        out.insert(out.end(), mixes.begin(),
                   oneRow ? mixes.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(mixes.size())) : mixes.end());
    }
    return out;
}

// What is wrong with one row; empty when the machine pays it as shown. A
// placement pays what the best row standing for it says: "any bar" pays
// its own where three of one bar pay more. Where the sheet says a line pays
// the first row of its table it makes, a placement of a fixed line row pays
// the first row listed that it makes.
std::string rowFault(placedMachine& m, const paySheet& s, const payLine& row, const std::vector<lineShape>& shapes)
{
    if (row.line > 1)
        return ownLineFault(m, shapes, row);
    const bool jackpot = row.text.find("PROGRESSIVE") != std::string::npos;
    std::ostringstream why;
    std::vector<placedWindow> shown = rowLines(row, m.reels());
    if (shown.empty())
        return "stands for no line";
    // A row made only with its wilds beside the line: all of them just above it.
    if (row.beside == besideRule::needed)
        for (placedWindow& w : shown)
            for (int r = 0; r < m.reels(); ++r)
                std::swap(w.above[size_t(r)], w.line[size_t(r)]);
    for (const placedWindow& w : shown) {
        const payLine* best = &row;
        if (s.firstRowPays && !row.anywhere && row.oneTo == 0 && row.mostTo == 0) {
            const auto first = std::find_if(s.rows.begin(), s.rows.end(),
                                            [&](const payLine& other) { return makes(other, w, m.reels(), s.blank); });
            best = first == s.rows.end() ? &row : &*first;
        } else
            for (const payLine& other : s.rows)
                if (stands(other, w, row.anywhere, m.reels()) &&
                    std::max(other.most, other.mostTo) > std::max(best->most, best->mostTo))
                    best = &other;
        const int64_t oneTo = std::max(best->one, best->oneTo), mostTo = std::max(best->most, best->mostTo);
        bool hit = false;
        for (const words& ws : kWords) {
            // A line row of a longer-reel sheet pays the line's own part:
            // what its symbols pay off the line is the rows counted anywhere's.
            const bool part = !row.anywhere && m.reels() > 3;
            const placedOutcome one = part ? m.linePart(w, 1, ws) : m.evaluate(w, 1, 1, ws);
            const placedOutcome most = part ? m.linePart(w, s.mostCoins, ws) : m.evaluate(w, s.mostCoins, 1, ws);
            hit = hit || m.evaluate(w, s.mostCoins, m.lines(), ws).jackpot || one.jackpot || most.jackpot;
            if (!jackpot && (one.pay < best->one || one.pay > oneTo || most.pay < best->most || most.pay > mostTo))
                why << "pays " << one.pay << "/" << most.pay;
            if (jackpot && &ws == &kWords[std::size(kWords) - 1] && !hit)
                why << "wins no progressive";
            if (!why.str().empty()) {
                std::ostringstream placed;
                placed << std::hex;
                for (int r = 0; r < m.reels(); ++r)
                    placed << (r ? "," : "")
                           << (shows(w.line[size_t(r)])    ? w.line[size_t(r)]
                               : shows(w.above[size_t(r)]) ? w.above[size_t(r)]
                                                           : w.below[size_t(r)]);
                return why.str() + " for " + placed.str() + (best != &row ? " (as " + rowName(*best) + ")" : "");
            }
        }
    }
    return {};
}

TEST(PaySheetProbe, EveryRowOfEveryListedMachineIsWhatTheMachinePays)
{
    privateDataDir data;
    srv::registerAllMachines();
    int rows = 0, wrong = 0, machines = 0;
    for (uint32_t id : qvtest::machineSample(listedMachineIds())) {
        paySheet sheet;
        std::string why;
        if (!machineLayoutPays(id, sheet, why))
            continue; // no sheet: the page says its pays are not listed
        std::unique_ptr<placedMachine> m = placedMachine::of(id);
        ASSERT_NE(m, nullptr) << id;
        std::string faults;
        const std::vector<lineShape> shapes = machineLineShapes(id);
        for (const payLine& row : sheet.rows) {
            ++rows;
            const std::string f = rowFault(*m, sheet, row, shapes);
            if (!f.empty()) {
                ++wrong;
                faults += "\n  " + rowName(row) + ": " + f;
            }
        }
        machines += !faults.empty();
        EXPECT_TRUE(faults.empty()) << id << faults;
    }
    EXPECT_EQ(wrong, 0) << wrong << " of " << rows << " rows over " << machines << " machines";
}

} // namespace

namespace {

constexpr uint32_t kB = 0x10000000;

struct findingRow {
    uint32_t machine;
    std::vector<uint32_t> cells;
    bool anywhere;
    int64_t one, oneTo, most, mostTo;
    const char* text; // a part of the row's text; "" for none asked
};

// Rows a player missed or read wrong on the sheets read from tables:
// 4017's feature prizes shown as their symbol count and its scatter said
// only to start a feature; 1011's wild mixes, sequence and wild-and-blank
// lines; 2050's ticker and stock pick; 8020's thief bonus and the reel-3
// wild that multiplies; 7003's pick and tokens; 8104's wilds with a blank or a
// second blank symbol; machines sharing a source (3016's own top, 8120's
// reveal bonus, 3044's one-coin column, 6006's lone 0x1); 6001's column
// of the most coins a line; 6003's and 2022's lines of one line alone;
// 4008's and 3018's runs with a symbol after them that lowers the pay;
// 2048's and 3013's rows read in their table's order.
const findingRow kFindings[] = {
    // 3003's cows pay times 2 to 10 with one on reel 3, by how many of the
    // others share its row (the old row read 400 for the rows it was put in).
    {3003, {0x400, 0x400, 0x400, 0x400, 0x400}, true, 200, 1000, 1000, 5000, "BY WHICH OF THEM SHARE A ROW"},
    {3003, {0x400, 0, 0x400, 0, 0}, true, 4, 6, 20, 30, "BY WHICH OF THEM SHARE A ROW"},
    {3003, {0x200, 0x200, 0x200, 0x200, 0x200}, true, 100, 0, 500, 0, "TIMES THE TOTAL BET"},
    // 8113's lances joust only in one row.
    {8113, {0x4, 0, 0, 0, 0x8}, true, 1, 63, 5, 315, "ALL IN ONE ROW"},
    {4017, {0x20, 0x20, 0x20, 0x20, 0x20}, false, 200, 350, 1000, 1750, "DRAWN PRIZE"},
    {4017, {0x2, 0x2, 0x2, 0x2, 0x2}, true, 300, 0, 1500, 0, "TIMES THE TOTAL BET"},
    {4017, {0x2, 0x2, 0x2, 0x2, 0x2}, true, 10, 0, 50, 0, "TIMES THE TOTAL BET"},
    {1011, {0x40, 0xc0, 0x80}, false, 400, 0, 800, 0, ""},
    {1011, {0x2, 0x4, 0x1}, false, 300, 0, 600, 0, ""},
    {1011, {0x8, 0x10, 0x20}, false, 50, 0, 100, 0, ""},
    {1011, {0xc0, 0xc0, kB}, false, 5, 0, 10, 0, ""},
    {2050, {0, 0x10, 0x10, 0x10, 0}, true, 1, 75, 5, 375, "TIMES THE TOTAL BET"},
    {2050, {0x8, 0, 0x8, 0, 0x8}, true, 3, 188, 15, 940, "DRAWN PRIZE"},
    {2050, {0, 0x2, 0x2, 0x2, 0x2}, false, 300, 0, 1500, 0, ""},
    {8020, {0x2, 0x2, 0x2, 0, 0}, false, 30, 3600, 150, 18000, "DRAWN PRIZE"},
    {8020, {0x200, 0x200, 0x208, 0x200, 0x200}, false, 250, 1250, 1250, 6250, ""},
    // The pick pays 10 to 500 a coin of the line; the respin's words (which
    // show other strips) are no spin of it and do not make it 0.
    {7003, {0x400, 0x400, 0x400, 0x400}, false, 10, 500, 100, 5000, "DRAWN PRIZE"},
    // Its tokens: an amount of total bets the client shows, never paid.
    {7003, {0x800, 0x800, 0x800, 0x800}, true, 0, 0, 0, 0, "A TOKEN OF 1 TIMES THE TOTAL BET, NOT PAID"},
    {7003, {0x1000, 0x1000, 0x1000, 0x1000}, true, 0, 0, 0, 0, "A TOKEN OF 2 TIMES THE TOTAL BET, NOT PAID"},
    {7003, {0x2000, 0x2000, 0x2000, 0x2000}, true, 0, 0, 0, 0, "A TOKEN OF 5 TIMES THE TOTAL BET, NOT PAID"},
    {8104, {kB, 0x410, 0x410}, false, 5, 0, 15, 0, ""},
    // One wild beside no pair pays 2, and so does 0x20 beside a wild.
    {8104, {0x10000061, 0x100003ae, 0x410}, false, 2, 0, 6, 0, ""},
    {8104, {0x20, 0x400, 0x100007ef}, false, 2, 0, 6, 0, ""},
    // 1005's wild stands in for 0x800 only beside another 0x800: those
    // lines are rows of their own.
    {1005, {0x1000037f, 0x400, 0x800}, false, 10, 0, 20, 0, ""},
    {1005, {0x400, 0x400, 0x800}, false, 40, 0, 80, 0, ""},
    {3016, {0x2000, 0x2000, 0x2000, 0x2000, 0x2000}, false, 5000, 0, 25000, 0, ""},
    {3016, {0x40, 0x40, 0x40, 0x40, 0x40}, false, 100, 0, 500, 0, ""},
    {8120, {0x800, 0x800, 0x800}, false, 10, 1500, 50, 7500, "DRAWN PRIZE"},
    {8120, {0x400, 0x100018fc, 0x10001bfc}, false, 2, 0, 10, 0, ""}, // a lone 0x400
    {3044, {0x20, 0x20, 0x20}, false, 2, 0, 1600, 0, ""},
    {6006, {0x1, 0x100000fd, 0x1000007b}, false, 1, 0, 2, 0, ""},
    // A wild that counts also from just above or below a blank on the
    // line: three so pay a lesser prize than three on the line.
    {1007, {0x10, 0x10, 0x10}, false, 1000, 0, 10000, 0, "ALL ON THE LINE"},
    {1007, {0x10, 0x10, 0x10}, false, 200, 0, 1000, 0, "ONE OR MORE JUST ABOVE OR BELOW THE LINE"},
    {1008, {0x10, 0x10, 0x10}, false, 200, 0, 1000, 0, "ONE OR MORE JUST ABOVE OR BELOW THE LINE"},
    {9006, {0x10, 0x10, 0x10}, false, 1000, 0, 5000, 0, "ALL ON THE LINE"},
    // Coins that fill the lines one by one: the most coins' column is
    // three coins on the line (nine played), each coin paying at its rank.
    {6001, {0x1, 0x1, 0x1}, false, 2000, 0, 20000, 0, ""},
    {6001, {0x2, 0x2, 0x2}, false, 300, 0, 1000, 0, ""},
    // A line of symbols one line pays otherwise than the others.
    {6003, {0x1, 0x1, 0x1}, false, 50000, 0, 50000, 0, "ON LINE 5 ONLY: BOTTOM, CENTRE, TOP ROWS"},
    {2022, {0x20, 0x20, 0x20}, false, 40000, 0, 40000, 0, "ON LINE 3 ONLY: BOTTOM ROW"},
    // 4008's runs pay less where a 0x200 stands on a reel after them: the
    // run's row names every other symbol there, and the run with 0x200
    // after it is a row of its own.
    {4008, {0x100, 0x100, 0x100, 0x100, 0x100000ff}, false, 1000, 0, 5000, 0, ""},
    {4008, {0x100, 0x100, 0x100, 0x100, 0x200}, false, 500, 0, 2500, 0, ""},
    {4008, {0x100, 0x100, 0x100, 0, 0x200}, false, 50, 0, 250, 0, ""},
    {4008, {0x4, 0x4, 0x4, 0x200, 0}, false, 5, 25, 25, 125, "DRAWN PRIZE"},
    // 3018's four 0x2 pay 500 alone, 200 with 0x80 after them.
    {3018, {0x2, 0x2, 0x2, 0x2, 0x80}, false, 200, 0, 1000, 0, ""},
    {3018, {0x2, 0x2, 0x2, 0x2, 0x800}, false, 100, 0, 500, 0, ""},
    // Runs touching neither end of the line (4025's and 3018's tables name
    // them), and a symbol on reels apart with any symbol between (8014's
    // circuit and angler bonuses on reels 1, 3 and 5).
    {4025, {0, 0x10, 0x10, 0x10, 0}, false, 50, 0, 250, 0, ""},
    {4025, {0, 0x2, 0x2, 0x2, 0}, false, 40, 0, 200, 0, ""},
    {4025, {0, 0, 0x20, 0x20, 0}, false, 1, 0, 5, 0, ""},
    {3018, {0, 0x4, 0x4, 0x4, 0}, false, 20, 0, 100, 0, ""},
    {8014, {0x80, 0x100003ff, 0x80, 0x100003ff, 0x80}, false, 1, 1314, 10, 13140, "DRAWN PRIZE"},
    {8014, {0x40, 0x100003ff, 0x40, 0x100003ff, 0x40}, false, 5, 592, 50, 5920, "DRAWN PRIZE"},
    // 2048 and 3013 pay the first row of their table a line makes: runs
    // touching neither end are rows, and a row mixing a symbol with one
    // whose own runs come earlier in the table pays the least of its mixes
    // (five {0x40} pay their own 25,000 first), no range.
    {2048, {0, 0x1, 0x1, 0x1, 0}, false, 25, 0, 125, 0, ""},
    {2048, {0, 0x2, 0x2, 0x2, 0}, false, 50, 0, 250, 0, ""},
    {2048, {0, 0x40, 0x40, 0x40, 0}, false, 5, 0, 25, 0, ""},
    {3013, {0, 0x40, 0x40, 0x40, 0}, false, 250, 0, 750, 0, ""},
    {3013, {0x440, 0x440, 0x440, 0x440, 0x440}, false, 250, 0, 750, 0, ""},
    // 3032 reads its rows on reels 2-4 (reel 1 switches lines on): a mix
    // of 0x2 and 0x4 there pays 5, of 0x8, 0x10 and 0x20 20, three of any
    // symbol 2 (the pure threes are rows of their own paying more), and
    // its wild 0x40, which multiplies, is no choice of those rows: its
    // note says what it pays; three of it pay their own.
    {3032, {0, 0x6, 0x6, 0x6}, false, 5, 0, 10, 0, ""},
    {3032, {0, 0x38, 0x38, 0x38}, false, 20, 0, 40, 0, ""},
    {3032, {0, 0x3f, 0x3f, 0x3f}, false, 2, 0, 4, 0, ""},
    {3032, {0, 0x40, 0x40, 0x40}, false, 2000, 0, 5000, 0, ""},
    {3032, {0, 0x20, 0x20, 0x20}, false, 200, 0, 500, 0, ""},
    // 2014's trigger at three coins: the free spins the server plays.
    {2014, {0x300, 0x300, 0x300}, false, 0, 0, 30, 0, "10 FREE SPINS AT 3 COINS, THEIR SUM PAID 3 TIMES"},
    // 3015's line of doubles of different classes, and its bee run that a
    // double bee anywhere on the line doubles.
    {3015, {0x802, 0x20080, 0x2008, 0, 0}, false, 25, 0, 125, 0, ""},
    {3015, {0x802, 0x20080, 0x2008, 0x8200, 0}, false, 50, 0, 250, 0, ""},
    {3015, {0x802, 0x20080, 0x2008, 0x8200, 0x80020}, false, 100, 0, 500, 0, ""},
    {3015, {0x10000, 0x30000, 0x10000, 0, 0}, false, 20, 0, 100, 0, ""},
    // Lines paid from two tables: a line row carries the line's own part,
    // the feature of the reel the player chose (3009's burglar on {0x2})
    // being its row counted anywhere's; the tables' rows on reels 1 and 5.
    {3009, {0x2, 0x2, 0, 0, 0}, false, 5, 0, 25, 0, ""},
    {3009, {0x2, 0, 0, 0, 0x2}, false, 5, 0, 25, 0, ""},
    {3009, {0x2, 0, 0, 0, 0}, true, 1, 20, 5, 100, "DRAWN PRIZE"},
    {3002, {0x4, 0, 0, 0, 0x4}, false, 3, 0, 15, 0, ""},
    {3002, {0x1, 0x1, 0x1, 0, 0}, false, 10, 0, 50, 0, ""},
    // 3002's pick of three different symbols on reels 2-4, none paying
    // alone: a drawn prize counted off the line.
    {3002, {0, 0x20, 0x40, 0x80, 0}, true, 1, 100, 5, 500, "A DRAWN PRIZE, TIMES THE TOTAL BET"},
    // 2045's ends pay beside its first table: a run with its symbol on the
    // far end pays both.
    {2045, {0x2, 0x2, 0, 0, 0x2}, false, 2, 0, 10, 0, ""},
    {2045, {0x8, 0x8, 0x8, 0, 0x8}, false, 33, 0, 165, 0, ""},
    // 3018's run of three {0x2} before its scatter 0x1 on reel 4 pays 50.
    {3018, {0x2, 0x2, 0x2, 0x1000107d, 0x10001fff}, false, 50, 0, 250, 0, ""},
    // Its ninth line pays 0x2 then four 0x1 10,000 where the count pays
    // 5,000 on every other line.
    {3015,
     {0x2, 0x1, 0x1, 0x1, 0x1},
     false,
     10000,
     0,
     50000,
     0,
     "ON LINE 9 ONLY: BOTTOM, CENTRE, BOTTOM, CENTRE, BOTTOM ROWS FROM THE LEFT"},
};

struct findingNote {
    uint32_t machine, symbol;
    const char* text;
};

// What pays otherwise than a row, said in words.
const findingNote kNotes[] = {
    {3003, 0x400,
     "WITH ONE ON REEL 3 THEY PAY BY HOW MANY OF THE OTHERS STAND IN ITS ROW (NONE, 1, 2 AND SO ON). 5 {0x400}: "
     "200, 300, 400, 500, 1000. 4 {0x400}: 20, 30, 40, 50. 3 {0x400}: 10, 15, 20. 2 {0x400}: 4, 6 TIMES THE TOTAL "
     "BET"},
    // The lone diver's prize beside the line: 0x8 0x1 on reels 1 and 2 pay
    // 3 on the line and 3-20 times the total bet more.
    {2045, 0x1,
     "ALONE ON REEL 2 OR 4 IT FETCHES THE PRIZE OF THE BEST SYMBOL ON THE REEL YOU SEND IT TO (1, 3 OR 5), "
     "WHEREVER THEY STAND. 2 OF THEM FETCH ONE FROM EACH OF REELS 1, 3 AND 5: {0x8} 3-20, {0x4} 2-15, {0x2} 1-10 "
     "TIMES THE TOTAL BET"},
    {2047, 0x1, "ALONE ON REEL 2 OR 4 IT FETCHES THE PRIZE OF THE BEST SYMBOL ON THE REEL YOU SEND IT TO"},
    {8004, 0x80,
     "3 {0x80} ALONE ON REELS 3, 4 AND 5, ON THE LINE OR OFF IT, PAY 2 TIMES THE TOTAL BET AND START A FEATURE, AS 3 "
     "{0x100} ANYWHERE DO: OFF THE LINE {0x80} COUNTS AS {0x100}"},
    {2050, 0, "RUNS PAY FROM EITHER END OF A LINE"},
    {2050, 0x1, "STANDS IN FOR EVERY SYMBOL, ON REELS 2 AND 4 ONLY"},
    {7003, 0x1, "STANDS IN FOR EVERY SYMBOL BUT {0x2}"},
    {8120, 0x1, "ON REELS 1, 2 AND 3 IT MULTIPLIES THE PAY BY 3"},
    // A wild of one reel, for a few symbols: 8020's multiplier symbol.
    {8020, 0x8, "STANDS IN FOR EVERY SYMBOL BUT {0x1} {0x2} {0x4} {0x10} {0x20}, ON REEL 3 ONLY"},
    {8020, 0x8, "ON REEL 3 IT MULTIPLIES THE PAY BY 2 OR 3 OR 5"},
    {3007, 0x1, "STANDS IN ONLY FOR {0x20} {0x40} {0x80} {0x100}"},
    // Classic wilds that leave a symbol alone where the machine does not
    // let them stand in for it on every line.
    {1005, 0x400, "STANDS IN FOR EVERY SYMBOL BUT {0x800}"},
    {1006, 0x400, "STANDS IN FOR EVERY SYMBOL BUT {0x800}"},
    {1012, 0x40, "STANDS IN FOR EVERY SYMBOL BUT {0x20}"},
    // 3032's wild on reels 2-4 (reel 1 only switches lines on), each one on
    // a line multiplying by 2.
    {3032, 0x40, "STANDS IN FOR EVERY SYMBOL"},
    {3032, 0x40, "ON REELS 2, 3 AND 4 IT MULTIPLIES THE PAY BY 2, EACH ONE ON THE LINE AGAIN (TWO: BY 4)"},
    // A wild whose multiplier counts once a line, however many stand in.
    {3001, 0x2, "ON REELS 1, 2, 3, 4 AND 5 IT MULTIPLIES THE PAY BY 2, ONCE A LINE"},
    {4002, 0x1, "ON REELS 1, 2, 3, 4 AND 5 IT MULTIPLIES THE PAY BY 2, ONCE A LINE"},
    {1041, 0x10,
     "JUST ABOVE OR BELOW A BLANK ON THE LINE IT COUNTS ON THE LINE TOO, BUT NOT FOR A ROW ALL ON THE LINE"},
    {8110, 0x10,
     "JUST ABOVE OR BELOW A BLANK ON THE LINE IT COUNTS ON THE LINE TOO, BUT NOT FOR A ROW ALL ON THE LINE"},
    // Lines paid from two tables at once, the best row of each added.
    {3009, 0, "ROWS OF {0x2} PAY BESIDE THE ROWS OF THE OTHER SYMBOLS"},
    {3002, 0, "ROWS OF {0x1} {0x2} {0x4} PAY BESIDE THE ROWS OF THE OTHER SYMBOLS"},
    // The reel's feature pays on the reel the player chose, each choice
    // asked (the rows read reel 1, a plain spin's choice).
    {3009, 0x2, "PAYS ON THE REEL YOU CHOSE, REEL 1, 3 OR 5, WHEREVER IT STOPS THERE: 1-20 TIMES THE TOTAL BET, DRAWN"},
    {3002, 0x1, "PAYS ON THE REEL YOU CHOSE, REEL 1, 3 OR 5, WHEREVER IT STOPS THERE: 1-10 TIMES THE TOTAL BET, DRAWN"},
    {3002, 0x4, "PAYS ON THE REEL YOU CHOSE, REEL 1, 3 OR 5, WHEREVER IT STOPS THERE: 3-20 TIMES THE TOTAL BET, DRAWN"},
    // 3018's rows are its own table's (its source lists 3003's and 3021's too).
    {3018, 0, "A LINE PAYS THE FIRST ROW OF THIS TABLE IT MAKES, NOT ITS BEST"},
    {2048, 0, "A LINE PAYS THE FIRST ROW OF THIS TABLE IT MAKES, NOT ITS BEST"},
    {3013, 0, "A LINE PAYS THE FIRST ROW OF THIS TABLE IT MAKES, NOT ITS BEST"},
    // 3015 pays fives and fours of a class before its line of doubles,
    // threes after it.
    {3015, 0, "A LINE PAYS THE FIRST OF THESE IT MAKES: ANY 5 OR 4 ON THE LINE, THEN THE OTHER ROWS, THEN ANY 3"},
    {3015, 0, "ROWS OF {0x10000} PAY BESIDE THE ROWS OF THE OTHER SYMBOLS"},
};

} // namespace

TEST(PaySheetProbe, TheFoundFaultsAreRowsAndNotes)
{
    privateDataDir data;
    srv::registerAllMachines();
    std::map<uint32_t, paySheet> sheets;
    for (const findingRow& f : kFindings) {
        SCOPED_TRACE(f.machine);
        paySheet& s = sheets[f.machine];
        std::string why;
        if (s.rows.empty()) {
            ASSERT_TRUE(machineLayoutPays(f.machine, s, why)) << why;
        }
        const auto row = std::find_if(s.rows.begin(), s.rows.end(), [&](const payLine& r) {
            return r.cells == f.cells && r.anywhere == f.anywhere && (!f.anywhere || r.one == f.one) &&
                   r.text.find(f.text) != std::string::npos;
        });
        ASSERT_NE(row, s.rows.end()) << "no row for "
                                     << rowName({f.cells[0], int(f.cells.size()), f.anywhere, f.one, f.most, "",
                                                 f.oneTo, f.mostTo, f.cells});
        EXPECT_EQ(row->one, f.one);
        EXPECT_EQ(row->oneTo, f.oneTo);
        EXPECT_EQ(row->most, f.most);
        EXPECT_EQ(row->mostTo, f.mostTo);
        EXPECT_NE(row->text.find(f.text), std::string::npos) << row->text;
    }
    for (const findingNote& n : kNotes) {
        SCOPED_TRACE(n.machine);
        paySheet& s = sheets[n.machine];
        std::string why;
        if (s.rows.empty()) {
            ASSERT_TRUE(machineLayoutPays(n.machine, s, why)) << why;
        }
        EXPECT_TRUE(std::any_of(s.notes.begin(), s.notes.end(), [&](const payNote& p) {
            return p.symbol == n.symbol && p.text.rfind(n.text, 0) == 0;
        })) << n.text;
    }
}

// A machine's table rows of a run and "any but one symbol" after it hold
// one another's mixes (4008: 0x100 x3 then two of anything but 0x200):
// where the runs' rows pay every line as the machine does, none of them is
// left on the sheet as a range no line pays; only the drawn prizes are.
TEST(PaySheetProbe, RunRowsHoldingOneAnothersMixesAreNoRanges)
{
    privateDataDir data;
    srv::registerAllMachines();
    paySheet s;
    std::string why;
    ASSERT_TRUE(machineLayoutPays(4008, s, why)) << why;
    int drawn = 0;
    for (const payLine& r : s.rows) {
        if (r.text.find("DRAWN PRIZE") != std::string::npos) {
            ++drawn;
            continue;
        }
        EXPECT_EQ(r.oneTo, 0) << rowName(r);
        EXPECT_EQ(r.mostTo, 0) << rowName(r);
    }
    EXPECT_GT(drawn, 0);
}

// A wild that multiplies is no choice of a mixed row: the row would read
// "5-2000" as if something were drawn where nothing is (3032's {0x2}/{0x4}
// mixes beside its wild 0x40, three of which pay 2,000). Its rows name the
// other symbols at their own fixed pays, the wild's note says how it
// multiplies, and a reel the machine does not read for the line (3032's
// reel 1, which switches its rows above and below on) is named by no row;
// runs do not pay from either end there.
TEST(PaySheetProbe, AMultiplyingWildIsNoChoiceOfAMixedRow)
{
    privateDataDir data;
    srv::registerAllMachines();
    paySheet s;
    std::string why;
    ASSERT_TRUE(machineLayoutPays(3032, s, why)) << why;
    ASSERT_FALSE(s.wilds.empty());
    for (const payLine& r : s.rows) {
        SCOPED_TRACE(rowName(r));
        EXPECT_EQ(r.oneTo, 0);
        EXPECT_EQ(r.mostTo, 0);
        ASSERT_EQ(r.cells.size(), 4u);
        EXPECT_EQ(r.cells[0], 0u) << "reel 1 only switches lines on";
        for (uint32_t c : r.cells)
            EXPECT_TRUE(c == 0 || c == 0x40 || !(c & 0x40)) << std::hex << c;
    }
    for (const payNote& n : s.notes)
        EXPECT_EQ(n.text.find("EITHER END"), std::string::npos) << n.text;
    EXPECT_FALSE(s.eitherEnd);
}

namespace {

// Machines paying a line by how many of a class stand anywhere on it: each
// class's rows "any N of {...} on the line", a pay level each (3015's plain
// symbol, then with one or more of its double at twice the pay), and no row
// of runs or mixes of those symbols (3015's old page: {0x1}/{0x8} x5 at
// 20-2,500, which no line pays).
TEST(PaySheetProbe, LinesPaidByCountListTheirCountRows)
{
    privateDataDir data;
    srv::registerAllMachines();
    const struct {
        uint32_t machine, symbol;
        int count;
        uint32_t withOne;
        int64_t one, most;
    } cases[] = {
        {3015, 0x3, 5, 0x2, 5000, 25000}, {3015, 0x1, 5, 0, 2500, 12500}, {3015, 0x1, 4, 0, 250, 1250},
        {3015, 0x3, 3, 0x2, 40, 200},     {3015, 0x4, 5, 0, 1000, 5000},  {3015, 0xc, 4, 0x8, 200, 1000},
        {3015, 0x30, 3, 0x20, 20, 100},   {3015, 0x4000, 3, 0, 5, 25},    {3015, 0xc000, 5, 0x8000, 500, 2500},
        {3012, 0x1, 5, 0, 5000, 25000},   {3012, 0x2, 3, 0, 14, 70},      {3012, 0x80, 4, 0, 20, 100},
    };
    std::map<uint32_t, paySheet> sheets;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        paySheet& s = sheets[c.machine];
        std::string why;
        if (s.rows.empty()) {
            ASSERT_TRUE(machineLayoutPays(c.machine, s, why)) << why;
        }
        const auto row = std::find_if(s.rows.begin(), s.rows.end(), [&](const payLine& r) {
            return r.onLine && r.symbol == c.symbol && r.count == c.count && r.withOne == c.withOne;
        });
        ASSERT_NE(row, s.rows.end()) << std::hex << "no row of any " << c.count << " of 0x" << c.symbol << " with 0x"
                                     << c.withOne;
        EXPECT_EQ(row->one, c.one);
        EXPECT_EQ(row->most, c.most);
        EXPECT_TRUE(row->cells.empty());
    }
    for (const auto& [id, s] : sheets) {
        SCOPED_TRACE(id);
        uint32_t counted = 0;
        for (const payLine& r : s.rows)
            counted |= r.onLine ? r.symbol : 0;
        for (const payLine& r : s.rows) {
            uint32_t bits = 0;
            for (uint32_t c : r.cells)
                bits |= c;
            // A row of one line alone names the line it pays on.
            EXPECT_TRUE(r.onLine || r.anywhere || r.line || !bits || (bits & ~counted)) << rowName(r);
        }
    }
}

// The lines of a five-reel machine as its evaluation reads them are the
// lines its class names (0 the stop's row, 1 the row above it, 2 the row
// below): every machine played on the first or the second set of lines.
// The rows of one line alone are placed on them.
TEST(PaySheetProbe, FiveReelLinesAreFoundAsTheMachinePlaysThem)
{
    srv::registerAllMachines();
    size_t count = 0;
    const srv::videoClass* classes = srv::videoClasses(count);
    int asked = 0;
    for (size_t i = 0; i < count; ++i) {
        const srv::videoClass& c = classes[i];
        const srv::lineShape* shapes = srv::videoLineShapes(c.shape);
        if (!shapes || c.reels != 5 || c.lines < 2 || c.lines > 9 || !srv::machineFactory::find(c.id))
            continue;
        SCOPED_TRACE(c.id);
        std::vector<lineShape> expected;
        for (int l = 0; l < c.lines; ++l) {
            lineShape s{};
            for (size_t r = 0; r < s.size(); ++r)
                s[r] = shapes[l][r] == 1 ? -1 : shapes[l][r] == 2 ? 1 : 0;
            expected.push_back(s);
        }
        EXPECT_EQ(machineLineShapes(c.id), expected);
        ++asked;
    }
    EXPECT_GE(asked, 10);
}

} // namespace
