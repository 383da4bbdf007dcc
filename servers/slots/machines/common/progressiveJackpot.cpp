/*
 * Works out each jackpot on demand from a fixed table of machine facts and a start time kept per
 * machine id, so no running total is stored. A hit pays the grown amount and then moves the start
 * time through the machine object. Leaving a machine and starting the server instead apply the
 * ceiling rule, which restarts a jackpot without paying it.
 */
#include "progressiveJackpot.h"

#include <algorithm>

#include "machineHelpers.h"
#include "spinContext.h"
#include "startTimes.h"

namespace QV_SERVER_NS {

namespace {

using qvMoney::Money;

// A machine's id, start value and ceiling in cents.
constexpr progressiveFacts facts(uint32_t machine, int64_t startValue, int64_t ceiling)
{
    return {machine, Money::cents(startValue), Money::cents(ceiling)};
}

// In cents: 2044 starts at 500000 and reaches its ceiling of 5000000 after 900,000 seconds. For
// 5002 the two are equal, so one second of growth is already past the ceiling.
constexpr progressiveFacts kProgressives[] = {
    facts(2001, 50000000, 500000000),    facts(2002, 200000000, 2000000000),  facts(2003, 50000000, 500000000),
    facts(2004, 1000000000, 2000000000), facts(2005, 50000000, 500000000),    facts(2044, 500000, 5000000),
    facts(3001, 50000000, 100000000),    facts(3004, 10000000, 100000000),    facts(3006, 10000000, 100000000),
    facts(3026, 200000000, 2000000000),  facts(3028, 4000000, 40000000),      facts(3038, 100000000, 1000000000),
    facts(3039, 100000000, 1000000000),  facts(3040, 100000000, 1000000000),  facts(3044, 500000, 5000000),
    facts(5002, 1000000, 1000000),       facts(6006, 1000000000, 2000000000),
};

constexpr Money kGrowthPerSecond = Money::cents(5);

Money grown(Money startValue, uint32_t startTime, uint32_t now)
{
    // Widened before subtracting because both times are unsigned: a clock 10 seconds behind the
    // start would otherwise wrap to a huge elapsed time instead of giving 0.
    int64_t elapsed = std::max<int64_t>(0, int64_t(now) - int64_t(startTime));
    return std::min(startValue + kGrowthPerSecond * elapsed, kJackpotLimit);
}

// The ceiling rule: a jackpot that has grown past its ceiling starts over.
void applyCeiling(const progressiveFacts& f)
{
    // A reference, so the assignment below restarts the jackpot for every object of this id.
    uint32_t& start = jackpotStartTime(f.machine);
    uint32_t now = getCurTime();
    if (grown(f.startValue, start, now) > f.ceiling)
        start = getCurTime();
}

} // namespace

const progressiveFacts* findProgressive(uint32_t id)
{
    for (const progressiveFacts& f : kProgressives)
        if (f.machine == id)
            return &f;
    return nullptr;
}

Money jackpotValueAt(uint32_t id, uint32_t now)
{
    const progressiveFacts* f = findProgressive(id);
    if (!f)
        return Money();
    return grown(f->startValue, jackpotStartTime(id), now);
}

Money jackpotValueNow(uint32_t id)
{
    return jackpotValueAt(id, getCurTime());
}

Money jackpotStartValue(uint32_t id)
{
    const progressiveFacts* f = findProgressive(id);
    return f ? f->startValue : Money();
}

uint32_t jackpotStartTimeOf(uint32_t id)
{
    // An id outside the table reports the current time, which leaves no elapsed time to grow from.
    return findProgressive(id) ? jackpotStartTime(id) : getCurTime();
}

void restartJackpot(uint32_t id)
{
    if (findProgressive(id))
        jackpotStartTime(id) = getCurTime();
}

void jackpotStep(SpinContext& spin, SlotsMachine& machine)
{
    if (!spin.bJackpotHit)
        return;
    uint32_t id = machine.machineId;
    Money startValue = machine.getJPStartingValue();
    uint32_t now = getCurTime();
    // Must come before the reset, after which only the start value would be left to pay.
    spin.nJackpot = grown(startValue, machine.getJPStartingTime(), now);
    machine.resetJPStartingTime();
    saveStartingTime(id, jackpotStartTimeOf(id));
}

void jackpotLeave(uint32_t id)
{
    const progressiveFacts* f = findProgressive(id);
    if (!f)
        return;
    applyCeiling(*f);
    saveStartingTime(id, jackpotStartTime(id));
}

void loadProgressiveJackpots()
{
    // The ceiling rule judges the loaded times, so loading comes first.
    loadJackpotStartTimes();
    for (const progressiveFacts& f : kProgressives)
        applyCeiling(f);
}

} // namespace QV_SERVER_NS
