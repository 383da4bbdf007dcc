// Joining and leaving table groups, the member notices, the hand-over of
// ownership and the booting of a player by the group's owner.
#include "slotsDataBits.h"
#include "slotsServer.h"
#include "srvText.h"

namespace QV_SERVER_NS {

namespace {

// Member names go out in lists of at most this many.
constexpr int kListBatch = 50;

// Sends the names as one list and then empties the vector, so the caller can go on filling it.
// Empty input sends nothing: 120 names go out as 50, 50 and 20, while for 100 the closing call has
// nothing left to send.
void sendUserList(Connection3* conn, unsigned long rid, std::vector<std::string>& names)
{
    if (!conn || names.empty())
        return;
    // The entries point into the strings of names, which must stay unchanged until sendMessage has
    // returned; hence the clear comes last.
    std::vector<tag_SLOTS_USER> users(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        users[i] = tag_SLOTS_USER{0, names[i].data()};
    tag_SlotsUserList list{mUShort(users.size()), users.data()};
    conn->sendMessage(slotsMsg::SlotsUserList.wire, &list, rid);
    names.clear();
}

} // namespace

// Moves a user into a group and tells his client in a fixed order: leaving the old group, joining
// the new one, the member names, then the reservation id. The user must not be null; a null
// connection or group does nothing.
void Server::addToGroup(userQueue* u, groupQueue* g, Connection3* conn, unsigned long rid)
{
    if (!conn || !g)
        return;
    // A user is in one group at a time. Leaving first also lets the old group's members and owner
    // be settled before the new one is announced.
    if (u->getGroup())
        removeFromGroup(u, conn, rid, true);
    // Must come before forwardGroupJoin, whose walk over the members then includes the new one.
    g->addUser(u);
    std::string groupName = g->getName();
    tag_SlotsJoinGroup join{groupName.data()};
    conn->sendMessage(slotsMsg::SlotsJoinGroup.wire, &join, rid);
    forwardGroupJoin(u, g);
    if (auto* sg = dynamic_cast<slotsGroupQueue*>(g)) {
        std::string reservation = sg->reservationId;
        tag_SLOTS_RESERVATIONSTRING rs{reservation.data()};
        conn->sendMessage(slotsMsg::SLOTS_RESERVATIONSTRING.wire, &rs, rid);
    }
}

// One walk does two jobs: each ready member hears of the newcomer, and the newcomer gets the names
// of the ready members in batches. Members who are not ready are neither told nor listed.
void Server::forwardGroupJoin(userQueue* u, groupQueue* g)
{
    if (!u || !g || !u->getConnection())
        return;
    std::string joining = u->getUserName();
    tag_SLOTS_USER news{0, joining.data()};
    std::vector<std::string> batch;
    for (userQueue* m = g->getFirstUser(); m; m = g->getNextUser(m)) {
        if (!isReady(m))
            continue;
        // The name is listed even if the member has no connection to be told on.
        batch.push_back(m->getUserName());
        if (m->getConnection() && m->getConnection() != listenConnection)
            m->getConnection()->sendMessage(slotsMsg::SLOTS_USER.wire, &news, m->getRoutingID());
        if (int(batch.size()) == kListBatch)
            sendUserList(u->getConnection(), u->getRoutingID(), batch);
    }
    sendUserList(u->getConnection(), u->getRoutingID(), batch);
}

// Does for seatUser what forwardGroupJoin does on joining, but walks all users and compares group
// pointers. If u is in no group, it therefore reaches the ready users who are in none either.
void Server::forwardUser(tag_SLOTS_USER& rec, Connection3* conn, userQueue* u)
{
    std::vector<std::string> batch;
    for (userQueue* m = ctx.users.getHead(); m; m = m->getNext()) {
        if (!isReady(m) || m->getGroup() != u->getGroup())
            continue;
        batch.push_back(m->getUserName());
        if (m->getConnection() && m->getConnection() != listenConnection)
            m->getConnection()->sendMessage(slotsMsg::SLOTS_USER.wire, &rec, m->getRoutingID());
        if (int(batch.size()) == kListBatch)
            sendUserList(conn, u->getRoutingID(), batch);
    }
    sendUserList(conn, u->getRoutingID(), batch);
}

// Finds the recipients by comparing their group with u's, so it must run while u is still a
// member. The leaver himself is left out.
void Server::forwardUserLeft(const std::string& name, userQueue* u)
{
    std::string copy = name;
    tag_SlotsUserLeft left{0, copy.data()};
    for (userQueue* m = ctx.users.getHead(); m; m = m->getNext())
        if (m != u && isReady(m) && m->getGroup() == u->getGroup() && m->getConnection() &&
            m->getConnection() != listenConnection)
            m->getConnection()->sendMessage(slotsMsg::SlotsUserLeft.wire, &left, m->getRoutingID());
}

// Takes a user out of his group and settles what remains: an empty group is deleted, and a group
// that lost its owner gets a new one. With notify, the leaver's client is told last.
void Server::removeFromGroup(userQueue* u, Connection3* conn, unsigned long rid, bool notify)
{
    groupQueue* g = u->getGroup();
    if (!g)
        return;
    auto* sg = dynamic_cast<slotsGroupQueue*>(g);
    const bool wasOwner = sg && srvIequal(sg->owner, u->getUserName());
    // Has to precede removeUser, or the remaining members could no longer be matched by group.
    forwardUserLeft(u->getUserName(), u);
    g->removeUser(u);
    if (g->getMemberCount() == 0) {
        // The name is copied because it is still needed while the group is being removed; g and sg
        // are not used after that.
        std::string groupName = g->getName();
        tag_SlotsRemoveGroup gone{0, groupName.data()};
        for (userQueue* m = ctx.users.getHead(); m; m = m->getNext())
            if (isReady(m) && m->getConnection() && m->getConnection() != listenConnection)
                m->getConnection()->sendMessage(slotsMsg::SlotsRemoveGroup.wire, &gone, m->getRoutingID());
        ctx.groups.remove(groupName);
        // The test keeps the count from dropping below zero.
        if (groupCount)
            --groupCount;
    } else if (wasOwner && sg) {
        // The group is not empty here, so there is a first member, and he becomes the owner. Each
        // member gets the new owner's name, with the isOwner flag true for the first alone.
        userQueue* first = g->getFirstUser();
        sg->owner = first->getUserName();
        for (userQueue* m = first; m; m = g->getNextUser(m))
            sendSetOwner(m, sg, m == first, true);
    }
    if (notify && conn) {
        std::string name = u->getUserName();
        tag_SlotsLeaveGroup leave{name.data()};
        conn->sendMessage(slotsMsg::SlotsLeaveGroup.wire, &leave, rid);
    }
}

// Booting does not disconnect anyone: the target is moved to a new group of his own. Only the
// owner of the sender's current group may do it; other requests are dropped without a reply.
void Server::bootUser(const tag_SLOTS_BOOTUSER& r, Connection3* conn, unsigned long rid)
{
    userQueue* sender = ctx.users.find(conn, uint32_t(rid));
    if (!sender)
        return;
    auto* sg = dynamic_cast<slotsGroupQueue*>(sender->getGroup());
    if (!sg || !srvIequal(sg->owner, sender->getUserName()))
        return;
    // A direct guest never rules over the lobby's players (groups keep the
    // two apart; this holds even if a group ever mixed them).
    if (isDirectGuest(sender) && !sg->directGuests)
        return;
    // The target must be connected, sit in this very group and not be the owner himself.
    userQueue* target = ctx.users.find(r.userName ? r.userName : "", 0u);
    if (!target || !target->getConnection() || target->getGroup() != sg || target == sender)
        return;
    if (isDirectGuest(sender) && !isDirectGuest(target))
        return;
    // Made before the target is moved, so a failure leaves him where he was. The new group takes
    // over directGuests, which seatingGroup uses to keep the two kinds of player apart.
    groupQueue* own = createGroupForUser(target->getUserName(), sg->directGuests);
    if (!own)
        return;
    // This also takes the target out of the owner's group and tells its members, so the booted
    // notice arrives after the move.
    addToGroup(target, own, target->getConnection(), target->getRoutingID());
    std::string text = r.text ? r.text : "";
    tag_SLOTS_BOOTED booted{text.data()};
    target->getConnection()->sendMessage(slotsMsg::SLOTS_BOOTED.wire, &booted, target->getRoutingID());
}

} // namespace QV_SERVER_NS
