// Machine 8010: twenty-five lines, each searched first for a run of three or
// more of a feature symbol anywhere along it (0x800 earns respins, 0x20 and
// 0x1 pay drawn features), else paid from a two-way table; on respins the
// feature symbols pay as ordinary ones. Four or more 0x400 pay on the total
// bet.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchSPROTAL final : public video2Machine {
public:
    mchSPROTAL();
    static constexpr uint32_t kRespins = 0x800, kMultiplied = 0x20, kLevels = 0x1, kScatter = 0x400;
    int32_t respinsGranted(const SpinContext& spin, bool wasRespin) const override;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& paytable;
};

int32_t Sprotal_GetMultiplier(int32_t w);
int32_t Sprotal_GetMaxLevel(int32_t w);
int32_t Sprotal_GetTotalLevelPayout(int32_t level);
// The first run of three or more places equal to symbol: writes its first
// reel and length into the line's words (-1 and 0 when there is none).
bool FeatureTest(SpinContext& spin, const uint32_t* buf, uint32_t symbol, int line);

} // namespace QV_SERVER_NS
