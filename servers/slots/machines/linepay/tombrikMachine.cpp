// Machine 8113: the lines, the treasure rows, the jousting and the trolls.
#include "tombrikMachine.h"

#include <algorithm>
#include <iterator>

#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kTroll = 0x1, kLanceLeft = 0x4, kLanceRight = 0x8;
// Code in the pay table that starts the treasure bonus. LinePayDRUV08_TOMBRIK replaces it with 3,
// so it does not stay in bnsSLine.
constexpr int32_t kTreasureCode = 13;

// Ten rows of three awards and a code item (0 the 500 marker, 1 the
// shield, 2 the multiplier item, 3 collect the next row, 4 the end).
constexpr int32_t g_TreasureAwards[10][4] = {
    {10, 15, 20, 0}, {10, 20, 25, 1}, {20, 25, 30, 2},  {20, 25, 30, 4},  {20, 30, 40, 4},
    {25, 30, 50, 3}, {30, 40, 75, 4}, {30, 50, 100, 4}, {50, 75, 200, 4}, {75, 100, 250, 0},
};
constexpr int32_t g_TreasureMults[5] = {2, 3, 4, 5, 10};
// Codes and awards share the fourth column's type and are told apart by value alone. This works
// because the smallest award is 10; an award below 5 would be taken for a code.
enum : int32_t { kMarker500, kShield, kMultiplier, kCollectNext, kEnd };

// Outcome rows 0-2; entries 0-4 the passes, 5 the final choice.
constexpr int32_t g_JoustAwards[3][6] = {{5, 6, 8, 10, 14, 20}, {2, 2, 3, 4, 6, 4}, {1, 1, 2, 3, 3, 2}};

// The words are signed, and a negative one would give a negative remainder and so an index before
// the table. The unsigned value keeps every % result at zero or above.
uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randNums[i]);
}

// Appends the picks of one treasure bonus to compete, never past its end.
class pickLog {
public:
    void add(SpinContext& spin, int32_t v)
    {
        // A pick that no longer fits is dropped from the log only; the bonus total is counted
        // apart from it.
        if (n < int(std::size(spin.compete)))
            spin.compete[n++] = v;
    }

private:
    int n = 0;
};

} // namespace

mchDRUV08_TOMBRIK::mchDRUV08_TOMBRIK() : linePayMachine(8113), paytable(table("paytable")) {}

void mchDRUV08_TOMBRIK::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // The payout reads its words from spin.randNums and not from the result, so the copy has to
    // come first.
    std::copy(result.words, result.words + 20, spin.randNums);
    PayoutDRUV08_TOMBRIK(spin);
}

void mchDRUV08_TOMBRIK::PayoutDRUV08_TOMBRIK(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), kLinesSecond, data().lines,
        [&](int line, const uint32_t* sym) { return LinePayDRUV08_TOMBRIK(spin, sym, line); },
        [](int, const uint32_t*) {});
    spin.nPay += scatterTrolls(spin);
    // The break limits a spin to one joust, even if lances face each other on several rows.
    for (int row = 0; row < kVideoRows; ++row) {
        if (uint32_t(spin.RR[row * kVideoReels]) == kLanceLeft &&
            uint32_t(spin.RR[row * kVideoReels + 4]) == kLanceRight) {
            spin.nPay += calcJoustingBonus(spin);
            break;
        }
    }
}

int32_t mchDRUV08_TOMBRIK::LinePayDRUV08_TOMBRIK(SpinContext& spin, const uint32_t* sym, int line) const
{
    // The first matching row decides, so the order of the pay table is the priority between wins.
    const v2Row* row = firstMatchRow(paytable, sym);
    if (!row)
        return 0;
    spin.bnsSLine[line] = row->extra[0];
    int32_t pay = row->pay * spin.betpl;
    if (row->extra[0] == kTreasureCode) {
        spin.bnsSLine[line] = 3;
        pay += calcTreasureBonus(spin, line);
    }
    return pay;
}

int32_t mchDRUV08_TOMBRIK::scatterTrolls(SpinContext& spin)
{
    int32_t rows[kVideoReels];
    int reels = reelsShowing(spin, kTroll, rows);
    // With fewer than three reels times is 0, and that zero is still stored in nFeature3. Four
    // reels at 4 coins on 10 lines give 5 * 40 = 200.
    int32_t times = reels == 3 ? 2 : reels == 4 ? 5 : reels == 5 ? 100 : 0;
    spin.nFeature3 = times * spin.betpl * spin.lines;
    return spin.nFeature3;
}

int32_t mchDRUV08_TOMBRIK::calcJoustingBonus(SpinContext& spin)
{
    // Percent odds of outcomes 0-2 on each pass.
    static constexpr int32_t joustOdds[3][5] = {{40, 37, 38, 40, 75}, {58, 48, 37, 22, 10}, {2, 15, 25, 38, 15}};
    // Counted in total bets, and multiplied by lines and coins only at the end.
    int32_t total = 0;
    bool unhorsed = false;
    for (int pass = 0; pass < 5 && !unhorsed; ++pass) {
        int32_t r = int32_t(word(spin, pass) % 100);
        // r up to and including the running sum: outcome 0 covers one
        // value more than its odds, as the client counts it.
        int k = 0;
        int32_t sum = joustOdds[0][pass];
        // For r = 41 in pass 1, 41 > 40 raises the sum to 98 and stops at outcome 1; r = 99 goes
        // on to outcome 2. The k < 2 test keeps k inside the three rows.
        while (k < 2 && r > sum)
            sum += joustOdds[++k][pass];
        spin.compete[pass] = k;
        total += g_JoustAwards[k][pass];
        // Outcome 2 still pays its award for this pass, then ends the joust and forfeits the final
        // choice.
        unhorsed = k == 2;
    }
    if (!unhorsed) {
        int32_t f = int32_t(word(spin, 5) % 3);
        spin.compete[5] = f;
        total += g_JoustAwards[f][5];
    }
    spin.nFeature1 = total * spin.lines * spin.betpl;
    return spin.nFeature1;
}

// Words have fixed places: 0 to 8 for rows 1 to 9, 9 for row 10, 10 to 12 for the multipliers and
// 13 for the shield. A second bonus line therefore repeats the same picks.
int32_t mchDRUV08_TOMBRIK::calcTreasureBonus(SpinContext& spin, int line)
{
    pickLog picks;
    int32_t total = 0;
    bool marker500 = false, shield = false, over = false;
    for (int r = 1; r <= 9 && !over; ++r) {
        const int32_t* items = g_TreasureAwards[r - 1];
        int item = int(word(spin, r - 1) % 4);
        picks.add(spin, (r - 1) * 4 + item);
        int32_t x = items[item];
        if (x == kMarker500) {
            // The marker pays nothing yet. It counts only if the rows are finished without an end.
            marker500 = true;
        } else if (x == kShield) {
            shield = true;
        } else if (x == kMultiplier) {
            for (int j = 0; j < 3; ++j) {
                int32_t m = int32_t(word(spin, 10 + j) % 5);
                picks.add(spin, m);
                total += g_TreasureAwards[2][j] * g_TreasureMults[m];
            }
        } else if (x == kCollectNext) {
            // Only row 6 holds it, so the next row is always inside the table.
            const int32_t* next = g_TreasureAwards[r];
            total += next[0] + next[1] + next[2];
            // Together with the loop's own step this goes from row 6 to row 8, so row 7 is not
            // picked from as well as collected.
            ++r;
        } else if (x == kEnd) {
            if (shield) {
                // Modulo 3 leaves out the code item, so the shield's replacement is an award. The
                // shield is then used up, and the next end stops the bonus.
                int w = int(word(spin, 13) % 3);
                picks.add(spin, (r - 1) * 4 + w);
                total += items[w];
                shield = false;
            } else {
                over = true;
            }
        } else {
            total += x;
        }
    }
    if (!over) {
        if (marker500) {
            // The 500 takes the place of row 10: word 9 is not read and no pick is logged.
            total += 500;
        } else {
            int item = int(word(spin, 9) % 4);
            picks.add(spin, 9 * 4 + item);
            int32_t x = g_TreasureAwards[9][item];
            total += x == kMarker500 ? 500 : x;
        }
    }
    // Counted from one, and overwritten by each later bonus line of the spin.
    spin.nFeature2 = line + 1;
    // Paid on the coins of one line, unlike the joust and the trolls, which multiply by the lines
    // too.
    return total * spin.betpl;
}

} // namespace QV_SERVER_NS
