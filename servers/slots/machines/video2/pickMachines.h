// The pick machines 4004 and 4012: the spin deals a bonus the player then
// picks from in the client; the machine states its value and lays it out,
// and the spin driver credits only what was dealt.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchGRIMSO final : public video2Machine {
public:
    mchGRIMSO();
    static constexpr uint32_t kScatter = 0x800;

    // A line's pay at bet through the three tables in turn, with the marks
    // of the table that paid.
    int32_t linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& payt;
    const v2Table& payt7;
    const v2Table& paytb;
};

class mchOXU final : public video2Machine {
public:
    mchOXU();
    static constexpr uint32_t kScatter = 0x200;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& payt;
};

// The prize 5, 10, 20, 50 or 100 of a word by its remainder mod 100.
int32_t featureNumber(int32_t value);

} // namespace QV_SERVER_NS
