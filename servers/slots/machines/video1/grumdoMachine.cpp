// Ninth-line progressive on five wilds, a burger line feature with three to
// five prizes, a boat battle of up to three levels, and a scatter that
// counts only the bare scatter symbol.
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

// No row of kRows contains any of these three bits, so the two feature symbols and the scatter win
// only through their own functions below.
constexpr uint32_t kBurger = 0x200;
constexpr uint32_t kBoat = 0x400;
constexpr uint32_t kScatter = 0x40;
// Lines count from zero, so 8 is the ninth.
constexpr int kJackpotLine = 8;
// The same figure as the first row of kRows and the last field of kTable; keep the three in step.
constexpr int32_t kJackpotPay = 10000;

// Pays fall from row to row. Masks overlap: five 0x1 also fit 0x3, so the row paying 10000 has to
// stand ahead of the one paying 2500.
constexpr payRow kRows[] = {
    X(0x1, 5, 10000), X(0x3, 5, 2500), X(0x5, 5, 2500), X(0x9, 5, 500),  X(0x11, 5, 500), X(0x1, 4, 500),
    X(0x21, 5, 250),  X(0x3, 4, 200),  X(0x5, 4, 200),  X(0x81, 5, 100), X(0x9, 4, 100),  X(0x11, 4, 100),
    X(0x1, 3, 100),   X(0x21, 4, 50),  X(0x101, 5, 50), X(0x3, 3, 25),   X(0x5, 3, 25),   X(0x9, 3, 15),
    X(0x11, 3, 15),   X(0x81, 4, 15),  X(0x101, 4, 10), X(0x1, 2, 5),    X(0x3, 2, 5),    X(0x5, 2, 5),
    X(0x9, 2, 5),     X(0x11, 2, 5),   X(0x21, 3, 5),   X(0x81, 3, 5),   X(0x101, 3, 5),  X(0x21, 2, 2),
    X(0x81, 2, 2),    X(0x1, 1, 2),
};
constexpr lineTable kTable{kRows, int(std::size(kRows)), 10000};

// Four numbers a row: a running bound out of 300, then three prizes in units of betpl. The row 70,
// 8, 4, 3 follows bound 45, so it takes 70 - 45 = 25 draws in 300. Bounds must rise and end at
// 300.
constexpr int16_t bunsel3burgerprobt[] = {
    15, 6,   2,   2,   30, 5,   3,   2,   45, 4,   3,   3,   70, 8,   4,   3,   95, 6,   5,   4,   120,
    5,  5,   5,   145, 10, 7,   3,   170, 10, 5,   5,   195, 7,  7,   6,   215, 15, 5,   5,   235, 12,
    8,  5,   255, 10,  10, 5,   260, 20,  10, 5,   265, 15,  15, 5,   270, 15,  10, 10,  275, 25,  10,
    10, 280, 20,  15,  10, 285, 15,  15,  15, 290, 25,  15,  10, 295, 20,  20,  10, 300, 20,  15,  15};
constexpr int16_t bunsel4burgerprobt[] = {
    10, 10,  5,   5,   5,  20, 9,   8,   6,   2,   30, 8,   8,   5,   4,   50, 20,  5,   5,   5,   70,
    15, 10,  5,   5,   90, 10, 10,  10,  5,   110, 20, 10,  5,   5,   130, 15, 15,  5,   5,   150, 10,
    10, 10,  10,  170, 25, 10, 10,  5,   190, 20,  10, 10,  10,  210, 15,  15, 10,  10,  220, 30,  20,
    15, 10,  230, 25,  25, 15, 10,  240, 20,  20,  20, 15,  250, 40,  20,  20, 10,  260, 30,  20,  20,
    20, 270, 25,  25,  20, 20, 280, 50,  20,  20,  10, 290, 40,  20,  20,  20, 300, 25,  25,  25,  25};
constexpr int16_t bunsel5burgerprobt[] = {
    5,   20, 10, 10, 5,   5,   10,  15, 10,  10, 10,  5,  15,  10, 10,  10, 10,  10, 25,  25, 20,  15, 10, 5,  35,  20,
    15,  15, 15, 10, 45,  15,  15,  15, 15,  15, 55,  40, 20,  15, 15,  10, 65,  30, 25,  15, 15,  15, 75, 25, 25,  20,
    15,  15, 90, 50, 20,  20,  20,  15, 105, 30, 30,  25, 20,  20, 120, 25, 25,  25, 25,  25, 140, 50, 25, 25, 25,  25,
    160, 40, 40, 25, 25,  20,  180, 30, 30,  30, 30,  30, 200, 75, 25,  25, 25,  25, 220, 50, 50,  25, 25, 25, 240, 40,
    45,  35, 30, 25, 260, 100, 25,  25, 25,  25, 280, 50, 50,  50, 25,  25, 300, 50, 40,  40, 40,  30};

// Pairs of a running bound out of 100 and a base award, before betpl and the boat multiplier.
constexpr int16_t battlel1baseprobt[] = {11, 2, 22, 3, 33, 4, 44, 5, 55, 6, 66, 7, 77, 8, 88, 9, 100, 10};
// The second number of a pair is the level's whole multiple of its base. Values 2 and 3 lead on to
// the next level; here they cover 90 draws in 100, on level two 50, and on level three none.
constexpr int16_t battlel1fightprobt[] = {45, 2, 90, 3, 91, 5, 92, 6, 93, 7, 94, 8, 96, 9, 98, 10, 100, 11};
constexpr int16_t battlel2baseprobt[] = {11, 5, 22, 6, 33, 8, 45, 9, 57, 12, 68, 15, 78, 20, 86, 25, 93, 30, 100, 40};
constexpr int16_t battlel2fightprobt[] = {25, 2, 50, 3, 59, 5, 68, 6, 77, 7, 86, 8, 94, 9, 98, 10, 100, 11};
constexpr int16_t battlel3baseprobt[] = {22, 10, 35, 12, 51, 15, 67, 20, 78,  25,
                                         88, 30, 95, 35, 98, 40, 99, 45, 100, 50};
constexpr int16_t battlel3fightprobt[] = {25, 4, 47, 5, 69, 6, 83, 8, 93, 10, 96, 13, 97, 15, 98, 18, 99, 20, 100, 26};

struct drawTable {
    const int16_t* rows;
    int count;
};
// Takes the array by reference so that its length is deduced; two numbers make one row.
template <size_t N>
constexpr drawTable pairs(const int16_t (&t)[N])
{
    return {t, int(N / 2)};
}
// Both arrays are indexed by level, so their entries must keep the same order.
constexpr drawTable kBase[3] = {pairs(battlel1baseprobt), pairs(battlel2baseprobt), pairs(battlel3baseprobt)};
constexpr drawTable kFight[3] = {pairs(battlel1fightprobt), pairs(battlel2fightprobt), pairs(battlel3fightprobt)};

void BunselBurgerFeature(SpinContext& spin, uint32_t s4, uint32_t s5)
{
    // nFeature1 goes in as the random word and comes back as the win.
    spin.nFeature1 = burgerPrizes(spin, spin.nFeature1, s4, s5, kBurger);
}

// Plays up to three levels, each paying base plus base * k. With betpl 1 and m 2, a drawn base of
// 5 becomes 10; a fight value of 3 gives k = 2, so the level adds 10 + 20 = 30 and the next one
// follows.
void GrolbinBigBoatFeature(SpinContext& spin, uint32_t s4, uint32_t s5)
{
    int32_t m = 1;
    if (s4 & kBoat)
        m = (s5 & kBoat) ? 4 : 2;
    spin.nFeature2 = 0;
    for (int level = 0; level < 3; ++level) {
        // Each slot holds a random word until its draw is made, then the result. Slots of levels
        // not reached keep their words.
        int32_t& baseWord = spin.compete[2 * level];
        int32_t& fightWord = spin.compete[2 * level + 1];
        auto base = int16_t(weightedDraw(baseWord, kBase[level].rows, kBase[level].count, 2, 100)[1] * spin.betpl * m);
        baseWord = base;
        spin.nFeature2 += base;
        int32_t k = weightedDraw(fightWord, kFight[level].rows, kFight[level].count, 2, 100)[1] - 1;
        fightWord = k;
        spin.nFeature2 += base * k;
        if (k != 1 && k != 2)
            break;
    }
}

void scatterAR(SpinContext& spin)
{
    // Indexed by run length: a run of four pays 25 times the total bet, anything under three pays
    // nothing.
    static constexpr int32_t kRunPay[6] = {0, 0, 0, 2, 25, 100};
    int32_t pos[kVideoReels];
    spin.nPay +=
        kRunPay[adjacentRun(scanScatter(spin, kScatter, pos, kAllReels, scatterMatch::equal), false)] * totalBet(spin);
}

} // namespace

// Draws one row of prizes, stores them in bnsSpecial and returns their sum without touching nPay.
// The symbol on reel 5 counts only when reel 4 has it too; otherwise three prizes are drawn. With
// betpl 5, the row 6, 2, 2 stores 30, 10, 10 and returns 50.
int32_t burgerPrizes(SpinContext& spin, int32_t word, uint32_t s4, uint32_t s5, uint32_t bit)
{
    const int16_t* table = bunsel3burgerprobt;
    int rows = int(std::size(bunsel3burgerprobt) / 4);
    spin.firstScrCnt = 3;
    if ((s4 & bit) && (s5 & bit)) {
        table = bunsel5burgerprobt;
        rows = int(std::size(bunsel5burgerprobt) / 6);
        spin.firstScrCnt = 5;
    } else if (s4 & bit) {
        table = bunsel4burgerprobt;
        rows = int(std::size(bunsel4burgerprobt) / 5);
        spin.firstScrCnt = 4;
    }
    // A row is one number wider than its prize count because the bound comes first; the divisors
    // above follow the same rule.
    const int16_t* row = weightedDraw(word, table, rows, spin.firstScrCnt + 1, 300);
    int32_t sum = 0;
    for (int i = 0; i < kVideoReels; ++i) {
        // Unused entries are zeroed, so no prize of an earlier spin remains, and the row is not
        // read past its end.
        spin.bnsSpecial[i] = i < spin.firstScrCnt ? row[1 + i] * spin.betpl : 0;
        sum += spin.bnsSpecial[i];
    }
    return sum;
}

mchGRUMDO::mchGRUMDO(const ReelNode* strips, const int32_t* steer) : videoProgressive(3006, strips, steer) {}

const lineTable& mchGRUMDO::lines()
{
    return kTable;
}

void mchGRUMDO::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    // The features draw from these words and then overwrite them with results, so they must be
    // loaded anew for each payout.
    spin.nFeature1 = result.words[0];
    for (int i = 0; i < 6; ++i)
        spin.compete[i] = result.words[1 + i];

    payJackpotLines(spin, kTable, kJackpotLine, kJackpotPay);
    uint32_t sym[kVideoReels];
    // sym receives the symbols of the line found and is reused for the boat search, so the burger
    // has to be finished first.
    int burger = firstLineWith(spin, kLineSetA, videoInfo().lines, kBurger, sym);
    if (burger >= 0) {
        BunselBurgerFeature(spin, sym[3], sym[4]);
        for (int r = 0; r < kVideoReels; ++r)
            spin.posSpecial[r] = kLineSetA[burger][r];
    } else {
        // Without a burger the field still holds its random word, which would otherwise be added
        // to nPay below.
        spin.nFeature1 = 0;
    }
    int boat = firstLineWith(spin, kLineSetA, videoInfo().lines, kBoat, sym);
    if (boat >= 0) {
        GrolbinBigBoatFeature(spin, sym[3], sym[4]);
        recordTriggerRows(kLineSetA[boat], sym, kBoat, spin.posSpecial2);
        spin.specialLine2 = boat;
    } else {
        spin.nFeature2 = 0;
    }
    scatterAR(spin);
    // The lines and the scatter are settled apart from this; only the two feature wins are still
    // to be added.
    spin.nPay += spin.nFeature1 + spin.nFeature2;
}

// The widths 4, 5 and 6 must match the row sizes burgerPrizes uses. The array is static because
// the result points into it.
video1SourceTables burgerTables()
{
    static constexpr namedDrawTable kDraws[] = {
        namedDraw("bunsel3burgerprobt", bunsel3burgerprobt, 4),
        namedDraw("bunsel4burgerprobt", bunsel4burgerprobt, 5),
        namedDraw("bunsel5burgerprobt", bunsel5burgerprobt, 6),
    };
    return {nullptr, 0, kDraws, int(std::size(kDraws))};
}

// Lists the pay table and battle draws; the burger draws come from burgerTables.
video1SourceTables grumdoMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"grumdo", &kTable}};
    static constexpr namedDrawTable kDraws[] = {
        namedDraw("battlel1baseprobt", battlel1baseprobt, 2), namedDraw("battlel1fightprobt", battlel1fightprobt, 2),
        namedDraw("battlel2baseprobt", battlel2baseprobt, 2), namedDraw("battlel2fightprobt", battlel2fightprobt, 2),
        namedDraw("battlel3baseprobt", battlel3baseprobt, 2), namedDraw("battlel3fightprobt", battlel3fightprobt, 2),
    };
    return {kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
}

} // namespace QV_SERVER_NS
