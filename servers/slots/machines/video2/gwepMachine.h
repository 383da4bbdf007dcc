// Machine 8003: nine coded lines; 0x80 on reels 1, 3 and 5 stands for 0x10,
// 0x20 and 0x40; 0x200 on three or more adjacent reels pays on the total
// bet; 0x100 on reels 1 to 3 opens a bonus of drawn picks of two kinds, each
// valued from its own table on the total bet.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchGWEP final : public video2Machine {
public:
    mchGWEP();
    static constexpr uint32_t kChips = 0x200, kWaitress = 0x100;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    void PayoutGWEP(SpinContext& spin);
    const v2Table& payt;
};

void scatterCHIPS(SpinContext& spin);
void scatterWAITRESS(SpinContext& spin);
// The picks drawn from onScrItem: their counts into onScrItem[0..1], their
// pays into onScrItem[2..], the total into nFeature1.
void calWaitressBonus(SpinContext& spin);
int32_t casinoValue(int32_t w);
int32_t rollerValue(int32_t w);

} // namespace QV_SERVER_NS
