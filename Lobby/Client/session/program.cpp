#include "program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client.h"
#include "cmdLine.h"
#include "gameModules.h"
#include "helpStats.h"
#include "httpDownloader.h"
#include "lobbyDialogs.h"
#include "login.h"
#include "loginDialog.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mError.h"
#include "mLaunch.h"
#include "mModule.h"
#include "mSoundMgr.h"
#include "mStream.h"
#include "mTimer.h"
#include "msgDownloader.h"
#include "packageInfo.h"
#include "rezConfirm.h"
#include "runState.h"
#include "runningSession.h"
#include "smileys.h"
#include "splash.h"
#include "sysIFace.h"
#include "updateFlow.h"
#include "updater.h"

namespace lobbyClientNS {

Client* client = nullptr;

bool programState::takeLoginAsk()
{
    if (loginAsked_)
        return false;
    loginAsked_ = true;
    return true;
}

programState::programState() : state_(std::make_unique<runState>()) {}
programState::~programState() = default;
programState::programState(programState&&) noexcept = default;
programState& programState::operator=(programState&&) noexcept = default;

programState& program()
{
    static programState run;
    return run;
}

runState& run()
{
    return program().state();
}

namespace {

// Restarts the login for the session it was started for, once no system
// message is showing; a timer whose session is gone only goes away.
class gameRestartTimer : public Qor::mTimer {
public:
    explicit gameRestartTimer(std::uint32_t serial) : mTimer(500, true, nullptr), serial_(serial) {}
    void timerPopped(std::uint32_t) override
    {
        if (!client || client->serial() != serial_) {
            cancel();
            return;
        }
        if (client->dialogs().kept<systemMessage>())
            return;
        setRestarting();
        Client* old = client;
        delete old;
        cancel();
        seams().askOnline();
    }

private:
    std::uint32_t serial_;
};

// What a run still shows or holds when the next one starts goes first,
// while the framework is up: its windows close (quietly: a splash that goes
// asks for no login), its event handler leaves the chain, its pictures, font
// and default module are released, its downloads end. A program's first run
// finds nothing.
// The refresh of a held reservation stops while the framework that runs it
// is up.
void stopReservationRefresh(runState& ending)
{
    if (ending.reservationRefresh) {
        ending.reservationRefresh->cancel();
        ending.reservationRefresh = nullptr;
    }
}

void closeRun(runState& ending)
{
    program().beginShutdown();
    delete ending.spl;
    killHelpDlg(ending);
    killStatsDlg(ending);
    delete ending.conline;
    deleteLoginBackdrop();
    delete ending.appHandler;
    ending.appHandler = nullptr;
    while (ending.smileys.users > 0)
        freeSmileys(ending.smileys);
    fixupButtonImg(ending.buttonFnt, nullptr, nullptr, 0);
    releaseDefaultModule();
    ending.http.cancelAll();
    stopReservationRefresh(ending);
}

} // namespace

void startFreshRun()
{
    closeRun(run());
    program() = programState();
}

namespace {

char const* const kLobby = "Lobby";
constexpr std::uint32_t kIMButtonId = 32001;

// Posts the command-line-complete event once the opened documents are in.
class deferredCmdLine : public Qor::mTimer {
public:
    deferredCmdLine() : mTimer(kCmdLineDelay, false, nullptr) {}
    void timerPopped(std::uint32_t) override
    {
        Qor::mEvent::post(new Qor::mSysEvent(static_cast<Qor::mSysEvent::sysEventType>(kCmdLineComplete), nullptr));
    }
};

std::string executablePath()
{
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// A deck file saved under an older name takes the current one.
void checkTavrelDeck()
{
    try {
        Qor::mFile old("Decks/Tavrel_Deck.Deck");
        if (!old.exists())
            return;
        Qor::mFile current("Decks/Tavrel Deck.Deck");
        if (current.exists())
            current.remove();
        old.rename("Tavrel Deck.Deck");
    } catch (Qor::mError const& e) {
        if (Qor::mApp::app)
            Qor::mApp::app->writeLog("The deck keeps its old name: %s", e.getMessage());
    }
}

// A program named "Foyerly" beside a leftover " Foyerly" hands over to the
// updater: it moves itself aside and starts the updater from its own folder.
void fixAppName()
{
    char const* name = Qor::mApp::app->getAppName();
    std::string exe = executablePath();
    if (!name || std::string(name) != "Foyerly" || exe.empty())
        return;
    std::filesystem::path folder = std::filesystem::path(exe).parent_path();
    std::error_code ec;
    if (!std::filesystem::remove(folder / " Foyerly", ec) || ec)
        return;
    std::filesystem::rename(folder / "Foyerly", folder / " Foyerly", ec);
    std::filesystem::path updater = folder / "newUpd";
    if (!std::filesystem::exists(updater, ec))
        updater = folder / "Updater";
    Qor::spawnProgram({updater.string(), "/L", "Updater"});
    std::_Exit(0);
}

void readDisplaySettings()
{
    Qor::mApp* app = Qor::mApp::app;
    Qor::mDisplay* d = Qor::mApp::display;
    cmdLine().g_Quiet = app->getProfileInt(kLobby, "Quiet", 0) != 0;
    int mode = app->getProfileString(kLobby, "fullscreen", "0")[0] == '1' ? Qor::mDisplay::modeFullScreen
                                                                          : Qor::mDisplay::modeWindow;
    // Anything but one of the display's resolution flags (an older width
    // such as 640, a hand-edited or damaged file) starts in an 800x600
    // window: a size the display refuses would end every start.
    std::int32_t rez = 0;
    if (!resolutionFlag(app->getProfileString(kLobby, "resolution", "2"), rez)) {
        rez = Qor::mDisplay::rez800x600;
        mode = Qor::mDisplay::modeWindow;
    }
    if (Qor::mApp::sound) {
        if (app->getProfileInt(kLobby, "soundenabled", 1) == 0)
            Qor::mApp::sound->userSettings |= Qor::mSoundMgr::userSoundOff;
        else
            Qor::mApp::sound->userSettings &= static_cast<std::uint16_t>(~Qor::mSoundMgr::userSoundOff);
    }
    if (!d)
        return;
    d->reqMode = mode;
    d->reqRez = rez;
    d->setBgColor(Qor::mColorSpec(0xFF000000u));
    // Every resolution of the display's table; the big back buffer stays off.
    d->displayCaps = 0xDFFF;
    int left = app->getProfileInt(kLobby, "UpperLeft_Left", 0);
    int top = app->getProfileInt(kLobby, "UpperLeft_Top", 0);
    app->getProfileInt(kLobby, "Bounds_Width", 0);
    app->getProfileInt(kLobby, "Bounds_Height", 0);
    if (left != 0 || top != 0)
        d->setPosition(Qor::mPoint<short>(static_cast<short>(left), static_cast<short>(top)));
}

} // namespace

bool programStart()
{
    checkUpdaterUpdate();
    readDownloadSettings(run());
    checkTavrelDeck();
    Qor::mApp* app = Qor::mApp::app;
    app->setTraceMask(static_cast<std::int32_t>(static_cast<std::uint32_t>(app->getTraceMask()) | 0xFFFF0000u));
    app->mTrace2(0x10, "Logging Begins!!!");
    fixAppName();
    run().appHandler = new myEvHandler;
    Qor::mEvent::addHandler(*run().appHandler, false);
    if (Qor::mApp::display)
        Qor::mApp::display->confirmer = &run().mrc;
    readDisplaySettings();
    return true;
}

bool myEvHandler::onSysEvent(Qor::mSysEvent const& e)
{
    switch (static_cast<int>(e.type)) {
    case Qor::mSysEvent::seStarted: {
        bool onlineOK = false, offlineOK = false;
        verifyOnline(onlineOK, offlineOK);
        iterateLobbyDirectory();
        if (!program().startFailed() && !run().splashList.empty() && !cmdLine().g_Quiet && !run().spl) {
            Qor::mRect<short> r(0, 0, 100, 100);
            run().spl = new splashScreen(197, r);
        }
        return true;
    }
    case Qor::mSysEvent::seDisplayChanging:
        if (client)
            client->reposition();
        repositionLoginScreen();
        return false;
    case Qor::mSysEvent::seAppMenu:
        // The application menu's about item; the other handlers see it too.
        if (client)
            client->showAboutBox();
        return false;
    case Qor::mSysEvent::seQuit:
        preShutdown();
        Qor::mApp::app->shutdown(0);
        return true;
    case Qor::mSysEvent::seOpenDoc:
        if (!program().startFailed() && e.data)
            collectCmdLineArg(static_cast<std::string*>(e.data)->c_str());
        return true;
    case kCmdLineComplete: {
        if (program().startFailed())
            return true;
        cmdLineOptions& o = cmdLine();
        o.noMoreCmdLineArgs = true;
        if (o.g_cmdLine) {
            processCmdLineArg(o.g_cmdLine.get());
            o.g_cmdLine.reset();
        }
        if (!run().spl && program().takeLoginAsk())
            seams().askOnline();
        return true;
    }
    default:
        return false;
    }
}

bool myEvHandler::onKbdEvent(Qor::mKbdEvent const& e)
{
    if (run().splashUp && run().spl && !e.repeat)
        run().spl->goAway(true);
    return false;
}

bool myEvHandler::onCtlEvent(Qor::mCtlEvent const& e)
{
    // The framework's instant-messaging button toggles the panel; this lobby
    // has none to show, and the click goes no further.
    if (e.id != kIMButtonId || e.code != 2)
        return false;
    Qor::mRect<short> at;
    services::showIMInterface(!services::isIMInterfaceVisible(&at), 0, 0);
    return true;
}

void saveWindowBounds()
{
    Qor::mApp* app = Qor::mApp::app;
    if (Qor::mDisplay* d = Qor::mApp::display) {
        Qor::mRect<short> b = d->getBounds();
        Qor::mPoint<short> at = d->getPosition();
        // Ended from a game: the window is the game's; the lobby's own place
        // is the one kept when the game started.
        if (client && client->game().instance && client->game().lobbyPlaceKept) {
            b = client->game().lobbyBounds;
            at = client->game().lobbyPosition;
        }
        app->setProfileInt(kLobby, "UpperLeft_Left", at.x);
        app->setProfileInt(kLobby, "UpperLeft_Top", at.y);
        app->setProfileInt(kLobby, "Bounds_Width", b.width);
        app->setProfileInt(kLobby, "Bounds_Height", b.height);
    }
}

void preShutdown()
{
    program().beginShutdown();
    saveWindowBounds();
    // The session's destructor reports back through removeClient, which
    // finds `client` already cleared.
    if (Client* c = client) {
        client = nullptr;
        delete c;
    }
    delete run().appHandler;
    run().appHandler = nullptr;
}

void restartLoginSoon(std::uint32_t serial)
{
    new gameRestartTimer(serial);
}

void removeClient(Client* session)
{
    // A session beside the running one (a test's) ends alone.
    if (client && client != session)
        return;
    client = nullptr;
    if (program().restarting())
        return;
    releaseDefaultModule();
    if (!program().shuttingDown())
        preShutdown();
    Qor::mApp::app->shutdown(0);
}

void setRestarting()
{
    program().beginRestart();
}

void programTerm()
{
    Qor::mApp* app = Qor::mApp::app;
    cmdLineOptions& o = cmdLine();
    o.clP.reset(); // its password wiped
    o.g_gameName.reset();
    o.g_cmdLine.reset();
    if (run().splashUp && run().spl)
        run().spl->goAway(true);
    run().splashList.clear();
    // A program that ends at the login screen takes its backdrop down while
    // the display is still up; the run's state would only forget it.
    deleteLoginBackdrop();
    stopReservationRefresh(run());
    if (Qor::mDisplay* d = Qor::mApp::display) {
        std::string rez = std::to_string(d->rez);
        char const* full = d->getMode() == Qor::mDisplay::modeFullScreen ? "1" : "0";
        app->setProfileString(kLobby, o.gWinMediaCenter ? "resolutionMCE" : "resolution", rez.c_str());
        app->setProfileString(kLobby, o.gWinMediaCenter ? "fullscreenMCE" : "fullscreen", full);
    }
    if (Qor::mApp::sound)
        app->setProfileInt(kLobby, "soundenabled",
                           (Qor::mApp::sound->userSettings & Qor::mSoundMgr::userSoundOff) ? 0 : 1);
    netCleanup();
}

int runFoyerly(int argc, char const* const* argv, mainLoop const& loop)
{
    startFreshRun();
    Qor::mModule* progModule = nullptr;
    try {
        Qor::mApp::internalInitQorva();
        progModule = new Qor::macModule(nullptr, nullptr, nullptr);
        Qor::mApp::app->internalSetAppModule(progModule, false);
        Qor::mApp::app->enableLogging(true);
        if (programStart()) {
            Qor::mApp::display->internalInitialize();
            if (Qor::mApp::sound)
                Qor::mApp::sound->internalInit();
            Qor::mEvent::internalDispatch(Qor::mSysEvent(Qor::mSysEvent::seStarted, nullptr));
            new deferredCmdLine;
            Qor::queueCommandLine(argc, argv);
            if (loop)
                loop();
            while (Qor::mApp::app->handleEvent()) {
            }
        }
        programTerm();
        Qor::mApp::app->internalTerminate();
        progModule->release();
        int exitValue = Qor::mApp::exValue;
        Qor::mApp::internalTermQorva();
        return exitValue;
    } catch (Qor::mError const& e) {
        std::string text = e.errorText("We're sorry -- a fatal error has occurred", true, true);
        std::fprintf(stderr, "Foyerly: %s\n", text.c_str());
        if (Qor::mApp::app && Qor::mApp::sys)
            Qor::mApp::app->fatalDialog(text.c_str());
        if (Qor::mApp::app)
            Qor::mApp::app->internalTerminate();
        if (progModule)
            progModule->release();
        Qor::mApp::internalTermQorva();
        // A program that could not run does not report success.
        return 1;
    } catch (...) {
        std::fprintf(stderr, "Foyerly: This program has failed and cannot recover\n");
        if (Qor::mApp::app && Qor::mApp::sys)
            Qor::mApp::app->fatalDialog("This program has failed and cannot recover");
        return 7006;
    }
}

} // namespace lobbyClientNS
