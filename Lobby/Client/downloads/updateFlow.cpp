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

constexpr unsigned long kLobbyUpdate = lobbyMsg::lobbyNeedUpgrade.wire;
constexpr unsigned long kGoToGame = lobbyMsg::lobbyGoToGameIx.wire;
constexpr unsigned long kStatsPage = lobbyMsg::lobbyGetStats.wire;
constexpr unsigned long kRequestGame = lobbyMsg::lobbyRequestGame2.wire;

char const* const kStatsUnreadable =
    "<html>\n<body>\n<p><b>Sorry, but we had an error</b></p>\n<p>The temporary "
    "stats file couldn't be opened.</p>\n</body>\n</html>";

// Polls for the install marker every 100 ms.
class gameUpdateTimer : public Qor::mTimer {
public:
    gameUpdateTimer(Client* c, std::uint32_t v) : mTimer(100, true, c), version(v) {}
    void timerPopped(std::uint32_t) override
    {
        auto* c = static_cast<Client*>(data);
        if (client != c) {
            cancel();
            return;
        }
        std::ifstream marker(c->updatePackagePath);
        if (!marker)
            return;
        std::string package = Qor::mApp::app->getProfileString("LastPkg", "LastPkg", "");
        updatePackageVersion(package, version);
        Qor::mApp::app->setProfileString("LastPkg", "LastPkg", "");
        c->gameUpdateTimer = nullptr;
        c->postUpdate();
        cancel();
    }
    std::uint32_t version;
};

// The updater installs the package; the session waits for its marker.
void installPackage(Client& c, char const* file, std::uint32_t version)
{
    std::string path = downloadPath(file);
    c.updatePackagePath = installMarker(path);
    std::remove(c.updatePackagePath.c_str());
    if (!seams().launchUpdater({path})) {
        showSessionText(c, "Failed to launch updater!");
        return;
    }
    c.updateLaunched = true;
    if (c.gameUpdateTimer)
        c.gameUpdateTimer->cancel();
    c.gameUpdateTimer = new gameUpdateTimer(&c, version);
}

void dropSavedRequest(Client& c)
{
    delete c.savedRequest;
    c.savedRequest = nullptr;
}

void closeProgress(Client& c)
{
    if (c.downloadDlgUp)
        run().gDownloadProgress.close();
    c.downloadDlgUp = false;
}

std::uint32_t savedVersion(Client& c)
{
    std::string copy = *c.savedRequest;
    unsigned long id = 0;
    void* block = c.msgFactory ? c.msgFactory->decodeMessage(&copy, &id) : nullptr;
    std::uint32_t version = 0;
    if (block && id == kRequestGame)
        version = static_cast<tag_lobbyRequestGame2*>(block)->version;
    delete[] static_cast<char*>(block);
    return version;
}

} // namespace

void readDownloadSettings()
{
    Qor::mApp* app = Qor::mApp::app;
    hdownloader::setDownloadHost(app->getProfileString("Lobby", "downloadHost", ""));
    int const limitSeconds = std::clamp(app->getProfileInt("Lobby", "downloadTimeLimit", 600), 1, 86400);
    hdownloader::setTransferLimit(std::uint32_t(limitSeconds) * 1000u);
    run().statsHostSetting = app->getProfileString("Lobby", "statsHost", "");
    run().siteSetting = app->getProfileString("Lobby", "downloadSite", "the Tavrel web site");
}

char const* downloadSite()
{
    return run().siteSetting.c_str();
}

std::string const& statsHost()
{
    return run().statsHostSetting;
}

void Client::onConnectionBegins(const char* file)
{
    if (pendingRequest == kStatsPage)
        return;
    if (!downloadDlgUp) {
        run().gDownloadProgress.open(isLobbyUpdate(file)
                                         ? "The Lobby program requires a software update. Please wait while we get it."
                                         : nullptr);
        downloadDlgUp = true;
    }
    run().gDownloadProgress.label("Connecting to download site...");
}

void Client::onDownloadBegins(const char* file, unsigned long size)
{
    setLastUserEventTime();
    if (isLobbyUpdate(file))
        pendingRequest = kLobbyUpdate;
    downloadSize = size;
    if (pendingRequest == kStatsPage) {
        closeProgress(*this);
    } else if (!downloadDlgUp) {
        run().gDownloadProgress.open(nullptr);
        run().gDownloadProgress.range(size);
        downloadDlgUp = true;
    } else {
        run().gDownloadProgress.range(size);
    }
}

void Client::onDownloadChunk(const char*, unsigned long received)
{
    setLastUserEventTime();
    if (pendingRequest == kGoToGame || pendingRequest == kRequestGame || pendingRequest == kLobbyUpdate) {
        if (!conn) {
            hdownloader::cancelAll();
            closeProgress(*this);
            return;
        }
        // A download without a length reports no progress.
        std::uint32_t percent =
            downloadSize ? std::uint32_t((std::uint64_t(received) * 100 + downloadSize / 3) / downloadSize) : 0;
        std::string where = pendingRequest == kGoToGame ? pendingGameServer : "~";
        tag_lobbyDelayLeave r{where.data(), std::int32_t(percent)};
        conn->sendMessage(lobbyMsg::lobbyDelayLeave.wire, &r);
    }
    if (downloadDlgUp)
        run().gDownloadProgress.value(received);
}

void Client::onDownloadComplete(const char* file)
{
    setLastUserEventTime();
    if (!file) {
        // The player cancelled in the progress dialog.
        if (pendingRequest == kLobbyUpdate) {
            changePlayer();
        } else {
            pendingRequest = 0;
            dropSavedRequest(*this);
            run().gGameWindows.setWaitingGame(false);
        }
        return;
    }
    closeProgress(*this);
    if (isLobbyUpdate(file)) {
        if (seams().launchUpdater({"/L", downloadPath(file)}))
            Qor::postQuitRequest();
        return;
    }
    if (pendingRequest == kGoToGame) {
        installPackage(*this, file, pendingVersion);
    } else if (pendingRequest == kRequestGame) {
        pendingRequest = 0;
        if (savedRequest)
            installPackage(*this, file, savedVersion(*this));
    } else if (pendingRequest == kStatsPage) {
        std::ifstream in(downloadPath(file), std::ios::binary);
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seams().statsPage(in ? page.c_str() : kStatsUnreadable);
    }
}

void Client::onDownloadFailed(const char* file, const char* message)
{
    setLastUserEventTime();
    closeProgress(*this);
    std::string name = file ? file : "", why = message ? message : "";
    std::string fileNote = " File that was to be downloaded was: \"" + name + "\".";
    if (isLobbyUpdate(file)) {
        if (strcasecmp(name.c_str(), kFullLobbyPackage) != 0) {
            hdownloader::append(kFullLobbyPackage, this, online, nullptr);
            return;
        }
        changePlayer();
        showSessionText(*this, "You need an updated lobby program, but the automatic update failed with error:\n" +
                                   why + "\nPlease check " + downloadSite() +
                                   " for a newer version.\nThis application will restart after you close this message "
                                   "box.\n" +
                                   fileNote);
        return;
    }
    if (pendingRequest == kRequestGame || pendingRequest == kGoToGame) {
        std::string full;
        if (wasUpdater(file, full)) {
            hdownloader::append(full.c_str(), this, online, nullptr);
            return;
        }
        pendingRequest = 0;
        dropSavedRequest(*this);
        run().gGameWindows.setWaitingGame(false);
        showSessionText(*this, why + fileNote + "\nPlease select another game or try again. You can also visit " +
                                   downloadSite() + " to download the most current version of this game.");
    } else if (pendingRequest == kStatsPage) {
        // The window says it and stays for the player to close.
        pendingRequest = 0;
        dropSavedRequest(*this);
        if (Qor::mApp::app)
            Qor::mApp::app->writeLog("The statistics page did not come: %s",
                                     why.substr(0, why.find_last_not_of("\r\n") + 1).c_str());
        seams().statsPage(kStatsUnavailable);
    }
}

void Client::getDownloadServer(char* buffer, int size)
{
    if (size <= 0)
        return;
    if (!downloadServer.empty() && downloadServer.size() < std::size_t(size))
        std::strcpy(buffer, downloadServer.c_str());
    else
        buffer[0] = 0;
}

void Client::postUpdate()
{
    if (savedRequest) {
        std::string copy = *savedRequest;
        unsigned long id = 0;
        void* block = msgFactory ? msgFactory->decodeMessage(&copy, &id) : nullptr;
        if (block) {
            run().gGameWindows.setWaitingGame(true);
            if (conn)
                conn->sendMessage(id, block);
        }
        delete[] static_cast<char*>(block);
        dropSavedRequest(*this);
    } else if (pendingRequest == kGoToGame) {
        pendingRequest = 0;
        startChildGame(pendingModule.c_str(), pendingService.c_str());
    }
    gameUpdateTimer = nullptr;
}

} // namespace lobbyClientNS
