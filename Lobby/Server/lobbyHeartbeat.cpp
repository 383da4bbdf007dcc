// The one-second heartbeat: pings and ping deaths, the day's message reset,
// and the deadlines of users and game connections.
#include "lobbyServer.h"

#include <vector>

#include <mError.h>

#include "gameConnection.h"
#include "lobbyServerParts.h"
#include "srvText.h"

namespace lobbyServerNS {

namespace {

const uint32_t kPingSweepMs = 30000;
const uint32_t kPingCheckMs = 15000;
const uint32_t kDayCheckMs = 14400000;

} // namespace

void heartbeatTimer::timerPopped(uint32_t now)
{
    if (!server)
        return;
    try {
        server->heartBeat(now);
    } catch (Qor::mError& e) {
        server->heartbeatError(e.getMessage() ? e.getMessage() : "framework error");
    } catch (std::exception& e) {
        server->heartbeatError(e.what());
    } catch (...) {
        server->heartbeatError("unknown exception");
    }
}

void Server::heartbeatError(const std::string& text)
{
    if (heartbeatErrors.size() >= 64 || !heartbeatErrors.insert(text).second)
        return;
    srvLog("ERROR: heartbeat failed - %s", srvOneLine(text).c_str());
}

void Server::heartBeat(uint32_t)
{
    uint32_t t = now();

    if (uint32_t(t - lastDayCheck) >= kDayCheckMs) {
        int day = dayOfMonthNow();
        if (day != dayOfMonth) {
            dayOfMonth = day;
            messageOfTheDay.clear();
        }
        lastDayCheck = t;
    }

    bool sweep = lastPingSweep == 0 || uint32_t(t - lastPingSweep) >= kPingSweepMs;
    bool check = pingCheckTime != 0 && uint32_t(t - pingCheckTime) >= kPingCheckMs;
    if (sweep || check) {
        bool pinged = false, checked = false;
        // Users to drop are collected first and dropped after the walk: a
        // drop can take other records of the same connection with it.
        std::vector<std::pair<Connection3*, uint32_t>> dead;
        for (userQueue* q = userQueue::getHead(); q; q = q->getNext()) {
            auto* u = asLobbyUser(q);
            if (!u || u->isWaiting() || u->isProxy())
                continue;
            if (check) {
                checked = true;
                if (u->dataBits & ubPingPending) {
                    u->dataBits &= ~ubPingPending;
                    if (++u->missedPings >= 4) {
                        srvLog("PINGDEATH: User %s - %d pings missed.\n", srvOneLine(u->getUserName()).c_str(),
                               int(u->missedPings));
                        dead.emplace_back(u->getConnection(), u->getRoutingID());
                        continue;
                    }
                } else {
                    u->missedPings = 0;
                }
            }
            if (sweep) {
                u->dataBits |= ubPingPending;
                tag_lobbyPing p;
                p.pingNumber = pingNumber++;
                p.sendTime = t;
                serverProxy::sendMessage(u, &p);
                pinged = true;
            }
        }
        for (const auto& [conn, rid] : dead) {
            if (!conn)
                continue;
            if (auto* u = asLobbyUser(userQueue::find(conn, rid)))
                dropConnection(u);
        }
        if (pinged) {
            lastPingSweep = t;
            pingCheckTime = t;
        } else if (checked) {
            pingCheckTime = 0;
        }
    }

    gameConnection::checkTimeOuts();
    userQueue::checkTimeOuts(t);
    flushDropLogs(t);
}

void Server::flushDropLogs(uint32_t t)
{
    for (srvDropLog* d : {&chatFloodDrops, &secondLogins, &refusedLogins, &refusedNames, &repeatedQuestions,
                          &untrustedMarkers})
        d->flush(t);
}

void Server::onUserTimeout(userQueue* q)
{
    auto* user = asLobbyUser(q);
    if (!user)
        return;
    if (user->dataBits & ubDropAtDeadline) {
        dropConnection(user);
        return;
    }
    static const uint32_t kWaitBits[] = {1u << 1, 1u << 4, 1u << 3, 1u << 6};
    for (uint32_t bit : kWaitBits) {
        if (user->dataBits & bit) {
            user->dataBits &= ~bit;
            isUserReady(user, true);
        }
    }
    user->dataBits &= ~ubTimedOut;
}

} // namespace lobbyServerNS
