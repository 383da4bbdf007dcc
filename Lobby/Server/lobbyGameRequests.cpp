// Game requests: a user (or a group leader for the whole group) asks for a
// game, and the lobby hands the players over to that game's server.
#include "lobbyServer.h"

#include <stdexcept>
#include <string>
#include <sys/random.h>
#include <vector>

#include "gameConnection.h"
#include "lobbyServerParts.h"
#include "lobbyTexts.h"
#include "serverHelper.h"

namespace lobbyServerNS {

namespace {

// Least time between two accepted requests of one user. A request exactly 5000 ms after the last
// accepted one is still dropped.
const uint32_t kGameRequestGapMs = 5000;

// A seat's reservation at the game server: 128 random bits as 32 hex digits.
// The game server seats a player only when its login brings this back.
std::string newReservation()
{
    unsigned char bits[16] = {};
    size_t got = 0;
    while (got < sizeof bits) {
        // getrandom may deliver fewer bytes than asked for, so the loop goes on at bits + got. An
        // error or zero ends it, and the check below throws rather than let a partly filled
        // reservation out.
        ssize_t n = getrandom(bits + got, sizeof bits - got, 0);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    if (got < sizeof bits)
        throw std::runtime_error("no random bits for a seat reservation");
    static const char hexDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bits) {
        // High half first: byte 0x3F becomes "3f".
        out.push_back(hexDigits[b >> 4]);
        out.push_back(hexDigits[b & 15]);
    }
    return out;
}

} // namespace

void Server::requestGame(userDataQueue* sender, tag_lobbyRequestGame2* r)
{
    std::string options = str(r->options);
    if (options.empty()) {
        sendLine(sender, lobbyText(txtGameNoOptions));
        return;
    }
    // handOver uses the index on the games array without a check of its own, so it has to be in
    // range here.
    if (!gameList || r->gameIndex >= gameList->gameCount) {
        sendLine(sender, lobbyText(txtGameInvalidOption));
        return;
    }
    handOverOrder order;
    order.gameIndex = r->gameIndex;
    order.options = options;
    std::vector<userDataQueue*> players;
    groupQueue* g = sender->getGroup();
    // Only the first user, the leader, takes the whole group along; another member leaves the
    // group and goes alone.
    if (g && g->getFirstUser() == sender) {
        // The cap keeps the number of players within the 16-bit playerCount of the record.
        for (userQueue* m = g->getFirstUser(); m && players.size() < 0xFFFF; m = g->getNextUser(m))
            if (auto* lu = asLobbyUser(m))
                players.push_back(lu);
        order.groupName = g->getName();
        if (groupDataQueue* lg = asLobbyGroup(g))
            order.privateGame = lg->privateGroup;
        // A shortfall is only reported to the leader; the players that were gathered still go.
        if (int(players.size()) < g->getMemberCount())
            sendLine(sender, lobbyText(txtGameGroupMismatch));
    } else {
        if (g)
            leaveGroup(sender);
        players.push_back(sender);
    }
    order.privateGame = order.privateGame || casino;
    handOver(sender, players, order);
}

// False means the request came too soon, and the requester is told nothing. True means the record
// went to a connection, not that the game server took the players.
bool Server::handOver(userDataQueue* requester, const std::vector<userDataQueue*>& players, const handOverOrder& order)
{
    uint32_t t = now();
    // Unsigned subtraction survives a wrap of the clock: last 0xFFFFFF00 and now 0x100 give 512
    // ms. The flag lets the first request through, when no earlier time exists.
    if (requester->madeGameRequest && uint32_t(t - requester->lastGameRequest) <= kGameRequestGapMs)
        return false;
    requester->lastGameRequest = t;
    requester->madeGameRequest = true;

    const tag_lobbyGameRecord2& game = gameList->games[order.gameIndex];
    std::string service = str(game.serviceName), module = str(game.moduleName), title = str(game.title);
    tag_lobbyUserInfo3 rec{};
    rec.refNumber = nextRefNum();
    // Both vectors get their full size at once, because the seats point into the reservation
    // strings and growth would move those.
    std::vector<tag_seatPlayer> seats(players.size());
    std::vector<std::string> reservations(players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        userDataQueue* p = players[i];
        tag_seatPlayer& s = seats[i];
        s.number = 0;
        s.userName = cstr(p->getUserName());
        s.sysop = p->isHost;
        s.flag2 = false;
        s.squelched = p->isSquelched;
        s.chatLevel = p->chatLevel;
        s.dbFlags = p->dbFlags;
        reservations[i] = newReservation();
        s.hostName = cstr(reservations[i]);
    }
    static char empty[1] = {0};
    std::string lobbyName = ctx.helper.getThisServerName(defServerName);
    rec.playerCount = mUShort(seats.size());
    rec.players = seats.data();
    rec.reservationId = rec.seatWithGroup = empty;
    rec.seatWithUser = cstr(order.seatWith);
    rec.lobbyGroupName = cstr(order.groupName);
    rec.options = cstr(order.options);
    rec.privateGame = order.privateGame;
    rec.gameIndex = order.gameIndex;
    rec.text10 = empty;
    rec.joiner = !order.seatWith.empty();
    rec.practice = false;
    rec.text13 = rec.owner = empty;
    rec.lobbyName = cstr(lobbyName);
    rec.flag16 = false;

    // The service name alone picks the connection; module and title count only when a new one is
    // made.
    if (gameConnection* gc = gameConnection::find(service.c_str()))
        gc->sendGameUserInfo(&rec);
    else
        new gameConnection(factory, serverKey, service.c_str(), module.c_str(), title.c_str(), int(order.gameIndex),
                           &rec);
    return true;
}

} // namespace lobbyServerNS
