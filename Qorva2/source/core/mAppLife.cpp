// The application object's life: construction, binding to the program's
// module, termination and deletion; the profile, the standard fonts and the
// application palette. What the program shows and plays through (display,
// sound manager, palette, fonts) the presentation in place makes and ends
// (mPresentation.h), asked by the platform interface.
#include <cstring>
#include <memory>

#include "mApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mFile.h"
#include "mIniFile.h"
#include "mModule.h"
#include "mPresentation.h"
#include "mRandom.h"
#include "mSuitCase.h"
#include "sysIFace.h"

namespace Qor {

mApp::mApp()
    : soundOff(false),
      quitRequested(false),
      lockedBitmaps(0),
      sysSpeed(0),
      appName(nullptr),
      appDir(nullptr),
      prefsDir(nullptr),
      appSupportDir(nullptr),
      appModule(nullptr),
      qorvaModule(nullptr),
      searchList(nullptr),
      appPalette(nullptr),
      defaultFont(nullptr),
      stdFonts(nullptr),
      profile(nullptr),
      idleProcs(nullptr),
      idleChanged(false),
      traceMask(0xFFFF),
      capFlags(0),
      args(nullptr)
{
    thingType = 2;
    // One application object per process: the destructor does not lower the flag, so a second
    // construction throws even after the first object is gone.
    if (created)
        QORVA_THROW("Attempt to create a process, not allowed!", 0, true);
    try {
        qorvaModule = mModule::load("Qorva21");
        idleProcs = new std::list<mCycleKiller*>;
        args = new std::vector<std::string*>;
        fileSystem = mFileSystem::create();
        searchList = new std::vector<mDir*>;
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the parts made so
        // far are freed here. Those not reached are still null from the initialiser list, and
        // deleting null does nothing.
        delete searchList;
        delete args;
        delete idleProcs;
        if (qorvaModule)
            qorvaModule->release();
        throw;
    }
    // Set only once everything has worked, so a failed construction does not block another try.
    created = true;
}

mApp::~mApp()
{
    // Must come first: it closes services through the platform interface, which is deleted further
    // down.
    internalTerminate();
    delete[] appName;
    appName = nullptr;
    delete appDir;
    delete prefsDir;
    delete appSupportDir;
    appDir = prefsDir = appSupportDir = nullptr;
    delete fileSystem;
    fileSystem = nullptr;
    delete sys; // takes itself off the idle list, which still exists
    sys = nullptr;
    delete idleProcs;
    idleProcs = nullptr;
    if (qorvaModule) {
        qorvaModule->release();
        qorvaModule = nullptr;
    }
}

void mApp::internalInitQorva()
{
    // The static pointer is set only after the constructor returns, so nothing called from the
    // constructor can rely on it. The event set-up follows once it is in place.
    app = new mApp();
    mEvent::internalInit();
}

void mApp::internalTermQorva()
{
    // The pointer still leads to the object while its destructor runs, so code called during the
    // teardown can reach it. It becomes null only afterwards.
    delete app;
    app = nullptr;
}

void mApp::internalSetAppModule(mModule* module, bool so)
{
    soundOff = so;
    appModule = module;

    char const* plain = module ? module->getPlainName() : nullptr;
    delete[] appName;
    appName = nullptr;
    if (plain) {
        // The name is copied with its closing zero: a name of 3 characters takes 4 bytes. The copy
        // belongs to this object and is freed in the destructor or when another module is set.
        std::size_t n = std::strlen(plain);
        appName = new char[n + 1];
        std::memcpy(appName, plain, n + 1);
    }

    delete prefsDir;
    prefsDir = fileSystem ? fileSystem->GetPrefsDir() : nullptr;
    // The folders join the search list in the order preferences, support, application. Each getter
    // throws if its folder is missing, so a null module ends the call at the application folder,
    // before the platform interface is made.
    addSearchDirectory(*getPrefsDir());
    delete appSupportDir;
    appSupportDir = fileSystem ? fileSystem->GetAppSupportDir() : nullptr;
    addSearchDirectory(*getAppSupportDir());
    delete appDir;
    appDir = module ? module->getModuleDirectory() : nullptr;
    addSearchDirectory(*getAppDir());

    // Made on the first call only; a later call with another module keeps the existing interface.
    if (!sys)
        sys = sysIFace::create(); // with the display and sound manager its presentation makes

    mRandom::nextValue(0); // seeds the process-wide generator from the clock

    sys->openAppServices(*this); // the default font

    calcSysSpeed();
}

void mApp::internalTerminate()
{
    if (display)
        mPresentation::current().displayPreShutdown(display);
    // The palette is closed while the display still exists, but the fonts only after the display
    // and the font collection are gone.
    if (sys)
        sys->closeAppServices(*this, sysIFace::palette);
    mPresentation::current().soundDelete(sound);
    sound = nullptr;
    mPresentation::current().displayDelete(display);
    display = nullptr;
    delete profile; // writes pending changes
    profile = nullptr;
    delete stdFonts;
    stdFonts = nullptr;
    if (sys)
        sys->closeAppServices(*this, sysIFace::fonts);
    // The list owns its folders, so each is deleted before the list itself. The null pointer left
    // behind makes later calls to addSearchDirectory and removeSearchDirectory do nothing.
    if (searchList) {
        while (!searchList->empty()) {
            delete searchList->back();
            searchList->pop_back();
        }
        delete searchList;
        searchList = nullptr;
    }
    if (args) {
        while (!args->empty()) {
            delete args->back();
            args->pop_back();
        }
        delete args;
        args = nullptr;
    }
    mEvent::internalTerm();
}

// --- profile ----------------------------------------------------------------------------

void mApp::openProfile()
{
    // The file is chosen once, at the first use: an application named "Demo" gets "Demo.pref". The
    // module must therefore be set before any profile call, or the name is just ".pref" and stays
    // so.
    if (profile)
        return;
    std::string name = appName ? appName : "";
    name += ".pref";
    profile = new mIniFile(name.c_str());
}

mIniFile* mApp::getAppPrefsX()
{
    // The profile getters and setters below all come through here, so whichever is called first
    // opens the file.
    openProfile();
    return profile;
}

char const* mApp::getProfileString(char const* section, char const* key, char const* def)
{
    return getAppPrefsX()->getStr(section, key, def);
}

int mApp::getProfileInt(char const* section, char const* key, int def)
{
    return getAppPrefsX()->getInt(section, key, def);
}

int mApp::getProfileNum(char const* section, char const* key, int def)
{
    return getAppPrefsX()->getNum(section, key, def);
}

void mApp::setProfileString(char const* section, char const* key, char const* value)
{
    getAppPrefsX()->setStr(section, key, value);
}

void mApp::setProfileInt(char const* section, char const* key, int value)
{
    getAppPrefsX()->setInt(section, key, value);
}

// --- resources ------------------------------------------------------------------------------

mSuitCase* mApp::getStdFonts()
{
    // Loaded at the first request and then shared; internalTerminate deletes it, so callers must
    // not. If the resource is missing the pointer stays null, and the next call tries again.
    if (stdFonts)
        return stdFonts;
    mIMemFile* res = qorvaModule ? qorvaModule->loadResource(mModule::resSuitCase, 31) : nullptr;
    if (!res)
        QORVA_THROW("Qorva Resource missing!", 0, true);
    stdFonts = new mSuitCase(res); // takes the stream over
    return stdFonts;
}

mPal8* mApp::setAppPalette(mPal8* palette)
{
    // Only swaps the pointers: neither palette is copied or deleted, and the caller gets the old
    // one back, which may be null.
    mPal8* previous = appPalette;
    appPalette = palette;
    return previous;
}

} // namespace Qor
