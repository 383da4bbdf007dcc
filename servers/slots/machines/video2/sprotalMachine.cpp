// The spin carries three bonus words; a fourth feature-2 or feature-3 line
// of one spin takes them again in turn (B[k mod 3]) rather than reading past
// them. Line words are three a line: first reel, run length, kind.
#include "sprotalMachine.h"

#include <algorithm>
#include <iterator>

#include "spinContext.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"
#include "v2Lines.h"

namespace QV_SERVER_NS {

namespace {

constexpr int32_t kLevelPays[6] = {5, 10, 25, 50, 100, 500};
constexpr int32_t kTopBonus = 7500;

// The line's symbols; on respins the feature symbols read as paying ones.
void getPayline(SpinContext& spin, int line, uint32_t* buf)
{
    lineSymbols(spin, kLinesTwentyFive[line], buf);
    if (spin.respin <= 0)
        return;
    // After this mapping no 0x800, 0x20 or 0x1 is left, so on a respin every FeatureTest fails and
    // the line goes on to getPayout.
    for (int r = 0; r < kV2Reels; ++r)
        buf[r] = buf[r] == 0x800 ? 0x8 : buf[r] == 0x20 ? 0x4 : buf[r] == 0x1 ? 0x10 : buf[r];
}

int32_t getPayout(SpinContext& spin, const v2Table& t, const uint32_t* buf, int32_t bet, int line)
{
    int32_t code = 0;
    const v2Row* row = twoWayRow(t, buf, code);
    if (!row)
        return 0;
    int32_t n = row->extra[0];
    spin.bnsSLine[3 * line + 1] = n;
    // A code above 5 marks a run read from the last reel, so a run of three there starts on reel 5
    // - 3 = 2. With no row, the early return keeps the -1 and 0 of the last FeatureTest.
    spin.bnsSLine[3 * line] = code > 5 ? 5 - n : 0;
    spin.bnsSLine[3 * line + 2] = 0;
    int32_t pay = row->pay * bet;
    // A flat 7500 on top of the scaled row, added at exactly 10 coins a line and at no other
    // stake.
    if (n == 5 && (buf[0] & 0x10) != 0 && bet == 10)
        pay += kTopBonus;
    return pay;
}

int32_t scatterCount(SpinContext& spin, uint32_t symbol)
{
    int32_t n = 0;
    for (int32_t s : spin.RR)
        n += uint32_t(s) == symbol;
    return n >= 4 ? n : 0;
}

} // namespace

int32_t Sprotal_GetMultiplier(int32_t w)
{
    return reduceWord(w, 9) + 2;
}

// A reduced word of 0 gives level 5, 1 to 19 gives 3, 20 to 199 gives 2, 200 to 399 gives 1 and
// the rest 0; level 4 is never returned.
int32_t Sprotal_GetMaxLevel(int32_t w)
{
    int32_t r = reduceWord(w, 500);
    return r == 0 ? 5 : r < 20 ? 3 : r < 200 ? 2 : r < 400 ? 1 : 0;
}

// Levels accumulate: level 2 pays 5 + 10 + 25 = 40 and level 5 pays 690. The clamp keeps i inside
// kLevelPays.
int32_t Sprotal_GetTotalLevelPayout(int32_t level)
{
    int32_t sum = 0;
    for (int i = 0; i <= std::min(level, 5); ++i)
        sum += kLevelPays[i];
    return sum;
}

bool FeatureTest(SpinContext& spin, const uint32_t* buf, uint32_t symbol, int line)
{
    int32_t first = 0, run = 0;
    for (int i = 0; i < kV2Reels; ++i) {
        if (buf[i] == symbol) {
            ++run;
        } else if (run > 2) {
            break;
        } else {
            first = i + 1;
            run = 0;
        }
    }
    if (run <= 2)
        first = -1, run = 0;
    // Written on failure too, so evaluate must stop at its first success or a later search would
    // replace the run.
    spin.bnsSLine[3 * line] = first;
    spin.bnsSLine[3 * line + 1] = run;
    return run > 2;
}

mchSPROTAL::mchSPROTAL() : video2Machine(8010), paytable(table("paytable")) {}

int32_t mchSPROTAL::respinsGranted(const SpinContext& spin, bool) const
{
    return spin.nFeature1;
}

void mchSPROTAL::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    const int32_t bonus[3] = {result.words[0], result.words[1], result.words[2]};
    clearTwoWayState(spin, {-1, false});
    int n = twoWayLinesToPlay(spin, data().lines);
    for (int line = 0; line < n; ++line) {
        uint32_t buf[kV2Reels];
        getPayline(spin, line, buf);
        int32_t pay = 0;
        if (FeatureTest(spin, buf, kRespins, line)) {
            spin.bnsSLine[3 * line + 2] = 1;
            ++spin.nFeature1;
        } else if (FeatureTest(spin, buf, kMultiplied, line)) {
            int32_t k = spin.nFeature2++;
            // The run length comes from the words FeatureTest just stored: a reduced word of 5 on
            // a run of 4 at 2 coins pays 15 * 4 * 2 = 120.
            pay = (reduceWord(bonus[k % 3], 21) + 10) * spin.bnsSLine[3 * line + 1] * spin.betpl;
            spin.bnsSLine[3 * line + 2] = 2;
        } else if (FeatureTest(spin, buf, kLevels, line)) {
            // nFeature3 counts apart from nFeature2, so the first line of either kind takes
            // bonus[0].
            int32_t w = bonus[spin.nFeature3 % 3];
            pay = Sprotal_GetTotalLevelPayout(Sprotal_GetMaxLevel(w)) * spin.betpl * Sprotal_GetMultiplier(w);
            spin.bnsSLine[3 * line + 2] = 3;
            ++spin.nFeature3;
        } else {
            pay = getPayout(spin, paytable, buf, spin.betpl, line);
        }
        spin.onScrItem[line] = pay;
        spin.nPay += pay;
    }
    // Fewer than four gives 0 and cancels the product; four on 25 lines at 1 coin pay 4 * 25 * 50
    // = 5000.
    int32_t count = scatterCount(spin, kScatter);
    spin.nPay += count * spin.betpl * n * 50;
}

} // namespace QV_SERVER_NS
