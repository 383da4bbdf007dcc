// The burglar and sheriff machines: 3009 pays each line from two tables,
// with a burglar on the reel the player chose and safes on reels 1, 3 and 5;
// 3008 breaks bottles on a line of three and hands out sheriff's stars on
// reels 1, 3 and 5. The safe, sheriff and star tables are authored data.
#include <algorithm>
#include <iterator>

#include "machineHelpers.h"
#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"
#include "videoData.h"

namespace QV_SERVER_NS {

namespace {

// Pays the lines and the reel features of 3009 and 3008. Payout puts two random words into
// nFeature1 and nFeature2, and each feature turns its word into a prize in place, or into 0 when
// it does not trigger, so that payout can add both fields without a test. Some draw tables are
// compiled in here, while the safe and sheriff tables are looked up by name in the machine data,
// and a lookup without rows means no feature.
constexpr uint32_t A = 0xFFFFFFFF; // any symbol

constexpr payRow kKwoblFirst[] = {
    {{0x2, 0x3, 0x2, 0x3, 0x2}, 1000}, {{0x2, 0x3, 0x2, 0x3, A}, 500}, {{A, 0x3, 0x2, 0x3, 0x2}, 500},
    {{0x2, 0x3, 0x2, A, A}, 25},       {{A, A, 0x2, 0x3, 0x2}, 25},    {{0x2, 0x3, A, A, A}, 5},
    {{A, A, A, 0x3, 0x2}, 5},          {{0x2, A, A, A, 0x2}, 5},
};
// The mask 0x3 lets 0x1 stand in for 0x2 on reels 2 and 4. The rows run from the highest pay down,
// so a full line meets 1000 before the 500 it also fits.
constexpr lineTable kKwoblTable1{kKwoblFirst, int(std::size(kKwoblFirst)), 1000};

// Per symbol: five, four from either end at one pay; then per symbol three
// from either end. The wild 0x1 stands on reels 2 and 4.
struct kwoblSecond {
    // Six symbols with three rows each, then six with two: 18 + 12 = 30.
    payRow rows[30];
    // Clearing rows first is what lets the constructor be constexpr before C++20.
    constexpr kwoblSecond() : rows()
    {
        constexpr uint32_t kSym[6] = {0x8, 0x10, 0x20, 0x40, 0x80, 0x100};
        constexpr int32_t kFive[6] = {500, 250, 200, 200, 100, 50};
        constexpr int32_t kFour[6] = {100, 50, 25, 25, 20, 10};
        constexpr int32_t kThree[6] = {25, 15, 10, 10, 5, 5};
        int n = 0;
        // Every row fixes reel 3 to its symbol, so rows of different symbols never fit the same
        // line. Within a symbol the five must precede the fours, and those the threes of the
        // second loop.
        for (int i = 0; i < 6; ++i) {
            uint32_t s = kSym[i], w = kSym[i] | 0x1;
            rows[n++] = {{s, w, s, w, s}, kFive[i]};
            rows[n++] = {{s, w, s, w, A}, kFour[i]};
            rows[n++] = {{A, w, s, w, s}, kFour[i]};
        }
        for (int i = 0; i < 6; ++i) {
            uint32_t s = kSym[i], w = kSym[i] | 0x1;
            rows[n++] = {{s, w, s, A, A}, kThree[i]};
            rows[n++] = {{A, A, s, w, s}, kThree[i]};
        }
    }
};
// Worked out at compile time, so filling more than 30 rows would not build.
constexpr kwoblSecond kKwoblSecondRows;
constexpr lineTable kKwoblTable2{kKwoblSecondRows.rows, 30, -1};

// 0xE takes any mix of 0x2, 0x4 and 0x8. It stands below the plain fours on purpose of pay: four
// 0x2 and a 0x4 meet 200 before the 150 for five mixed.
constexpr payRow kPlorgRows[] = {
    X(0x2, 5, 1000), X(0x4, 5, 500),  X(0x8, 5, 500),  X(0x2, 4, 200),  X(0x4, 4, 200),   X(0x8, 4, 200),
    X(0xE, 5, 150),  X(0xE, 4, 50),   X(0x2, 3, 50),   X(0x4, 3, 10),   X(0x8, 3, 10),    X(0xE, 3, 2),
    X(0x1, 5, 1000), X(0x21, 5, 200), X(0x41, 5, 200), X(0x81, 5, 100), X(0x101, 5, 100), X(0x1, 4, 100),
    X(0x21, 4, 50),  X(0x41, 4, 50),  X(0x81, 4, 10),  X(0x101, 4, 10), X(0x1, 3, 10),    X(0x21, 3, 5),
    X(0x41, 3, 5),   X(0x81, 3, 5),   X(0x101, 3, 5),  X(0x1, 2, 5),    X(0x1, 1, 1),
};
constexpr lineTable kPlorgTable{kPlorgRows, int(std::size(kPlorgRows)), 1000};

constexpr uint32_t kBurglar = 0x2;
constexpr uint32_t kSafe = 0x4;
constexpr uint32_t kBottle = 0x10;
constexpr uint32_t kSheriff = 0x200;
// Bit r stands for reel r + 1, so this is reels 1, 3 and 5.
constexpr int kOuterReels = 0b10101;

// Pairs of a running weight and a multiplier, closing at the draw's 1000: multiplier 4 has 835 -
// 685 = 150 parts.
constexpr int16_t burglarmultipleprob[] = {150, 1, 410, 2, 685, 3, 835, 4, 985, 5, 995, 10, 1000, 20};

int32_t bnsRI(int32_t word)
{
    return weightedDraw(word, burglarmultipleprob, int(std::size(burglarmultipleprob) / 2), 2, 1000)[1];
}

// Looks for the burglar only on the chosen reel; spinbtn 2 gives the mask 0b100, reel 3.
void BurglarFeature(SpinContext& spin)
{
    for (int32_t& p : spin.posSpecial)
        p = -1;
    // Comes before the shift below, which needs a small count that is not negative.
    if (spin.spinbtn != 0 && spin.spinbtn != 2 && spin.spinbtn != 4) {
        spin.nFeature1 = 0;
        return;
    }
    if (!scanScatter(spin, kBurglar, spin.posSpecial, 1 << spin.spinbtn)) {
        spin.nFeature1 = 0;
        return;
    }
    spin.nFeature1 = bnsRI(spin.nFeature1) * totalBet(spin);
}

// A row holds its running weight, the number of items k, the prize, one value passed on as it is,
// and then the items. The prize is the row's own figure and is not summed from the items.
void SafeCrackerFeature(SpinContext& spin)
{
    const videoTable& t = videoTableOf(3009, "safecrackerprobt");
    if (scanScatter(spin, kSafe, spin.posSpecial2, kOuterReels) != kOuterReels || t.rows < 1 || t.width < 5) {
        spin.nFeature2 = 0;
        return;
    }
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), 0);
    const int16_t* row = weightedDraw(spin.nFeature2, t.values, t.rows, t.width, 1000);
    // Keeps the reads inside the row and the writes within 25 cells: a table of width 9 allows 5
    // items at most.
    const int k = std::clamp<int>(row[1], 0, std::min(t.width - 4, 23));
    spin.onScrItem[0] = k;
    spin.onScrItem[1] = row[3];
    spin.nFeature2 = row[2] * totalBet(spin);
    for (int i = 0; i < k; ++i)
        spin.onScrItem[2 + i] = row[4 + i] * totalBet(spin);
    // The order only stages the opening; the prize is the row's.
    Random_Shuffle(spin.onScrItem + 2, spin.onScrItem + 2 + k);
}

// Draws in two steps: the first table gives a zero-based record number, the second holds that
// record as item count, multiplier and items. onScrItem is cleared before the trigger test, so a
// miss leaves it empty too.
void SheriffStarFeature(SpinContext& spin)
{
    const videoTable& keys = videoTableOf(3008, "sheriffprobt");
    const videoTable& stars = videoTableOf(3008, "sheriffstarnum");
    std::fill(std::begin(spin.onScrItem), std::end(spin.onScrItem), 0);
    if (scanScatter(spin, kSheriff, spin.posSpecial2, kOuterReels) != kOuterReels || keys.rows < 1 || stars.width < 3) {
        spin.nFeature1 = 0;
        return;
    }
    int record = weightedDraw(spin.nFeature1, keys.values, keys.rows, keys.width, 4000)[1];
    const int16_t* star = stars.values + std::clamp(record, 0, stars.rows - 1) * stars.width;
    const int n = std::clamp<int>(star[0], 0, std::min(stars.width - 2, 23));
    spin.onScrItem[0] = n;
    spin.onScrItem[1] = star[1];
    int32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        spin.onScrItem[2 + i] = star[2 + i] * totalBet(spin);
        sum += spin.onScrItem[2 + i];
    }
    // With a total bet of 10 the record 2, 3, 4, 5 shows items of 40 and 50 and pays 3 * 90 = 270.
    spin.nFeature1 = star[1] * sum;
}

} // namespace

mchKWOBL::mchKWOBL(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3009), strips, steer) {}

// One coin on the tables that payout plays at betpl.
int32_t mchKWOBL::linePay(SpinContext& spin, const uint32_t* symbols)
{
    return twoTablePay(spin, kKwoblTable1, kKwoblTable2, symbols, 1);
}

void mchKWOBL::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    payVideoLines(spin, kLineSetA, videoInfo().lines, [&spin](int, const uint32_t* s) {
        return twoTablePay(spin, kKwoblTable1, kKwoblTable2, s, spin.betpl);
    });
    BurglarFeature(spin);
    SafeCrackerFeature(spin);
    spin.nPay += spin.nFeature1 + spin.nFeature2;
}

mchPLORG::mchPLORG(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3008), strips, steer) {}

const lineTable& mchPLORG::lines()
{
    return kPlorgTable;
}

// Word 0 feeds the stars and word 1 the bottles. Only the first line with bottles counts.
void mchPLORG::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    payVideoLines(spin, kLineSetA, videoInfo().lines,
                  [&spin](int, const uint32_t* s) { return firstMatchPay(spin, kPlorgTable, s, spin.betpl); });
    uint32_t sym[kVideoReels];
    int line = firstLineWith(spin, kLineSetA, videoInfo().lines, kBottle, sym);
    if (line >= 0) {
        // The prize call takes the line's symbols on reels 4 and 5, which firstLineWith left in
        // sym, so it must follow that search.
        spin.nFeature2 = burgerPrizes(spin, spin.nFeature2, sym[3], sym[4], kBottle);
        recordTriggerRows(kLineSetA[line], sym, kBottle, spin.posSpecial);
    } else {
        // Otherwise the raw word would be added to the pay below.
        spin.nFeature2 = 0;
        spin.firstScrCnt = 0;
    }
    SheriffStarFeature(spin);
    spin.nPay += spin.nFeature1 + spin.nFeature2;
}

video1SourceTables burglarMachineTables()
{
    // Static, as the result keeps pointers to both arrays. Only tables compiled in here are
    // listed.
    static constexpr namedPayTable kPays[] = {
        {"kwobl1", &kKwoblTable1}, {"kwobl2", &kKwoblTable2}, {"plorg", &kPlorgTable}};
    static constexpr namedDrawTable kDraws[] = {namedDraw("burglarmultipleprob", burglarmultipleprob, 2)};
    return {kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
}

} // namespace QV_SERVER_NS
