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

uint32_t word(int i) { return uint32_t(randLine[i]); }

// The first free slot (compete 1-8) from word's, moving on from 8 to 1.
int freeSlot(uint32_t w)
{
    int s = int(w % kSlots) + 1;
    while (compete[s] != -1)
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

int32_t calcSliceMatchBonus(int line)
{
    nFeature1 = line + 1;
    compete[9] = bnsSLine[line];
    const int picks = int(word(0) % 5) + 3;
    compete[0] = picks;
    std::fill(compete + 1, compete + 1 + kSlots, -1);
    int32_t slices[6] = {0, 1, 2, 3, 4, 5};
    const int k = int(word(1) % 6);
    const int32_t target = slices[k];
    slices[k] = 6;  // the 100 slice takes the target's place
    for (int w = 2; w <= 4; ++w)
        compete[freeSlot(word(w))] = target;
    // Five of the six others, each once.
    for (int w = 5; w <= 13; w += 2) {
        int j = int(word(w) % 6);
        while (slices[j] == -1)
            j = j < 5 ? j + 1 : 0;
        compete[freeSlot(word(w + 1))] = slices[j];
        slices[j] = -1;
    }
    int32_t sum = 0, hits = 0;
    for (int s = 1; s <= picks; ++s) {
        sum += getSliceResult(compete[s]);
        hits += compete[s] == target;
    }
    if (hits >= 2)
        sum *= hits;
    return sum * betpl;
}

int32_t calcSpinBonus(int line)
{
    const int32_t m = int32_t(word(0) % 3) + 1;
    posSpecial[0] = m;
    nFeature2 = line + 1;
    const int32_t stop = int32_t(word(1) % 15);
    posSpecial[1] = stop;
    return m * getWheelResult(stop) * betpl;
}

int32_t calcFruitFeature(int line)
{
    const int32_t r = int32_t(word(0) % 3);
    posSpecial[0] = r;
    const int32_t e = bnsSLine[line];
    // Fruit 2048 is matched on 0, 1024 on 1, 512 on 2.
    const bool matched = r == e / 10 - 3;
    bnsSLine[line] = e % 10 + (matched ? 30 : 10);
    return matched ? 3 * betpl : betpl;
}

mchGWV::mchGWV() : linePayMachine(8029), paytable(table("paytable")) {}

void mchGWV::evaluate(const tag_SLOTS_RESULT& result)
{
    std::copy(result.words, result.words + 15, randLine);
    PayoutGWV();
}

void mchGWV::PayoutGWV()
{
    payLinePayLines(
        clearing(), data().lines, [&](int line, const uint32_t* sym) { return LinePayGWV(sym, line); },
        [](int, const uint32_t*) {});
}

int32_t mchGWV::LinePayGWV(const uint32_t* sym, int line) const
{
    const v2Row* row = firstMatchRow(paytable, sym);
    if (!row)
        return 0;
    int32_t pay = row->pay * betpl;
    const int32_t e = row->extra[0];
    bnsSLine[line] = e;
    if (e >= 13 && e <= 15) {
        bnsSLine[line] = e - 10;
        pay += calcSliceMatchBonus(line);
    } else if (e >= 23 && e <= 25) {
        bnsSLine[line] = e - 20;
        pay += calcSpinBonus(line);
    } else if (e >= 33 && e <= 55) {
        pay += calcFruitFeature(line);
    }
    return pay;
}

} // namespace QV_SERVER_NS
