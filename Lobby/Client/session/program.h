// The program's spine: start hook, event handler, orderly shutdown, and the
// calls through which the session ends the program or restarts the login.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "mEvent.h"

namespace lobbyClientNS {

class Client;
struct runState;

// Where one run of the program stands: a restart of the login under way,
// the shutdown begun, the login asked, the start-up failed. A run starts
// with a fresh state (startFreshRun), which holds what else the run keeps
// (runState.h).
class programState {
public:
    programState();
    ~programState();
    programState(programState&&) noexcept;
    programState& operator=(programState&&) noexcept;

    // The session that ends now is replaced: its end keeps the program.
    void beginRestart() { restarting_ = true; }
    void restartDone() { restarting_ = false; }
    bool restarting() const { return restarting_; }
    void beginShutdown() { shuttingDown_ = true; }
    bool shuttingDown() const { return shuttingDown_; }
    // True the first time only: the login is asked once a run.
    bool takeLoginAsk();
    bool loginAsked() const { return loginAsked_; }
    // A rename list of the Lobby folder failed: nothing more starts.
    void failStart() { startFailed_ = true; }
    bool startFailed() const { return startFailed_; }
    runState& state() { return *state_; }

private:
    bool restarting_ = false;
    bool shuttingDown_ = false;
    bool loginAsked_ = false;
    bool startFailed_ = false;
    std::unique_ptr<runState> state_;
};

// The run in force.
programState& program();
// A new run: the previous run's windows closed, its values all gone.
void startFreshRun();

class myEvHandler : public Qor::mEvHandler {
public:
    bool onSysEvent(Qor::mSysEvent const& e) override;
    bool onKbdEvent(Qor::mKbdEvent const& e) override;
    bool onCtlEvent(Qor::mCtlEvent const& e) override;
};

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
// Half a second from now, once no system message shows, the login starts
// again in place of the session of this serial; nothing when that session is
// no longer the running one by then.
void restartLoginSoon(std::uint32_t serial);
void setRestarting();
// The whole program: framework up, main loop, framework down; the exit value.
// A test player passes a loop of its own, which runs the main-loop steps
// itself between the steps of its play file and returns once the program
// has quit.
using mainLoop = std::function<void()>;
int runFoyerly(int argc, char const* const* argv, mainLoop const& loop = {});

} // namespace lobbyClientNS
