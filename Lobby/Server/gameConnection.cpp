/*
 * Each service has one object on a linked list, and each object keeps a queue of private record
 * copies. A record enters through enqueueMsg and goes out either at once in sendGameUserInfo or
 * from sendPending when the connection comes up. It stays queued after sending and leaves by one
 * of three ways: sendAllUsers on a matching answer, checkTimeOuts at its deadline, or
 * notifyAllUsersOfFailure when the connection is lost or the object dies. Each way ends in
 * notifyUsers, and then the copy is freed.
 */
#include "gameConnection.h"

#include "lobbyServer.h"

#include "lobbyRecords.h"
#include "lobbyServerParts.h"
#include "lobbyTexts.h"
#include "srvConnection.h"
#include "srvEnv.h"
#include "srvText.h"

namespace lobbyServerNS {

gameConnection* gameConnection::head = nullptr;

namespace {

const char* const kLobbyConnName = "#Lobby";

} // namespace

gameConnection::gameConnection(MessageFactory* f, const std::string& lobbyKey, const char* service, const char* module,
                               const char* t, int index, tag_lobbyUserInfo3* record)
    : factory(f),
      serviceName(service ? service : ""),
      moduleName(module ? module : ""),
      title(t ? t : ""),
      gameIndex(index),
      key(lobbyKey)
{
    // Walking the address of each next pointer lets an empty list and a long one be extended by
    // the same assignment, and keeps the list in order of creation.
    gameConnection** link = &head;
    while (*link)
        link = &(*link)->next;
    *link = this;
    makeConnection();
    // The record is queued before connecting: if the attempt fails at once, lost() finds it and
    // tells its players, and if it succeeds, sendPending sends it.
    if (record)
        enqueueMsg(record, false);
    initiateConnection();
}

gameConnection::~gameConnection()
{
    // Leaves the list first, so that find() cannot return this object while the steps below are
    // still notifying players.
    for (gameConnection** link = &head; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    // The member is cleared before disconnect, so a drop reported from inside that call would find
    // no connection in lost() and could not release it twice.
    if (connection) {
        Connection3* c = connection;
        connection = nullptr;
        c->disconnect(0);
        c->release();
    }
    connected = connecting = false;
    notifyAllUsersOfFailure();
}

// Does nothing while a connection exists. The constructor calls it first, and initiateConnection
// calls it again because lost() gives the old connection up. The connection may still be null
// afterwards, which initiateConnection checks.
void gameConnection::makeConnection()
{
    if (connection)
        return;
    connection = Connection3::newConnection();
    if (!connection)
        return;
    connection->setName(kLobbyConnName);
    connection->setKey(key.c_str());
}

gameConnection* gameConnection::find(const char* service)
{
    if (!service)
        return nullptr;
    for (gameConnection* g = head; g; g = g->next)
        if (g->serviceName == service)
            return g;
    return nullptr;
}

void gameConnection::initiateConnection()
{
    if (connecting || connected)
        return;
    // Set before connect, so a call that comes in meanwhile returns above instead of starting a
    // second attempt. lost() clears it, which lets a later hand-over try again.
    connecting = true;
    makeConnection();
    if (!connection || !connection->connect(serviceName.c_str(), this, factory, this, 0, 0)) {
        // Nothing will call back: fail the waiting hand-overs now.
        lost();
    }
}

void gameConnection::enqueueMsg(tag_lobbyUserInfo3* record, bool sent)
{
    // Encoding and decoding the record makes a deep copy in a single block, so the queue does not
    // depend on the caller's record or its texts. The caller keeps ownership of its own.
    tag_lobbyUserInfo3* copy = nullptr;
    if (factory && record) {
        std::string* bytes = factory->encodeMessage(record, qvIdOf<tag_lobbyUserInfo3>.wire);
        if (bytes) {
            unsigned long id = 0;
            void* block = factory->decodeMessage(bytes, &id);
            delete bytes;
            // Gives the typed pointer only if the block decoded as a hand-over; otherwise the raw
            // block is freed here, since nothing else holds it.
            copy = qvDispatch(id, block,
                              qvOverload{[](tag_lobbyUserInfo3& r) { return &r; },
                                         [](qvUnhandled) -> tag_lobbyUserInfo3* { return nullptr; }});
            if (!copy)
                delete[] static_cast<char*>(block);
        }
    }
    if (!copy) {
        // The hand-over cannot be kept: its players hear of it now rather
        // than never.
        srvLog("ERROR: hand-over to %s could not be copied; its players are told at once.",
               srvOneLine(serviceName).c_str());
        if (record)
            notifyUsers(record, false);
        return;
    }
    // The deadline runs from queuing, not from sending, so time spent connecting uses up part of
    // the wait.
    messageStore* m = new messageStore{copy, sent, nullptr, now() + kHandOverTimeoutMs};
    messageStore** link = &pending;
    while (*link)
        link = &(*link)->next;
    *link = m;
}

void gameConnection::sendGameUserInfo(tag_lobbyUserInfo3* record)
{
    if (connection && connected) {
        // Queued as already sent, and before the actual send, so that the answer has an entry to
        // match and sendPending will not send it again.
        enqueueMsg(record, true);
        srvSendRecord(connection, record, 0);
    } else {
        enqueueMsg(record, false);
        initiateConnection();
    }
}

void gameConnection::sendPending()
{
    for (messageStore* m = pending; m; m = m->next) {
        if (m->sent)
            continue;
        // Only the flag changes: the entry stays queued, because the answer or the deadline still
        // has to find it.
        m->sent = true;
        if (connection)
            srvSendRecord(connection, m->record, 0);
    }
}

void gameConnection::onConnectionSucceeded(Connection3* conn, unsigned long, std::string const*)
{
    connection = conn;
    connected = true;
    connecting = false;
    sendPending();
}

int gameConnection::onMessageReceived(unsigned long id, void* record, Connection3*, unsigned long)
{
    qvDispatch(id, record,
               qvOverload{[this](tag_lobbyUsersOK& r) { sendAllUsers(r.refNumber); },
                          // A player the lobby sent here left the game.
                          [this](tag_lobbyUserResign& r) {
                              if (server && r.text)
                                  server->leftGame(serviceName, r.text);
                          },
                          [](qvUnhandled) {}});
    return 1;
}

void gameConnection::sendAllUsers(unsigned long refnum)
{
    // Takes the oldest entry with this number, compared in 32 bits, and unlinks it before
    // notifying. A number no longer queued, such as one answered after its deadline, is ignored.
    for (messageStore** link = &pending; *link; link = &(*link)->next) {
        messageStore* m = *link;
        if (m->record->refNumber != uint32_t(refnum))
            continue;
        *link = m->next;
        notifyUsers(m->record, true);
        delete[] reinterpret_cast<char*>(m->record);
        delete m;
        return;
    }
}

// Common end of a refused, failed or dropped connection. The state is reset before players are
// told, so a hand-over made during the notices can connect anew.
void gameConnection::lost()
{
    if (connection) {
        Connection3* c = connection;
        connection = nullptr;
        c->release();
    }
    connected = false;
    connecting = false;
    notifyAllUsersOfFailure();
    if (server)
        server->gameGone(serviceName);
}

void gameConnection::onConnectionFailed(int)
{
    lost();
}

void gameConnection::onConnectionDropped(int, Connection3*, unsigned long)
{
    lost();
}

void gameConnection::notifyAllUsersOfFailure()
{
    // Detaches the head before each notice and reads the queue afresh, so a change to it during a
    // notice does no harm.
    while (pending) {
        messageStore* m = pending;
        pending = m->next;
        notifyUsers(m->record, false);
        delete[] reinterpret_cast<char*>(m->record);
        delete m;
    }
}

uint32_t gameConnection::goToNumber(const tag_lobbyUserInfo3& record)
{
    // A client takes 100000 + i as game i when i > 0, 100000 only when it
    // asked for game 0 itself, and any other number as the game's index: a
    // member of a group or a joiner, who asked for no game, would drop
    // 100000. Game 0 is told as 0; the index is the hand-over's own, as
    // several games may share this server.
    const char* opt = record.options;
    // With options "x", index 3 gives 100003 and index 0 gives 0; with empty options, index 3
    // stays 3.
    if (opt && opt[0] && (unsigned char)opt[0] < 128 && record.gameIndex > 0)
        return record.gameIndex + 100000;
    return record.gameIndex;
}

std::string gameConnection::titleOf(const tag_lobbyUserInfo3& record) const
{
    // Several games may share one server: the player hears of the one he
    // chose.
    const tag_lobbyGameList2* list = server ? server->gameList : nullptr;
    // The index is believed only while that entry of the list still names this service; otherwise
    // the title given to the constructor is used.
    if (list && record.gameIndex < list->gameCount) {
        const tag_lobbyGameRecord2& g = list->games[record.gameIndex];
        if (g.serviceName && serviceName == g.serviceName && g.title)
            return g.title;
    }
    return title;
}

void gameConnection::notifyUsers(tag_lobbyUserInfo3* record, bool ok)
{
    if (!record)
        return;
    std::string const shown = titleOf(*record);
    for (uint32_t i = 0; i < record->playerCount && record->players; ++i) {
        const char* name = record->players[i].userName;
        if (!name || !*name)
            continue; // never a nameless record that stands for a connection
        // Users are looked up by name at the time of the notice, so one who has logged out since
        // the hand-over is skipped.
        userQueue* u = server ? server->ctx.users.find(std::string(name ? name : ""), std::string()) : nullptr;
        if (!u)
            continue;
        if (ok) {
            // The text fields borrow from this object and the record, so both must outlive the
            // send; callers free the record only afterwards.
            tag_lobbyGoToGameIx2 go;
            go.serviceName = const_cast<char*>(serviceName.c_str());
            go.moduleName = const_cast<char*>(moduleName.c_str());
            static char none[1] = {0};
            go.reservationId = record->players[i].hostName ? record->players[i].hostName : none;
            const char* opt = record->options;
            go.gameIndex = mLong(goToNumber(*record));
            serverProxy::sendMessage(u, &go);
            if (server)
                server->sentToGame(u->getUserName(), shown, serviceName, record->gameIndex, opt ? opt : "");
        } else {
            serverProxy::sendMessage(u, new std::string(notInstalledLine(shown)), true);
        }
    }
}

void gameConnection::checkTimeOuts()
{
    uint32_t t = now();
    for (gameConnection* g = head; g; g = g->next) {
        messageStore** link = &g->pending;
        while (*link) {
            messageStore* m = *link;
            // The signed difference survives the clock's wrap: a deadline of 0x10 at time
            // 0xFFFFFFF0 is 32 ms ahead, not long past.
            if (int32_t(m->deadline - t) <= 0) {
                *link = m->next;
                g->notifyUsers(m->record, false);
                delete[] reinterpret_cast<char*>(m->record);
                delete m;
            } else {
                link = &m->next;
            }
        }
    }
}

void gameConnection::freeAll()
{
    // The destructor moves head on, which is what ends this loop.
    while (head)
        delete head;
}

size_t gameConnection::pendingCount() const
{
    size_t n = 0;
    for (messageStore* m = pending; m; m = m->next)
        ++n;
    return n;
}

} // namespace lobbyServerNS
