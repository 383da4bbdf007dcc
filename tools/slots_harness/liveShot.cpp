// Reading the machine's window back from the X server.
#include "liveShot.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "demoApp.h"
#include "mApp.h"
#include "mDisplay.h"

bool openLiveWindow()
{
    char const* driver = std::getenv("SDL_VIDEODRIVER");
    char const* x = std::getenv("DISPLAY");
    Qor::mDisplay* d = Qor::mApp::display;
    if (!d || !x || !*x || (driver && std::strcmp(driver, "x11") != 0))
        return false;
    d->displayCaps = Qor::mDisplay::rez800x600;
    d->reqMode = Qor::mDisplay::modeWindow;
    d->reqRez = Qor::mDisplay::rez800x600;
    demoapp::openRequestedWindow(*d);
    demoapp::waitShown(*d);
    return true;
}

bool grabLiveWindow(std::string const& path, std::string& error)
{
    Qor::mDisplay* d = Qor::mApp::display;
    char const* driver = SDL_GetCurrentVideoDriver();
    if (!d || !driver || std::strcmp(driver, "x11") != 0) {
        error = "no window on an X server";
        return false;
    }
    demoapp::waitShown(*d);
    // The errors of the read-back are told on stderr by the demo kit.
    if (!demoapp::screenshot(*d, path, "slots_harness")) {
        error = "the window could not be read back";
        return false;
    }
    return true;
}
