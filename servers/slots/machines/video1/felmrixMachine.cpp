// Machine 5002: nine lines with a progressive won on the ninth, a board game
// of three levels opened by three board symbols on reels 1-3 of a line, a
// run scatter and a three-symbol pick on reels 2-4.
#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "video1Machines.h"
#include "video1ScriptTables.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kRun = 0x1000;
constexpr uint32_t kBoard = 0x2000;
constexpr uint32_t kHam = 0x4000;
constexpr uint32_t kAny = 0xFFFFFFFF;
constexpr int kJackpotLine = 8;
constexpr int32_t kJackpotPay = 10000;

// Masks of reels 1, 2, ...; the reels left out take any symbol.
constexpr payRow P(int32_t pay, uint32_t a, uint32_t b, uint32_t c = kAny, uint32_t d = kAny, uint32_t e = kAny)
{
    return payRow{{a, b, c, d, e}, pay};
}

constexpr payRow kRows[] = {
    P(10000, 0x1, 0x2, 0x2, 0x2, 0x2),
    P(5000, 0x2, 0x2, 0x2, 0x2, 0x2),
    P(1000, 0x1, 0x6, 0x6, 0x6, 0x6),
    P(800, 0x1, 0x1A, 0x1A, 0x1A, 0x1A),
    P(500, 0x1, 0x2, 0x2, 0x2),
    X(0x6, 5, 500),
    X(0x1A, 5, 400),
    P(400, 0x1, 0x22, 0x22, 0x22, 0x22),
    P(300, 0x1, 0x42, 0x42, 0x42, 0x42),
    P(250, 0x2, 0x2, 0x2, 0x2),
    P(250, 0x1, 0x6, 0x6, 0x6),
    P(200, 0x1, 0x1A, 0x1A, 0x1A),
    X(0x22, 5, 200),
    P(200, 0x1, 0x82, 0x82, 0x82, 0x82),
    P(200, 0x1, 0x102, 0x102, 0x102, 0x102),
    X(0x42, 5, 150),
    X(0x6, 4, 125),
    X(0x1A, 4, 100),
    P(100, 0x1, 0x22, 0x22, 0x22),
    X(0x82, 5, 100),
    X(0x102, 5, 100),
    X(0x200, 5, 100),
    P(80, 0x1, 0x42, 0x42, 0x42),
    X(0x400, 5, 75),
    P(60, 0x1, 0x82, 0x82, 0x82),
    P(60, 0x1, 0x102, 0x102, 0x102),
    P(50, 0x1, 0x2, 0x2),
    P(50, 0x1, 0x6, 0x6),
    X(0x22, 4, 50),
    X(0x800, 5, 50),
    P(40, 0x1, 0x1A, 0x1A),
    X(0x42, 4, 40),
    X(0x200, 4, 40),
    P(30, 0x1, 0x22, 0x22),
    X(0x82, 4, 30),
    X(0x102, 4, 30),
    X(0x400, 4, 30),
    X(0xE00, 5, 30),
    X(0x2, 3, 25),
    X(0x6, 3, 25),
    X(0x1A, 3, 20),
    P(20, 0x1, 0x42, 0x42),
    X(0x800, 4, 20),
    X(0x22, 3, 15),
    X(0x200, 3, 15),
    X(0xE00, 4, 15),
    X(0x42, 3, 10),
    P(10, 0x1, 0x82, 0x82),
    P(10, 0x1, 0x102, 0x102),
    X(0x400, 3, 10),
    X(0x82, 3, 5),
    X(0x102, 3, 5),
    X(0x800, 3, 5),
    P(4, 0x1, 0x2),
    P(4, 0x1, 0x4),
    P(4, 0x1, 0x18),
    X(0x2, 2, 2),
    X(0x6, 2, 2),
    X(0x1A, 2, 2),
    X(0xE00, 3, 2),
};
static_assert(std::size(kRows) == 60);
constexpr lineTable kTable{kRows, 60, 10000};

// The four boards of level 1 (blue, green, yellow, red): four values, then
// the board's special value, which ends the board at once.
constexpr int32_t kBoards[4][5] = {{4, 5, 6, 2, 15}, {3, 5, 8, 2, 16}, {4, 8, 12, 2, 24}, {5, 10, 15, 2, 30}};
constexpr int32_t ccl3bin[2][3] = {{3, 4, 5}, {3, 5, 10}};
constexpr int32_t cannedham[6][3] = {{3, 4, 7}, {4, 5, 8}, {5, 6, 9}, {4, 5, 10}, {5, 8, 12}, {6, 10, 15}};

// The value of one board from its three picks: a 2 ends it with what is
// held plus 2 (a first 2 is just 2), the special value ends it at that value.
int32_t boardValue(int32_t p1, int32_t p2, int32_t p3, int32_t special)
{
    if (p1 == 2 || p1 == special)
        return p1;
    if (p2 == 2)
        return p1 + 2;
    if (p2 == special)
        return special;
    if (p3 == 2)
        return p1 + p2 + 2;
    if (p3 == special)
        return special;
    return p1 + p2 + p3;
}

// Level 1: each board's picks from its words (each written back as the
// index it drew), the boards' five values in pick order for the client.
int32_t boardLevel(SpinContext& spin)
{
    int32_t total = 0;
    for (int b = 0; b < 4; ++b) {
        int32_t work[5];
        std::copy(kBoards[b], kBoards[b] + 5, work);
        for (int p = 0; p < 3; ++p) {
            const int n = 5 - p;
            int32_t& word = spin.compete[3 * b + p];
            word = reduceWord(word, n);
            std::swap(work[word], work[n - 1]);
        }
        for (int i = 0; i < 5; ++i)
            spin.onScrItem[5 * b + i] = work[4 - i];
        total += boardValue(work[4], work[3], work[2], kBoards[b][4]);
    }
    return total;
}

void isthislineCC(SpinContext& spin, uint32_t s1, uint32_t s2, uint32_t s3)
{
    spin.nFeature2 = 0;
    if (!(s1 & kBoard) || !(s2 & kBoard) || !(s3 & kBoard))
        return;
    spin.nFeature2 = boardLevel(spin);
    // Level 2: a doubling shown among five cards.
    spin.compete[12] = reduceWord(spin.compete[12], 5);
    static constexpr int32_t kDoubled[5] = {2, 1, 2, 2, 1}, kSingle[5] = {1, 2, 2, 1, 2};
    std::copy_n(spin.compete[12] <= 2 ? kDoubled : kSingle, 5, spin.compete);
    spin.nFeature2 *= spin.compete[0];
    // Level 3: one bin of three multipliers, played only without the doubling.
    spin.compete[14] = reduceWord(spin.compete[14], 3);
    spin.compete[13] = reduceWord(spin.compete[13], 2);
    const int32_t* x = ccl3bin[spin.compete[13]];
    static constexpr int kOrder[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
    for (int k = 0; k < 3; ++k)
        spin.compete[5 + k] = x[kOrder[spin.compete[14]][k]];
    if (spin.compete[0] == 1)
        spin.nFeature2 *= spin.compete[5];
    spin.nFeature2 *= spin.betpl;
}

// The run scatter: each reel's last row holding it; the longest run pays a
// multiple of the total bet, and reels outside the paying run are cleared.
void scatterFE(SpinContext& spin)
{
    int shown = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        spin.bnsSpecial[r] = -1;
        for (int row = 0; row < kVideoRows; ++row)
            if (uint32_t(spin.RR[row * kVideoReels + r]) & kRun) {
                spin.bnsSpecial[r] = row;
                shown |= 1 << r;
            }
    }
    static constexpr struct {
        int reels;
        int32_t multiple;
    } kRuns[] = {{0x1F, 100}, {0x0F, 20}, {0x1E, 20}, {0x07, 10}, {0x0E, 10},
                 {0x1C, 10},  {0x03, 2},  {0x06, 2},  {0x0C, 2},  {0x18, 2}};
    spin.nFeature3 = 0;
    int run = 0;
    for (const auto& k : kRuns)
        if (fixedReels(shown, k.reels)) {
            run = k.reels;
            spin.nFeature3 = k.multiple * totalBet(spin);
            break;
        }
    for (int r = 0; r < kVideoReels; ++r)
        if (!(run & (1 << r)))
            spin.bnsSpecial[r] = -1;
    spin.nPay += spin.nFeature3;
}

void scatterHA(SpinContext& spin)
{
    if (scanScatter(spin, kHam, spin.posSpecial, 0b01110) != 0b01110) {
        spin.nFeature1 = 0;
        return;
    }
    spin.randph1 = reduceWord(spin.randph1, 6);
    spin.nFeature1 = cannedham[spin.randph1][reduceWord(spin.nFeature1, 3)] * totalBet(spin);
}

} // namespace

mchFELMRIX::mchFELMRIX(const ReelNode* strips, const int32_t* steer) : videoProgressive(5002, strips, steer) {}

const lineTable& mchFELMRIX::lines()
{
    return kTable;
}

void mchFELMRIX::payout(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    spin.nFeature1 = result.words[0];
    spin.nFeature2 = 0;
    spin.randph1 = result.words[2];
    for (int i = 0; i < 15; ++i)
        spin.compete[i] = result.words[3 + i];

    spin.linewithJP = -1;
    spin.bJackpotHit = 0;
    bool boardOpen = false;
    payVideoLines(spin, kLineSetA, videoInfo().lines, [&boardOpen, &spin](int line, const uint32_t* s) {
        int32_t pay = firstMatchPay(spin, kTable, s, spin.betpl);
        if (!boardOpen) {
            isthislineCC(spin, s[0], s[1], s[2]);
            if (spin.nFeature2 != 0) {
                boardOpen = true;
                spin.specialLine2 = line;
                for (int r = 0; r < kVideoReels; ++r)
                    spin.posSpecial2[r] = r < 3 ? kLineSetA[line][r] : -1;
            }
        }
        return jackpotOrPay(spin, line, pay, kJackpotLine, kJackpotPay);
    });
    scatterFE(spin);
    scatterHA(spin);
    spin.nPay += spin.nFeature1 + spin.nFeature2;
}

video1SourceTables felmrixMachineTables()
{
    static constexpr namedPayTable kPays[] = {{"felmrix", &kTable}};
    static constexpr namedValueTable kValues[] = {
        {"boards", &kBoards[0][0], 20}, {"ccl3bin", &ccl3bin[0][0], 6}, {"cannedham", &cannedham[0][0], 18}};
    video1SourceTables t{kPays, int(std::size(kPays))};
    t.values = kValues;
    t.valueCount = int(std::size(kValues));
    return t;
}

} // namespace QV_SERVER_NS
