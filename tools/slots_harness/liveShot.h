// The harness's machine picture read back from the X server: the session
// draws into a real window, and the picture is what that window shows.
#pragma once

#include <string>

// Opens the framework display's 800 x 600 window when the run has an X
// server to show it on (DISPLAY set, no dummy video driver asked for);
// false, with nothing opened, otherwise. Throws when the window was wanted
// but cannot be opened.
bool openLiveWindow();

// Presents the display as it stands, waits until the X server shows the
// window and writes what the window shows as PNG; false with a message.
bool grabLiveWindow(std::string const& path, std::string& error);
