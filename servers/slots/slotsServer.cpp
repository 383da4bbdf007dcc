/*
 * Keeps the server's connections and user records in step from arrival to departure. A new
 * connection gets a nameless placeholder record with a deadline, and the record's dataBits then
 * decide what a timeout, a ping or a drop does with it. Expired placeholders, missed pings and
 * refused proxy logins end in onConnectionDropped by way of dropConnection. heartBeat drives the
 * pings, log flushing and timeouts. userCount is adjusted by hand beside the creation and removal
 * of records.
 */
#include "slotsServer.h"

#include <cstdarg>
#include <cstdio>

#include "MessageFactory.h"
#include "choosingLimits.h"
#include "serverHelper.h"
#include "slotsDataBits.h"
#include "slotsDropLogs.h"
#include "srvEnv.h"
#include "srvText.h"

namespace QV_SERVER_NS {

const char* const kProxyMarker = "PROXYMARK";
const char* const defServerName = "Spindrel";
const char* const defGroupName = "Slots Players Main Group";
const char* const defGuestGroupName = "Slots Guests Main Group";

namespace {

void stdoutConsole(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

void (*slotsConsole)(const char* line) = stdoutConsole;

srvDropLog& ignoredRemakes()
{
    // Built on the first call, so the log can be used whatever order the static objects of other
    // files start in.
    static srvDropLog log("result re-make requests over the player's allowance ignored");
    return log;
}

void consoleLine(const char* format, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    // A line past 2047 characters is cut short, and the buffer still ends in a terminator.
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (slotsConsole)
        slotsConsole(buf);
}

Server::Server(const slotsSettings& s, const serverLinks& l) : settings(s), links(l)
{
    serverName = ctx.helper.getThisServerName(defServerName);
    gameManager = std::make_unique<GameManager>(settings, ctx.users);
    dbLink = std::make_unique<dbListener>(links.newConnection);
    if (links.newConnection)
        listenConnection = links.newConnection();
    if (listenConnection) {
        std::string listenName = "#" + serverName;
        listenConnection->setName(listenName.c_str());
        listenConnection->setKey(settings.serverKey.c_str());
        ctx.connections.append(listenConnection);
    }
}

bool Server::startListening(MessageFactory* factory)
{
    return listenConnection && listenConnection->listen(serverName.c_str(), this, 0, factory, this) != 0;
}

Server::~Server()
{
    // What was counted and not written yet is written now.
    flushDropLogs(srvEnv().curTime(), true);
    // The checks hold connection pointers, so they go before the connections do.
    versionChecks.clear();
    ctx.connections.freeAll();
    ctx.users.freeAll();
    ctx.groups.freeAll();
}

bool Server::isReady(userQueue* u) const
{
    return u && !(u->dataBits & notReadyBits);
}

void Server::removeRecord(userQueue* u)
{
    ctx.users.remove(u, true, true);
}

SlotsPlayer* Server::makePlayer(const std::string& name, const std::string& guid, Connection3* conn, unsigned long rid,
                                const char* group, const char* reservation)
{
    try {
        return new SlotsPlayer(ctx.users, name.c_str(), guid.c_str(), conn, uint32_t(rid), this, group, reservation,
                               false, nullptr, 0);
    } catch (const std::bad_alloc&) {
        srvLog("ERROR: out of memory making the record of \"%s\"", srvOneLine(name).c_str());
        return nullptr;
    }
}

void Server::onConnectionSucceeded(Connection3* conn, unsigned long rid, std::string const* info)
{
    // Routing id 0 is the connection itself. Another id is a user arriving through a proxy,
    // accepted only when the connection's own record is marked as a proxy.
    if (rid == 0) {
        ctx.connections.append(conn);
        // Where the peer came from: a guest's allowances follow its address.
        noteConnectionAddress(conn, info ? *info : std::string());
    } else {
        userQueue* head = ctx.users.find(conn, 0);
        if (!head || !(head->dataBits & proxyRecord)) {
            srvLog("Dropping malicious user - masquerading as proxy...");
            // Id 0 closes the whole connection, with every record on it, rather than the one user
            // announced.
            dropConnection(conn, 0);
            return;
        }
    }
    SlotsPlayer* placeholder = makePlayer("", "", conn, rid, nullptr, nullptr);
    if (!placeholder)
        return;
    ++userCount;
    // Unless the bit or the deadline is changed by then, onUserTimeout drops the connection.
    placeholder->dataBits = disconnectPending;
    placeholder->setTimeoutAt(srvEnv().curTime() + 10000);
    protocolMismatch[conn] = true;
    protocolMessages[conn] = 0;
}

void Server::dropConnection(Connection3* conn, unsigned long rid)
{
    if (conn)
        conn->disconnect(rid);
    onConnectionDropped(0, conn, rid);
}

// A non-zero rid ends one user and leaves the connection's own state alone; rid 0 goes on to
// remove every remaining record on the connection and what is kept under its pointer.
void Server::onConnectionDropped(int, Connection3* conn, unsigned long rid)
{
    bool const lobbyWent = conn == lobbyConnection;
    // Cleared before the lobby is told of leavers, so tellLobbyLeft does not send on the link that
    // just closed.
    if (lobbyWent)
        lobbyConnection = nullptr;
    int removed = 0, behindProxy = 0;
    bool proxyWent = false;
    // A leave is one line: who left, or that the lobby's link closed; a
    // connection that never logged in goes without one.
    if (lobbyWent && rid == 0)
        consoleLine("** Spindrel: INFO: the lobby's link closed\n");
    if (userQueue* u = ctx.users.find(conn, uint32_t(rid))) {
        if (!(u->dataBits & proxyRecord) && !u->getUserName().empty()) {
            consoleLine("** Spindrel: INFO: \"%s\" left\n", srvOneLine(u->getUserName()).c_str());
            // Comes before removeRecord, while the record and its name can still be read.
            tellLobbyLeft(*u);
        }
        if (u->dataBits & proxyRecord) {
            proxyWent = true;
        } else {
            removeFromGroup(u, nullptr, 0, false);
            if (userCount)
                --userCount;
        }
        removeRecord(u);
        ++removed;
    } else {
        srvLog("WARNING: no user record found for connection %p (%lu)", static_cast<void*>(conn), rid);
    }
    forgetRefusals(conn, rid);
    gameManager->forgetConnection(conn, rid);
    if (rid != 0)
        return;
    // No record outlives its connection.
    while (userQueue* u = ctx.users.findFirst(conn)) {
        if (!(u->dataBits & proxyRecord) && !u->getUserName().empty())
            tellLobbyLeft(*u);
        removeFromGroup(u, nullptr, 0, false);
        if (userCount)
            --userCount;
        removeRecord(u);
        ++removed;
        // With a proxy and three users behind it, the block above removes the proxy's own record,
        // this loop the other three, and the warning reports 3.
        ++behindProxy;
    }
    if (proxyWent && behindProxy)
        srvLog("WARNING: dropped %i users due to failed proxy server", behindProxy);
    // These maps are keyed by pointer, and a later connection may be given the same address; an
    // entry left behind would then be taken for its own.
    protocolMismatch.erase(conn);
    protocolMessages.erase(conn);
    forgetConnectionAddress(conn);
    for (auto it = versionChecks.begin(); it != versionChecks.end();)
        it = it->conn == conn ? versionChecks.erase(it) : it + 1;
    ctx.connections.remove(conn, false);
    // Reported only if this call removed something, so a drop that finds no record on an idle
    // server stays silent. The early return above also keeps a single proxied user's leaving from
    // reporting.
    if (removed && userCount == 0 && links.clientsDisconnected)
        links.clientsDisconnected(serverName.c_str());
}

// The lobby lists a player at this game until it hears he left: it keeps
// his place a while for his way back and drops him if he does not come.
void Server::tellLobbyLeft(userQueue const& u)
{
    if (!lobbyConnection || !ctx.connections.find(lobbyConnection))
        return;
    std::string name = u.getUserName();
    tag_lobbyUserResign left{name.data()};
    if (!lobbyConnection->sendMessage(gameServerMsg::lobbyUserResign.wire, &left, 0))
        srvLog("WARNING: the lobby could not be told that \"%s\" left", srvOneLine(name).c_str());
}

// Sends the error but does not close the connection here: the holder's deadline leaves time for
// the message to go out, then onUserTimeout drops the connection. The fatal flag is only passed on
// to the client. The text must not be null, as a string is built from it.
void Server::connectionError(Connection3* conn, unsigned long rid, const char* text, bool fatal)
{
    if (!conn)
        return;
    std::string copy = text;
    tag_SLOTS_ERROR err{copy.data(), fatal};
    conn->sendMessage(slotsMsg::SLOTS_ERROR.wire, &err, rid);
    refusedLogins.insert({conn, rid});
    // A record with no name and no key holds the connection until it is
    // closed; it can never be taken for a player or written to the file.
    SlotsPlayer* holder = makePlayer("", "", conn, rid, nullptr, nullptr);
    if (!holder)
        return;
    ++userCount;
    holder->dataBits = disconnectPending;
    holder->setTimeoutAt(srvEnv().curTime() + 5000);
}

void Server::onUserTimeout(userQueue* u)
{
    consoleLine("** Spindrel: Timed out \"%s\" databit=%X routingID=%u\n", srvOneLine(u->getUserName()).c_str(),
                u->dataBits, u->getRoutingID());
    if (u->dataBits & proxyRecord)
        return;
    if (u->dataBits & disconnectPending) {
        consoleLine("** Spindrel: Disconnect Pending timed out - %s databit=%X\n", srvOneLine(u->getUserName()).c_str(),
                    u->dataBits);
        if (u->getConnection()) {
            dropConnection(u->getConnection(), u->getRoutingID());
        } else {
            removeRecord(u);
            if (userCount)
                --userCount;
        }
    } else if (u->dataBits & awaitingLobbyInfo) {
        consoleLine("** Spindrel: Timed out waiting for lobby info - %s databit=%X\n",
                    srvOneLine(u->getUserName()).c_str(), u->dataBits);
        // Cleared first, so that the login goes on without the lobby's answer and the record no
        // longer counts as waiting.
        u->dataBits &= ~awaitingLobbyInfo;
        userConnects(dynamic_cast<SlotsPlayer*>(u));
    } else if (u->dataBits & reservedBit) {
        // An unclaimed reservation goes rather than hold the name forever.
        consoleLine("** Spindrel: Reservation of \"%s\" was never claimed; removed\n",
                    srvOneLine(u->getUserName()).c_str());
        removeRecord(u);
        if (userCount)
            --userCount;
    }
}

void Server::flushDropLogs(uint32_t now, bool atStop)
{
    for (srvDropLog* d :
         {&chatFloodDrops, &longChatLines, &earlyRecords, &secondLogins, &repeatedLogins, &unexpectedTexts,
          &untrustedRequests, &ignoredRemakes(), &machineListDrops(), &listFloodCloses})
        d->flush(now, atStop);
}

void Server::heartBeat(uint32_t now)
{
    checkVersions(now);
    flushDropLogs(now);
    // The signed difference keeps working when the 32-bit clock wraps: due at 0xFFFFFF00 and now
    // 0x100 gives 512, so the round is due. A nextPingTime of 0 means no round has been sent yet.
    bool due = nextPingTime == 0 || int32_t(now - nextPingTime) >= 0;
    bool deadlinePassed = pingDeadline != 0 && int32_t(now - pingDeadline) >= 0;
    if (due || deadlinePassed) {
        bool pinged = false;
        // Dropping a connection removes every record on it, so the drops
        // wait until the walk is over.
        std::vector<std::pair<Connection3*, unsigned long>> drops;
        for (userQueue* u = ctx.users.getHead(); u; u = u->getNext()) {
            if (u->dataBits & notReadyBits)
                continue;
            if (deadlinePassed) {
                if ((u->dataBits & pingPending) && u->getConnection()) {
                    consoleLine("** Spindrel: Ping never received - %s\n", srvOneLine(u->getUserName()).c_str());
                    drops.emplace_back(u->getConnection(), u->getRoutingID());
                }
            } else if (u->getConnection()) {
                u->dataBits |= pingPending;
                tag_SLOTS_PING ping{pingReference++, now};
                u->getConnection()->sendMessage(slotsMsg::SLOTS_PING.wire, &ping, u->getRoutingID());
                pinged = true;
            }
        }
        // An earlier drop may have taken this record along: after (A, 0) closes connection A, an
        // entry (A, 5) finds nothing and is skipped.
        for (auto& d : drops)
            if (ctx.users.find(d.first, uint32_t(d.second)))
                dropConnection(d.first, d.second);
        // A round at 1000 sets the deadline to 21000 and the next round to 301000. The first beat
        // from 21000 on drops the users still pending and clears the deadline. When a round finds
        // nobody to ping, neither time moves, so it stays due and the next beat tries again.
        if (pinged) {
            pingDeadline = now + 20000;
            nextPingTime = now + 300000;
        } else if (deadlinePassed) {
            pingDeadline = 0;
        }
    }
    ctx.users.checkTimeOuts(now);
}

} // namespace QV_SERVER_NS
