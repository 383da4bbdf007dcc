// The large dialogs over a machine as a player meets them: the machine
// list, the casino floor and the options come with the backdrop that hides
// the machine, and must leave no part of the window to the machine, the
// panel or the chat around them (a dialog framed as a dialog over the
// machine, without the backdrop, is whole as it is); and the machine stays
// where it stood while a dialog opens and after it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "judge.h"
#include "layerTree.h"

namespace playertour {

class player;

// The backdrop behind the large dialogs ("BACK").
constexpr std::uint32_t kBackdropId = 0x4241434B;

// What the open dialog `dialogId` leaves uncovered: judged on a grid over
// the window from the dump (the layer drawn last at each point is the
// dialog's or the backdrop's) and from the pictures before and with it
// (around the dialog the window does not show what it showed before).
// `under` or `over` empty: the dump alone.
std::vector<std::string> checkDialogCovers(layerTree const& open, long long dialogId, picture const& under,
                                           picture const& over);

// Where the machine's sprites moved between two dumps: empty when every
// sprite shown in both stands where it stood; `when` says at what step.
std::vector<std::string> checkMachineStill(layerTree const& before, layerTree const& after, std::string const& when);

// Names the machine list shows more than once (a player cannot tell those
// machines apart): one problem naming them, or none.
std::vector<std::string> checkListNames(layerTree const& open);

// Opens the casino floor, the machine list and the options from the panel
// in turn, judges each (the two checks above), closes it, and judges the
// machine again. `keep` keeps a picture under a step's name.
std::vector<std::string> dialogCoverSteps(player& p,
                                          std::function<void(picture const&, std::string const&)> const& keep);

} // namespace playertour
