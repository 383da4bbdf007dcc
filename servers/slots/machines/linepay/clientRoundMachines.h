// Machines 8026 and 8022: twenty-five two-way lines and one bonus game the
// client plays and reports round by round before the spin that holds it.
// The reports are the reporting player's own, count on that player's next
// spin only and within the fixed bounds the server checks.
#pragma once

#include "linePayEngine.h"

namespace QV_SERVER_NS {

// Machine 8026's gene-splicing award for a line, from the words in
// randLine (the same on every line of a spin).
int32_t calcGeneSplicingBonus(SpinContext& spin, int line);

class mchUVQ final : public linePayMachine {
public:
    mchUVQ();
    // 137 clears this player's survival rounds, 138 sets one (index 0-7).
    void UpdateSomeValues(int sub, int index, int value, int, int) override;
    void PayoutUVQ(SpinContext& spin);
    // posSpecial2 holds the gene draws.
    windowRowArrays rowArrays() const override { return {true, false}; }

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayUVQ(SpinContext& spin, const uint32_t* sym, int line) const;
    static void scatterRabbits(SpinContext& spin);
    const v2Table& paytable;
    int32_t g_SurvivalRoundValues[8] = {};
};

class mchBLISMO final : public linePayMachine {
public:
    mchBLISMO();
    // 135 clears this player's pick reports, 136 adds one.
    void UpdateSomeValues(int sub, int pick, int amount, int, int) override;
    void PayoutBLISMO(SpinContext& spin);
    int32_t reportedRounds() const { return gBonusRounds; }

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayBLISMO(SpinContext& spin, const uint32_t* sym, int line) const;
    static void playClockRounds(SpinContext& spin);
    const v2Table& paytable;
    int32_t gBonusRounds = 0;
    int32_t gBonusAmount = 0;
};

} // namespace QV_SERVER_NS
