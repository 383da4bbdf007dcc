// Table reservations from the lobby, seating, table groups with their
// member notices and owners, and the booting of a player by the owner.
#include "resultStreams.h"
#include "serverHelper.h"
#include "slotsDataBits.h"
#include "slotsServer.h"
#include "srvEnv.h"
#include "srvText.h"

namespace QV_SERVER_NS {

namespace {

// A reservation not claimed in this time (from the lobby's reservation or
// its last renewal) is removed.
constexpr uint32_t kReservationLife = 90000;

std::string textOf(const char* t)
{
    return t ? t : "";
}

bool plainName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F)
            return false;
    return true;
}

} // namespace

slotsGroupQueue::slotsGroupQueue(groupList& groups, const char* name, const char* description, const char* reservation,
                                 bool owned, const char* ownerName)
    : groupQueue(groups, name, description, nullptr),
      ownedGroup(owned),
      owner(textOf(ownerName)),
      reservationId(textOf(reservation))
{
}

void slotsGroupQueue::append(groupList& groups, const char* name, const char* description, const char* reservation,
                             bool owned, const char* ownerName)
{
    new slotsGroupQueue(groups, name, description, reservation, owned, ownerName);
}

slotsGroupQueue* slotsGroupQueue::findByReservation(groupList& groups, const std::string& reservation)
{
    if (reservation.empty())
        return nullptr;
    for (groupQueue* g = groups.getHead(); g; g = g->getNext()) {
        auto* sg = dynamic_cast<slotsGroupQueue*>(g);
        if (sg && srvIequal(sg->reservationId, reservation))
            return sg;
    }
    return nullptr;
}

void Server::reserveTable(Connection3* conn, unsigned long rid, const tag_lobbyUserInfo3& info)
{
    if (!conn || !conn->isTrusted()) {
        dropConnection(conn, rid);
        return;
    }
    lobbyConnection = conn;
    // The lobby's link is a server, not a player waiting to log in: its
    // placeholder would time out and drop the link ten seconds after it
    // opened. It stands for the link from now on, as a proxy's does.
    if (userQueue* u = ctx.users.find(conn, uint32_t(rid));
        rid == 0 && u && u->getUserName().empty() && !(u->dataBits & proxyRecord)) {
        u->dataBits = proxyRecord;
        u->setTimeoutAt(0);
        if (userCount)
            --userCount;
    }
    srvLog("onLobbyUserInfo()");
    srvLog("    seatWithUserName:'%s'", srvOneLine(textOf(info.seatWithUser)).c_str());
    srvLog("    seatWithGroupName:'%s'", srvOneLine(textOf(info.seatWithGroup)).c_str());
    srvLog("    lobbyGroupName:'%s'", srvOneLine(textOf(info.lobbyGroupName)).c_str());
    srvLog("    playerCount:%d", int(info.playerCount));
    if (info.playerCount == 0 || !info.players)
        return;
    for (mUShort i = 0; i < info.playerCount; ++i)
        srvLog("        playername:'%s'", srvOneLine(textOf(info.players[i].userName)).c_str());
    // The table's id is logged; the seats' own ids are secrets of their players.
    if (info.reservationId && *info.reservationId)
        srvLog("    reservationID:'%s'", srvOneLine(info.reservationId).c_str());
    else
        srvLog("    NO reservationID");
    srvLog("    privateGame:%d", int(info.privateGame));
    if (info.owner && *info.owner)
        srvLog("    owner:'%s'", srvOneLine(info.owner).c_str());
    else
        srvLog("    no owner");
    srvLog("    joiner:%d", int(info.joiner));
    srvLog("    practice:%d", int(info.practice));
    for (mUShort i = 0; i < info.playerCount; ++i)
        reserveSeat(info.players[i], rid);
    tag_lobbyUsersOK ok{info.refNumber};
    conn->sendMessage(gameServerMsg::lobbyUsersOK.wire, &ok, rid);
}

void Server::reserveSeat(const tag_seatPlayer& seat, unsigned long rid)
{
    const std::string name = textOf(seat.userName), reservation = textOf(seat.hostName);
    if (!plainName(name)) {
        srvLog("WARNING: reservation for an unusable name skipped");
        return;
    }
    userQueue* found = ctx.users.find(name, 0u);
    if (found && !found->getConnection()) {
        srvLog("Warning - LUI name collision half connected");
        removeRecord(found);
        if (userCount)
            --userCount;
        found = nullptr;
    }
    if (found) {
        auto* p = dynamic_cast<SlotsPlayer*>(found);
        if (found->dataBits & disconnectPending) {
            srvLog("Warning - LUI name collision disconnecting");
        } else if (p && p->reservationId == reservation) {
            found->dataBits |= seat.sysop ? sysopBit : (seat.squelched ? squelched : 0);
            found->dataBits &= ~awaitingLobbyInfo;
        } else {
            srvLog("WARNING: seat for \"%s\" skipped: the name is taken on this server", srvOneLine(name).c_str());
        }
        return;
    }
    SlotsPlayer* p = makePlayer(name, name, nullptr, rid, nullptr, nullptr);
    if (!p)
        return;
    ++userCount;
    p->dataBits = reservedBit | (seat.sysop ? sysopBit : (seat.squelched ? squelched : 0));
    p->reservationId = reservation;
    p->setTimeoutAt(srvEnv().curTime() + kReservationLife);
}

void Server::userIsDelayed(const tag_lobbyUserDelayed& r)
{
    userQueue* u = ctx.users.find(textOf(r.userName), 0u);
    if (u && (u->dataBits & reservedBit))
        u->setTimeoutAt(srvEnv().curTime() + kReservationLife);
}

bool Server::isDirectGuest(const userQueue* u)
{
    // Only a direct guest is made without the lobby's name for it.
    auto* p = dynamic_cast<const SlotsPlayer*>(u);
    return p && p->getNormGuidName().empty();
}

// The group a player is seated in: the lobby's table (by its reservation),
// a group asked for by name, or the main group of its kind. A direct guest
// sits only with direct guests and a lobby player only with lobby players,
// whatever the login asks for.
slotsGroupQueue* Server::seatingGroup(SlotsPlayer* p)
{
    const bool guest = isDirectGuest(p);
    auto fits = [guest](groupQueue* g) {
        auto* sg = dynamic_cast<slotsGroupQueue*>(g);
        return sg && sg->directGuests == guest ? sg : nullptr;
    };
    slotsGroupQueue* g = nullptr;
    // A direct guest holds no reservation of the lobby's; one it names is a
    // guess at another group's.
    if (p->requestedReservation && !guest)
        g = fits(slotsGroupQueue::findByReservation(ctx.groups, *p->requestedReservation));
    if (!g && p->requestedGroup && !p->requestedGroup->empty())
        g = fits(ctx.groups.find(*p->requestedGroup));
    if (g)
        return g;
    const char* main = guest ? defGuestGroupName : defGroupName;
    if (!ctx.groups.find(main)) {
        std::string reservation = p->requestedReservation && !p->requestedReservation->empty() && !guest
                                      ? *p->requestedReservation
                                      : getTmpReservationID(p->getUserName());
        createAGroup(main, reservation, false, p->getUserName(), guest);
    }
    return fits(ctx.groups.find(main));
}

int Server::seatUser(SlotsPlayer* p)
{
    p->setTimeoutAt(0);
    if (p->dataBits & notReadyBits)
        return 1;
    if (!(p->dataBits & seatedBit) && p->getGroup()) {
        p->dataBits |= seatedBit;
    } else if (!(p->dataBits & seatedBit)) {
        if (slotsGroupQueue* sg = seatingGroup(p)) {
            addToGroup(p, sg, p->getConnection(), p->getRoutingID());
            sendSetOwner(p, sg, srvIequal(sg->owner, p->getUserName()), true);
        }
        p->requestedGroup.reset();
        p->requestedReservation.reset();
        p->ownerName.reset();
        p->dataBits |= seatedBit;
    }
    std::string name = p->getUserName();
    tag_SLOTS_USER user{0, name.data()};
    forwardUser(user, p->getConnection(), p);
    return 1;
}

void Server::sendSetOwner(userQueue* member, slotsGroupQueue* g, bool isOwner, bool withRoutingId)
{
    Connection3* c = member->getConnection();
    if (!c)
        return;
    std::string owner = g->owner;
    tag_SLOTS_SETOWNER rec{owner.data(), false, g->ownedGroup, isOwner};
    if (withRoutingId)
        c->sendMessage(slotsMsg::SLOTS_SETOWNER.wire, &rec, member->getRoutingID());
    else
        c->sendMessage(slotsMsg::SLOTS_SETOWNER.wire, &rec);
}

void Server::createAGroup(const std::string& name, const std::string& reservation, bool owned, const std::string& owner,
                          bool directGuests)
{
    if (!slotsGroupQueue::findByReservation(ctx.groups, reservation)) {
        std::string description =
            "Anonymous Group on Server " + std::to_string(serverHelper::getThisServerInstanceNumber());
        slotsGroupQueue::append(ctx.groups, name.c_str(), description.c_str(), reservation.c_str(), owned,
                                owner.c_str());
        if (auto* sg = dynamic_cast<slotsGroupQueue*>(ctx.groups.find(name)))
            sg->directGuests = directGuests;
    }
    if (ctx.groups.find(name))
        ++groupCount;
}

std::string Server::getTmpReservationID(const std::string& name)
{
    std::string id;
    for (int i = 0; i < 101; ++i) {
        serverHelper::createReservationString(&id, name.c_str(), "Online Slots", true, nullptr);
        if (!slotsGroupQueue::findByReservation(ctx.groups, id))
            break;
    }
    return id;
}

groupQueue* Server::createGroupForUser(const std::string& name, bool directGuests)
{
    // A group of its own, under a name nobody can guess: a login that names
    // it must not follow a booted player there.
    std::string reservation = getTmpReservationID(name), groupName;
    for (int i = 0; i < 20 && (groupName.empty() || ctx.groups.find(groupName)); ++i) {
        uint8_t b[8] = {};
        if (!systemRandomBytes(b, sizeof b))
            return nullptr;
        static const char hex[] = "0123456789abcdef";
        groupName = name + "'s Group ";
        for (uint8_t c : b) {
            groupName.push_back(hex[c >> 4]);
            groupName.push_back(hex[c & 15]);
        }
    }
    if (ctx.groups.find(groupName))
        return nullptr;
    createAGroup(groupName, reservation, true, name, directGuests);
    return ctx.groups.find(groupName);
}

} // namespace QV_SERVER_NS
