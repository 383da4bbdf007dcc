// Machine 8011: twenty-five lines judged left to right over rows that spell
// both directions out; runs of 0x400 or 0x8 become drawn line bonuses, 0x1000
// on reels 1, 3 and 5 grants free games (respins), four or more 0x1 pay a
// multiple of the total bet. Free games count ten more rows and show 0x1000
// as 0x100000.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchQUIMBO final : public video2Machine {
public:
    mchQUIMBO();
    static constexpr int kRows = 66, kRespinRows = 76;
    int32_t respinsGranted(const SpinContext& spin, bool wasRespin) const override;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& payt;
};

// The free games randLine[k] draws: 3 to 9, fewer the likelier.
int32_t GetFreeGameCount(SpinContext& spin, int k);

} // namespace QV_SERVER_NS
