// The lobby window: the controls laid directly on the display (chat areas
// and entries, the user and group lists with their buttons, framed panels,
// titles, the game list frame, the menu buttons) and the tiled background
// with its banner. It sits at the front of the event handler chain; the
// session makes one per lobby connection.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backdrop.h"
#include "chatHistory.h"
#include "lobbyLayout.h"
#include "mEvent.h"
#include "mGeometry.h"
#include "smileys.h"

class Connection3;

namespace Qor {
class mBitmap;
class mCompLayer;
class mCtl;
class mEditCtl;
class mLayer;
class mListCtl;
class mLItem;
class mPopup;
class mPushButton;
class mSprite;
class mStaticCtl;
class mSuitCase;
class mTheme;
namespace html {
class MHTMLChatCtl;
}
} // namespace Qor

namespace lobbyClientNS {

class Client;
class cChatQueue;
class myGameContainerCtl;
class myTabCtl;
class myFilledCtl;

// Ids of the window's controls.
namespace lobbyId {
inline constexpr std::uint32_t chatEditTab = 1100, chatEdit = 1101, groupChatEditTab = 999, groupChatEdit = 1115;
inline constexpr std::uint32_t groupSendButton = 1102, sendButton = 1103, chatViewTab = 1104, chatView = 1105;
inline constexpr std::uint32_t groupChatViewTab = 1117, groupChatView = 1116, userListTab = 1106, userList = 1107;
inline constexpr std::uint32_t groupListTab = 1126, groupList = 1125;
inline constexpr std::uint32_t createGroup = 1108, joinGroup = 1109, leaveGroup = 1110, listGroup = 1111;
inline constexpr std::uint32_t firstFrame = 12346, gameListUp = 1123, gameListDown = 1124;
inline constexpr std::uint32_t gameMenu = 1112, playerMenu = 1113, optionsMenu = 1122, helpMenu = 1121;
inline constexpr std::uint32_t gameListTab = 1114, gameArea = 12345;
// The words in the game list's frame while the list holds no game.
inline constexpr std::uint32_t noGamesNote = 12352;
} // namespace lobbyId

inline constexpr std::uint16_t baseID = 1000;
inline constexpr std::uint16_t listBaseID = 2000;

class lobbyControls : public Qor::mEvHandler {
public:
    // The chat views show `smileys` (the run's, from the session that opens
    // the window).
    lobbyControls(char const* userName, bool online, Client* client, smileyPictures& smileys, bool singleGame, bool);
    ~lobbyControls() override;
    lobbyControls(lobbyControls const&) = delete;
    lobbyControls& operator=(lobbyControls const&) = delete;

    // Places every control for the display's port as it is now.
    void reposition();
    void hideBgStuff();
    void showBgStuff();
    void reposBgStuff();
    // The bottom bar across the port's foot, h high.
    void placeBottomBar(int h);

    // Control events and keys (windowEvents.cpp).
    bool onCtlEvent(Qor::mCtlEvent const& event) override;
    bool onKbdEvent(Qor::mKbdEvent const& event) override;
    std::size_t countChatHistory(bool group);
    void addChatHistory(char const* text, bool group);
    char const* nextChat(bool forward, bool group);
    // The menu open now (lobbyMenus.cpp).
    Qor::mPopup* openMenu = nullptr;

    void enableMenu(bool on);
    void enableControls(bool enable, int groupState, bool leader);
    void enableGroupButtons(int groupState, bool leader);
    void setWaitingGame(bool waiting);
    // The session and its lobby connection (null while there is none).
    void setConnection(Client* session, Connection3* connection);

    // What the layout was fed last time (tests compare the places).
    lobbyLayoutInput layoutInput();

    // The lists and the chat (lobbyChat.cpp).
    void addUser(std::uint32_t listId, char const* name);
    void removeUser(char const* name);
    // A listed player is at the game of this title (null or empty: he is
    // not at a game): his row shows the title in parentheses after his name.
    void setUserGame(char const* name, char const* title);
    // The name a row of the Players list shows, without a game's title.
    std::string userRowName(Qor::mLItem const& row) const;
    void addGroup(std::uint32_t listId, char const* name);
    void removeGroup(char const* name);
    void displayMessage(char const* name, char const* text, bool, bool red, bool green);
    // The lobby chat's kept lines of this session, shown again in a new window.
    void showKeptChat();
    void displayGroupMessage(char const* name, char const* text, bool);
    void sendChat(char const* text);
    void sendGroupChat(char const* text);
    void addHelpMenuItem(char const* menuText, char const* helpName);
    // The Send buttons, the game list's page buttons, game buttons and
    // group caps; false for any other control.
    bool handleMessageCtl(std::uint32_t id);

    // The game list (gameList.cpp).
    // `entry`: the button's game-list entry when buttons were skipped
    // before it (-1: the same as its record).
    void addGameButton(Qor::mPushButton* button, unsigned long gameId, char const* gameName, int entry = -1);
    void removeGameButtons();
    void positionGameButtons(int x, int y, int width, int height);
    void moveGameListUp();
    void moveGameListDown();
    void makeGameListItemVisible(int index);
    void hideGameMenu(bool hide);
    void gameButtonClicked(int k);

    struct gameButtonRecord {
        Qor::mPushButton* button = nullptr;
        Qor::mSprite* capSprite = nullptr;
        std::uint32_t gameId = 0;
        std::string gameName;
        int entry = 0;            // in the session's game list
        bool afterHeader = false; // some record before it is a group header
    };
    std::vector<gameButtonRecord> gameButtons;
    int recordCount() const { return int(gameButtons.size()); }
    int firstGameShown = 0;
    int endGameShown = 0;
    cChatQueue* chatQueue = nullptr;
    cChatQueue* groupChatQueue = nullptr;
    // The game of each Players row whose player is at one, by the row's id.
    std::map<std::uint32_t, std::string> userGames;
    // The help pages games add to the Help menu: (menu text, help name).
    std::vector<std::pair<std::string, std::string>> helpMenuItems;

    Connection3* conn = nullptr;
    Client* client = nullptr;
    smileyPictures& smileys;
    bool online = false;
    bool singleGame = false;
    char poppedGroup[128] = {};
    bool groupPaneShown = false;
    bool lobbyEditActive = true;
    bool waitingGame = false;
    bool gameMenuHidden = false;

    myTabCtl* chatEditTab = nullptr;
    Qor::mEditCtl* chatEdit = nullptr;
    myTabCtl* groupChatEditTab = nullptr;
    Qor::mEditCtl* groupChatEdit = nullptr;
    Qor::mPushButton* groupSendButton = nullptr;
    Qor::mPushButton* sendButton = nullptr;
    myTabCtl* chatViewTab = nullptr;
    Qor::html::MHTMLChatCtl* chatView = nullptr;
    myTabCtl* groupChatViewTab = nullptr;
    Qor::html::MHTMLChatCtl* groupChatView = nullptr;
    myTabCtl* userListTab = nullptr;
    Qor::mListCtl* userList = nullptr;
    myTabCtl* groupListTab = nullptr;
    Qor::mListCtl* groupList = nullptr;
    Qor::mPushButton* createGroupButton = nullptr;
    Qor::mPushButton* joinGroupButton = nullptr;
    Qor::mPushButton* leaveGroupButton = nullptr;
    Qor::mPushButton* listGroupButton = nullptr;
    std::array<myGameContainerCtl*, 6> frames{};
    Qor::mPushButton* gameListUpButton = nullptr;
    Qor::mPushButton* gameListDownButton = nullptr;
    Qor::mPushButton* gameMenuButton = nullptr;
    Qor::mPushButton* playerMenuButton = nullptr;
    Qor::mPushButton* optionsMenuButton = nullptr;
    Qor::mPushButton* helpMenuButton = nullptr;
    myTabCtl* gameListTab = nullptr;
    myGameContainerCtl* gameArea = nullptr;
    Qor::mStaticCtl* noGamesNote = nullptr;
    Qor::mBitmap* groupCap = nullptr;

    // The background, all children of the display.
    backdrop bg;
    bool bgShown = false;

private:
    void makeChatColumn(Qor::mSuitCase& parts, Qor::mTheme* theme);
    void makeLists(Qor::mSuitCase& parts, Qor::mTheme* theme);
    void makeFrames();
    void makeMenuButtons(Qor::mTheme* theme);
    void makeGameList();
    void showNoGamesNote(bool on, layoutBox const& inside);
    void applyLayout(lobbyLayout const& places);
    void endGameList();
    // The record's game-list entry kinds (a record without an entry is a
    // top-level game, and so is a game above every header).
    bool isHeader(int record) const;
    bool isChild(int record) const;
    bool isTopLevel(int record) const { return !isChild(record); }
    char const* titleOf(int record) const;
    void makeCap(int record);
    void relayoutFrom(int first);
    // The group pane's seven controls shown or hidden together.
    void showGroupPane(bool show);
    void deleteControls();
    bool handleWindowCtl(Qor::mCtlEvent const& e);
    bool isWindowControl(std::uint32_t id) const;
    bool isListSelection(Qor::mCtlEvent const& e) const;
    void joinGroup(std::string const& group);
    void sendGroupRequest(unsigned long id, std::string const& name);
    void copyClickedUser();
    // The position of the Players row of this name, or -1; `spaced`: the
    // row shows the name after one space.
    int userItem(char const* name, bool& spaced) const;
    Qor::mEditCtl* activeEntry() const;
    void typeIntoEntry(Qor::mKbdEvent const& e);
    void sendActiveEntry();
    void recallChat(bool forward);
    // An entry refused a typed character: the chat says why, once a line.
    void sayRefusal(Qor::mEditCtl* entry);
    chatHistory lobbyHistory, groupHistory;
    bool refusalSaid[2] = {false, false}; // lobby entry, group entry; cleared by a sent line
};

} // namespace lobbyClientNS
