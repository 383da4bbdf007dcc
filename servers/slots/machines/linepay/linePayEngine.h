// The line-pay engine: the machines whose pays, codes and feature draws the
// client works out again from the same result record. They stand on the
// second series' data notation and walks; here are what they add: the line
// table by line count, the line loop with its clearing, the two line
// evaluators (two-way into bnsSLine, left to right into lineflag), the
// half-word draw for machines that need more than twenty draws, the
// scatter counts, and the layout record with the machine group's values.
#pragma once

#include <cstdint>
#include <utility>

#include "spinContext.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"
#include "video2Machine.h"

namespace QV_SERVER_NS {

// The lines of a machine of that line count: the twenty-five-line table, or
// the nine-line one whose first five lines are also the five-line table.
const lineShape* linePayShapes(int machineLines);

// What the spin clears before the lines (the common skeleton).
struct linePayClearing {
    int32_t lineState = 0;       // what bnsSLine is set to
    bool clearsLineState = true; // false: bnsSLine is left as it is
    bool clearsLineFlag = false; // the left-to-right machines clear lineflag
    bool clearsFeature3 = true;  // false: nFeature3 is left as it is
};
void clearLinePayState(SpinContext& spin, const linePayClearing& how);
// The clearing a line-pay machine's spin makes before its lines: the common
// one for a machine not listed.
linePayClearing linePayClearingOf(uint32_t id);

// The line loop over the given line table: pay(line, sym) is the line's
// evaluator, its result goes to onScrItem, g_linewon (first fifteen lines)
// and nPay; then after(line, sym) runs the machine's per-line feature
// tests. `lines` is read before every turn and bounded by the machine's
// line count.
template <class Pay, class After>
void payLinePayLines(SpinContext& spin, const linePayClearing& how, const lineShape* shapes, int machineLines,
                     Pay&& pay, After&& after)
{
    clearLinePayState(spin, how);
    for (int line = 0; line < twoWayLinesToPlay(spin, machineLines); ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, shapes[line], sym);
        int32_t p = pay(line, static_cast<const uint32_t*>(sym));
        spin.onScrItem[line] = p;
        if (line < kVideoLineSlots)
            spin.g_linewon[line] = p;
        spin.nPay += p;
        after(line, static_cast<const uint32_t*>(sym));
    }
}

// The same over the table of the machine's line count.
template <class Pay, class After>
void payLinePayLines(SpinContext& spin, const linePayClearing& how, int machineLines, Pay&& pay, After&& after)
{
    payLinePayLines(spin, how, linePayShapes(machineLines), machineLines, std::forward<Pay>(pay),
                    std::forward<After>(after));
}

// The two-way evaluator: the first row to hold from either end; its code
// (plus 5 from the right) goes to bnsSLine[line]; pay x bet.
int32_t twoWayLinePay(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet, int line);
// The left-to-right evaluator: the first row to hold; its code goes to
// lineflag[line]; pay x bet. Codes sit in the row's first further word.
int32_t leftLinePay(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet, int line,
                    int* rowIndex = nullptr);

// Visible positions (of fifteen) whose symbol is exactly x.
int countShown(SpinContext& spin, uint32_t x);
// Reels that show exactly x in one of their rows (stop, above, below), the
// first such row of each in rows (-1: none); returns the reel count.
int reelsShowing(SpinContext& spin, uint32_t x, int32_t* rows);

// The half-word draw: the record's twenty words are copied into bnsSLine
// 25-44 and each draw takes the next half of a word, low half first. A
// draw of a modulus below one is 0 and takes nothing; past the fortieth
// every draw is 0 and reads nothing.
class halfWordDraw {
public:
    void fill(SpinContext& spin, const tag_SLOTS_RESULT& result);
    int32_t draw(SpinContext& spin, int32_t n);
    int used() const { return index; }

private:
    int index = 0;
};

// The layout values of the machine's group: the reel window (six values)
// and the three stop heights; false for an id without a line-pay layout.
bool linePayGroupValues(uint32_t id, int16_t* window, int16_t* heights);

// A line-pay machine: the data's strips, lines and bet limits, the layout
// record of its group, and the client's bet-per-line limit.
class linePayMachine : public video2Machine {
public:
    explicit linePayMachine(uint32_t id);
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override;

protected:
    linePayClearing clearing() const { return linePayClearingOf(machineId); }
};

} // namespace QV_SERVER_NS
