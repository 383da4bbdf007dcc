/*
 * Fills the tables gDownloadProgress and gGameWindows with functions that open, update and close
 * dialogs of the global client. The tables have no effect on these dialogs until useLobbyDialogs
 * has run. The functions test client on each call, so a hook may fire while there is no session.
 */
#include "dlgHooks.h"

#include "client.h"
#include "dlgGroup.h"
#include "dlgSession.h"
#include "gameModules.h"
#include "helpStats.h"
#include "updateFlow.h"

namespace lobbyClientNS {

namespace {

void openProgress(char const* label)
{
    // A second open keeps the dialog that is up, with its old label.
    if (client && !client->downloadDlg)
        openLobbyDialog<dlProgress>(client, 0ul, label);
}

void closeProgress()
{
    if (client && client->downloadDlg) {
        delete client->downloadDlg;
        // The label, range and value hooks test this pointer, so it must not outlive the dialog.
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
    // Any value but askReconnect shows the migration notice. The result tells whether a dialog was
    // made.
    if (which == gameEndDialog::askReconnect)
        return openLobbyDialog<askReconnectDlg>(client) != nullptr;
    return openLobbyDialog<tellMigrateDlg>(client, true) != nullptr;
}

} // namespace

void useLobbyDialogs()
{
    gDownloadProgress.open = openProgress;
    gDownloadProgress.label = [](char const* text) {
        if (client && client->downloadDlg)
            client->downloadDlg->setLabel(text);
    };
    gDownloadProgress.range = [](unsigned long size) {
        if (client && client->downloadDlg)
            client->downloadDlg->setRange(size);
    };
    gDownloadProgress.value = [](unsigned long received) {
        if (client && client->downloadDlg)
            client->downloadDlg->setProgress(received);
    };
    gDownloadProgress.close = closeProgress;
    gGameWindows.closeLobbyDialogs = closeSessionDialogs;
    gGameWindows.closeGameWindows = [] {
        // These two windows are closed even without a session, so they stay outside the test of
        // client.
        killHelpDlg();
        killStatsDlg();
        if (client) {
            client->killDisplayDlg();
            client->killChatPrefDlg();
        }
    };
    gGameWindows.showGameEndDialog = showGameEnd;
    gGameWindows.displayDialog = [](bool show, bool noLobby) {
        if (!client)
            return;
        // Showing twice leaves the open dialog as it is.
        if (!show)
            client->killDisplayDlg();
        else if (!client->displayDlg)
            openLobbyDialogNL<setDisplay>(noLobby, client);
    };
    gGameWindows.chatPrefDialog = [](bool show, bool noLobby, chatPrefCallback callback,
                                     chatPrefCallbackEx callbackEx, bool f1, bool f2, bool f3, bool f4) {
        if (!client)
            return;
        // With the dialog already up, the callbacks and flags of this call are dropped.
        if (!show)
            client->killChatPrefDlg();
        else if (!client->chatPrefDlg)
            openLobbyDialogNL<chatPref>(noLobby, client, callback, callbackEx, f1, f2, f3, f4);
    };
}

} // namespace lobbyClientNS
