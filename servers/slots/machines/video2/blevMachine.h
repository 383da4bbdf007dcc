// Machine 8002: nine coded lines, no wild; three to five 0x400 from reel 1
// pay their row and open a five-stage harvest, 0x100 on reel 3 inside a run
// of 0x4, 0x8 or 0x10 a fair prize of three drawn by the spin (the line
// itself pays nothing); 0x200 on three or more reels pays on the total bet.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

class mchBLEV final : public video2Machine {
public:
    mchBLEV();
    static constexpr uint32_t kLadybug = 0x200;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    void PayoutBLEV(SpinContext& spin);
    const v2Table& payt;
};

// The harvest of a run of n (3 to 5) 0x400: plants, pests and rain drawn
// from onScrItem into onScrItem; its total (or -1 for none) in nFeature1.
void Triggers345Stage12345(SpinContext& spin, int n);
// The rain of a harvest of run n drawn from a word: 0 or 2 to 8.
int32_t Triggers345Rain(int n, int32_t word);
// The three prizes of a fair code into compete[1..3], the code into
// compete[4] and the player's choice (1 to 6) into nFeature2.
void CountyFairCalc(SpinContext& spin, int32_t code);
void scatterLADYBUG(SpinContext& spin);

} // namespace QV_SERVER_NS
