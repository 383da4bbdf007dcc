// The platform display's input: SDL events become framework mouse, keyboard
// and system events. Keys go scancode -> platform key code -> virtual key,
// so that the platform interface's key-state table sees the same codes.
#include <SDL.h>

#include "mApp.h"
#include "mEvent.h"
#include "macDisplay.h"
#include "macDisplayRez.h"
#include "macIFace.h"

namespace Qor {

namespace {

// Scancode -> virtual key.
struct scanKey {
    SDL_Scancode scan;
    int vk;
};
constexpr scanKey scanKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 1},    {SDL_SCANCODE_TAB, 2},
    {SDL_SCANCODE_RETURN, 3},       {SDL_SCANCODE_KP_ENTER, 3},
    {SDL_SCANCODE_LSHIFT, 4},       {SDL_SCANCODE_RSHIFT, 4},
    {SDL_SCANCODE_LCTRL, 5},        {SDL_SCANCODE_RCTRL, 5},
    {SDL_SCANCODE_CAPSLOCK, 8},     {SDL_SCANCODE_ESCAPE, 9},
    {SDL_SCANCODE_SPACE, 10},       {SDL_SCANCODE_PAGEUP, 11},
    {SDL_SCANCODE_PAGEDOWN, 12},    {SDL_SCANCODE_END, 13},
    {SDL_SCANCODE_HOME, 14},        {SDL_SCANCODE_LEFT, 15},
    {SDL_SCANCODE_UP, 16},          {SDL_SCANCODE_RIGHT, 17},
    {SDL_SCANCODE_DOWN, 18},        {SDL_SCANCODE_DELETE, 20},
    {SDL_SCANCODE_KP_0, 23},        {SDL_SCANCODE_KP_1, 24},
    {SDL_SCANCODE_KP_2, 25},        {SDL_SCANCODE_KP_3, 26},
    {SDL_SCANCODE_KP_4, 27},        {SDL_SCANCODE_KP_5, 28},
    {SDL_SCANCODE_KP_6, 29},        {SDL_SCANCODE_KP_7, 30},
    {SDL_SCANCODE_KP_8, 31},        {SDL_SCANCODE_KP_9, 32},
    {SDL_SCANCODE_KP_MULTIPLY, 33}, {SDL_SCANCODE_KP_PLUS, 34},
    {SDL_SCANCODE_KP_MINUS, 35},    {SDL_SCANCODE_KP_PERIOD, 36},
    {SDL_SCANCODE_KP_DIVIDE, 37},   {SDL_SCANCODE_F1, 38},
    {SDL_SCANCODE_F2, 39},          {SDL_SCANCODE_F3, 40},
    {SDL_SCANCODE_F4, 41},          {SDL_SCANCODE_F5, 42},
    {SDL_SCANCODE_F6, 43},          {SDL_SCANCODE_F7, 44},
    {SDL_SCANCODE_F8, 45},          {SDL_SCANCODE_F9, 46},
    {SDL_SCANCODE_F10, 47},         {SDL_SCANCODE_F11, 48},
    {SDL_SCANCODE_F12, 49},         {SDL_SCANCODE_0, 52},
    {SDL_SCANCODE_1, 53},           {SDL_SCANCODE_2, 54},
    {SDL_SCANCODE_3, 55},           {SDL_SCANCODE_4, 56},
    {SDL_SCANCODE_5, 57},           {SDL_SCANCODE_6, 58},
    {SDL_SCANCODE_7, 59},           {SDL_SCANCODE_8, 60},
    {SDL_SCANCODE_9, 61},           {SDL_SCANCODE_SEMICOLON, 88},
    {SDL_SCANCODE_APOSTROPHE, 89},  {SDL_SCANCODE_COMMA, 90},
    {SDL_SCANCODE_PERIOD, 91},      {SDL_SCANCODE_SLASH, 92},
    {SDL_SCANCODE_LEFTBRACKET, 93}, {SDL_SCANCODE_RIGHTBRACKET, 94},
    {SDL_SCANCODE_BACKSLASH, 95},   {SDL_SCANCODE_GRAVE, 96},
    {SDL_SCANCODE_MINUS, 97},       {SDL_SCANCODE_EQUALS, 98},
};

int virtualKeyOfScancode(SDL_Scancode s)
{
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return 62 + (s - SDL_SCANCODE_A);
    for (scanKey const& k : scanKeys)
        if (k.scan == s)
            return k.vk;
    return 0;
}

// The character a key without text carries.
char controlChar(int vk)
{
    switch (vk) {
    case 1:
        return 8;
    case 2:
        return 9;
    case 3:
        return 13;
    case 9:
        return 27;
    case 20:
        return 127;
    case 15:
        return 28;
    case 17:
        return 29;
    case 16:
        return 30;
    case 18:
        return 31;
    default:
        return 0;
    }
}

mEvent::keyQualState qualifiers(Uint16 mod)
{
    int q = 0;
    if (mod & KMOD_CTRL)
        q |= mEvent::kqCommand | mEvent::kqShortcut; // so that Ctrl+C, V, Q work
    if (mod & KMOD_ALT)
        q |= mEvent::kqOption;
    if (mod & KMOD_SHIFT)
        q |= mEvent::kqShift;
    if (mod & KMOD_GUI)
        q |= mEvent::kqControl;
    return static_cast<mEvent::keyQualState>(q);
}

macDisplay* theDisplay()
{
    return dynamic_cast<macDisplay*>(mApp::display);
}

void postSystem(mSysEvent::sysEventType type)
{
    mEvent::post(new mSysEvent(type, nullptr));
}

void dispatchSystem(mSysEvent::sysEventType type)
{
    mSysEvent e(type, nullptr);
    mEvent::internalDispatch(e);
}

} // namespace

void macDisplay::pumpEvents(int timeoutMs)
{
    macDisplay* d = theDisplay();
    if (!d || !d->videoStarted)
        return;
    SDL_Event e;
    int got = timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) : SDL_PollEvent(&e);
    if (!got)
        return;
    // What a burst of input draws is shown once, when the burst is handled:
    // fast typing costs one present, not one a key. A long burst hands the
    // loop back after kBurstMs so that timers and the network keep their
    // pace; the rest waits in SDL's queue for the next step.
    // A handler that runs a loop of its own pumps again inside: that inner
    // burst is shown when it ends too, so the window never freezes.
    constexpr Uint32 kBurstMs = 50;
    static int depth = 0;
    struct depthGuard {
        depthGuard() { ++depth; }
        ~depthGuard() { --depth; }
    };
    Uint32 const start = SDL_GetTicks();
    bool const held = d->areUpdatesHeld();
    bool const heldElsewhere = held && depth == 0;
    {
        depthGuard inBurst;
        d->holdUpdates(true);
        while (got) {
            d->handleSDLEvent(e);
            d = theDisplay(); // a handler may have ended the display
            if (!d)
                return;
            if (SDL_GetTicks() - start >= kBurstMs)
                break;
            got = SDL_PollEvent(&e);
        }
    }
    d->holdUpdates(false);
    if (!heldElsewhere && d->isUpdateNeeded())
        d->update();
    d->holdUpdates(held);
}

void macDisplay::handleSDLEvent(SDL_Event const& e)
{
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        handleMouseEvent(e);
        break;
    case SDL_MOUSEWHEEL: {
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (y != 0)
            handleMouseWheel(getMousePos(), y > 0 ? 1 : -1, false);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKeyEvent(e);
        break;
    case SDL_TEXTINPUT: {
        // Text without a key of its own (composed input): one key press per character.
        std::string text = utf8ToLatin1(e.text.text, mKbdEvent::kUnheldChar);
        for (char c : text) {
            mKbdEvent k(true, false, mKbdEvent::vkNone, mEvent::kqNone, 1, &c);
            handleKbd(k);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        // A window given up by a switch may still have events queued: they
        // are not this window's (an event naming no window is taken as ours).
        if (e.window.windowID == 0 || (window && e.window.windowID == SDL_GetWindowID(window)))
            handleWindowEvent(e);
        break;
    case SDL_QUIT:
        postSystem(mSysEvent::seQuit);
        break;
    default:
        break;
    }
}

void macDisplay::handleMouseEvent(SDL_Event const& e)
{
    Uint16 mod = static_cast<Uint16>(SDL_GetModState());
    mEvent::keyQualState q = qualifiers(mod);
    mMouseEvent::mouseEvType type = mMouseEvent::meMove;
    int x = 0, y = 0;
    bool twice = false;
    if (e.type == SDL_MOUSEMOTION) {
        x = e.motion.x;
        y = e.motion.y;
    } else {
        x = e.button.x;
        y = e.button.y;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        int button = e.button.button;
        // Super+click is the control-click: a right press, and its release a
        // right release whether or not Super is still held by then.
        if (button == SDL_BUTTON_LEFT) {
            if (down)
                rightPress = (mod & KMOD_GUI) != 0;
            if (rightPress)
                button = SDL_BUTTON_RIGHT;
        }
        if (button == SDL_BUTTON_LEFT)
            type = down ? mMouseEvent::meLeftDown : mMouseEvent::meLeftUp;
        else if (button == SDL_BUTTON_RIGHT)
            type = down ? mMouseEvent::meRightDown : mMouseEvent::meRightUp;
        else if (button == SDL_BUTTON_MIDDLE)
            type = down ? mMouseEvent::meThirdDown : mMouseEvent::meThirdUp;
        else
            return;
        if (down) {
            mPoint<short> at(static_cast<short>(x), static_cast<short>(y));
            std::uint32_t now = e.button.timestamp;
            unsigned dbl = mApp::app ? mApp::app->getDoubleClickTime() : 500;
            twice = isDoubleClick(lastPressTime, lastPressPoint, now, at, dbl);
            lastPressTime = now;
            lastPressPoint = at;
        }
    }
    Uint32 held = SDL_GetMouseState(nullptr, nullptr);
    int buttons = 0;
    if (held & SDL_BUTTON_LMASK)
        buttons |= (mod & KMOD_GUI) ? mEvent::mbRight : mEvent::mbLeft;
    if (held & SDL_BUTTON_RMASK)
        buttons |= mEvent::mbRight;
    if (held & SDL_BUTTON_MMASK)
        buttons |= mEvent::mbThird;
    mPoint<short> p(static_cast<short>(x), static_cast<short>(y));
    mMouseEvent me(type, static_cast<mEvent::mouseButtonState>(buttons), q, x, y, twice, findLayer(p));
    handleMouse(me);
}

void macDisplay::handleKeyEvent(SDL_Event const& e)
{
    bool down = e.type == SDL_KEYDOWN;
    int vk = virtualKeyOfScancode(e.key.keysym.scancode);
    Uint16 mod = e.key.keysym.mod;
    mEvent::keyQualState q = qualifiers(mod);
    if (auto* sys = dynamic_cast<macIFace*>(mApp::sys); sys && vk > 0 && sys->keyTab[vk] != 255)
        sys->setKeyState(sys->keyTab[vk], down);
    bool command = (q & mEvent::kqCommand) != 0;
    std::string text;
    if (down) {
        // A key's typed text is the event right after it: take it with the
        // key. Text further on belongs to a later key (a Return typed fast
        // has none of its own and must not take the next key's).
        SDL_Event t;
        if (SDL_PeepEvents(&t, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && t.type == SDL_TEXTINPUT) {
            SDL_PeepEvents(&t, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            text = utf8ToLatin1(t.text.text, mKbdEvent::kUnheldChar);
        }
        if (text.empty() && controlChar(vk))
            text = std::string(1, controlChar(vk));
    }
    if (command && down && vk == mKbdEvent::vkQ) {
        postSystem(mSysEvent::seQuit);
        return;
    }
    if (command)
        text.clear();
    mKbdEvent k(down, down && e.key.repeat != 0, static_cast<mKbdEvent::mVirtkey>(vk), q, text.empty() ? 0 : 1,
                text.empty() ? nullptr : text.data());
    handleKbd(k);
}

void macDisplay::handleWindowEvent(SDL_Event const& e)
{
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        handleActivate(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        handleActivate(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        postSystem(mSysEvent::seQuit);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        internalRefresh(mRect<short>(getSize()));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sizeChanged(mSize<short>(static_cast<short>(e.window.data1), static_cast<short>(e.window.data2)));
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (mode == modeWindow)
            windowPos = mPoint<short>(static_cast<short>(e.window.data1), static_cast<short>(e.window.data2));
        break;
    case SDL_WINDOWEVENT_ENTER:
        if (cursorCount < 1)
            showCursor(true);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (cursorCount > 0)
            showCursor(false);
        break;
    default:
        break;
    }
}

void macDisplay::sizeChanged(mSize<short> s)
{
    if (mode == modeNone || s == size)
        return;
    if (mode == modeFullScreen) {
        size = s;
        allocBuffers();
    } else {
        setSize(s);
    }
    dirty = true;
    raiseNeedsUpdate();
    dispatchSystem(mSysEvent::seDisplayChanging);
    dispatchSystem(mSysEvent::seDisplayChanged);
}

void macDisplay::handleActivate(bool front)
{
    inBackground = !front;
    if (!front) {
        postSystem(mSysEvent::seDeactivated);
        DeactivateModals();
        releaseMouse();
        releaseKbd();
        return;
    }
    postSystem(mSysEvent::seActivated);
    if (mode == modeFullScreen) {
        dirty = true;
        update();
    }
}

} // namespace Qor
