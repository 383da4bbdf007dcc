// A chain of load reports from the user-database service: each node holds
// one decoded system-load or room-load record (a block released with one
// array delete) and its reference number.
#pragma once

#include <cstdint>

#include "srvNamespace.h"

namespace lobbyServerNS {
struct tag_olUserDBSystemLoad;
struct tag_olUserDBLobbyRoomLoad;
} // namespace lobbyServerNS

namespace QV_SERVER_NS {

class systemLoadQueue {
public:
    // The node takes the record over.
    explicit systemLoadQueue(lobbyServerNS::tag_olUserDBSystemLoad* record);
    explicit systemLoadQueue(lobbyServerNS::tag_olUserDBLobbyRoomLoad* record);
    // Frees the following nodes and every record (freeQ).
    ~systemLoadQueue();

    systemLoadQueue(const systemLoadQueue&) = delete;
    systemLoadQueue& operator=(const systemLoadQueue&) = delete;

    // A new node for the record after the last node of the chain.
    void append(lobbyServerNS::tag_olUserDBSystemLoad* record);
    void append(lobbyServerNS::tag_olUserDBLobbyRoomLoad* record);
    // The load of the first server entry of that name (case-insensitive).
    bool findServerLoad(const char* serverName, int& load) const;
    // Frees every following node and the records of the whole chain; this
    // node stays, empty.
    void freeQ();

    uint32_t refNum;
    lobbyServerNS::tag_olUserDBSystemLoad* systemLoad;
    lobbyServerNS::tag_olUserDBLobbyRoomLoad* roomLoad;
    systemLoadQueue* next;

private:
    void releaseRecords();
};

} // namespace QV_SERVER_NS
