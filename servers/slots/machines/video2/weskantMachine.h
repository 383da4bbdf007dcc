// Machine 8007: twenty-five two-way lines; three or more 0x8 from either end
// of a line open a bonus of drawn prizes (drawn once a spin, paid on every
// such line), and 0x10 on the first and last reels a screen bonus of drawn
// stops.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchWESKANT final : public video2Machine {
public:
    mchWESKANT();
    static constexpr uint32_t kBait = 0x8, kTour = 0x10;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& payt;
};

// The two bonuses, over randLine and betpl; each returns its total in coins
// and leaves its prize list in compete and its length in nFeature2.
int32_t PayoutWeskantBait(SpinContext& spin);
int32_t PayoutWeskantTour(SpinContext& spin);

} // namespace QV_SERVER_NS
