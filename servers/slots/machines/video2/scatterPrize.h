// The scatter-prize machines: plain first-match lines, then a scatter
// routine that turns a count and the spin's copied words into a prize.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

// Which result words a machine copies before its payout.
enum class scatterInput : uint8_t {
    none,
    fiveItems,
    threeItems,
    threeCompete,
    firstWordToRandph1,
    firstWordToFeature1
};
// What the spin adds to nPay after the scatter routine.
enum class scatterAdds : uint8_t { feature1, features12, allFeatures, nothing };

struct scatterPrizeRules {
    uint32_t id;
    scatterInput input;
    void (*scatter)(SpinContext&);
    scatterAdds adds = scatterAdds::feature1;
};

class scatterPrizeMachine final : public video2Machine {
public:
    explicit scatterPrizeMachine(const scatterPrizeRules& rules);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const scatterPrizeRules& rules;
    const v2Table& payt;
};

// The rules of a scatter-prize id; null for any other id.
const scatterPrizeRules* findScatterPrizeRules(uint32_t id);

} // namespace QV_SERVER_NS
