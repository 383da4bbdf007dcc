// The platform display: the SDL window, the back buffer, presentation and
// the software cursor. Input translation is in macDisplayInput.cpp.
#include "macDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "mApp.h"
#include "mCursor.h"
#include "mError.h"
#include "mEvent.h"
#include "mPal8.h"
#include "macDisplayRez.h"
#include "macIFace.h"
#include "macKeys.h"

namespace Qor {

mDisplay* mDisplay::create()
{
    return new macDisplay();
}

namespace {
mRect<short> toRect(SDL_Rect const& r)
{
    return mRect<short>(static_cast<short>(r.x), static_cast<short>(r.y), static_cast<short>(r.w),
                        static_cast<short>(r.h));
}

// Whether a GPU can render for this process: a render node it may open.
bool gpuRenders()
{
    std::error_code ec;
    for (auto const& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0 && ::access(e.path().c_str(), R_OK | W_OK) == 0)
            return true;
    return false;
}

// True unless SDL chose, without being asked for it, a driver that shows no
// window (the dummy and offscreen drivers, which tests ask for by name).
bool showsWindows(char const* driver, char const* asked)
{
    if (!driver)
        return false;
    if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0 &&
        SDL_strcasecmp(driver, "evdev") != 0)
        return true;
    // The hint may list drivers separated by commas.
    std::string list = asked ? asked : "";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void waitHook(int timeoutMs)
{
    macDisplay::pumpEvents(timeoutMs);
}

// The X connection of the window, polled by the main loop's sleep.
int inputDescriptorHook()
{
    macDisplay* d = dynamic_cast<macDisplay*>(mApp::display);
    if (!d || !d->window)
        return -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(d->window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

// Reads what the connection holds into SDL's queue: the connection is then
// readable only for input still to come.
bool inputPendingHook()
{
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

void wakeHook()
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}
} // namespace

macDisplay::macDisplay()
{
    if (mApp::app)
        mApp::app->setCapFlags(mApp::capDisplay1 | mApp::capDisplay2);
    // The inverse of the platform interface's table (virtual key -> code).
    unsigned char toCode[256];
    fillVirtualKeyTable(toCode);
    std::memset(keyTab, 0, sizeof keyTab);
    for (int vk = 0; vk < 256; ++vk)
        if (toCode[vk] != 255)
            keyTab[toCode[vk]] = static_cast<unsigned char>(vk);
}

macDisplay::~macDisplay()
{
    // The tree goes while the window and buffers are still there.
    deleteChildren();
    deleteBuffers();
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        if (macIFace::platformHooks.wait == &waitHook) {
            macIFace::platformHooks.wait = nullptr;
            macIFace::platformHooks.wake = nullptr;
            macIFace::platformHooks.inputDescriptor = nullptr;
            macIFace::platformHooks.inputPending = nullptr;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

int macDisplay::virtualKey(int platformCode) const
{
    if (platformCode < 0 || platformCode > 255)
        return 0;
    return keyTab[platformCode];
}

void macDisplay::requireWindow() const
{
    if (!window)
        QORVA_THROW("Window not created!", 0, false);
}

// --- initialisation and switching ------------------------------------------------------

void macDisplay::surveyScreen()
{
    SDL_Rect bounds{0, 0, 1024, 768}, usable{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &bounds);
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = bounds;
    SDL_DisplayMode dm;
    int depth = 32;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0)
        depth = static_cast<int>(SDL_BITSPERPIXEL(dm.format));
    menuBarHeight = static_cast<short>(usable.y - bounds.y);
    availRect = toRect(usable);
    screenDepth[0] = static_cast<std::uint8_t>(depth);
    rezFits = rezFitSet(availRect);
    rezEqualsScreen = rezScreenSet(mSize<short>(static_cast<short>(bounds.w), static_cast<short>(bounds.h)));
}

void macDisplay::internalInitialize()
{
    if (displayCaps == 0)
        QORVA_THROW("Unset Application Display Caps!", 0, false);
    if (!videoStarted) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // the platform owns SIGINT and SIGTERM
        // Without a GPU, SDL would present the window through a texture
        // drawn by a software OpenGL: every update uploads and redraws the
        // whole window on several threads. The window system's own
        // framebuffer copies only the changed rectangles. (The variable
        // SDL_FRAMEBUFFER_ACCELERATION still chooses otherwise.)
        if (!gpuRenders())
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            QORVA_THROW("Mac Window Creation failed!", 0, false);
        if (!showsWindows(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
            // Without a display SDL falls back to a driver that shows
            // nothing: the program would run on unseen, and could not be
            // closed by its window.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no display to show a window on");
            QORVA_THROW("Mac Window Creation failed!", 0, false);
        }
        videoStarted = true;
        macIFace::platformHooks.wait = &waitHook;
        macIFace::platformHooks.wake = &wakeHook;
        macIFace::platformHooks.inputDescriptor = &inputDescriptorHook;
        macIFace::platformHooks.inputPending = &inputPendingHook;
    }
    surveyScreen();
    if (mApp::app && !mApp::app->getAppPalette())
        mApp::app->setAppPalette(mPal8::create(false));
    title = mApp::app && mApp::app->getAppName() ? mApp::app->getAppName() : "";
    switchDisplay(reqMode, reqRez, false);
    if (!getCursor())
        setCursor(mCursor::stdCursor(mCursor::scArrow));
}

void macDisplay::makeWindow(std::int32_t m, int record)
{
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int w = rezVals[record].width, h = rezVals[record].height;
    if (m == modeFullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        w = positioningSize.width;
        h = positioningSize.height;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, flags);
    if (!window)
        QORVA_THROW("Mac Window Creation failed!", 0, false);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0)
        contentOffset = mPoint<short>(static_cast<short>(-left), static_cast<short>(-top));
}

void macDisplay::switchDisplay(std::int32_t m, std::int32_t r, bool force)
{
    if (m == mode && r == rez && !force)
        return;
    std::int32_t previous = mode == modeNone ? modeWindow : mode;
    if (cursorCount > 0)
        showCursor(false);
    switching = true;
    deleteBuffers();
    mode = modeNone;
    rez = 0;
    int firstAllowed = -1;
    for (int i = 0; i < kRezCount && firstAllowed < 0; ++i)
        if (displayCaps & rezVals[i].flag)
            firstAllowed = i;
    if (firstAllowed >= 0)
        defaultWindowSize = mSize<short>(rezVals[firstAllowed].width, rezVals[firstAllowed].height);
    if (m == modeNone) {
        endSwitch(); // no window work, but the switch ends and is announced
        return;
    }
    if (window && (m == modeFullScreen || previous == modeFullScreen)) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    positioningSize = m == modeFullScreen ? mSize<short>(static_cast<short>(availRect.width),
                                                         static_cast<short>(availRect.height + menuBarHeight))
                                          : availRect.size();
    int record = rezIndex(r);
    if (record < 0)
        QORVA_THROW("Invalid display resolution requested", 0, false);
    if (m == modeWindow) {
        int chosen = chooseWindowRez(r, displayCaps, availRect);
        record = chosen < 0 ? record : chosen;
    }
    if (!window)
        makeWindow(m, record);
    mSize<short> s(rezVals[record].width, rezVals[record].height);
    mPoint<short> at;
    if (m == modeFullScreen) {
        s = positioningSize;
    } else {
        at = placeWindow(windowPos, s, availRect, contentOffset, menuBarHeight);
        SDL_SetWindowPosition(window, at.x, at.y);
        SDL_SetWindowSize(window, s.width, s.height);
    }
    windowPos = at;
    size = s;
    mode = m;
    rez = rezVals[record].flag;
    pixelDepth = screenDepth[0];
    screenDepth[1] = 1;
    SDL_ShowWindow(window);
    SDL_ShowCursor(SDL_DISABLE); // the display draws its own
    endSwitch();
}

// The end of every switch, to a window or to none: buffers, a full update,
// the announcement and the cursor shown again.
void macDisplay::endSwitch()
{
    allocBuffers();
    switching = false;
    update();
    mSysEvent changing(mSysEvent::seDisplayChanging, nullptr);
    mEvent::internalDispatch(changing);
    mSysEvent changed(mSysEvent::seDisplayChanged, nullptr);
    mEvent::internalDispatch(changed);
    showCursor(true);
}

// --- buffers and presentation --------------------------------------------------------------

void macDisplay::deleteBuffers()
{
    if (backSurface) {
        SDL_FreeSurface(backSurface);
        backSurface = nullptr;
    }
    if (back) {
        back->release();
        back = nullptr;
    }
    if (cursorSave) {
        cursorSave->release();
        cursorSave = nullptr;
    }
}

void macDisplay::allocBuffers()
{
    if (mode == modeNone)
        return;
    deleteBuffers();
    mSize<short> s = backBufferSize(size, displayCaps);
    // Formats wider than 16 bits present directly; the window surface
    // converts anything narrower.
    int format = bufferFormatForDepth(pixelDepth) == 4 ? 4 : 2;
    back = mBitmap::create(s, mColorSpec(0xFF000000u), static_cast<mBitmap::pixelFormat>(format), nullptr);
    Uint32 sdlFormat = format == 4 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB555;
    backSurface = SDL_CreateRGBSurfaceWithFormatFrom(back->getData(), s.width, s.height, format * 8, back->getStride(),
                                                     sdlFormat);
    if (backSurface)
        SDL_SetSurfaceBlendMode(backSurface, SDL_BLENDMODE_NONE);
    dirty = true;
    raiseNeedsUpdate();
}

void macDisplay::internalBlitBack2Display(mRect<short> const& r)
{
    if (mode == modeNone || !window || !backSurface)
        return;
    mRect<short> area = r;
    area &= mRect<short>(getSize());
    if (area.isEmpty())
        return;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target)
        return;
    SDL_Rect rect{area.x, area.y, area.width, area.height};
    SDL_Rect to = rect;
    SDL_BlitSurface(backSurface, &rect, target, &to);
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    presentedPixels += static_cast<std::uint64_t>(area.width) * static_cast<std::uint64_t>(area.height);
}

void macDisplay::internalRefresh(mRect<short> const& r)
{
    if (r.isEmpty() || mode == modeNone)
        return;
    bool cursorUp = softwareCursor();
    if (cursorUp)
        internalRestoreCursor(activeCursor, true);
    internalBlitBack2Display(r);
    if (cursorUp)
        internalDrawCursor(activeCursor, activeCursor->getPosition());
}

void macDisplay::update()
{
    if (updatesHeld)
        return;
    needsUpdate = false;
    if (mode == modeNone || switching || !back)
        return;
    if (inUpdate) {
        recursUpdate = true; // repainted in full once this update ends
        return;
    }
    inUpdate = true;
    updateDirty(*back, cursorRect());
    inUpdate = false;
    internalEndUpdate();
    if (recursUpdate) {
        recursUpdate = false;
        dirty = true;
        update();
    }
}

// The back buffer keeps what was drawn until something is drawn over it: an
// area no layer covers (where a closed dialog stood, say) would go on
// showing the old picture. Without a colour or tile of its own the display
// is black there, as a fresh window is.
void macDisplay::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    if (!hasBgColor() && !getBgTile()) {
        mRect<short> ground = area;
        ground &= mRect<short>(static_cast<short>(origin.x), static_cast<short>(origin.y), size.width, size.height);
        if (!ground.isEmpty())
            target.fill(mColorSpec(0xFF000000u), ground);
    }
    mDisplay::internalUpdate(target, origin, area);
}

void macDisplay::internalRefreshLayer(mLayer* l, mRect<short> const& r)
{
    if (!back || mode == modeNone)
        return;
    inUpdate = true;
    internalRedrawLayer(*back, l, r, cursorRect());
    inUpdate = false;
}

void macDisplay::directBlit(mBitmap const& b, mRect<short> const& r, mPoint<short>& p)
{
    if (!back)
        return;
    mRect<short> area(p, r.size());
    mRect<short> cr = cursorRect();
    cr &= area;
    bool hide = !cr.isEmpty();
    if (hide)
        showCursor(false);
    back->copyFrom(b, r.origin(), p, r.size());
    internalRefresh(area);
    if (hide)
        showCursor(true);
}

// --- the software cursor -------------------------------------------------------------------------

bool macDisplay::softwareCursor() const
{
    return cursorCount > 0 && activeCursor && mode != modeNone;
}

mRect<short> macDisplay::cursorRect() const
{
    return softwareCursor() ? activeCursor->getRect() : mRect<short>();
}

void macDisplay::internalRestoreCursor(mCursor* c, bool defer)
{
    if (mode == modeNone || !cursorSave || !c || !back)
        return;
    mRect<short> r = cursBackRect;
    r &= mRect<short>(back->getSize());
    if (!r.isEmpty())
        back->copyPixels(
            *cursorSave,
            mPoint<short>(static_cast<short>(r.x - cursBackRect.x), static_cast<short>(r.y - cursBackRect.y)),
            r.origin(), r.size());
    if (inUpdate)
        return;
    if (defer)
        restoredPending = true;
    else
        internalBlitBack2Display(cursBackRect);
}

void macDisplay::internalDrawCursor(mCursor* c, mPoint<short> const& p)
{
    if (mode == modeNone || !back || switching)
        return;
    setActCurs(c);
    if (!c) {
        if (restoredPending) {
            restoredPending = false;
            if (!inUpdate)
                internalBlitBack2Display(cursBackRect);
        }
        return;
    }
    c->setPosition(p);
    mRect<short> r = c->getRect();
    mRect<short> area = r;
    if (restoredPending) {
        area |= cursBackRect;
        restoredPending = false;
    }
    cursBackRect = r;
    area &= mRect<short>(getSize());
    if (area.isEmpty() || !c->getBitmap())
        return;
    mSize<short> need = r.size();
    if (!cursorSave || cursorSave->getSize().width < need.width || cursorSave->getSize().height < need.height ||
        cursorSave->getPixelFormat() != back->getPixelFormat()) {
        if (cursorSave)
            cursorSave->release();
        cursorSave = mBitmap::create(need, mColorSpec(0xFF000000u), back->getPixelFormat(), nullptr);
    }
    mRect<short> onBuffer = r;
    onBuffer &= mRect<short>(back->getSize());
    if (!onBuffer.isEmpty())
        cursorSave->copyPixels(
            *back, onBuffer.origin(),
            mPoint<short>(static_cast<short>(onBuffer.x - r.x), static_cast<short>(onBuffer.y - r.y)), onBuffer.size());
    back->copyFrom(*c->getBitmap(), mPoint<short>(), r.origin(), r.size());
    if (!inUpdate)
        internalBlitBack2Display(area);
}

// --- window operations ------------------------------------------------------------------------------

mPoint<short> macDisplay::getMousePos()
{
    if (!videoStarted)
        return mPoint<short>();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return mPoint<short>(static_cast<short>(x), static_cast<short>(y));
}

void macDisplay::setMousePos(mPoint<short> const&) {}

void macDisplay::setWindowTitle(char const* t)
{
    title = t ? t : "";
    if (window)
        SDL_SetWindowTitle(window, latin1ToUtf8(title).c_str());
}

char const* macDisplay::getWindowTitle()
{
    return title.c_str();
}

void macDisplay::setVisible(bool show)
{
    visible = show;
    if (mode != modeWindow)
        return;
    requireWindow();
    if (show)
        SDL_RestoreWindow(window);
    else
        SDL_MinimizeWindow(window);
}

void macDisplay::setPosition(mPoint<short> p)
{
    windowPos = p;
    if (mode != modeWindow)
        return;
    requireWindow();
    SDL_SetWindowPosition(window, p.x, p.y);
}

void macDisplay::setSize(mSize<short> s)
{
    if (mode == modeFullScreen)
        return;
    size = s;
    autoSize = false;
    if (!window)
        return;
    if (back && (back->getSize().width < s.width || back->getSize().height < s.height))
        deleteBuffers();
    if (!back) {
        allocBuffers();
        dirty = true;
        raiseNeedsUpdate();
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w != s.width || h != s.height)
        SDL_SetWindowSize(window, s.width, s.height);
    // A window that grew where it stands moves back onto the screen whole.
    // (A place set while the window is larger than it will be, as the
    // lobby's place is brought back before a game gives its width back, is
    // left as asked: the size that follows decides.)
    if (mode == modeWindow) {
        mSize<short> whole = size;
        mPoint<short> const at = placeWindow(windowPos, whole, availRect, contentOffset, menuBarHeight);
        if (at != windowPos) {
            windowPos = at;
            SDL_SetWindowPosition(window, at.x, at.y);
        }
    }
}

void macDisplay::setBounds(mRect<short> const& r)
{
    setSize(r.size());
    setPosition(r.origin());
}

void macDisplay::activateApp()
{
    if (window && inBackground)
        SDL_FlashWindow(window, SDL_FLASH_UNTIL_FOCUSED);
}

} // namespace Qor
