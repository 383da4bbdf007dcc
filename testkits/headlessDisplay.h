// A display that draws into a back buffer of its own and presents nothing:
// windowed, of a chosen size, with the full-screen and window size masks a
// test sets. Tests and fuzzers put it in the application's place.
#pragma once

#include <mBitmap.h>
#include <mDisplay.h>

namespace testkit {

struct headlessDisplay : Qor::mDisplay {
    explicit headlessDisplay(short w = 1024, short h = 768)
    {
        setSize(Qor::mSize<short>(w, h));
        mode = modeWindow;
        rezFits = rez800x600 | rez1024x768 | rez1280x1024;
        rezEqualsScreen = rez800x600 | rez1024x768 | rez1280x1024 | rez1600x1200;
        back =
            Qor::mBitmap::create(Qor::mSize<short>(w, h), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    }
    ~headlessDisplay() override { back->release(); }
    headlessDisplay(headlessDisplay const&) = delete;
    headlessDisplay& operator=(headlessDisplay const&) = delete;
    void internalBlitBack2Display(Qor::mRect<short> const&) override {}
    // Draws what is dirty, as a main-loop step would.
    void draw()
    {
        updateDirty(*back, cursorArea);
        internalEndUpdate();
        needsUpdate = false;
    }
    Qor::mBitmap* back;
    Qor::mRect<short> cursorArea;
};

} // namespace testkit
