// Groups: creating, joining (the leader is asked), leaving, listing, and
// the notices members get of each other.
#include "lobbyServer.h"

#include <deque>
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
// How long a join question waits for the leader's answer. The asking client
// gives up after 10,000 ms; the lobby ends the question (at a heartbeat)
// before that, so what the asker is told and what a late answer does agree.
const uint32_t kQuestionWaitMs = 9000;
// How a private group shows in its leader's list.
const char* const kPrivateMark = " (private)";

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

using questionList = std::deque<std::pair<std::string, std::string>>;

void noteEnded(questionList& list, const std::string& group, const std::string& asker)
{
    if (list.size() >= kMaxJoinQuestions)
        list.pop_front();
    list.emplace_back(group, asker);
}

// Takes (group, asker) out of the list; false when it is not there.
bool takeEnded(questionList& list, const std::string& group, const std::string& asker)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (srvIequal(it->first, group) && srvIequal(it->second, asker)) {
            list.erase(it);
            return true;
        }
    }
    return false;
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

void Server::leaveGroup(userDataQueue* user, bool stays)
{
    groupQueue* g = user->getGroup();
    if (!g)
        return;
    userQueue* oldLeader = g->getFirstUser();
    forwardGroupLeave(user, g);
    g->removeUser(user);
    if (oldLeader == user && stays)
        showPrivateGroup(g, user, false);
    if (g->getMemberCount() <= 0) {
        if (!heldByVisits(g))
            dropEmptyGroup(g);
    } else if (oldLeader == user) {
        forwardGroupLeader(g->getFirstUser(), g);
        showPrivateGroup(g, g->getFirstUser(), true);
    }
}

void Server::dropEmptyGroup(groupQueue* g)
{
    if (groupDataQueue* lg = asLobbyGroup(g))
        for (const std::string& asker : lg->openQuestions())
            noteEnded(orphanQuestions, g->getName(), asker);
    announceGroup(g, false);
    ctx.groups.remove(g, true);
    if (groupCount > 0)
        --groupCount;
}

bool Server::heldByVisits(const groupQueue* g) const
{
    for (const gameVisit& v : atGame)
        if (!v.group.empty() && srvIequal(v.group, g->getName()))
            return true;
    return false;
}

void Server::releaseHeldGroups()
{
    for (groupQueue* g = ctx.groups.getHead(); g;) {
        groupQueue* next = g->getNext();
        if (g->getMemberCount() <= 0 && !heldByVisits(g))
            dropEmptyGroup(g);
        g = next;
    }
}

void Server::rejoinHeldGroup(userDataQueue* user, const std::string& group)
{
    groupQueue* g = group.empty() ? nullptr : ctx.groups.find(group);
    if (!g || user->getGroup())
        return;
    g->addUser(user);
    tag_lobbyJoinGroup jg;
    jg.groupName = cstr(g->getName());
    serverProxy::sendMessage(user, &jg);
    forwardGroupJoin(user, g);
    // The first one back leads until the others come.
    if (g->getFirstUser() == user) {
        forwardGroupLeader(user, g);
        showPrivateGroup(g, user, true);
    }
}

void Server::showPrivateGroup(groupQueue* g, userQueue* to, bool shown)
{
    groupDataQueue* lg = asLobbyGroup(g);
    if (!lg || !lg->privateGroup || !to)
        return;
    std::string row = g->getName() + kPrivateMark;
    char* name = cstr(row);
    if (shown) {
        tag_lobbyAddGroup ag;
        ag.groupCount = 1;
        ag.groups = &name;
        serverProxy::sendMessage(to, &ag);
    } else {
        tag_lobbyRemoveGroup rg;
        rg.groupName = name;
        serverProxy::sendMessage(to, &rg);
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
    if (!ctx.helper.validateName(name.c_str())) {
        sendLine(sender, lobbyText(txtCreateOffensive));
        return;
    }
    // A group whose name looks the same (case, punctuation, look-alike
    // letters) is the same group to the players.
    const std::string look = srvNameLook(name);
    for (groupQueue* other = ctx.groups.getHead(); other; other = other->getNext()) {
        if (other->getName() == name || srvNameLook(other->getName()) == look) {
            sendLine(sender, lobbyText(txtCreateExists));
            return;
        }
    }
    groupDataQueue::append(ctx.groups, name.c_str(), "", nullptr);
    groupDataQueue* g = asLobbyGroup(ctx.groups.find(name));
    if (!g) {
        sendLine(sender, lobbyText(txtCreateSystemError));
        return;
    }
    g->setMaxMembers(r->maxMembers);
    g->privateGroup = r->privateGroup != 0;
    ++groupCount;
    seatLeader(g, sender, name);
    announceGroup(g, true, sender);
    showPrivateGroup(g, sender, true);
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
    groupDataQueue* g = asLobbyGroup(ctx.groups.find(name));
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
            g->addQuestion(sender->getUserName(), now());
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
        groupDataQueue::append(ctx.groups, name.c_str(), "", nullptr);
        groupDataQueue* office = asLobbyGroup(ctx.groups.find(name));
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
    groupDataQueue* g = asLobbyGroup(ctx.groups.find(groupName));
    if (g) {
        if (g->getFirstUser() != sender)
            return;
        // Only a question that was asked can be answered: a leader cannot
        // pull in a user who never asked to join. One whose time ran out is
        // over: the leader hears his answer came too late.
        if (!g->takeQuestion(requesterName)) {
            if (takeEnded(endedQuestions, groupName, requesterName))
                sendLine(sender, lobbyText(txtAnswerTooLateHead) + requesterName + lobbyText(txtAnswerTooLateTail));
            return;
        }
        g->removePendingJoin();
        auto* req = asLobbyUser(ctx.users.find(requesterName, std::string()));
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
    if (!takeEnded(orphanQuestions, groupName, requesterName))
        return;
    auto* req = asLobbyUser(ctx.users.find(requesterName, std::string()));
    if (req && req->loggedIn) {
        sendLine(req, joinRefusal(groupName, txtJoinGroupGone));
        sendEmptyLeave(req);
    }
}

bool Server::withdrawQuestions(userDataQueue* user)
{
    const std::string& name = user->getUserName();
    if (name.empty())
        return false;
    bool had = false;
    for (groupQueue* q = ctx.groups.getHead(); q; q = q->getNext()) {
        groupDataQueue* g = asLobbyGroup(q);
        if (g && g->takeQuestion(name)) {
            g->removePendingJoin();
            had = true;
            noteEnded(endedQuestions, g->getName(), name);
        }
    }
    std::erase_if(orphanQuestions, [&](const auto& q) { return srvIequal(q.second, name); });
    return had;
}

void Server::expireQuestions(uint32_t t)
{
    for (groupQueue* q = ctx.groups.getHead(); q; q = q->getNext()) {
        groupDataQueue* g = asLobbyGroup(q);
        if (!g)
            continue;
        for (const std::string& asker : g->takeQuestionsOlderThan(t, kQuestionWaitMs)) {
            g->removePendingJoin();
            noteEnded(endedQuestions, g->getName(), asker);
            auto* u = asLobbyUser(ctx.users.find(asker, std::string()));
            if (u && u->loggedIn && !u->getGroup()) {
                sendLine(u, joinRefusal(g->getName(), txtJoinNoAnswer));
                sendEmptyLeave(u);
            }
        }
    }
}

void Server::listGroup(userDataQueue* sender, const char* cname)
{
    std::string name = cname;
    groupQueue* g = ctx.groups.find(name);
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
