// The machines whose second line table turns the first line that pays
// nothing into a feature prize drawn from the spin's first word.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

struct featurePrizeRules {
    const char* secondTable;
    uint32_t scatter;
    int32_t scatterPays[3]; // times the total bet for 3, 4 and 5 reels
};

class featurePrizeMachine : public video2Machine {
public:
    featurePrizeMachine(uint32_t id, const featurePrizeRules& rules);

    // One line's pay; a line paying nothing may open the feature prize.
    int32_t linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const featurePrizeRules& rules;
    const v2Table& payt;
    const v2Table& second;
};

class mchTRIMZ final : public featurePrizeMachine {
public:
    mchTRIMZ();
};

class mchTWINDEL final : public featurePrizeMachine {
public:
    mchTWINDEL();
};

} // namespace QV_SERVER_NS
