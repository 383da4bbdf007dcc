// Jackpots that grow with the clock: from its start time a progressive
// machine's jackpot rises 5 cents a second from the machine's start value.
// Every object of a machine id shares the one jackpot (the start time lives
// in the server's start-time table); a hit pays the grown value and starts
// the jackpot over, and the new start time is saved at once so that a crash
// cannot offer a won jackpot again. Amounts are Money, and a jackpot stops
// growing at the largest amount the meter's 32-bit fields of the layout and
// of the jackpot record carry, so no clock or start time can take it past
// what the client is shown.
#pragma once

#include <cstdint>

#include "jackpotField.h"
#include "money.h"
#include "slotsMachine.h"

namespace QV_SERVER_NS {

struct progressiveFacts {
    uint32_t machine;
    qvMoney::Money startValue; // the value right after a hit
    qvMoney::Money ceiling;    // past it a machine left alone starts over
};

// The facts of a progressive id; null for any other id.
const progressiveFacts* findProgressive(uint32_t id);

// The jackpot of the id at the given time: start value + 5 cents for every
// second since the start time (none for a clock behind the start time).
qvMoney::Money jackpotValueAt(uint32_t id, uint32_t now);
qvMoney::Money jackpotValueNow(uint32_t id);

qvMoney::Money jackpotStartValue(uint32_t id);
uint32_t jackpotStartTimeOf(uint32_t id);
// Starts the id's jackpot over from now.
void restartJackpot(uint32_t id);

// The end of a progressive spin: when the spin hit the jackpot, nJackpot
// gets the grown value (read through the machine's own start value), the
// jackpot starts over and the new start time is saved.
void jackpotStep(SpinContext& spin, SlotsMachine& machine);

// A progressive machine object goes away: a jackpot grown past its ceiling
// starts over, and the start time is saved either way.
void jackpotLeave(uint32_t id);

// Server start: every progressive id's saved start time, the ceiling rule
// applied to it as when its machine was last left.
void loadProgressiveJackpots();

// The three jackpot operations of a progressive machine class.
template <class Base>
class progressiveMachine : public Base {
public:
    using Base::Base;
    ~progressiveMachine() override { jackpotLeave(this->machineId); }
    void resetJPStartingTime() override { restartJackpot(this->machineId); }
    uint32_t getJPStartingTime() const override { return jackpotStartTimeOf(this->machineId); }
    qvMoney::Money getJPStartingValue() const override { return jackpotStartValue(this->machineId); }
};

} // namespace QV_SERVER_NS
