/*
 * Asks a video machine's line rule what it pays for lines made up here: the machine is looked up,
 * a run of one bit is laid over the reels, and the rule is called on the result.
 */
#include "codeLineRule.h"

#include <algorithm>

#include "spinContext.h"
#include "videoEngine.h"

namespace slotmath {

namespace {

namespace srv = QV_SERVER_NS;
constexpr uint32_t kNoSymbol = 0x80000000u;

} // namespace

std::optional<codeLineRule> codeLineRule::of(uint32_t machineId)
{
    const srv::videoMachineEntry* e = srv::findVideoMachine(machineId);
    const srv::videoClass* c = srv::findVideoClass(machineId);
    if (!e || !e->linePay || !c)
        return std::nullopt;
    return codeLineRule(e->linePay, c->reels);
}

codeLineRule::codeLineRule(srv::videoLineRule rule, int reels)
    : linePay(rule), reelCount(std::min(reels, srv::kVideoReels))
{
}

bool codeLineRule::asks(uint32_t bit)
{
    return bit != srv::kBlankSymbol && !(bit & kNoSymbol);
}

int32_t codeLineRule::pay(uint32_t bit, int n, int swapped, uint32_t with) const
{
    // With n 3 and swapped 1 the line reads bit, with, bit, then kNoSymbol; swapped wins even past
    // the run.
    uint32_t line[srv::kVideoReels];
    for (int r = 0; r < srv::kVideoReels; ++r)
        line[r] = r == swapped ? with : r < n ? bit : kNoSymbol;
    srv::SpinContext asked;
    return linePay(asked, line);
}

} // namespace slotmath
