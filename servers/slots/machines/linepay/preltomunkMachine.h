// Machine 8114: fifteen lines matched from reel 1, the canvas picks a line
// of three to five canvas symbols opens, the modern-art award and the
// spatter scatter. Every draw reads the spin's words in randLine, so the
// client plays the picks again from the same record.
#pragma once

#include "linePayEngine.h"

namespace QV_SERVER_NS {

class mchDRUV08_PRELTOMUNK final : public linePayMachine {
public:
    mchDRUV08_PRELTOMUNK();
    void PayoutDRUV08_PreltoMunk(SpinContext& spin);

    // The canvas picks of the line whose bnsSLine entry holds the symbol
    // count (coins; picks from bnsSLine 16 on, the last round in 15).
    static int32_t calcCashCanvasBonus(SpinContext& spin, int line);
    // One round's lists for three to five symbols; false when the round
    // does not exist for that count.
    static bool GetCCAwardInfo(int symbols, int round, int32_t* awards, int32_t* collectAwards,
                               int32_t* collectPercentages, int* picks);
    // One pick from what is left of the round's twelve squares: the award,
    // or the negated collect award when a collect square is picked.
    static int32_t calcCashCanvasAward(SpinContext& spin, int round, int pick, int32_t* awards,
                                       const int32_t* collectAwards, const int32_t* collectPercentages, int word);
    static int32_t calcModernArtBonus(SpinContext& spin);
    static void CheckModernArt(SpinContext& spin);
    static void CheckSpatterScatter(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayDRUV08_PreltoMunk(SpinContext& spin, const uint32_t* sym, int line) const;
    const v2Table& paytable;
};

} // namespace QV_SERVER_NS
