// The lobby server object: start-up and shut-down, the dispatch of incoming
// records to the files that handle each kind, and connections going away.
#include "lobbyServer.h"

#include <cinttypes>
#include <ctime>

#include <mError.h>

#include "gameConnection.h"
#include "lobbyServerParts.h"
#include "lobbyTexts.h"
#include "serverHelper.h"
#include "srvConnection.h"
#include "srvEnv.h"
#include "srvText.h"

namespace lobbyServerNS {

const char* const kProxyMarker = "PROXYMARK";

Server* server = nullptr;
int32_t usecount = 0;
std::string ModuleName;
const char* const defServerName = "Hallmoot3";
std::string myServerName;
const char* const hostOfficeName = "QX Office";
clientLimits clientMax;
uint32_t globalMsgRefNum = 1;

namespace {

// How long a new connection or routed id may stand without a login, in milliseconds.
const uint32_t kLoginDeadlineMs = 25000;

bool isLoginId(unsigned long id)
{
    return id == lobbyMsg::lobbyUser || id == lobbyMsg::lobbyUser2 || id == lobbyMsg::lobbyUser3 ||
           id == lobbyMsg::lobbyUser4 || id == lobbyMsg::lobbyUser5;
}

} // namespace

uint32_t nextRefNum()
{
    // Hands out the current number and then advances; after 0xFFFFFFFF the next one is 1, because
    // 0 is stepped over.
    uint32_t r = globalMsgRefNum;
    if (++globalMsgRefNum == 0)
        globalMsgRefNum = 1;
    return r;
}

// ---------------------------------------------------------------- construction

int Server::dayOfMonthNow()
{
    time_t t = srvEnv().wallTime();
    struct tm tmv {};
    localtime_r(&t, &tmv);
    return tmv.tm_mday;
}

// A throw in here means the destructor does not run, so whatever was made by then has to be
// released by a member's own destructor or by hand before the throw.
Server::Server()
{
    messageOfTheDay = readMessageOfTheDay();
    presenceLimit = readPresenceLimit();
    dayOfMonth = dayOfMonthNow();
    lastDayCheck = 0;

    // The module's name wins when it is set; otherwise the helper is asked, with the default name
    // passed along. The result names the connection and is what the service listens under, so it
    // must be settled before both.
    myServerName = !ModuleName.empty() ? ModuleName : ctx.helper.getThisServerName(defServerName);

    connection = Connection3::newConnection();
    if (!connection)
        QORVA_THROW("The networking library gave no connection.", 0, false);
    connection->setName(("#" + myServerName).c_str());
    // The key is put on the connection before it listens, so it is in place when the first client
    // arrives. An empty key only brings a warning, and the start goes on.
    serverKey = srvOwnServerKey("LobbyServer");
    if (serverKey.empty())
        srvLog("WARNING: no server key is set (Vorsk serverKeys); game servers will not take this lobby's players");
    connection->setKey(serverKey.c_str());
    ctx.connections.append(connection);

    factory = new MessageFactory;
    // The factory is a bare pointer that only the destructor would delete, so a failed listen
    // deletes it here. The connection is already on the list in ctx and goes with that.
    if (!connection->listen(myServerName.c_str(), this, 0, factory, this)) {
        delete factory;
        factory = nullptr;
        QORVA_THROW("The lobby service cannot be offered (already offered?).", 0, false);
    }

    // Newest accepted client version: the built-in limits, raised (never
    // lowered) by the profile, each component on its own.
    clientMax = clientLimits();
    static const struct {
        const char* key;
        uint32_t clientLimits::*field;
    } kLimitKeys[] = {{"maxClientMajor", &clientLimits::major},
                      {"maxClientMinor", &clientLimits::minor},
                      {"maxClientRev", &clientLimits::rev},
                      {"maxClientBuild", &clientLimits::build}};
    // Each setting is measured against these untouched defaults, not against clientMax, which
    // changes as the loop runs. clientMax outlives a server, so it was reset above, and limits
    // raised for an earlier one do not carry over.
    const clientLimits builtIn;
    for (const auto& k : kLimitKeys) {
        std::string text = srvEnv().profileString("LobbyServer", k.key, "");
        if (!applyLimitSetting(text, builtIn.*(k.field), clientMax.*(k.field)))
            srvLog("WARNING: LobbyServer %s = \"%s\" ignored (not a number from the default up to 255).", k.key,
                   srvOneLine(text).c_str());
    }

    readChatBounds();

    heartbeat = new heartbeatTimer;
    pingPhase = 0;

    ctx.helper.initChatFiltering();

    gameListOwner = buildGameList2(addonNames());
    // A bare pointer to the record that gameListOwner holds; it is valid only as long as the owner
    // is.
    gameList = gameListOwner->record();
}

void Server::readChatBounds()
{
    static const struct {
        const char* key;
        size_t srvChatBounds::*field;
    } kKeys[] = {{"chatLineBytes", &srvChatBounds::lineBytes}, {"chatWindowBytes", &srvChatBounds::windowBytes}};
    // Starts from the defaults, so a setting that is absent does not depend on what chatBounds
    // held before. Each key is read into its own field, and a refused text is logged with its key.
    chatBounds = srvChatBounds();
    for (const auto& k : kKeys) {
        std::string text = srvEnv().profileString("LobbyServer", k.key, "");
        if (!srvReadByteBound(text, 1, srvChatBounds::kMostBytes, chatBounds.*(k.field)))
            srvLog("WARNING: LobbyServer %s = \"%s\" ignored (not a number from 1 to %zu).", k.key,
                   srvOneLine(text).c_str(), size_t(srvChatBounds::kMostBytes));
    }
}

Server::~Server()
{
    // What was counted and not written yet is written now.
    flushDropLogs(now(), true);
    // Cleared before its owner is reset, so it does not point at a freed list.
    gameList = nullptr;
    gameListOwner.reset();
    ctx.helper.cleanupChatFiltering();
    // The timer stops before the lists are freed, because its ticks work on the users and groups
    // in them.
    if (heartbeat) {
        heartbeat->cancel();
        heartbeat = nullptr;
    }
    ctx.connections.freeAll();
    ctx.users.freeAll();
    ctx.groups.freeAll();
    gameConnection::freeAll();
    // This connection was on the list freed above, so only the pointer is cleared.
    connection = nullptr;
    // The codec goes last: the game connections above were still using it.
    delete factory;
    factory = nullptr;
}

// ---------------------------------------------------------------- connections and login

void Server::onConnectionSucceeded(Connection3* conn, unsigned long routingId, std::string const* info)
{
    if (!conn)
        return;
    // Routing id 0 is the connection itself; any other id is one user carried over it by a proxy.
    if (routingId == 0) {
        // One entry per connection: a second report of the same connection
        // must not leave an entry that outlives its drop.
        if (!ctx.connections.find(conn))
            ctx.connections.append(conn);
    } else {
        // A routed user is accepted only when the connection's own record, the one under id 0, has
        // been declared a proxy. Otherwise the whole connection is dropped, not just the routed
        // id.
        auto* proxy = asLobbyUser(ctx.users.find(conn, 0));
        if (!proxy || !proxy->isProxy()) {
            srvLog("Dropping malicious user - masquerading as proxy...");
            dropConnection(conn, 0);
            return;
        }
    }
    std::string uid;
    // A placeholder without a name, which later messages find by connection and routing id. It
    // already counts in userCount, before any login.
    auto* u = new userDataQueue(ctx.users, "", "", conn, routingId, info, this, uid);
    ++userCount;
    // Bit 2 has the value 4 and lies within ubWaitingMask (0x7E), so isWaiting() is true for a new
    // placeholder until its state word changes.
    u->dataBits = ubDropAtDeadline;
    u->setTimeoutAt(deadlineIn(kLoginDeadlineMs));
}

void Server::onMessageReceived(std::string* text, Connection3* conn, unsigned long routingId)
{
    // The marker is the only raw text line heeded, and only on the connection itself; every other
    // line is ignored without an answer.
    if (!text || !conn || routingId != 0 || *text != kProxyMarker)
        return;
    auto* rec = asLobbyUser(ctx.users.find(conn, 0));
    if (!conn->isTrusted()) {
        // Without a record there is nothing to drop, so a marker that comes after the drop is
        // neither counted nor acted on.
        if (rec) {
            untrustedMarkers.note(now());
            dropConnection(conn, 0);
        }
        return;
    }
    // Only a connection that has not logged in becomes a proxy, and only once.
    if (!rec || rec->isProxy() || rec->loggedIn)
        return;
    // Replaces the whole state word, so ubDropAtDeadline goes too; the login deadline set when the
    // connection came up is cleared with it.
    rec->dataBits = ubProxy;
    rec->setTimeoutAt(0);
    // A proxy is not a user: this takes back the count made in onConnectionSucceeded.
    // onUserDropped does not count proxies down either, so the two stay in step.
    if (userCount > 0)
        --userCount;
}

int Server::onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long routingId)
{
    if (!record || !conn)
        return 1;
    auto* user = asLobbyUser(ctx.users.find(conn, routingId));
    if (!user)
        return 1;
    // Answered before the login check, so a connection that is still logging in, or a proxy's own
    // record, gets its answer too.
    if (id == lobbyMsg::lobbyKeepAlive) {
        tag_lobbyKeepAlive k;
        srvSendRecord(conn, &k, routingId);
        return 1;
    }
    if (isLoginId(id)) {
        // The proxy's own record does not log in; the users it carries do, each under his own
        // routing id.
        if (!user->isProxy())
            handleLogin(user, conn, routingId, id, record);
        return 1;
    }
    // A record that has not logged in may only answer pings.
    if (!user->loggedIn && id != lobbyMsg::lobbyPing)
        return 1;
    handleMessage(user, id, record);
    return 1;
}

// ---------------------------------------------------------------- lobby messages

void Server::sendLine(userQueue* user, const std::string& text)
{
    // The new string is handed over with the flag set to true, so it must not be touched or
    // deleted here afterwards.
    serverProxy::sendMessage(user, new std::string(text), true);
}

bool Server::handleMessage(userDataQueue* sender, unsigned long id, void* record)
{
    // Picks the handler by the record's type. The handlers run on the sender's record, which
    // onMessageReceived has already found and checked for login; only a ping answer can come from
    // a record that is not logged in.
    qvDispatch(id, record,
               qvOverload{[&](tag_lobbyPing& r) {
                              sender->dataBits &= ~ubPingPending;
                              // The time of the round trip is now less the send time carried in
                              // the answer: sent at 1000 and answered at 1180, it enters the
                              // statistics as 180 ms.
                              sender->addPingTime(now() - r.sendTime);
                          },
                          [&](tag_lobbyChat& r) { chat(sender, id, r.text); },
                          [&](tag_lobbyGroupChat& r) { chat(sender, id, r.text); },
                          [&](tag_lobbyCreateGroup& r) { createGroup(sender, &r); },
                          [&](tag_lobbyJoinGroup& r) { joinGroup(sender, str(r.groupName)); },
                          [&](tag_lobbyLeaveGroup& r) {
                              const char* name = str(r.groupName);
                              if (!sender->getGroup()) {
                                  // A user still asking to join gives up waiting: his
                                  // questions end and no late answer adds him.
                                  if (!withdrawQuestions(sender))
                                      sendLine(sender, lobbyText(txtLeaveNotMember));
                                  return;
                              }
                              // The group is left first and the confirmation follows, carrying the
                              // group name from the request.
                              leaveGroup(sender);
                              tag_lobbyLeaveGroup lg;
                              lg.groupName = const_cast<char*>(name);
                              serverProxy::sendMessage(sender, &lg);
                          },
                          [&](tag_lobbyListGroup& r) { listGroup(sender, str(r.groupName)); },
                          [&](tag_lobbyReplyJoinGroup& r) { replyJoinGroup(sender, &r); },
                          [&](tag_lobbyAuthentication& r) { confirmation(sender, &r); },
                          [&](tag_lobbyIsCasino&) {
                              // Casino mode changes every later game: only a trusted peer (a
                              // server of ours, not a player's client) may set it.
                              if (sender->getRoutingID() == 0 && sender->getConnection() &&
                                  sender->getConnection()->isTrusted())
                                  casino = true;
                          },
                          [&](tag_lobbyRequestGame2& r) { requestGame(sender, &r); },
                          // The player's "Show chat from": Nobody (0) hears no chat, Everybody
                          // (2) hears it as written, any other choice the filtered text.
                          [&](tag_lobbyChatLevel& r) {
                              // Anything but 0 and 2 becomes 1, so 7 is stored as 1 and the cast
                              // to 16 bits cannot cut a larger number down to 0 or 2.
                              sender->chatLevel = r.chatLevel == 0 || r.chatLevel == 2 ? uint16_t(r.chatLevel) : 1;
                          },
                          [&](tag_lobbyListPlayers&) { listPlayers(sender); },
                          [&](tag_lobbyFindUser& r) { findPlayer(sender, str(r.userName)); },
                          [&](tag_lobbyRequestJoinUser& r) { joinPlayer(sender, str(r.userName)); },
                          // Everything else is ignored.
                          [](qvUnhandled) {}});
    return true;
}

// ---------------------------------------------------------------- going away

void Server::onConnectionDropped(int reason, Connection3* conn, unsigned long routingId)
{
    if (!conn)
        return;
    auto* rec = asLobbyUser(ctx.users.find(conn, routingId));
    // Read now, because onUserDropped takes the record away and the question comes up again at the
    // end.
    bool wasProxy = rec && rec->isProxy();
    if (rec) {
        onUserDropped(reason, rec, wasProxy);
    } else {
        srvLog("WARNING: No user record for %" PRIXPTR " (%lX) - onUserDropped not called.",
               reinterpret_cast<uintptr_t>(conn), routingId);
    }
    // Any other record still standing for this routing id (a refusal record
    // beside a logged-in user) goes too: it must not outlive its connection.
    while (auto* more = asLobbyUser(ctx.users.find(conn, routingId)))
        onUserDropped(reason, more, more->isProxy());
    // When one routed user goes, the connection still carries the others and stays on the list.
    if (routingId != 0)
        return;
    int dropped = 0;
    // The connection itself is gone, so every user it carried goes with it. The loop ends because
    // onUserDropped takes each record off the list; a change that left one there would make it run
    // forever.
    while (auto* u = asLobbyUser(ctx.users.findFirst(conn))) {
        bool proxy = u->isProxy();
        onUserDropped(0, u, proxy);
        if (!proxy)
            ++dropped;
    }
    if (wasProxy && dropped > 0)
        srvLog("WARNING: dropped %i users due to failed proxy server", dropped);
    // Goes last, after the records that point to this connection.
    ctx.connections.remove(conn, false);
}

void Server::onUserDropped(int, userDataQueue* user, bool isProxy)
{
    // Departure, group and questions are dealt with while the record is still whole and on the
    // user list; each of these steps works on it. Nothing may use the record after
    // ctx.users.remove below.
    announceDeparture(user);
    // Passing false tells leaveGroup that the user is no longer there to hear about it.
    if (!isProxy && user->getGroup())
        leaveGroup(user, false);
    if (!isProxy && user->loggedIn)
        withdrawQuestions(user);
    delete[] user->confirmationCode;
    // Set to null because the record's destructor deletes this pointer as well.
    user->confirmationCode = nullptr;
    ctx.users.remove(user, true, true);
    // Placeholders count here as they did on arrival. When the count goes from 1 to 0 the lobby is
    // empty and clientsDisconnected is called; the test for more than 0 keeps the count from going
    // negative.
    if (!isProxy && userCount > 0) {
        --userCount;
        if (userCount == 0)
            VorskUtils::clientsDisconnected(ctx.helper.getThisServerName(defServerName).c_str());
    }
}

void Server::dropConnection(userDataQueue* user)
{
    if (!user)
        return;
    // With a connection, the overload below does the work, and it also ends any other record under
    // the same routing id. Without one, only this record is left to remove. Either way the caller
    // must not use the user afterwards.
    if (Connection3* c = user->getConnection()) {
        dropConnection(c, user->getRoutingID());
        return;
    }
    onUserDropped(0, user, user->isProxy());
}

void Server::dropConnection(Connection3* conn, unsigned long routingId)
{
    if (!conn)
        return;
    conn->disconnect(routingId);
    // The clean-up runs here at once and does not wait for the library to report the drop. With
    // routing id 0 this ends every record on the connection, so callers should return without
    // touching records they looked up before.
    onConnectionDropped(0, conn, routingId);
}

} // namespace lobbyServerNS
