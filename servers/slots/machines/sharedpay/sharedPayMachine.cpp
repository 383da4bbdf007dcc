/*
 * Turns each row of the class table into a playable machine and judges its spins. Registration
 * gives the factory one maker per row that has both data and a pay routine, and that maker later
 * builds the machine from the same row. For a spin, CalcResult has judge fill the window and input
 * words in the SpinContext, run the row's pay routine and adjust nPay, and only then takes the
 * jackpot step.
 */
#include "sharedPayMachine.h"

#include <algorithm>

#include "makerSlots.h"
#include "progressiveJackpot.h"
#include "sharedPayTables.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

int32_t saturate(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::unique_ptr<SlotsMachine> makeFor(const sharedPayClass& c)
{
    const sharedPayData* data = findSharedPayData(c.id);
    if (!data || !c.payout)
        return nullptr;
    if (c.jackpot)
        return std::make_unique<progressiveMachine<sharedPayMachine>>(c, *data);
    return std::make_unique<sharedPayMachine>(c, *data);
}

// The row index is a template argument, so each row gets a plain function of its own with no state
// to carry.
std::unique_ptr<SlotsMachine> makeClass(size_t i)
{
    size_t count = 0;
    const sharedPayClass* all = sharedPayClasses(count);
    return i < count ? makeFor(all[i]) : nullptr;
}

constexpr auto kMakers = makerSlots<makeClass, 85>();

} // namespace

int32_t SpinContext::*inputGlobal(wordInput in)
{
    switch (in) {
    case wordInput::none:
        break;
    case wordInput::respin:
        return &SpinContext::nRespin;
    case wordInput::feature1:
        return &SpinContext::nFeature1;
    case wordInput::feature2:
        return &SpinContext::nFeature2;
    case wordInput::randph1:
        return &SpinContext::randph1;
    case wordInput::randph2:
        return &SpinContext::randph2;
    }
    return nullptr;
}

const sharedPayData* findSharedPayData(uint32_t id)
{
    const sharedPayData* end = kSharedPayData + kSharedPayDataCount;
    // The binary search needs kSharedPayData ascending by id. It stops at the first id not below
    // the wanted one, hence the equality test after it.
    const sharedPayData* at =
        std::lower_bound(kSharedPayData, end, id, [](const sharedPayData& d, uint32_t v) { return d.id < v; });
    return at != end && at->id == id ? at : nullptr;
}

// The machine keeps references to both rows, so they must outlive it.
sharedPayMachine::sharedPayMachine(const sharedPayClass& cls, const sharedPayData& d) : c(cls), data(d)
{
    machineId = c.id;
    reelStrips = data.strips;
    reelCount = data.reels;
    reelNodeCounts = data.counts;
    reelCapacity = data.stride;
    // The spin driver bounds a bet-per-line machine's word 2 by maxCoins:
    // coins a line there, the spin's most coins elsewhere.
    maxCoins = c.bet == betWord::betplLines ? uint16_t(c.maxBet / c.lines) : c.maxBet;
    payLines = c.lines;
    steerTable = data.steer;
    steerRows = data.steerRows;
    payTable = nullptr;
    payEntries = 0;
    symbolMask = -1;
    initCheatInfo();
}

// RR holds five cells a row: the stops from 0, the symbols at stop - 1 from 5, those at stop + 1
// from 10. Reel 2 fills RR[2], RR[7] and RR[12]; centre-only shapes leave the last two untouched.
void sharedPayMachine::fillWindow(SpinContext& spin, const tag_SLOTS_RESULT& result) const
{
    bool grid = c.window != windowShape::centre3 && c.window != windowShape::centre4;
    int reels = std::min<int>(reelCount, 5);
    for (int r = 0; r < reels; ++r) {
        int stop = result.stops[r];
        spin.RR[r] = int32_t(getReelSymbol(r, stop));
        if (grid) {
            spin.RR[5 + r] = int32_t(getReelSymbol(r, stop - 1));
            spin.RR[10 + r] = int32_t(getReelSymbol(r, stop + 1));
        }
    }
}

void sharedPayMachine::CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result)
{
    if (!result)
        return;
    judge(spin, *result);
    if (c.jackpot)
        jackpotStep(spin, *this);
}

void sharedPayMachine::judge(SpinContext& spin, const tag_SLOTS_RESULT& result) const
{
    fillWindow(spin, result);
    // The input words must be in place before the payout call, which works on the same context.
    if (int32_t SpinContext::*g = inputGlobal(c.word0))
        spin.*g = int32_t(result.words[0]);
    if (int32_t SpinContext::*g = inputGlobal(c.word1))
        spin.*g = int32_t(result.words[1]);
    c.payout(spin);
    switch (c.after) {
    case afterStep::none:
        break;
    case afterStep::timesRespin:
        // A pay of 10 with nRespin 2 becomes 10 + 2 * 10 = 30, computed in 64 bits so that
        // saturate sees the true value.
        spin.nPay = saturate(int64_t(spin.nPay) + int64_t(spin.nRespin) * spin.nPay);
        break;
    case afterStep::plusRespin:
        // This bonus does not depend on the pay: perCount 5 and nRespin 3 add 15 even to a pay of
        // 0.
        spin.nPay = saturate(int64_t(spin.nPay) + int64_t(c.perCount) * spin.nRespin);
        break;
    case afterStep::plusFeature1:
        spin.nPay = saturate(int64_t(spin.nPay) + spin.nFeature1);
        break;
    }
}

void registerSharedPayMachines()
{
    size_t count = 0;
    const sharedPayClass* all = sharedPayClasses(count);
    // Row i must pair with maker i; rows past the end of kMakers are not registered.
    for (size_t i = 0; i < count && i < kMakers.size(); ++i)
        if (findSharedPayData(all[i].id) && all[i].payout)
            machineFactory::add(all[i].id, kMakers[i]);
}

} // namespace QV_SERVER_NS
