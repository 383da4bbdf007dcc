#include "dlgHooks.h"

#include "client.h"
#include "dlgGroup.h"
#include "dlgSession.h"
#include "gameModules.h"
#include "helpStats.h"
#include "lobbyControls.h"
#include "runState.h"
#include "updateFlow.h"

namespace lobbyClientNS {

namespace {

void openProgress(char const* label)
{
    if (client && !client->downloadDlg)
        openLobbyDialog<dlProgress>(client, 0ul, label);
}

void closeProgress()
{
    if (client && client->downloadDlg) {
        delete client->downloadDlg;
        client->downloadDlg = nullptr;
    }
}

// Before a game starts.
void closeSessionDialogs()
{
    if (!client)
        return;
    if (client->systemMessageShown && client->systemMessageDlg)
        delete client->systemMessageDlg;
    if (client->inactivityDlgUp && client->inactivityDlg)
        delete client->inactivityDlg;
    delete client->confirmDlg;
    client->confirmDlg = nullptr;
}

bool showGameEnd(gameEndDialog which)
{
    if (!client)
        return false;
    if (which == gameEndDialog::askReconnect)
        return openLobbyDialog<askReconnectDlg>(client) != nullptr;
    return openLobbyDialog<tellMigrateDlg>(client, true) != nullptr;
}

} // namespace

gameWindowHooks lobbyGameWindows()
{
    gameWindowHooks h{};
    h.setWaitingGame = [](bool waiting) {
        if (client && client->lobby)
            client->lobby->setWaitingGame(waiting);
    };
    h.closeLobbyDialogs = closeSessionDialogs;
    h.closeGameWindows = [] {
        killHelpDlg();
        killStatsDlg();
        if (client) {
            client->killDisplayDlg();
            client->killChatPrefDlg();
        }
    };
    h.showGameEndDialog = showGameEnd;
    h.showReconnectSprite = [] {
        if (client)
            client->showReconnectSprite();
    };
    // "config.txt" already names the server the session reached: every
    // change of server (command line, server-location file, migration)
    // writes it there before the session connects.
    h.saveLastConnect = [] {};
    h.helpWindow = [](bool show, bool noLobby, char const* archive, int page) {
        if (!show)
            killHelpDlg();
        else if (client)
            doHelp(*client, noLobby, archive, page);
    };
    h.statsWindow = [](bool show, bool noLobby, char const* name, char const* page) {
        if (!show)
            killStatsDlg();
        else if (client)
            getPlayerStats(*client, noLobby, name, page);
    };
    h.displayDialog = [](bool show, bool noLobby) {
        if (!client)
            return;
        if (!show)
            client->killDisplayDlg();
        else if (!client->displayDlg)
            openLobbyDialogNL<setDisplay>(noLobby, client);
    };
    h.chatPrefDialog = [](bool show, bool noLobby, chatPrefCallback callback, chatPrefCallbackEx callbackEx, bool f1,
                          bool f2, bool f3, bool f4) {
        if (!client)
            return;
        if (!show)
            client->killChatPrefDlg();
        else if (!client->chatPrefDlg)
            openLobbyDialogNL<chatPref>(noLobby, client, callback, callbackEx, f1, f2, f3, f4);
    };
    return h;
}

downloadProgressHooks lobbyDownloadProgress()
{
    downloadProgressHooks h{};
    h.open = openProgress;
    h.label = [](char const* text) {
        if (client && client->downloadDlg)
            client->downloadDlg->setLabel(text);
    };
    h.range = [](unsigned long size) {
        if (client && client->downloadDlg)
            client->downloadDlg->setRange(size);
    };
    h.value = [](unsigned long received) {
        if (client && client->downloadDlg)
            client->downloadDlg->setProgress(received);
    };
    h.close = closeProgress;
    return h;
}

void showStatsPage(char const* html)
{
    if (run().statsDlg)
        run().statsDlg->setStatsText(html);
}

void useLobbyDialogs()
{
    run().gGameWindows = lobbyGameWindows();
    run().gDownloadProgress = lobbyDownloadProgress();
    seams().statsPage = showStatsPage;
}

} // namespace lobbyClientNS
