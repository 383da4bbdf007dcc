/*
 * Opens the lobby window's popup menus and carries out the commands of their items. openLobbyMenu
 * builds a menu from the archive, fits its items to the current mode through adjustItems, and
 * leaves it in the window's openMenu, which holds one menu at a time. runMenuCommand later
 * receives only an item id and acts through the window's client. The two halves share the item ids
 * and the helpMenuItems list, so that list must keep its order while a menu is open.
 */
#include "lobbyMenus.h"

#include <string>

#include "client.h"
#include "dlgGroup.h"
#include "dlgSession.h"
#include "helpStats.h"
#include "lobbyControls.h"
#include "mButton.h"
#include "mDisplay.h"
#include "mList.h"
#include "mPopup.h"

namespace lobbyClientNS {

namespace {

void adjustItems(lobbyControls& w, Qor::mPopup& menu, int entry)
{
    bool const onlineLobby = w.online && !w.singleGame;
    switch (entry) {
    case lobbyMenu::gameEntry:
        menu.setItemText(lobbyMenu::changePlayer,
                         w.online ? "Change player or go offline..." : "Change player or go online...");
        break;
    case lobbyMenu::helpEntry:
        // The id carries the index: page k gets firstHelpPage + k, and runMenuCommand subtracts
        // the same base to find the page again.
        for (std::size_t k = 0; k < w.helpMenuItems.size(); ++k)
            menu.insert(lobbyMenu::firstHelpPage + std::uint32_t(k), w.helpMenuItems[k].first.c_str(), nullptr, -1);
        break;
    case lobbyMenu::optionsEntry:
        menu.enableItem(lobbyMenu::chatPrefs, onlineLobby);
        break;
    case lobbyMenu::playerEntry:
        for (std::uint32_t item :
             {lobbyMenu::whoIsPlaying, lobbyMenu::joinPlayer, lobbyMenu::findPlayer, lobbyMenu::myStats})
            menu.enableItem(item, onlineLobby);
        break;
    default:
        break;
    }
}

// The player chosen in the Players list, without the marks a row may
// carry before the name and after it; none when no row is chosen.
std::string chosenPlayer(lobbyControls& w)
{
    Qor::mListCtl* list = w.userList;
    int const at = list ? list->getSelectedIndex() : -1;
    if (at < 0 || at >= list->getCount())
        return {};
    std::string name = w.userRowName(*list->getItem(at));
    // Strips the blanks before the name. For a name of blanks only, the search returns npos and
    // erase clears the whole string, which openFind treats as no player chosen.
    name.erase(0, name.find_first_not_of(' '));
    return name;
}

void openFind(lobbyControls& w, Client& c, bool join)
{
    // One find dialog serves both commands, so while it is up a second request does nothing, even
    // if it asks for the other kind.
    if (c.dialogs().kept<findUserDlg>())
        return;
    openLobbyDialog<findUserDlg>(&c, join);
    // The player chosen in the list is the one most likely meant.
    std::string const chosen = chosenPlayer(w);
    // The dialog is looked up again because opening may have left none; with no player chosen the
    // name field is not touched.
    if (auto* d = c.dialogs().kept<findUserDlg>(); d && !chosen.empty())
        setCtlText(*d, findUserDlg::kNameId, chosen.c_str());
}

} // namespace

bool isLobbyMenu(std::uint32_t id)
{
    // These are the popup ids, not the archive entries: the game menu is entry 51 but popup 57.
    return id == lobbyMenu::gamePopup || id == lobbyMenu::helpPopup || id == lobbyMenu::optionsPopup ||
           id == lobbyMenu::playerPopup;
}

void openLobbyMenu(lobbyControls& w, int entry, Qor::mPushButton* pressed)
{
    // The pointer is cleared right after the delete because the returns below would otherwise
    // leave it pointing at a destroyed menu.
    delete w.openMenu;
    w.openMenu = nullptr;
    Qor::mSuitCase* archive = openLobbyDlgSuitcase();
    if (!archive)
        return;
    try {
        // Stored before the items are adjusted: an error from the constructor leaves the pointer
        // null and nothing is shown, while one from adjustItems is logged and the menu still
        // opens.
        w.openMenu = new Qor::mPopup(*archive, entry, Qor::mApp::display);
        adjustItems(w, *w.openMenu, entry);
    } catch (Qor::mError const& e) {
        Qor::mApp::app->writeLog("A lobby menu could not be opened: %s", e.getMessage());
    }
    delete archive;
    if (!w.openMenu)
        return;
    // The button's position is relative to its parent, so it is converted to display coordinates
    // before use. Without a button the default point is used.
    Qor::mPoint<short> at = pressed ? pressed->getPosition() : Qor::mPoint<short>();
    if (pressed)
        pressed->parentToDisplay(at);
    w.openMenu->showMenu(Qor::mPopup::pfLeft | Qor::mPopup::pfBottom, at);
    redrawDisplay();
}

void runMenuCommand(lobbyControls& w, std::uint32_t item)
{
    Client* c = w.client;
    if (!c)
        return;
    using namespace lobbyMenu;
    // Help ids depend on the list's length and so cannot be switch cases. With five pages, 19002
    // opens index 2, while 19007 falls through to the default and does nothing. The first
    // comparison keeps the unsigned subtraction from wrapping.
    if (item >= firstHelpPage && item - firstHelpPage < w.helpMenuItems.size()) {
        doHelp(*c, false, w.helpMenuItems[item - firstHelpPage].second.c_str(), 0);
        return;
    }
    switch (item) {
    case changePlayer:
        c->changePlayer();
        break;
    case displaySettings:
        if (!c->dialogs().kept<setDisplay>())
            openLobbyDialogNL<setDisplay>(false, c);
        break;
    case findPlayer:
        openFind(w, *c, false);
        break;
    case joinPlayer:
        openFind(w, *c, true);
        break;
    case myStats:
        getPlayerStats(*c, false, c->playerName(), "Overall");
        break;
    case myGroupStats:
        getPlayerStats(*c, false, c->playerName(), w.poppedGroup);
        break;
    case groupStats:
        getPlayerStats(*c, false, nullptr, w.poppedGroup);
        break;
    case about:
        c->showAboutBox();
        break;
    case help:
        doHelp(*c, false, nullptr, 0);
        break;
    case whoIsPlaying:
        c->getPlayerList(kEveryGame);
        break;
    case quit:
        // Destroys the client this function works on, so nothing after the switch may use c.
        delete c;
        break;
    case chatPrefs:
        if (!c->dialogs().kept<chatPref>())
            openLobbyDialogNL<chatPref>(false, c, nullptr, nullptr, false, false, false, false);
        break;
    default:
        break;
    }
}

} // namespace lobbyClientNS
