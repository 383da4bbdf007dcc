// The start-up the demo programs share: the framework application around a
// program's body, its 800 x 600 window, waiting until the X server shows
// that window and reading it back.
#pragma once

#include <functional>
#include <string>

#include "mDisplay.h"

namespace demoapp {

// Starts the framework application as the program `name`, runs `body` and
// ends the application; a framework error is reported on stderr as
// "name: text" and gives 1, else the body's result. While the body runs, a
// quit request (SIGINT, SIGTERM, the close box, Ctrl+Q or a quit command
// posting one) ends the main loop with status 0.
int runApp(char const* name, std::function<int()> const& body);

// Opens the 800 x 600 window with a title; throws when it cannot be opened
// (no display, no video driver), saying why.
Qor::mDisplay& openWindow(char const* title);

// Opens a window of the display as requested (capabilities, mode and
// resolution set), or throws saying why it cannot.
void openRequestedWindow(Qor::mDisplay& d);

// Runs the main loop until a quit request has been handled; the exit value.
int runMainLoop();

// Waits (at most 10 s) until the X server shows the window: pixels and
// input sent before that are lost. Off X11 there is nothing to wait for.
void waitShown(Qor::mDisplay& d);

// Reads the window back from the X server without the pointer (the drawn
// frame has none) and writes it as PNG; errors go to stderr after `name`.
bool screenshot(Qor::mDisplay& d, std::string const& path, char const* name);

// Draws the display's layers into a frame of its own (no window needed,
// any video driver) and writes it as PNG; errors go to stderr after `name`.
bool drawnFrame(Qor::mDisplay& d, std::string const& path, char const* name);
// The same, with the failure handed back instead of printed.
bool writeDrawnFrame(Qor::mDisplay& d, std::string const& path, std::string& error);
// A part of a drawn picture written as opaque PNG.
bool writePicturePart(Qor::mBitmap& picture, Qor::mRect<short> const& part, std::string const& path,
                      std::string& error);

// Presents the back buffer as it stands, reads the window back from the X
// server and writes it as PNG; errors go to stderr after `name`.
bool grabWindow(Qor::mDisplay& d, std::string const& path, char const* name);

} // namespace demoapp
