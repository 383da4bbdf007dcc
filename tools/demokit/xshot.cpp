/*
 * Asks the X server about an SDL window through the native display and window handles SDL hands
 * out. One function tests whether the window is viewable, the other copies its pixels into RGBA
 * bytes, using the image's colour masks so that different visuals come out alike. Windows of other
 * SDL video drivers are turned down by both.
 */
#include "xshot.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xshot {

namespace {

// A channel's 0-255 value from the pixel and the visual's mask for it.
unsigned char channel(unsigned long pixel, unsigned long mask)
{
    // An empty mask has no set bit, so the search below would never end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    // Scales the mask's full range to 0-255. With mask 0xF800 the shift is 11 and top is 31, so a
    // value of 16 gives 16 * 255 / 31 = 131 and 31 gives 255.
    unsigned long top = mask >> shift;
    unsigned long v = (pixel & mask) >> shift;
    return static_cast<unsigned char>(v * 255u / top);
}

} // namespace

bool isViewable(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before SDL_GetWindowWMInfo, which checks it.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return false;
    return attributes.map_state == IsViewable;
}

bool grabWindow(SDL_Window* window, int width, int height, std::vector<unsigned char>& rgba, std::string& error)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        error = "the window is not shown on an X server";
        return false;
    }
    ::Display* server = info.info.x11.display;
    // Waits until the server has carried out the drawing sent so far; False keeps the queued
    // events for SDL.
    XSync(server, False);
    // The rectangle must lie inside the window, or the server answers with an error instead of
    // pixels.
    XImage* image = XGetImage(server, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        error = "the X server gave no picture of the window";
        return false;
    }
    // Filling with 255 sets each alpha byte here; the loop writes just the three colours.
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            unsigned char* o =
                &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                      4];
            o[0] = channel(p, image->red_mask);
            o[1] = channel(p, image->green_mask);
            o[2] = channel(p, image->blue_mask);
        }
    // Frees the pixel data along with the image; the colours are already copied into rgba.
    XDestroyImage(image);
    return true;
}

} // namespace xshot
