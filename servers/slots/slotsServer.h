// The slots server object: the networking library's callbacks (connections
// that open and drop, raw lines, decoded records), the logins by table
// reservation, the table groups and their notices, chat and the lobby's
// operator commands, the heartbeat that pings clients and expires records,
// and the hand-over of game messages to the game manager.
#pragma once

#include <Connection3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dbListener.h"
#include "gameManager.h"
#include "groupQueue.h"
#include "serverHelper.h"
#include "srvContext.h"
#include "slotsPlayer.h"
#include "slotsSettings.h"
#include "srvDropLog.h"

namespace QV_SERVER_NS {

extern const char* const kProxyMarker;
extern const char* const defServerName;
extern const char* const defGroupName;
extern const char* const defGuestGroupName;

// Console lines of the server (the host's console); tests capture them.
extern void (*slotsConsole)(const char* line);
void consoleLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A table group: the framework's group with its owner and reservation.
class slotsGroupQueue final : public groupQueue {
public:
    slotsGroupQueue(groupList& groups, const char* name, const char* description, const char* reservation, bool owned,
                    const char* ownerName);
    static void append(groupList& groups, const char* name, const char* description, const char* reservation,
                       bool owned, const char* ownerName);
    static slotsGroupQueue* findByReservation(groupList& groups, const std::string& reservation);

    bool ownedGroup;
    std::string owner;
    std::string reservationId;
    // Guests who logged in here directly sit apart from the lobby's players,
    // whose chat, squelch and guest rules the lobby enforces.
    bool directGuests = false;
};

// What the server takes from the networking library, replaceable in tests.
struct serverLinks {
    Connection3* (*newConnection)() = nullptr; // null: no listening connection
    void (*clientsDisconnected)(const char*) = nullptr;
};

class Server final : public MessageListener3, public ConnectionListener3, public userMessageListener {
public:
    Server(const slotsSettings& settings, const serverLinks& links);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The server's users, groups, connections, word lists and guest count.
    // The first member: it goes last, and a server that fails to start
    // releases the connections it made with it.
    srvContext ctx;

    void onMessageReceived(std::string* text, Connection3* conn, unsigned long routingId) override;
    int onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long routingId) override;
    void onConnectionSucceeded(Connection3* conn, unsigned long routingId, std::string const* info) override;
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int reason, Connection3* conn, unsigned long routingId) override;
    void onGroupLost(userQueue*, groupQueue*) override {}
    void onUserTimeout(userQueue* user) override;

    // Offers the service under the server's name; false when it cannot.
    bool startListening(MessageFactory* factory);
    void heartBeat(uint32_t now);
    const std::string& name() const { return serverName; }
    void dropConnection(Connection3* conn, unsigned long routingId);
    void connectionError(Connection3* conn, unsigned long routingId, const char* text, bool fatal);

    uint32_t userCount = 0;
    uint32_t groupCount = 0;
    Connection3* listenConnection = nullptr;
    Connection3* lobbyConnection = nullptr;
    uint32_t pingDeadline = 0;
    uint32_t nextPingTime = 0;
    std::map<Connection3*, bool> protocolMismatch;
    std::map<Connection3*, int> protocolMessages;

private:
    void tellLobbyLeft(userQueue const& u);

    struct versionCheck {
        Connection3* conn;
        unsigned long routingId;
        uint32_t due;
    };

    // Login (serverLogin.cpp).
    void onPing(const tag_SLOTS_PING& r, Connection3* conn, unsigned long rid);
    void onLogin3(const tag_SLOTS_USER3& r, Connection3* conn, unsigned long rid);
    bool attachExisting(SlotsPlayer* found, const tag_SLOTS_USER3& r, Connection3* conn, unsigned long rid);
    void loginGuest(const tag_SLOTS_USER3& r, Connection3* conn, unsigned long rid);
    void onProtocol(const tag_SLOTS_PROTOCOL& r, Connection3* conn, unsigned long rid);
    void removePlaceholder(Connection3* conn, unsigned long rid);
    void userConnects(SlotsPlayer* p);
    void checkVersions(uint32_t now);
    SlotsPlayer* makePlayer(const std::string& name, const std::string& guid, Connection3* conn, unsigned long rid,
                            const char* group, const char* reservation);
    void removeRecord(userQueue* u);

    // Seating and groups (serverSeating.cpp).
    void reserveTable(Connection3* conn, unsigned long rid, const tag_lobbyUserInfo3& info);
    void reserveSeat(const tag_seatPlayer& seat, unsigned long rid);
    void userIsDelayed(const tag_lobbyUserDelayed& r);
    int seatUser(SlotsPlayer* p);
    void createAGroup(const std::string& name, const std::string& reservation, bool owned, const std::string& owner,
                      bool directGuests);
    static bool isDirectGuest(const userQueue* u);
    slotsGroupQueue* seatingGroup(SlotsPlayer* p);
    groupQueue* createGroupForUser(const std::string& name, bool directGuests);
    std::string getTmpReservationID(const std::string& name);
    void addToGroup(userQueue* u, groupQueue* g, Connection3* conn, unsigned long rid);
    void removeFromGroup(userQueue* u, Connection3* conn, unsigned long rid, bool notify);
    void forwardGroupJoin(userQueue* u, groupQueue* g);
    void forwardUser(tag_SLOTS_USER& rec, Connection3* conn, userQueue* u);
    void forwardUserLeft(const std::string& name, userQueue* u);
    void bootUser(const tag_SLOTS_BOOTUSER& r, Connection3* conn, unsigned long rid);
    void sendSetOwner(userQueue* member, slotsGroupQueue* g, bool isOwner, bool withRoutingId);

    // Chat and the lobby's commands (serverChat.cpp).
    void onChat(const tag_SlotsChat& r, Connection3* conn, unsigned long rid);
    void forwardChat(const tag_SlotsChat& r, userQueue* sender);
    void forwardGroupChat(const tag_SlotsGroupChat& r, Connection3* conn, unsigned long rid);
    void onChatLevel(const tag_SlotsChatLevel& r, Connection3* conn, unsigned long rid);
    void squelchUser(const tag_lobbySquelchUser& r);
    void kickUser(const tag_lobbyKickUser& r);
    void broadcast(const tag_lobbyBroadcastMsg& r);
    void privateLine(const tag_lobbySendPrivateMsg& r);
    void sysopResult(const tag_lobbySysopResult& r);
    bool lobbyRecord(unsigned long id, void* record, Connection3* conn, unsigned long rid);
    void sendRaw(userQueue* u, const std::string& text);
    bool chatPasses(userQueue* sender, const std::string& line);

    // Before its login is accepted a connection may only log in.
    bool loggedIn(Connection3* conn, unsigned long rid) const;
    bool refusedLogin(Connection3* conn, unsigned long rid);
    void forgetRefusals(Connection3* conn, unsigned long rid);
    void flushDropLogs(uint32_t now, bool atStop = false);

    bool isReady(userQueue* u) const;
    bool dispatch(unsigned long id, void* record, Connection3* conn, unsigned long rid);

    slotsSettings settings;
    serverLinks links;
    std::unique_ptr<GameManager> gameManager;
    std::unique_ptr<dbListener> dbLink;
    std::vector<versionCheck> versionChecks;
    uint32_t pingReference = 1;
    std::string serverName;
    // Connections (and routing ids) whose login was refused: nothing they
    // send makes another record before they go.
    std::set<std::pair<Connection3*, unsigned long>> refusedLogins;

    // What the server refuses in bulk, each kind at most a line a minute.
    srvDropLog chatFloodDrops{"chat lines over their sender's rate dropped"};
    srvDropLog longChatLines{"chat lines over the length bound refused"};
    srvDropLog earlyRecords{"records before a login dropped"};
    srvDropLog secondLogins{"second logins refused on a connection that carries a player"};
    srvDropLog listFloodCloses{
        "connections closed for asking for machine lists or choosing machines on and on past their refusal"};
    srvDropLog repeatedLogins{"logins ignored on a connection already refused"};
    srvDropLog unexpectedTexts{"unexpected text lines ignored"};
    srvDropLog untrustedRequests{"lobby requests from a connection without a server key ignored"};
};

} // namespace QV_SERVER_NS
