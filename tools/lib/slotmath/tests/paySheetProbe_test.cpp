// Every row of every listed machine's pay sheet (what its help page and
// pay-table picture show) put to the machine's own evaluation: the row's
// symbols are placed on blank strips, played at one coin and at the most
// coins on one line, and what the machine pays must be what the row says
// (within the row's range where its pay is drawn). The placing and the
// reading of a row here are the player's: a row of several bits on a reel
// means any of them there, in every mix; a row counted anywhere stands off
// the line.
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
#include "paySheet.h"
#include "placedSpin.h"
#include "spinGlobals.h"
#include "stopChances.h"

namespace {

using namespace slotmath;
namespace srv = QV_SERVER_NS;
using words = std::array<int32_t, kPlacedWords>;

std::vector<uint32_t> bitsOf(uint32_t mask)
{
    std::vector<uint32_t> out;
    for (int b = 0; b < 32; ++b)
        if (mask >> b & 1u)
            out.push_back(uint32_t(1) << b);
    return out;
}

// The reels a row names, one cell a reel: its own cells (a row counted
// anywhere on the reels its cells name stands on the first `count` of
// them), or its symbol on the first `count` reels.
std::vector<uint32_t> cellsOf(const payLine& row, int reels)
{
    if (!row.cells.empty()) {
        std::vector<uint32_t> c = row.cells;
        int left = row.anywhere ? row.count : reels;
        for (uint32_t& v : c)
            if (v && left-- <= 0)
                v = 0;
        return c;
    }
    std::vector<uint32_t> c(size_t(reels), 0);
    for (int r = 0; r < row.count && r < reels; ++r)
        c[size_t(r)] = row.symbol;
    return c;
}

// Every placement the row stands for (each mix of the bits its cells
// allow), at most `cap` of them spread over the whole set.
std::vector<placedWindow> placements(const payLine& row, int reels, size_t cap = 256)
{
    const std::vector<uint32_t> cells = cellsOf(row, reels);
    std::vector<std::vector<uint32_t>> choices;
    size_t total = 1;
    for (uint32_t c : cells) {
        choices.push_back(c ? bitsOf(c) : std::vector<uint32_t>{srv::kBlankSymbol});
        total *= choices.back().size();
    }
    std::vector<placedWindow> out;
    const size_t step = std::max<size_t>(1, total / cap);
    for (size_t k = 0; k < total; k += step) {
        placedWindow w;
        size_t rest = k;
        for (size_t r = 0; r < choices.size() && r < size_t(kPlacedReels); ++r) {
            const uint32_t s = choices[r][rest % choices[r].size()];
            rest /= choices[r].size();
            // Off the line: above it on even reels, below on odd, so that
            // no line holds them.
            if (row.anywhere && s != srv::kBlankSymbol)
                (r % 2 ? w.below : w.above)[r] = s;
            else
                w.line[r] = s;
        }
        out.push_back(w);
    }
    return out;
}

const words kWords[] = {
    [] { words w; w.fill(1); return w; }(),
    [] { words w; w.fill(2147483646); return w; }(),
    [] { words w{}; uint32_t x = 12345; for (int32_t& v : w) v = int32_t((x = x * 1103515245u + 12345u) % 2147483646u + 1); return w; }(),
    [] { words w{}; uint32_t x = 777; for (int32_t& v : w) v = int32_t((x = x * 1103515245u + 12345u) % 2147483646u + 1); return w; }(),
};

std::string rowName(const payLine& row)
{
    std::ostringstream o;
    o << std::hex << "0x" << row.symbol << std::dec << " x" << row.count << (row.anywhere ? " anywhere" : "") << " = "
      << row.one;
    if (row.oneTo > row.one)
        o << "-" << row.oneTo;
    o << "/" << row.most;
    if (row.mostTo > row.most)
        o << "-" << row.mostTo;
    if (!row.text.empty())
        o << " (" << row.text << ")";
    return o.str();
}

// Whether a row stands for a placement: every reel the row names holds one
// of its bits and the others none, on the line for a line row, off it for
// one counted anywhere.
bool stands(const payLine& row, const placedWindow& w, bool anywhere, int reels)
{
    if (row.anywhere != anywhere)
        return false;
    const std::vector<uint32_t> cells = cellsOf(row, reels);
    for (int r = 0; r < reels; ++r) {
        const uint32_t c = cells[size_t(r)];
        const uint32_t s = anywhere ? (r % 2 ? w.below : w.above)[size_t(r)] : w.line[size_t(r)];
        if (c ? !(c & s) : s != srv::kBlankSymbol)
            return false;
    }
    return true;
}

// What is wrong with one row; empty when the machine pays it as shown. A
// placement pays what the best row standing for it says: "any bar" pays
// its own where three of one bar pay more.
std::string rowFault(placedMachine& m, const paySheet& s, const payLine& row)
{
    const bool jackpot = row.text.find("PROGRESSIVE") != std::string::npos;
    std::ostringstream why;
    for (const placedWindow& w : placements(row, m.reels())) {
        const payLine* best = &row;
        for (const payLine& other : s.rows)
            if (stands(other, w, row.anywhere, m.reels()) &&
                std::max(other.most, other.mostTo) > std::max(best->most, best->mostTo))
                best = &other;
        const int64_t oneTo = std::max(best->one, best->oneTo), mostTo = std::max(best->most, best->mostTo);
        bool hit = false;
        for (const words& ws : kWords) {
            const placedOutcome one = m.evaluate(w, 1, 1, ws);
            const placedOutcome most = m.evaluate(w, s.mostCoins, 1, ws);
            hit = hit || m.evaluate(w, s.mostCoins, m.lines(), ws).jackpot || one.jackpot || most.jackpot;
            if (!jackpot && (one.pay < best->one || one.pay > oneTo || most.pay < best->most || most.pay > mostTo))
                why << "pays " << one.pay << "/" << most.pay;
            if (jackpot && &ws == &kWords[std::size(kWords) - 1] && !hit)
                why << "wins no progressive";
            if (!why.str().empty()) {
                std::ostringstream placed;
                placed << std::hex;
                for (int r = 0; r < m.reels(); ++r)
                    placed << (r ? "," : "") << (w.line[size_t(r)] != srv::kBlankSymbol ? w.line[size_t(r)]
                                                 : w.above[size_t(r)] != srv::kBlankSymbol ? w.above[size_t(r)]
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
    for (uint32_t id : listedMachineIds()) {
        paySheet sheet;
        std::string why;
        if (!machineLayoutPays(id, sheet, why))
            continue;  // no sheet: the page says its pays are not listed
        std::unique_ptr<placedMachine> m = placedMachine::of(id);
        ASSERT_NE(m, nullptr) << id;
        std::string faults;
        for (const payLine& row : sheet.rows) {
            ++rows;
            const std::string f = rowFault(*m, sheet, row);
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
