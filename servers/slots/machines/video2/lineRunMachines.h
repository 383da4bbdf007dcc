// Machines 8006 and 8009: twenty-five two-way lines that also report, without
// paying for them, a run of one exact symbol from either end of a line and a
// pattern of feature symbols on given reels; 8006 adds a scatter paying a
// fixed number of coins a symbol.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

struct lineRunRules {
    uint32_t id;
    uint32_t runSymbol;
    // Per reel the symbols of the screen pattern (0: the reel is not part of it).
    uint32_t pattern[kV2Reels];
    uint32_t scatter;     // 0: none
    int32_t scatterCoins; // each, two or more, whatever the bet
};

class lineRunMachine : public video2Machine {
public:
    explicit lineRunMachine(const lineRunRules& r);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const lineRunRules& rules;
    const v2Table& payt;
};

class mchVORTUBAX final : public lineRunMachine {
public:
    mchVORTUBAX();
};

class mchPZNOLT final : public lineRunMachine {
public:
    mchPZNOLT();
};

} // namespace QV_SERVER_NS
