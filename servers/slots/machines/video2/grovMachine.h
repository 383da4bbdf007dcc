// Machine 8012: twenty-five two-way lines whose features draw from a stream
// of 16-bit numbers cut from the spin's twenty words: merging piles on a run
// of 0x1, picks on a run of 0x2 (each paid on every line carrying its run,
// instead of the line's row), and free spins on a run of 0x400.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchGROV final : public video2Machine {
public:
    mchGROV();
    static constexpr uint32_t kPiles = 0x1, kPicks = 0x2, kFreeSpins = 0x400;
    // The free spins of the last run line stand, won in a free spin too.
    int32_t respinsGranted(const SpinContext& spin, bool) const override;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& payt;
};

// The number stream: reset and filled from a result, then drawn in order.
void FillRndNums(SpinContext& spin, const tag_SLOTS_RESULT& result);
uint32_t GetRndNum(SpinContext& spin, uint32_t n);
int32_t CalcFeature1(SpinContext& spin);
int32_t CalcFeature2(SpinContext& spin, int runLength);
int32_t CalcFreeSpins(SpinContext& spin);

} // namespace QV_SERVER_NS
