// What one server keeps: its users, groups and connections with their
// indexes, the lobby ownership records, the chat word lists, the guest
// counter and the name it goes by. A server module makes one when it starts
// (a member of its server object) and reaches everything through it, so
// that two servers in one process (offline play holds the lobby and the
// slots server) never share a list or a counter.
#pragma once

#include <cstdint>
#include <string>

#include "genericQueue.h"
#include "groupQueue.h"
#include "serverHelper.h"
#include "srvNamespace.h"
#include "userQueue.h"

namespace qvsrv {

class srvContext {
public:
    srvContext() = default;
    // Connections, users, groups and lobby records go in that order.
    ~srvContext();

    srvContext(const srvContext&) = delete;
    srvContext& operator=(const srvContext&) = delete;

    // The name the server goes by, set from outside to override the
    // profile's (serverHelper::getThisServerName).
    std::string serverName;
    // The number of the last guest name made.
    uint32_t guestNumber = 1;

    userList users;
    groupList groups{*this};
    connectionList connections;
    owningLobbyList lobbies;
    serverHelper helper{*this};
};

} // namespace qvsrv
