// The harness's lobby player: logs in to the lobby server, asks for the
// slots game and keeps the hand-over (service and the seat's token).
#pragma once

#include <functional>
#include <string>

class Connection3;

struct lobbyHandOver {
    std::string serviceName;
    std::string reservationId;
};

// Runs the lobby login (1034) and the game request (1058) on `conn` until
// the hand-over (1042) arrives or `step` says to stop; each record is told
// to `print` as one line. False without a hand-over.
bool lobbyLogin(Connection3* conn, std::string const& user, std::function<bool()> const& step,
                std::function<void(std::string const&)> const& print, lobbyHandOver& out);
