// Machines 2045 and 2047, one design over different symbols: a line pays
// its matching outer symbols plus a first and a second table; divers on
// reels 2 and 4 fetch prizes from the other reels (a lone diver only from
// the reel the player sent it to), three symbols on reels 2-4 draw an
// award, and three on reels 1, 3 and 5 start a dive competition whose
// winner, when it is the player's diver, draws a bonus.
#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t A = 0xFFFFFFFF; // any symbol
constexpr uint32_t kDiver = 0x1;   // also the wild of reels 2 and 4
constexpr uint32_t kHigh = 0x8, kMiddle = 0x4, kLow = 0x2;
constexpr int32_t kTop = 2500;

// S S' S S' S, four and three from either end, then pairs from either end;
// S' is S or the wild.
struct diverFirstRows {
    payRow rows[21] = {};
    constexpr diverFirstRows()
    {
        const struct {
            uint32_t s;
            int32_t four, three, pair;
        } kinds[] = {{kHigh, 300, 30, 3}, {kMiddle, 200, 20, 2}, {kLow, 100, 10, 1}};
        int n = 0;
        for (const auto& k : kinds) {
            const uint32_t s = k.s, w = k.s | kDiver;
            rows[n++] = {{s, w, s, w, s}, kTop};
            rows[n++] = {{s, w, s, w, A}, k.four};
            rows[n++] = {{A, w, s, w, s}, k.four};
            rows[n++] = {{s, w, s, A, A}, k.three};
            rows[n++] = {{A, A, s, w, s}, k.three};
        }
        for (const auto& k : kinds) {
            rows[n++] = {{k.s, k.s | kDiver, A, A, A}, k.pair};
            rows[n++] = {{A, A, A, k.s | kDiver, k.s}, k.pair};
        }
    }
};
constexpr diverFirstRows kFirstRows;
constexpr lineTable kFirstTable{kFirstRows.rows, 21, kTop};

// Per symbol, in the machine's order: five, reels 1-4, 2-5, 1-3, 3-5.
struct diverSecondRows {
    payRow rows[30] = {};
    constexpr explicit diverSecondRows(const uint32_t (&order)[6])
    {
        constexpr int32_t kPays[6][5] = {{300, 100, 100, 25, 25}, {250, 50, 50, 18, 18}, {200, 40, 40, 12, 12},
                                         {150, 30, 30, 9, 9},     {100, 20, 20, 6, 6},   {50, 10, 10, 4, 4}};
        int n = 0;
        for (int i = 0; i < 6; ++i) {
            const uint32_t s = order[i], w = order[i] | kDiver;
            const int32_t* p = kPays[i];
            rows[n++] = {{s, w, s, w, s}, p[0]};
            rows[n++] = {{s, w, s, w, A}, p[1]};
            rows[n++] = {{A, w, s, w, s}, p[2]};
            rows[n++] = {{s, w, s, A, A}, p[3]};
            rows[n++] = {{A, A, s, w, s}, p[4]};
        }
    }
};

constexpr uint32_t kQvqOrder[6] = {0x800, 0x400, 0x200, 0x100, 0x80, 0x40};
constexpr uint32_t kVrunOrder[6] = {0x400, 0x100, 0x800, 0x80, 0x40, 0x20};
constexpr diverSecondRows kQvqSecondRows(kQvqOrder);
constexpr diverSecondRows kVrunSecondRows(kVrunOrder);

// Dive scores by word mod 100: the two machines count the bands from
// opposite ends.
constexpr int16_t kQvqDives[] = {30, 1, 58, 2, 78, 3, 88, 4, 91, 5, 94, 6, 96, 7, 98, 8, 99, 9, 100, 10};
constexpr int16_t kVrunDives[] = {1, 10, 2, 9, 4, 8, 6, 7, 9, 6, 12, 5, 22, 4, 42, 3, 70, 2, 100, 1};

// A diver's prize by class, the three-symbol award and the competition bonus.
constexpr int16_t kHighPrize[] = {15, 20, 40, 10, 70, 8, 150, 6, 575, 4, 1000, 3};
constexpr int16_t kMiddlePrize[] = {20, 15, 50, 8, 110, 5, 250, 4, 600, 3, 1000, 2};
constexpr int16_t kLowPrize[] = {20, 10, 60, 7, 140, 4, 270, 3, 600, 2, 1000, 1};
constexpr int16_t kAward[] = {5,   25, 10,  24,  15,  23,  20,  22,  25,  21,  30,  20,  40,  19,  50,   18,  60,
                              17,  80, 16,  100, 15,  120, 14,  140, 13,  160, 12,  180, 11,  210, 10,   240, 9,
                              270, 8,  330, 7,   440, 6,   620, 5,   800, 4,   980, 3,   990, 2,   1000, 1};
constexpr int16_t kBonus[] = {1, 100, 2, 75, 4, 60, 6, 50, 9, 40, 12, 30, 22, 25, 42, 20, 70, 15, 100, 10};

} // namespace

// One machine's symbols and tables.
struct diverDesign {
    uint32_t id;
    lineTable second;
    uint32_t award[kVideoReels];   // reels 2, 3, 4
    uint32_t trigger[kVideoReels]; // reels 1, 3, 5
    const int16_t* dives;          // ten (key, score) rows
};

namespace {

const diverDesign kQvq{
    2045, {kQvqSecondRows.rows, 30, -1}, {0, 0x20, 0x20, 0x20, 0}, {0x10, 0, 0x10, 0, 0x10}, kQvqDives};
const diverDesign kVrun{
    2047, {kVrunSecondRows.rows, 30, -1}, {0, 0x10, 0x1000, 0x2000, 0}, {0x200, 0, 0x200, 0, 0x200}, kVrunDives};

int32_t outerPay(const uint32_t* s)
{
    for (uint32_t k : {kHigh, kMiddle, kLow})
        if ((s[0] & k) && (s[4] & k))
            return k == kHigh ? 3 : k == kMiddle ? 2 : 1;
    return 0;
}

int32_t diverLine(SpinContext& spin, const diverDesign& d, const uint32_t* s, int32_t bet)
{
    return outerPay(s) * bet + twoTablePay(spin, kFirstTable, d.second, s, bet);
}

// The diver's prize of a class, in multiples of the total bet, by its word mod 1000.
int32_t classPrize(SpinContext& spin, uint32_t cls)
{
    if (cls == kHigh)
        return weightedDraw(spin.nFeature3, kHighPrize, 6, 2, 1000)[1];
    if (cls == kMiddle)
        return weightedDraw(spin.randph1, kMiddlePrize, 6, 2, 1000)[1];
    return weightedDraw(spin.randph2, kLowPrize, 6, 2, 1000)[1];
}

// The best class a reel shows: its row and prize, firstScrCnt counting it.
void fetchPrize(SpinContext& spin, int reel)
{
    for (uint32_t cls : {kHigh, kMiddle, kLow})
        for (int row = 0; row < kVideoRows; ++row)
            if (uint32_t(spin.RR[row * kVideoReels + reel]) & cls) {
                spin.posSpecial[reel] = row;
                spin.bnsSpecial[reel] = classPrize(spin, cls);
                ++spin.firstScrCnt;
                return;
            }
}

void DiverFeature(SpinContext& spin)
{
    for (int32_t& b : spin.bnsSpecial)
        b = 0;
    spin.firstScrCnt = 0;
    const int divers = scatterCount(scanScatter(spin, kDiver, spin.posSpecial, 0b01010));
    if (divers == 2) {
        for (int reel : {0, 2, 4})
            fetchPrize(spin, reel);
    } else if (divers == 1 && (spin.spinbtn == 0 || spin.spinbtn == 2 || spin.spinbtn == 4)) {
        fetchPrize(spin, spin.spinbtn);
    }
    if (spin.firstScrCnt == 0)
        spin.posSpecial[1] = spin.posSpecial[3] = -1;
    for (int32_t& b : spin.bnsSpecial)
        b *= totalBet(spin);
}

void ThreeSymbolAward(SpinContext& spin, const diverDesign& d)
{
    for (int32_t& p : spin.posSpecial2)
        p = -1;
    int32_t rows[kVideoReels] = {-1, -1, -1, -1, -1};
    if (scanOwnSymbols(spin, d.award, rows) != 0b01110) {
        spin.nFeature1 = 0;
        return;
    }
    for (int r = 1; r <= 3; ++r)
        spin.posSpecial2[r] = rows[r];
    spin.nFeature1 = weightedDraw(spin.nFeature1, kAward, int(std::size(kAward) / 2), 2, 1000)[1] * totalBet(spin);
}

// The competition keeps the award's rows of reels 2 and 4 beside its own.
void DiveCompetition(SpinContext& spin, const diverDesign& d)
{
    int32_t rows[kVideoReels] = {-1, -1, -1, -1, -1};
    if (scanOwnSymbols(spin, d.trigger, rows) != 0b10101) {
        spin.nFeature2 = 0;
        for (int32_t& c : spin.compete)
            c = 0;
        return;
    }
    for (int r : {0, 2, 4})
        spin.posSpecial2[r] = rows[r];
    for (int32_t& c : spin.compete)
        c = weightedDraw(c, d.dives, 10, 2, 100)[1] * totalBet(spin);
    spin.nFeature2 = 1;
}

// The player's diver (dives 0-4) wins on a tie as well.
void CompetitionBonus(SpinContext& spin)
{
    if (!spin.nFeature2) {
        spin.competeWinner = 0;
        return;
    }
    int64_t sums[3] = {0, 0, 0};
    for (int i = 0; i < 15; ++i)
        sums[i / 5] += spin.compete[i];
    const bool won = sums[0] >= sums[1] && sums[0] >= sums[2];
    spin.competeWinner = won ? weightedDraw(spin.competeWinner, kBonus, 10, 2, 100)[1] * totalBet(spin) : 0;
}

} // namespace

diverMachine::diverMachine(const diverDesign& d, const ReelNode* strips, const int32_t* steer)
    : videoMachine(*findVideoClass(d.id), strips, steer), design(d)
{
}

void diverMachine::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature3 = result.words[1];
    spin.randph1 = result.words[2];
    spin.randph2 = result.words[3];
    std::copy(result.words + 4, result.words + 19, spin.compete);
    spin.competeWinner = result.words[19];
    const diverDesign& d = design;
    payVideoLines(spin, kLineSetA, videoInfo().lines,
                  [&d, &spin](int, const uint32_t* s) { return diverLine(spin, d, s, spin.betpl); });
    DiverFeature(spin);
    for (int32_t b : spin.bnsSpecial)
        spin.nPay += b;
    ThreeSymbolAward(spin, d);
    spin.nPay += spin.nFeature1;
    DiveCompetition(spin, d);
    CompetitionBonus(spin);
    for (int i = 0; i < 5; ++i)
        spin.nPay += spin.compete[i];
    spin.nPay += spin.competeWinner;
}

const lineTable& diverMachine::firstTable()
{
    return kFirstTable;
}

mchQVQ::mchQVQ(const ReelNode* strips, const int32_t* steer) : diverMachine(kQvq, strips, steer) {}
int32_t mchQVQ::linePay(SpinContext& spin, const uint32_t* symbols)
{
    return diverLine(spin, kQvq, symbols, 1);
}
const lineTable& mchQVQ::secondTable()
{
    return kQvq.second;
}

mchVRUN::mchVRUN(const ReelNode* strips, const int32_t* steer) : diverMachine(kVrun, strips, steer) {}
int32_t mchVRUN::linePay(SpinContext& spin, const uint32_t* symbols)
{
    return diverLine(spin, kVrun, symbols, 1);
}
const lineTable& mchVRUN::secondTable()
{
    return kVrun.second;
}

video1SourceTables diverMachineTables()
{
    static constexpr namedPayTable kPays[] = {
        {"diver1", &kFirstTable}, {"qvq2", &kQvq.second}, {"vrun2", &kVrun.second}};
    static constexpr namedDrawTable kDraws[] = {
        namedDraw("qvqdives", kQvqDives, 2),   namedDraw("vrundives", kVrunDives, 2),
        namedDraw("highprize", kHighPrize, 2), namedDraw("middleprize", kMiddlePrize, 2),
        namedDraw("lowprize", kLowPrize, 2),   namedDraw("award", kAward, 2),
        namedDraw("bonus", kBonus, 2),
    };
    return {kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
}

} // namespace QV_SERVER_NS
