// The SDL display window under the dummy video driver: pushed SDL events
// arrive as framework events, updates present what changed and nothing
// more, and a re-entrant update becomes one full repaint.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../../core/tests/coreTestApp.h"
#include "../../macDisplay.h"
#include "mBitmap.h"
#include "mCursor.h"
#include "mError.h"
#include "mEvent.h"
#include "macIFace.h"
#include "sourceEnvironment.h"

namespace gfxWindow_test_unit {

using Qor::macDisplay;
using Qor::mApp;
using Qor::mBitmap;
using Qor::mCursor;
using Qor::mDisplay;
using Qor::mEvent;
using Qor::mKbdEvent;
using Qor::mLayer;
using Qor::mMouseEvent;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;
using Qor::mSysEvent;

namespace {
// The tests run headless whatever the caller's environment says.
int const dummyVideo = ::setenv("SDL_VIDEODRIVER", "dummy", 1);
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_window"));

// The shared log of recorder and systemSpy, in order of arrival. Tests compare it as a whole, so
// an extra event fails them as surely as a lost one; it must be cleared before the steps under
// test.
std::vector<std::string> seen;

// Covers the display and writes down every event it gets.
struct recorder : mLayer {
    // Larger than the display sizes the tests ask for, so a click anywhere in the window lands on
    // it. Some tests shrink further recorders to 10 by 10 and place them on top.
    recorder() : mLayer(1, mSize<short>(2000, 2000), mPoint<short>(), 0) {}
    bool handleMouse(mMouseEvent const& e) override
    {
        // Moves are left out of the log, so the expected lists hold presses and releases only.
        if (e.type != mMouseEvent::meMove && e.type != mMouseEvent::meNone)
            seen.push_back("mouse " + std::to_string(e.type) + " at " + std::to_string(e.position.x) + "," +
                           std::to_string(e.position.y) + " buttons " + std::to_string(e.buttons));
        return true;
    }
    bool handleKbd(mKbdEvent const& e) override
    {
        if (e.action == mKbdEvent::kaNone)
            return true;
        std::string s =
            std::string(e.down ? "down " : "up ") + std::to_string(e.key) + " q" + std::to_string(e.qualifiers);
        // The cast makes a byte above 127 print as its positive value: 0xE9 is logged as 233, not
        // -23. Only the first character is noted.
        if (e.count > 0)
            s += " char " + std::to_string(static_cast<unsigned char>(e.chars[0]));
        seen.push_back(s);
        return true;
    }
    void internalUpdate(mBitmap& t, mPoint<short> const& o, mRect<short> const&) override
    {
        // The layer's position is added to the offset passed in to find its place in the target.
        // The pixel tests look for this one opaque colour.
        t.fill(0xFF336699u, mRect<short>(static_cast<short>(o.x + position.x), static_cast<short>(o.y + position.y),
                                         size.width, size.height));
        if (nested) {
            // Cleared before the inner call, because the full repaint that follows draws this
            // layer again and would otherwise ask for yet another.
            nested = false;
            mApp::display->update(); // only noted: a full repaint follows
        }
    }
    bool nested = false;
};

// Listens only while it is in scope, so system events show up in the log just for the tests that
// declare one. The handler must be removed again, or events would reach a destroyed object.
struct systemSpy : Qor::mEvHandler {
    systemSpy() { mEvent::addHandler(*this, false); }
    ~systemSpy() override { mEvent::remHandler(*this, false); }
    bool onSysEvent(mSysEvent const& e) override
    {
        seen.push_back("system " + std::to_string(e.type));
        return true;
    }
};

// Gives every test its own 800x600 window in place of the application's display, with a recorder
// over all of it that holds the keyboard focus.
struct Window : ::testing::Test {
    void SetUp() override
    {
        saved = mApp::display;
        disp = new macDisplay;
        mApp::display = disp;
        Qor::mBitmap* pic = mBitmap::create(mSize<short>(3, 3), 0xFFFFFFFFu, mBitmap::pf32Bit, nullptr);
        mCursor* arrow = mCursor::create(pic, mPoint<short>(1, 1));
        pic->release();
        disp->setCursor(arrow);
        arrow->release();
        // The tests below show what these flags stand for: 1 is 640x480 and 2 is 800x600. The
        // requested flag must be among the allowed ones to be granted as it is.
        disp->displayCaps = 1 | 2 | 4;
        disp->reqMode = mDisplay::modeWindow;
        disp->reqRez = 2;
        disp->internalInitialize();
        rec = new recorder;
        rec->setParent(disp);
        rec->setVisible(true);
        disp->setKbdFocus(rec);
        SDL_SetModState(KMOD_NONE);
        // Opening the window queues events of its own. They are handled here and then wiped from
        // the log, so each test starts from an empty one.
        drain();
        seen.clear();
    }
    void TearDown() override
    {
        // The old display goes back first, so the application does not point at a deleted one. The
        // flush afterwards keeps leftover events from reaching the next test.
        mApp::display = saved;
        delete disp;
        mEvent::internalFlush();
    }
    // Pumps SDL and then the framework's queue.
    void drain()
    {
        // The pump turns SDL events into framework events without waiting; the loop then delivers
        // them until the queue is empty. Pushed events show up in the log only after both steps.
        macDisplay::pumpEvents(0);
        while (mEvent::internalDispatch()) {
        }
    }
    // A pixel of the back buffer, and of the window's surface (no alpha).
    std::uint32_t backPixel(int x, int y) const
    {
        // The stride counts bytes, so the row is found through a byte pointer and only then read
        // as 32-bit pixels.
        auto const* row =
            static_cast<unsigned char const*>(disp->getBuf()->getData()) + y * disp->getBuf()->getStride();
        return reinterpret_cast<std::uint32_t const*>(row)[x];
    }
    std::uint32_t screenPixel(int x, int y) const
    {
        // Asked for on each call, since SDL makes the old surface invalid when the window changes
        // size.
        SDL_Surface* screen = SDL_GetWindowSurface(disp->window);
        if (!screen)
            return 0xDEADBEEFu;
        SDL_LockSurface(screen);
        std::uint32_t p =
            reinterpret_cast<std::uint32_t const*>(static_cast<unsigned char*>(screen->pixels) + y * screen->pitch)[x];
        SDL_UnlockSurface(screen);
        return p & 0xFFFFFFu;
    }
    mDisplay* saved = nullptr;
    macDisplay* disp = nullptr;
    recorder* rec = nullptr;
};

// The modifier keys are not part of an SDL button event, so tests set them with SDL_SetModState.
// The window id stays 0 here, and the display still accepts the event.
SDL_Event button(Uint32 type, Uint8 which, int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Only the scancode is filled in and the key symbol stays 0, so the results depend on the physical
// key and the modifiers given here.
SDL_Event key(Uint32 type, SDL_Scancode s, Uint16 mod)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.scancode = s;
    e.key.keysym.mod = mod;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event text(char const* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // One byte less than the field is copied into a zeroed event, so the text always keeps its
    // final zero.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// For a size change the two numbers are the new width and height.
SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}
} // namespace

TEST_F(Window, OpensTheRequestedWindowWithItsBackBuffer)
{
    EXPECT_EQ(disp->getMode(), mDisplay::modeWindow);
    EXPECT_EQ(disp->rez, 2);
    EXPECT_EQ(disp->getSize(), mSize<short>(800, 600));
    ASSERT_NE(disp->getBuf(), nullptr);
    EXPECT_EQ(disp->getBuf()->getSize(), mSize<short>(800, 600));
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(Window, PushedEventsArriveAsFrameworkEvents)
{
    systemSpy spy;
    // In the expected lines a release has the number of its press plus 3: left 1 and 4, right 2
    // and 5, middle 3 and 6. After the q come the qualifiers: 2 for right alt, 4 for left shift,
    // 40 for left ctrl. A key line ends with the byte of its character, if it has one, so the two
    // UTF-8 bytes C3 A9 give 233.
    struct Case {
        char const* name;
        std::vector<SDL_Event> events;
        Uint16 mod;
        std::vector<std::string> want;
    } const cases[] = {
        {"left press and release",
         {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6)},
         KMOD_NONE,
         {"mouse 1 at 5,6 buttons 0", "mouse 4 at 5,6 buttons 0"}},
        {"right",
         {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 7, 8), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 7, 8)},
         KMOD_NONE,
         {"mouse 2 at 7,8 buttons 0", "mouse 5 at 7,8 buttons 0"}},
        {"middle",
         {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1)},
         KMOD_NONE,
         {"mouse 3 at 1,1 buttons 0", "mouse 6 at 1,1 buttons 0"}},
        {"super-click is the right button",
         {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 2)},
         KMOD_LGUI,
         {"mouse 2 at 2,2 buttons 0"}},
        {"a letter with its text",
         {key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE), text("a"), key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE)},
         KMOD_NONE,
         {"down 62 q0 char 97", "up 62 q0"}},
        {"text becomes one byte per character",
         {key(SDL_KEYDOWN, SDL_SCANCODE_E, KMOD_RALT), text("\xC3\xA9")},
         KMOD_NONE,
         {"down 66 q2 char 233"}},
        {"ctrl is the command key and carries no character",
         {key(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL), text("c")},
         KMOD_NONE,
         {"down 64 q40"}},
        {"ctrl-q quits without a key event", {key(SDL_KEYDOWN, SDL_SCANCODE_Q, KMOD_LCTRL)}, KMOD_NONE, {"system 2"}},
        {"a key takes only the text right after it: a fast Return keeps its own",
         {key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE), text("a"), key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE),
          key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE), key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE),
          key(SDL_KEYDOWN, SDL_SCANCODE_B, KMOD_NONE), text("b")},
         KMOD_NONE,
         {"down 62 q0 char 97", "up 62 q0", "down 3 q0 char 13", "up 3 q0", "down 63 q0 char 98"}},
        {"keys without text carry their control character",
         {key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, KMOD_NONE), key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LSHIFT),
          key(SDL_KEYDOWN, SDL_SCANCODE_DELETE, KMOD_NONE)},
         KMOD_NONE,
         {"down 15 q0 char 28", "down 3 q4 char 13", "down 20 q0 char 127"}},
        {"the close box quits", {windowEvent(SDL_WINDOWEVENT_CLOSE)}, KMOD_NONE, {"system 2"}},
        {"losing and regaining the front",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         KMOD_NONE,
         {"system 11", "system 10"}},
    };
    for (Case const& c : cases) {
        // The focus is set again for each case, so that what an earlier one did to it cannot keep
        // keys from the recorder.
        disp->setKbdFocus(rec);
        seen.clear();
        SDL_SetModState(static_cast<SDL_Keymod>(c.mod));
        // Each event is copied because SDL_PushEvent wants a pointer it may write through and the
        // table is const. All are queued before the drain, so a key and its text are seen side by
        // side.
        for (SDL_Event e : c.events)
            SDL_PushEvent(&e);
        drain();
        SDL_SetModState(KMOD_NONE);
        EXPECT_EQ(seen, c.want) << c.name;
    }
}

// A release belongs to its press: the modifier that made a click a right
// click may be let go (or pressed) before the button comes up.
TEST_F(Window, AReleaseKeepsTheButtonOfItsPress)
{
    struct Case {
        char const* name;
        Uint16 atPress, atRelease;
        std::vector<std::string> want;
    } const cases[] = {
        {"super let go before the release",
         KMOD_LGUI,
         KMOD_NONE,
         {"mouse 2 at 4,4 buttons 0", "mouse 5 at 4,4 buttons 0"}},
        {"super pressed before the release",
         KMOD_NONE,
         KMOD_LGUI,
         {"mouse 1 at 4,4 buttons 0", "mouse 4 at 4,4 buttons 0"}},
    };
    for (Case const& c : cases) {
        seen.clear();
        SDL_SetModState(static_cast<SDL_Keymod>(c.atPress));
        SDL_Event press = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 4, 4);
        SDL_PushEvent(&press);
        // The press must be handled before the modifiers change. With a single drain at the end,
        // both events would be read under the same modifier state and the case would prove
        // nothing.
        drain();
        SDL_SetModState(static_cast<SDL_Keymod>(c.atRelease));
        SDL_Event release = button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 4, 4);
        SDL_PushEvent(&release);
        drain();
        SDL_SetModState(KMOD_NONE);
        EXPECT_EQ(seen, c.want) << c.name;
    }
}

TEST_F(Window, WheelNotchesAreArrowKeysAndResizesAnnounceThemselves)
{
    systemSpy spy;
    SDL_Event wheel;
    std::memset(&wheel, 0, sizeof wheel);
    wheel.type = SDL_MOUSEWHEEL;
    // Three notches in one event still give a single press and release of key 16; a negative value
    // gives key 18.
    wheel.wheel.y = 3;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 16 q0", "up 16 q0", "down 18 q0", "up 18 q0"}))
        << "one notch per event, never a page";

    seen.clear();
    SDL_Event resized = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 700, 500);
    SDL_PushEvent(&resized);
    drain();
    // A new size is announced by two system events in this order, and the display takes over the
    // size from the event.
    EXPECT_EQ(seen, (std::vector<std::string>{"system 12", "system 1"}));
    EXPECT_EQ(disp->getSize(), mSize<short>(700, 500));
}

TEST_F(Window, UpdatesPresentEachChangedPixelOnce)
{
    // The cursor's own drawing would add to the pixel count, so it is hidden until its count is 0.
    while (disp->getCursorCount() > 0)
        disp->showCursor(false);
    auto* spot = new recorder;
    spot->setSize(mSize<short>(10, 10));
    spot->setPosition(mPoint<short>(40, 30));
    spot->setParent(disp);
    spot->setVisible(true);
    disp->setDirty();
    disp->presentedPixels = 0;
    disp->update();
    // The small layer lies over the big one, yet its 100 pixels are not counted a second time: 800
    // * 600 = 480,000.
    EXPECT_EQ(disp->presentedPixels, 800u * 600u) << "a full update copies the display once";

    disp->presentedPixels = 0;
    spot->setDirty();
    disp->update();
    EXPECT_EQ(disp->presentedPixels, 100u);

    disp->presentedPixels = 0;
    // The big recorder lies under the small one and is drawn again with it, so its nested update
    // runs during the 100-pixel repaint. The full repaint then follows, which makes 480,100 in
    // all.
    rec->nested = true;
    spot->setDirty();
    disp->update();
    EXPECT_EQ(disp->presentedPixels, 100u + 800u * 600u) << "the nested request became a full repaint";
    EXPECT_FALSE(disp->isUpdateNeeded());

    EXPECT_EQ(screenPixel(45, 35), 0x336699u) << "the window shows the back buffer";
}

// Fast typing: every key of a burst redraws its field, and the window shows
// the burst once, when it is handled, not once a key.
TEST_F(Window, ABurstOfKeysIsPresentedOnce)
{
    while (disp->getCursorCount() > 0)
        disp->showCursor(false);
    struct field : recorder {
        bool handleKbd(mKbdEvent const& e) override
        {
            // Counts calls, not characters: a key and its text must arrive as one event, so 40
            // pairs give 40.
            ++keys;
            setDirty();
            mApp::display->update(); // as an edit field does after each key
            return recorder::handleKbd(e);
        }
        int keys = 0;
    };
    auto* f = new field;
    f->setSize(mSize<short>(10, 10));
    f->setPosition(mPoint<short>(40, 30));
    f->setParent(disp);
    f->setVisible(true);
    disp->setKbdFocus(f);
    // Draws the new field before the counter is reset, so that its first appearance is not counted
    // with the burst.
    disp->update();
    disp->presentedPixels = 0;
    for (int i = 0; i < 40; ++i) {
        SDL_Event down = key(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_NONE), t = text("x");
        SDL_PushEvent(&down);
        SDL_PushEvent(&t);
    }
    drain();
    EXPECT_EQ(f->keys, 40);
    // Presenting after each key would give 40 * 100 = 4,000.
    EXPECT_EQ(disp->presentedPixels, 100u) << "one present of the field for the whole burst";
    EXPECT_FALSE(disp->isUpdateNeeded());
    // Updates held back during the burst must be let go again, or later changes would not show.
    EXPECT_FALSE(disp->areUpdatesHeld());
}

// Where a layer stood and nothing else is drawn, the window shows the black
// ground again, in the back buffer and on the screen.
TEST_F(Window, WhatALayerLeavesIsBlackAgain)
{
    while (disp->getCursorCount() > 0)
        disp->showCursor(false);
    // The big recorder would cover the ground, so it is hidden for the whole test.
    rec->setVisible(false);
    disp->setDirty();
    disp->update();
    struct leaving {
        char const* how;
        void (*leave)(recorder*);
    } const ways[] = {
        {"deleted", [](recorder* s) { delete s; }},
        {"hidden", [](recorder* s) { s->setVisible(false); }},
        {"moved away", [](recorder* s) { s->setPosition(mPoint<short>(300, 300)); }},
    };
    for (leaving const& w : ways) {
        SCOPED_TRACE(w.how);
        auto* spot = new recorder;
        spot->setSize(mSize<short>(10, 10));
        spot->setPosition(mPoint<short>(40, 30));
        spot->setParent(disp);
        spot->setVisible(true);
        disp->update();
        ASSERT_EQ(backPixel(45, 35), 0xFF336699u);
        // The layer may be gone after this call, so nothing below touches it. Each way of leaving
        // gets a new layer at the same place.
        w.leave(spot);
        disp->update();
        // The back buffer holds opaque black, while screenPixel cuts off the top byte and so gives
        // plain 0.
        EXPECT_EQ(backPixel(45, 35), 0xFF000000u);
        EXPECT_EQ(screenPixel(45, 35), 0u);
    }
}

TEST_F(Window, TheSoftwareCursorIsDrawnIntoTheBackBufferAndRemovedAgain)
{
    while (disp->getCursorCount() > 0)
        disp->showCursor(false);
    disp->setDirty();
    disp->update();
    auto pixel = [&](int x, int y) { return backPixel(x, y); };
    EXPECT_EQ(pixel(100, 100), 0xFF336699u);
    // The hot spot is 1,1 and the picture 3 by 3, so at 101,101 it covers 100 to 102 both ways.
    // That makes 100,100 white and leaves 103,103 alone.
    disp->internalDrawCursor(disp->getCursor(), mPoint<short>(101, 101));
    EXPECT_EQ(pixel(100, 100), 0xFFFFFFFFu) << "drawn at the point less the hot spot";
    EXPECT_EQ(pixel(103, 103), 0xFF336699u);
    disp->internalRestoreCursor(disp->getCursor(), false);
    EXPECT_EQ(pixel(100, 100), 0xFF336699u);
}

TEST_F(Window, FullScreenCoversTheScreenAndRefusesUnknownResolutions)
{
    SDL_Rect screen;
    // The size comes from SDL, so the test does not depend on the screen the dummy driver reports.
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    disp->switchDisplay(mDisplay::modeFullScreen, 2, false);
    EXPECT_TRUE(disp->isFullScreen());
    EXPECT_EQ(disp->rez, 2) << "the request is only recorded";
    EXPECT_EQ(disp->getSize(), mSize<short>(static_cast<short>(screen.w), static_cast<short>(screen.h)));
    EXPECT_EQ(disp->getPosition(), mPoint<short>(0, 0));
    disp->switchDisplay(mDisplay::modeWindow, 1, false);
    EXPECT_EQ(disp->getSize(), mSize<short>(640, 480));
    ASSERT_NE(disp->getBuf(), nullptr);

    struct Case {
        std::int32_t rez;
        std::uint16_t caps;
        char const* error;
    } const cases[] = {{3, 1 | 2 | 4, "Invalid display resolution requested"},
                       {2, 0, "Unset Application Display Caps!"}};
    // 3 is two flags together and so no resolution, and with caps of 0 nothing is allowed. Both
    // requests must throw; returning normally is the failure.
    for (Case const& c : cases) {
        disp->displayCaps = c.caps;
        disp->reqRez = c.rez;
        try {
            disp->internalInitialize();
            ADD_FAILURE() << c.error;
        } catch (Qor::mError const& e) {
            EXPECT_STREQ(e.getMessage(), c.error);
        }
    }
    disp->update(); // a failed switch leaves a display that draws nothing
    EXPECT_EQ(disp->getMode(), mDisplay::modeNone);
}

// A window sized where it stands (grown for a game's panel and chat, or
// given a size at a place kept from another size) lies whole on the
// screen: it moves as far as needed, and a place that fits is kept.
TEST_F(Window, AWindowMovedOrGrownStaysWholeOnTheScreen)
{
    mRect<short> const a = disp->availRect;
    // The offsets in the table only make sense when an 800x600 window fits the free area.
    ASSERT_GE(a.width, 800);
    ASSERT_GE(a.height, 600);
    // On a free area of 1024x768 at 0,0 the second case asks for 624,468 and must be moved to
    // 224,168, where the window just touches both edges.
    int const right = a.x + a.width, bottom = a.y + a.height;
    struct Case {
        char const* what;
        mPoint<short> asked;
        mSize<short> grownTo; // 0 by 0: the size stays 800x600
        mPoint<short> at;
    } const cases[] = {
        {"fits where asked", {short(a.x + 10), short(a.y + 20)}, {0, 0}, {short(a.x + 10), short(a.y + 20)}},
        {"half past the right and bottom",
         {short(right - 400), short(bottom - 300)},
         {0, 0},
         {short(right - 800), short(bottom - 600)}},
        {"partly off the left and top", {short(a.x - 300), short(a.y - 50)}, {0, 0}, {a.x, a.y}},
        {"grown to the whole screen where it stood",
         {short(a.x + 112), short(a.y + 84)},
         {a.width, a.height},
         {a.x, a.y}},
    };
    for (Case const& c : cases) {
        // Undoes the size of the case before. The window is then placed and sized once more, so
        // the last call has to correct the place for the new size.
        disp->setSize(mSize<short>(800, 600));
        disp->setPosition(c.asked);
        disp->setSize(c.grownTo.width > 0 ? c.grownTo : mSize<short>(800, 600));
        EXPECT_EQ(disp->getPosition(), c.at) << c.what;
        int x = 0, y = 0;
        // The display's own record and the real window could differ, so both are checked.
        SDL_GetWindowPosition(disp->window, &x, &y);
        EXPECT_EQ(mPoint<short>(short(x), short(y)), c.at) << c.what << ": the window itself";
    }
}

// Switching to no display mode is a switch like any other: it ends (the
// display is no longer switching) and is announced, without window work.
TEST_F(Window, SwitchingToNoModeEndsAndAnnouncesTheSwitch)
{
    systemSpy spy;
    int shown = disp->getCursorCount();
    seen.clear();
    disp->switchDisplay(mDisplay::modeNone, 2, false);
    EXPECT_EQ(disp->getMode(), mDisplay::modeNone);
    EXPECT_FALSE(disp->switching);
    EXPECT_EQ(disp->getBuf(), nullptr);
    // A switch that hides the cursor has to show it again just as often, even when no window is
    // opened.
    EXPECT_EQ(disp->getCursorCount(), shown);
    EXPECT_EQ(seen, (std::vector<std::string>{"system 12", "system 1"}));

    // Leaving the empty mode must bring back both the window size and a buffer, as the old buffer
    // was given up.
    disp->switchDisplay(mDisplay::modeWindow, 2, false);
    EXPECT_EQ(disp->getSize(), mSize<short>(800, 600));
    EXPECT_NE(disp->getBuf(), nullptr);
}

// The window given up by a switch to full screen may still have events
// queued; they must not resize or otherwise steer the new window's display.
TEST_F(Window, EventsOfAWindowGivenUpByASwitchAreIgnored)
{
    systemSpy spy;
    Uint32 old = SDL_GetWindowID(disp->window);
    disp->switchDisplay(mDisplay::modeFullScreen, 2, false);
    // Takes the events of the switch itself out of the way before the log is cleared.
    drain();
    // The test means something only if the switch made a new window with another id.
    ASSERT_NE(SDL_GetWindowID(disp->window), old);
    mSize<short> full = disp->getSize();
    seen.clear();
    SDL_Event stale = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    stale.window.windowID = old;
    SDL_PushEvent(&stale);
    // A close event that got through would be logged as system 2, the request to quit.
    SDL_Event closed = windowEvent(SDL_WINDOWEVENT_CLOSE);
    closed.window.windowID = old;
    SDL_PushEvent(&closed);
    drain();
    EXPECT_EQ(disp->getSize(), full);
    EXPECT_EQ(disp->getBuf()->getSize(), full);
    // The text after the check is evaluated only on failure, when the log has a first entry to
    // show.
    EXPECT_TRUE(seen.empty()) << seen.front();
}

TEST_F(Window, BusyMainLoopStepsStillTakeTheWindowsInput)
{
    Qor::macIFace platform; // the real platform interface, beside the test's clock
    SDL_Event e = key(SDL_KEYDOWN, SDL_SCANCODE_B, KMOD_NONE);
    SDL_PushEvent(&e);
    // There is no drain in this test: this one call has to fetch the key from SDL and deliver it
    // as well. No text event was pushed, so the line has no character.
    platform.nextEvent(Qor::sysIFace::waitNested);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 63 q0"}));
}

} // namespace gfxWindow_test_unit
