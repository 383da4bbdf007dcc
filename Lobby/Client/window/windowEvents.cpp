// What the lobby window does with the events no dialog took: its controls'
// events (chat entries, lists, group buttons, menu buttons, the menus'
// choices) and the keys typed anywhere in the window (into the active chat
// entry; Return sends, the arrows recall, F4 lists the players, control-Q
// quits).
#include <string>

#include "chatEntryWords.h"
#include "chatQueue.h"
#include "client.h"
#include "dlgLife.h"
#include "dlgGroup.h"
#include "lobbyControls.h"
#include "lobbyMenus.h"
#include "mButton.h"
#include "mDisplay.h"
#include "mEditCtl.h"
#include "mLatin1.h"
#include "mList.h"
#include "mPopup.h"

namespace lobbyClientNS {

namespace {

// kSelected and kClicked share the value 2; which one is meant depends on the control that sent
// the event.
constexpr int kSelected = 2, kPressed = 3, kDoubleClicked = 5, kClicked = 2;
constexpr std::uint32_t kFrameworkId = 32001;
constexpr unsigned long kRefusalRed = 0xFF0000;

// An empty result means that there is no list, no selection or no such item, and callers treat
// these alike.
std::string selectedText(Qor::mListCtl* list)
{
    if (!list || list->getSelectedIndex() < 0)
        return {};
    Qor::mLItem* item = list->getItem(list->getSelectedIndex());
    return item ? item->text : std::string();
}

void putCaretAtEnd(Qor::mEditCtl* edit)
{
    char const* t = edit->getText();
    edit->setSelect(t ? int(std::char_traits<char>::length(t)) : 0, 0);
}

} // namespace

// Picking a row does not count as user activity in onCtlEvent, but a double click does, since its
// code is not listed here.
bool lobbyControls::isListSelection(Qor::mCtlEvent const& e) const
{
    return (e.id == lobbyId::userList || e.id == lobbyId::groupList) && (e.code == kSelected || e.code == kPressed);
}

bool lobbyControls::onCtlEvent(Qor::mCtlEvent const& e)
{
    // The framework's own id passes on to the next handler.
    if (e.id == kFrameworkId)
        return false;
    // A Send with no connection to send on is no activity either.
    bool const idleSend = !conn && (e.id == lobbyId::sendButton || e.id == lobbyId::groupSendButton);
    if (client && !isListSelection(e) && !idleSend)
        client->setLastUserEventTime();
    // The result is ignored on purpose of the return below: apart from the framework's id, every
    // event counts as taken, even if nothing acted on it.
    handleWindowCtl(e);
    return true;
}

// Works in two stages. The first switch serves the chat entries and lists, which react to several
// event codes; the second sees only clicks from the other controls. The result tells whether the
// id was recognised, not whether anything was done.
bool lobbyControls::handleWindowCtl(Qor::mCtlEvent const& e)
{
    // State 0 means being in no group, and is also used when there is no client. Joining requires
    // 0; leaving requires anything else.
    std::uint32_t const state = client ? client->group().state : 0;
    switch (e.id) {
    case lobbyId::chatEdit:
    case lobbyId::groupChatEdit: {
        Qor::mEditCtl* entry = e.id == lobbyId::chatEdit ? chatEdit : groupChatEdit;
        // Pressing in an entry makes it the target for keys typed anywhere in the window, through
        // lobbyEditActive.
        if (e.code == kPressed)
            lobbyEditActive = e.id == lobbyId::chatEdit;
        else if (e.code == Qor::mEnhEditCtl::evRefused)
            sayRefusal(entry);
        return true;
    }
    case lobbyId::userList:
    case lobbyId::groupList:
        if ((e.code == kSelected || e.code == kPressed) && client)
            enableGroupButtons(int(client->group().state), client->group().leader);
        else if (e.code == kDoubleClicked && e.id == lobbyId::userList)
            copyClickedUser();
        return true;
    default:
        break;
    }
    // Other events from the window's own controls are reported as handled without any effect.
    if (e.code != kClicked)
        return isWindowControl(e.id);
    switch (e.id) {
    case lobbyId::createGroup:
        openLobbyDialog<createGroup>(client);
        return true;
    case lobbyId::joinGroup: {
        std::string const group = selectedText(groupList);
        if (groupList && !group.empty() && state == 0 && client)
            joinGroup(group);
        return true;
    }
    case lobbyId::leaveGroup:
        if (state != 0)
            sendGroupRequest(qvIdOf<tag_lobbyLeaveGroup>.wire, "");
        return true;
    case lobbyId::listGroup:
        if (groupList) {
            std::string name = selectedText(groupList);
            // The player's own private group is listed to him marked so.
            if (state != 0 && client && name == std::string(client->group().name) + " (private)")
                name = client->group().name;
            // With no row selected, a player who is in a group asks about his own.
            if (name.empty() && state != 0 && client)
                name = client->group().name;
            if (!name.empty())
                sendGroupRequest(qvIdOf<tag_lobbyListGroup>.wire, name);
        }
        return true;
    case lobbyId::gameMenu:
        openLobbyMenu(*this, lobbyMenu::gameEntry, gameMenuButton);
        return true;
    case lobbyId::helpMenu:
        openLobbyMenu(*this, lobbyMenu::helpEntry, helpMenuButton);
        return true;
    case lobbyId::optionsMenu:
        openLobbyMenu(*this, lobbyMenu::optionsEntry, optionsMenuButton);
        return true;
    case lobbyId::playerMenu:
        openLobbyMenu(*this, lobbyMenu::playerEntry, playerMenuButton);
        return true;
    default:
        break;
    }
    // A choice arrives under the menu's own id, and the command itself is read from the open menu.
    if (isLobbyMenu(e.id) && openMenu) {
        runMenuCommand(*this, openMenu->getSelected());
        return true;
    }
    // handleMessageCtl is tried only for ids that are not the window's own.
    return isWindowControl(e.id) || handleMessageCtl(e.id);
}

// Keep this list in step with the cases of handleWindowCtl; it decides what that method returns
// for events it does not act on.
bool lobbyControls::isWindowControl(std::uint32_t id) const
{
    switch (id) {
    case lobbyId::chatEdit:
    case lobbyId::groupChatEdit:
    case lobbyId::userList:
    case lobbyId::groupList:
    case lobbyId::createGroup:
    case lobbyId::joinGroup:
    case lobbyId::leaveGroup:
    case lobbyId::listGroup:
    case lobbyId::gameMenu:
    case lobbyId::helpMenu:
    case lobbyId::optionsMenu:
    case lobbyId::playerMenu:
        return true;
    default:
        return isLobbyMenu(id);
    }
}

// client must not be null here; the joinGroup case tests it before calling.
void lobbyControls::joinGroup(std::string const& group)
{
    client->setGroupMember(2);
    sendGroupRequest(qvIdOf<tag_lobbyJoinGroup>.wire, group);
}

void lobbyControls::sendGroupRequest(unsigned long id, std::string const& name)
{
    if (!conn)
        return;
    // The three group requests share one layout: the group's name.
    tag_lobbyJoinGroup r{};
    // The message only borrows the characters of name, so name has to stay alive at least until
    // sendMessage returns. The cast is needed because the field is not const.
    r.groupName = const_cast<char*>(name.c_str());
    conn->sendMessage(id, &r);
}

void lobbyControls::copyClickedUser()
{
    // Uses the row that was clicked, not the selected one, and gives null when there is no list.
    Qor::mLItem const* row = userList ? userList->getItem(userList->itemPosition(userList->getClicked(), -1)) : nullptr;
    if (!row)
        return;
    std::string name = userRowName(*row);
    // At most one leading space is removed, so the clipboard gets the name without the row's
    // padding.
    if (name.starts_with(' '))
        name.erase(0, 1);
    Qor::mApp::app->SetClipboard(name);
}

// --- keys ----------------------------------------------------------------------------------

Qor::mEditCtl* lobbyControls::activeEntry() const
{
    // The group entry is used only while its pane is shown. Hiding the pane sends typing to the
    // lobby entry even if the group entry was active last.
    return !lobbyEditActive && groupPaneShown ? groupChatEdit : chatEdit;
}

// Compares the text length before and after passing the key on. Only growth moves the focus to the
// entry, so a character that was refused leaves the focus where it was. The caret goes to the end
// first so that typed text is appended.
void lobbyControls::typeIntoEntry(Qor::mKbdEvent const& e)
{
    Qor::mEditCtl* target = activeEntry();
    if (!target)
        return;
    std::size_t const before = std::char_traits<char>::length(target->getText() ? target->getText() : "");
    putCaretAtEnd(target);
    target->handleKbd(e);
    std::size_t const after = std::char_traits<char>::length(target->getText() ? target->getText() : "");
    if (after > before) {
        target->grabFocus();
        putCaretAtEnd(target);
    }
}

void lobbyControls::sendActiveEntry()
{
    bool const group = !lobbyEditActive && groupPaneShown;
    Qor::mEditCtl* entry = group ? groupChatEdit : chatEdit;
    if (!entry)
        return;
    // The text is copied because the entry is cleared below, after the history and the send have
    // used it.
    std::string const text = entry->getText() ? entry->getText() : "";
    addChatHistory(text.c_str(), group);
    if (group)
        sendGroupChat(text.c_str());
    else
        sendChat(text.c_str());
    entry->setText("");
    // Sending starts a new line, so the next refused character in this entry is reported again.
    refusalSaid[group] = false;
}

// Reports a refused character once per line in the queue of the pane concerned. refusalSaid is
// indexed by the bool: false for the lobby, true for the group.
void lobbyControls::sayRefusal(Qor::mEditCtl* entry)
{
    bool const group = entry == groupChatEdit;
    cChatQueue* queue = group ? groupChatQueue : chatQueue;
    if (!entry || !queue || refusalSaid[group])
        return;
    refusalSaid[group] = true;
    std::string const line = chatRefusalLine(*entry);
    queue->appendChat(nullptr, line.c_str(), false, kRefusalRed);
    redrawDisplay();
}

// Replaces what is in the entry with a line from the history of the same pane. When nextChat has
// no line to give, the entry stays as it is.
void lobbyControls::recallChat(bool forward)
{
    bool const group = !lobbyEditActive && groupPaneShown;
    Qor::mEditCtl* entry = group ? groupChatEdit : chatEdit;
    char const* line = nextChat(forward, group);
    if (!entry || !line)
        return;
    entry->setText(line);
    putCaretAtEnd(entry);
}

// Text and command keys are handled separately, so one event can pass through both parts.
// Everything except control-Q returns false, even when it was acted on.
bool lobbyControls::onKbdEvent(Qor::mKbdEvent const& e)
{
    if (client)
        client->setLastUserEventTime();
    if (e.count > 0 && e.chars) {
        // Printable text of ISO 8859-1, and a character it has no byte for,
        // which the entry refuses with a word.
        auto const first = static_cast<unsigned char>(e.chars[0]);
        if ((first >= 32 && first <= 127) || first >= 0xA0 || e.chars[0] == Qor::kNoLatin1Char)
            typeIntoEntry(e);
    }
    // The commands below run on the press only; without this test the release would send or recall
    // a second time.
    if (!e.down)
        return false;
    // Any qualifier turns these keys off, so Return with Control held does not send.
    if (e.qualifiers == Qor::mEvent::kqNone) {
        switch (e.key) {
        case Qor::mKbdEvent::vkReturn:
            sendActiveEntry();
            break;
        case Qor::mKbdEvent::vkUp:
            recallChat(false);
            break;
        case Qor::mKbdEvent::vkDown:
            recallChat(true);
            break;
        case Qor::mKbdEvent::vkF4:
            if (client)
                client->getPlayerList(lobbyMenu::kEveryGame);
            break;
        default:
            break;
        }
        return false;
    }
    // The pointer is copied to a local, and no member may be touched after the delete, because
    // this object may be gone with the client.
    if (e.qualifiers == Qor::mEvent::kqControl && e.key == Qor::mKbdEvent::vkQ) {
        // The session's end ends the program; this window goes with it.
        if (Client* c = client)
            delete c;
        return true;
    }
    return false;
}

// --- chat history --------------------------------------------------------------------------

std::size_t lobbyControls::countChatHistory(bool group)
{
    // The lobby and the group keep separate histories, and the group flag picks one here and in
    // the two methods below.
    return (group ? groupHistory : lobbyHistory).count();
}

void lobbyControls::addChatHistory(char const* text, bool group)
{
    (group ? groupHistory : lobbyHistory).add(text);
}

// Moves within the chosen history, so each call can give a different line; recallChat passes false
// for the up arrow and true for the down arrow.
char const* lobbyControls::nextChat(bool forward, bool group)
{
    return (group ? groupHistory : lobbyHistory).next(forward);
}

} // namespace lobbyClientNS
