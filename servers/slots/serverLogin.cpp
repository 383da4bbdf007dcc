// Logins and the records that stand for a connection before them. A named
// player attaches only to the seat the lobby reserved for it, by the seat's
// reservation id; guests are taken as they come.
#include "serverHelper.h"
#include "slotsDataBits.h"
#include "slotsServer.h"
#include "srvEnv.h"
#include "srvText.h"

namespace QV_SERVER_NS {

namespace {

// Used alike for a missing seat, a wrong reservation id and a SLOTS_USER login, so the reply does
// not tell which it was.
const char* const kNotReserved = "Your seat was not reserved by the lobby. Please join the game from the lobby.";
// Sent for a second login on a connection already logged in, and for a seat that is attached to
// another connection or routing id.
const char* const kTwice = "You cannot connect to the same game server twice";

// Guests who log in here directly are named "Guest~Slots" and a number: the
// lobby names its own guests "Guest~" and digits and refuses every other
// "Guest~" name, so no lobby player can ever hold one of these.
const char* const kDirectGuestPrefix = "Guest~Slots";

// How much of an unexpected text a console line shows.
constexpr size_t kShownTextBytes = 200;

// The records dispatch may handle before a login. Until then any other record can only be a lobby
// request.
bool loginRecord(unsigned long id)
{
    return id == slotsMsg::SLOTS_USER.wire || id == slotsMsg::SLOTS_USER3.wire || id == slotsMsg::SLOTS_PROTOCOL.wire;
}

// Refuses the control bytes 0x00 to 0x1F and 0x7F. An empty name passes, which guests need as they
// come without a guid name. The cast matters where char is signed: 0xC3 would be negative and
// count as a control byte.
bool plainName(const std::string& name)
{
    for (char c : name)
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F)
            return false;
    return true;
}

// Compares two reservation ids in time that does not depend on where they
// differ; an empty id matches nothing.
bool sameReservation(const std::string& a, const std::string& b)
{
    // Only the lengths can end the comparison early, not the contents.
    if (a.empty() || a.size() != b.size())
        return false;
    // Collects every differing bit, so it stays zero only if all bytes match: 'a' against 'b'
    // gives 0x61 ^ 0x62 = 0x03, and no later byte can clear that.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= uint8_t(a[i]) ^ uint8_t(b[i]);
    return diff == 0;
}

std::string textOf(const char* t)
{
    return t ? t : "";
}

} // namespace

// Handles bare text, as against the records of the other overload. The one text with a meaning is
// the proxy marker, and only on routing id 0; any other is just noted.
void Server::onMessageReceived(std::string* text, Connection3* conn, unsigned long rid)
{
    if (text && *text == kProxyMarker && rid == 0) {
        // The marker changes how a connection is treated, so it counts only from a trusted one;
        // from any other it costs the sender the connection.
        if (!conn || !conn->isTrusted()) {
            dropConnection(conn, 0);
            consoleLine("** Spindrel: Proxy marker from an unsafe connection; dropped\n");
            return;
        }
        // The connection's record now stands for the proxy link instead of a user, so it leaves
        // the user count. removePlaceholder spares a record with this bit.
        if (userQueue* u = ctx.users.find(conn, 0)) {
            if (userCount)
                --userCount;
            u->dataBits = proxyRecord;
        }
        return;
    }
    // Outside text: a flood of it makes one line a minute, and the line shows
    // the start of the text escaped, never its control bytes.
    if (unexpectedTexts.note(srvEnv().curTime()))
        consoleLine("** Spindrel: Got an unexpected string message \"%s\"!\n",
                    srvOneLine(text ? text->substr(0, kShownTextBytes) : std::string()).c_str());
}

// A record alone does not mean a login: a placeholder stands for the connection with an empty name
// until a player is attached.
bool Server::loggedIn(Connection3* conn, unsigned long rid) const
{
    userQueue* u = ctx.users.find(conn, uint32_t(rid));
    return u && !u->getUserName().empty();
}

// Once a login has been refused, further attempts from the same connection and routing id are only
// counted. Callers return at once, so the client gets no second answer.
bool Server::refusedLogin(Connection3* conn, unsigned long rid)
{
    if (!refusedLogins.count({conn, rid}))
        return false;
    repeatedLogins.note(srvEnv().curTime());
    return true;
}

// A nonzero routing id forgets one client behind the connection; zero forgets the connection with
// all its routing ids.
void Server::forgetRefusals(Connection3* conn, unsigned long rid)
{
    if (rid != 0) {
        refusedLogins.erase({conn, rid});
        return;
    }
    // Relies on the entries being ordered by connection and then by routing id: those of one
    // connection lie together, and {conn, 0} is the lowest possible. With 0, 5 and 9 stored, the
    // walk covers all three and stops at the next connection.
    auto first = refusedLogins.lower_bound({conn, 0});
    auto last = first;
    while (last != refusedLogins.end() && last->first == conn)
        ++last;
    refusedLogins.erase(first, last);
}

// Clears the nameless record so that a real player can take its connection and routing id. A named
// player or a proxy's record is left alone, so calling it again does no harm.
void Server::removePlaceholder(Connection3* conn, unsigned long rid)
{
    userQueue* u = ctx.users.find(conn, uint32_t(rid));
    if (u && u->getUserName().empty() && !(u->dataBits & proxyRecord)) {
        removeRecord(u);
        if (userCount)
            --userCount;
    }
}

// The answer alone matters: it clears the pending bit, whatever the record holds.
void Server::onPing(const tag_SLOTS_PING& r, Connection3* conn, unsigned long rid)
{
    userQueue* u = ctx.users.find(conn, uint32_t(rid));
    if (!u)
        return;
    u->dataBits &= ~pingPending;
    (void)r;
}

// Sorts a login by its guid name. With one, the player must match a seat already reserved; without
// one, he becomes a guest. Earlier refusals and second logins are dealt with first, before
// anything is changed.
void Server::onLogin3(const tag_SLOTS_USER3& r, Connection3* conn, unsigned long rid)
{
    if (refusedLogin(conn, rid))
        return;
    // One player per connection (a trusted proxy: one per routing id).
    if (loggedIn(conn, rid)) {
        secondLogins.note(srvEnv().curTime());
        connectionError(conn, rid, kTwice, true);
        return;
    }
    const std::string name = textOf(r.userName), guid = textOf(r.guidName);
    srvLog("Got a USER3 message from \"%s\".", srvOneLine(name).c_str());
    // Comes after the loggedIn test and before a player is attached, so that the connection and
    // routing id do not stand for two records.
    removePlaceholder(conn, rid);
    if (!plainName(name) || !plainName(guid)) {
        connectionError(conn, rid, "Your name cannot be used on this server.", true);
        return;
    }
    // An empty guid name is never looked up. Direct guests are made with an empty one, so a lookup
    // could otherwise run into another guest.
    SlotsPlayer* found = guid.empty() ? nullptr : dynamic_cast<SlotsPlayer*>(ctx.users.findByGuidName(guid, 0));
    if (found) {
        // On false, attachExisting has already answered the client.
        if (attachExisting(found, r, conn, rid))
            userConnects(found);
        return;
    }
    // A guid name without a seat is refused rather than let in as a guest.
    if (!guid.empty()) {
        connectionError(conn, rid, kNotReserved, true);
        return;
    }
    loginGuest(r, conn, rid);
}

// Ties a login to the seat found for its guid name. True means the player may go on to
// userConnects; on false the client has been given the reason.
bool Server::attachExisting(SlotsPlayer* found, const tag_SLOTS_USER3& r, Connection3* conn, unsigned long rid)
{
    // No connection means that the seat is still waiting to be claimed. The reservation id must
    // match, and since sameReservation rejects empty ids, a seat without one cannot be claimed.
    if (!found->getConnection()) {
        if (!sameReservation(found->reservationId, textOf(r.reservationId))) {
            connectionError(conn, rid, kNotReserved, true);
            return false;
        }
        found->setConnection(conn, uint32_t(rid));
        // Both bits must go: userConnects would stop at disconnectPending, and reservedBit marks
        // an unclaimed seat. The zero below replaces the time at which the reservation would have
        // run out.
        found->dataBits &= ~(reservedBit | disconnectPending);
        found->setTimeoutAt(0);
        return true;
    }
    // The same connection and routing id again is no conflict and counts as success.
    if (found->getConnection() == conn && found->getRoutingID() == rid)
        return true;
    connectionError(conn, rid, kTwice, true);
    return false;
}

// Gives the guest a name of the server's own making; the one in the login is not used. The player
// is counted only once makePlayer has succeeded.
void Server::loginGuest(const tag_SLOTS_USER3& r, Connection3* conn, unsigned long rid)
{
    std::string name;
    // Tries at most ten numbers and stops at the first free name. If the last number was 41, it
    // tries Guest~Slots42, then Guest~Slots43 if that is taken.
    for (int attempt = 0; attempt < 10 && name.empty(); ++attempt) {
        // When the counter wraps around, zero is skipped and numbering starts again at 1.
        if (++ctx.guestNumber == 0)
            ctx.guestNumber = 1;
        if (attempt == 1)
            srvLog("WARNING: Guest name creation failed once.");
        std::string candidate = kDirectGuestPrefix + std::to_string(ctx.guestNumber);
        if (!ctx.users.find(candidate, 0u))
            name = candidate;
    }
    if (name.empty()) {
        if (++ctx.guestNumber == 0)
            ctx.guestNumber = 1;
        srvLog("ERROR: Guest add failed.");
        connectionError(conn, rid, "Fatal Server Error: Unable to add guest user.", true);
        return;
    }
    srvLog("Creating new user for %s group %s", name.c_str(), srvOneLine(textOf(r.groupName)).c_str());
    // The empty guid name is what makes this a direct guest, as isDirectGuest tests for it. The
    // group and reservation asked for go along as wishes, which seatingGroup weighs later.
    SlotsPlayer* p = makePlayer(name, "", conn, rid, r.groupName, r.reservationId);
    if (!p) {
        connectionError(conn, rid, "Fatal Server Error: Unable to add user to the user queue.", true);
        return;
    }
    srvLog("Found new user %s (%s), group %s", name.c_str(), "",
           r.groupName && *r.groupName ? srvOneLine(r.groupName).c_str() : "(none)");
    ++userCount;
    userConnects(p);
}

// The common end of both login paths, for claimed seats and new guests. A player about to be
// disconnected goes no further.
void Server::userConnects(SlotsPlayer* p)
{
    if (!p || (p->dataBits & disconnectPending))
        return;
    // From here on userIsDelayed, which looks for this bit, no longer renews the player's timeout.
    p->dataBits &= ~reservedBit;
    // A player's own connection carries login-sized frames until now.
    if (Connection3* conn = p->getConnection(); conn && p->getRoutingID() == 0)
        conn->setFrameLimit(0);
    if (!(p->dataBits & notReadyBits))
        seatUser(p);
}

// Compares the client's protocol version with the range served. Messages are counted per
// connection, and from the third on they are ignored.
void Server::onProtocol(const tag_SLOTS_PROTOCOL& r, Connection3* conn, unsigned long rid)
{
    int count = ++protocolMessages[conn];
    if (count > 2)
        return;
    // The two bounds are equal, so version 1 alone is accepted.
    const int16_t protocolMin = 1, protocolMax = 1;
    if (r.version >= protocolMin && r.version <= protocolMax) {
        protocolMismatch[conn] = false;
    } else if (r.version > protocolMax) {
        // A newer client is told the highest version served and gets five seconds. A client of
        // version 3 is answered with 1 and can then send 1, which clears its mismatch entry. A
        // second message that is still too high gets no new answer and no new check.
        if (count == 1) {
            tag_SLOTS_PROTOCOL answer{protocolMax};
            conn->sendMessage(slotsMsg::SLOTS_PROTOCOL.wire, &answer, 0);
            versionChecks.push_back(versionCheck{conn, rid, srvEnv().curTime() + 5000});
        }
    } else {
        connectionError(conn, rid, "You have very old version of Slots, please Update it.", true);
    }
}

// Works in two steps: the checks that are due are first moved out of the list, then answered. That
// way versionChecks is not being walked while connectionError runs.
void Server::checkVersions(uint32_t now)
{
    std::vector<versionCheck> due;
    for (auto it = versionChecks.begin(); it != versionChecks.end();) {
        // The signed difference stays right when the 32-bit clock wraps. With due at 0x10 and now
        // at 0xFFFFFFF0, it is -32, so the check waits; a plain comparison would take it as due.
        if (int32_t(now - it->due) >= 0) {
            due.push_back(*it);
            // erase returns the next element, which is why the loop header does not advance the
            // iterator.
            it = versionChecks.erase(it);
        } else {
            ++it;
        }
    }
    // The count test comes first because indexing a missing connection would add an entry for it.
    for (const versionCheck& v : due)
        if (protocolMismatch.count(v.conn) && protocolMismatch[v.conn])
            connectionError(v.conn, v.routingId, "Protocol of your program doesn't match with server.", true);
}

// The way in for every record. Before login only login records and lobby requests are handled;
// afterwards dispatch has the first try, and what it does not know goes to the game manager. The
// result is 1 in each case.
int Server::onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long rid)
{
    try {
        // A record that comes too early and is not the lobby's is noted and dropped, so it does
        // not reach the game manager.
        if (!loggedIn(conn, rid) && !loginRecord(id)) {
            // The lobby's requests come on a connection that never logs in.
            if (!lobbyRecord(id, record, conn, rid))
                earlyRecords.note(srvEnv().curTime());
            return 1;
        }
        if (!dispatch(id, record, conn, rid)) {
            gameManager->onMessage(id, record, conn, rid);
            // Asked after each record the game manager was given, so a client that has piled up
            // too many refusals is cut off at that point.
            if (gameManager->refusalFlood(conn, rid)) {
                listFloodCloses.note(srvEnv().curTime());
                dropConnection(conn, rid);
            }
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory costs this one message; the exception does not leave the handler.
        srvLog("ERROR: out of memory while handling message %lu", id);
    }
    return 1;
}

// The lobby's requests count only from a connection that proved a server
// key; from any other they are dropped unread.
bool Server::lobbyRecord(unsigned long id, void* record, Connection3* conn, unsigned long rid)
{
    // Worked out once for all the handlers below; a null connection counts as not trusted.
    const bool trusted = conn && conn->isTrusted();
    // A handler returns true for its record even when the sender is not trusted. The request then
    // counts as dealt with, and dispatch does not hand it on to the game manager.
    bool handled = slotsServerNS::qvDispatch(id, record,
                                             qvOverload{
                                                 [&](tag_lobbyUserInfo3& r) {
                                                     if (trusted)
                                                         reserveTable(conn, rid, r);
                                                     return true;
                                                 },
                                                 [&](tag_lobbyUserDelayed& r) {
                                                     if (trusted)
                                                         userIsDelayed(r);
                                                     return true;
                                                 },
                                                 [&](tag_lobbySquelchUser& r) {
                                                     if (trusted)
                                                         squelchUser(r);
                                                     return true;
                                                 },
                                                 [&](tag_lobbyKickUser& r) {
                                                     if (trusted)
                                                         kickUser(r);
                                                     return true;
                                                 },
                                                 [&](tag_lobbyBroadcastMsg& r) {
                                                     if (trusted)
                                                         broadcast(r);
                                                     return true;
                                                 },
                                                 [&](tag_lobbySendPrivateMsg& r) {
                                                     if (trusted)
                                                         privateLine(r);
                                                     return true;
                                                 },
                                                 [&](tag_lobbySysopResult& r) {
                                                     if (trusted)
                                                         sysopResult(r);
                                                     return true;
                                                 },
                                                 [&](qvUnhandled) { return false; },
                                             });
    if (handled && !trusted)
        untrustedRequests.note(srvEnv().curTime());
    return handled;
}

// Tries the lobby's requests first, then the client's records. False means that neither knew the
// id, which leaves the record to the game manager.
bool Server::dispatch(unsigned long id, void* record, Connection3* conn, unsigned long rid)
{
    if (lobbyRecord(id, record, conn, rid))
        return true;
    return slotsServerNS::qvDispatch(id, record,
                                     qvOverload{
                                         [&](tag_SLOTS_PING& r) {
                                             onPing(r, conn, rid);
                                             return true;
                                         },
                                         [&](tag_SLOTS_USER&) {
                                             // This login is not read at all: it is refused as not
                                             // reserved whatever it holds. A repeat after a
                                             // refusal is only counted.
                                             if (refusedLogin(conn, rid))
                                                 return true;
                                             removePlaceholder(conn, rid);
                                             connectionError(conn, rid, kNotReserved, true);
                                             return true;
                                         },
                                         [&](tag_SLOTS_USER3& r) {
                                             onLogin3(r, conn, rid);
                                             return true;
                                         },
                                         [&](tag_SlotsChatLevel& r) {
                                             onChatLevel(r, conn, rid);
                                             return true;
                                         },
                                         [&](tag_SlotsChat& r) {
                                             onChat(r, conn, rid);
                                             return true;
                                         },
                                         [&](tag_SlotsGroupChat& r) {
                                             forwardGroupChat(r, conn, rid);
                                             return true;
                                         },
                                         [&](tag_SLOTS_PROTOCOL& r) {
                                             onProtocol(r, conn, rid);
                                             return true;
                                         },
                                         [&](tag_SLOTS_BOOTUSER& r) {
                                             bootUser(r, conn, rid);
                                             return true;
                                         },
                                         // The host has no about box to show: a client may not open windows on it.
                                         [&](tag_SLOTS_SHOWABOUTBOX&) { return true; },
                                         [&](qvUnhandled) { return false; },
                                     });
}

} // namespace QV_SERVER_NS
