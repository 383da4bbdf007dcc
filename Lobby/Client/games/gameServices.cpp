// The services a running game calls through its record: plain functions
// that reach the session through `client` and do nothing without one.
#include <cstring>

#include "client.h"
#include "gameModules.h"
#include "lobbyDialogs.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mLaunch.h"
#include "runState.h"
#include "runningSession.h"

namespace lobbyClientNS::services {

// Out-of-range depths are clamped first, then anything but a power of two is dropped: 0 becomes 1
// and 40 becomes 32, while 24 changes nothing.
void switchDisplay(Qor::mDisplay::displayMode mode, Qor::mDisplay::displayRez rez)
{
    std::int32_t r = rez < 1 ? 1 : rez > 32 ? 32 : rez;
    if (r != 1 && r != 2 && r != 4 && r != 8 && r != 16 && r != 32)
        return;
    if (client)
        switchAndConfirm(mode, r);
}

void doDisplayDialog(bool show)
{
    if (client)
        client->run().gGameWindows.displayDialog(*client, show, false);
}

// The NL forms differ from their plain twins only in passing true for the hook's noLobby argument.
void doDisplayDialogNL(bool show)
{
    if (client)
        client->run().gGameWindows.displayDialog(*client, show, true);
}

// The game's callback is the dialog's: the first form takes two flags (the
// last two stay false), the second form all four.
void doChatPrefDialog(bool show, bool option1, bool option2, chatPrefCallback callback)
{
    if (client)
        client->run().gGameWindows.chatPrefDialog(*client, show, false, callback, nullptr, option1, option2, false,
                                                  false);
}

// The first-form callback goes in as null here, so the dialog hook gets exactly one of the two
// callback types from each service.
void doChatPrefDialogEx(bool show, bool o1, bool o2, bool o3, bool o4, chatPrefCallbackEx callback)
{
    if (client)
        client->run().gGameWindows.chatPrefDialog(*client, show, false, nullptr, callback, o1, o2, o3, o4);
}

void doChatPrefDialogExNL(bool show, bool o1, bool o2, bool o3, bool o4, chatPrefCallbackEx callback)
{
    if (client)
        client->run().gGameWindows.chatPrefDialog(*client, show, true, nullptr, callback, o1, o2, o3, o4);
}

// A null archive falls back to the lobby's own help; the page number is passed on unchanged, so it
// then selects a page of that archive.
void doHelpDialog(bool show, const char* helpArchive, int page)
{
    if (client)
        client->run().gGameWindows.helpWindow(*client, show, false, helpArchive ? helpArchive : kLobbyHelpArchive,
                                              page);
}

void doHelpDialogNL(bool show, const char* helpArchive, int page)
{
    if (client)
        client->run().gGameWindows.helpWindow(*client, show, true, helpArchive ? helpArchive : kLobbyHelpArchive, page);
}

// A null name means the session's own player and a null page means the current game's title, so a
// game can ask for its usual statistics with two nulls.
void doStatsDialog(bool show, const char* name, const char* page)
{
    if (client)
        client->run().gGameWindows.statsWindow(*client, show, false, name ? name : client->playerName(),
                                               page ? page : client->game().title.c_str());
}

void doStatsDialogNL(bool show, const char* name, const char* page)
{
    if (client)
        client->run().gGameWindows.statsWindow(*client, show, true, name ? name : client->playerName(),
                                               page ? page : client->game().title.c_str());
}

// Only posts a quit request; the call returns to the game, and the quit is carried out later.
void goAway()
{
    if (client)
        Qor::postQuitRequest();
}

// Unlike most services here this needs no session, since the text is kept in the run's state. The
// old message is dropped first, so a null text clears it.
void setFailureMessage(const char* text)
{
    run().failureMsg.reset();
    if (text)
        run().failureMsg = text;
}

// The reservation is saved under the player's name, the same name userReturningToLobby passes when
// it frees it. A null reservation leaves the saved one alone.
void setReservationString(const char* reservation)
{
    if (client && reservation)
        Client::saveReservationString(reservation, client->playerName());
}

void userReturningToLobby()
{
    if (client)
        Client::freeReservationString(client->playerName(), true, client->connectFailed());
}

// Being booted ends the reservation just as a normal return to the lobby does.
void userBooted()
{
    userReturningToLobby();
}

bool userClickedIMButton()
{
    return false;
}

// The rectangle is filled with the whole port area even though the answer is false, so a caller
// that reads it regardless finds set values.
bool isIMInterfaceVisible(Qor::mRect<short>* rect)
{
    if (rect)
        *rect = Qor::mDisplay::portRect;
    return false;
}

int showIMInterface(bool, int, int)
{
    return 0;
}

int handleChat(const char*)
{
    return 0;
}

// The result tells the game whether a session was there to take the listener. The pointer is
// handed on as it is, null included.
bool setIMInterfaceListener(void* listener)
{
    if (!client)
        return false;
    client->setIMListener(listener);
    return true;
}

void setGameOwner(const char*) {}

void gameUsersList(void const*) {}

// A newer order replaces one still pending.
void migrateUser(const char* serverAddress, const char* serverPort, const char* ticket)
{
    if (client)
        client->orderMigration(serverAddress, serverPort, ticket);
}

bool gotoMessageBoards()
{
    return true;
}

void getIMStats(int* first, int* second)
{
    // Either pointer may be null when the game wants just one of the figures; both are reported as
    // zero.
    if (first)
        *first = 0;
    if (second)
        *second = 0;
}

} // namespace lobbyClientNS::services
