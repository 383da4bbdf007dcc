// The base of the second-series video machines: a machine made from its
// embedded data (strips, steering, lines, bet limits) whose spin fills the
// window and hands it to the machine's own rules.
#pragma once

#include <cstdint>

#include "video2Data.h"
#include "videoEngine.h"

namespace QV_SERVER_NS {

// Which position arrays a spin leaves as window rows (-1 none, 0-2 a row)
// for the client to mark; a machine that keeps other values in one says so
// here, where the checks of that bound read it.
struct windowRowArrays {
    bool special = true;  // posSpecial
    bool special2 = true; // posSpecial2
};

class video2Machine : public SlotsMachine {
public:
    explicit video2Machine(uint32_t id);

    // The layout record: the machine's values handed to the layout builder.
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override;
    void CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result) override;

    const v2Data& data() const { return d; }
    // The machine's table of that name; an empty table when the data lacks
    // it (the data test requires every table a machine reads).
    const v2Table& table(const char* name) const;

    virtual windowRowArrays rowArrays() const { return {}; }

    // The strips respins stop on (the data's; null when it has none).
    const ReelNode* respinReels = nullptr;

protected:
    virtual void evaluate(SpinContext& spin, const tag_SLOTS_RESULT& result) = 0;
    // Fills RR from the respin strips, as CalcResult does from the strips.
    void fillRespinWindow(SpinContext& spin, const tag_SLOTS_RESULT& result) const;

private:
    const v2Data& d;
};

// The machine's window-row arrays; every array holds rows on a machine of
// another series.
windowRowArrays rowArraysOf(const SlotsMachine& m);

// Registers every second-series machine with the factory.
void registerVideo2Machines();

} // namespace QV_SERVER_NS

namespace QV_SERVER_NS {
// The coins a line's pay rows alone give (no features) at bet coins a
// line: first match over "payt" and the tables a line falls through to, or
// the two-way walk on the two-way machines; rows of per-bet columns pay
// their column. What slotmath's exact line part sums.
int32_t linePartPay(const v2Data& d, const uint32_t* sym, int32_t bet = 1);
} // namespace QV_SERVER_NS
