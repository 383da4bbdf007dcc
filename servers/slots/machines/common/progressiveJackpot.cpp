#include "progressiveJackpot.h"

#include <algorithm>

#include "machineHelpers.h"
#include "spinContext.h"
#include "startTimes.h"

namespace QV_SERVER_NS {

namespace {

constexpr progressiveFacts kProgressives[] = {
    {2001, 50000000, 500000000},    {2002, 200000000, 2000000000},  {2003, 50000000, 500000000},
    {2004, 1000000000, 2000000000}, {2005, 50000000, 500000000},    {2044, 500000, 5000000},
    {3001, 50000000, 100000000},    {3004, 10000000, 100000000},    {3006, 10000000, 100000000},
    {3026, 200000000, 2000000000},  {3028, 4000000, 40000000},      {3038, 100000000, 1000000000},
    {3039, 100000000, 1000000000},  {3040, 100000000, 1000000000},  {3044, 500000, 5000000},
    {5002, 1000000, 1000000},       {6006, 1000000000, 2000000000},
};

int64_t grown(uint32_t startValue, uint32_t startTime, uint32_t now)
{
    int64_t elapsed = std::max<int64_t>(0, int64_t(now) - int64_t(startTime));
    return std::min<int64_t>(int64_t(startValue) + 5 * elapsed, kJackpotLimit);
}

// The ceiling rule: a jackpot that has grown past its ceiling starts over.
void applyCeiling(const progressiveFacts& f)
{
    uint32_t& start = jackpotStartTime(f.machine);
    uint32_t now = getCurTime();
    if (grown(f.startValue, start, now) > int64_t(f.ceiling))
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

int32_t jackpotValueAt(uint32_t id, uint32_t now)
{
    const progressiveFacts* f = findProgressive(id);
    if (!f)
        return 0;
    return int32_t(grown(f->startValue, jackpotStartTime(id), now));
}

int32_t jackpotValueNow(uint32_t id)
{
    return jackpotValueAt(id, getCurTime());
}

uint32_t jackpotStartValue(uint32_t id)
{
    const progressiveFacts* f = findProgressive(id);
    return f ? f->startValue : 0;
}

uint32_t jackpotStartTimeOf(uint32_t id)
{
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
    uint32_t startValue = machine.getJPStartingValue();
    uint32_t now = getCurTime();
    spin.nJackpot = int32_t(grown(startValue, machine.getJPStartingTime(), now));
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
    loadJackpotStartTimes();
    for (const progressiveFacts& f : kProgressives)
        applyCeiling(f);
}

} // namespace QV_SERVER_NS
