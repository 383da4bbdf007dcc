#include "bonusPlay.h"

#include <string>

#include "machineRun.h"
#include "scriptEvents.h"

namespace scriptdesk {

namespace {

// More presses than any bonus takes, valid or not.
constexpr int kMostPresses = 400;
// The time a press is given before the next one.
constexpr std::uint32_t kPressTime = 200;

} // namespace

bool bonusWaiting(MachineRun const& run)
{
    return run.global("cb_playing") != 0;
}

int playClientBonus(MachineRun& run, std::function<unsigned(unsigned)> const& pick)
{
    int presses = 0;
    while (bonusWaiting(run)) {
        if (presses >= kMostPresses)
            return -1;
        long long id = run.constant("SPRITE_BONUS" + std::to_string(pick(5) % 5));
        run.desk->raise(std::int32_t(slotsvm::scriptEvent::pressed), std::int32_t(id));
        run.desk->settle(kPressTime);
        ++presses;
    }
    if (presses > 0)
        run.desk->settle();
    return presses;
}

} // namespace scriptdesk
