// Groups: creating, joining (the leader is asked), leaving, listing, and
// the notices members get of each other.
#include "lobbyServer.h"

#include <vector>

#include "lobbyServerParts.h"
#include "lobbyTexts.h"
#include "serverHelper.h"
#include "srvNames.h"
#include "srvText.h"

namespace lobbyServerNS {

namespace {

const uint32_t kGroupListChunk = 40;
const size_t kMaxJoinQuestions = 4096;

// A group's name and size as the clients offer them: names up to 20
// characters of printable text, 2 to 100 places. The client's dialog is no
// check: anyone may send the record.
const size_t kMaxGroupName = 20;
const uint16_t kFewestPlaces = 2, kMostPlaces = 100;

bool printable(const std::string& name)
{
    for (char ch : name) {
        unsigned char c = (unsigned char)ch;
        if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD)
            return false;
    }
    return true;
}

// The refusal of a name or size out of bounds, or txtCount when they are in.
lobbyTextId outOfBounds(const std::string& name, uint16_t places)
{
    if (name.size() > kMaxGroupName)
        return txtCreateTooLong;
    if (!printable(name))
        return txtCreateUnprintable;
    if (places < kFewestPlaces || places > kMostPlaces)
        return txtCreateBadSize;
    return txtCount;
}

// Tells every other member of the group that `user` joined or left it.
void sendGroupChange(userQueue* user, groupQueue* group, bool joined)
{
    for (userQueue* m = group->getFirstUser(); m; m = group->getNextUser(m)) {
        if (m == user)
            continue;
        tag_lobbyGroupChange gc;
        gc.userName = cstr(user->getUserName());
        gc.joined = joined;
        serverProxy::sendMessage(m, &gc);
    }
}

// A new group's first member: added, and told it is in the group and leads it.
void seatLeader(groupDataQueue* g, userDataQueue* leader, const std::string& name)
{
    g->addUser(leader);
    tag_lobbyJoinGroup jg;
    jg.groupName = cstr(name);
    serverProxy::sendMessage(leader, &jg);
    tag_lobbyGroupLeader gl;
    gl.groupName = cstr(name);
    gl.leader = true;
    serverProxy::sendMessage(leader, &gl);
}

} // namespace

void Server::forwardGroupJoin(userQueue* user, groupQueue* group)
{
    sendGroupChange(user, group, true);
}

void Server::forwardGroupLeave(userQueue* user, groupQueue* group)
{
    sendGroupChange(user, group, false);
}

void Server::forwardGroupLeader(userQueue* leader, groupQueue* group)
{
    if (!leader)
        return;
    tag_lobbyGroupLeader gl;
    gl.groupName = cstr(group->getName());
    gl.leader = true;
    serverProxy::sendMessage(leader, &gl);
}

void Server::leaveGroup(userDataQueue* user)
{
    groupQueue* g = user->getGroup();
    if (!g)
        return;
    userQueue* oldLeader = g->getFirstUser();
    forwardGroupLeave(user, g);
    g->removeUser(user);
    if (g->getMemberCount() <= 0) {
        if (groupDataQueue* lg = asLobbyGroup(g)) {
            for (const std::string& asker : lg->openQuestions()) {
                if (orphanQuestions.size() >= kMaxJoinQuestions)
                    orphanQuestions.pop_front();
                orphanQuestions.emplace_back(g->getName(), asker);
            }
        }
        announceGroup(g, false);
        groupQueue::remove(g, true);
        if (groupCount > 0)
            --groupCount;
    } else if (oldLeader == user) {
        forwardGroupLeader(g->getFirstUser(), g);
    }
}

void Server::createGroup(userDataQueue* sender, tag_lobbyCreateGroup* r)
{
    // Spaces at the ends and doubled ones are no part of a name a reader
    // sees: the group is made under the name without them.
    std::string name = srvTrimmedName(str(r->groupName));
    if (sender->getGroup()) {
        sendLine(sender, lobbyText(txtCreateInGroup));
        return;
    }
    if (name.size() >= 2 && srvLower(name[0]) == 'q' && srvLower(name[1]) == 'x') {
        sendLine(sender, lobbyText(txtCreateReserved));
        return;
    }
    if (name.size() < 2) {
        sendLine(sender, lobbyText(txtCreateTooShort));
        return;
    }
    if (lobbyTextId refusal = outOfBounds(name, r->maxMembers); refusal != txtCount) {
        refusedGroups.note(now());
        sendLine(sender, lobbyText(refusal));
        return;
    }
    if (!serverHelper::validateName(name.c_str())) {
        sendLine(sender, lobbyText(txtCreateOffensive));
        return;
    }
    // A group whose name looks the same (case, punctuation, look-alike
    // letters) is the same group to the players.
    const std::string look = srvNameLook(name);
    for (groupQueue* other = groupQueue::getHead(); other; other = other->getNext()) {
        if (other->getName() == name || srvNameLook(other->getName()) == look) {
            sendLine(sender, lobbyText(txtCreateExists));
            return;
        }
    }
    groupDataQueue::append(name.c_str(), "", nullptr);
    groupDataQueue* g = asLobbyGroup(groupQueue::find(name));
    if (!g) {
        sendLine(sender, lobbyText(txtCreateSystemError));
        return;
    }
    g->setMaxMembers(r->maxMembers);
    g->privateGroup = r->privateGroup != 0;
    ++groupCount;
    seatLeader(g, sender, name);
    announceGroup(g, true, sender);
}

namespace {

void sendEmptyLeave(userQueue* u)
{
    static char empty[1] = {0};
    tag_lobbyLeaveGroup lg;
    lg.groupName = empty;
    serverProxy::sendMessage(u, &lg);
}

} // namespace

void Server::joinGroup(userDataQueue* sender, const char* cname)
{
    std::string name = cname;
    groupDataQueue* g = asLobbyGroup(groupQueue::find(name));
    if (g) {
        if (sender->getGroup()) {
            sendLine(sender, joinRefusal(name, txtJoinInGroup));
            return;
        }
        if (sender->isHost) {
            g->addUser(sender);
            tag_lobbyJoinGroup jg;
            jg.groupName = cstr(name);
            serverProxy::sendMessage(sender, &jg);
            forwardGroupJoin(sender, g);
            return;
        }
        // One open question per user and group: asking again changes
        // nothing, so a user cannot take a group's places by asking.
        if (g->hasQuestion(sender->getUserName())) {
            repeatedQuestions.note(now());
            return;
        }
        if (g->getFullCount() >= g->maxMembers) {
            sendLine(sender, joinRefusal(name, txtJoinFull));
            sendEmptyLeave(sender);
            return;
        }
        if (userQueue* leader = g->getFirstUser()) {
            g->addPendingJoin();
            g->addQuestion(sender->getUserName());
            tag_lobbyAskJoinGroup ask;
            ask.groupName = cstr(g->getName());
            ask.userName = cstr(sender->getUserName());
            serverProxy::sendMessage(leader, &ask);
            return;
        }
        sendLine(sender, joinRefusal(name, txtJoinNoLeader));
        sendEmptyLeave(sender);
        return;
    }
    if (sender->isHost && srvIequal(name, hostOfficeName)) {
        groupDataQueue::append(name.c_str(), "", nullptr);
        groupDataQueue* office = asLobbyGroup(groupQueue::find(name));
        if (!office) {
            sendLine(sender, std::string(lobbyText(txtOfficeErrorHead)) + name + lobbyText(txtOfficeErrorTail));
            return;
        }
        office->privateGroup = true;
        ++groupCount;
        seatLeader(office, sender, name);
        return;
    }
    sendLine(sender, joinRefusal(name, txtJoinNoLongerExists));
    sendEmptyLeave(sender);
}

void Server::replyJoinGroup(userDataQueue* sender, tag_lobbyReplyJoinGroup* r)
{
    std::string groupName = str(r->groupName), requesterName = str(r->userName);
    if (requesterName.empty())
        return;
    groupDataQueue* g = asLobbyGroup(groupQueue::find(groupName));
    if (g) {
        if (g->getFirstUser() != sender)
            return;
        // Only a question that was asked can be answered: a leader cannot
        // pull in a user who never asked to join.
        if (!g->takeQuestion(requesterName))
            return;
        g->removePendingJoin();
        auto* req = asLobbyUser(userQueue::find(requesterName, std::string()));
        if (!req || req->getGroup() || !req->loggedIn)
            return;
        if (r->admit) {
            g->addUser(req);
            tag_lobbyJoinGroup jg;
            jg.groupName = cstr(groupName);
            serverProxy::sendMessage(req, &jg);
            forwardGroupJoin(req, g);
        } else {
            sendLine(req, joinRefusal(groupName, txtJoinLeaderSaidNo));
            sendEmptyLeave(req);
        }
        return;
    }
    // The group is gone: only an open question of that user to that group
    // may be answered, so nobody can send a refusal line naming any text to
    // any user.
    bool asked = false;
    for (auto it = orphanQuestions.begin(); it != orphanQuestions.end(); ++it) {
        if (srvIequal(it->first, groupName) && srvIequal(it->second, requesterName)) {
            orphanQuestions.erase(it);
            asked = true;
            break;
        }
    }
    if (!asked)
        return;
    auto* req = asLobbyUser(userQueue::find(requesterName, std::string()));
    if (req && req->loggedIn) {
        sendLine(req, joinRefusal(groupName, txtJoinGroupGone));
        sendEmptyLeave(req);
    }
}

void Server::withdrawQuestions(userDataQueue* user)
{
    const std::string& name = user->getUserName();
    if (name.empty())
        return;
    for (groupQueue* q = groupQueue::getHead(); q; q = q->getNext()) {
        groupDataQueue* g = asLobbyGroup(q);
        if (g && g->takeQuestion(name))
            g->removePendingJoin();
    }
    std::erase_if(orphanQuestions, [&](const auto& q) { return srvIequal(q.second, name); });
}

void Server::listGroup(userDataQueue* sender, const char* cname)
{
    std::string name = cname;
    groupQueue* g = groupQueue::find(name);
    if (!g) {
        sendLine(sender, lobbyText(txtListNoGroup));
        return;
    }
    std::vector<tag_lobbyUser> chunk;
    auto flush = [&] {
        if (chunk.empty())
            return;
        tag_lobbyGroupList gl;
        gl.groupName = cstr(name);
        gl.userCount = mUShort(chunk.size());
        gl.users = chunk.data();
        serverProxy::sendMessage(sender, &gl);
        chunk.clear();
    };
    for (userQueue* m = g->getFirstUser(); m; m = g->getNextUser(m)) {
        tag_lobbyUser u;
        u.number = 0;
        u.userName = cstr(m->getUserName());
        u.flag = false;
        u.version = 0;
        chunk.push_back(u);
        if (chunk.size() == kGroupListChunk)
            flush();
    }
    flush();
}

} // namespace lobbyServerNS
