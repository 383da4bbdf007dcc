// What the tour holds against the layout of the screen, whatever the
// machine: nothing a player must press or read lies under the map box,
// the chat column, the panel or another button; the chat column is as wide
// as the player stored it; no part of the program's window lies off the
// screen.
#pragma once

#include <string>
#include <vector>

#include "layerTree.h"

namespace playertour {

// The machine's buttons and meters (number displays with a figure, the
// jackpot meter's digits) that lie under the map box, the chat column, the
// panel (folded or not), the strip or another button drawn over them, and a
// meter and a button that overlap, whichever is drawn over the other.
std::vector<std::string> checkPressable(layerTree const& tree);

// A shown chat column whose lines are narrower than `storedWidth` (the
// width the player chose, 200 unless changed), or that lies partly
// outside the window.
std::vector<std::string> checkChatWidth(layerTree const& tree, int storedWidth);

// Parts of the machine (its pictures, buttons, meters, reel cells) drawn
// over a shown chat column: the chat, opened over the machine where the
// window has no room beside it, shows whole, its title bar too.
std::vector<std::string> checkOverChat(layerTree const& tree);

// A window (at `window` on a screen `screen`) with a part off the screen.
std::vector<std::string> checkOnScreen(rect const& window, rect const& screen);

} // namespace playertour
