// Machine 8029: twenty-five lines matched from reel 1 with a wild; runs of
// the slice symbol play the slice-match bonus, runs of the wheel symbol the
// wheel, runs of a fruit the fruit feature. Each is worked out from the
// spin's words again on every line that reaches it and paid there.
#include "drawnBonusMachines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

namespace {

constexpr int kSlots = 8;

uint32_t word(SpinContext& spin, int i)
{
    return uint32_t(spin.randLine[i]);
}

// The first free slot (compete 1-8) from word's, moving on from 8 to 1.
int freeSlot(SpinContext& spin, uint32_t w)
{
    int s = int(w % kSlots) + 1;
    while (spin.compete[s] != -1)
        s = s < kSlots ? s + 1 : 1;
    return s;
}

} // namespace

int32_t getSliceResult(int index)
{
    static constexpr int32_t sliceValues[7] = {1, 5, 10, 15, 20, 25, 100};
    return index >= 0 && index < 7 ? sliceValues[index] : 0;
}

int32_t getWheelResult(int stop)
{
    static constexpr int32_t wheelValues[15] = {2, 5, 15, 5, 3, 2, 4, 5, 2, 25, 15, 3, 5, 3, 1000};
    return stop >= 0 && stop < 15 ? wheelValues[stop] : 0;
}

int32_t calcSliceMatchBonus(SpinContext& spin, int line)
{
    spin.nFeature1 = line + 1;
    spin.compete[9] = spin.bnsSLine[line];
    const int picks = int(word(spin, 0) % 5) + 3;
    spin.compete[0] = picks;
    std::fill(spin.compete + 1, spin.compete + 1 + kSlots, -1);
    int32_t slices[6] = {0, 1, 2, 3, 4, 5};
    const int k = int(word(spin, 1) % 6);
    const int32_t target = slices[k];
    slices[k] = 6; // the 100 slice takes the target's place
    for (int w = 2; w <= 4; ++w)
        spin.compete[freeSlot(spin, word(spin, w))] = target;
    // Five of the six others, each once.
    for (int w = 5; w <= 13; w += 2) {
        int j = int(word(spin, w) % 6);
        while (slices[j] == -1)
            j = j < 5 ? j + 1 : 0;
        spin.compete[freeSlot(spin, word(spin, w + 1))] = slices[j];
        slices[j] = -1;
    }
    int32_t sum = 0, hits = 0;
    for (int s = 1; s <= picks; ++s) {
        sum += getSliceResult(spin.compete[s]);
        hits += spin.compete[s] == target;
    }
    if (hits >= 2)
        sum *= hits;
    return sum * spin.betpl;
}

int32_t calcSpinBonus(SpinContext& spin, int line)
{
    const int32_t m = int32_t(word(spin, 0) % 3) + 1;
    spin.posSpecial[0] = m;
    spin.nFeature2 = line + 1;
    const int32_t stop = int32_t(word(spin, 1) % 15);
    spin.posSpecial[1] = stop;
    return m * getWheelResult(stop) * spin.betpl;
}

int32_t calcFruitFeature(SpinContext& spin, int line)
{
    const int32_t r = int32_t(word(spin, 0) % 3);
    spin.posSpecial[0] = r;
    const int32_t e = spin.bnsSLine[line];
    // Fruit 2048 is matched on 0, 1024 on 1, 512 on 2.
    const bool matched = r == e / 10 - 3;
    spin.bnsSLine[line] = e % 10 + (matched ? 30 : 10);
    return matched ? 3 * spin.betpl : spin.betpl;
}

mchGWV::mchGWV() : linePayMachine(8029), paytable(table("paytable")) {}

void mchGWV::evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, spin.randLine);
    PayoutGWV(spin);
}

void mchGWV::PayoutGWV(SpinContext& spin)
{
    payLinePayLines(
        spin, clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayGWV(spin, sym, line); },
        [](int, const uint32_t*) {});
}

int32_t mchGWV::LinePayGWV(SpinContext& spin, const uint32_t* sym, int line) const
{
    const v2Row* row = firstMatchRow(paytable, sym);
    if (!row)
        return 0;
    int32_t pay = row->pay * spin.betpl;
    const int32_t e = row->extra[0];
    spin.bnsSLine[line] = e;
    if (e >= 13 && e <= 15) {
        spin.bnsSLine[line] = e - 10;
        pay += calcSliceMatchBonus(spin, line);
    } else if (e >= 23 && e <= 25) {
        spin.bnsSLine[line] = e - 20;
        pay += calcSpinBonus(spin, line);
    } else if (e >= 33 && e <= 55) {
        pay += calcFruitFeature(spin, line);
    }
    return pay;
}

} // namespace QV_SERVER_NS
