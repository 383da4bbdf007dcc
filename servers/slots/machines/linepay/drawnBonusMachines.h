// Machines 8021, 8028 and 8029: twenty-five lines matched from reel 1 whose
// features the server draws entirely from the spin's words.
#pragma once

#include "linePayEngine.h"

namespace QV_SERVER_NS {

// Machine 8021's landing award a coin from random word 0: its value in
// the landing table.
int32_t vreltomLanding(int32_t word0);

class mchVRELTOM final : public linePayMachine {
public:
    mchVRELTOM();
    void PayoutVRELTOM(SpinContext& spin, const tag_SLOTS_RESULT& result);
    // Half-word draws this spin has taken.
    int drawsUsed() const { return draws.used(); }

protected:
    // nFeature1 carries random word 0 into the landing bays; their award
    // joins nPay after the lines.
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayVRELTOM(SpinContext& spin, const uint32_t* sym, int line);
    int32_t CalcAsteroidFeature(SpinContext& spin);
    static void TestLandingBayFeature(SpinContext& spin);
    const v2Table& paytable;
    halfWordDraw draws;
};

// Machine 8029's bonuses for a line, from the words in randLine; each
// returns its award in coins.
int32_t calcSliceMatchBonus(SpinContext& spin, int line);
int32_t calcSpinBonus(SpinContext& spin, int line);
int32_t calcFruitFeature(SpinContext& spin, int line);
int32_t getSliceResult(int index);
int32_t getWheelResult(int stop);

class mchGWV final : public linePayMachine {
public:
    mchGWV();
    void PayoutGWV(SpinContext& spin);
    // posSpecial holds the wheel's multiplier and stop.
    windowRowArrays rowArrays() const override { return {false, true}; }

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayGWV(SpinContext& spin, const uint32_t* sym, int line) const;
    const v2Table& paytable;
};

class mchVRIT34 final : public linePayMachine {
public:
    mchVRIT34();
    void PayoutVRIT34(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayVRIT34(SpinContext& spin, const uint32_t* sym, int line) const;
    static int32_t scatterTunnel(SpinContext& spin);
    const v2Table& paytable;
};

} // namespace QV_SERVER_NS
