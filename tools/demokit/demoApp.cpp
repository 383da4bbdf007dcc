#include "demoApp.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "macDisplay.h"
#include "mApp.h"
#include "mError.h"
#include "mModule.h"
#include "pngio.h"
#include "xshot.h"

using namespace Qor;

namespace demoapp {

int runApp(char const* name, std::function<int()> const& body)
{
    try {
        mApp::internalInitQorva();
        mModule* self = new macModule(nullptr, name, nullptr);
        mApp::app->internalSetAppModule(self, true);
        int result = body();
        mApp::app->internalTerminate();
        self->release();
        mApp::internalTermQorva();
        return result;
    } catch (mError const& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.errorText().c_str());
        return 1;
    }
}

mDisplay& openWindow(char const* title)
{
    mDisplay* d = mApp::display;
    d->displayCaps = mDisplay::rez800x600;
    d->reqMode = mDisplay::modeWindow;
    d->reqRez = mDisplay::rez800x600;
    d->internalInitialize();
    d->setWindowTitle(title);
    return *d;
}

void waitShown(mDisplay& d)
{
    auto* md = dynamic_cast<macDisplay*>(&d);
    char const* driver = SDL_GetCurrentVideoDriver();
    if (!md || !md->window || !driver || std::strcmp(driver, "x11") != 0)
        return;
    std::uint32_t start = SDL_GetTicks();
    while (!xshot::isViewable(md->window) && SDL_GetTicks() - start < 10000)
        macDisplay::pumpEvents(20);
    for (int i = 0; i < 10; ++i)
        macDisplay::pumpEvents(20);
}

bool screenshot(mDisplay& d, std::string const& path, char const* name)
{
    if (!dynamic_cast<macDisplay*>(&d))
        return false;
    d.showCursor(false);
    d.update();
    return grabWindow(d, path, name);
}

bool grabWindow(mDisplay& d, std::string const& path, char const* name)
{
    auto* md = dynamic_cast<macDisplay*>(&d);
    if (!md)
        return false;
    mSize<short> size = d.getSize();
    md->internalBlitBack2Display(mRect<short>(size));
    std::vector<unsigned char> rgba;
    std::string error;
    if (!xshot::grabWindow(md->window, size.width, size.height, rgba, error) ||
        !pngio::writeRGBA(path, size.width, size.height, rgba.data(), error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return false;
    }
    return true;
}

} // namespace demoapp
