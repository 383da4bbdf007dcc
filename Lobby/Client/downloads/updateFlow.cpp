// The session as the owner of its downloads: the progress it shows and
// reports to the lobby server, and what a finished or failed download
// leads to (the updater for a package, the statistics window for a page).
#include "updateFlow.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <strings.h>

#include "client.h"
#include "dlgHooks.h"
#include "gameModules.h"
#include "helpStats.h"
#include "httpDownloader.h"
#include "mApp.h"
#include "mLaunch.h"
#include "mTimer.h"
#include "packageInfo.h"
#include "runState.h"
#include "updater.h"

namespace lobbyClientNS {

namespace {

// These wire ids also serve as the state in download_.request: they say what the running download
// is for, and zero means that nothing is awaited.
constexpr unsigned long kLobbyUpdate = lobbyMsg::lobbyNeedUpgrade.wire;
constexpr unsigned long kGoToGame = lobbyMsg::lobbyGoToGameIx.wire;
constexpr unsigned long kStatsPage = lobbyMsg::lobbyGetStats.wire;
constexpr unsigned long kRequestGame = lobbyMsg::lobbyRequestGame2.wire;

char const* const kStatsUnreadable =
    "<html>\n<body>\n<p><b>Sorry, but we had an error</b></p>\n<p>The temporary "
    "stats file couldn't be opened.</p>\n</body>\n</html>";

// Polls for the install marker every 100 ms. The poll is its session's
// (downloadState::installWait), which cancels it before it goes.
class gameUpdateTimer : public Qor::mTimer {
public:
    gameUpdateTimer(Client* c, std::uint32_t v) : mTimer(100, true, c), version(v) {}
    void timerPopped(std::uint32_t) override
    {
        // By the time installFinished returns true it has cleared installWait, so the session can
        // no longer reach this timer and the timer has to cancel itself.
        if (static_cast<Client*>(data)->installFinished(version))
            cancel();
    }
    std::uint32_t version;
};

} // namespace

void readDownloadSettings(runState& run)
{
    Qor::mApp* app = Qor::mApp::app;
    run.http.setDownloadHost(app->getProfileString("Lobby", "downloadHost", ""));
    // A setting of zero or less becomes one second. The upper bound of one day is 86,400,000 ms,
    // which still fits the 32-bit product below.
    int const limitSeconds = std::clamp(app->getProfileInt("Lobby", "downloadTimeLimit", 600), 1, 86400);
    run.http.setTransferLimit(std::uint32_t(limitSeconds) * 1000u);
    run.statsHostSetting = app->getProfileString("Lobby", "statsHost", "");
    run.siteSetting = app->getProfileString("Lobby", "downloadSite", "the Tavrel web site");
}

bool queueDownload(Client& session, char const* file, bool online, char const* url)
{
    return session.run().http.append(file, &session, online, url);
}

char const* downloadSite(runState const& run)
{
    // The pointer is into the run's own string, so it holds only until the settings are read again
    // or the run ends.
    return run.siteSetting.c_str();
}

std::string const& statsHost(runState const& run)
{
    return run.statsHostSetting;
}

// Opens the dialog at most once: progressShown stays set until closeProgress, so a follow-up
// download only changes the label. A statistics page gets no dialog.
void Client::onConnectionBegins(const char* file)
{
    if (download_.request == kStatsPage)
        return;
    if (!download_.progressShown) {
        run().gDownloadProgress.open(
            *this, isLobbyUpdate(file) ? "The Lobby program requires a software update. Please wait while we get it."
                                       : nullptr);
        download_.progressShown = true;
    }
    run().gDownloadProgress.label(*this, "Connecting to download site...");
}

void Client::onDownloadBegins(const char* file, unsigned long size)
{
    setLastUserEventTime();
    // A lobby update is recognised by its file name and replaces whatever request was pending, so
    // that chunk reports and a cancel treat it as an update.
    if (isLobbyUpdate(file))
        download_.request = kLobbyUpdate;
    download_.size = size;
    if (download_.request == kStatsPage) {
        closeProgress();
    } else if (!download_.progressShown) {
        run().gDownloadProgress.open(*this, nullptr);
        run().gDownloadProgress.range(*this, size);
        download_.progressShown = true;
    } else {
        run().gDownloadProgress.range(*this, size);
    }
}

// The percentage goes to the server only for game packages and lobby updates. Adding a third of
// the size rounds up from two thirds: of 300 bytes, 200 give (20000 + 100) / 300 = 67 and 100 give
// 33. The product is taken in 64 bits because received * 100 passes 32 bits at about 43 MB.
void Client::onDownloadChunk(const char*, unsigned long received)
{
    setLastUserEventTime();
    if (download_.request == kGoToGame || download_.request == kRequestGame || download_.request == kLobbyUpdate) {
        // Without a connection there is no lobby left to use the package, so all queued downloads
        // are dropped, not just this one.
        if (!conn) {
            run().http.cancelAll();
            closeProgress();
            return;
        }
        // A download without a length reports no progress.
        std::uint32_t percent =
            download_.size ? std::uint32_t((std::uint64_t(received) * 100 + download_.size / 3) / download_.size) : 0;
        std::string where = download_.request == kGoToGame ? download_.gameServer : "~";
        // The record borrows the buffer of where, which must therefore live until sendMessage
        // returns.
        tag_lobbyDelayLeave r{where.data(), std::int32_t(percent)};
        conn->sendMessage(lobbyMsg::lobbyDelayLeave.wire, &r);
    }
    if (download_.progressShown)
        run().gDownloadProgress.value(*this, received);
}

void Client::onDownloadComplete(const char* file)
{
    setLastUserEventTime();
    if (!file) {
        // The player cancelled in the progress dialog.
        if (download_.request == kLobbyUpdate) {
            changePlayer();
        } else {
            // Clearing both the request and its saved message gives the game up for good; a saved
            // message left here would be sent by a later postUpdate.
            download_.request = 0;
            download_.savedRequest.reset();
            run().gGameWindows.setWaitingGame(*this, false);
        }
        return;
    }
    closeProgress();
    if (isLobbyUpdate(file)) {
        // The program quits only once the updater has started.
        if (seams().launchUpdater({"/L", downloadPath(file)}))
            Qor::postQuitRequest();
        return;
    }
    if (download_.request == kGoToGame) {
        // The request stays kGoToGame during the installation, because postUpdate tests it to
        // start the module.
        installPackage(file, download_.version);
    } else if (download_.request == kRequestGame) {
        // Here the request can be cleared at once: the saved message carries the rest, and
        // postUpdate looks at it first.
        download_.request = 0;
        if (download_.savedRequest)
            installPackage(file, savedVersion());
    } else if (download_.request == kStatsPage) {
        std::ifstream in(downloadPath(file), std::ios::binary);
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Reading through the buffer iterators leaves the stream's state alone, so the test fails
        // only if the file did not open; an empty file gives an empty page.
        seams().statsPage(*this, in ? page.c_str() : kStatsUnreadable);
    }
}

void Client::onDownloadFailed(const char* file, const char* message)
{
    setLastUserEventTime();
    closeProgress();
    std::string name = file ? file : "", why = message ? message : "";
    std::string fileNote = " File that was to be downloaded was: \"" + name + "\".";
    if (isLobbyUpdate(file)) {
        // A failed lobby patch is followed by the full package. The name test ends the chain: when
        // the full package itself fails, the player is told instead of it being queued again.
        if (strcasecmp(name.c_str(), kFullLobbyPackage) != 0) {
            run().http.append(kFullLobbyPackage, this, online, nullptr);
            return;
        }
        changePlayer();
        showSessionText(*this, "You need an updated lobby program, but the automatic update failed with error:\n" +
                                   why + "\nPlease check " + downloadSite(run()) +
                                   " for a newer version.\nThis application will restart after you close this message "
                                   "box.\n" +
                                   fileNote);
        return;
    }
    if (download_.request == kRequestGame || download_.request == kGoToGame) {
        // If the patch "slots00000012.SUI" fails, "slots.SUI" is tried next. The request and its
        // saved message stay as they are, so the full package continues the same flow. Each retry
        // shortens the name by eight digits, so the retries end.
        std::string full;
        if (wasUpdater(file, full)) {
            run().http.append(full.c_str(), this, online, nullptr);
            return;
        }
        download_.request = 0;
        download_.savedRequest.reset();
        run().gGameWindows.setWaitingGame(*this, false);
        showSessionText(*this, why + fileNote + "\nPlease select another game or try again. You can also visit " +
                                   downloadSite(run()) + " to download the most current version of this game.");
    } else if (download_.request == kStatsPage) {
        // The window says it and stays for the player to close.
        download_.request = 0;
        download_.savedRequest.reset();
        // Trailing line breaks are cut from the reason. If it holds nothing else, find_last_not_of
        // returns npos, npos + 1 wraps to 0 and the logged text is empty.
        if (Qor::mApp::app)
            Qor::mApp::app->writeLog("The statistics page did not come: %s",
                                     why.substr(0, why.find_last_not_of("\r\n") + 1).c_str());
        seams().statsPage(*this, kStatsUnavailable);
    }
}

void Client::getDownloadServer(char* buffer, int size)
{
    if (size <= 0)
        return;
    // The strict comparison leaves room for the terminating zero: a name of 10 characters needs a
    // size of 11. A name that does not fit gives an empty string, never a cut one.
    if (!download_.server.empty() && download_.server.size() < std::size_t(size))
        std::strcpy(buffer, download_.server.c_str());
    else
        buffer[0] = 0;
}

void Client::installPackage(char const* file, std::uint32_t version)
{
    // The updater installs the package; the session waits for its marker.
    std::string path = downloadPath(file);
    download_.installMarker = installMarker(path);
    // A marker left by an earlier installation must go before the updater starts, or the first
    // poll would take it for the end of this one.
    std::remove(download_.installMarker.c_str());
    if (!seams().launchUpdater({path})) {
        showSessionText(*this, "Failed to launch updater!");
        return;
    }
    download_.updateLaunched = true;
    // One poll at a time: an older one would watch the new marker too, but with its own version
    // number.
    if (download_.installWait)
        download_.installWait->cancel();
    download_.installWait = new gameUpdateTimer(this, version);
}

bool Client::installFinished(std::uint32_t version)
{
    // Being able to open the marker is the whole test; its contents are not read.
    std::ifstream marker(download_.installMarker);
    if (!marker)
        return false;
    // The version is recorded under the package name in the profile, not under the downloaded
    // file's name. The entry is emptied afterwards so that it is not used twice.
    std::string package = Qor::mApp::app->getProfileString("LastPkg", "LastPkg", "");
    updatePackageVersion(package, version);
    Qor::mApp::app->setProfileString("LastPkg", "LastPkg", "");
    download_.installWait = nullptr;
    postUpdate();
    return true;
}

void Client::closeProgress()
{
    // Does nothing when no dialog is open, so callers need not check first.
    if (download_.progressShown)
        run().gDownloadProgress.close(*this);
    download_.progressShown = false;
}

std::uint32_t Client::savedVersion()
{
    // Needs a saved request; the caller checks. A copy is decoded, so the original stays whole for
    // postUpdate. The result is 0 if there is no factory, decoding fails or the record has another
    // id.
    std::string copy = *download_.savedRequest;
    unsigned long id = 0;
    void* block = msgFactory ? msgFactory->decodeMessage(&copy, &id) : nullptr;
    std::uint32_t version = 0;
    if (block && id == kRequestGame)
        version = static_cast<tag_lobbyRequestGame2*>(block)->version;
    delete[] static_cast<char*>(block);
    return version;
}

void Client::awaitStatsPage()
{
    download_.request = kStatsPage;
}

void Client::awaitPackageFor(tag_lobbyRequestGame2 request)
{
    download_.request = kRequestGame;
    // The encoded form is kept, to be decoded for its version and again for sending. Without a
    // factory nothing is saved, and onDownloadComplete then installs nothing.
    download_.savedRequest.reset(msgFactory ? msgFactory->encodeMessage(&request, kRequestGame) : nullptr);
}

void Client::awaitPackageForHandOver(char const* service, char const* module, char const* gameServer,
                                     std::uint32_t version)
{
    download_.service = service ? service : "";
    download_.module = module ? module : "";
    download_.gameServer = gameServer ? gameServer : "";
    download_.request = kGoToGame;
    download_.version = version;
    // postUpdate prefers a saved message to a hand-over, so one left from an earlier request would
    // be sent instead of the module being started.
    download_.savedRequest.reset();
}

// Takes up what the installation interrupted: a saved game request is sent again under its own id,
// otherwise a pending hand-over starts its module.
void Client::postUpdate()
{
    if (download_.savedRequest) {
        std::string copy = *download_.savedRequest;
        unsigned long id = 0;
        void* block = msgFactory ? msgFactory->decodeMessage(&copy, &id) : nullptr;
        if (block) {
            run().gGameWindows.setWaitingGame(*this, true);
            if (conn)
                conn->sendMessage(id, block);
        }
        // The decoded block is a char array that belongs to this method, and it is freed whether
        // or not it was sent.
        delete[] static_cast<char*>(block);
        download_.savedRequest.reset();
    } else if (download_.request == kGoToGame) {
        download_.request = 0;
        startChildGame(download_.module.c_str(), download_.service.c_str());
    }
    download_.installWait = nullptr;
}

} // namespace lobbyClientNS
