// What the application core asks of the display. The display is the root of
// the layer tree and lives in the graphics area, above the core; the core
// sees it only through these calls, which the graphics area defines.
#pragma once

#include <cstdint>

namespace Qor {

class mDisplay;

// True when a visible change asked for an update and updates are not held.
bool displayWantsUpdate(mDisplay* display);
void displayUpdate(mDisplay* display);
// The current display mode; 0 while the program has no window.
std::int32_t displayCurrentMode(mDisplay* display);
void displayPreShutdown(mDisplay* display);
void displayDelete(mDisplay* display);

} // namespace Qor
