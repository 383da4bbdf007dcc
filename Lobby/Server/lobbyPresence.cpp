// Who is here: every player in the lobby learns of the others as they come
// and go (1001, 1004), of the open groups as they are made and go (1011,
// 1012), and is answered when asking who is playing (1026) or where a
// player is (1024). Without these the clients' user and group lists stay
// empty whoever is logged in. A player who arrives also gets the operator's
// notice of the day.
#include "lobbyServer.h"

#include <algorithm>
#include <vector>

#include "lobbyServerParts.h"
#include "srvEnv.h"

namespace lobbyServerNS {

namespace {

// Names of one "who is playing" record: the client shows each line as a row.
const size_t kPlayersPerRecord = 40;
const size_t kGroupsPerRecord = 40;
const size_t kMaxNoticeBytes = 1000;
const char* const kPlayersHeader = "Players in the lobby:";

// A player the others see: logged in, past the login's checks, not a proxy.
bool present(userQueue* q)
{
    auto* u = asLobbyUser(q);
    return u && u->loggedIn && u->isReady() && !u->isProxy();
}

void sendUser(userQueue* to, const std::string& name)
{
    tag_lobbyUser r;
    r.number = 0;
    r.userName = cstr(name);
    r.flag = false;
    r.version = 0;
    serverProxy::sendMessage(to, &r);
}

// The groups anyone may ask to join; private ones are not shown.
bool listed(groupQueue* g)
{
    groupDataQueue* lg = asLobbyGroup(g);
    return lg && !lg->privateGroup;
}

} // namespace

std::string Server::readMessageOfTheDay()
{
    // One line: the notice is a raw text line, whose end a line feed would
    // cut short; it is bounded like a chat line.
    std::string text = srvEnv().profileString("LobbyServer", "messageOfTheDay", "");
    text = text.substr(0, std::min(text.find_first_of("\r\n"), kMaxNoticeBytes));
    return text;
}

void Server::announceArrival(userDataQueue* user)
{
    if (!messageOfTheDay.empty())
        sendLine(user, "~!m" + messageOfTheDay);
    // The newcomer hears of everyone here, himself among them, and the
    // others hear of him.
    for (userQueue* q = userQueue::getHead(); q; q = q->getNext()) {
        if (!present(q))
            continue;
        sendUser(user, q->getUserName());
        if (q != user)
            sendUser(q, user->getUserName());
    }
    std::vector<char*> names;
    for (groupQueue* g = groupQueue::getHead(); g; g = g->getNext())
        if (listed(g))
            names.push_back(cstr(g->getName()));
    for (size_t at = 0; at < names.size(); at += kGroupsPerRecord) {
        tag_lobbyAddGroup ag;
        ag.groupCount = mUShort(std::min(kGroupsPerRecord, names.size() - at));
        ag.groups = names.data() + at;
        serverProxy::sendMessage(user, &ag);
    }
}

void Server::announceDeparture(userDataQueue* user)
{
    if (!present(user))
        return;
    for (userQueue* q = userQueue::getHead(); q; q = q->getNext()) {
        if (q == user || !present(q))
            continue;
        tag_lobbyUserLeft r;
        r.number = 0;
        r.userName = cstr(user->getUserName());
        serverProxy::sendMessage(q, &r);
    }
}

void Server::announceGroup(groupQueue* group, bool made)
{
    if (!listed(group))
        return;
    char* name = cstr(group->getName());
    for (userQueue* q = userQueue::getHead(); q; q = q->getNext()) {
        if (!present(q))
            continue;
        if (made) {
            tag_lobbyAddGroup ag;
            ag.groupCount = 1;
            ag.groups = &name;
            serverProxy::sendMessage(q, &ag);
        } else {
            tag_lobbyRemoveGroup rg;
            rg.groupName = name;
            serverProxy::sendMessage(q, &rg);
        }
    }
}

void Server::listPlayers(userDataQueue* sender)
{
    // The lobby knows the players in its own rooms; they are chatting, not
    // at a game, so their rows are indented less than a joinable player's.
    std::string text = std::string(kPlayersHeader) + "\n";
    size_t inText = 0;
    auto flush = [&] {
        tag_lobbyPlayersList pl;
        pl.playerName = cstr(text);
        pl.flag = false;
        serverProxy::sendMessage(sender, &pl);
        text.clear();
        inText = 0;
    };
    for (userQueue* q = userQueue::getHead(); q; q = q->getNext()) {
        if (!present(q))
            continue;
        text += "  " + q->getUserName() + "\n";
        if (++inText == kPlayersPerRecord)
            flush();
    }
    if (!text.empty())
        flush();
}

void Server::findPlayer(userDataQueue* sender, const char* name)
{
    userQueue* found = userQueue::find(std::string(str(name)), std::string());
    bool const here = present(found);
    // "@" and the lobby's name: the client says the player is in this lobby.
    std::string where = here ? "@" + myServerName : "";
    tag_lobbyFoundUser r;
    r.userName = here ? cstr(found->getUserName()) : const_cast<char*>(str(name));
    r.location = cstr(where);
    serverProxy::sendMessage(sender, &r);
}

} // namespace lobbyServerNS
