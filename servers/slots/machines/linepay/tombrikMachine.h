// Machine 8113: fifteen lines matched from reel 1, the treasure rows a line
// of treasure symbols opens, the jousting passes and the troll scatter. Its
// bonuses read only the spin's twenty words in randNums, so the client
// plays them again from the same record.
#pragma once

#include "linePayEngine.h"

namespace QV_SERVER_NS {

class mchDRUV08_TOMBRIK final : public linePayMachine {
public:
    mchDRUV08_TOMBRIK();
    void PayoutDRUV08_TOMBRIK(SpinContext& spin);

    // The treasure rows (coins; nFeature2 = line + 1, picks in compete).
    static int32_t calcTreasureBonus(SpinContext& spin, int line);
    // The five passes and the final choice (coins; nFeature1, compete 0-5).
    static int32_t calcJoustingBonus(SpinContext& spin);
    // Trolls on three reels or more (coins; nFeature3).
    static int32_t scatterTrolls(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayDRUV08_TOMBRIK(SpinContext& spin, const uint32_t* sym, int line) const;
    const v2Table& paytable;
};

} // namespace QV_SERVER_NS
