// The heartbeat: ping sweeps, the drop of a client that stops answering,
// ping statistics, and heartbeat failures in the log.
#include "lobbyTestKit.h"

#include <mError.h>
#include "sourceEnvironment.h"

namespace heartbeat_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

using Heartbeat = ServerFixture;

TEST_F(Heartbeat, ClientThatStopsAnsweringIsDroppedAt135Seconds)
{
    Client& quiet = loggedIn("quiet");
    Client& busy = loggedIn("busy");
    // Line the clock up with a heartbeat: the next one sweeps.
    advance(1000);
    ASSERT_NE(std::find(quiet.ids.begin(), quiet.ids.end(), 1000u), quiet.ids.end());
    uint32_t sweep = lobbytest::clock()->now();
    pump();
    EXPECT_EQ(user("quiet")->pingCount, 1u); // that first ping was answered
    quiet.answerPings = false;
    logLines().clear();

    // 134 seconds later it is still there ...
    advance(134000);
    EXPECT_FALSE(quiet.dropped);
    EXPECT_EQ(countLog("PINGDEATH"), 0u);
    // ... at 135 it is gone, with the log line; the answering client stays.
    advance(1000);
    EXPECT_TRUE(quiet.dropped);
    EXPECT_EQ(uint32_t(lobbytest::clock()->now() - sweep), 135000u);
    ASSERT_EQ(countLog("PINGDEATH"), 1u);
    EXPECT_NE(std::find(logLines().begin(), logLines().end(), "PINGDEATH: User quiet - 4 pings missed.\n"),
              logLines().end());
    EXPECT_FALSE(busy.dropped);
    EXPECT_EQ(user("busy")->missedPings, 0u);
    EXPECT_GE(user("busy")->pingCount, 5u);
    // Its statistics went to the log when its record went.
    EXPECT_EQ(countLog("PINGSTAT: user \"quiet\" - Count=1 "), 1u);
}

TEST_F(Heartbeat, OneLateAnswerResetsTheMissedCount)
{
    Client& c = loggedIn("late");
    advance(1000);
    c.answerPings = false;
    // Sweeps at 31 and 61 s go unanswered; checks at 46 and 76 s count them.
    advance(75000);
    EXPECT_EQ(user("late")->missedPings, 2u);
    // The sweep at 91 s is answered late, but before its check at 106 s.
    advance(15000);
    ASSERT_TRUE(user("late")->dataBits & ubPingPending);
    tag_lobbyPing late{0, lobbytest::clock()->now() - 14000};
    c.send(lobbyMsg::lobbyPing, late);
    EXPECT_EQ(user("late")->pingCount, 2u);
    EXPECT_EQ(user("late")->maxPingTimes[0], 14000u);
    advance(15000);
    EXPECT_EQ(user("late")->missedPings, 0u);
    EXPECT_FALSE(c.dropped);
}

TEST_F(Heartbeat, WaitingRecordsAndProxiesAreNotPinged)
{
    Client& placeholder = connect();
    advance(2000);
    EXPECT_EQ(std::find(placeholder.ids.begin(), placeholder.ids.end(), 1000u), placeholder.ids.end());
}

// A crowd that logs in together is pinged a slice at a time: every user
// once in each 30 s period, and no second sends much more than its share.
TEST_F(Heartbeat, PingsAreSpreadOverThePeriodOncePerUser)
{
    const size_t kUsers = 90;
    std::vector<Client*> crowd;
    for (size_t i = 0; i < kUsers; ++i)
        crowd.push_back(&loggedIn("crowd" + std::to_string(i)));
    auto pingsOf = [](const Client* c) {
        return size_t(std::count(c->ids.begin(), c->ids.end(), uint32_t(lobbyMsg::lobbyPing.wire)));
    };
    auto totalPings = [&] {
        size_t n = 0;
        for (const Client* c : crowd)
            n += pingsOf(c);
        return n;
    };
    for (int period = 1; period <= 3; ++period) {
        size_t most = 0, mostInATick = 0;
        for (int second = 0; second < 30; ++second) {
            size_t before = totalPings();
            for (int tick = 0; tick < 10; ++tick) {
                size_t beforeTick = totalPings();
                advance(100); // the heartbeat's own tick
                mostInATick = std::max(mostInATick, totalPings() - beforeTick);
            }
            most = std::max(most, totalPings() - before);
        }
        EXPECT_LE(most, kUsers / 30 + 1) << "period " << period;
        // Within the second too: a crowd's pings do not leave in one burst.
        EXPECT_LE(mostInATick, kUsers / 300 + 1) << "period " << period;
        for (const Client* c : crowd)
            ASSERT_EQ(pingsOf(c), size_t(period)) << "period " << period;
    }
    for (size_t i = 0; i < kUsers; ++i)
        EXPECT_EQ(user("crowd" + std::to_string(i))->missedPings, 0u);
}

TEST_F(Heartbeat, FailuresAreLoggedOncePerDistinctError)
{
    auto saved = srvEnv().curTime;
    static int which = 0;
    srvEnv().curTime = []() -> uint32_t {
        if (which == 0)
            throw Qor::QorvaError("clock gone", 5, __FILE__, __LINE__, false);
        throw 42;
    };
    logLines().clear();
    server->heartbeat->timerPopped(0);
    server->heartbeat->timerPopped(0);
    which = 1;
    server->heartbeat->timerPopped(0);
    server->heartbeat->timerPopped(0);
    srvEnv().curTime = saved;
    EXPECT_EQ(logLines(), (std::vector<std::string>{"ERROR: heartbeat failed - clock gone",
                                                    "ERROR: heartbeat failed - unknown exception"}));
    // The next pop runs normally.
    Client& c = loggedIn("after");
    advance(1000);
    EXPECT_NE(std::find(c.ids.begin(), c.ids.end(), 1000u), c.ids.end());
}

TEST(PingStatistics, SlowAnswersAndTheTenLargest)
{
    srvContext ctx;
    std::string uid;
    userDataQueue u(ctx.users, "stats", "stats", nullptr, 0, nullptr, nullptr, uid);
    u.addPingTime(20000);
    u.addPingTime(20000);
    EXPECT_EQ(u.slowPings, 2u);
    u.addPingTime(100);
    EXPECT_EQ(u.slowPings, 0u);
    EXPECT_EQ(u.pingCount, 3u);
    EXPECT_EQ(u.pingTotal, 40100u);

    userDataQueue v(ctx.users, "stats2", "stats2", nullptr, 0, nullptr, nullptr, uid);
    for (int i = 0; i < 10; ++i)
        v.addPingTime(5);
    v.addPingTime(6);
    EXPECT_EQ(v.maxPingTimes[0], 6u);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(v.maxPingTimes[i], 5u);
    v.addPingTime(1); // exceeds none: not kept
    EXPECT_EQ(v.maxPingTimes[9], 5u);
}

} // namespace

} // namespace heartbeat_test_unit
