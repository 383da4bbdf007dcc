// Machine 8008: twenty-five two-way lines, and three bonuses a line opens
// with a run of one exact symbol from either end: dials, safes and a vault.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchSNIRK final : public video2Machine {
public:
    mchSNIRK();
    static constexpr uint32_t kDial = 0x40, kSafes = 0x8, kVault = 0x10;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& paytable;
};

} // namespace QV_SERVER_NS
