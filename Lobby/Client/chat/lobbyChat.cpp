// The lobby window's lists of users and groups, its two chat views, the Send
// buttons and the help pages games add to the Help menu.
#include <cstring>
#include <strings.h>

#include "chatQueue.h"
#include "client.h"
#include "dlgLife.h"
#include "lobbyControls.h"
#include "mApp.h"
#include "mButton.h"
#include "mDisplay.h"
#include "mEditCtl.h"
#include "mList.h"

namespace lobbyClientNS {

namespace {

constexpr unsigned long kRed = 0xFF0000, kGreen = 0x008000;

// The position of the item whose whole text is `text`, or -1.
int itemWithText(Qor::mListCtl* list, char const* text)
{
    for (int i = 0; i < list->getCount(); ++i)
        if (list->getItem(i)->text == text)
            return i;
    return -1;
}

void addItem(Qor::mListCtl* list, std::uint32_t listId, char const* name)
{
    // The comparison is exact, case included, and covers the whole row text. A name already listed
    // is skipped, so a repeated announcement makes no second row.
    if (!list || !name || itemWithText(list, name) >= 0)
        return;
    list->insert(listId, name, nullptr, -1);
    redrawDisplay();
}

// What a row of a player at a game adds after the name.
std::string gameMark(std::string const& title)
{
    return " (" + title + ")";
}

} // namespace

// Cuts off the mark that setUserGame appended, rebuilding it from the title stored under the row's
// id. With the title "Chess", "Ann (Chess)" gives "Ann". A name that itself ends in brackets stays
// whole, because only the recorded title is removed.
std::string lobbyControls::userRowName(Qor::mLItem const& row) const
{
    auto const game = userGames.find(row.id);
    if (game == userGames.end())
        return row.text;
    std::string const after = gameMark(game->second);
    return row.text.ends_with(after) ? row.text.substr(0, row.text.size() - after.size()) : row.text;
}

// A user shows as the name or as the name after one space; either may carry
// the title of the game he is at.
int lobbyControls::userItem(char const* name, bool& spaced) const
{
    spaced = false;
    if (!userList || !name)
        return -1;
    std::string const after = std::string(" ") + name;
    for (int i = 0; i < userList->getCount(); ++i) {
        std::string const shown = userRowName(*userList->getItem(i));
        if (shown == name || shown == after) {
            spaced = shown == after;
            return i;
        }
    }
    return -1;
}

void lobbyControls::addUser(std::uint32_t listId, char const* name)
{
    // The search sees through game marks. The check in addItem compares whole rows, so on its own
    // it would miss "Ann (Chess)" and list Ann a second time.
    bool spaced = false;
    if (userList && name && userItem(name, spaced) < 0)
        addItem(userList, listId, name);
}

void lobbyControls::setUserGame(char const* name, char const* title)
{
    bool spaced = false;
    int const at = userItem(name, spaced);
    if (at < 0)
        return;
    Qor::mLItem const& row = *userList->getItem(at);
    std::uint32_t const id = row.id;
    // The bare name must be taken before userGames changes, since the old title is needed to strip
    // the old mark. Going from Chess to Go, "Ann (Chess)" becomes "Ann" and then "Ann (Go)".
    std::string text = userRowName(row);
    if (title && *title) {
        userGames[id] = title;
        text += gameMark(title);
    } else {
        userGames.erase(id);
    }
    if (text != row.text) {
        userList->setItemText(id, text.c_str());
        redrawDisplay();
    }
}

void lobbyControls::addGroup(std::uint32_t listId, char const* name)
{
    addItem(groupList, listId, name);
}

void lobbyControls::removeGroup(char const* name)
{
    if (!groupList || !name)
        return;
    int const at = itemWithText(groupList, name);
    if (at >= 0)
        groupList->removeItem(at);
    redrawDisplay();
}

void lobbyControls::removeUser(char const* name)
{
    if (!userList || !name)
        return;
    bool spaced = false;
    int const at = userItem(name, spaced);
    if (at >= 0) {
        // The id is looked up by position, so this comes before removeItem: afterwards the
        // position would belong to another row or to none.
        userGames.erase(userList->idAtPosition(at));
        userList->removeItem(at);
        if (client)
            enableGroupButtons(int(client->group().state), client->group().leader);
    }
    redrawDisplay();
}

void lobbyControls::displayMessage(char const* name, char const* text, bool, bool red, bool green)
{
    if (!chatView || !chatQueue)
        return;
    // Red is tested first, so a line flagged both red and green shows red. With neither flag the
    // colour is 0, the view's own.
    chatQueue->appendChat(name, text, false, red ? kRed : green ? kGreen : 0);
    if (client) {
        // The text is kept as it arrived, not as the queue cleaned it; showKeptChat passes it
        // through appendChat, which cleans it again.
        client->keepChatLine({name != nullptr, name ? name : "", text ? text : "", red, green});
    }
    redrawDisplay();
}

void lobbyControls::showKeptChat()
{
    if (!client || !chatView || !chatQueue)
        return;
    // Goes straight to the queue, because displayMessage would keep each line once more while this
    // loop runs over the kept lines.
    for (auto const& l : client->keptChat())
        chatQueue->appendChat(l.named ? l.name.c_str() : nullptr, l.text.c_str(), false,
                              l.red     ? kRed
                              : l.green ? kGreen
                                        : 0);
    redrawDisplay();
}

void lobbyControls::displayGroupMessage(char const* name, char const* text, bool)
{
    if (!groupChatView || !groupChatQueue)
        return;
    // The system's notices (members come and go) are red as in the lobby chat.
    bool const system = name && ::strcasecmp(name, "system") == 0;
    groupChatQueue->appendChat(name, text, false, system ? kRed : 0);
}

// One line of chat from this player: sent as typed; the lobby echoes it.
template <class Record>
void sendLine(Connection3* conn, char const* userName, char const* text)
{
    if (!text || !*text || !conn)
        return;
    Record r{};
    r.number = 0;
    // The record's fields are plain char pointers, hence the casts. It only borrows both strings,
    // which stay the caller's.
    r.userName = const_cast<char*>(userName);
    r.text = const_cast<char*>(text);
    conn->sendMessage(qvIdOf<Record>.wire, &r);
}

void lobbyControls::sendChat(char const* text)
{
    sendLine<tag_lobbyChat>(conn, client ? client->playerName() : "", text);
}

void lobbyControls::sendGroupChat(char const* text)
{
    sendLine<tag_lobbyGroupChat>(conn, client ? client->playerName() : "", text);
}

void lobbyControls::addHelpMenuItem(char const* menuText, char const* helpName)
{
    if (!menuText || !helpName)
        return;
    // The first page added under a menu text wins; a later one whose text differs only in case is
    // dropped.
    for (auto const& item : helpMenuItems)
        if (::strcasecmp(item.first.c_str(), menuText) == 0)
            return;
    helpMenuItems.emplace_back(menuText, helpName);
}

// Returns true when the id belongs to the lobby window, even if the click then has no effect, and
// false so that the caller can try it elsewhere.
bool lobbyControls::handleMessageCtl(std::uint32_t id)
{
    auto sendFrom = [&](Qor::mEditCtl* entry, void (lobbyControls::*send)(char const*)) {
        if (!conn || !entry)
            return;
        std::string const text = entry->getText() ? entry->getText() : "";
        (this->*send)(text.c_str());
        entry->setText("");
        // The comparison serves as the index: 0 for the lobby entry, 1 for the group entry. The
        // entry is emptied at once, without waiting for the lobby's echo.
        refusalSaid[entry == groupChatEdit] = false;
    };
    if (id == lobbyId::sendButton) {
        sendFrom(chatEdit, &lobbyControls::sendChat);
    } else if (id == lobbyId::groupSendButton) {
        sendFrom(groupChatEdit, &lobbyControls::sendGroupChat);
    } else if (id == lobbyId::gameListUp) {
        moveGameListUp();
    } else if (id == lobbyId::gameListDown) {
        moveGameListDown();
    } else if (client && id >= baseID && id < baseID + std::uint32_t(client->games().buttons) &&
               !(id >= lobbyId::chatEditTab && id <= lobbyId::groupListTab)) {
        // The id range covers every button, and there may be more buttons than records. A click on
        // a button without a record is taken but does nothing; the list buttons below follow the
        // same rule.
        if (int(id - baseID) < recordCount())
            gameButtonClicked(int(id - baseID));
    } else if (client && id >= listBaseID && id < listBaseID + std::uint32_t(client->games().buttons)) {
        if (int(id - listBaseID) < recordCount())
            client->getPlayerList(id - listBaseID);
    } else {
        return false;
    }
    return true;
}

} // namespace lobbyClientNS
