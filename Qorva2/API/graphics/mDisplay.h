// The display: the root of the layer tree and the one place where input
// enters it and pictures leave it.
//
// It routes mouse and keyboard events to layers (capture, focus, the modal
// stack, hungry layers), keeps the software cursor's state, collects dirty
// rectangles and repaints them into a back buffer. The window, the back
// buffer and the event translation belong to the platform display
// (`Qor::macDisplay`); here those operations do nothing, so that a program
// without a window (a server host) has a display that never draws.
//
// The main-loop step reads the needs-update flag (isUpdateNeeded) and calls
// update(); the display's own dirty flag is the layer flag that asks for a
// repaint of the whole screen.
#pragma once

#include <cstdint>
#include <list>

#include "mLayer.h"

namespace Qor {

class mCtlEvent;
class mDisplay;

// Asks the user to keep a new display mode or go back to the old one.
class mRezConfirm {
public:
    virtual ~mRezConfirm() = default;
    virtual void confirmRezChange(std::int32_t newRez, std::int32_t oldMode, std::int32_t oldRez) = 0;
};

// The framework's confirmer: shows the confirmation dialog of the built-in
// dialog archive. Throws "Qorva Resource missing!" without that archive.
class qorRezConfirm : public mRezConfirm {
public:
    void confirmRezChange(std::int32_t newRez, std::int32_t oldMode, std::int32_t oldRez) override;
    // Makes the dialog from the opened archive; set by the controls library.
    static void (*makeDialog)(class mSuitCase& archive, std::int32_t oldMode, std::int32_t oldRez);
    std::int32_t unused = 0;
};
extern qorRezConfirm defaultConfirm;

// Network-notification handler; it unregisters itself from the display.
class VorskHandler {
public:
    virtual ~VorskHandler();
};

// What the display needs of dialogs and controls. Controls are composite
// layers; the controls library fills these in. The defaults treat a layer
// of type 4 as a dialog and find a control's dialog among its ancestors.
struct mDialogLink {
    // The control's dialog, a dialog itself, else null.
    mLayer* (*dialogOf)(mLayer* layer);
    // Whether a control on the modal stack is a dialog (control kind 0).
    bool (*isDialog)(mLayer* ctl);
    // Whether the dialog holds the layer (itself, its subtree, its popups).
    bool (*contains)(mLayer* dialog, mLayer* layer);
    // The one active dialog, and making a dialog active (null: none).
    mLayer* (*activeDlg)();
    void (*setActive)(mLayer* dialog);
};

class mDisplay : public mCompLayer {
public:
    enum displayMode : std::int32_t { modeNone = 0, modeFullScreen = 1, modeWindow = 2 };
    // The resolution flags, one bit each.
    enum displayRez : std::int32_t {
        rez640x480 = 1,
        rez800x600 = 2,
        rez1024x768 = 4,
        rez1152x864 = 8,
        rez1280x1024 = 16,
        rez1600x1200 = 32,
        rez1280x800 = 64,
        rez1440x900 = 128,
        rez1680x1050 = 256,
        rez1920x1200 = 512
    };
    // Display capability bit: enlarge the back buffer.
    enum { capBigBuffer = 0x2000 };
    enum { kMaxDirty = 50, kMaxDepth = 20 };

    mDisplay();
    ~mDisplay() override;

    // The platform's display (headless until it is initialised).
    static mDisplay* create();

    // --- layer overrides -----------------------------------------------------
    mCompLayer* setParent(mCompLayer* parent) override;
    short setPriority(short p) override;
    std::int32_t getType() const override;
    mPoint<short> getPosition() override;
    bool handleCtlEvent(mLayer* ctl, int code) override;
    bool handleMouse(mMouseEvent const& e) override;
    bool handleKbd(mKbdEvent const& e) override;
    void setCursor(mCursor* cursor) override;
    mCursor* getCursor() override;

    // --- platform operations (headless here) ----------------------------------
    virtual void switchDisplay(std::int32_t mode, std::int32_t rez, bool force);
    // Repaints what is dirty; nothing while updates are held.
    virtual void update();
    virtual mPoint<short> getMousePos();
    virtual void setMousePos(mPoint<short> const& p);
    virtual void internalInitialize();
    virtual void directBlit(mBitmap const& b, mRect<short> const& r, mPoint<short>& p);
    virtual void setWindowTitle(char const* title);
    virtual char const* getWindowTitle();
    virtual void setNetHandler(VorskHandler* handler);
    virtual void internalRefresh(mRect<short> const& r);
    virtual void internalBlitBack2Display(mRect<short> const& r);
    virtual void internalRestoreCursor(mCursor* c, bool defer);
    virtual void internalDrawCursor(mCursor* c, mPoint<short> const& p);
    virtual void internalRefreshLayer(mLayer* l, mRect<short> const& r);
    virtual bool isFullScreen();
    // Marks the display as shutting down and deletes its contents.
    virtual void internalPreShutdown();
    // Draws the user's attention to the program when it is in the background.
    virtual void activateApp();

    // --- input -------------------------------------------------------------------
    void handleMouseWheel(mPoint<short> p, int delta, bool page);
    void captureMouse(mLayer* l);
    void releaseMouse();
    void setKbdFocus(mLayer* l);
    void releaseKbd();
    void setModalDialog(mLayer* ctl);
    void killModalDialog(mLayer* ctl);
    void DeactivateModals();
    // Takes a layer that goes away off the modal stack, without side effects.
    void forgetModal(mLayer* l);
    mLayer* getCapture() const { return capture; }
    mLayer* getKbdFocus() const { return focus; }
    std::list<mLayer*> const& getModals() const { return *modals; }
    mLayer* getMouseLayer() const { return mouseLayer; }
    void setMouseLayer(mLayer* l) { mouseLayer = l; }

    // --- cursor --------------------------------------------------------------------
    void showCursor(bool show);
    void setActCurs(mCursor* c);
    mCursor* getActCurs() const { return activeCursor; }
    std::int32_t getCursorCount() const { return cursorCount; }

    // --- update and redraw -----------------------------------------------------------
    bool addDirtyRect(mRect<short> const& r, bool add);
    void updateDirty(mBitmap& target, mRect<short> const& cursorArea);
    void internalRedrawLayer(mBitmap& target, mLayer* l, mRect<short> const& r, mRect<short> const& cursorArea);

    // --- state ---------------------------------------------------------------------------
    int consoleWrite(char const* format, ...) __attribute__((format(printf, 2, 3)));
    mRect<short> getPortRect();
    mSize<short> getPortSize();
    std::int32_t getPortRez();
    static std::int32_t portRezOf(mSize<short> const& port);
    void updateOptions();

    std::int32_t getMode() const { return mode; }
    bool isUpdateNeeded() const { return needsUpdate; }
    void raiseNeedsUpdate() { needsUpdate = true; }
    bool areUpdatesHeld() const { return updatesHeld; }
    void holdUpdates(bool hold) { updatesHeld = hold; }
    bool isShuttingDown() const { return shuttingDown; }

    // Fields, in order.
    std::int32_t reqMode = modeFullScreen; // requested mode, set before initialising
    std::int32_t reqRez = rez640x480;      // requested resolution
    std::uint16_t displayCaps = 0;
    std::int32_t mode = modeNone; // current mode
    std::int32_t rez = 0;         // current resolution
    std::uint8_t pixelDepth = 0;
    mPoint<short> windowPos{-1, -1};
    std::int32_t cursorCount = 0;
    mLayer* capture = nullptr;
    mLayer* focus = nullptr;
    std::list<mLayer*>* modals; // newest first; entries not owned
    mRect<short> availRect;
    std::uint8_t screenDepth[2] = {0, 0};
    std::uint32_t rezUnused = 0;
    std::uint32_t rezFits = 0;
    std::uint32_t rezEqualsScreen = 0;
    mRezConfirm* confirmer;
    VorskHandler* netHandler = nullptr;
    mCursor* activeCursor = nullptr; // counted reference
    mLayer* mouseLayer = nullptr;
    bool needsUpdate = false;
    bool updatesHeld = false;
    bool shuttingDown = false;

    static mRect<short> portRect;
    static mDialogLink dialogs;

protected:
    bool collectDirty();
    void recordDrawn();
    mLayer* modalTarget(mLayer* target);
    bool bubbleMouse(mMouseEvent const& e, mLayer*& target, mLayer* startCapture);
    void followMouse(mMouseEvent const& e, mLayer* target);
};

// The dirty-rectangle table: left, top, right, bottom (right and bottom
// excluded); an entry whose right <= left or bottom <= top is empty.
struct mDirtyRect {
    short left, top, right, bottom;
    bool isEmpty() const { return right <= left || bottom <= top; }
};
extern mDirtyRect trects[mDisplay::kMaxDirty];
extern std::int32_t hirect;
extern bool forceMouseDraw;
extern mRect<short> cursBackRect;

} // namespace Qor
