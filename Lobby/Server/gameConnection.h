// Hand-over of lobby users to game servers. One gameConnection per game
// service: the lobby connects to the service as "#Lobby", sends the 422
// record of each hand-over and waits up to 10,000 ms for the 401 with the
// same reference number; then each player is told to go to the game (1042).
// A failure, a drop or a late answer tells each player that the game is not
// correctly installed.
#pragma once

#include <cstdint>
#include <string>

#include <Connection3.h>

#include "lobbyServerCodec.h"

namespace lobbyServerNS {

enum { kHandOverTimeoutMs = 10000 };

struct messageStore {
    tag_lobbyUserInfo3* record; // private copy, one block (array delete)
    bool sent;
    messageStore* next;
    uint32_t deadline;
};

class gameConnection final : public MessageListener3, public ConnectionListener3 {
public:
    gameConnection(MessageFactory* factory, const std::string& key, const char* serviceName, const char* moduleName,
                   const char* title, int gameIndex, tag_lobbyUserInfo3* record);
    ~gameConnection();
    gameConnection(const gameConnection&) = delete;
    gameConnection& operator=(const gameConnection&) = delete;

    static gameConnection* find(const char* serviceName);
    static gameConnection* getHead() { return head; }
    gameConnection* getNext() const { return next; }

    void sendGameUserInfo(tag_lobbyUserInfo3* record);
    void initiateConnection();
    void enqueueMsg(tag_lobbyUserInfo3* record, bool sent);
    void notifyUsers(tag_lobbyUserInfo3* record, bool ok);
    void sendAllUsers(unsigned long refnum);
    void notifyAllUsersOfFailure();
    static void checkTimeOuts();
    static void freeAll();

    size_t pendingCount() const;
    // The game number of the order to go (1042) for a hand-over.
    static uint32_t goToNumber(const tag_lobbyUserInfo3& record);
    // The title of the game a hand-over is for.
    std::string titleOf(const tag_lobbyUserInfo3& record) const;

    // MessageListener3
    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    int onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long routingId) override;
    // ConnectionListener3
    void onConnectionSucceeded(Connection3* conn, unsigned long routingId, std::string const* info) override;
    void onConnectionFailed(int reason) override;
    void onConnectionDropped(int reason, Connection3* conn, unsigned long routingId) override;

    Connection3* connection = nullptr;
    bool connected = false;
    bool connecting = false;
    MessageFactory* factory;
    std::string serviceName;
    std::string moduleName;
    std::string title;
    int gameIndex;

private:
    void makeConnection();
    void lost();
    void sendPending();

    std::string key; // what "#Lobby" proves to the game server
    gameConnection* next = nullptr;
    messageStore* pending = nullptr;

    static gameConnection* head;
};

} // namespace lobbyServerNS
