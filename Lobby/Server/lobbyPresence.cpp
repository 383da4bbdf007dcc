// Who is here: every player in the lobby learns of the others as they come
// and go (1001, 1004), of the open groups as they are made and go (1011,
// 1012), and is answered when asking who is playing (1026) or where a
// player is (1024). Without these the clients' user and group lists stay
// empty whoever is logged in. A player who arrives also gets the operator's
// notice of the day.
//
// A player the lobby sends to a game stays in the others' lists while he
// plays: his lobby connection ends soon after he is told to go, and that
// end is his going to the game, not his leaving. The others read a line
// when he goes and when he comes back; "who is playing" lists him under the
// game and "find" says where he is. He is gone for good when the game's
// server goes away, or when that server says he left the game (411) and he
// is not back in the lobby a minute later: the program may have ended at
// the game, or his connection with it.
//
// Telling everyone of everyone costs the square of the crowd, so the lists
// are bounded ("presenceLimit" of section "LobbyServer"): the first players
// up to the limit are listed to all, later ones see those and themselves,
// and no one hears of them until a place frees; a named player takes the
// place of the guest listed last, so guests cannot hide the players. Only
// the groups of listed players are told, and "who is playing" names the
// listed players and counts the rest.
#include "lobbyServer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <strings.h>
#include <vector>

#include "lobbyServerParts.h"
#include "lobbyTexts.h"
#include "srvEnv.h"
#include "srvNames.h"
#include "srvText.h"

namespace lobbyServerNS {

namespace {

// Names of one "who is playing" record: the client shows each line as a row.
const size_t kPlayersPerRecord = 40;
const size_t kGroupsPerRecord = 40;
const size_t kMaxNoticeBytes = 1000;
const size_t kDefaultPresenceLimit = 200;
const size_t kMaxPresenceLimit = 5000;
const char* const kPlayersHeader = "Players in the lobby:";
// How long after being told to go a player's leaving the lobby is his going
// to the game: the client starts the game and closes its connection at once.
const uint32_t kGoingMs = 60000;
// How long after leaving his game a player may take to be back in the
// lobby: a client logs in again a second or two after its game ended, or
// once the player answered its question whether to go back to the game.
const uint32_t kComingBackMs = 60000;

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

void sendUserLeft(userQueue* to, const std::string& name)
{
    tag_lobbyUserLeft r;
    r.number = 0;
    r.userName = cstr(name);
    serverProxy::sendMessage(to, &r);
}

// Group names in records of up to kGroupsPerRecord.
void sendGroups(userQueue* to, std::vector<char*>& names)
{
    for (size_t at = 0; at < names.size(); at += kGroupsPerRecord) {
        tag_lobbyAddGroup ag;
        ag.groupCount = mUShort(std::min(kGroupsPerRecord, names.size() - at));
        ag.groups = names.data() + at;
        serverProxy::sendMessage(to, &ag);
    }
}

// The groups anyone may ask to join; private ones are not shown.
bool listed(groupQueue* g)
{
    groupDataQueue* lg = asLobbyGroup(g);
    return lg && !lg->privateGroup;
}

} // namespace

size_t Server::readPresenceLimit()
{
    std::string const text = srvEnv().profileString("LobbyServer", "presenceLimit", "");
    if (text.empty())
        return kDefaultPresenceLimit;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (*end || text[0] == '-' || v > kMaxPresenceLimit) {
        srvLog("WARNING: LobbyServer presenceLimit = \"%s\" ignored (not a number from 0 to %zu).",
               srvOneLine(text).c_str(), kMaxPresenceLimit);
        return kDefaultPresenceLimit;
    }
    return size_t(v);
}

std::string Server::readMessageOfTheDay()
{
    // One line: the notice is a raw text line, whose end a line feed would
    // cut short; it is bounded like a chat line.
    std::string text = srvEnv().profileString("LobbyServer", "messageOfTheDay", "");
    text = text.substr(0, std::min(text.find_first_of("\r\n"), kMaxNoticeBytes));
    return text;
}

void Server::countListed(const presenceEntry& e, bool listed)
{
    if (!e.guest || e.address.empty())
        return;
    if (listed) {
        ++listedGuestsAt[e.address];
        return;
    }
    auto it = listedGuestsAt.find(e.address);
    if (it != listedGuestsAt.end() && --it->second == 0)
        listedGuestsAt.erase(it);
}

std::pair<std::string, size_t> Server::busiestAddress() const
{
    // At most the list's length of addresses: never the whole lobby.
    std::pair<std::string, size_t> most{std::string(), 0};
    for (const auto& [address, n] : listedGuestsAt)
        if (n > most.second)
            most = {address, n};
    return most;
}

size_t Server::listedGuestsFrom(const std::string& address) const
{
    auto it = listedGuestsAt.find(address);
    return address.empty() || it == listedGuestsAt.end() ? 0 : it->second;
}

void Server::listUser(const userQueue* user)
{
    for (const userQueue* q : listedUsers)
        sendUser(const_cast<userQueue*>(q), user->getUserName());
    listedUsers.push_back(user);
    listedAt[user] = ++presenceSerial;
    presenceEntry& e = arrived[user];
    e.listed = true;
    countListed(e, true);
}

void Server::hideUser(const userQueue* user, presenceEntry& e)
{
    e.listed = false;
    (e.guest ? hiddenGuests : hiddenNamed).insert({e.heardUpTo, user});
}

void Server::noteUnlisting(const std::string& name, uint64_t listed)
{
    ++presenceSerial;
    // Needed by the hidden players who heard of the player: none while no
    // one is hidden, and none older than the hidden player who heard last.
    uint64_t oldest = UINT64_MAX, newest = 0;
    for (auto* hidden : {&hiddenNamed, &hiddenGuests}) {
        if (!hidden->empty()) {
            oldest = std::min(oldest, hidden->begin()->first);
            newest = std::max(newest, hidden->rbegin()->first);
        }
    }
    while (!unlistings.empty() && unlistings.front().at < oldest)
        unlistings.pop_front();
    if (listed >= newest)
        return;
    unlistings.push_back({presenceSerial, listed, name});
}

bool Server::unlistNewestGuest(const std::string* address)
{
    auto it = std::find_if(listedUsers.rbegin(), listedUsers.rend(), [&](const userQueue* q) {
        const presenceEntry& e = arrived[q];
        return e.guest && (!address || e.address == *address);
    });
    if (it == listedUsers.rend())
        return false;
    const userQueue* guest = *it;
    listedUsers.erase(std::next(it).base());
    countListed(arrived[guest], false);
    noteUnlisting(guest->getUserName(), listedAt[guest]);
    listedAt.erase(guest);
    for (const userQueue* q : listedUsers)
        sendUserLeft(const_cast<userQueue*>(q), guest->getUserName());
    presenceEntry& e = arrived[guest];
    e.heardUpTo = ++presenceSerial;
    hideUser(guest, e);
    return true;
}

bool Server::makeRoomFor(const presenceEntry& e)
{
    // A named player is never kept off the list by guests: the newest guest
    // of the address with the most listed makes room. A guest takes such a
    // place only from an address that holds at least two more than his.
    const auto [address, most] = busiestAddress();
    if (!e.guest)
        return most > 0 ? unlistNewestGuest(&address) : unlistNewestGuest();
    return most >= listedGuestsFrom(e.address) + 2 && unlistNewestGuest(&address);
}

void Server::fillFreedPlaces()
{
    while (listedUsers.size() + atGame.size() < presenceLimit && !(hiddenNamed.empty() && hiddenGuests.empty())) {
        auto& from = hiddenNamed.empty() ? hiddenGuests : hiddenNamed;
        auto [heard, user] = *from.begin();
        from.erase(from.begin());
        // What changed since the player last heard: who went of those he
        // heard of, who was listed, which groups.
        userQueue* to = const_cast<userQueue*>(user);
        for (const unlisting& u : unlistings)
            if (u.at > heard && u.listedAt < heard)
                sendUserLeft(to, u.name);
        for (const userQueue* q : listedUsers)
            if (listedAt[q] > heard)
                sendUser(to, q->getUserName());
        // Who is at a game now, whatever he heard while he was not listed.
        sendAtGames(to);
        std::vector<char*> names;
        for (const auto& [g, at] : listedGroups)
            if (at > heard)
                names.push_back(cstr(g->getName()));
        sendGroups(to, names);
        listUser(user);
    }
}

std::vector<Server::gameVisit>::iterator Server::visitOf(std::vector<gameVisit>& in, const std::string& name)
{
    return std::find_if(in.begin(), in.end(),
                        [&](const gameVisit& v) { return ::strcasecmp(v.name.c_str(), name.c_str()) == 0; });
}

void Server::tellListed(const std::string& line)
{
    for (const userQueue* q : listedUsers)
        sendLine(const_cast<userQueue*>(q), line);
}

void Server::tellLeft(const std::string& name)
{
    for (const userQueue* q : listedUsers) {
        tag_lobbyUserLeft r;
        r.number = 0;
        r.userName = cstr(name);
        serverProxy::sendMessage(const_cast<userQueue*>(q), &r);
    }
}

void Server::sendAtGames(userQueue* to, const std::vector<const gameVisit*>& visits, uint16_t change)
{
    // One table per game title, its players in the order they went. A title
    // that reads as the lobby's own table names no game.
    std::vector<std::string> titles;
    for (const gameVisit* v : visits)
        if (!v->title.empty() && v->title != lobbyTable::lobbyName &&
            std::find(titles.begin(), titles.end(), v->title) == titles.end())
            titles.push_back(v->title);
    if (titles.empty())
        return;
    std::string const none;
    std::vector<std::vector<tag_lobbyTablePlayer>> players(titles.size());
    std::vector<tag_lobbyTable> tables(titles.size());
    for (size_t t = 0; t < titles.size(); ++t) {
        for (const gameVisit* v : visits) {
            if (v->title != titles[t])
                continue;
            tag_lobbyTablePlayer p;
            p.playerName = cstr(v->name);
            p.change = change;
            p.value = 0;
            players[t].push_back(p);
        }
        tag_lobbyTable& table = tables[t];
        table.text1 = cstr(none);
        table.tableName = cstr(titles[t]);
        table.flag = false;
        table.value = 0;
        table.playerCount = mLong(players[t].size());
        table.players = players[t].data();
    }
    tag_lobbyTableUpdate r;
    r.tableCount = mLong(tables.size());
    r.tables = tables.data();
    serverProxy::sendMessage(to, &r);
}

void Server::sendAtGames(userQueue* to)
{
    std::vector<const gameVisit*> visits;
    for (const gameVisit& v : atGame)
        visits.push_back(&v);
    sendAtGames(to, visits, lobbyTable::present);
}

void Server::tellAtGame(const gameVisit& visit, uint16_t change)
{
    for (const userQueue* q : listedUsers)
        sendAtGames(const_cast<userQueue*>(q), {&visit}, change);
}

void Server::sentToGame(const std::string& name, const std::string& title, const std::string& service,
                        uint32_t gameIndex, const std::string& options)
{
    auto it = visitOf(toldToGo, name);
    if (it != toldToGo.end())
        toldToGo.erase(it);
    gameVisit v;
    v.name = name;
    v.title = title;
    v.service = service;
    v.since = now();
    v.gameIndex = gameIndex;
    v.options = options;
    toldToGo.push_back(v);
}

void Server::endVisits(const std::function<bool(const gameVisit&)>& over)
{
    bool ended = false;
    for (auto it = atGame.begin(); it != atGame.end();) {
        if (!over(*it)) {
            ++it;
            continue;
        }
        ended = true;
        std::string const name = it->name;
        it = atGame.erase(it);
        noteUnlisting(name, 0);
        tellLeft(name);
    }
    // Their places are free again, and the groups they held.
    fillFreedPlaces();
    if (ended)
        releaseHeldGroups();
}

void Server::gameGone(const std::string& service)
{
    endVisits([&](const gameVisit& v) { return v.service == service; });
}

void Server::leftGame(const std::string& service, const std::string& name)
{
    // Told to go but still in the lobby: his leaving the lobby is no longer
    // his going to that game.
    auto const told = visitOf(toldToGo, name);
    if (told != toldToGo.end() && told->service == service)
        toldToGo.erase(told);
    auto const at = visitOf(atGame, name);
    if (at == atGame.end() || at->service != service || at->leftGame)
        return;
    at->leftGame = true;
    at->leftAt = now();
}

void Server::sweepLeftGames(uint32_t t)
{
    endVisits([&](const gameVisit& v) { return v.leftGame && int32_t(t - v.leftAt) >= int32_t(kComingBackMs); });
}

void Server::announceArrival(userDataQueue* user)
{
    auto const back = visitOf(atGame, user->getUserName());
    bool const returning = back != atGame.end();
    // The notice of the day greets an arrival, not a return from a game.
    if (!messageOfTheDay.empty() && !returning)
        sendLine(user, "~!m" + messageOfTheDay);
    presenceEntry& e = arrived[user];
    e.guest = srvIsGuestName(user->getUserName());
    e.address = e.guest ? user->hostAddress : std::string();
    // The newcomer hears of those listed to all, those at games, and of
    // himself.
    for (const userQueue* q : listedUsers)
        sendUser(user, q->getUserName());
    std::vector<const gameVisit*> away;
    for (const gameVisit& v : atGame)
        if (!returning || &v != &*back) {
            sendUser(user, v.name);
            away.push_back(&v);
        }
    // ... and at which game each of those is.
    sendAtGames(user, away, lobbyTable::present);
    e.heardUpTo = ++presenceSerial;
    if (returning) {
        // The others still list him (his place was kept): they hear he is back.
        std::string const title = back->title, group = back->group;
        tellAtGame(*back, lobbyTable::gone);
        atGame.erase(back);
        rejoinHeldGroup(user, group);
        tellListed("~!m" + user->getUserName() + " is back from " + title + ".");
        listedUsers.push_back(user);
        listedAt[user] = ++presenceSerial;
        e.listed = true;
        countListed(e, true);
    } else if (listedUsers.size() + atGame.size() < presenceLimit || makeRoomFor(e)) {
        listUser(user);
    } else {
        hideUser(user, e);
    }
    sendUser(user, user->getUserName());
    std::vector<char*> names;
    // The groups everyone was told of, whose end everyone will be told.
    for (groupQueue* g = ctx.groups.getHead(); g; g = g->getNext())
        if (listedGroups.count(g))
            names.push_back(cstr(g->getName()));
    sendGroups(user, names);
}

void Server::announceDeparture(userDataQueue* user)
{
    // Whatever became of the record since it arrived, it leaves the count
    // and the lists it entered: no pointer to it may stay behind.
    auto const was = arrived.find(user);
    if (was == arrived.end())
        return;
    presenceEntry const e = was->second;
    arrived.erase(was);
    std::string const name = user->getUserName();
    auto const told = visitOf(toldToGo, name);
    bool going = false;
    gameVisit visit;
    if (told != toldToGo.end()) {
        going = int32_t(now() - told->since) <= int32_t(kGoingMs) && visitOf(atGame, name) == atGame.end();
        visit = *told;
        toldToGo.erase(told);
    }
    if (!e.listed) {
        (e.guest ? hiddenGuests : hiddenNamed).erase({e.heardUpTo, user});
        return;
    }
    auto const it = std::find(listedUsers.begin(), listedUsers.end(), user);
    if (it != listedUsers.end())
        listedUsers.erase(it);
    countListed(e, false);
    if (going) {
        // He keeps his place while he plays, and his group waits for him.
        listedAt.erase(user);
        visit.since = now();
        visit.group = user->getGroup() ? user->getGroup()->getName() : "";
        atGame.push_back(visit);
        tellListed("~!m" + name + " went to play " + visit.title + ".");
        tellAtGame(visit, lobbyTable::present);
        return;
    }
    noteUnlisting(name, listedAt[user]);
    listedAt.erase(user);
    tellLeft(name);
    // A place freed: the longest hidden takes it, named players first.
    fillFreedPlaces();
}

void Server::announceGroup(groupQueue* group, bool made, const userQueue* maker)
{
    // A group is told to the listed players (a bounded crowd) when its
    // maker is one of them, and to each newcomer; its end reaches everyone
    // who was told of it. A group that was told goes as it came.
    if (!listed(group))
        return;
    uint64_t told = 0;
    if (made) {
        auto const m = maker ? arrived.find(maker) : arrived.end();
        if (m == arrived.end() || !m->second.listed)
            return;
        listedGroups[group] = ++presenceSerial;
    } else {
        auto const it = listedGroups.find(group);
        if (it == listedGroups.end())
            return;
        told = it->second;
        listedGroups.erase(it);
    }
    char* name = cstr(group->getName());
    auto tell = [&](const userQueue* q) {
        userQueue* to = const_cast<userQueue*>(q);
        if (made) {
            tag_lobbyAddGroup ag;
            ag.groupCount = 1;
            ag.groups = &name;
            serverProxy::sendMessage(to, &ag);
        } else {
            tag_lobbyRemoveGroup rg;
            rg.groupName = name;
            serverProxy::sendMessage(to, &rg);
        }
    };
    for (const userQueue* q : listedUsers)
        tell(q);
    if (made)
        return;
    // The hidden players who heard of it when they came.
    for (auto* hidden : {&hiddenNamed, &hiddenGuests})
        for (auto it = hidden->upper_bound({told, nullptr}); it != hidden->end(); ++it)
            tell(it->second);
}

void Server::listPlayers(userDataQueue* sender)
{
    // The lobby knows the players in its own rooms; they are chatting, not
    // at a game, so their rows are indented less than a joinable player's.
    // The names are those listed to everyone; the rest are counted.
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
    for (const userQueue* q : listedUsers) {
        text += "  " + q->getUserName() + "\n";
        if (++inText == kPlayersPerRecord)
            flush();
    }
    // Then each game's players, under its title: these can be joined.
    std::vector<std::string> titles;
    for (const gameVisit& v : atGame)
        if (std::find(titles.begin(), titles.end(), v.title) == titles.end())
            titles.push_back(v.title);
    for (const std::string& title : titles) {
        text += "Players at " + title + ":\n";
        for (const gameVisit& v : atGame) {
            if (v.title != title)
                continue;
            text += "    " + v.name + "\n";
            if (++inText == kPlayersPerRecord)
                flush();
        }
    }
    if (arrived.size() > listedUsers.size())
        text += "  ... and " + std::to_string(arrived.size() - listedUsers.size()) + " more\n";
    if (!text.empty())
        flush();
}

void Server::findPlayer(userDataQueue* sender, const char* name)
{
    userQueue* found = ctx.users.find(std::string(str(name)), std::string());
    bool const here = present(found);
    // "@" and the lobby's name: the client says the player is in this lobby;
    // a game's service and the title of the game he chose: he is playing
    // that game (one game server may serve several games).
    std::string where = here ? "@" + myServerName : "";
    std::string shown = here ? found->getUserName() : str(name);
    std::string title;
    auto const away = visitOf(atGame, str(name));
    if (!here && away != atGame.end()) {
        where = away->service;
        shown = away->name;
        title = away->title;
    }
    std::string none;
    tag_lobbyFoundUser3 r;
    r.userName = cstr(shown);
    r.location = cstr(where);
    r.gameTitle = cstr(title);
    r.text2 = cstr(none);
    r.practice = false;
    serverProxy::sendMessage(sender, &r);
}

void Server::joinPlayer(userDataQueue* sender, const char* name)
{
    userQueue* found = ctx.users.find(std::string(str(name)), std::string());
    if (found == sender) {
        sendLine(sender, lobbyText(txtJoinPlayerSelf));
        return;
    }
    if (present(found)) {
        // In the lobby: joining him is joining his group, through its leader.
        groupQueue* g = found->getGroup();
        if (!g || g == sender->getGroup()) {
            findPlayer(sender, name);
            return;
        }
        auto* lg = asLobbyGroup(g);
        bool const asked = lg && lg->hasQuestion(sender->getUserName());
        joinGroup(sender, g->getName().c_str());
        if (!asked && lg && lg->hasQuestion(sender->getUserName()))
            sendLine(sender, lobbyText(txtLeaderAskedHead) + g->getName() + lobbyText(txtLeaderAskedTail));
        return;
    }
    auto const away = visitOf(atGame, str(name));
    if (away == atGame.end()) {
        findPlayer(sender, name);
        return;
    }
    // At a game: the joiner goes to the same game on the same server, seated
    // with him. A game this lobby no longer offers there cannot be joined.
    if (!gameList || away->gameIndex >= gameList->gameCount ||
        away->service != str(gameList->games[away->gameIndex].serviceName)) {
        sendLine(sender, lobbyText(txtJoinPlayerGameGoneHead) + away->name + lobbyText(txtJoinPlayerGameGoneTail));
        return;
    }
    // A private group's game is its members' own.
    if (auto* from = asLobbyGroup(away->group.empty() ? nullptr : ctx.groups.find(away->group));
        from && from->privateGroup) {
        sendLine(sender, lobbyText(txtJoinPlayerGameGoneHead) + away->name + lobbyText(txtJoinPlayerPrivateTail));
        return;
    }
    handOverOrder order;
    order.gameIndex = away->gameIndex;
    order.options = away->options;
    order.seatWith = away->name;
    order.privateGame = casino;
    if (sender->getGroup())
        leaveGroup(sender);
    handOver(sender, {sender}, order);
}

} // namespace lobbyServerNS
