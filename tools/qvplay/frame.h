// Pictures of the display: the frame the framework draws, and the window as
// the X server shows it.
#pragma once

#include <string>

namespace Qor {
class mDisplay;
class mLayer;
} // namespace Qor

namespace qvplay {

// Draws the whole display into a new picture and writes it as PNG (opaque).
bool dumpFrame(Qor::mDisplay& d, std::string const& path, std::string& error);

// The window as shown: read back from the X server when the window is on
// X11, else the drawn frame. Both give the same pixels for the same frame.
bool shot(Qor::mDisplay& d, std::string const& path, std::string& error);

// The layer (and what it holds) drawn alone on black at its own size, cut
// to the display, as PNG; false with a message when none of it shows.
bool layerShot(Qor::mDisplay& d, Qor::mLayer& layer, std::string const& path, std::string& error);

} // namespace qvplay
