// Line bonuses number k = 0, 1, ... a spin, but the spin copies only seven
// words and compete holds seven pairs: bonus k draws from randLine[1 + k mod
// 6] and reports its pair only while there is room; later bonuses still pay
// and count. The 0x400 bonus divides by 11 - betpl, so the bet a line is
// held to 1..10 here whatever reaches the machine.
#include "quimboMachine.h"

#include <algorithm>

#include "spinGlobals.h"
#include "twoWayLines.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {

constexpr uint32_t kWheel = 0x1000, kWheelOnRespins = 0x100000;
constexpr int kPairs = 7;

int32_t bonusWord(int32_t k) { return randLine[1 + k % 6]; }

// A line bonus replaces the row's pay: 0 when the line holds none.
bool lineBonus(uint32_t a, uint32_t b, int line, int32_t bet, int32_t& pay)
{
    bool big = ((a | b) & 0x400) != 0, small = !big && ((a | b) & 0x8) != 0;
    if (!big && !small)
        return false;
    int32_t k = nFeature3;
    int32_t v = big ? reduceWord(bonusWord(k), 99) / (11 - bet) + 1 : reduceWord(bonusWord(k), 9) + 2;
    nFeature1 = big ? 1 : 2;
    if (k < kPairs) {
        compete[2 * k] = line;
        compete[2 * k + 1] = v;
    }
    nFeature3 = k + 1;
    pay = big ? v : v * bet;
    return true;
}

int32_t linePay(const v2Table& payt, const uint32_t* in, int line)
{
    uint32_t s[kV2Reels];
    for (int r = 0; r < kV2Reels; ++r)
        s[r] = respin != 0 && in[r] == kWheel ? kWheelOnRespins : in[r];
    v2Table rows = payt;
    rows.count = std::min(payt.count, respin != 0 ? mchQUIMBO::kRespinRows : mchQUIMBO::kRows);
    const v2Row* row = firstMatchRow(rows, s);
    if (!row)
        return 0;
    int32_t bet = std::clamp(int32_t(betpl), 1, 10);
    bnsSLine[line] = row->extra[0] + 256 * row->extra[1];
    int32_t pay = row->pay * bet;
    if (respin == 0)
        lineBonus(s[0] & s[1] & s[2], s[2] & s[3] & s[4], line, bet, pay);
    return pay;
}

void featureTest()
{
    if (reelShows(0, kWheel) && reelShows(2, kWheel) && reelShows(4, kWheel)) {
        nFeature1 = 4;
        nFeature2 = GetFreeGameCount(1);
    }
    int count = 0;
    for (int32_t s : RR)
        count += s == 0x1;
    if (count < 4)
        return;
    nFeature1 = 8;
    int32_t r = reduceWord(randLine[0], 10);
    static constexpr int32_t kTimes[4] = {0, 4, 7, 10};
    nFeature2 = r <= 4 ? 1 : r <= 7 ? 2 : 3;
    nPay += kTimes[nFeature2] * betpl * lines;
}

} // namespace

int32_t GetFreeGameCount(int k)
{
    int32_t r = reduceWord(randLine[k], 128);
    static constexpr int32_t kFrom[7] = {63, 31, 15, 7, 3, 1, 0};
    for (int i = 0; i < 7; ++i)
        if (r >= kFrom[i])
            return 3 + i;
    return 9;
}

mchQUIMBO::mchQUIMBO() : video2Machine(8011), payt(table("payt")) {}

int32_t mchQUIMBO::respinsGranted(bool wasRespin) const { return !wasRespin && nFeature1 == 4 ? nFeature2 : 0; }

void mchQUIMBO::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 7, randLine);
    payTwoWayLines(
        {}, data().lines, [&](int line, const uint32_t* sym) { return linePay(payt, sym, line); },
        [](int, const uint32_t*) {});
    if (respin == 0)
        featureTest();
}

} // namespace QV_SERVER_NS
