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

// Clearing the pointer makes a second call harmless, so the destructor can run after an explicit
// close().
void xDriver::close()
{
    if (dpy)
        XCloseDisplay(dpy);
    dpy = nullptr;
}

// Without the test extension this returns false but stays connected until close() or the
// destructor runs.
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
    // XSync waits until the server has handled the requests, so the pauses that follow start after
    // the event went in; False keeps queued events.
    XSync(dpy, False);
}

// Asks the server anew at each call, so the answer follows a window that moves or resizes. With an
// 800x600 window and a 300x200 one shown, 480000 beats 60000; on equal areas the earlier child
// stays.
rect xDriver::window()
{
    Window root = DefaultRootWindow(dpy), parentWin = 0, *children = nullptr;
    unsigned count = 0;
    XWindowAttributes attr;
    XGetWindowAttributes(dpy, root, &attr);
    rect best{0, 0, attr.width, attr.height};
    // Starts at zero, not at the screen's area, so that a shown window smaller than the screen
    // still replaces the fallback.
    long bestArea = 0;
    if (XQueryTree(dpy, root, &root, &parentWin, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
                long(a.width) * a.height > bestArea) {
                bestArea = long(a.width) * a.height;
                best = {a.x, a.y, a.width, a.height};
            }
        }
        XFree(children);
    }
    return best;
}

rect xDriver::screen()
{
    XWindowAttributes attr;
    XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &attr);
    return {0, 0, attr.width, attr.height};
}

void xDriver::move(int x, int y)
{
    rect const w = window();
    // With the window at (112, 84), move(10, 20) goes to (122, 104) on the screen; -1 means the
    // screen the pointer is on.
    XTestFakeMotionEvent(dpy, -1, w.x + x, w.y + y, CurrentTime);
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

// Modifiers go down before the key and come up after it, so the program sees them held throughout.
// A keysym that no key of the layout carries is dropped silently.
void xDriver::tap(unsigned long keysym, bool shift, bool ctrl)
{
    KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (!code)
        return;
    KeyCode const shiftCode = XKeysymToKeycode(dpy, XK_Shift_L), ctrlCode = XKeysymToKeycode(dpy, XK_Control_L);
    if (ctrl)
        XTestFakeKeyEvent(dpy, ctrlCode, True, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    flush();
    pause(15);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
    if (ctrl)
        XTestFakeKeyEvent(dpy, ctrlCode, False, CurrentTime);
    flush();
    pause(15);
}

void xDriver::key(std::string const& name, bool ctrl)
{
    KeySym sym = XStringToKeysym(name.c_str());
    if (sym != NoSymbol)
        tap(sym, false, ctrl);
}

void xDriver::type(std::string const& text)
{
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        bool const upper = u >= 'A' && u <= 'Z';
        // Latin-1 keysyms equal their character codes, so 'A' becomes the key 'a' with shift.
        KeySym sym = upper ? KeySym(u - 'A' + 'a') : KeySym(u);
        if (c == ' ')
            sym = XK_space;
        bool shift = upper;
        // Signs on a US keyboard that need the shift key.
        for (auto [sign, base] : {std::pair{'!', '1'}, {'?', '/'}, {':', ';'}, {'_', '-'}, {')', '0'}})
            if (c == sign) {
                // '?' is sent as shift and '/'.
                sym = KeySym(base);
                shift = true;
            }
        tap(sym, shift);
    }
}

picture xDriver::shot()
{
    picture p;
    rect const w = window();
    if (w.empty())
        return p;
    // Reads from the root window, so whatever overlaps the program's window is in the picture too.
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), w.x, w.y, unsigned(w.w), unsigned(w.h), AllPlanes, ZPixmap);
    if (!img)
        return p;
    p.width = w.w;
    p.height = w.h;
    p.rgba.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            unsigned long v = XGetPixel(img, x, y);
            unsigned char* o = &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
            // With 8-bit masks in red, green, blue order, pixel 0x336699 gives 0x33, 0x66, 0x99.
            o[0] = static_cast<unsigned char>((v & img->red_mask) >> 16);
            o[1] = static_cast<unsigned char>((v & img->green_mask) >> 8);
            o[2] = static_cast<unsigned char>(v & img->blue_mask);
            o[3] = 255;
        }
    // Frees the pixel data along with the image.
    XDestroyImage(img);
    return p;
}

} // namespace playertour
