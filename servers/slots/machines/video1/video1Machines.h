// The first series of video machines, each its class table entry, its pay
// rows and its own feature code on the video engine.
#pragma once

#include <cstdint>

#include "videoEngine.h"

namespace QV_SERVER_NS {

// The shopping, sandwich and crash machine with the ninth-line progressive.
class mchWEXFOD final : public videoMachine {
public:
    mchWEXFOD(const ReelNode* strips, const int32_t* steer);

    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return nullptr; }
    void resetJPStartingTime() override;
    uint32_t getJPStartingTime() const override;
    uint32_t getJPStartingValue() const override { return kStartValue; }

    static constexpr uint32_t kStartValue = 50000000;  // cents

    static const lineTable& lines();

protected:
    void payout(const tag_SLOTS_RESULT& result) override;
};

} // namespace QV_SERVER_NS
