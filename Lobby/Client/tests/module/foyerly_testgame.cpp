// A game module for the lobby's tests: its entry starts, refuses or fails
// as the test sets, keeps the record it was given, and its game reports its
// end to the lobby as every game must. Built a second time without its
// entry (FOYERLY_TESTGAME_NOENTRY).
#include "lobbyServices.h"

#define TESTGAME_EXPORT extern "C" __attribute__((visibility("default")))

using namespace lobbyClientNS;

namespace {

int mode = 0;
int cleanups = 0;
lobbyServices const* lastServices = nullptr;

class testGame : public gameClient {
public:
    explicit testGame(gameClientListener* l) : gameClient(l) {}
    ~testGame() override { listener->deletionCallback(this); }
};

testGame* running = nullptr;

} // namespace

// 0: a game starts; 1: no game; 2: no game, after two failure texts.
TESTGAME_EXPORT void testgame_setMode(int m) { mode = m; }
TESTGAME_EXPORT lobbyServices const* testgame_services() { return lastServices; }
TESTGAME_EXPORT int testgame_cleanups() { return cleanups; }
TESTGAME_EXPORT gameClient* testgame_running() { return running; }
// The player leaves the game.
TESTGAME_EXPORT void testgame_end()
{
    testGame* g = running;
    running = nullptr;
    delete g;
}

#ifndef FOYERLY_TESTGAME_NOENTRY
TESTGAME_EXPORT gameClient* gameEntryPoint(lobbyServices const* services, gameClientListener* listener)
{
    lastServices = services;
    if (mode == 2) {
        services->setFailureMessage("first text");
        services->setFailureMessage("second text");
    }
    if (mode != 0)
        return nullptr;
    running = new testGame(listener);
    return running;
}
#endif

// Called after the game object is gone, or without a game at all.
TESTGAME_EXPORT void gameCleanupEntry()
{
    ++cleanups;
    running = nullptr;
}
