// Machines 4002 and 4003: a run or count of scatters wins respins on the
// machine's respin strips at a drawn multiplier, which the spin driver
// plays; lines mark where the wild took part.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class respinLineMachine : public video2Machine {
public:
    explicit respinLineMachine(uint32_t id);
    static constexpr uint32_t kWild = 0x1;

    // A line's pay at bet by the given table; marks the reels of the row's
    // wild count that show the wild.
    static int32_t linePay(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet);

    void CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* result, int* held) override;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
    virtual void payout(SpinContext& spin, const tag_SLOTS_RESULT& result, bool onRespin) = 0;
    // The lines, then the scatter, then the wild marks.
    void payLines(SpinContext& spin, const lineShape* shapes, const v2Table& t);
};

class mchSWOLK final : public respinLineMachine {
public:
    mchSWOLK();
    static constexpr uint32_t kScatter = 0x800;

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result, bool onRespin) override;

private:
    const v2Table& payt;
};

class mchVALPOSK final : public respinLineMachine {
public:
    mchVALPOSK();
    static constexpr uint32_t kScatter = 0x1000;

protected:
    void payout(SpinContext& spin, const tag_SLOTS_RESULT& result, bool onRespin) override;

private:
    const v2Table& payt;
    const v2Table& respinPayt;
};

} // namespace QV_SERVER_NS
