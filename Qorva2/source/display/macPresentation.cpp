// The display area's presentation (mPresentation.h): the SDL display, the
// sound manager, the default font, the application palette and the font
// engine. It is put in place when the full framework library is loaded, so
// that every program linking that library has them, as the platform
// interface gave them before its base part stood alone; a program of the
// base library alone never loads this code.
#include "mPresentation.h"

#include "mApp.h"
#include "mDisplay.h"
#include "mFont.h"
#include "mLayerDump.h"
#include "mPal8.h"
#include "mSoundMgr.h"
#include "macDisplay.h"

namespace Qor {

namespace {

class macPresentation final : public mPresentation {
public:
    void open() override
    {
        if (!mApp::display)
            mApp::display = mDisplay::create();
        if (!mApp::sound)
            mApp::sound = mSoundMgr::create();
    }

    void openAppServices(mApp& app) override
    {
        if (!app.defaultFont)
            app.defaultFont = mFont::create(12);
    }

    void closeAppServices(mApp& app, sysIFace::appServices step) override
    {
        if (step == sysIFace::palette) {
            delete app.setAppPalette(nullptr);
            return;
        }
        if (app.defaultFont) {
            app.defaultFont->release();
            app.defaultFont = nullptr;
        }
        mFont2::internalTerminate(); // the TrueType engine goes after every font
    }

    bool displayWantsUpdate(mDisplay* display) override
    {
        return display->isUpdateNeeded() && !display->areUpdatesHeld();
    }
    void displayUpdate(mDisplay* display) override { display->update(); }
    std::int32_t displayCurrentMode(mDisplay* display) override { return display->getMode(); }
    void displayPreShutdown(mDisplay* display) override { display->internalPreShutdown(); }
    void displayDelete(mDisplay* display) override { delete display; }
    void soundDelete(mSoundMgr* sound) override { delete sound; }

    void activateApp() override
    {
        if (mApp::display)
            mApp::display->activateApp();
    }

    bool isAppActive() override
    {
        auto* d = dynamic_cast<macDisplay*>(mApp::display);
        return d ? !d->inBackground : false;
    }

    bool layerDumpRequested() override { return !layerDump::requestedPath().empty(); }
    void writeLayerDump() override { layerDump::writeNow(); }
};

// Never destroyed: the base may still ask it while the program ends.
macPresentation thePresentation;

struct putInPlace {
    putInPlace() { mPresentation::install(&thePresentation); }
};
putInPlace const onLoad;

} // namespace

} // namespace Qor
