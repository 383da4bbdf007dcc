// The display object: the root of what the program shows.
//
// This is the part the framework core relies on: the display mode, the
// dirty flag raised by visible changes, held updates, update() run by the
// main-loop step, and the pre-shutdown that takes the display's contents
// down before the display itself is deleted. The platform interface makes the
// one display of a process through mDisplay::create().
#pragma once

#include <cstdint>

#include "mThing.h"

namespace Qor {

class mDisplay : public mThing {
public:
    enum displayModes : std::int32_t { modeNone = 0, modeFullScreen = 1, modeWindow = 2 };

    mDisplay();
    ~mDisplay() override;

    // The platform's display (headless until a window is made).
    static mDisplay* create();

    // Redraws what is dirty; nothing while updates are held. Clears the dirty
    // flag. A call made while an update runs is remembered and run after it.
    virtual void update();
    // Marks the display as shutting down and deletes its contents.
    virtual void internalPreShutdown();
    // Draws the user's attention to the program when it is in the background.
    virtual void activateApp();

    std::int32_t getMode() const { return mode; }
    bool isDirty() const { return dirty; }
    void setDirty() { dirty = true; }
    bool areUpdatesHeld() const { return updatesHeld; }
    void holdUpdates(bool hold) { updatesHeld = hold; }
    bool isShuttingDown() const { return shuttingDown; }

    std::int32_t mode = modeNone;
    bool dirty = false;
    bool updatesHeld = false;
    bool shuttingDown = false;

protected:
    // The redraw itself; runs only with a display mode set.
    virtual void redraw() {}

private:
    bool updating_ = false;
    bool updateWanted_ = false;
};

} // namespace Qor
