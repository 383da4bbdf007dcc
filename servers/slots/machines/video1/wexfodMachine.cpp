// Ninth-line progressive with three features, at most one paying a spin:
// the shopping spree on a line of three bags, the sandwich on reels 2-4 and
// the crash scene on reels 1, 3 and 5; a coin scatter pays by adjacent runs.
#include <iterator>

#include "machineHelpers.h"
#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

// Turns a drawn result into the pay of one spin. The payout copies the result's random words into
// the spin, pays the lines, then tries the spree, the sandwich and the crash scene in that order.
// The three nFeature fields start as raw random words and end as amounts or zero, so all three
// must be settled before they are summed. The coin scatter adds to the pay directly and does not
// compete with the features.
constexpr uint32_t kJackpotSym = 0x1;
constexpr uint32_t kBag = 0x8000;
constexpr uint32_t kSandwich = 0x4000;
constexpr uint32_t kCrash = 0x3800;
constexpr uint32_t kCoin = 0x10000;
// Counted from zero, so 8 is the ninth line.
constexpr int kJackpotLine = 8;

// Mask m on the first k reels, anything after.
constexpr payRow kRows[] = {
    X(0x1, 5, 10000), X(0x1, 4, 1000),  X(0x1, 3, 100),   X(0x2, 5, 10000), X(0x2, 4, 1000),  X(0x4, 5, 500),
    X(0x6, 5, 1000),  X(0x4, 4, 100),   X(0x6, 4, 200),   X(0x8, 5, 500),   X(0xA, 5, 1000),  X(0x8, 4, 100),
    X(0xA, 4, 200),   X(0x10, 5, 200),  X(0x12, 5, 400),  X(0x10, 4, 50),   X(0x12, 4, 100),  X(0x20, 5, 200),
    X(0x22, 5, 400),  X(0x20, 4, 50),   X(0x22, 4, 100),  X(0x40, 5, 200),  X(0x42, 5, 400),  X(0x40, 4, 50),
    X(0x42, 4, 100),  X(0x80, 5, 100),  X(0x82, 5, 200),  X(0x100, 5, 100), X(0x102, 5, 200), X(0x200, 5, 100),
    X(0x202, 5, 200), X(0x400, 5, 100), X(0x402, 5, 200), X(0x2, 3, 100),   X(0x80, 4, 25),   X(0x82, 4, 50),
    X(0x100, 4, 25),  X(0x102, 4, 50),  X(0x200, 4, 25),  X(0x202, 4, 50),  X(0x400, 4, 25),  X(0x402, 4, 50),
    X(0x4, 3, 20),    X(0x6, 3, 40),    X(0x8, 3, 20),    X(0xA, 3, 40),    X(0x10, 3, 10),   X(0x12, 3, 20),
    X(0x20, 3, 10),   X(0x22, 3, 20),   X(0x40, 3, 10),   X(0x42, 3, 20),   X(0x80, 3, 5),    X(0x82, 3, 10),
    X(0x100, 3, 5),   X(0x102, 3, 10),  X(0x200, 3, 5),   X(0x202, 3, 10),  X(0x400, 3, 5),   X(0x402, 3, 10),
    X(0x2, 2, 10),    X(0x4, 2, 2),     X(0x6, 2, 4),     X(0x8, 2, 2),     X(0xA, 2, 4),     X(0x80, 2, 2),
    X(0x82, 2, 4),    X(0x100, 2, 2),   X(0x102, 2, 4),   X(0x200, 2, 2),   X(0x202, 2, 4),   X(0x400, 2, 2),
    X(0x402, 2, 4),
};
constexpr lineTable kTable{kRows, int(std::size(kRows)), 10000};

// Pairs of a cumulative bound out of 10000 and a count: a count of 2 has 3684 - 2000 = 1684
// chances. The highest count, 17, takes 16 picks, the full length of each shopadditivevalues
// table, so a higher count would ask for more values than exist.
constexpr int16_t shoppingspotsprobt[] = {2000, 1,  3684, 2,  5088, 3,  6244, 4,  7183,  5,  7934, 6,
                                          8524, 7,  8978, 8,  9319, 9,  9567, 10, 9740,  11, 9856, 12,
                                          9928, 13, 9969, 14, 9990, 15, 9998, 16, 10000, 17};
constexpr int32_t shopadditivevalues1[] = {2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 10, 15, 20, 25, 40, 50};
constexpr int32_t shopadditivevalues2[] = {2, 3, 4, 5, 6, 9, 10, 10, 15, 15, 20, 25, 30, 40, 45, 50};
constexpr int32_t shopadditivevalues3[] = {2, 3, 4, 5, 10, 10, 15, 15, 20, 25, 30, 35, 40, 45, 50, 50};
// A count of 10 takes nine picks, which uses up all nine sandwich values.
constexpr int16_t sandwichspotsprobt[] = {2500, 1, 4545, 2, 6181, 3, 7454, 4, 8409,  5,
                                          9091, 6, 9546, 7, 9819, 8, 9955, 9, 10000, 10};
constexpr int32_t sandwichadditivevalues[] = {2, 2, 2, 3, 3, 4, 4, 5, 10};
constexpr int16_t plumbixcrashprobt[] = {1,    1,    2,    2,    1202, 3,    3402, 4,    4872, 5,     6222, 6,    7222,
                                         7,    8222, 8,    9222, 9,    9522, 10,   9622, 12,   9722,  14,   9792, 16,
                                         9855, 18,   9911, 20,   9941, 25,   9961, 30,   9966, 35,    9971, 40,   9976,
                                         50,   9981, 60,   9984, 70,   9987, 80,   9990, 90,   10000, 100};

// Rows of a (key, value) table.
template <size_t N>
constexpr int rows2(const int16_t (&)[N])
{
    return int(N / 2);
}

// Picks k - 1 values of the table with the words in onScrItem from entry
// 2 on; a count of one pays one.
int32_t spotSum(SpinContext& spin, int k, const int32_t* values, int n)
{
    if (k <= 1)
        return 1;
    // Entries 0 and 1 of onScrItem are kept for the count and the multiplier, so the pick words
    // start at entry 2.
    return pickWithoutReplacement(values, n, spin.onScrItem + 2, k - 1);
}

// Expects raw words in randph1 and nFeature2 and replaces both, the first by the multiplier and
// the second by the amount won, so it can run only once a spin.
void ShoppingSpreeFeature(SpinContext& spin, uint32_t s4, uint32_t s5)
{
    static constexpr int32_t kMultiplier[4] = {1, 2, 3, 5};
    spin.randph1 = kMultiplier[reduceWord(spin.randph1, 4)];
    spin.onScrItem[1] = spin.randph1;
    int k = weightedDraw(spin.nFeature2, shoppingspotsprobt, rows2(shoppingspotsprobt), 2, 10000)[1];
    spin.onScrItem[0] = k;
    const int32_t* values = shopadditivevalues1;
    // A bag on reel 5 counts only together with one on reel 4; without it the first table stays in
    // use.
    if ((s4 & kBag) && (s5 & kBag))
        values = shopadditivevalues3;
    else if (s4 & kBag)
        values = shopadditivevalues2;
    // Paid on the line bet: a count of 3 whose two picks total 15, with multiplier 3 and betpl 2,
    // gives 15 * 3 * 2 = 90.
    spin.nFeature2 = spotSum(spin, k, values, 16) * spin.randph1 * spin.betpl;
}

void PlumbixSandwichFeature(SpinContext& spin)
{
    int32_t pos[kVideoReels];
    int shown = scanScatter(spin, kSandwich, pos, 0b01110);
    for (int r = 1; r <= 3; ++r)
        spin.posSpecial2[r] = pos[r];
    if (shown != 0b01110) {
        // The field still holds its random word here, which would otherwise be added to the pay as
        // winnings.
        spin.nFeature3 = 0;
        return;
    }
    // Here randph1 keeps the index 0-2 and onScrItem[1] the multiplier 1-3; in the spree both hold
    // the multiplier.
    spin.randph1 = reduceWord(spin.randph1, 3);
    spin.onScrItem[1] = spin.randph1 + 1;
    int k = weightedDraw(spin.nFeature3, sandwichspotsprobt, rows2(sandwichspotsprobt), 2, 10000)[1];
    spin.onScrItem[0] = k;
    spin.nFeature3 = spotSum(spin, k, sandwichadditivevalues, int(std::size(sandwichadditivevalues))) *
                     spin.onScrItem[1] * totalBet(spin);
}

void CrashSceneFeature(SpinContext& spin)
{
    if (scanScatter(spin, kCrash, spin.posSpecial, 0b10101) != 0b10101) {
        spin.nFeature1 = 0;
        return;
    }
    // The word is read before the amount overwrites it. A draw of 2000 lies between the bounds
    // 1202 and 3402 and gives 4, so a total bet of 25 wins 100.
    spin.nFeature1 =
        weightedDraw(spin.nFeature1, plumbixcrashprobt, rows2(plumbixcrashprobt), 2, 10000)[1] * totalBet(spin);
}

void scatterWT(SpinContext& spin)
{
    static constexpr int32_t kRunPay[6] = {0, 0, 2, 5, 25, 200};
    // Indexed by the length of the run: one coin pays nothing, three adjacent ones pay 5 total
    // bets.
    spin.nPay += kRunPay[adjacentRun(scanScatter(spin, kCoin, spin.bnsSpecial), true)] * totalBet(spin);
}

} // namespace

mchWEXFOD::mchWEXFOD(const ReelNode* strips, const int32_t* steer) : videoProgressive(3001, strips, steer) {}

const lineTable& mchWEXFOD::lines()
{
    return kTable;
}

void mchWEXFOD::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = result.words[1];
    spin.nFeature3 = result.words[2];
    spin.randph1 = result.words[3];
    for (int i = 0; i < 16; ++i)
        spin.onScrItem[2 + i] = result.words[4 + i];

    spin.linewithJP = -1;
    spin.bJackpotHit = 0;
    payVideoLines(spin, kLineSetA, videoInfo().lines, [&spin](int line, const uint32_t* s) {
        int32_t pay = firstMatchPay(spin, kTable, s, spin.betpl);
        // The jackpot replaces the line's own pay: without the zero, the five-reel row of 0x1
        // would be paid on top of the flagged jackpot.
        if (line == kJackpotLine && allCarry(s, kJackpotSym)) {
            spin.bJackpotHit = 1;
            spin.linewithJP = kJackpotLine;
            pay = 0;
        }
        return pay;
    });
    uint32_t sym[kVideoReels];
    int line = firstLineWith(spin, kLineSetA, videoInfo().lines, kBag, sym);
    if (line >= 0) {
        ShoppingSpreeFeature(spin, sym[3], sym[4]);
        spin.specialLine2 = line;
        recordTriggerRows(kLineSetA[line], sym, kBag, spin.posSpecial2);
    } else {
        spin.nFeature2 = 0;
    }

    scatterWT(spin);
    // Once the spree has paid, the other two fields are cleared because they still hold random
    // words. The same holds for nFeature1 after a sandwich win.
    if (spin.nFeature2 != 0) {
        spin.nFeature3 = 0;
        spin.nFeature1 = 0;
    } else {
        PlumbixSandwichFeature(spin);
        if (spin.nFeature3 != 0)
            spin.nFeature1 = 0;
        else
            CrashSceneFeature(spin);
    }
    spin.nPay += spin.nFeature1 + spin.nFeature2 + spin.nFeature3;
}

video1SourceTables wexfodMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"wexfod", &kTable}};
    static constexpr namedDrawTable kDraws[] = {
        namedDraw("shoppingspotsprobt", shoppingspotsprobt, 2),
        namedDraw("sandwichspotsprobt", sandwichspotsprobt, 2),
        namedDraw("plumbixcrashprobt", plumbixcrashprobt, 2),
    };
    // Static, since the returned struct keeps a pointer to this array after the function has
    // ended.
    static constexpr namedValueTable kValues[] = {
        namedValues("shopadditivevalues1", shopadditivevalues1),
        namedValues("shopadditivevalues2", shopadditivevalues2),
        namedValues("shopadditivevalues3", shopadditivevalues3),
        namedValues("sandwichadditivevalues", sandwichadditivevalues),
    };
    video1SourceTables t{kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
