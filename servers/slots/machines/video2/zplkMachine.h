// Machine 8004: nine first-match lines with row codes. Three special symbols
// from reel 0 draw a three-digit number bonus, a run of 0x200 (wild taking
// part) opens the drawer bonus, and 0x80 or 0x100 on three or more reels
// pays on the total bet and earns a respin on the second strips.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchZPLK final : public video2Machine {
public:
    mchZPLK();
    static constexpr uint32_t kScatter = 0x180;
    static constexpr int32_t kNumberCode = 13;

    void CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* result, int* held) override;
    // One respin for every spin whose scatter pays, on a respin too.
    int32_t respinsGranted(const SpinContext& spin, bool wasRespin) const override;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    void PayoutZPLK(SpinContext& spin, const tag_SLOTS_RESULT& result);
    const v2Table& payt;
};

// Opens the bonus of the code the line's row left in lineflag; the line
// pays its row's pay.
int32_t Payoutzplkperline(SpinContext& spin, int line, int32_t rowPay);
// The features, over the spin state as the client replays it.
void numbersBonus(SpinContext& spin);
void MITBBonus(SpinContext& spin, int n);
void scatterMoney(SpinContext& spin);

} // namespace QV_SERVER_NS
