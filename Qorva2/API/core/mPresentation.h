// What a program shows and plays through: the display, the sound manager and
// the fonts. The framework's base (the core and the platform interface, all
// that a server links) never makes or touches them itself: it asks the
// presentation in place in the process. The one in place by default makes
// nothing, so that a program built on the base alone has no display, no
// sound and no fonts, and maps no window or sound library. The display area
// of the full framework library puts its own presentation in place when that
// library is loaded, so every program that links the full library has them.
#pragma once

#include <cstdint>

#include "sysIFace.h"

namespace Qor {

class mApp;
class mDisplay;
class mSoundMgr;

class mPresentation {
public:
    // Makes the display and the sound manager (mApp::display, mApp::sound)
    // where they are not there yet; the platform interface asks for them
    // when it is made.
    virtual void open() {}
    // The default font, once the application is bound to its module.
    virtual void openAppServices(mApp&) {}
    // Takes down the application palette or the fonts (see
    // sysIFace::closeAppServices for the two steps).
    virtual void closeAppServices(mApp&, sysIFace::appServices) {}

    // What the application core asks of the display it holds.
    // True when a visible change asked for an update and updates are not held.
    virtual bool displayWantsUpdate(mDisplay*) { return false; }
    virtual void displayUpdate(mDisplay*) {}
    // The current display mode; 0 while the program has no window.
    virtual std::int32_t displayCurrentMode(mDisplay*) { return 0; }
    virtual void displayPreShutdown(mDisplay*) {}
    virtual void displayDelete(mDisplay*) {}
    // Ends the sound manager it made.
    virtual void soundDelete(mSoundMgr*) {}

    // Brings the program's window to the front; whether it is in front.
    virtual void activateApp() {}
    virtual bool isAppActive() { return false; }

    // Whether the environment asked for the layer dump (SIGUSR1 writes it
    // then), and writing it now.
    virtual bool layerDumpRequested() { return false; }
    virtual void writeLayerDump() {}

    // The presentation in place: the default until one was installed.
    static mPresentation& current();
    // Puts `presentation` in place (null: the default again). The object
    // must outlive its place.
    static void install(mPresentation* presentation);

protected:
    // Never deleted through this interface: each one is a static object.
    ~mPresentation() = default;
};

} // namespace Qor
