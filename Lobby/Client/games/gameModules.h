// Running a game module: the services the lobby offers a game, and the
// lobby's side of a game's start and end. The windows and dialogs a game's
// start or end closes or opens belong to the lobby window; each goes
// through one of the hooks below (lobbyGameWindows() in dlgHooks.h by
// default), which tests replace with recorders.
#pragma once

#include <string>

#include "lobbyServices.h"

namespace lobbyClientNS {

class Client;

// What a game's start and end ask of the lobby window and its dialogs, for
// the session that asks.
enum class gameEndDialog { askReconnect, tellMigrate };
struct gameWindowHooks {
    // The lobby window's waiting state (the game button pressed).
    void (*setWaitingGame)(Client& session, bool waiting);
    // Before a game starts: the system-message, inactivity and confirmation
    // dialogs close.
    void (*closeLobbyDialogs)(Client& session);
    // The game ended: the chat-preferences, display, help and statistics
    // windows close.
    void (*closeGameWindows)(Client& session);
    // The game ended with a dialog to show; false when it could not be
    // shown (the lobby then reconnects at once).
    bool (*showGameEndDialog)(Client& session, gameEndDialog which);
    // The lobby reconnects after a game of several.
    void (*showReconnectSprite)(Client& session);
    // An online game started: the server used is remembered.
    void (*saveLastConnect)(Client& session);
    // The help window: show on the archive's page, or close.
    void (*helpWindow)(Client& session, bool show, bool noLobby, char const* archive, int page);
    // The statistics window for a player's page, or close.
    void (*statsWindow)(Client& session, bool show, bool noLobby, char const* name, char const* page);
    // The display-settings and chat-preferences dialogs, by show flag.
    void (*displayDialog)(Client& session, bool show, bool noLobby);
    // The chat-preferences dialog takes the game's callbacks (the first or
    // the second form) and its four option flags.
    void (*chatPrefDialog)(Client& session, bool show, bool noLobby, chatPrefCallback callback,
                           chatPrefCallbackEx callbackEx, bool flag1, bool flag2, bool flag3, bool flag4);
};
// The run's hooks: run().gGameWindows.

// The help archive when a game names none.
inline constexpr char const* kLobbyHelpArchive = "Lobby/LobbyHelp.SUI";

// The services record's functions; each does nothing without a session.
namespace services {
void switchDisplay(Qor::mDisplay::displayMode mode, Qor::mDisplay::displayRez rez);
void doDisplayDialog(bool show);
void doDisplayDialogNL(bool show);
void doChatPrefDialog(bool show, bool option1, bool option2, chatPrefCallback callback);
void doChatPrefDialogEx(bool show, bool o1, bool o2, bool o3, bool o4, chatPrefCallbackEx callback);
void doChatPrefDialogExNL(bool show, bool o1, bool o2, bool o3, bool o4, chatPrefCallbackEx callback);
void doHelpDialog(bool show, const char* helpArchive, int page);
void doHelpDialogNL(bool show, const char* helpArchive, int page);
void doStatsDialog(bool show, const char* name, const char* page);
void doStatsDialogNL(bool show, const char* name, const char* page);
void goAway();
void setFailureMessage(const char* text);
void setReservationString(const char* reservation);
void userReturningToLobby();
void userBooted();
bool userClickedIMButton();
bool isIMInterfaceVisible(Qor::mRect<short>* rect);
// Shows or hides the instant-messaging panel: there is none, so nothing
// happens and 0 comes back.
int showIMInterface(bool show, int, int);
int handleChat(const char* line);
bool setIMInterfaceListener(void* listener);
void setGameOwner(const char* owner);
void gameUsersList(void const* users);
void migrateUser(const char* serverAddress, const char* serverPort, const char* ticket);
bool gotoMessageBoards();
void getIMStats(int* first, int* second);
} // namespace services

// Shows a text through the session's raw-text handler (a message dialog for
// a text without a known prefix).
void showSessionText(Client& session, std::string text);

} // namespace lobbyClientNS
