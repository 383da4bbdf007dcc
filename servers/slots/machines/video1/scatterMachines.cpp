// Three scatter-feature machines: 3003's cow scatter multiplied by the cows
// in the middle reel's row, 3018's two scatters (runs, and an exact lantern
// on reels 2-4), 3021's count scatter with a five-symbol line feature.
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr payRow kKveRows[] = {
    X(0x1, 5, 5000), X(0x3, 5, 1000), X(0x5, 5, 1000), X(0x9, 5, 500),   X(0x11, 5, 500), X(0x1, 4, 500),
    X(0x21, 5, 250), X(0x41, 5, 200), X(0x81, 5, 200), X(0x101, 5, 100), X(0x3, 4, 75),   X(0x5, 4, 75),
    X(0x9, 4, 50),   X(0x11, 4, 50),  X(0x1, 3, 50),   X(0x21, 4, 25),   X(0x3, 3, 20),   X(0x5, 3, 20),
    X(0x41, 4, 15),  X(0x81, 4, 15),  X(0x9, 3, 10),   X(0x11, 3, 10),   X(0x101, 4, 10), X(0x1, 2, 10),
    X(0x21, 3, 5),   X(0x41, 3, 5),   X(0x81, 3, 5),   X(0x101, 3, 5),   X(0x101, 2, 2),
};
// The rows above run from the highest pay to the lowest, so the first match is also the best one.
constexpr lineTable kKve{kKveRows, int(std::size(kKveRows)), 5000};

constexpr payRow kDrilkRows[] = {
    X(0x1, 5, 2500), X(0x3, 5, 1000), X(0x5, 5, 1000), X(0x1, 4, 500),   X(0x9, 5, 500),   X(0x11, 5, 500),
    X(0x21, 5, 250), X(0x41, 5, 200), X(0x81, 5, 200), X(0x201, 5, 100), X(0x401, 5, 100), X(0x1, 3, 100),
    X(0x3, 4, 100),  X(0x5, 4, 100),  X(0x9, 4, 50),   X(0x11, 4, 50),   X(0x3, 3, 25),    X(0x5, 3, 25),
    X(0x21, 4, 25),  X(0x41, 4, 20),  X(0x81, 4, 20),  X(0x1, 2, 20),    X(0x1001, 5, 0),  X(0x1001, 4, 20),
    X(0x9, 3, 15),   X(0x11, 3, 15),  X(0x201, 4, 15), X(0x401, 4, 15),  X(0x21, 3, 10),   X(0x3, 2, 10),
    X(0x5, 2, 10),   X(0x9, 2, 5),    X(0x11, 2, 5),   X(0x41, 3, 5),    X(0x81, 3, 5),    X(0x201, 3, 5),
    X(0x401, 3, 5),  X(0x1001, 3, 2), X(0x21, 2, 2),   X(0x41, 2, 2),    X(0x81, 2, 2),    X(0x201, 2, 2),
    X(0x401, 2, 2),
};
// The row for five of 0x1001 pays 0 and stands before the row for four, which pays 20. A line that
// reaches it gets no line pay; its prize is the draw in mchDRILK::payout.
constexpr lineTable kDrilk{kDrilkRows, int(std::size(kDrilkRows)), 2500};

// 3018's rows by rule: eleven fives, then per mask four from the left and
// from the right, then per mask three from the left, middle and right.
constexpr uint32_t kTolvukMasks[11] = {0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x82, 0x102, 0x202, 0x402, 0x802};
constexpr int32_t kTolvukFive[11] = {2000, 1000, 1000, 500, 500, 250, 200, 200, 150, 150, 100};
constexpr int32_t kTolvukFour[11] = {500, 200, 200, 100, 100, 50, 30, 30, 25, 25, 15};
constexpr int32_t kTolvukThree[11] = {50, 20, 20, 15, 15, 10, 10, 10, 5, 5, 5};
struct tolvukRows {
    // 11 fives, 22 fours and 33 threes make 66. Length goes before pay: 0x2, 0x2, 0x2, 0x2, 0x80
    // is five of 0x82 and pays 200, though four of 0x2 stand further down at 500.
    payRow rows[66];
    constexpr tolvukRows() : rows()
    {
        int n = 0;
        for (int i = 0; i < 11; ++i)
            rows[n++] = X(kTolvukMasks[i], 5, kTolvukFive[i]);
        for (int i = 0; i < 11; ++i) {
            rows[n++] = spanRow(kTolvukMasks[i], 0, 4, kTolvukFour[i]);
            rows[n++] = spanRow(kTolvukMasks[i], 1, 4, kTolvukFour[i]);
        }
        for (int i = 0; i < 11; ++i)
            for (int first = 0; first < 3; ++first)
                rows[n++] = spanRow(kTolvukMasks[i], first, 3, kTolvukThree[i]);
    }
};
constexpr tolvukRows kTolvukRows;
constexpr lineTable kTolvuk{kTolvukRows.rows, 66, 2000};

// Pairs of a climbing bound and a prize; the gap between bounds is the weight. 100 has 4 chances
// in 37 and 1000 has 2. The 37 is repeated in the weightedDraw call and has to follow the last
// bound.
constexpr int16_t drilkfprobt[] = {4,  100, 8,  120, 12, 125, 16, 150, 20, 175,
                                   24, 200, 28, 250, 32, 300, 35, 500, 37, 1000};
// The same layout with a total of 194: 10 has 15 chances in 194, 100 has one.
constexpr int16_t lanternprob[] = {15,  10, 35,  11, 70,  12, 110, 13, 150, 14,
                                   170, 15, 186, 20, 191, 30, 193, 60, 194, 100};

template <class Rule>
void payTableLines(SpinContext& spin, const lineShape* shapes, int machineLines, const lineTable& t, Rule&& each)
{
    // The pay is settled before each() runs, so the callback can watch a line but not change what
    // it pays.
    payVideoLines(spin, shapes, machineLines, [&](int line, const uint32_t* s) {
        int32_t pay = firstMatchPay(spin, t, s, spin.betpl);
        each(line, s);
        return pay;
    });
}

void scatterCOW(SpinContext& spin)
{
    static constexpr int32_t kCountPay[6] = {0, 0, 2, 5, 10, 100};
    static constexpr int32_t kRowFactor[5] = {2, 3, 4, 5, 10};
    spin.nFeature1 = 0;
    int count = scatterCount(scanScatter(spin, 0x600, spin.posSpecial));
    int32_t pay = kCountPay[count] * totalBet(spin);
    int32_t middle[kVideoReels];
    // The factor needs 0x400 itself on reel 3; a 0x200 there only adds to the count.
    if (scanScatter(spin, 0x400, middle, 0b00100)) {
        int m = 0;
        // Counts the other reels whose scatter sits in reel 3's row, 0 to 4. Scatters on reels 1,
        // 3 and 4 with a total bet of 20 pay 100; if only reel 1 shares the row, m is 1, the
        // factor 3 and the pay 300.
        for (int r : {0, 1, 3, 4})
            m += spin.posSpecial[r] == spin.posSpecial[2];
        pay *= kRowFactor[m];
        if (count >= 2)
            spin.nFeature1 = 1;
    }
    spin.nPay += pay;
}

void scatterSULTAN(SpinContext& spin)
{
    static constexpr int32_t kRunPay[6] = {0, 0, 2, 5, 20, 200};
    spin.nPay += kRunPay[adjacentRun(scanScatter(spin, 0x1000, spin.posSpecial), true)] * totalBet(spin);
}

// nFeature1 comes in as the drawn word and goes out as the prize, or as 0 without the three
// symbols. The caller has to set the word first and add the result to nPay afterwards.
void scatterLANTERN(SpinContext& spin)
{
    int32_t pos[kVideoReels];
    if (scanScatter(spin, 0x1, pos, 0b01110, scatterMatch::equal) != 0b01110) {
        spin.nFeature1 = 0;
        return;
    }
    spin.nFeature1 =
        weightedDraw(spin.nFeature1, lanternprob, int(std::size(lanternprob) / 2), 2, 194)[1] * totalBet(spin);
}

void scatterZODIAC(SpinContext& spin)
{
    static constexpr int32_t kCountPay[6] = {0, 0, 0, 2, 15, 200};
    spin.nPay += kCountPay[scatterCount(scanScatter(spin, 0x800, spin.posSpecial))] * totalBet(spin);
}

} // namespace

mchKVE::mchKVE(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3003), strips, steer) {}
const lineTable& mchKVE::lines()
{
    return kKve;
}

void mchKVE::payout(SpinContext& spin, const tag_SLOTS_RESULT&)
{
    payTableLines(spin, kLineSetA, videoInfo().lines, kKve, [](int, const uint32_t*) {});
    scatterCOW(spin);
}

mchTOLVUK::mchTOLVUK(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3018), strips, steer)
{
}
const lineTable& mchTOLVUK::lines()
{
    return kTolvuk;
}

void mchTOLVUK::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    payTableLines(spin, kLineSetA, videoInfo().lines, kTolvuk, [](int, const uint32_t*) {});
    scatterSULTAN(spin);
    scatterLANTERN(spin);
    spin.nPay += spin.nFeature1;
}

mchDRILK::mchDRILK(const ReelNode* strips, const int32_t* steer) : videoMachine(*findVideoClass(3021), strips, steer) {}
const lineTable& mchDRILK::lines()
{
    return kDrilk;
}

void mchDRILK::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    bool feature = false;
    payTableLines(spin, kLineSetA, videoInfo().lines, kDrilk, [&feature, &spin](int, const uint32_t* s) {
        // Only the first line that qualifies draws. After it nFeature1 holds a prize, not a word,
        // so another draw would start from the wrong value.
        if (feature || !allCarry(s, 0x1001))
            return;
        feature = true;
        // The prize is in line bets, not total bets: 125 drawn with betpl 2 gives 250.
        spin.nFeature1 =
            weightedDraw(spin.nFeature1, drilkfprobt, int(std::size(drilkfprobt) / 2), 2, 37)[1] * spin.betpl;
    });
    scatterZODIAC(spin);
    // Without a feature nFeature1 still holds the raw word, which the addition below would pay
    // out.
    if (!feature)
        spin.nFeature1 = 0;
    spin.nPay += spin.nFeature1;
}

video1SourceTables scatterMachineTables()
{
    // Static, because the returned struct carries pointers to both arrays.
    static constexpr namedPayTable kPays[] = {{"kve", &kKve}, {"tolvuk", &kTolvuk}, {"drilk", &kDrilk}};
    static constexpr namedDrawTable kDraws[] = {namedDraw("lanternprob", lanternprob, 2),
                                                namedDraw("drilkfprobt", drilkfprobt, 2)};
    return {kPays, int(std::size(kPays)), kDraws, int(std::size(kDraws))};
}

} // namespace QV_SERVER_NS
