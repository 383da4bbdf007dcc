// Line bonuses number k = 0, 1, ... a spin, but the spin copies only seven
// words and compete holds seven pairs: bonus k draws from randLine[1 + k mod
// 6] and reports its pair only while there is room; later bonuses still pay
// and count. The 0x400 bonus divides by 11 - betpl, so the bet a line is
// held to 1..10 here whatever reaches the machine.
#include "quimboMachine.h"

#include <algorithm>

#include "spinContext.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kWheel = 0x1000, kWheelOnRespins = 0x100000;
constexpr int kPairs = 7;

int32_t bonusWord(SpinContext& spin, int32_t k)
{
    return spin.randLine[1 + k % 6];
}

// A line bonus replaces the row's pay: 0 when the line holds none.
bool lineBonus(SpinContext& spin, uint32_t a, uint32_t b, int line, int32_t bet, int32_t& pay)
{
    bool big = ((a | b) & 0x400) != 0, small = !big && ((a | b) & 0x8) != 0;
    if (!big && !small)
        return false;
    int32_t k = spin.nFeature3;
    int32_t v = big ? reduceWord(bonusWord(spin, k), 99) / (11 - bet) + 1 : reduceWord(bonusWord(spin, k), 9) + 2;
    spin.nFeature1 = big ? 1 : 2;
    if (k < kPairs) {
        spin.compete[2 * k] = line;
        spin.compete[2 * k + 1] = v;
    }
    spin.nFeature3 = k + 1;
    pay = big ? v : v * bet;
    return true;
}

int32_t linePay(SpinContext& spin, const v2Table& payt, const uint32_t* in, int line)
{
    uint32_t s[kV2Reels];
    for (int r = 0; r < kV2Reels; ++r)
        s[r] = spin.respin != 0 && in[r] == kWheel ? kWheelOnRespins : in[r];
    v2Table rows = payt;
    rows.count = std::min(payt.count, spin.respin != 0 ? mchQUIMBO::kRespinRows : mchQUIMBO::kRows);
    const v2Row* row = firstMatchRow(rows, s);
    if (!row)
        return 0;
    int32_t bet = std::clamp(int32_t(spin.betpl), 1, 10);
    spin.bnsSLine[line] = row->extra[0] + 256 * row->extra[1];
    int32_t pay = row->pay * bet;
    if (spin.respin == 0)
        lineBonus(spin, s[0] & s[1] & s[2], s[2] & s[3] & s[4], line, bet, pay);
    return pay;
}

void featureTest(SpinContext& spin)
{
    if (reelShows(spin, 0, kWheel) && reelShows(spin, 2, kWheel) && reelShows(spin, 4, kWheel)) {
        spin.nFeature1 = 4;
        spin.nFeature2 = GetFreeGameCount(spin, 1);
    }
    int count = 0;
    for (int32_t s : spin.RR)
        count += s == 0x1;
    if (count < 4)
        return;
    spin.nFeature1 = 8;
    int32_t r = reduceWord(spin.randLine[0], 10);
    static constexpr int32_t kTimes[4] = {0, 4, 7, 10};
    spin.nFeature2 = r <= 4 ? 1 : r <= 7 ? 2 : 3;
    spin.nPay += kTimes[spin.nFeature2] * spin.betpl * spin.lines;
}

} // namespace

int32_t GetFreeGameCount(SpinContext& spin, int k)
{
    int32_t r = reduceWord(spin.randLine[k], 128);
    static constexpr int32_t kFrom[7] = {63, 31, 15, 7, 3, 1, 0};
    for (int i = 0; i < 7; ++i)
        if (r >= kFrom[i])
            return 3 + i;
    return 9;
}

mchQUIMBO::mchQUIMBO() : video2Machine(8011), payt(table("payt")) {}

int32_t mchQUIMBO::respinsGranted(const SpinContext& spin, bool wasRespin) const
{
    return !wasRespin && spin.nFeature1 == 4 ? spin.nFeature2 : 0;
}

void mchQUIMBO::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 7, spin.randLine);
    payTwoWayLines(
        spin, {}, data().lines, [&](int line, const uint32_t* sym) { return linePay(spin, payt, sym, line); },
        [](int, const uint32_t*) {});
    if (spin.respin == 0)
        featureTest(spin);
}

} // namespace QV_SERVER_NS
