// The application object: one per process, reached through mApp::app.
//
// Start-up:  mApp::internalInitQorva(); wrap the program's own executable in
//            a module; app->internalSetAppModule(module, soundOff);
// Main loop: while (app->handleEvent()) ... ;
// Shutdown:  app->shutdown(exitValue) from anywhere; then
//            app->internalTerminate(); release the module;
//            mApp::internalTermQorva().
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "mThing.h"

namespace Qor {

class sysIFace;
class mDisplay;
class mSoundMgr;
class mFileSystem;
class mDir;
class mModule;
class mIniFile;
class mSuitCase;
class mPal8;
class mFont;

// Idle-procedure interface: onIdle() runs once per main-loop step while the
// procedure is on the application's idle list.
class mCycleKiller {
public:
    mCycleKiller() : running(false) {}
    virtual void onIdle() = 0;
    // How soon it needs its next call, in milliseconds (0: now; -1: not
    // before some event). One that cannot tell is called every 10 ms or so
    // (the main loop then sleeps no longer).
    virtual std::int32_t msUntilWork() const { return 10; }

    bool running; // set while its onIdle runs

protected:
    ~mCycleKiller() = default;
};

class mApp : public mThing {
public:
    // Trace categories taken by mTrace (which writes nothing).
    enum mTraceBit : std::int32_t { mtNone = 0 };

    // Software-interrupt slot states.
    enum { sirqFree = 0, sirqAllocated = 1, sirqPending = 2, sirqSlots = 16 };

    // Capability flags.
    enum { capDisplay1 = 1, capDisplay2 = 2, capSound4 = 4, capSound8 = 8, capQuickTime = 16, capVideoPlugin = 32 };

    mApp();
    ~mApp() override;

    // --- life cycle ------------------------------------------------------------
    static void internalInitQorva();
    static void internalTermQorva();
    void internalSetAppModule(mModule* module, bool soundOff);
    bool handleEvent(); // one main-loop step; false once shutdown was asked
    void shutdown(int exitValue);
    void internalTerminate(); // safe to call twice

    // --- arguments, folders, idle procedures -------------------------------------
    std::string* addArgString(char const* text);
    std::string* getArg(int index) const;
    int getArgCount() const;
    void addSearchDirectory(mDir const& dir);
    void removeSearchDirectory(mDir const& dir);
    // The search list (owned entries); null after termination.
    std::vector<mDir*> const* getSearchList() const { return searchList; }
    mDir* getAppDir() const;
    mDir* getPrefsDir() const;
    mDir* getAppSupportDir() const;
    void addIdleProc(mCycleKiller* proc);
    void removeIdle(mCycleKiller* proc);
    void weAreIdle();
    sysIFace* internalGetSys() const;

    // --- profile (the application name + ".pref") -------------------------------
    mIniFile* getAppPrefsX();
    char const* getProfileString(char const* section, char const* key, char const* def);
    int getProfileInt(char const* section, char const* key, int def);
    int getProfileNum(char const* section, char const* key, int def);
    void setProfileString(char const* section, char const* key, char const* value);
    void setProfileInt(char const* section, char const* key, int value);

    // --- resources, speed, platform services ------------------------------------
    mModule* getQorva() const { return qorvaModule; }
    mModule* getAppModule() const { return appModule; }
    mSuitCase* getStdFonts();
    mPal8* setAppPalette(mPal8* palette);
    mPal8* getAppPalette() const { return appPalette; }
    mFont* getDefaultFont() const { return defaultFont; }
    void calcSysSpeed();
    std::uint32_t getSysSpeed() const { return sysSpeed; }
    bool launchExternalProgram(char const* target, char const* args);
    char const* stdEOL() const;
    unsigned int getDoubleClickTime() const;
    std::string getLocalUser();
    void SetClipboard(std::string const& text);
    bool GetClipboard(std::string& text);
    void beep();
    bool isAppActive();
    void forceAppActive();
    bool checkPriorInstance(bool flag);
    void handleFatal(char const* text);
    void fatalDialog(char const* text) const;
    void intelSwapWords(std::uint16_t* values, int count);
    void intelSwapLongs(std::uint32_t* values, int count);

    // --- log and trace -----------------------------------------------------------
    void enableLogging(bool on);
    void writeLog(char const* format, ...) __attribute__((format(printf, 2, 3)));
    void mTrace2(int bits, char const* format, ...) __attribute__((format(printf, 3, 4)));
    void mTrace(mTraceBit bit, char const* format, ...);
    void mTrace(int bit, char const* format, ...);
    void hexDumpLog(unsigned char const* data, int length);

    // --- software interrupts -------------------------------------------------------
    static int allocSIRQ(void (*routine)());
    static void triggerSIRQ(int slot); // safe at interrupt time / in signal handlers
    static void freeSIRQ(int slot);
    static void internalRunSIRQs(); // step 2 of the main-loop step

    // --- accessors ---------------------------------------------------------------------
    char const* getAppName() const { return appName; }
    bool isSoundOff() const { return soundOff; }
    bool isQuitRequested() const { return quitRequested; }
    std::int32_t getTraceMask() const { return traceMask; }
    void setTraceMask(std::int32_t mask) { traceMask = mask; }
    std::uint16_t getCapFlags() const { return capFlags; }
    void setCapFlags(std::uint16_t bits) { capFlags |= bits; }
    void clearCapFlags(std::uint16_t bits) { capFlags &= static_cast<std::uint16_t>(~bits); }
    std::list<mCycleKiller*> const* getIdleList() const { return idleProcs; }

    // --- class-wide state ---------------------------------------------------------------
    static mApp* app;
    static bool created; // never reset: one application object per process
    static sysIFace* sys;
    static mDisplay* display;
    static mSoundMgr* sound;
    static mFileSystem* fileSystem;
    static int exValue;

    static std::atomic<std::int32_t> sirqState[sirqSlots];
    static void (*sirqRoutine[sirqSlots])();
    static std::atomic<bool> sirqPendingFlag;

    // Fields, in order.
    bool soundOff;
    bool quitRequested;
    std::int32_t lockedBitmaps; // kept by the bitmap class
    std::uint32_t sysSpeed;
    char* appName;
    mDir* appDir;
    mDir* prefsDir;
    mDir* appSupportDir;
    mModule* appModule;   // not owned
    mModule* qorvaModule; // one reference
    std::vector<mDir*>* searchList;
    mPal8* appPalette;
    mFont* defaultFont; // one reference
    mSuitCase* stdFonts;
    mIniFile* profile;
    std::list<mCycleKiller*>* idleProcs;
    bool idleChanged;
    std::int32_t traceMask;
    std::uint16_t capFlags;
    std::vector<std::string*>* args;

private:
    int idleDepth = 0; // nested idle passes running
    void openProfile();
};

} // namespace Qor
