// What the control benchmarks share: a display that draws into its own
// back buffer, and the framework started headless with a home of its own.
#pragma once

#include <cstdlib>
#include <unistd.h>

#include "mApp.h"
#include "mBitmap.h"
#include "mDisplay.h"
#include "mModule.h"
#include "macIFace.h"

namespace benchkit {

struct benchDisplay : Qor::mDisplay {
    benchDisplay()
    {
        setSize(Qor::mSize<short>(640, 480));
        back = Qor::mBitmap::create(Qor::mSize<short>(640, 480), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit,
                                    nullptr);
    }
    ~benchDisplay() override { back->release(); }
    void redraw()
    {
        updateDirty(*back, Qor::mRect<short>());
        internalEndUpdate();
        needsUpdate = false;
    }
    void internalBlitBack2Display(Qor::mRect<short> const&) override {}
    Qor::mBitmap* back;
};

// Starts the framework for the named program and puts a bench display in
// place of the application's.
inline benchDisplay* start(char const* program)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    char tmpl[] = "/tmp/qvbenchXXXXXX";
    if (char* dir = ::mkdtemp(tmpl))
        ::setenv("TAVREL_HOME", dir, 1);
    Qor::mApp::internalInitQorva();
    Qor::mApp::app->internalSetAppModule(new Qor::macModule(nullptr, program, nullptr), true);
    auto* d = new benchDisplay;
    Qor::mApp::display = d;
    return d;
}

} // namespace benchkit
