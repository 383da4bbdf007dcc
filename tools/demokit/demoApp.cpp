/*
 * Brings the framework up, runs a demo's body inside it and takes it down again, whether the body
 * returns or throws. Within the body a demo opens its window, waits until it is shown, and then
 * either enters the main loop or saves a picture. Pictures come by two paths: one has the display
 * draw into a bitmap of its own, the other presents the back buffer and reads the window back
 * through xshot. Both end in pngio as opaque RGBA. The application and display are reached through
 * the globals of mApp, so the window functions belong inside the body given to runApp.
 */
#include "demoApp.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platformAccess.h"
#include "mBitmap.h"
#include "mApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mModule.h"
#include "pngio.h"
#include "xshot.h"

using namespace Qor;

namespace demoapp {

namespace {

// Every quit request ends the program: the demos have nothing to save.
class quitOnRequest : public mEvHandler {
public:
    bool onSysEvent(mSysEvent const& e) override
    {
        if (e.type == mSysEvent::seQuit)
            mApp::app->shutdown(0);
        return false;
    }
};

// The application's end; also when the body threw, so that the window goes
// before the message is printed.
void endApp(mModule* self)
{
    // Without an application object there is nothing to take down, as when the start-up threw
    // before making one.
    if (!mApp::app)
        return;
    // The application terminates while its module still exists; the module's reference is dropped
    // next and the framework itself goes last. self is null when the start-up failed before the
    // module was made.
    mApp::app->internalTerminate();
    if (self)
        self->release();
    mApp::internalTermQorva();
}

} // namespace

int runApp(char const* name, std::function<int()> const& body)
{
    mModule* self = nullptr;
    // Declared outside the try block so that it is still alive when the failure path below removes
    // it.
    quitOnRequest quit;
    // Tells the failure path whether quit is still registered. It goes back to false right after
    // the normal removal, so an exception from endApp does not lead to a second one.
    bool handling = false;
    try {
        mApp::internalInitQorva();
        self = new macModule(nullptr, name, nullptr);
        mApp::app->internalSetAppModule(self, true);
        mEvent::addHandler(quit);
        handling = true;
        int result = body();
        // The handler lives on this stack frame, so it has to leave the event system before the
        // function returns.
        mEvent::remHandler(quit);
        handling = false;
        endApp(self);
        return result;
    } catch (std::exception const& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (mError const& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.errorText().c_str());
    }
    // Clean-up after a failure can throw as well; that must neither replace the reported error nor
    // escape, so the result stays 1.
    try {
        if (handling)
            mEvent::remHandler(quit);
        endApp(self);
    } catch (...) {
        // Already failing: the message above is what counts.
    }
    return 1;
}

void openRequestedWindow(mDisplay& d)
{
    try {
        d.internalInitialize();
    } catch (mError const& e) {
        // SDL's own reason is added in brackets only when there is one; an empty text would leave
        // a bare "()".
        char const* why = SDL_GetError();
        throw std::runtime_error(std::string("cannot open the window: ") + e.errorText() +
                                 (why && *why ? std::string(" (") + why + ")" : std::string()));
    }
}

mDisplay& openWindow(char const* title)
{
    mDisplay* d = mApp::display;
    // Capabilities, mode and resolution have to be set before openRequestedWindow, which
    // initialises the display from them.
    d->displayCaps = mDisplay::rez800x600;
    d->reqMode = mDisplay::modeWindow;
    d->reqRez = mDisplay::rez800x600;
    openRequestedWindow(*d);
    d->setWindowTitle(title);
    return *d;
}

int runMainLoop()
{
    // The work happens inside handleEvent; a false return ends the loop, and the status is then
    // read from mApp::exValue.
    while (mApp::app->handleEvent()) {
    }
    return mApp::exValue;
}

void waitShown(mDisplay& d)
{
    SDL_Window* window = sdlWindowOf(&d);
    char const* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0)
        return;
    std::uint32_t start = SDL_GetTicks();
    // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 10 it
    // gives 16. When the time runs out the function just goes on, without an error.
    while (!xshot::isViewable(window) && SDL_GetTicks() - start < 10000)
        pumpPlatformEvents(20);
    // Ten more rounds of events follow even once the window is viewable, so that what arrives
    // after the mapping is handled too.
    for (int i = 0; i < 10; ++i)
        pumpPlatformEvents(20);
}

bool screenshot(mDisplay& d, std::string const& path, char const* name)
{
    if (!sdlWindowOf(&d))
        return false;
    // The pointer is hidden before the update, so that the frame grabWindow then presents is drawn
    // without it.
    d.showCursor(false);
    d.update();
    return grabWindow(d, path, name);
}

bool writeDrawnFrame(mDisplay& d, std::string const& path, std::string& error)
{
    d.update();
    mSize<short> size = d.getSize();
    // Starts as opaque black, which remains wherever no layer draws.
    mBitmap* frame = mBitmap::create(size, mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    mRect<short> all(size);
    frame->pushClip(all);
    d.internalUpdate(*frame, mPoint<short>(), all);
    frame->popClip();
    bool written = writePicturePart(*frame, all, path, error);
    frame->release();
    return written;
}

bool writePicturePart(mBitmap& picture, mRect<short> const& part, std::string const& path, std::string& error)
{
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height) * 4);
    // The part must lie within the picture, as nothing is clipped here. right() and bottom() are
    // exclusive.
    for (int y = part.y; y < part.bottom(); ++y)
        for (int x = part.x; x < part.right(); ++x) {
            // Pixels are 0xAARRGGBB: 0xFF336699 becomes the bytes 51, 102, 153, and the alpha
            // written is 255 whatever the pixel held.
            std::uint32_t c = picture.getPixel(mPoint<short>(static_cast<short>(x), static_cast<short>(y)));
            rgba.push_back(static_cast<unsigned char>(c >> 16));
            rgba.push_back(static_cast<unsigned char>(c >> 8));
            rgba.push_back(static_cast<unsigned char>(c));
            rgba.push_back(255);
        }
    return pngio::writeRGBA(path, part.width, part.height, rgba.data(), error);
}

bool drawnFrame(mDisplay& d, std::string const& path, char const* name)
{
    std::string error;
    if (!writeDrawnFrame(d, path, error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return false;
    }
    return true;
}

bool grabWindow(mDisplay& d, std::string const& path, char const* name)
{
    SDL_Window* window = sdlWindowOf(&d);
    if (!window)
        return false;
    mSize<short> size = d.getSize();
    // The window must hold the current back buffer before it is read, or the picture would show an
    // older frame.
    d.internalBlitBack2Display(mRect<short>(size));
    std::vector<unsigned char> rgba;
    std::string error;
    // The PNG is written only if the grab succeeded; whichever step fails leaves its reason in
    // error.
    if (!xshot::grabWindow(window, size.width, size.height, rgba, error) ||
        !pngio::writeRGBA(path, size.width, size.height, rgba.data(), error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return false;
    }
    return true;
}

} // namespace demoapp
