// The session over a recording connection: what it asks of the library,
// the login record it fills, the raw lines it passes on, pings, the
// challenge, restarts and reconnects, on the manual clock.
#include "cmdLine.h"
#include "sessionKit.h"

#include <cstring>

#include "blowfish.h"
#include "mApp.h"
#include "mIniFile.h"

namespace session_test_unit {

using namespace sessionkit;
using testkit::advance;

namespace {

std::vector<std::string> sent(std::vector<std::string> const& calls)
{
    std::vector<std::string> out;
    for (auto const& c : calls)
        if (c.rfind("send ", 0) == 0)
            out.push_back(c);
    return out;
}

TEST_F(SessionTest, ConnectsAndLogsInWithWhatItHolds)
{
    Qor::mApp::app->setProfileString("Lobby", "connectionKey", "otherkey");
    std::string line = "/k=tick /m=lobby7 /r=seat|4|";
    processCmdLineArg(&line);
    startRecorded(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"setName Ann", "setKey otherkey", "connect Hallmoot3"}));
    calls.clear();
    client->onConnectionSucceeded(client->connection(), 3, nullptr);
    uint32_t v = 3u << 24 | 2u << 16 | 1u << 8 | 9u;
    std::string const login = "send 1055 Ann v" + std::to_string(v) + " p2 res=seat\t4\t mig= ticket=tick owner=lobby7";
    EXPECT_EQ(sent(calls), std::vector<std::string>{login});
    EXPECT_EQ(cmdLine().g_reservationID[0], 0);
    // The reservation stays held for the next login.
    calls.clear();
    client->onConnectionSucceeded(client->connection(), 3, nullptr);
    EXPECT_EQ(sent(calls), std::vector<std::string>{login});
}

// A game moves the player to another lobby server: the session lets its
// library go, loads the online one afresh, points the configuration at the
// server named, and the next login carries the game's ticket, once.
TEST_F(SessionTest, AGamesMigrationLogsInOnceWithItsTicket)
{
    startRecorded(true);
    lobbyServices services{};
    client->fillServices(services);
    services.migrateUser("127.0.0.5", "4711", "mig-7");
    ASSERT_NE(client->pendingMigration(), nullptr);
    calls.clear();
    recordingNet::recordNext();
    ASSERT_TRUE(client->initNetworking(true, false));
    EXPECT_EQ(client->pendingMigration(), nullptr);
    EXPECT_EQ(recordingNet::loads, (std::vector<std::string>{"Vorsk3OL", "Vorsk3OL"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"disconnect 0", "release", "Cleanup", "setName Ann", "setKey vintoliber",
                                               "connect lobbyServer"}));
    Qor::mIniFile config("config.txt");
    EXPECT_STREQ(config.getStr("Server", "nameServerURL", ""), "127.0.0.5");
    EXPECT_STREQ(config.getStr("Server", "nameServerPort", ""), "4711");
    for (char const* ticket : {"mig-7", ""}) {
        calls.clear();
        client->onConnectionSucceeded(client->connection(), 3, nullptr);
        ASSERT_EQ(sent(calls).size(), 1u);
        EXPECT_NE(sent(calls)[0].find(std::string(" mig=") + ticket + " "), std::string::npos) << sent(calls)[0];
    }
    EXPECT_TRUE(client->migrationTicket().empty());
}

TEST_F(SessionTest, RawLines)
{
    startRecorded(false);
    struct {
        char const* line;
        std::vector<std::string> shown;
    } const cases[] = {
        // The lobby's notices go to its window (none here), never a box.
        {"~!mhello", {}},
        {"~!$", {}},
        {"~!$notice", {}},
        {"~!@game failed", {"message:game failed"}},
        {"plain words", {"message:plain words"}},
        {"Authentication Failure: bad", {"message:Authentication Failure: bad"}},
    };
    for (auto const& c : cases) {
        texts.clear();
        std::string line = c.line;
        client->onMessageReceived(&line, client->connection(), 0);
        EXPECT_EQ(texts, c.shown) << c.line;
    }
}

TEST_F(SessionTest, PingsAreEchoedAndReversePingsCount)
{
    startRecorded(false);
    client->onConnectionSucceeded(client->connection(), 0, nullptr);
    calls.clear();
    tag_lobbyPing ping{41, 977};
    EXPECT_EQ(client->onMessageReceived(lobbyMsg::lobbyPing.wire, &ping, client->connection(), 0), 1);
    tag_lobbyChatLevel level{3};
    client->onMessageReceived(lobbyMsg::lobbyChatLevel.wire, &level, client->connection(), 0);
    EXPECT_EQ(client->chatLevel(), 3u);
    tag_lobbyReady ready{true};
    EXPECT_EQ(client->onMessageReceived(lobbyMsg::lobbyReady.wire, &ready, client->connection(), 0), 1);
    advance(15000);
    uint32_t base = client->revPingsSent() - 3;
    EXPECT_EQ(sent(calls), (std::vector<std::string>{"send 1000 41 977", "send 1028 " + std::to_string(base),
                                                     "send 1028 " + std::to_string(base + 1),
                                                     "send 1028 " + std::to_string(base + 2)}));
}

// A challenge as the lobby would send it: the bytes enciphered with the
// player's password.
std::vector<unsigned char> challengeFor(std::string const& plain, char const* key)
{
    std::vector<unsigned char> out(4 + ((plain.size() + 7) & ~size_t(7)));
    int n = encryptData(plain.data(), static_cast<int>(plain.size()), reinterpret_cast<char*>(out.data()), key);
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST_F(SessionTest, ChallengesAreAnswered)
{
    startRecorded(false);
    client->onConnectionSucceeded(client->connection(), 0, nullptr);
    auto answer = [&](std::vector<unsigned char> bytes, bool ask) {
        calls.clear();
        tag_lobbyConfirmation c{const_cast<char*>("code?"), static_cast<mUShort>(bytes.size()), bytes.data(), ask};
        client->onMessageReceived(lobbyMsg::lobbyConfirmation.wire, &c, client->connection(), 0);
        return sent(calls);
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(answer({}, false), V{"send 1022 code= n=0"});
    EXPECT_EQ(answer(challengeFor("xyz", "pw"), false), V{"send 1022 code= n=3 120 121 122"});
    // Asked for a code: answered by the player, bytes only the first time.
    EXPECT_EQ(answer(challengeFor("q", "pw"), true), V{});
    calls.clear();
    client->sendConfirmation("1234");
    client->sendConfirmation("1234");
    EXPECT_EQ(sent(calls), (V{"send 1022 code=1234 n=1 113", "send 1022 code=1234 n=0"}));

    // Malformed challenges are answered without bytes.
    std::vector<unsigned char> good = challengeFor("abcdefgh", "pw");
    std::vector<unsigned char> longLength = good;
    longLength[0] = 9;
    struct {
        char const* what;
        std::vector<unsigned char> bytes;
    } const bad[] = {
        {"under four bytes", {1, 0, 0}},
        {"not whole blocks", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"length past the bytes", longLength},
    };
    for (auto const& b : bad)
        EXPECT_EQ(answer(b.bytes, false), V{"send 1022 code= n=0"}) << b.what;
    startRecorded(false, "Ann", "");
    client->onConnectionSucceeded(client->connection(), 0, nullptr);
    EXPECT_EQ(answer(good, false), V{"send 1022 code= n=0"}) << "no password";
}

TEST_F(SessionTest, FailuresRestartOnceAfterHalfASecond)
{
    startRecorded(false);
    Client* first = client;
    std::uint32_t serial = first->serial();
    client->onConnectionFailed(vorskNameRejected);
    EXPECT_EQ(texts, std::vector<std::string>{"message:Your user name or password was incorrect."});
    client->changePlayer();
    advance(499);
    EXPECT_EQ(client, first);
    EXPECT_EQ(asks, 0);
    advance(1);
    EXPECT_EQ(client, nullptr);
    EXPECT_TRUE(program().restarting());
    EXPECT_EQ(asks, 1);
    EXPECT_FALSE(Qor::mApp::app->isQuitRequested());
    // A new session is not touched by the old session's second timer.
    program().restartDone();
    startRecorded(false);
    EXPECT_NE(client->serial(), serial);
    advance(2000);
    EXPECT_EQ(asks, 1);
    EXPECT_NE(client, nullptr);
}

// Two sessions side by side, each of a run of its own and given edges of its
// own: what one learns stays in its own run (the second failure to find the
// lobby says it "still" cannot, but only in the same run), and what each says
// reaches its own edges with itself as the session.
TEST_F(SessionTest, SessionsSideBySideKeepTheirOwnRunAndEdges)
{
    static std::vector<std::string> heard;
    heard.clear();
    clientSeams edges[2] = {productSeams(), productSeams()};
    for (clientSeams& e : edges) {
        e.text = [](Client* s, textKind, char const* text) {
            heard.push_back(std::string(s ? s->playerName() : "none") + ": " + text);
        };
        e.loadNetLibrary = [](char const*) -> Qor::mModule* { return new recordingNet; };
    }
    programState runs[2];
    {
        Client ann(runs[0], edges[0], "Ann", "pw", true, nullptr, "");
        Client bob(runs[1], edges[1], "Bob", "pw", true, nullptr, "");
        EXPECT_EQ(&ann.run(), &runs[0].state());
        EXPECT_EQ(&bob.seams(), &edges[1]);
        ann.onConnectionFailed(vorskUnreachable);
        bob.onConnectionFailed(vorskUnreachable);
        ann.onConnectionFailed(vorskUnreachable);
        struct {
            char const* player;
            char const* text;
        } const said[] = {
            {"Ann", "The Tavrel games server can't be located."},
            {"Bob", "The Tavrel games server can't be located."},
            {"Ann", "The Tavrel games server still can't be located."},
        };
        ASSERT_EQ(heard.size(), std::size(said));
        for (std::size_t i = 0; i < heard.size(); ++i)
            EXPECT_EQ(heard[i].rfind(std::string(said[i].player) + ": " + said[i].text, 0), 0u) << heard[i];
        for (programState& r : runs)
            EXPECT_TRUE(r.state().fetchServerLocations && r.state().locateFailureTold);
        EXPECT_FALSE(run().fetchServerLocations || run().locateFailureTold) << "the program's run learnt nothing";
        EXPECT_EQ(texts, std::vector<std::string>{}) << "the program's edges heard nothing";
        setRestarting();
    }
    program().restartDone();
}

TEST_F(SessionTest, FailuresAreTextsByReasonAndReleaseTheConnection)
{
    struct {
        bool online;
        int reason;
        char const* text;
    } const cases[] = {
        {true, vorskKeyRejected, "Your user name or password was incorrect."},
        {true, vorskUnreachable, "The Tavrel games server can't be located."},
        {true, vorskTimedOut, "The Tavrel games server is busy, so we are waiting for a place."},
        {true, vorskBusy, "The Tavrel games server is busy, so we are waiting for a place."},
        {false, vorskUnreachable, "The Tavrel games server still can't be located."},
    };
    for (auto const& c : cases) {
        texts.clear();
        recordingNet::recordNext();
        Client s(program(), seams(), "Ann", "", c.online, nullptr, "");
        s.onConnectionFailed(c.reason);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind(std::string("message:") + c.text, 0), 0u) << texts[0];
        setRestarting();
    }
    EXPECT_TRUE(run().fetchServerLocations);

    // A failed connect is released, never disconnected.
    startRecorded(true);
    calls.clear();
    client->onConnectionFailed(vorskUnreachable);
    EXPECT_EQ(calls, std::vector<std::string>{"release"});
    EXPECT_EQ(client->connection(), nullptr);
    EXPECT_TRUE(client->connectFailed());
}

TEST_F(SessionTest, ADroppedConnectionSaysSoUnlessTold)
{
    startRecorded(false);
    calls.clear();
    recordingConnection* c = connection();
    client->onConnectionDropped(vorskPeerClosed, c, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"disconnect 0"});
    EXPECT_EQ(texts, std::vector<std::string>{"message:Yikes! We lost connection to the system!"});
    // The lobby says it closes the connection: the drop adds nothing.
    char reason[] = "Closing for the night.";
    tag_lobbyError closing{reason, true};
    client->handleLobbyRecord(qvIdOf<tag_lobbyError>.wire, &closing);
    texts.clear();
    client->onConnectionDropped(vorskPeerClosed, c, 0);
    EXPECT_TRUE(texts.empty());
    c->release();
}

// A connect the host turned away as busy (a crowd behind the player's
// address), or one that ran out of time waiting for a place, is tried again
// after 2, 4, 8, 16 and then every 32 s, each wait told, for as long as it
// takes: the session never gives up by itself. A connect that succeeds ends
// the wait and starts the count again; the player closing the notice ends
// the waiting, and the login is asked for again.
TEST_F(SessionTest, ABusyHostIsWaitedForWithBackOffUntilThePlayerCancels)
{
    startRecorded(true);
    for (int reason : {int(vorskBusy), int(vorskTimedOut)}) {
        SCOPED_TRACE(reason);
        for (std::uint32_t delay : {2000u, 4000u, 8000u, 16000u, 32000u, 32000u, 32000u, 32000u}) {
            SCOPED_TRACE(delay);
            texts.clear();
            calls.clear();
            client->onConnectionFailed(reason);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0],
                      "message:The Tavrel games server is busy, so we are waiting for a place. Trying again "
                      "in " +
                          std::to_string(delay / 1000) + " seconds... Close this message to stop waiting.");
            EXPECT_EQ(calls, std::vector<std::string>{"release"});
            EXPECT_EQ(client->connection(), nullptr);
            advance(delay - 1);
            EXPECT_EQ(asks, 0) << "no new login is asked for";
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "connect lobbyServer"), 0);
            advance(1);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "connect lobbyServer"), 1);
        }
        // In at last: the next wait starts from the first delay again.
        client->onConnectionSucceeded(client->connection(), 0, nullptr);
        EXPECT_EQ(client->timedOutConnects(), 0);
    }
    // The player closes the notice while the session waits: no more tries.
    texts.clear();
    calls.clear();
    client->onConnectionFailed(vorskBusy);
    ASSERT_EQ(texts.size(), 1u);
    client->systemMessageUp(false, nullptr);
    advance(60000);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "connect lobbyServer"), 0) << "the waiting ended";
    EXPECT_EQ(asks, 1) << "the login is asked for again";
}

TEST_F(SessionTest, ReconnectDelays)
{
    for (bool online : {false, true}) {
        startRecorded(online);
        calls.clear();
        client->doLobbyReconnect();
        advance(online ? 1499 : 9);
        EXPECT_TRUE(calls.empty()) << online;
        advance(1);
        ASSERT_FALSE(calls.empty()) << online;
        EXPECT_EQ(calls.back(), online ? "connect lobbyServer" : "connect Hallmoot3");
        setRestarting();
        Client* c = client;
        delete c;
    }
}

TEST_F(SessionTest, DestructionEndsTheProgramUnlessRestarting)
{
    startRecorded(false);
    Client* c = client;
    delete c;
    EXPECT_EQ(client, nullptr);
    EXPECT_TRUE(Qor::mApp::app->isQuitRequested());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Cleanup"), calls.end());
}

} // namespace

} // namespace session_test_unit
