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
const uint32_t kPingSlots = kPingSweepMs / 1000;
const uint32_t kDayCheckMs = 14400000;

bool reached(uint32_t t, uint32_t at)
{
    return int32_t(t - at) >= 0;
}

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
            messageOfTheDay = readMessageOfTheDay();
        }
        lastDayCheck = t;
    }

    pingRound(t);

    gameConnection::checkTimeOuts();
    sweepLeftGames(t);
    expireQuestions(t);
    userQueue::checkTimeOuts(t);
    flushDropLogs(t);
}

// Every user has its own 30 s round, started in one of the period's
// seconds, so each heartbeat sends about a thirtieth of the pings: one pass
// over a large lobby would hold chat up while it sends them all. The rules
// per user are those of one sweep: a ping, and 15 s later a look whether it
// was answered; four missed in a row drop the user.
void Server::pingRound(uint32_t t)
{
    // Users to drop are collected first and dropped after the walk: a
    // drop can take other records of the same connection with it.
    std::vector<std::pair<Connection3*, uint32_t>> dead;
    for (userQueue* q = userQueue::getHead(); q; q = q->getNext()) {
        auto* u = asLobbyUser(q);
        if (!u || u->isWaiting() || u->isProxy())
            continue;
        if (!u->pingScheduled) {
            u->pingScheduled = true;
            u->nextPingAt = t + (pingPhase++ % kPingSlots) * 1000;
        }
        if (u->pingCheckDue && reached(t, u->pingCheckAt)) {
            u->pingCheckDue = false;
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
        if (reached(t, u->nextPingAt)) {
            u->dataBits |= ubPingPending;
            tag_lobbyPing p;
            p.pingNumber = pingNumber++;
            p.sendTime = t;
            serverProxy::sendMessage(u, &p);
            u->nextPingAt = t + kPingSweepMs;
            u->pingCheckAt = t + kPingCheckMs;
            u->pingCheckDue = true;
        }
    }
    for (const auto& [conn, rid] : dead) {
        if (!conn)
            continue;
        if (auto* u = asLobbyUser(userQueue::find(conn, rid)))
            dropConnection(u);
    }
}

void Server::flushDropLogs(uint32_t t, bool atStop)
{
    for (srvDropLog* d : {&chatFloodDrops, &longChatLines, &secondLogins, &refusedLogins, &refusedNames, &refusedGroups,
                          &repeatedQuestions, &untrustedMarkers})
        d->flush(t, atStop);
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
