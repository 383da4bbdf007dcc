// Ninth-line progressive on five wilds, a cannon on reels 1 and 5, a count
// scatter, and a bonus game the player picks before the spin: a wheel, a
// five-way pick or a four-stage climb.
#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

// Settles a spin from the result's words: lines first, then the cannon, the scatter and the picked
// bonus game, whose amounts are summed at the end. The bonus needs both a trigger line, flagged in
// randph2, and a choice in selectedP, which must be set before the payout runs. Unlike the
// scatter, the cannon and the bonus read random words from the same fields that later hold their
// amounts.
constexpr uint32_t kTrigger = 0x400;
constexpr uint32_t kCannonLeft = 0x200;
constexpr uint32_t kCannonRight = 0x100;
constexpr uint32_t kScatter = 0x40;
constexpr int kJackpotLine = 8;
constexpr int32_t kJackpotPay = 5000;

// The order matters because the first matching row pays: five of 0x1 also fit the mask 0x3, and
// must meet their own row of 5000 before that one of 500.
constexpr payRow kRows[] = {
    X(0x1, 5, 5000), X(0x1, 4, 1000), X(0x3, 5, 500), X(0x5, 5, 400), X(0x9, 5, 200), X(0x1, 3, 100), X(0x3, 4, 100),
    X(0x5, 4, 100),  X(0x11, 5, 75),  X(0x21, 5, 75), X(0x81, 5, 75), X(0x9, 4, 25),  X(0x21, 4, 25), X(0x81, 4, 25),
    X(0x11, 4, 20),  X(0x1, 2, 10),   X(0x3, 3, 10),  X(0x3, 2, 5),   X(0x5, 3, 5),   X(0x5, 2, 2),   X(0x9, 3, 5),
    X(0x11, 3, 5),   X(0x21, 3, 5),   X(0x21, 2, 2),  X(0x81, 3, 5),
};
constexpr lineTable kTable{kRows, int(std::size(kRows)), 5000};

constexpr int16_t cannonprob[] = {10, 2,  20, 3,  30, 4,  40, 5,  50, 6,  60, 7,  70, 8,   80,
                                  9,  90, 10, 95, 15, 96, 20, 97, 25, 98, 45, 99, 75, 100, 100};
// One row a stage, five choices each. The zeros grow from none to three, so each stage is easier
// to fail than the one before.
constexpr int32_t kStages[4][5] = {{5, 10, 15, 20, 25}, {0, 20, 30, 40, 50}, {0, 0, 40, 65, 90}, {0, 0, 0, 100, 210}};

void ZokkaCanonFeature(SpinContext& spin)
{
    int32_t left[kVideoReels], right[kVideoReels];
    // Two scans, because each half of the cannon counts on its own reel only.
    bool l = scanScatter(spin, kCannonLeft, left, 0b00001) != 0;
    bool r = scanScatter(spin, kCannonRight, right, 0b10000) != 0;
    spin.posSpecial[0] = left[0];
    spin.posSpecial[4] = right[4];
    // A draw of 92 lies between the bounds 90 and 95 and gives 15, so a total bet of 20 wins 300.
    // With one half missing, the zero replaces the random word.
    spin.nFeature1 =
        l && r ? weightedDraw(spin.nFeature1, cannonprob, int(std::size(cannonprob) / 2), 2, 100)[1] * totalBet(spin)
               : 0;
}

void scatterIW(SpinContext& spin)
{
    static constexpr int32_t kCountPay[6] = {0, 0, 2, 5, 20, 100};
    spin.nFeature3 = kCountPay[scatterCount(scanScatter(spin, kScatter, spin.bnsSpecial))] * totalBet(spin);
}

constexpr int16_t wheelprob[] = {5,   25, 15,  50, 25,  75, 50,  125, 70,  150, 95,
                                 170, 96, 450, 97, 680, 98, 800, 99,  900, 100, 1000};
constexpr int32_t kPick[5] = {399, 200, 100, 50, 30};

int32_t wheelPrize(int32_t word)
{
    return weightedDraw(word, wheelprob, int(std::size(wheelprob) / 2), 2, 100)[1];
}

int32_t climb(SpinContext& spin, int32_t unit)
{
    // The loop may stop before the last two stages, yet the sum reads all four entries, so old
    // values must go.
    spin.onScrItem[2] = spin.onScrItem[3] = 0;
    for (int n = 0; n < 4; ++n) {
        // The first two stages are always played; a zero in the second or third ends the climb but
        // keeps what was won.
        if (n >= 2 && spin.onScrItem[n - 1] == 0)
            break;
        spin.compete[n] = reduceWord(spin.compete[n], 5);
        spin.onScrItem[n] = kStages[n][spin.compete[n]] * unit;
    }
    int32_t sum = spin.onScrItem[0] + spin.onScrItem[1] + spin.onScrItem[2] + spin.onScrItem[3];
    // Clearing the last stage doubles everything: 5 + 20 + 40 + 100 = 165 units pay 330.
    return spin.onScrItem[3] != 0 ? sum * 2 : sum;
}

// trigger: the symbols of the trigger line's reels 1-5 (zero without one);
// its reels 4 and 5 multiply the bonus game.
void flanticfeature(SpinContext& spin, const uint32_t (&trigger)[kVideoReels])
{
    if (spin.selectedP == 0 || spin.randph2 == 0) {
        spin.nFeature2 = 0;
        return;
    }
    spin.firstScrCnt = 1;
    // Reel 5 raises the factor only when reel 4 also has the trigger: 1 without reel 4, 2 with it,
    // 4 with both.
    if (trigger[3] & kTrigger)
        spin.firstScrCnt = (trigger[4] & kTrigger) ? 4 : 2;
    // The bonus is paid on the line bet: factor 2 and betpl 5 make a unit of 10, so a pick of 200
    // wins 2000.
    int32_t unit = spin.firstScrCnt * spin.betpl;
    switch (spin.selectedP) {
    case 1:
        spin.nFeature2 = wheelPrize(spin.nFeature2) * unit;
        break;
    case 2:
        spin.nFeature2 = kPick[reduceWord(spin.nFeature2, 5)] * unit;
        break;
    case 3:
        spin.nFeature2 = climb(spin, unit);
        break;
    default:
        spin.nFeature2 = 0; // not a game of this machine
        break;
    }
}

} // namespace

mchZKFLANT::mchZKFLANT(const ReelNode* strips, const int32_t* steer) : videoProgressive(3004, strips, steer) {}

const lineTable& mchZKFLANT::lines()
{
    return kTable;
}

void mchZKFLANT::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    for (int i = 0; i < 4; ++i)
        spin.compete[i] = result.words[2 + i];

    spin.randph2 = 0;
    spin.nFeature3 = 0;
    payJackpotLines(spin, kTable, kJackpotLine, kJackpotPay);
    uint32_t sym[kVideoReels];
    int line = firstLineWith(spin, kLineSetA, videoInfo().lines, kTrigger, sym);
    // Stays zero without a trigger line, as sym is copied only when one was found.
    uint32_t trigger[kVideoReels] = {};
    if (line >= 0) {
        recordTriggerRows(kLineSetA[line], sym, kTrigger, spin.posSpecial2);
        spin.randph2 = 1;
        spin.specialLine2 = line;
        std::copy(sym, sym + kVideoReels, trigger);
    }
    ZokkaCanonFeature(spin);
    scatterIW(spin);
    if (line < 0) {
        spin.randph2 = 0;
        // Removes the unused random word, so it cannot reach the sum below.
        spin.nFeature2 = 0;
    }
    flanticfeature(spin, trigger);
    spin.nPay += spin.nFeature1 + spin.nFeature2 + spin.nFeature3;
}

video1SourceTables zkflantMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"zkflant", &kTable}};
    static constexpr namedDrawTable kDraws[] = {namedDraw("cannonprob", cannonprob, 2),
                                                namedDraw("wheelprob", wheelprob, 2)};
    // The stages are listed as one flat run of 4 * 5 = 20 values, row after row.
    static constexpr namedValueTable kValues[] = {{"stages", &kStages[0][0], 20}, namedValues("pick", kPick)};
    video1SourceTables t{kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
