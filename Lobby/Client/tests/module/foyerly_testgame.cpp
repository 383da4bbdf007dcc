// A game module for the lobby's tests: its entry starts, refuses or fails
// as the test sets, keeps the record it was given, and its game reports its
// end to the lobby as every game must. By default the game plays a short
// visit: it connects to the game service the lobby named, logs in with the
// seat token of the lobby's hand-over, takes its seat and leaves one second
// after it started. Built a second time without its entry
// (FOYERLY_TESTGAME_NOENTRY).
#include <string>

#include <Connection3.h>
#include <MessageFactory.h>
#include <mModule.h>
#include <mTimer.h>

#include "lobbyServices.h"
#include "slotsClientCodec.h"

#define TESTGAME_EXPORT extern "C" __attribute__((visibility("default")))

using namespace lobbyClientNS;

namespace {

// What the entry does.
enum entryMode : int {
    startsAndStays = 0,   // a game without a connection, until the test ends it
    refuses = 1,          // no game
    refusesWithTexts = 2, // no game, after two failure texts
    plays = 3,            // a game that logs in and leaves after kVisitMs
};
constexpr std::uint32_t kVisitMs = 1000;

int mode = plays;
int cleanups = 0;
lobbyServices const* lastServices = nullptr;
std::string loginSent; // the fields of the last login, '|' between them
std::string seatGroup; // the group the game server seated the player in
bool seated = false;

// The module's own codec over the slots client's records: the lobby
// program has a codec object of its own under the same names.
class gameCodec final : public MessageCodec {
public:
    std::string* encodeMessage(void* record, unsigned long id) override
    {
        try {
            return slotsClientNS::qvEncodeMessage(record, id);
        } catch (...) {
            return nullptr;
        }
    }
    void* decodeMessage(std::string* data, unsigned long* id) override
    {
        try {
            return slotsClientNS::qvDecodeMessage(data, id);
        } catch (...) {
            return nullptr;
        }
    }
    void releaseMessage(void* record) override { delete[] static_cast<char*>(record); }
};

class testGame;
testGame* running = nullptr;

// Ends the visit: the game object goes, which reports to the lobby.
class visitEnd final : public Qor::mTimer {
public:
    visitEnd() : mTimer(kVisitMs, false, nullptr, trezFine) {}
    void timerPopped(std::uint32_t) override;
};

class testGame final : public gameClient, public MessageListener3, public ConnectionListener3 {
public:
    testGame(lobbyServices const* s, gameClientListener* l) : gameClient(l), services(s)
    {
        if (mode != plays)
            return;
        endTimer = new visitEnd;
        auto make = s->netModule ? reinterpret_cast<Connection3* (*)()>(s->netModule->getEntryPoint("newConnection3"))
                                 : nullptr;
        conn = make ? make() : nullptr;
        if (!conn)
            return;
        conn->setName(s->userName ? s->userName : "");
        conn->setKey(s->netKey ? s->netKey : "");
        conn->connect(s->gameServiceName ? s->gameServiceName : "", this, &codec, this, 0, 0);
    }
    ~testGame() override
    {
        if (endTimer && !endTimer->isFiring())
            endTimer->cancel();
        endTimer = nullptr;
        if (conn) {
            Connection3* c = conn;
            conn = nullptr;
            c->disconnect(connId);
            c->release();
        }
        if (running == this)
            running = nullptr;
        listener->deletionCallback(this);
    }

    void onConnectionSucceeded(Connection3* c, unsigned long id, std::string const*) override
    {
        connId = id;
        // The seat is the lobby's reservation, found by the player's name
        // and the hand-over's token.
        char empty[1] = "";
        char* user = const_cast<char*>(services->userName ? services->userName : "");
        char* token = const_cast<char*>(services->reservationToken ? services->reservationToken : "");
        slotsClientNS::tag_SLOTS_USER3 login{0, user, empty, user, token, empty, empty, false, empty};
        loginSent = std::to_string(login.number) + "|" + login.userName + "|" + login.groupName + "|" + login.guidName +
                    "|" + login.reservationId + "|" + login.text6 + "|" + login.text7 + "|" + (login.flag ? "1" : "0") +
                    "|" + login.text9;
        c->sendMessage(qvIdOf<slotsClientNS::tag_SLOTS_USER3>.wire, &login);
    }
    // A visit without its game server still ends on time; the connection
    // is released with the game.
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {}
    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    int onMessageReceived(unsigned long id, void* record, Connection3*, unsigned long) override
    {
        if (id == qvIdOf<slotsClientNS::tag_SlotsJoinGroup>.wire) {
            auto const* join = static_cast<slotsClientNS::tag_SlotsJoinGroup const*>(record);
            seated = true;
            seatGroup = join->groupName ? join->groupName : "";
        }
        return 1;
    }

    lobbyServices const* services;
    visitEnd* endTimer = nullptr;
    Connection3* conn = nullptr;
    unsigned long connId = 0;
    gameCodec codec;
};

void visitEnd::timerPopped(std::uint32_t)
{
    // A one-shot timer goes by itself after this call.
    if (running && running->endTimer == this) {
        running->endTimer = nullptr;
        delete running;
    }
}

} // namespace

// The entry's mode (entryMode); a new mode forgets the last visit.
TESTGAME_EXPORT void testgame_setMode(int m)
{
    mode = m;
    loginSent.clear();
    seatGroup.clear();
    seated = false;
}
TESTGAME_EXPORT lobbyServices const* testgame_services()
{
    return lastServices;
}
TESTGAME_EXPORT int testgame_cleanups()
{
    return cleanups;
}
TESTGAME_EXPORT gameClient* testgame_running()
{
    return running;
}
// The last login the game sent ("" before one), its fields joined by '|'.
TESTGAME_EXPORT char const* testgame_login()
{
    return loginSent.c_str();
}
// The group the game server seated the player in, or null before a seat.
TESTGAME_EXPORT char const* testgame_seat()
{
    return seated ? seatGroup.c_str() : nullptr;
}
// The player leaves the game.
TESTGAME_EXPORT void testgame_end()
{
    testGame* g = running;
    running = nullptr;
    delete g;
}

#ifndef FOYERLY_TESTGAME_NOENTRY
TESTGAME_EXPORT gameClient* gameEntryPoint(lobbyServices const* services, gameClientListener* listener)
{
    lastServices = services;
    if (mode == refusesWithTexts) {
        services->setFailureMessage("first text");
        services->setFailureMessage("second text");
    }
    if (mode == refuses || mode == refusesWithTexts)
        return nullptr;
    running = new testGame(services, listener);
    return running;
}
#endif

// Called after the game object is gone, or without a game at all.
TESTGAME_EXPORT void gameCleanupEntry()
{
    ++cleanups;
    running = nullptr;
}
