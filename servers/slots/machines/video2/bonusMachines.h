// Machines 4001 and 4024: their own line routines (a line-8 top award and a
// bonus of bonus symbols on 4001; wilds that multiply on 4024).
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchBRANQUIL final : public video2Machine {
public:
    mchBRANQUIL();
    static constexpr uint32_t kBonus = 0x1;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& payt;
};

class mchSNUVEK final : public video2Machine {
public:
    mchSNUVEK();
    static constexpr uint32_t kWild = 0x8, kScatter = 0x1, kMarked = 0x20;

    // One line's pay at bet; first (1 + reel of the first wild, 0 for none)
    // and mult (1 + wilds) of the wild row that paid.
    int32_t linePay(SpinContext& spin, const uint32_t* sym, int32_t bet, int32_t& first, int32_t& mult) const;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& payt;
    const v2Table& blimt;
};

} // namespace QV_SERVER_NS
