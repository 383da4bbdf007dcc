// Pictures of the display for play files and demos.
#include "frame.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "demoApp.h"
#include "mBitmap.h"
#include "mColor.h"
#include "mDisplay.h"
#include "mLayer.h"
#include "pngio.h"

namespace qvplay {

bool dumpFrame(Qor::mDisplay& d, std::string const& path, std::string& error)
{
    return demoapp::writeDrawnFrame(d, path, error);
}

bool shot(Qor::mDisplay& d, std::string const& path, std::string& error)
{
    // SDL gives null when no video driver is running, and strcmp must not see that, so null is
    // tested first; with no driver, or one other than x11, the frame is drawn instead.
    char const* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return dumpFrame(d, path, error);
    if (!demoapp::screenshot(d, path, "qvplay")) {
        error = "cannot read the window back from the X server";
        return false;
    }
    return true;
}

bool layerShot(Qor::mDisplay& d, Qor::mLayer& layer, std::string const& path, std::string& error)
{
    using Qor::mPoint;
    using Qor::mRect;
    // Two points go to display coordinates: the parent's origin, from which the layer is drawn,
    // and the layer's own corner, from which the cut is made.
    mPoint<short> parentOrigin;
    mPoint<short> at = layer.getPosition();
    if (!layer.parentToDisplay(parentOrigin) || !layer.parentToDisplay(at)) {
        error = "the layer is not on the display";
        return false;
    }
    mRect<short> whole(d.getSize());
    mRect<short> area(at, layer.getSize());
    // What hangs over the display's edge is cut off here, so the picture can be smaller than the
    // layer.
    area &= whole;
    if (area.isEmpty()) {
        error = "no part of the layer is on the display";
        return false;
    }
    // Drawn where it stands on a display-sized picture, so that composites
    // and sprites alike find their own place, then cut out.
    Qor::mBitmap* frame =
        Qor::mBitmap::create(whole.size(), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    frame->pushClip(area);
    layer.internalUpdate(*frame, parentOrigin, area);
    frame->popClip();
    // The result is kept so that the frame is released whether or not the writing worked.
    bool written = demoapp::writePicturePart(*frame, area, path, error);
    frame->release();
    return written;
}

} // namespace qvplay
