// The client object: the session's connection to the slots game server and
// the lobby's handle on the running game, which owns the session's state
// (slotsSession.h, its navigation among its parts) and its script; the module's entry points
// that make and end it, and the one pointer through which the lobby's calls
// find it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <Connection3.h>
#include <lobbyServices.h>

#include "idleTimers.h"
#include "slotsSession.h"
#include "slotsClientCodec.h"

class MessageFactory;

namespace slotsClientNS {

using lobbyClientNS::gameClient;
using lobbyClientNS::gameClientListener;
using lobbyClientNS::lobbyServices;

class CSlotClient;
class SessionScript;

// The running client object, null while none runs: the lobby's entry points
// find the session through it (docs/writable-objects.md).
extern CSlotClient* g_client;

// The most of a server's text a message box shows.
constexpr std::size_t kServerLineMost = 255;

// A machine list the server refused (asked for too often) is asked for
// again after this long, until one comes: no player is left without one.
constexpr uint32_t kMachineListRetryMs = 10000;

// The session object: the connection's listener and the lobby's game handle.
class CSlotClient final : public MessageListener3, public ConnectionListener3, public gameClient {
public:
    CSlotClient(lobbyServices const* services, gameClientListener* listener);
    ~CSlotClient() override;

    void onMessageReceived(std::string* text, Connection3* conn, unsigned long connId) override;
    int onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long connId) override;
    void onConnectionSucceeded(Connection3* conn, unsigned long connId, std::string const* info) override;
    void onConnectionFailed(int reason) override;
    void onConnectionDropped(int reason, Connection3* conn, unsigned long connId) override;

    void afterLogin();
    void sendChat(char const* text);
    bool OnMachineInfo(tag_SLOTS_MACHINEINFO* layout);
    // The set-up's steps after the sprites: location, magnify, title, dialogs.
    void afterBuild(int location, int locationOffset);
    void OnLayoutChanged();
    void updateBankroll();

    lobbyServices const* services;
    gameClientListener* listener;
    SlotsSession state;
    unsigned long connectionId = 0;
    MessageFactory* messageFactory = nullptr;
    bool inGroup = false;
    // The machine script; made with the session. The session's navigation
    // is one of its parts (state.parts.navigation).
    std::unique_ptr<SessionScript> script;

    // The handlers of the dialogue (dialogue.cpp); each returns whether the
    // library may free the record.
    int handle(tag_SLOTS_PING& r, Connection3* conn);
    int handle(tag_SLOTS_MCHLIST& r);
    int handle(tag_SLOTS_RESULT& r);
    int handle(tag_SLOTS_ERROR& r);
    int handle(tag_SLOTS_USERINFO& r, Connection3* conn);
    int handle(tag_SLOTS_MACHINEINFO& r);

private:
    // Asks for the machine list again once its time is up, while the
    // session has none.
    class listRetry final : public CTimerListener {
    public:
        explicit listRetry(SlotsSession& s) : session(s) {}
        bool OnTimeUp(uint32_t now) override;
        SlotsSession& session;
        bool pending = false;
        bool told = false; // the player has been told once this session
    };
    void askListAgain(std::string const& text);
    listRetry machineListRetry{state};

    void releaseConnection();
    void applyUserinfo(tag_SLOTS_USERINFO const& r);
    void choiceStep(tag_SLOTS_USERINFO& r, uint32_t waitflags, Connection3* conn);
    void reply(tag_SLOTS_USERINFO& r, Connection3* conn);
    std::string addedSearchDir;
};

// The module's entry, behind the exported gameEntryPoint: null when the game
// cannot start.
gameClient* slotsGameEntry(lobbyServices const* services, gameClientListener* listener);
// The module's clean-up, behind gameCleanupEntry; safe to run again.
void slotsGameCleanup();

} // namespace slotsClientNS
