// What the POSIX platform interface makes and ends for the application
// beyond the display and sound manager it comes with: the default font, the
// application palette and the font engine.
#include "macIFace.h"

#include "mFont.h"
#include "mPal8.h"

namespace Qor {

void macIFace::openAppServices(mApp& app)
{
    if (!app.defaultFont)
        app.defaultFont = mFont::create(12);
}

void macIFace::closeAppServices(mApp& app, appServices step)
{
    if (step == palette) {
        delete app.setAppPalette(nullptr);
        return;
    }
    if (app.defaultFont) {
        app.defaultFont->release();
        app.defaultFont = nullptr;
    }
    mFont2::internalTerminate();    // the TrueType engine goes after every font
}

} // namespace Qor
