// The program's spine: start hook, event handler, orderly shutdown, and the
// calls through which the session ends the program or restarts the login.
#pragma once

#include <functional>

#include "mEvent.h"

namespace lobbyClientNS {

class Client;

extern bool bRestarting;
extern bool shuttingDown;
extern bool askedOnline;
extern bool initFailed;

class myEvHandler : public Qor::mEvHandler {
public:
    bool onSysEvent(Qor::mSysEvent const& e) override;
    bool onKbdEvent(Qor::mKbdEvent const& e) override;
    bool onCtlEvent(Qor::mCtlEvent const& e) override;
};

extern myEvHandler* appHandler;

// The command line is parsed this long after start.
constexpr unsigned kCmdLineDelay = 1000;
// The program posts this system event kind to itself when the command line
// is complete.
constexpr int kCmdLineComplete = 9;

bool programStart();
void programTerm();
// The window's place and size into the profile: the lobby's own, also when
// the program ends from a game.
void saveWindowBounds();
void preShutdown();
// Called by the session's destructor; ends the program unless a restart is
// under way.
void removeClient(Client* session);
void setRestarting();
// The whole program: framework up, main loop, framework down; the exit value.
// A test player passes a loop of its own, which runs the main-loop steps
// itself between the steps of its play file and returns once the program
// has quit.
using mainLoop = std::function<void()>;
int runFoyerly(int argc, char const* const* argv, mainLoop const& loop = {});

} // namespace lobbyClientNS
