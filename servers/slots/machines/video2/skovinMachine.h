// Machine 8005: nine first-match lines with row codes whose runs of 0x3 and
// 0x5 pay a drawn multiple; 0x400, 0x800, 0x1000 on reels 2-4 of a line
// earn four respins. A respin pays no lines: every symbol group pays by the
// reels that show it, and the reels of the leading group among the first
// three stay for the next respin.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchSKOVIN final : public video2Machine {
public:
    mchSKOVIN();
    static constexpr int32_t kFeatureCode = 203;
    static constexpr int32_t kRespins = 4;

    // Four respins for a spin that opens the feature.
    int32_t respinsGranted(const SpinContext& spin, bool wasRespin) const override;
    // The row the next respin keeps on each reel; -1 where it takes a new
    // stop.
    const int32_t* holds() const { return held; }

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    void PayoutSKOVIN(SpinContext& spin);
    const v2Table& payt;
    // The state of a respin sequence, this machine's own: what the last
    // evaluation showed and kept, whatever other players' spins leave in
    // the shared spin state.
    int32_t held[5] = {-1, -1, -1, -1, -1};
    int32_t shown[15] = {};
};

// A line's first matching row by pay per coin and code, the feature row
// standing in for a run of one or two on a normal spin; 0 and code 0 when
// no row holds.
int32_t skovinRowPay(const v2Table& t, const uint32_t* sym, bool onRespin, int32_t& code);
int32_t PayoutSKOVINperline(SpinContext& spin, const v2Table& t, const uint32_t* sym, int32_t bet, int line);
// The respin evaluation; the leading group's rows go to holdsOut.
void featureScatters(SpinContext& spin, int32_t* holdsOut);

} // namespace QV_SERVER_NS
