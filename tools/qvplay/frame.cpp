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
    d.update();
    Qor::mSize<short> size = d.getSize();
    Qor::mBitmap* frame = Qor::mBitmap::create(size, Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    Qor::mRect<short> all(size);
    frame->pushClip(all);
    d.internalUpdate(*frame, Qor::mPoint<short>(), all);
    frame->popClip();
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            std::uint32_t c = frame->getPixel(Qor::mPoint<short>(static_cast<short>(x), static_cast<short>(y)));
            rgba.push_back(static_cast<unsigned char>(c >> 16));
            rgba.push_back(static_cast<unsigned char>(c >> 8));
            rgba.push_back(static_cast<unsigned char>(c));
            rgba.push_back(255);
        }
    frame->release();
    return pngio::writeRGBA(path, size.width, size.height, rgba.data(), error);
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
