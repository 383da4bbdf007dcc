// The player's side of the bonuses a machine's player plays on the client
// before the spin that holds them: while the script waits for the play,
// its bonus buttons are pressed at random (event 15), as a player would.
#pragma once

#include <functional>

namespace scriptdesk {

class MachineRun;

// After a press that may have started a bonus: presses the script's bonus
// buttons (SPRITE_BONUS0-4), each chosen by pick(5), until the script sends
// the reports and the spin, then lets the spin finish. The presses come
// back: 0 when no bonus waited, -1 when the play never ended.
int playClientBonus(MachineRun& run, std::function<unsigned(unsigned)> const& pick);

// Whether the script waits for the player's bonus play.
bool bonusWaiting(MachineRun const& run);

} // namespace scriptdesk
