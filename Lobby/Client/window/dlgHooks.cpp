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
    if (client && !client->dialogs().kept<dlProgress>())
        openLobbyDialog<dlProgress>(client, 0ul, label);
}

void closeProgress()
{
    if (client)
        client->dialogs().close<dlProgress>();
}

// Before a game starts.
void closeSessionDialogs()
{
    if (!client)
        return;
    delete client->dialogs().kept<systemMessage>();
    delete client->dialogs().kept<inactiveTimeOut>();
    client->dialogs().close<getConfirmation>();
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
        if (client && client->lobbyWindow())
            client->lobbyWindow()->setWaitingGame(waiting);
    };
    h.closeLobbyDialogs = closeSessionDialogs;
    h.closeGameWindows = [] {
        killHelpDlg();
        killStatsDlg();
        if (client) {
            client->dialogs().close<setDisplay>();
            client->dialogs().close<chatPref>();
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
            client->dialogs().close<setDisplay>();
        else if (!client->dialogs().kept<setDisplay>())
            openLobbyDialogNL<setDisplay>(noLobby, client);
    };
    h.chatPrefDialog = [](bool show, bool noLobby, chatPrefCallback callback, chatPrefCallbackEx callbackEx, bool f1,
                          bool f2, bool f3, bool f4) {
        if (!client)
            return;
        if (!show)
            client->dialogs().close<chatPref>();
        else if (!client->dialogs().kept<chatPref>())
            openLobbyDialogNL<chatPref>(noLobby, client, callback, callbackEx, f1, f2, f3, f4);
    };
    return h;
}

downloadProgressHooks lobbyDownloadProgress()
{
    downloadProgressHooks h{};
    h.open = openProgress;
    h.label = [](char const* text) {
        if (dlProgress* d = client ? client->dialogs().kept<dlProgress>() : nullptr)
            d->setLabel(text);
    };
    h.range = [](unsigned long size) {
        if (dlProgress* d = client ? client->dialogs().kept<dlProgress>() : nullptr)
            d->setRange(size);
    };
    h.value = [](unsigned long received) {
        if (dlProgress* d = client ? client->dialogs().kept<dlProgress>() : nullptr)
            d->setProgress(received);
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
