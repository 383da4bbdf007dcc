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

// One millisecond after a start: the lobby steps aside for the game.
class gameStartTimer : public Qor::mTimer {
public:
    explicit gameStartTimer(Client* c) : mTimer(1, true, c) {}
    void timerPopped(std::uint32_t) override
    {
        auto* c = static_cast<Client*>(data);
        if (client == c) {
            // Closes the lobby window and the lobby connection.
            c->cleanupNetworking(false);
            c->gameStartTimer = nullptr;
        }
        cancel();
    }
};

// One millisecond after a game's end: the module cleans up and goes.
class gameCleanupTimer : public Qor::mTimer {
public:
    explicit gameCleanupTimer(Qor::mModule* m) : mTimer(1, true, m) {}
    void timerPopped(std::uint32_t) override
    {
        auto* m = static_cast<Qor::mModule*>(data);
        if (auto cleanup = reinterpret_cast<gameCleanupEntryProc>(m->getEntryPoint("gameCleanupEntry")))
            cleanup();
        m->release();
        cancel();
    }
};

// A module whose game did not start is not kept.
void dropModule(Client& c)
{
    if (c.gameModule)
        c.gameModule->release();
    c.gameModule = nullptr;
}

} // namespace

void showSessionText(Client& c, std::string text)
{
    c.onMessageReceived(&text, nullptr, c.connId);
}

void fillServices(Client& c, lobbyServices& s)
{
    s = lobbyServices{};
    c.servicesKey = connectionKey();
    c.servicesRequestedGame = c.requestedGame;
    c.servicesToken = c.gameReservation;
    s.netModule = Client::getNetDriver();
    s.userName = c.userName;
    s.netKey = c.servicesKey.c_str();
    s.gameServiceName = c.servicesGameService.c_str();
    s.onlinePlay = c.online;
    s.singleGame = c.gameCount == 1;
    s.switchDisplay = services::switchDisplay;
    s.doDisplayDialog = services::doDisplayDialog;
    s.doChatPrefDialog = services::doChatPrefDialog;
    s.doHelpDialog = services::doHelpDialog;
    s.goAway = services::goAway;
    s.requestedGame = c.servicesRequestedGame.c_str();
    s.doStatsDialog = services::doStatsDialog;
    s.doChatPrefDialogEx = services::doChatPrefDialogEx;
    s.gameModule = c.gameModule;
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
    s.reservationToken = c.servicesToken.c_str();
}

void Client::startChildGame(char const* module, char const* service)
{
    if (game)
        return;
    imListener = nullptr;
    run().gGameWindows.closeLobbyDialogs();
    std::string name = module ? module : "";
    dropModule(*this);
    // A server names the module: only a plain module name reaches the loader.
    if (Qor::mModule::isModuleName(name.c_str()))
        gameModule = Qor::mModule::load(name.c_str());
    if (!gameModule) {
        std::string text = "Error: Couldn't find the game module " + name + ".";
        if (updateLaunched)
            text += "\n\nQuitting the application and restarting should solve this problem.";
        showSessionText(*this, text);
        run().gGameWindows.setWaitingGame(false);
        updateLaunched = false;
        return;
    }
    auto entry = reinterpret_cast<gameEntryPointProc>(gameModule->getEntryPoint("gameEntryPoint"));
    if (!entry) {
        dropModule(*this);
        updateLaunched = false;
        return;
    }
    servicesGameService = service ? service : "";
    fillServices(*this, services);
    // The lobby's place before the game changes the display.
    if (Qor::mDisplay* d = Qor::mApp::display) {
        lobbyPosition = d->getPosition();
        lobbyBounds = d->getBounds();
        lobbyPlaceKept = true;
    }
    run().failureMsg.reset();
    game = entry(&services, this);
    run().gGameWindows.setWaitingGame(false);
    if (game) {
        if (!gameStartTimer)
            gameStartTimer = new lobbyClientNS::gameStartTimer(this);
        if (online)
            run().gGameWindows.saveLastConnect();
    } else {
        lobbyPlaceKept = false;
        std::string text = run().failureMsg.value_or("Failed to load game module " + name + ".");
        run().failureMsg.reset();
        dropModule(*this);
        showSessionText(*this, text);
    }
    updateLaunched = false;
}

void Client::deletionCallback(gameClient* ended)
{
    freeReservationString(userName, false);
    if (ended != game)
        return;
    run().gGameWindows.closeGameWindows();
    game = nullptr;
    gameReservation.clear();
    // The lobby's window goes back where it was.
    if (lobbyPlaceKept && !bDestructing) {
        lobbyPlaceKept = false;
        if (Qor::mDisplay* d = Qor::mApp::display; d && !d->isFullScreen())
            d->setPosition(lobbyPosition);
    }
    if (bDestructing) {
        imListener = nullptr;
        return;
    }
    bool shown = false;
    if (theResStr && !theResStr->empty() && !migrationPtr)
        shown = run().gGameWindows.showGameEndDialog(gameEndDialog::askReconnect);
    else if (migrationPtr && online)
        shown = run().gGameWindows.showGameEndDialog(gameEndDialog::tellMigrate);
    if (!shown)
        doLobbyReconnect();
    if (gameModule)
        new gameCleanupTimer(gameModule);
    gameModule = nullptr;
    if (gameCount != 1)
        run().gGameWindows.showReconnectSprite();
    if (Qor::mApp::sound)
        Qor::mApp::sound->userSettings &= std::uint16_t(~Qor::mSoundMgr::userSoundOff);
    imListener = nullptr;
}

void Client::onReconnect(char const*)
{
    if (Qor::mApp::app)
        Qor::mApp::app->writeLog("Client::onReconnect() not implemented.");
}

void Client::endGameForShutdown()
{
    // Downloads and installations report to the session: they end with it.
    hdownloader::cancelAll();
    if (gameUpdateTimer) {
        gameUpdateTimer->cancel();
        gameUpdateTimer = nullptr;
    }
    delete savedRequest;
    savedRequest = nullptr;
    if (gameStartTimer) {
        gameStartTimer->cancel();
        gameStartTimer = nullptr;
    }
    if (game)
        delete game; // its destructor reports back through deletionCallback
    game = nullptr;
    dropModule(*this);
}

} // namespace lobbyClientNS
