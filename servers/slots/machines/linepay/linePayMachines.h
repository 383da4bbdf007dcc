// The machines of the line-pay engine: each a class over linePayMachine with
// its own spin rules; the tables they read are the data's.
#pragma once

#include "linePayEngine.h"

namespace QV_SERVER_NS {

// Machine 8014's bonus sums (in coins a line) from the spin's words.
int32_t spavelnCircuitSum(const uint32_t* words);
int32_t spavelnAnglerSum(const uint32_t* words);

class mchSPAVELN final : public linePayMachine {
public:
    mchSPAVELN();
    void CalcResult(tag_SLOTS_RESULT* result) override;
    // The flag says whether feature amounts join nPay; returns the chest
    // amount.
    int32_t Spaveln_Payout(bool addFeatures);

protected:
    void evaluate(const tag_SLOTS_RESULT&) override {}

private:
    int32_t Spaveln_GetPayout(const uint32_t* sym, int32_t bet, int line) const;
    static bool Spaveln_FeatureTest(const uint32_t* sym, uint32_t feature, int line);
    const v2Table& PAYTABLE;
};

// Registers the line-pay machines whose data is embedded.
void registerLinePayMachines();

} // namespace QV_SERVER_NS
