// Machine 8116: twenty lines matched from reel 1 with wild reels 2-4 that a
// wild anywhere on them expands, the treasure rows two chests open and the
// moon scatter. Every draw reads the spin's words in randLine.
#pragma once

#include "linePayEngine.h"

namespace QV_SERVER_NS {

class mchDRUV08_MIFFLORT final : public linePayMachine {
public:
    mchDRUV08_MIFFLORT();
    void PayoutDRUV08_GlimmorMifflort(SpinContext& spin);

    // One line with reels 2-4 expanded or not (coins; the code in bnsSLine,
    // with the reels that matched by their own symbols above bit 27).
    int32_t LinePayDRUV08_GlimmorMifflort(SpinContext& spin, const uint32_t* sym, int line, bool wild2, bool wild3,
                                          bool wild4) const;
    static void CheckMoons(SpinContext& spin);
    static void CheckTreasureChest(SpinContext& spin);
    // Adds the six rows' award to nPay (coins; nFeature1) and returns it.
    static int32_t calcTreasureChestBonus(SpinContext& spin);
    // Row 0-4 of six items (bnsSLine 20 on), or the chest (row 5, bnsSLine
    // 50): the row's win a coin.
    static int32_t calcTreasureRound(SpinContext& spin, int row);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    const v2Table& paytable;
};

} // namespace QV_SERVER_NS
