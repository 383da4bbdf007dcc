// qvdemo: starts the framework application headless, lets a few timers fire
// through the main loop, logs what happens, counts its runs in its profile,
// shuts down cleanly and says where its log and profile went.
//
//   qvdemo [DOCUMENT ...]   each document is announced as opened (logged)
//
// The user folders follow the platform rules ($XDG_CONFIG_HOME/Tavrel, or
// $TAVREL_HOME/config/Tavrel when TAVREL_HOME is set).
#include <cstdio>
#include <string>

#include "commandLine.h"
#include "mApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mFile.h"
#include "mLaunch.h"
#include "mModule.h"
#include "mTimer.h"

using namespace Qor;

namespace {

constexpr std::uint32_t kQuitTimer = 0x51554954; // user data of the last timer

// Logs every timer event; the last timer ends the program.
class demoHandler : public mEvHandler {
public:
    bool onSysEvent(mSysEvent const& e) override
    {
        if (e.type == mSysEvent::seStarted)
            mApp::app->writeLog("start-up done");
        else if (e.type == mSysEvent::seOpenDoc && e.data)
            mApp::app->writeLog("asked to open %s", static_cast<std::string*>(e.data)->c_str());
        else if (e.type == mSysEvent::seQuit)
            mApp::app->shutdown(0);
        return false;
    }
    bool onTimerEvent(mTimerEvent const& e) override
    {
        ++fired;
        mApp::app->writeLog("timer %u fired at %u ms", static_cast<unsigned>(e.id),
                            static_cast<unsigned>(e.time - start));
        if (e.data == &kQuitTimer) {
            mApp::app->writeLog("all timers done, shutting down");
            mApp::app->shutdown(0);
        }
        return true;
    }
    std::uint32_t start = 0;
    int fired = 0;
};

// A repeating timer that stops itself after three expiries.
class tickTimer : public mTimer {
public:
    tickTimer() : mTimer(300, true, nullptr) {}
    void timerPopped(std::uint32_t now) override
    {
        ++ticks;
        mApp::app->writeLog("tick %d", ticks);
        mTimer::timerPopped(now);
        if (ticks == 3)
            cancel(); // deleted right after this call returns
    }
    int ticks = 0;
};

} // namespace

int main(int argc, char** argv)
{
    static constexpr char const* kUsage = "usage: qvdemo [DOCUMENT ...]\n";
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    for (int i = 1; i < argc; ++i)
        if (toolcli::isOption(argv[i]))
            return toolcli::usage(kUsage);
    mModule* self = nullptr;
    int exitValue = 0;
    std::string logPath, prefPath;
    try {
        mApp::internalInitQorva();
        self = new macModule(nullptr, "qvdemo", nullptr);
        mApp::app->internalSetAppModule(self, true);
        mApp::app->enableLogging(true);

        std::string prefs = mApp::app->getPrefsDir()->getPath();
        logPath = prefs + "/" + mApp::app->getAppName() + ".log";
        prefPath = prefs + "/" + mApp::app->getAppName() + ".pref";

        mApp::app->writeLog("qvdemo started, system speed %u", static_cast<unsigned>(mApp::app->getSysSpeed()));
        int runs = mApp::app->getProfileInt("Demo", "Runs", 0) + 1;
        mApp::app->setProfileInt("Demo", "Runs", runs); // written one second later
        mApp::app->setProfileString("Demo", "LastProgram", "qvdemo");
        mApp::app->writeLog("run number %d", runs);

        demoHandler handler;
        handler.start = mTimer::getCurTime();
        mEvent::addHandler(handler);
        new mTimer(100, false, nullptr); // one-shot timers delete themselves
        new mTimer(250, false, nullptr);
        new tickTimer;
        new mTimer(1500, false, const_cast<std::uint32_t*>(&kQuitTimer));

        // Start-up is done: tell the handlers, then hand over the command line
        // (each argument becomes a queued open-document event).
        mEvent::internalDispatch(mSysEvent(mSysEvent::seStarted, nullptr));
        queueCommandLine(argc, argv);

        while (mApp::app->handleEvent()) {
        }
        exitValue = mApp::exValue;
        mApp::app->writeLog("main loop left after %d timer events", handler.fired);
        mEvent::remHandler(handler);

        mApp::app->internalTerminate(); // writes the profile if still pending
        self->release();
        self = nullptr;
        mApp::internalTermQorva();
    } catch (mError const& e) {
        std::fprintf(stderr, "We're sorry -- a fatal error has occurred\n%s\n",
                     e.errorText(nullptr, true, false).c_str());
        return 7006;
    } catch (...) {
        std::fprintf(stderr, "This program has failed and cannot recover\n");
        return 7006;
    }
    std::printf("qvdemo finished cleanly (exit value %d)\n", exitValue);
    std::printf("log:     %s\n", logPath.c_str());
    std::printf("profile: %s\n", prefPath.c_str());
    return exitValue;
}
