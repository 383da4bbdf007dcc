/*
 * Fills two tables of plain functions, one for a game's windows and one for download progress, and
 * installs them in a run along with the statistics-page seam. The functions keep no state of their
 * own: each is handed the session and finds the dialog among those the session keeps, or in the
 * session's run for the help and statistics windows. A progress download is expected to call open
 * first, since label, range and value do nothing while no progress dialog is up.
 */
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

void openProgress(Client& session, char const* label)
{
    // A dialog already up stays as it is and the new label is dropped. A new one starts with a
    // total of 0 until the range hook gives the size.
    if (!session.dialogs().kept<dlProgress>())
        openLobbyDialog<dlProgress>(&session, 0ul, label);
}

void closeProgress(Client& session)
{
    session.dialogs().close<dlProgress>();
}

// Before a game starts.
void closeSessionDialogs(Client& session)
{
    // Deleting null does nothing, so a dialog that is not up needs no check. The idle warning's
    // destructor takes it off the session's list.
    delete session.dialogs().kept<systemMessage>();
    delete session.dialogs().kept<inactiveTimeOut>();
    session.dialogs().close<getConfirmation>();
}

bool showGameEnd(Client& session, gameEndDialog which)
{
    // Every value other than askReconnect leads to the migrate dialog. The result tells the caller
    // whether a dialog was made.
    if (which == gameEndDialog::askReconnect)
        return openLobbyDialog<askReconnectDlg>(&session) != nullptr;
    return openLobbyDialog<tellMigrateDlg>(&session, true) != nullptr;
}

} // namespace

gameWindowHooks lobbyGameWindows()
{
    gameWindowHooks h{};
    h.setWaitingGame = [](Client& session, bool waiting) {
        if (session.lobbyWindow())
            session.lobbyWindow()->setWaitingGame(waiting);
    };
    h.closeLobbyDialogs = closeSessionDialogs;
    h.closeGameWindows = [](Client& session) {
        killHelpDlg(session.run());
        killStatsDlg(session.run());
        session.dialogs().close<setDisplay>();
        session.dialogs().close<chatPref>();
    };
    h.showGameEndDialog = showGameEnd;
    h.showReconnectSprite = [](Client& session) { session.showReconnectSprite(); };
    // "config.txt" already names the server the session reached: every
    // change of server (command line, server-location file, migration)
    // writes it there before the session connects.
    h.saveLastConnect = [](Client&) {};
    h.helpWindow = [](Client& session, bool show, bool noLobby, char const* archive, int page) {
        if (!show)
            killHelpDlg(session.run());
        else
            doHelp(session, noLobby, archive, page);
    };
    h.statsWindow = [](Client& session, bool show, bool noLobby, char const* name, char const* page) {
        if (!show)
            killStatsDlg(session.run());
        else
            getPlayerStats(session, noLobby, name, page);
    };
    h.displayDialog = [](Client& session, bool show, bool noLobby) {
        if (!show)
            session.dialogs().close<setDisplay>();
        else if (!session.dialogs().kept<setDisplay>())
            openLobbyDialogNL<setDisplay>(noLobby, &session);
    };
    // A request while the dialog is open is dropped with its callbacks; the open dialog keeps the
    // ones it was made with. The flags go in pairs: f1 shows the first option and f2 is its state,
    // f3 and f4 do the same for the second.
    h.chatPrefDialog = [](Client& session, bool show, bool noLobby, chatPrefCallback callback,
                          chatPrefCallbackEx callbackEx, bool f1, bool f2, bool f3, bool f4) {
        if (!show)
            session.dialogs().close<chatPref>();
        else if (!session.dialogs().kept<chatPref>())
            openLobbyDialogNL<chatPref>(noLobby, &session, callback, callbackEx, f1, f2, f3, f4);
    };
    return h;
}

downloadProgressHooks lobbyDownloadProgress()
{
    downloadProgressHooks h{};
    h.open = openProgress;
    h.label = [](Client& session, char const* text) {
        if (dlProgress* d = session.dialogs().kept<dlProgress>())
            d->setLabel(text);
    };
    h.range = [](Client& session, unsigned long size) {
        if (dlProgress* d = session.dialogs().kept<dlProgress>())
            d->setRange(size);
    };
    h.value = [](Client& session, unsigned long received) {
        if (dlProgress* d = session.dialogs().kept<dlProgress>())
            d->setProgress(received);
    };
    h.close = closeProgress;
    return h;
}

void showStatsPage(Client& session, char const* html)
{
    // A page that arrives after the window was closed is dropped.
    if (session.run().statsDlg)
        session.run().statsDlg->setStatsText(html);
}

void useLobbyDialogs(runState& run, clientSeams& edges)
{
    run.gGameWindows = lobbyGameWindows();
    run.gDownloadProgress = lobbyDownloadProgress();
    edges.statsPage = showStatsPage;
}

} // namespace lobbyClientNS
