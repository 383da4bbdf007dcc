/*
 * Runs one game module at a time for the lobby session and brings the lobby back afterwards. A
 * start loads the module, fills a table of lobby services and passes it to the module's entry
 * point; a timer then closes the lobby's window and connection once the start has returned. When
 * the game reports its end, the session puts its window back, shows a dialog or reconnects, and
 * leaves the module to a second timer. The state between these steps is kept in game_, and a
 * shutdown has to take it apart in a fixed order: timers, game, module.
 */
#include "gameModules.h"

#include <cstring>

#include "client.h"
#include "dlgHooks.h"
#include "httpDownloader.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mFile.h"
#include "mModule.h"
#include "mSoundMgr.h"
#include "mTimer.h"
#include "runState.h"

namespace lobbyClientNS {

namespace {

// One millisecond after a start: the lobby steps aside for the game. The
// timer is its session's (gameRun::startTimer), which cancels it before it
// goes.
class gameStartTimer : public Qor::mTimer {
public:
    explicit gameStartTimer(Client* c) : mTimer(1, true, c) {}
    void timerPopped(std::uint32_t) override
    {
        static_cast<Client*>(data)->stepAsideForGame();
        cancel();
    }
};

// One millisecond after a game's end: the module cleans up and goes.
class gameCleanupTimer : public Qor::mTimer {
public:
    explicit gameCleanupTimer(Qor::mModule* m) : mTimer(1, true, m) {}
    // The cleanup entry is optional, but it has to run before the release, after which its code
    // may be unloaded. This timer holds the session's reference to the module, so the release here
    // is the only one for it.
    void timerPopped(std::uint32_t) override
    {
        auto* m = static_cast<Qor::mModule*>(data);
        if (auto cleanup = reinterpret_cast<gameCleanupEntryProc>(m->getEntryPoint("gameCleanupEntry")))
            cleanup();
        m->release();
        cancel();
    }
};

} // namespace

// A module whose game did not start is not kept.
void Client::dropModule()
{
    if (game_.module)
        game_.module->release();
    game_.module = nullptr;
}

void Client::stepAsideForGame()
{
    // Closes the lobby window and the lobby connection.
    cleanupNetworking(false);
    // The timer cancels itself right after this call, so the session forgets it here and a later
    // shutdown does not cancel it a second time.
    game_.startTimer = nullptr;
}

// The token is kept even when there is no entry. The entry's game name is used only if no game was
// requested before, while the title is replaced each time.
void Client::handOverTo(tag_lobbyGameRecord2 const* entry, char const* token)
{
    game_.reservation = token ? token : "";
    if (!entry)
        return;
    game_.title = entry->title ? entry->title : "";
    if (game_.requested.empty())
        game_.requested = entry->gameName ? entry->gameName : "";
}

void showSessionText(Client& c, std::string text)
{
    c.onMessageReceived(&text, nullptr, c.connectionId());
}

// The table holds bare pointers into strings, so the values are first copied to members of game_
// that stay unchanged while the game runs. Clearing game_.reservation, for example, leaves
// reservationToken intact. The module and servicesGameService must be set before this call.
void Client::fillServices(lobbyServices& s)
{
    s = lobbyServices{};
    game_.servicesKey = connectionKey();
    game_.servicesRequestedGame = game_.requested;
    game_.servicesToken = game_.reservation;
    s.netModule = net_;
    s.userName = userName;
    s.netKey = game_.servicesKey.c_str();
    s.gameServiceName = game_.servicesGameService.c_str();
    s.onlinePlay = online;
    s.singleGame = games_.playable == 1;
    s.switchDisplay = services::switchDisplay;
    s.doDisplayDialog = services::doDisplayDialog;
    s.doChatPrefDialog = services::doChatPrefDialog;
    s.doHelpDialog = services::doHelpDialog;
    s.goAway = services::goAway;
    s.requestedGame = game_.servicesRequestedGame.c_str();
    s.doStatsDialog = services::doStatsDialog;
    s.doChatPrefDialogEx = services::doChatPrefDialogEx;
    s.gameModule = game_.module;
    s.doDisplayDialogNL = services::doDisplayDialogNL;
    s.doChatPrefDialogExNL = services::doChatPrefDialogExNL;
    s.doHelpDialogNL = services::doHelpDialogNL;
    s.doStatsDialogNL = services::doStatsDialogNL;
    s.setFailureMessage = services::setFailureMessage;
    s.reserved24 = 0;
    s.setReservationString = services::setReservationString;
    s.userReturningToLobby = services::userReturningToLobby;
    s.userClickedIMButton = services::userClickedIMButton;
    s.isIMInterfaceVisible = services::isIMInterfaceVisible;
    s.handleChat = services::handleChat;
    s.setIMInterfaceListener = services::setIMInterfaceListener;
    s.setGameOwner = services::setGameOwner;
    s.gameUsersList = services::gameUsersList;
    s.migrateUser = services::migrateUser;
    s.userBooted = services::userBooted;
    s.gotoMessageBoards = services::gotoMessageBoards;
    s.getIMStats = services::getIMStats;
    s.reservationToken = game_.servicesToken.c_str();
}

void Client::startChildGame(char const* module, char const* service)
{
    if (game_.instance)
        return;
    game_.imListener = nullptr;
    run().gGameWindows.closeLobbyDialogs(*this);
    std::string name = module ? module : "";
    dropModule();
    // A server names the module: only a plain module name reaches the loader.
    if (Qor::mModule::isModuleName(name.c_str()))
        game_.module = Qor::mModule::load(name.c_str());
    if (!game_.module) {
        std::string text = "Error: Couldn't find the game module " + name + ".";
        if (download_.updateLaunched)
            text += "\n\nQuitting the application and restarting should solve this problem.";
        showSessionText(*this, text);
        run().gGameWindows.setWaitingGame(*this, false);
        download_.updateLaunched = false;
        return;
    }
    auto entry = reinterpret_cast<gameEntryPointProc>(game_.module->getEntryPoint("gameEntryPoint"));
    if (!entry) {
        dropModule();
        download_.updateLaunched = false;
        return;
    }
    game_.servicesGameService = service ? service : "";
    fillServices(game_.services);
    // The lobby's place before the game changes the display.
    if (Qor::mDisplay* d = Qor::mApp::display) {
        game_.lobbyPosition = d->getPosition();
        game_.lobbyBounds = d->getBounds();
        game_.lobbyPlaceKept = true;
    }
    // Forgets a message from an earlier try, so that the text shown after a failed start belongs
    // to this one.
    run().failureMsg.reset();
    game_.instance = entry(&game_.services, this);
    run().gGameWindows.setWaitingGame(*this, false);
    if (game_.instance) {
        if (!game_.startTimer)
            game_.startTimer = new gameStartTimer(this);
        if (online)
            run().gGameWindows.saveLastConnect(*this);
    } else {
        // No game will end and restore the window, so the saved place is dropped as well.
        game_.lobbyPlaceKept = false;
        std::string text = run().failureMsg.value_or("Failed to load game module " + name + ".");
        run().failureMsg.reset();
        dropModule();
        showSessionText(*this, text);
    }
    download_.updateLaunched = false;
}

void Client::deletionCallback(gameClient* ended)
{
    freeReservationString(userName, false);
    // A report from a game that is not the current one frees the reservation but leaves the
    // running game's state alone.
    if (ended != game_.instance)
        return;
    run().gGameWindows.closeGameWindows(*this);
    game_.instance = nullptr;
    game_.reservation.clear();
    // The lobby's window goes back where it was.
    if (game_.lobbyPlaceKept && !ending_) {
        game_.lobbyPlaceKept = false;
        if (Qor::mDisplay* d = Qor::mApp::display; d && !d->isFullScreen())
            d->setPosition(game_.lobbyPosition);
    }
    // During a shutdown there is no dialog and no reconnect, and the module stays in game_ for
    // endGameForShutdown() to release.
    if (ending_) {
        game_.imListener = nullptr;
        return;
    }
    bool shown = false;
    // A held seat leads to the reconnect question unless a migration is under way; a migration is
    // announced only when online. If neither dialog appears, the lobby reconnects at once.
    if (std::string const* seat = heldReservation(); seat && !seat->empty() && !migration_)
        shown = run().gGameWindows.showGameEndDialog(*this, gameEndDialog::askReconnect);
    else if (migration_ && online)
        shown = run().gGameWindows.showGameEndDialog(*this, gameEndDialog::tellMigrate);
    if (!shown)
        doLobbyReconnect();
    // The game's destructor calls this method, so module code may still be running and the release
    // has to wait for the timer. Clearing game_.module below hands the reference over and keeps
    // dropModule() from releasing it again.
    if (game_.module)
        new gameCleanupTimer(game_.module);
    game_.module = nullptr;
    if (games_.playable != 1)
        run().gGameWindows.showReconnectSprite(*this);
    if (Qor::mApp::sound)
        Qor::mApp::sound->userSettings &= std::uint16_t(~Qor::mSoundMgr::userSoundOff);
    game_.imListener = nullptr;
}

void Client::onReconnect(char const*)
{
    if (Qor::mApp::app)
        Qor::mApp::app->writeLog("Client::onReconnect() not implemented.");
}

void Client::endGameForShutdown()
{
    // Downloads and installations report to the session: they end with it.
    run().http.cancelAll();
    if (download_.installWait) {
        download_.installWait->cancel();
        download_.installWait = nullptr;
    }
    download_.savedRequest.reset();
    if (game_.startTimer) {
        // The timer holds a plain pointer to this session and would otherwise call into it after
        // it is gone.
        game_.startTimer->cancel();
        game_.startTimer = nullptr;
    }
    // The game has to go before its module, whose code its destructor may need. If the callback
    // has already passed the module to the cleanup timer, dropModule() below finds null and does
    // nothing.
    if (game_.instance)
        delete game_.instance; // its destructor reports back through deletionCallback
    game_.instance = nullptr;
    dropModule();
}

} // namespace lobbyClientNS
