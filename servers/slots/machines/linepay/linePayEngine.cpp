// Line tables, clearing, evaluators, scatter counts and the half-word draw
// of the line-pay machines.
#include "linePayEngine.h"

#include <algorithm>
#include <iterator>

#include "v2Lines.h"

namespace QV_SERVER_NS {

// Holds the steps the line-pay machines share: choosing the line table, clearing the spin's state
// by machine id, paying one line, counting scatters and drawing from half words. Results and drawn
// words live in SpinContext, so order matters: a clearing that resets bnsSLine must run before
// halfWordDraw::fill, or it wipes the words stored there.
const lineShape* linePayShapes(int machineLines)
{
    // Nine- and five-line machines read the same first five lines.
    return machineLines > 9 ? kLinesTwentyFive : kLinesCoded;
}

namespace {

struct machineClearing {
    uint32_t id;
    linePayClearing how;
};

// Values follow linePayClearing's field order: lineState, then the switches for bnsSLine, lineflag
// and nFeature3. lineState has no effect when the first switch is false.
constexpr machineClearing kClearings[] = {
    // The left-to-right machines report in lineflag and leave bnsSLine.
    {8016, {0, false, true, true}},
    {8017, {0, false, true, true}},
    {8018, {0, false, true, true}},
    {8020, {0, false, true, true}},
    // 8021's line loop keeps the half words it put in bnsSLine.
    {8021, {0, false, false, true}},
    // The respin machines leave nFeature3 (8119 sets it before).
    {8111, {0, true, false, false}},
    {8115, {0, true, false, false}},
    {8119, {0, true, false, false}},
};

} // namespace

linePayClearing linePayClearingOf(uint32_t id)
{
    for (const machineClearing& c : kClearings)
        if (c.id == id)
            return c.how;
    // The default members apply: bnsSLine and nFeature3 are zeroed, lineflag is kept.
    return {};
}

// Leaves nPay, posSpecial and bnsSpecial alone; a machine that needs those reset does it itself.
void clearLinePayState(SpinContext& spin, const linePayClearing& how)
{
    spin.linewithJP = -1;
    spin.bHighestPay = spin.bJackpotHit = 0;
    spin.nFeature1 = spin.nFeature2 = 0;
    if (how.clearsFeature3)
        spin.nFeature3 = 0;
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), 0);
    std::fill(std::begin(spin.g_linewon), std::end(spin.g_linewon), 0);
    if (how.clearsLineState)
        std::fill(std::begin(spin.bnsSLine), std::end(spin.bnsSLine), how.lineState);
    if (how.clearsLineFlag)
        std::fill(std::begin(spin.lineflag), std::end(spin.lineflag), 0);
}

int32_t twoWayLinePay(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet, int line)
{
    const v2Row* row = twoWayRow(t, sym, spin.bnsSLine[line]);
    return row ? row->pay * bet : 0;
}

int32_t leftLinePay(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet, int line, int* rowIndex)
{
    const v2Row* row = firstMatchRow(t, sym, rowIndex);
    if (!row)
        return 0;
    // A line outside lineflag is still paid, only its code is not stored. With no matching row the
    // entry is left as it was.
    if (line >= 0 && line < int(std::size(spin.lineflag)))
        spin.lineflag[line] = row->extra[0];
    return row->pay * bet;
}

// Counts positions, so a symbol twice on one reel adds two here but one in reelsShowing.
int countShown(SpinContext& spin, uint32_t x)
{
    int n = 0;
    for (int i = 0; i < kVideoWindow; ++i)
        n += uint32_t(spin.RR[i]) == x;
    return n;
}

int reelsShowing(SpinContext& spin, uint32_t x, int32_t* rows)
{
    int n = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        rows[r] = -1;
        for (int row = 0; row < kVideoRows; ++row) {
            // RR is stored row by row: reel 3 in the second row is entry 1 x 5 + 2 = 7.
            if (uint32_t(spin.RR[row * kVideoReels + r]) == x) {
                rows[r] = row;
                ++n;
                break;
            }
        }
    }
    return n;
}

// Needed on each spin, since index otherwise carries on from the last one.
void halfWordDraw::fill(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 20, spin.bnsSLine + 25);
    index = 0;
}

int32_t halfWordDraw::draw(SpinContext& spin, int32_t n)
{
    if (n < 1 || index >= 40)
        return 0;
    uint32_t word = uint32_t(spin.bnsSLine[25 + index / 2]);
    // With a word of 0x00030007, two draws of modulus 5 give 7 % 5 = 2, then 3.
    uint32_t half = index % 2 == 0 ? word & 0xFFFF : word >> 16;
    ++index;
    return int32_t(half % uint32_t(n));
}

} // namespace QV_SERVER_NS
