// The module's entry points and the server object's construction: use
// counts, the start record, the profile's client limits and a construction
// that fails.
#include "lobbyTestKit.h"
#include "sourceEnvironment.h"

namespace entry_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

// The server, its use count, ModuleName and Prefix are globals that outlast a test, so the fixture
// puts them back.
class Entry : public ::testing::Test {
protected:
    void SetUp() override
    {
        logLines().clear();
        profile().clear();
        installHooks();
    }
    void TearDown() override
    {
        // A test may stop early with uses still open; each cleanup ends one, and server turns null
        // when the count reaches 0.
        while (server)
            serverCleanupEntry();
        ModuleName.clear();
        Prefix = "addon3";
        pump();
    }
};

TEST_F(Entry, TwoUsesNeedTwoCleanups)
{
    serverEntryPoint(nullptr);
    Server* s = server;
    ASSERT_NE(s, nullptr);
    serverEntryPoint(nullptr);
    EXPECT_EQ(server, s);
    EXPECT_EQ(usecount, 2);
    serverCleanupEntry();
    EXPECT_EQ(server, s);
    EXPECT_EQ(usecount, 1);
    serverCleanupEntry();
    EXPECT_EQ(server, nullptr);
    EXPECT_EQ(usecount, 0);
    // The server's connections went with it: the service may be offered again.
    pump();
    MessageFactory codec;
    Connection3* again = Connection3::newConnection();
    EXPECT_EQ(again->listen("Hallmoot3", nullptr, 0, &codec, nullptr), 1);
    again->release();
    pump();
}

TEST_F(Entry, StartRecordNamesTheServerAndTheVariantPrefix)
{
    // The name equals lobbyServerYB but for its case, which is enough to switch the prefix, while
    // the server keeps the spelling it was given.
    serverStartRecord rec{0, "LOBBYSERVERyb"};
    serverEntryPoint(&rec);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(Prefix, "ybaddon3");
    EXPECT_EQ(myServerName, "LOBBYSERVERyb");
    // Clients find it under that name.
    Client c("player", "pw", "LOBBYSERVERyb");
    EXPECT_TRUE(c.up);
}

TEST_F(Entry, OtherModuleNameKeepsThePrefix)
{
    serverStartRecord rec{0, "LobbyWest"};
    serverEntryPoint(&rec);
    EXPECT_EQ(Prefix, "addon3");
    EXPECT_EQ(myServerName, "LobbyWest");
}

TEST_F(Entry, StartRecordWithNonZeroWordIsIgnored)
{
    profile()["Name/Hallmoot3"] = "LobbyEast";
    // With word 0 set to 1 the record's name is not read, and the server takes its name from the
    // profile entry instead.
    serverStartRecord rec{1, "LobbyWest"};
    serverEntryPoint(&rec);
    EXPECT_EQ(ModuleName, "");
    EXPECT_EQ(myServerName, "LobbyEast");
    Client c("player", "pw", "LobbyEast");
    EXPECT_TRUE(c.up);
}

struct LimitCase {
    const char* key;
    const char* value;
    uint32_t major, minor, rev, build;
    bool warned;
};

class Limits : public Entry, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, ProfileRaisesButNeverLowersEachComponent)
{
    const LimitCase& c = GetParam();
    profile()[std::string("LobbyServer/") + c.key] = c.value;
    if (std::string(c.key) == "maxClientMinor")
        profile()["LobbyServer/maxClientMajor"] = "4";
    serverEntryPoint(nullptr);
    EXPECT_EQ(clientMax.major, c.major);
    EXPECT_EQ(clientMax.minor, c.minor);
    EXPECT_EQ(clientMax.rev, c.rev);
    EXPECT_EQ(clientMax.build, c.build);
    EXPECT_EQ(countLog("WARNING: LobbyServer"), c.warned ? 1u : 0u);
}

// Build 5 is below 9 and is passed over silently, 12 replaces it, and 300 is refused with one
// warning. An empty value changes nothing and gives no warning.
INSTANTIATE_TEST_SUITE_P(Profile, Limits,
                         ::testing::Values(LimitCase{"maxClientBuild", "5", 3, 2, 1, 9, false},
                                           LimitCase{"maxClientBuild", "12", 3, 2, 1, 12, false},
                                           LimitCase{"maxClientMinor", "0", 4, 2, 1, 9, false},
                                           LimitCase{"maxClientRev", "2", 3, 2, 2, 9, false},
                                           LimitCase{"maxClientBuild", "300", 3, 2, 1, 9, true},
                                           LimitCase{"maxClientMajor", "", 3, 2, 1, 9, false}));

TEST_F(Entry, RaisedRevisionMakesOldRevisionZeroClientsFetchTheFullPackage)
{
    profile()["LobbyServer/maxClientRev"] = "2";
    serverEntryPoint(nullptr);
    Client c;
    c.login("gil", packVersion(3, 2, 0, 5), 2);
    EXPECT_EQ(c.take(),
              std::vector<std::string>{"1027 LobbyClientNew.Mac.SUI " + std::to_string(packVersion(3, 2, 2, 9))});
}

TEST_F(Entry, FailedConstructionIsLoggedAndTriedAgainLater)
{
    // Someone else offers the service already: the server cannot listen.
    MessageFactory codec;
    Connection3* blocker = Connection3::newConnection();
    ASSERT_EQ(blocker->listen("Hallmoot3", nullptr, 0, &codec, nullptr), 1);
    // The failed listen must surface as an mError: only that branch logs the text with the dash,
    // followed by the reason.
    serverEntryPoint(nullptr);
    EXPECT_EQ(server, nullptr);
    EXPECT_EQ(usecount, 0);
    EXPECT_EQ(countLog("Failed to create a server object - "), 1u);
    // The blocker must let the service go before the second try can listen.
    blocker->release();
    pump();
    serverEntryPoint(nullptr);
    EXPECT_NE(server, nullptr);
    EXPECT_EQ(usecount, 1);
}

// Both guards are tried here: the count does not go below 0, and a null server is not deleted.
TEST_F(Entry, CleanupWithoutEntryDoesNothing)
{
    serverCleanupEntry();
    EXPECT_EQ(usecount, 0);
    EXPECT_EQ(server, nullptr);
}

} // namespace

} // namespace entry_test_unit
