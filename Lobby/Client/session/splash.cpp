/*
 * Scans the "Lobby" folders at start-up and shows the splash animation. The scan hands each named
 * entry to handleFile, which carries out rename lists and notes the splash file in the run's list;
 * a rename that fails ends the scan and the start. The splash is a layer that deletes itself
 * through goAway, called by its timer or on a released mouse button. Its destructor makes the
 * run's dialog active again and, when takeLoginAsk says so, asks for the login.
 */
#include "splash.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "clientSeams.h"
#include "lobbyDialogs.h"
#include "login.h"
#include "loginDialog.h"
#include "mAnimStream2.h"
#include "mApp.h"
#include "mDialog.h"
#include "mDisplay.h"
#include "mError.h"
#include "mEvent.h"
#include "mFile.h"
#include "mSuitCase.h"
#include "mTimer.h"
#include "program.h"
#include "runState.h"
#include "updater.h"

namespace lobbyClientNS {

namespace {

constexpr std::size_t kMaxSplashFiles = 10;

class lobbyDirIterator : public Qor::mDirIterator {
public:
    bool callBack(Qor::mFSEntry& entry, void*) override
    {
        char const* name = entry.getName();
        return !name || handleFile(name);
    }
};

// False when an entry stopped the scan.
bool scanLobbyFolder(Qor::mDir* base)
{
    if (!base)
        return true;
    std::unique_ptr<Qor::mDir> owned(base);
    try {
        Qor::mDir lobby(*owned, "Lobby");
        if (!lobby.exists())
            return true;
        // handleFile passes this path to handleRename, so it must be set before the entries are
        // visited; it names the folder that holds "Lobby", not "Lobby" itself.
        run().scanBase = owned->getPath();
        lobbyDirIterator it;
        return lobby.iterate(it, nullptr);
    } catch (Qor::mError const& e) {
        // An unreadable folder counts as scanned, just as a missing one does, so the remaining
        // folders still get their turn.
        Qor::mApp::app->writeLog("The Lobby folder could not be read: %s", e.getMessage());
        return true;
    }
}

} // namespace

class splashScreen::splashTimer : public Qor::mTimer {
public:
    splashTimer(splashScreen* s, std::uint32_t ms) : mTimer(ms, false, s) {}
    void timerPopped(std::uint32_t) override
    {
        auto* s = static_cast<splashScreen*>(getData());
        s->goAway(false);
    }
};

void AddSplashFileToList(char const* name)
{
    for (std::string const& s : run().splashList)
        if (::strcasecmp(s.c_str(), name) == 0)
            return;
    run().splashList.emplace_back(name);
}

bool handleFile(char const* name)
{
    if (isRenameList(name)) {
        std::string error;
        if (handleRename(run().scanBase, name, error))
            return true;
        program().failStart();
        // The archive is opened and deleted again just to choose the way out: if it opens, the
        // error is shown; if not, the program shuts down without a message.
        if (Qor::mSuitCase* archive = openLobbyDlgSuitcase()) {
            delete archive;
            showErrorMessage(error.c_str());
        } else {
            preShutdown();
            Qor::mApp::app->shutdown(0);
        }
        return false;
    }
    if (run().splashList.size() < kMaxSplashFiles && ::strcasecmp(name, kSplashName) == 0)
        AddSplashFileToList(name);
    return true;
}

void iterateLobbyDirectory()
{
    Qor::mApp* app = Qor::mApp::app;
    // The first entry that fails stops the whole scan.
    if (scanLobbyFolder(app->getPrefsDir() ? new Qor::mDir(*app->getPrefsDir()) : nullptr) &&
        scanLobbyFolder(app->getAppSupportDir() ? new Qor::mDir(*app->getAppSupportDir()) : nullptr) &&
        run().gScanAppFolder)
        scanLobbyFolder(app->getAppDir() ? new Qor::mDir(*app->getAppDir()) : nullptr);
}

splashScreen::splashScreen(unsigned long layerId, Qor::mRect<short>& rect) : mCompLayer(std::uint32_t(layerId), rect)
{
    Qor::mDialog::setActive(nullptr);
    Qor::mDisplay* d = Qor::mApp::display;
    setParent(d);
    setVisible(true);
    try {
        player = new Qor::mAnimStream2(kSplashPath, this, 1, 0, false);
        player->setSoundEnabled(true);
        player->run();
    } catch (Qor::mError const& e) {
        player = nullptr;
        Qor::mApp::app->writeLog("No splash animation: %s", e.getMessage());
    }
    Qor::mSize<short> shown;
    if (player)
        shown = Qor::mSize<short>(player->getBounds().width, player->getBounds().height);
    Qor::mSize<short> const port = d->getPortSize();
    setBounds(Qor::mRect<short>(short((port.width - shown.width) / 2), short((port.height - shown.height) / 2),
                                shown.width, shown.height));
    setPriority(25000);
    // Without an animation the time is 0 ms, so the splash still leaves through its timer and the
    // destructor still gets to ask for the login.
    timeout = new splashTimer(this, player ? kSplashMs : 0);
    run().splashUp = true;
}

splashScreen::~splashScreen()
{
    delete player;
    player = nullptr;
    // Still set when a click ended the splash; goAway(false) has cleared it, so a timer that is
    // just firing is not cancelled.
    if (timeout)
        timeout->cancel();
    timeout = nullptr;
    if (run().conline)
        Qor::mDialog::setActive(run().conline);
    run().splashUp = false;
    if (run().spl == this)
        run().spl = nullptr;
    // Shutdown is tested first, so takeLoginAsk is not called during one; splashUp and spl are
    // already reset when askOnline runs.
    if (!program().shuttingDown() && program().takeLoginAsk())
        seams().askOnline();
}

void splashScreen::goAway(bool byPlayer)
{
    // The timer deletes itself after this call.
    if (!byPlayer)
        timeout = nullptr;
    delete this;
}

bool splashScreen::handleMouse(Qor::mMouseEvent const& e)
{
    // The splash no longer exists after goAway, so nothing that follows may use a member.
    if (e.type == Qor::mMouseEvent::meLeftUp || e.type == Qor::mMouseEvent::meRightUp ||
        e.type == Qor::mMouseEvent::meThirdUp)
        goAway(true);
    return true;
}

} // namespace lobbyClientNS
