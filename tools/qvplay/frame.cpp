// Pictures of the display for play files and demos.
#include "frame.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "demoApp.h"
#include "mBitmap.h"
#include "mColor.h"
#include "mDisplay.h"
#include "pngio.h"

namespace qvplay {

bool dumpFrame(Qor::mDisplay& d, std::string const& path, std::string& error)
{
    return demoapp::writeDrawnFrame(d, path, error);
}

bool shot(Qor::mDisplay& d, std::string const& path, std::string& error)
{
    char const* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return dumpFrame(d, path, error);
    if (!demoapp::screenshot(d, path, "qvplay")) {
        error = "cannot read the window back from the X server";
        return false;
    }
    return true;
}

} // namespace qvplay
