// The pointer, keys and screenshots of an X display (see xdriver.h).
#include "xdriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace playertour {

namespace {

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

xDriver::~xDriver()
{
    close();
}

void xDriver::close()
{
    if (dpy)
        XCloseDisplay(dpy);
    dpy = nullptr;
}

bool xDriver::open(std::string const& name, std::string& why)
{
    dpy = XOpenDisplay(name.c_str());
    if (!dpy) {
        why = "cannot open display " + name;
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        why = "display " + name + " has no X test extension";
        return false;
    }
    return true;
}

void xDriver::flush()
{
    XSync(dpy, False);
}

void xDriver::move(int x, int y)
{
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    flush();
    pause(30);
}

void xDriver::click(int x, int y)
{
    move(x, y);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    flush();
    pause(60);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    flush();
    pause(60);
}

void xDriver::tap(unsigned long keysym, bool shift)
{
    KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (!code)
        return;
    KeyCode shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    flush();
    pause(15);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
    flush();
    pause(15);
}

void xDriver::key(std::string const& name)
{
    KeySym sym = XStringToKeysym(name.c_str());
    if (sym != NoSymbol)
        tap(sym, false);
}

void xDriver::type(std::string const& text)
{
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        bool const upper = u >= 'A' && u <= 'Z';
        KeySym sym = upper ? KeySym(u - 'A' + 'a') : KeySym(u);
        if (c == ' ')
            sym = XK_space;
        bool shift = upper;
        // Signs on a US keyboard that need the shift key.
        for (auto [sign, base] : {std::pair{'!', '1'}, {'?', '/'}, {':', ';'}, {'_', '-'}})
            if (c == sign) {
                sym = KeySym(base);
                shift = true;
            }
        tap(sym, shift);
    }
}

picture xDriver::shot()
{
    picture p;
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy, root, &attr))
        return p;
    XImage* img = XGetImage(dpy, root, 0, 0, unsigned(attr.width), unsigned(attr.height), AllPlanes, ZPixmap);
    if (!img)
        return p;
    p.width = attr.width;
    p.height = attr.height;
    p.rgba.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            unsigned long v = XGetPixel(img, x, y);
            unsigned char* o = &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
            o[0] = static_cast<unsigned char>((v & img->red_mask) >> 16);
            o[1] = static_cast<unsigned char>((v & img->green_mask) >> 8);
            o[2] = static_cast<unsigned char>(v & img->blue_mask);
            o[3] = 255;
        }
    XDestroyImage(img);
    return p;
}

} // namespace playertour
