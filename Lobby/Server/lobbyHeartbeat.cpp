// The heartbeat: a tick every tenth of a second turns the ping wheel (pings
// and ping deaths); once a second it looks at the day's message and the
// deadlines of users and game connections.
#include "lobbyServer.h"

#include <vector>

#include <mError.h>

#include "gameConnection.h"
#include "lobbyServerParts.h"
#include "srvText.h"

namespace lobbyServerNS {

namespace {

const uint32_t kPingSweepMs = pingWheel::kSlots * pingWheel::kSlotMs;
const uint32_t kPingCheckMs = 15000;
const uint32_t kSlotsPerSecond = 1000 / pingWheel::kSlotMs;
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

    // The ping wheel turns at every tick; the rest is looked at once a second.
    pingRound(t);
    if (secondSet && !reached(t, nextSecondAt))
        return;
    secondSet = true;
    nextSecondAt = t + 1000;

    if (uint32_t(t - lastDayCheck) >= kDayCheckMs) {
        int day = dayOfMonthNow();
        if (day != dayOfMonth) {
            dayOfMonth = day;
            messageOfTheDay = readMessageOfTheDay();
        }
        lastDayCheck = t;
    }

    gameConnection::checkTimeOuts();
    sweepLeftGames(t);
    expireQuestions(t);
    ctx.users.checkTimeOuts(t);
    flushDropLogs(t);
}

void Server::startPings(userDataQueue* u)
{
    // A crowd that logs in together is spread over the round: one in each
    // second first, then between them; the first is pinged at the next tick.
    const uint32_t seconds = pingWheel::kSlots / kSlotsPerSecond;
    const uint32_t offset = (pingPhase % seconds) * kSlotsPerSecond + (pingPhase / seconds) % kSlotsPerSecond;
    ++pingPhase;
    u->missedPings = 0;
    pingUsers().add(u, pingCursor + offset);
}

// Every user has its own 30 s round in one slot of the wheel, and a tick
// looks at two slots: the pings due now, and the answers due to the pings
// of 15 s ago; four missed in a row drop the user. A pass over the whole
// lobby would hold chat up for as long as it takes.
void Server::pingRound(uint32_t t)
{
    if (!pingClockSet) {
        pingClockSet = true;
        pingSlotAt = t;
    }
    // A loop that slept through more than a round does not ping everyone
    // at once when it wakes: the round goes on from now.
    if (int32_t(t - pingSlotAt) > int32_t(kPingSweepMs))
        pingSlotAt = t;
    while (reached(t, pingSlotAt)) {
        pingSlot(t);
        pingCursor = (pingCursor + 1) % pingWheel::kSlots;
        pingSlotAt += pingWheel::kSlotMs;
    }
}

void Server::pingSlot(uint32_t t)
{
    // Users to drop are collected first and dropped after the walk: a
    // drop can take other records of the same connection with it.
    std::vector<std::pair<Connection3*, uint32_t>> dead;
    const uint32_t checked = (pingCursor + pingWheel::kSlots - kPingCheckMs / pingWheel::kSlotMs) % pingWheel::kSlots;
    std::vector<userDataQueue*> users = pingUsers().slot(checked);
    for (userDataQueue* u : users) {
        if (!u->pingCheckDue)
            continue;
        u->pingCheckDue = false;
        if (!(u->dataBits & ubPingPending)) {
            u->missedPings = 0;
            continue;
        }
        u->dataBits &= ~ubPingPending;
        if (++u->missedPings >= 4) {
            srvLog("PINGDEATH: User %s - %d pings missed.\n", srvOneLine(u->getUserName()).c_str(),
                   int(u->missedPings));
            dead.emplace_back(u->getConnection(), u->getRoutingID());
        }
    }
    users = pingUsers().slot(pingCursor);
    for (userDataQueue* u : users) {
        if (u->isWaiting() || u->isProxy())
            continue;
        u->dataBits |= ubPingPending;
        tag_lobbyPing p;
        p.pingNumber = pingNumber++;
        p.sendTime = t;
        serverProxy::sendMessage(u, &p);
        u->pingCheckDue = true;
    }
    for (const auto& [conn, rid] : dead) {
        if (!conn)
            continue;
        if (auto* u = asLobbyUser(ctx.users.find(conn, rid)))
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
