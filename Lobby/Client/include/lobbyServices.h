// The binary contract between the lobby client and the game modules it
// loads: the services record the lobby hands to a game's entry point (kept
// alive for the game's whole life), the listener through which the game
// reports its end, and the game handle the lobby holds. The lobby and every
// game module are built from this one definition, so the order and types of
// the fields are fixed: a new field goes at the end.
#ifndef QV_LOBBY_CLIENT_LOBBYSERVICES_H
#define QV_LOBBY_CLIENT_LOBBYSERVICES_H

#include <cstdint>

#include <mDisplay.h>
#include <mGeometry.h>

namespace Qor {
class mModule;
}

namespace lobbyClientNS {

class gameClient;

// The lobby's listener for a running game. The game's destructor calls
// deletionCallback with itself before it returns; the lobby then forgets the
// game and must not touch the object, which is still being destroyed.
class gameClientListener {
public:
    virtual void deletionCallback(gameClient* game) = 0;
    virtual void onConnect() {}
    virtual void onReconnect(const char* text) { (void)text; }
    virtual void onEliminated(bool flag) { (void)flag; }

protected:
    ~gameClientListener() = default;
};

// A running game as the lobby sees it: deleting it ends the game.
class gameClient {
public:
    explicit gameClient(gameClientListener* l) : listener(l) {}
    gameClient(gameClient const&) = delete;
    gameClient& operator=(gameClient const&) = delete;
    virtual ~gameClient() = default;

    gameClientListener* listener;
    std::uint32_t word = 0;
    bool flag1 = false;
    bool flag2 = false;
};

using chatPrefCallback = void (*)(int level, bool flag);
using chatPrefCallbackEx = void (*)(int level, bool flag1, bool flag2);

// Filled anew by the lobby at every game start. Services are plain
// functions; each does nothing when the lobby has no client object.
struct lobbyServices {
    Qor::mModule* netModule; // the networking library ("newConnection3")
    char const* userName;
    char const* netKey; // the player's key: only for setKey, never shown
    char const* gameServiceName;
    bool onlinePlay;
    bool singleGame;
    void (*switchDisplay)(Qor::mDisplay::displayMode mode, Qor::mDisplay::displayRez rez);
    void (*doDisplayDialog)(bool show);
    void (*doChatPrefDialog)(bool show, bool option1, bool option2, chatPrefCallback callback);
    void (*doHelpDialog)(bool show, const char* helpArchive, int page);
    void (*goAway)();
    char const* requestedGame;
    void (*doStatsDialog)(bool show, const char* name, const char* page);
    void (*doChatPrefDialogEx)(bool show, bool option1, bool option2, bool option3, bool option4,
                               chatPrefCallbackEx callback);
    Qor::mModule* gameModule; // the game's own module object
    void (*doDisplayDialogNL)(bool show);
    void (*doChatPrefDialogExNL)(bool show, bool option1, bool option2, bool option3, bool option4,
                                 chatPrefCallbackEx callback);
    void (*doHelpDialogNL)(bool show, const char* helpArchive, int page);
    void (*doStatsDialogNL)(bool show, const char* name, const char* page);
    void (*setFailureMessage)(const char* text);
    std::uint32_t reserved24; // always 0
    void (*setReservationString)(const char* reservation);
    void (*userReturningToLobby)();
    bool (*userClickedIMButton)();
    bool (*isIMInterfaceVisible)(Qor::mRect<short>* rect);
    int (*handleChat)(const char* line);
    bool (*setIMInterfaceListener)(void* listener);
    void (*setGameOwner)(const char* owner);
    void (*gameUsersList)(void const* users);
    void (*migrateUser)(const char* serverAddress, const char* serverPort, const char* ticket);
    void (*userBooted)();
    bool (*gotoMessageBoards)();
    void (*getIMStats)(int* first, int* second);
    // The seat's token from the lobby server's hand-over (32 hex digits), or
    // null: the game server finds the reserved seat by it.
    char const* reservationToken;
};

} // namespace lobbyClientNS

extern "C" {
// A game module's two entries, found by name. gameEntryPoint gives the new
// game's handle, or null when the game did not start.
typedef lobbyClientNS::gameClient* (*gameEntryPointProc)(lobbyClientNS::lobbyServices const* services,
                                                         lobbyClientNS::gameClientListener* listener);
typedef void (*gameCleanupEntryProc)();
}

#endif
