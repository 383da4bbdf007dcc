// How a lobby dialog lives and ends: the events that answer it, and the base
// that serves one session, counts each event as the player's activity and
// closes the dialog in one of the ways every dialog ends.
#pragma once

#include <cstdint>
#include <utility>

namespace Qor {
class mDialog;
class mLayer;
} // namespace Qor

namespace lobbyClientNS {

class Client;

// Event codes of the dialogs' controls; the dialog reports Return and
// Escape itself, with its own id.
namespace dlgCode {
inline constexpr int returnKey = 1, changed = 1, escape = 2, clicked = 2, released = 2, doubleClick = 4;
}

// What a dialog's event is: Return or Escape of the dialog itself, or a
// click on one of its buttons.
inline bool isReturn(std::uint32_t from, std::uint32_t dialogId, int code)
{
    return from == dialogId && code == dlgCode::returnKey;
}
inline bool isEscape(std::uint32_t from, std::uint32_t dialogId, int code)
{
    return from == dialogId && code == dlgCode::escape;
}
inline bool isClick(std::uint32_t from, std::uint32_t button, int code)
{
    return from == button && code == dlgCode::clicked;
}
// Return or Escape of a dialog with one way out, or a click on its button.
inline bool isDismiss(std::uint32_t from, std::uint32_t dialogId, std::uint32_t closeId, int code)
{
    return from == dialogId ? (code == dlgCode::returnKey || code == dlgCode::escape) : isClick(from, closeId, code);
}

// The answer of a two-button dialog: Return or its yes button, Escape or
// its no button; none for every other event.
enum class dlgAnswer { none, yes, no };
inline dlgAnswer answerOf(std::uint32_t from, std::uint32_t dialogId, std::uint32_t yesId, std::uint32_t noId, int code)
{
    if (isReturn(from, dialogId, code) || isClick(from, yesId, code))
        return dlgAnswer::yes;
    if (isEscape(from, dialogId, code) || isClick(from, noId, code))
        return dlgAnswer::no;
    return dlgAnswer::none;
}

std::uint32_t ctlId(Qor::mLayer* ctl);
void redrawDisplay();
// Player activity, told to the session when there is one.
void userActive(Client* session);
// Ends the session, whose end closes every dialog (this one too) and the
// program; without a session only the dialog goes.
void quitSession(Client* session, Qor::mDialog* dialog);

// The base of a dialog that serves a session (none when a game opened it
// outside the lobby). Base is Qor::mDialog2, or lobbyDlg for a dialog the
// session closes with the others it keeps. The dialog answers its events in
// onEvent, after they count as the player's activity, and may end itself
// there: nothing of it is touched once onEvent returns.
template <class Base>
class sessionDlg : public Base {
public:
    bool handleCtlEvent(Qor::mLayer* ctl, int code) final
    {
        userActive(session);
        onEvent(ctlId(ctl), code);
        return true;
    }

protected:
    // A base that registers with its session (lobbyDlg) is handed it first.
    template <class... A>
    requires(!requires { Base::takesSession; }) explicit sessionDlg(Client* served, A&&... base)
        : Base(std::forward<A>(base)...), session(served)
    {
    }
    template <class... A>
    requires requires { Base::takesSession; }
    explicit sessionDlg(Client* served, A&&... base) : Base(served, std::forward<A>(base)...), session(served) {}
    virtual void onEvent(std::uint32_t from, int code) = 0;
    void close() { delete this; }
    void closeAndRedraw()
    {
        delete this;
        redrawDisplay();
    }
    void quit() { quitSession(session, this); }

    Client* const session;
};

} // namespace lobbyClientNS
