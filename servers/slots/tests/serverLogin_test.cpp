// Logins on the server object: reservations from the lobby, the refusals of
// logins that no reservation covers, guests, placeholders and reservations
// that time out, pings and the protocol check.
#include "serverKit.h"

namespace serverLogin_test_unit {

namespace {

using namespace slotstest;

// Drives the server through the life of a connection: reservation, login or refusal, pings,
// time-outs and the drop. Each test speaks for the lobby over a trusted connection and for clients
// over plain ones, then checks the records sent back, the server's user list and the captured
// console and log. Time limits are tested by moving the manual clock to the limit, so the order
// and size of the ticks matter. A connection's releases count tells whether the server has let go
// of it.
class Login : public ServerFixture {};

TEST_F(Login, ReservedPlayerIsSeatedInTheMainGroup)
{
    recordingConnection* lobby = connect(true);
    reserve(lobby, {"Ann"}, 4242);
    ASSERT_EQ(lobby->count(gameServerMsg::lobbyUsersOK), 1u);
    EXPECT_EQ(lobby->get<tag_lobbyUsersOK>()->refNumber, 4242u);
    SlotsPlayer* ann = find("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->dataBits, reservedBit);

    recordingConnection* c = connect();
    login(c, "Ann", "Ann", "res-Ann");
    // The login takes over the record that the reservation made, so the pointer found earlier
    // stays valid and no second Ann appears.
    EXPECT_EQ(find("Ann"), ann);
    EXPECT_EQ(ann->getConnection(), c);
    // The whole field is compared, so this also proves that reservedBit is gone.
    EXPECT_EQ(ann->dataBits, seatedBit);
    EXPECT_EQ(c->frameLimit, 0u); // a logged-in player may send full-sized frames
    EXPECT_STREQ(c->get<tag_SlotsJoinGroup>()->groupName, "Slots Players Main Group");
    auto* owner = c->get<tag_SLOTS_SETOWNER>();
    ASSERT_NE(owner, nullptr);
    EXPECT_STREQ(owner->owner, "Ann");
    EXPECT_TRUE(owner->isOwner);
    EXPECT_FALSE(owner->ownedGroup);
    EXPECT_EQ(c->count(slotsMsg::SLOTS_RESERVATIONSTRING), 1u);
    EXPECT_EQ(c->count(slotsMsg::SLOTS_USER), 2u); // the member notice comes twice on seating
    EXPECT_EQ(c->count(slotsMsg::SlotsUserList), 2u);
    EXPECT_EQ(server->userCount, 1u); // the player: the lobby's link is no player
}

TEST_F(Login, LoginsWithoutTheirReservationAreRefused)
{
    recordingConnection* lobby = connect(true);
    reserve(lobby, {"Ann"});
    // Every row but the one for Cy and the one with the control byte aims at Ann's seat. The
    // control byte row has an empty guid and reservation, which would otherwise make it a guest
    // login, so only the name can be the cause of its refusal.
    struct Case {
        const char* what;
        std::string name, guid, reservation;
        bool plainUser;
    } cases[] = {
        {"wrong reservation", "Ann", "Ann", "res-Bob", false},
        {"empty reservation", "Ann", "Ann", "", false},
        {"reservation of another length", "Ann", "Ann", "res-Ann2", false},
        {"no reservation for the name", "Cy", "Cy", "res-Cy", false},
        {"a control byte in the name", "Gu\x01st", "", "", false},
        {"the plain login", "Ann", "", "", true},
    };
    // All cases share one reservation, so none may claim it or let it expire: six ticks of 5000
    // move the clock by 30 seconds, and the last look at Ann comes after 25. If her seat were
    // gone, find("Ann") would be null and the test would crash.
    for (const Case& c : cases) {
        recordingConnection* conn = connect();
        if (c.plainUser) {
            // The record takes a writable pointer and the case is const, hence the copy.
            std::string name = c.name;
            tag_SLOTS_USER u{0, name.data()};
            send(conn, u);
        } else {
            login(conn, c.name, c.guid, c.reservation);
        }
        auto* err = conn->get<tag_SLOTS_ERROR>();
        ASSERT_NE(err, nullptr) << c.what;
        EXPECT_TRUE(err->fatal) << c.what;
        EXPECT_EQ(find("Ann")->getConnection(), nullptr) << c.what;
        EXPECT_EQ(conn->count(slotsMsg::SlotsJoinGroup), 0u) << c.what;
        EXPECT_EQ(conn->frameLimit, vorskLoginFrameLimit) << c.what;
        // A refused connection is kept for a while after its error and released by the heartbeat
        // five seconds later, together with its record.
        tick(5000);
        EXPECT_EQ(conn->releases, 1) << c.what;
        EXPECT_EQ(server->ctx.users.find(conn, 0), nullptr) << c.what;
    }
    // A refused login must not leave a player behind under the name it asked for.
    EXPECT_EQ(find("Cy"), nullptr);
}

TEST_F(Login, LobbyRequestsFromAnUntrustedConnectionAreIgnored)
{
    recordingConnection* fake = connect(false);
    reserve(fake, {"Ann"});
    EXPECT_EQ(fake->count(gameServerMsg::lobbyUsersOK), 0u);
    EXPECT_EQ(find("Ann"), nullptr);
    recordingConnection* lobby = connect(true);
    // One good and one bad name in the same request: the bad seat is skipped, the good one is
    // made, and the request still gets its single answer.
    reserve(lobby, {"Ann", "Bad\x7fName"});
    EXPECT_NE(find("Ann"), nullptr);
    EXPECT_EQ(find("Bad\x7fName"), nullptr);
    EXPECT_EQ(lobby->count(gameServerMsg::lobbyUsersOK), 1u);
    reserve(lobby, {});
    EXPECT_EQ(lobby->count(gameServerMsg::lobbyUsersOK), 1u); // no seats, no answer
}

TEST_F(Login, GuestsGetFreeNumberedNames)
{
    recordingConnection* a = connect();
    // An empty guid and reservation make this a guest login; the name sent is replaced by a
    // numbered one.
    login(a, "whatever", "", "");
    ASSERT_NE(find("Guest~Slots2"), nullptr);
    EXPECT_EQ(find("Guest~Slots2")->getConnection(), a);
    EXPECT_EQ(a->count(slotsMsg::SlotsJoinGroup), 1u);
    EXPECT_EQ(a->frameLimit, 0u);

    // Takes the ten names that follow the first guest's 2. The next guest is refused although 13
    // is free, so the search gives up after a run of taken names, and guestNumber is left at 13.
    for (int n = 3; n <= 12; ++n)
        new SlotsPlayer(server->ctx.users, ("Guest~Slots" + std::to_string(n)).c_str(), "", nullptr, 0, nullptr,
                        nullptr, nullptr, false, nullptr, 0);
    recordingConnection* b = connect();
    login(b, "x", "", "");
    EXPECT_TRUE(b->get<tag_SLOTS_ERROR>()->fatal);
    EXPECT_STREQ(b->get<tag_SLOTS_ERROR>()->text, "Fatal Server Error: Unable to add guest user.");
    EXPECT_EQ(b->frameLimit, vorskLoginFrameLimit);
    EXPECT_EQ(server->ctx.guestNumber, 13u);
    EXPECT_TRUE(logHas("WARNING: Guest name creation failed once."));
    // The largest 32-bit value: numbering starts over, and the guest is named 1 rather than 0.
    server->ctx.guestNumber = 4294967295u;
    recordingConnection* c = connect();
    login(c, "y", "", "");
    EXPECT_EQ(find("Guest~Slots1")->getConnection(), c);
}

TEST_F(Login, SilentConnectionsAndUnclaimedReservationsExpire)
{
    recordingConnection* silent = connect();
    // One millisecond short of the limit and then exactly on it: a connection that says nothing is
    // released at 10000, not later.
    tick(9999);
    EXPECT_EQ(silent->releases, 0);
    tick(1);
    EXPECT_EQ(silent->releases, 1);
    EXPECT_TRUE(consoleHas("** Spindrel: Disconnect Pending timed out"));

    recordingConnection* lobby = connect(true);
    reserve(lobby, {"Ann", "Bo"});
    tick(60000);
    char bo[] = "Bo";
    // The delay notice starts Bo's wait anew. Counted from the reservation, the notice comes at
    // 60000, Ann is gone at 90000 while Bo is still there, and Bo is gone at 150000, which is
    // 90000 after his notice.
    tag_lobbyUserDelayed later{bo, 0};
    send(lobby, later);
    tick(30000);
    EXPECT_EQ(find("Ann"), nullptr);
    ASSERT_NE(find("Bo"), nullptr);
    tick(60000);
    EXPECT_EQ(find("Bo"), nullptr);
}

TEST_F(Login, UnansweredPingsDropTheClient)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* ann = player(lobby, "Ann");
    recordingConnection* bo = player(lobby, "Bo");
    tick(1000);
    ASSERT_EQ(ann->count(slotsMsg::SLOTS_PING), 1u);
    // Copied out of the recorded traffic, so that Ann's answer carries exactly what the server
    // sent her.
    tag_SLOTS_PING echo = *ann->get<tag_SLOTS_PING>();
    // The ping went out at 1000, so Ann answers 19999 later, one millisecond before the round
    // closes. The next tick reaches 20000 and drops Bo, who never answered.
    tick(19999);
    send(ann, echo);
    tick(1);
    EXPECT_EQ(ann->releases, 0);
    EXPECT_EQ(bo->releases, 1);
    EXPECT_EQ(find("Bo"), nullptr);
    EXPECT_TRUE(consoleHas("** Spindrel: Ping never received - Bo"));
    // Zero means that no ping round is waiting for answers.
    EXPECT_EQ(server->pingDeadline, 0u);
    // Still no new ping 200 seconds after the round closed; the next one has gone out by 300.
    tick(200000);
    EXPECT_EQ(ann->count(slotsMsg::SLOTS_PING), 1u);
    tick(100000);
    EXPECT_EQ(ann->count(slotsMsg::SLOTS_PING), 2u);
}

TEST_F(Login, ProtocolVersionsAreChecked)
{
    // The version in use is 1. A newer one is not refused at once, so the client may follow it
    // with 1; if it does not, the error arrives within the wait. An older one is an error straight
    // away, which is why its wait is 0. The waits of 6000 stay below the ten seconds after which a
    // silent connection is released.
    struct Case {
        const char* what;
        std::vector<int16_t> versions;
        bool error;
        uint32_t after;
    } cases[] = {
        {"newer, then accepted", {2, 1}, false, 6000},
        {"newer alone", {2}, true, 6000},
        {"too old", {0}, true, 0},
        {"current", {1}, false, 6000},
    };
    for (const Case& c : cases) {
        recordingConnection* conn = connect();
        for (int16_t v : c.versions) {
            tag_SLOTS_PROTOCOL p{v};
            send(conn, p);
        }
        world().now += c.after;
        server->heartBeat(world().now);
        EXPECT_EQ(conn->count(slotsMsg::SLOTS_ERROR), c.error ? 1u : 0u) << c.what;
    }
}

TEST_F(Login, ProxyMarkerCountsOnlyFromTrustedConnections)
{
    recordingConnection* bad = connect(false);
    std::string marker = kProxyMarker;
    server->onMessageReceived(&marker, bad, 0);
    EXPECT_EQ(bad->releases, 1);

    recordingConnection* proxy = connect(true);
    // The marker turns the connection's own record, id 0, into a proxy record. Later ids on that
    // connection, here 5 and 6, are then separate users behind it.
    server->onMessageReceived(&marker, proxy, 0);
    EXPECT_EQ(server->ctx.users.find(proxy, 0)->dataBits, proxyRecord);
    server->onConnectionSucceeded(proxy, 5, nullptr);
    server->onConnectionSucceeded(proxy, 6, nullptr);
    EXPECT_NE(server->ctx.users.find(proxy, 5), nullptr);

    recordingConnection* plain = connect();
    // A non-zero id on a connection that never sent the marker gets it released at once, without a
    // heartbeat.
    server->onConnectionSucceeded(plain, 3, nullptr);
    EXPECT_EQ(plain->releases, 1);
    EXPECT_TRUE(logHas("Dropping malicious user - masquerading as proxy..."));

    // Dropping id 0 of a proxy takes along the users behind it; the 2 in the log line are ids 5
    // and 6.
    server->onConnectionDropped(1, proxy, 0);
    EXPECT_EQ(server->ctx.users.find(proxy, 5), nullptr);
    EXPECT_TRUE(logHas("WARNING: dropped 2 users due to failed proxy server")) << logText();
}

TEST_F(Login, TheLobbysLinkStaysAndALeaveIsOneLine)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* ann = player(lobby, "Ann");
    consoleLines().clear();
    // Past a placeholder's ten seconds: the lobby's link is no placeholder.
    tick(11000);
    EXPECT_EQ(lobby->releases, 0);
    EXPECT_TRUE(consoleLines().empty()) << ::testing::PrintToString(consoleLines());
    // The disconnect and the drop notice after it concern the same leave. Comparing the whole
    // vector shows that the two together write one line.
    ann->disconnect(0);
    server->onConnectionDropped(0, ann, 0);
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"** Spindrel: INFO: \"Ann\" left\n"});
    consoleLines().clear();
    server->onConnectionDropped(0, lobby, 0);
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"** Spindrel: INFO: the lobby's link closed\n"});
}

TEST_F(Login, LastUserLeavingIsReportedOnceAndThePlayerIsSaved)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* ann = player(lobby, "Ann");
    find("Ann")->setCredit(321);
    // The lobby's link goes first and causes no report, since Ann is still there; the report comes
    // when she leaves.
    server->onConnectionDropped(1, lobby, 0);
    EXPECT_TRUE(disconnectReports().empty());
    server->onConnectionDropped(1, ann, 0);
    EXPECT_EQ(disconnectReports(), std::vector<std::string>{"Spindrel"});
    EXPECT_EQ(server->userCount, 0u);
    // Built on the fixture's ctx, not on server->ctx, after the server has dropped Ann, so the 321
    // has to come from what was saved.
    SlotsPlayer back(ctx.users, "Ann", "Ann", nullptr, 0, nullptr, nullptr, nullptr, false, nullptr, 0);
    EXPECT_EQ(back.credit(), 321);
}

} // namespace

} // namespace serverLogin_test_unit
