// Machines 4005 and 4006: rows pay by the coins bet a line (one to three),
// the top row flagged at two coins or more; 4006 also draws a bonus at
// three coins from its bonus symbol on reels 0-2 of a line paying nothing.
#pragma once

#include "video2Machine.h"

namespace QV_SERVER_NS {

// The coins a row pays at bet coins a line (its column for 1 to 3; a bet
// out of range reads the nearest column).
int32_t columnPay(const v2Row& row, int32_t bet);

class sevensMachine : public video2Machine {
public:
    explicit sevensMachine(uint32_t id);

    // The line's pay at bet coins a line; sets bHighestPay for row 0 at two
    // coins or more.
    int32_t linePay(SpinContext& spin, const uint32_t* sym, int32_t bet) const;

protected:
    const v2Table& payt;
};

class mchKWIB7I final : public sevensMachine {
public:
    mchKWIB7I();

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;
};

class mchNURVA7 final : public sevensMachine {
public:
    mchNURVA7();
    static constexpr uint32_t kBonus = 0x4;

protected:
    void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) override;

private:
    bool bonusLine(SpinContext& spin, int line, const uint32_t* sym);
};

} // namespace QV_SERVER_NS
