/*
 * Gives the lobby dialogs their registration with the session, access to controls by id, and the
 * session's chat level setting. A lobbyDlg enters the session's list when built and leaves it when
 * destroyed, so closeAll can delete dialogs until the list is empty. The control helpers accept an
 * id the dialog lacks: they then do nothing, or answer empty or false.
 */
#include "dlgBase.h"

#include <algorithm>
#include <string>

#include "client.h"
#include "dlgSession.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"

namespace lobbyClientNS {

lobbyDlg::lobbyDlg(Client* session, Qor::mSuitCase* archive, int entry, bool modal)
    : mDialog2(*archive, entry, modal), registeredWith(session)
{
    if (registeredWith)
        registeredWith->dialogs().opened(this);
}

lobbyDlg::~lobbyDlg()
{
    if (registeredWith)
        registeredWith->dialogs().closed(this);
}

void showLobbyDialog(Qor::mDialog2& dialog)
{
    raiseLobbyDialog(dialog);
    dialog.anchorToDisplay(0, true);
    dialog.setVisible(true);
}

std::uint32_t ctlId(Qor::mLayer* ctl)
{
    return ctl ? ctl->getId() : 0;
}

std::string ctlText(Qor::mDialog& dialog, std::uint32_t id)
{
    Qor::mCtl* c = dialog.getCtl(id);
    char const* t = c ? c->getText() : nullptr;
    return t ? t : "";
}

void setCtlText(Qor::mDialog& dialog, std::uint32_t id, char const* text)
{
    if (Qor::mCtl* c = dialog.getCtl(id))
        c->setText(text);
}

void enableCtl(Qor::mDialog& dialog, std::uint32_t id, bool on)
{
    if (Qor::mCtl* c = dialog.getCtl(id))
        c->setEnabled(on);
}

bool ctlSelected(Qor::mDialog& dialog, std::uint32_t id)
{
    Qor::mCtl* c = dialog.getCtl(id);
    return c && c->isSelected();
}

void limitEntry(Qor::mDialog& dialog, std::uint32_t id, int characters)
{
    // The cast also gives null for a control of another kind, which then keeps its own limit.
    if (auto* edit = dynamic_cast<Qor::mEnhEditCtl*>(dialog.getCtl(id)))
        edit->setTextLimit(characters);
}

void redrawDisplay()
{
    if (Qor::mApp::display)
        Qor::mApp::display->update();
}

void userActive(Client* session)
{
    if (session)
        session->setLastUserEventTime();
}

void quitSession(Client* session, Qor::mDialog* dialog)
{
    // Only one of the two is deleted: a registered dialog is closed by its session, so deleting
    // both would free it twice.
    if (session)
        delete session;
    else
        delete dialog;
}

// --- the session's record of open dialogs ------------------------------------------------

void sessionDialogs::closeAll()
{
    // Each destructor takes its own entry out.
    while (!open_.empty()) {
        lobbyDlg* first = open_.front();
        delete first;
        // Guarantees progress: an entry still in front would otherwise be deleted a second time.
        if (!open_.empty() && open_.front() == first)
            open_.erase(open_.begin());
    }
}

namespace {
char const* const kChatLevelKey = "chatLevel";
}

int Client::keptChatLevel()
{
    std::string const kept = Qor::mApp::app ? Qor::mApp::app->getProfileString("Lobby", kChatLevelKey, "") : "";
    // Exactly one digit counts: "1" gives 1, while "", "3" and "01" give -1.
    return kept == "0" || kept == "1" || kept == "2" ? kept[0] - '0' : -1;
}

void Client::setChatPreferences(int level)
{
    chatLevel_ = static_cast<std::uint32_t>(level);
    // Stores only what keptChatLevel can read back.
    if (Qor::mApp::app && level >= 0 && level <= 2)
        Qor::mApp::app->setProfileString("Lobby", kChatLevelKey, std::to_string(level).c_str());
    // Without a connection the level is kept on this side only.
    if (!conn)
        return;
    tag_lobbyChatLevel r{level};
    conn->sendMessage(qvIdOf<tag_lobbyChatLevel>.wire, &r);
}

void Client::showAboutBox()
{
    setLastUserEventTime();
    openLobbyDialog<aboutBox>(this);
}

} // namespace lobbyClientNS
