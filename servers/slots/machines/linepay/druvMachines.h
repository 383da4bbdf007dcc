// The machines 8111-8120 that stand on the line-pay engine with tables of
// their own: lines matched from reel 1 with the row's code in bnsSLine,
// respin series the spin driver plays at once on held reels, the three-reel
// machines and the pick bonuses drawn from the spin's words.
#pragma once

#include "linePayEngine.h"

namespace QV_SERVER_NS {

// The first row to hold from reel 1: its code goes to bnsSLine[line]; null
// (the entry left alone) when none holds.
const v2Row* druvLineRow(SpinContext& spin, const v2Table& t, const uint32_t* sym, int line);
// Reels whose rows (stop, above, below) show a symbol sharing a bit with
// mask: the first such row of each in rows (-1: none); the reel count.
int reelsShowingAny(SpinContext& spin, uint32_t mask, int32_t* rows);
// The window of a respin: the record's stops, those of held reels replaced.
void fillHeldWindow(SpinContext& spin, const SlotsMachine& m, const tag_SLOTS_RESULT& record, const int32_t* stops,
                    const bool* held);

class mchDRUV08_GRUNPIMS final : public linePayMachine {
public:
    static constexpr uint32_t kWild = 0x1, kScatter = 0x1000;
    mchDRUV08_GRUNPIMS();
    // A respin is an ordinary spin paid triple; the held record is unused.
    void CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* record, int* held) override;
    // The driver plays the respins at once: none is owed to a later request.
    int32_t respinsGranted(const SpinContext&, bool) const override { return 0; }
    void PayoutDRUV08_GRUNPIMS(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT&) override { PayoutDRUV08_GRUNPIMS(spin); }

private:
    int32_t LinePayDRUV08_GRUNPIMS(SpinContext& spin, const uint32_t* sym, int line) const;
    static void GRUNPIMS_ScatterCO(SpinContext& spin);
    const v2Table& paytable;
};

class mchDRUV08_GUMBAX final : public linePayMachine {
public:
    static constexpr uint32_t kWild = 0x80, kScatter = 0x40;
    mchDRUV08_GUMBAX();
    // Reels 1 and 2 (and 3-5 as the held count says) at the earning spin's
    // stops, the others at the record's.
    void CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* record, int* held) override;
    int32_t respinsGranted(const SpinContext&, bool) const override { return 0; }
    void PayoutDRUV08_GUMBAX(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT&) override { PayoutDRUV08_GUMBAX(spin); }

private:
    int32_t LinePayDRUV08_GUMBAX(SpinContext& spin, const uint32_t* sym, int line) const;
    static void GUMBAX_ScatterSS(SpinContext& spin);
    const v2Table& paytable;
};

class mchDRUV08_QZ final : public linePayMachine {
public:
    static constexpr uint32_t kWild = 0x200, kTree = 0x100;
    mchDRUV08_QZ();
    // Reels 2-4 at the earning spin's stops, reels 1 and 5 at the record's.
    void CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* record, int* held) override;
    int32_t respinsGranted(const SpinContext&, bool) const override { return 0; }
    void PayoutDRUV08_QZ(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT&) override { PayoutDRUV08_QZ(spin); }

private:
    static void QZ_ScatterTREE(SpinContext& spin);
    static void QZ_ScatterWild(SpinContext& spin);
    const v2Table& paytable;
};

class mchDRUV08_GV9K final : public linePayMachine {
public:
    static constexpr uint32_t kWild = 0x800, kJeweler = 0x400, kJewelBox = 0x1000;
    mchDRUV08_GV9K();
    void PayoutDRUV08_GrundelVasko9K(SpinContext& spin);
    // The fifteen boxes in the order the words pick them (randLine), in
    // coins; the boxes in bnsSLine 10-24, the double's pick in 9.
    static int32_t calcJewelBoxBonus(SpinContext& spin);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayDRUV08_GrundelVasko9K(SpinContext& spin, const uint32_t* sym, int line) const;
    static void ScatterJeweler(SpinContext& spin);
    static void CheckJewelBox(SpinContext& spin);
    const v2Table& paytable;
};

class mchDRUV08_WVH final : public linePayMachine {
public:
    static constexpr uint32_t kWild = 0x1, kSign = 0x4, kSaucer = 0x8, kAbductor = 0x10;
    mchDRUV08_WVH();
    void PayoutDRUV08_WVH(SpinContext& spin);
    // The line's bonuses from randLine, in coins; the saucers in compete
    // 0-11, the abduction in 12-13.
    static int32_t calcSaucerBonus(SpinContext& spin, int line);
    static int32_t calcAbductionBonus(SpinContext& spin, int line);

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    int32_t LinePayDRUV08_WVH(SpinContext& spin, const uint32_t* sym, int line) const;
    static void scatterSign(SpinContext& spin);
    const v2Table& paytable;
};

// The three-reel machines: the window, randNums and the lines of their own
// table, the bonus reading randNums only.
class threeReelMachine : public linePayMachine {
public:
    explicit threeReelMachine(uint32_t id) : linePayMachine(id) {}

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
    virtual void payout(SpinContext& spin) = 0;
    // The line loop: pay(line, s1, s2, s3); then the scatter x when each
    // reel shows it, paying times x the stake into nFeature2.
    template <class Pay>
    void payThreeReelLines(SpinContext& spin, Pay&& pay, uint32_t scatter, int32_t times)
    {
        payLinePayLines(
            spin, clearing(), kLinesThreeReel, data().lines,
            [&](int line, const uint32_t* sym) {
                // The rows' masks of reels 4 and 5 take any symbol.
                const uint32_t three[kVideoReels] = {sym[0], sym[1], sym[2], ~0u, ~0u};
                return pay(line, static_cast<const uint32_t*>(three));
            },
            [](int, const uint32_t*) {});
        payThreeReelScatter(spin, scatter, times);
    }

private:
    static void payThreeReelScatter(SpinContext& spin, uint32_t scatter, int32_t times);
};

class mchDRUV08_PQK final : public threeReelMachine {
public:
    static constexpr uint32_t kBonus = 0x1, kScatter = 0x2;
    mchDRUV08_PQK();
    void PayoutDRUV08_PQK(SpinContext& spin);
    // The firecracker picks of randNums, paid in coins; the picks in
    // bnsSLine 10-44.
    static int32_t calcFirecrackerBonus(SpinContext& spin, int line);

protected:
    void payout(SpinContext& spin) override { PayoutDRUV08_PQK(spin); }

private:
    int32_t LinePayDRUV08_PQK(SpinContext& spin, const uint32_t* sym, int line) const;
    const v2Table& paytable;
};

class mchDRUV08_NFJ final : public threeReelMachine {
public:
    static constexpr uint32_t kBonus = 0x800, kScatter = 0x1000;
    mchDRUV08_NFJ();
    void PayoutDRUV08_NFJ(SpinContext& spin);
    // The eleven reveal positions of randNums: -1 the end, -2 and -3
    // multipliers, the rest values.
    static void calcNFJBonusArray(SpinContext& spin, int32_t* positions);
    static int32_t calcNFJBonus(SpinContext& spin, int line, int32_t* positions);

protected:
    void payout(SpinContext& spin) override { PayoutDRUV08_NFJ(spin); }

private:
    int32_t LinePayDRUV08_NFJ(SpinContext& spin, const uint32_t* sym, int line) const;
    const v2Table& paytable;
};

} // namespace QV_SERVER_NS
