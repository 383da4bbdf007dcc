// The platform display: one SDL window (window or full-screen mode), a back
// buffer into which the layer tree is drawn, the software cursor drawn into
// that buffer, and the translation of SDL input into framework events.
//
// Nothing here touches SDL until internalInitialize(): a program that never
// initialises its display (a server host) never starts SDL video.
#pragma once

#include <cstdint>
#include <string>

#include "mDisplay.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace Qor {

class macDisplay : public mDisplay {
public:
    macDisplay();
    ~macDisplay() override;

    // --- display operations ----------------------------------------------------
    void internalInitialize() override;
    void switchDisplay(std::int32_t mode, std::int32_t rez, bool force) override;
    void update() override;
    mPoint<short> getMousePos() override;
    void setMousePos(mPoint<short> const& p) override;
    void directBlit(mBitmap const& b, mRect<short> const& r, mPoint<short>& p) override;
    void setWindowTitle(char const* title) override;
    char const* getWindowTitle() override;
    void internalRefresh(mRect<short> const& r) override;
    void internalBlitBack2Display(mRect<short> const& r) override;
    void internalRestoreCursor(mCursor* c, bool defer) override;
    void internalDrawCursor(mCursor* c, mPoint<short> const& p) override;
    void internalRefreshLayer(mLayer* l, mRect<short> const& r) override;
    // Draws an area of the tree over the window's black ground.
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;
    void setVisible(bool show) override;
    void setPosition(mPoint<short> p) override;
    void setSize(mSize<short> s) override;
    void setBounds(mRect<short> const& r) override;
    void activateApp() override;

    // --- own operations -----------------------------------------------------------
    void allocBuffers();
    void deleteBuffers();
    mBitmap* getBuf() const { return back; }
    // The virtual key (mKbdEvent::mVirtkey) of a platform key code; 0 when
    // the code has none.
    int virtualKey(int platformCode) const;
    // Handles one SDL event; the platform's wait hook calls it.
    void handleSDLEvent(SDL_Event const& e);
    // Takes every waiting SDL event, first waiting up to timeoutMs.
    static void pumpEvents(int timeoutMs);

    // Pixels copied to the window so far (each presented rectangle counts
    // its area once).
    std::uint64_t presentedPixels = 0;

    // --- state ------------------------------------------------------------------------
    mPoint<short> contentOffset;
    mSize<short> defaultWindowSize;
    mSize<short> positioningSize;
    std::string title;
    short menuBarHeight = 0;
    bool rightPress = false;
    std::uint32_t lastPressTime = 0;
    mPoint<short> lastPressPoint{-100, -100};
    bool switching = false;
    bool inUpdate = false;
    bool inBackground = false;
    bool restoredPending = false;
    bool recursUpdate = false;
    bool videoStarted = false;
    mBitmap* back = nullptr;       // counted reference
    mBitmap* cursorSave = nullptr; // the back-buffer pixels under the cursor
    SDL_Window* window = nullptr;
    SDL_Surface* backSurface = nullptr; // a view of the back buffer's pixels
    unsigned char keyTab[256];          // platform key code -> virtual key

private:
    void surveyScreen();
    void endSwitch();
    void makeWindow(std::int32_t m, int record);
    void handleMouseEvent(SDL_Event const& e);
    void handleKeyEvent(SDL_Event const& e);
    void handleWindowEvent(SDL_Event const& e);
    void handleActivate(bool front);
    void sizeChanged(mSize<short> s);
    bool softwareCursor() const;
    mRect<short> cursorRect() const;
    void requireWindow() const;
};

} // namespace Qor
