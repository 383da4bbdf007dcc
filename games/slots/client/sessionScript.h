// The machine script inside the client session: the engine on the
// framework's timers, the client built-in table over this session (the host
// below), the input handler and its framework event handler. The session
// owns one; a machine build loads the stored script into it, and the
// session's script events (credit changed, machine goes away) reach its
// handlers.
#pragma once

#include <cstdint>
#include <vector>

#include "clientTable.h"
#include "frameworkBinding.h"
#include "scriptHost.h"
#include "scriptInput.h"
#include "scriptVm.h"

namespace lobbyClientNS {
struct lobbyServices;
}

namespace slotsClientNS {

struct SlotsSession;
using lobbyClientNS::lobbyServices;

// The client session as the script's host. The session keeps its shared
// figures behind its own pointers (the user information, the layout's counts, g_artrez, the
// mouse ids); figures() hands the script side a view of them and
// publish() writes the script side's pointers back after a built-in.
class SessionScriptHost final : public slotsvm::ScriptHost {
public:
    // The host of the session's script: the session it plays in and the
    // lobby's services it came with (null in tools without a lobby).
    SessionScriptHost(SlotsSession& session, lobbyServices const* services) : own(session), lobby(services) {}
    std::uint32_t sessionFlags() const override;
    void setSessionFlags(std::uint32_t bits) override;
    bool hasLobbyServices() const override;
    void goAway() override;
    void clientShutdown() override;
    slotsvm::SharedFigures& figures() override;
    slotsvm::HoldingVariables& holding() override;

    void sendUserInfo(std::uint32_t flagWord) override;
    void chooseMachine(int how) override;
    void nextMachine(bool backwards) override;
    void setMachineLocation(int where, int arg) override;
    void offsetDisplay(bool absolute, int x, int y) override;
    void stepVerticalOffset(int dy) override;
    void showAbout() override;
    void requestOptions() override;
    void openHelp(int page) override;
    void sendScriptMessage(std::vector<std::int32_t> const& words) override;
    void showControlBar() override;
    void machineLoaded() override;

    slotsvm::SpriteState sprite(std::int32_t id) const override;
    bool loadButtonImages(std::int32_t id) override;
    void showButtonImage(std::int32_t id, bool pressed) override;
    void releaseButtonImages() override;
    bool reelsSpinning() const override;

    std::uint32_t popupMenuId() const override;
    int popupSelected() const override;
    void deletePopupMenu() override;

    void fallBackArtIfMissing() override;
    void reloadAllSprites() override;
    void updateMagnify() override;
    void followDisplaySize() override;
    void layoutChanged() override;
    void resumeDisplayUpdate() override;
    void chatAfterDisplayChange() override;

    // The lobby's services the session came with; null in tools without a
    // lobby.
    lobbyServices const* services() const { return lobby; }
    // Points the session's pointers where the script side's now point.
    void publish();
    bool viewTaken = false; // figures() was called since the flag was cleared

private:
    SlotsSession& own;
    lobbyServices const* lobby;
    slotsvm::SharedFigures view;
    slotsvm::HoldingVariables hold;
    std::int32_t* rezWord = nullptr; // the script's art letter word, once bound
};

// The client table with the session's own built-ins (the three-part sounds)
// on top of the engine's rows.
class SessionClientScript final : public slotsvm::ClientScript {
public:
    SessionClientScript(slotsvm::ScriptVM& vm, SessionScriptHost& host);
    ~SessionClientScript() override;
    void call(slotsvm::ScriptVM& vm, std::uint32_t index) override;
    // Stops and frees the sounds the script made (before its memory goes).
    void freeSounds();
    // The lobby's services of the session the script plays in.
    lobbyServices const* services() const { return session.services(); }
    // The input handler that drives this script (the session's script sets
    // it): the built-ins read its last mouse position and mark its events
    // handled. Null for none.
    slotsvm::ScriptInput* input = nullptr;

private:
    SessionScriptHost& session;
    std::vector<std::uint32_t> sounds; // live three-part sound handles
    bool callSound(std::uint32_t index);
};

class SessionScript {
public:
    // The script of a session, made with the session and ended before it.
    SessionScript(SlotsSession& session, lobbyServices const* services);
    ~SessionScript();
    SessionScript(SessionScript const&) = delete;
    SessionScript& operator=(SessionScript const&) = delete;

    // Loads the current machine's stored script and runs its initialiser;
    // false when there is no machine, no script file, or it does not load.
    bool startRT();
    // Script event (kind, id) to the script's handler.
    void onEvent(int kind, int id);

    slotsvm::FrameworkScriptTimers timers;
    slotsvm::ScriptVM vm{timers};
    SessionScriptHost host;
    SessionClientScript client{vm, host};
    SlotsSession& own;
    slotsvm::ScriptInput input{client};
    slotsvm::CSlotEvHandler handler;

private:
    // Unbinds the shared figures from the script's words and frees the
    // script's memory and sounds.
    void unload();
};

} // namespace slotsClientNS
