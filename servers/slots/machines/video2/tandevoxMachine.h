// Machine 8013: twenty-five two-way lines; rows of 0x2 also record a line
// bonus, rows of 0x40 (which pay nothing themselves) draw a bonus the line
// pays; 0x1 on reels 1, 3 and 5 draws a screen bonus on the total bet.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchTANDEVOX final : public video2Machine {
public:
    mchTANDEVOX();

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& payt;
};

// The screen bonus: its picks into compete, their count into nFeature2;
// returns its total in coins.
int32_t PayoutFloq(SpinContext& spin);

} // namespace QV_SERVER_NS
