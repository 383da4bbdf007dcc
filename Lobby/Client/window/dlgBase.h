// What every lobby dialog shares: the base of the dialogs the session keeps
// in its list of open dialogs, and the small steps every dialog repeats
// (reading a control's id and text, enabling, limiting an entry field,
// opening a dialog from the lobby dialog archive).
#pragma once

#include <cstdint>
#include <string>

#include "client.h"
#include "dlgLife.h"
#include "lobbyDialogs.h"
#include "mApp.h"
#include "mDialog2.h"
#include "mError.h"
#include "mSuitCase.h"

namespace lobbyClientNS {

class Client;

// Entries of the lobby dialog archive the dialogs are built from.
namespace dlgEntry {
inline constexpr int about = 18, migrate = 19, reconnect = 20, rejoin = 21, chatPrefs = 23, confirmCode = 26;
inline constexpr int newGroup = 27, display = 29, progress = 30, found = 31, find = 32, joinRequest = 33;
inline constexpr int players = 34, idle = 37, migrateAfterGame = 38, statsName = 48;
} // namespace dlgEntry

// The session's place for the open dialog of a kind, as a member of that
// dialog: hold() fills it; when the dialog goes it empties, unless a newer
// dialog of the kind holds it by then.
template <class D>
class sessionHold {
public:
    explicit sessionHold(Client* holder) : session(holder) {}
    sessionHold(sessionHold const&) = delete;
    sessionHold& operator=(sessionHold const&) = delete;
    ~sessionHold()
    {
        if (session && self)
            session->dialogs().forget(self);
    }
    void hold(D* dialog)
    {
        self = dialog;
        if (session)
            session->dialogs().keep(dialog);
    }

private:
    Client* session;
    D* self = nullptr;
};

// A dialog registered with the session it serves while it is open, so that
// the session can close every one when it ends (none: a game opened it
// outside the lobby).
class lobbyDlg : public Qor::mDialog2 {
public:
    // The session comes first: sessionDlg hands its own on.
    static constexpr bool takesSession = true;
    lobbyDlg(Client* session, Qor::mSuitCase* archive, int entry, bool modal);
    ~lobbyDlg() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override = 0;

private:
    Client* const registeredWith;
};

// The steps every dialog's constructor ends with: raised above the lobby
// window, anchored to the display and shown.
void showLobbyDialog(Qor::mDialog2& dialog);
// A control's text ("" when the control is missing or has none).
std::string ctlText(Qor::mDialog& dialog, std::uint32_t id);
void setCtlText(Qor::mDialog& dialog, std::uint32_t id, char const* text);
void enableCtl(Qor::mDialog& dialog, std::uint32_t id, bool on);
bool ctlSelected(Qor::mDialog& dialog, std::uint32_t id);
void limitEntry(Qor::mDialog& dialog, std::uint32_t id, int characters);

// Opens the archive, builds one dialog from it with `make` and releases
// the archive. Null when the archive cannot be opened or the dialog cannot
// be built.
template <class D, class Make>
D* buildLobbyDialog(Make&& make)
{
    Qor::mSuitCase* archive = openLobbyDlgSuitcase();
    if (!archive)
        return nullptr;
    D* d = nullptr;
    try {
        d = make(archive);
    } catch (Qor::mError const& e) {
        Qor::mApp::app->writeLog("A lobby dialog could not be shown: %s", e.getMessage());
    }
    delete archive;
    return d;
}

// The dialog built with the archive as its first argument.
template <class D, class... A>
D* openLobbyDialog(A&&... args)
{
    return buildLobbyDialog<D>([&](Qor::mSuitCase* archive) { return new D(archive, std::forward<A>(args)...); });
}

// The dialogs a game may open outside the lobby take that flag first.
template <class D, class... A>
D* openLobbyDialogNL(bool noLobby, A&&... args)
{
    return buildLobbyDialog<D>(
        [&](Qor::mSuitCase* archive) { return new D(noLobby, archive, std::forward<A>(args)...); });
}

} // namespace lobbyClientNS
