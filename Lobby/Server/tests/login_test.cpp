// Logins through the in-process networking library: the notices each kind
// of login gets, guest names, refused second logins, the version check and
// the deadlines of records that never become users.
#include <cstdio>
#include <ostream>
#include "lobbyTestKit.h"
#include "sourceEnvironment.h"
#include "srvText.h"

namespace login_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

using LoginTest = ServerFixture;

const std::vector<std::string> kReady = {"1019 1", "1033 1", "1057 0"};

TEST_F(LoginTest, NamedLoginGetsReadyChatLevelAndGameList)
{
    Client& c = connect();
    ASSERT_TRUE(c.up);
    EXPECT_EQ(server->userCount, 1); // the placeholder counts
    c.login("Bob");
    EXPECT_EQ(c.take(), kReady);
    userDataQueue* u = user("bob");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getUserName(), "Bob");
    EXPECT_EQ(u->hostAddress, "local"); // where the in-process library says he came from
    EXPECT_EQ(u->platform, 2);
    EXPECT_TRUE(u->isReady());
    EXPECT_EQ(u->getTimeoutAt(), 0u);
    EXPECT_EQ(server->userCount, 1); // placeholder replaced by the user
}

TEST_F(LoginTest, DownloadServerIsAnnouncedBeforeTheReadyNotices)
{
    profile()["Servers/downloadServer"] = "dl.tavrel";
    Client& c = connect();
    c.login("carol");
    std::vector<std::string> want = {"1030 dl.tavrel 0"};
    want.insert(want.end(), kReady.begin(), kReady.end());
    EXPECT_EQ(c.take(), want);
}

TEST_F(LoginTest, GuestRenameComesFirstThenTheRestOfTheLogin)
{
    profile()["Servers/downloadServer"] = "dl.tavrel";
    // A one-letter account name makes a guest; "bob" is not a guest name.
    Client& c = connect();
    c.login5("bob", "b");
    std::vector<std::string> got = c.take();
    ASSERT_EQ(got.size(), 5u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("1062 Guest~", 0), 0u) << got[0];
    EXPECT_EQ(got[1], "1030 dl.tavrel 0");
    EXPECT_EQ(std::vector<std::string>(got.begin() + 2, got.end()), kReady);
    std::string guest = got[0].substr(5);
    userDataQueue* u = user(guest);
    ASSERT_NE(u, nullptr);
    // The one-character account name is kept: such a guest may chat.
    EXPECT_EQ(u->getNormGuidName(), "b");
}

TEST_F(LoginTest, AcceptableGuestNameIsKeptWithoutRename)
{
    Client& c = connect();
    c.login5("guest42", "");
    EXPECT_EQ(c.take(), kReady);
    ASSERT_NE(user("guest42"), nullptr);
    // A second guest asking for the same name gets a generated one.
    Client& d = connect();
    d.login5("guest42", "");
    std::vector<std::string> got = d.take();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].rfind("1062 Guest~", 0), 0u);
}

TEST_F(LoginTest, SecondLoginOfANameInUseIsRefusedAndDroppedAfterFiveSeconds)
{
    Client& first = loggedIn("dave");
    Client& second = connect();
    second.login("DAVE");
    // Not "already logged in": the player on this connection may be someone
    // else; the same connection's second login is the other case.
    EXPECT_EQ(second.take(), std::vector<std::string>{text(txtNameInUse)});
    EXPECT_EQ(server->userCount, 2);
    advance(4000);
    EXPECT_FALSE(second.dropped);
    advance(1000);
    EXPECT_TRUE(second.dropped);
    EXPECT_FALSE(first.dropped);
    EXPECT_EQ(server->userCount, 1);
    EXPECT_NE(user("dave"), nullptr);
}

TEST_F(LoginTest, SecondLoginOnTheSameConnectionDropsItAndLeavesNoRecordBehind)
{
    Client& c = loggedIn("erin");
    c.login("erin");
    EXPECT_EQ(c.take(), std::vector<std::string>{text(txtAlreadyLoggedIn)});
    advance(5000);
    EXPECT_TRUE(c.dropped);
    EXPECT_EQ(server->ctx.users.getHead(), nullptr);
    EXPECT_EQ(server->userCount, 0);
}

TEST_F(LoginTest, OneConnectionCarriesOneUserHoweverManyLoginsItSends)
{
    Client& c = loggedIn("erin");
    Client& other = loggedIn("otto");
    for (int i = 0; i < 200; ++i)
        c.login("name" + std::to_string(i));
    // One refusal, then silence; no second user and no extra record.
    EXPECT_EQ(c.take(), std::vector<std::string>{text(txtAlreadyLoggedIn)});
    EXPECT_EQ(user("name0"), nullptr);
    EXPECT_EQ(user("name199"), nullptr);
    EXPECT_EQ(server->userCount, 2);
    // The refused connection hears no chat while it waits for its drop.
    other.chat("hello");
    EXPECT_TRUE(c.take().empty());
    EXPECT_EQ(countLog("WARNING: second logins refused on a connection that carries a user: 1 "), 1u);
    EXPECT_EQ(countLog("WARNING: logins ignored on a connection already refused: 1 "), 1u);
    advance(5000);
    EXPECT_TRUE(c.dropped);
    EXPECT_EQ(server->userCount, 1);
    EXPECT_EQ(user("erin"), nullptr);
    // The 198 logins held back are reported once their minute is up.
    advance(60000);
    EXPECT_EQ(countLog("WARNING: logins ignored on a connection already refused: 198 "), 1u);
}

TEST_F(LoginTest, LoginsAfterARefusalDoNotPutTheDropOff)
{
    loggedIn("dave");
    Client& second = connect();
    second.login("dave");
    advance(4000);
    second.login("dave");
    second.login("someone");
    EXPECT_EQ(second.take(), std::vector<std::string>{text(txtNameInUse)});
    advance(1000);
    EXPECT_TRUE(second.dropped);
    EXPECT_EQ(user("someone"), nullptr);
}

// Names a user may not log in with: each is told why in a closing error and
// dropped five seconds later, and no user of that name appears.
TEST_F(LoginTest, UnusableNamesAreRefused)
{
    const struct {
        std::string name;
        std::string account; // 1061 account name; empty: a 1034 login (account = name)
    } cases[] = {
        {"ann\r\n27Nov2026 10:00:00 serverhost stopped", ""}, // a forged log line
        {"bell\a", ""},
        {"esc\x1b[31mred", ""},
        {"del\x7f", ""},
        {"tab\tname", ""},
        {std::string(256, 'n'), ""},
        {"#Hallmoot3", ""}, // server names are for trusted connections
        {"Guest~5", ""},    // guest names only as the server hands them out
        {"guest~12", ""},
        {"", "account"},      // nothing to display
        {"bob", "acc\nount"}, // the account name follows the same rule
        // The system's and staff's names, in any case and spacing.
        {"System", ""},
        {"SYSTEM", ""},
        {"Sys tem", ""},
        {"QX Office", ""},
        {"qxoffice", ""},
        {"QX Admin", ""},
        {"qx admin", ""},
        {"Hallmoot3", ""},
        {"HALL MOOT3", ""},
        {"QX Joe", ""}, // drawn as staff
        {"qx joe", ""},
        // Characters no reader can see or tell from a space.
        {"Sys\xA0tem", ""}, // no-break space
        {"ann\xADlee", ""}, // soft hyphen
        {"ann\x85", ""},    // a C1 control
        {" ann", ""},
        {"ann ", ""},
        {"ann  lee", ""},
        // Guests' names: never saved by the game servers, so their money would go.
        {"Guest5", ""},
        {"guest 7", ""},
        {"GUEST12", ""},
        {"Gu est 3", ""},
        {"bob", "Guest5"}, // an account kept under a guest's name
        {"bob", "System"},
        // Look-alikes of them: letters people mistake for each other, marks.
        {"HaIlmoot3", ""},
        {"System.", ""},
        {"System:", ""},
        {"QX_Office", ""},
        {"QX-Office", ""},
        {"bob", "#Hallmoot3"}, // an account posing as a server's
        // Longer than the one bound every client tells the player.
        {std::string(21, 'n'), ""},
        {std::string(255, 'n'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(srvOneLine(c.name) + " / " + srvOneLine(c.account));
        Client& cl = connect();
        if (c.account.empty())
            cl.login(c.name);
        else
            cl.login5(c.name, c.account);
        EXPECT_EQ(cl.take(), std::vector<std::string>{std::string("1020 ") + lobbyText(txtNameRefused) + " 1"});
        if (!c.name.empty()) {
            EXPECT_EQ(user(c.name), nullptr);
        }
        advance(5000);
        EXPECT_TRUE(cl.dropped);
    }
    EXPECT_EQ(server->ctx.users.getHead(), nullptr);
    EXPECT_EQ(server->userCount, 0);
}

TEST_F(LoginTest, NamesAtTheEdgeOfTheRulesAreAccepted)
{
    // The bound is the one the login dialog and the command line hold to.
    const std::string names[] = {std::string(20, 'n'),
                                 "Guests",
                                 "hash#tag",
                                 "\xC9mile \xFC"
                                 "ber",
                                 "QXJoe",
                                 "Systems",
                                 "Guest",
                                 "Guest5x",
                                 "Ann Lee"};
    for (const std::string& n : names) {
        Client& c = connect();
        c.login(n);
        EXPECT_EQ(c.take(), kReady) << srvOneLine(n);
        EXPECT_NE(user(n), nullptr);
    }
    // A server of ours, proving a server key, may use a "#" name.
    clients.push_back(std::make_unique<Client>("#Tool", "Qvantorp"));
    clients.back()->login("#Tool");
    EXPECT_EQ(clients.back()->take(), kReady);
    // A guest asking for a name it may not have is simply named by the server.
    Client& g = connect();
    g.login5("Guest~1\r\n", "");
    std::vector<std::string> got = g.take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].rfind("1062 Guest~", 0), 0u) << got[0];
}

TEST_F(LoginTest, PlaceholderThatNeverLogsInIsDroppedAtTwentyFiveSeconds)
{
    Client& c = connect();
    advance(24000);
    EXPECT_FALSE(c.dropped);
    advance(1000);
    EXPECT_TRUE(c.dropped);
    EXPECT_EQ(server->userCount, 0);
    EXPECT_EQ(server->ctx.users.getHead(), nullptr);
}

TEST_F(LoginTest, KeepAliveIsAnsweredEvenBeforeLogin)
{
    Client& c = connect();
    tag_lobbyKeepAlive k;
    c.send(lobbyMsg::lobbyKeepAlive, k);
    EXPECT_EQ(c.take(), std::vector<std::string>{"1059"});
}

// The version table, each row through a real login.
struct VersionCase {
    uint32_t version;
    int kind; // login record: lobbyUser, lobbyUser2 or lobbyUser5
    uint16_t platform;
    const char* package; // empty: accepted
};

void PrintTo(const VersionCase& v, std::ostream* os)
{
    *os << "version " << std::hex << v.version << std::dec << ", login " << v.kind << ", platform " << v.platform
        << ", package \"" << v.package << "\"";
}

class VersionTable : public ServerFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTable, LoginIsAcceptedOrToldThePackage)
{
    const VersionCase& vc = GetParam();
    Client& c = connect();
    if (vc.kind == lobbyMsg::lobbyUser) {
        tag_lobbyUser u{0, cs("frank"), false, vc.version};
        c.send(lobbyMsg::lobbyUser, u);
    } else if (vc.kind == lobbyMsg::lobbyUser5) {
        c.login5("frank", "frank", vc.version);
    } else {
        c.login("frank", vc.version, vc.platform);
    }
    std::vector<std::string> got = c.take();
    if (!*vc.package) {
        EXPECT_EQ(got, kReady);
        return;
    }
    EXPECT_EQ(got, std::vector<std::string>{std::string("1027 ") + vc.package + " " +
                                            std::to_string(packVersion(3, 2, 1, 9))});
    EXPECT_EQ(user("frank"), nullptr);
    // Nothing the client sends now is honoured ...
    c.chat("hello?");
    c.createGroup("room");
    EXPECT_TRUE(c.take().empty());
    EXPECT_EQ(server->ctx.groups.getHead(), nullptr);
    // ... and the connection does not linger: it is dropped after 30 s.
    advance(29000);
    EXPECT_FALSE(c.dropped);
    advance(1000);
    EXPECT_TRUE(c.dropped);
    EXPECT_EQ(server->userCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionTable,
    ::testing::Values(VersionCase{packVersion(3, 2, 1, 9), lobbyMsg::lobbyUser2.wire, 2, ""},
                      VersionCase{packVersion(3, 2, 1, 8), lobbyMsg::lobbyUser2.wire, 2, "LobbyClient32183219.Mac.SUI"},
                      VersionCase{packVersion(3, 2, 0, 9), lobbyMsg::lobbyUser2.wire, 2, "LobbyClient32093219.Mac.SUI"},
                      VersionCase{packVersion(3, 1, 0, 0), lobbyMsg::lobbyUser5.wire, 3, "LobbyClient31003219.Lnx.SUI"},
                      VersionCase{packVersion(3, 2, 1, 10), lobbyMsg::lobbyUser2.wire, 2, "LobbyClientNew.Mac.SUI"},
                      VersionCase{packVersion(3, 2, 2, 0), lobbyMsg::lobbyUser2.wire, 2, "LobbyClientNew.Mac.SUI"},
                      VersionCase{packVersion(4, 0, 0, 0), lobbyMsg::lobbyUser2.wire, 3, "LobbyClientNew.Lnx.SUI"},
                      VersionCase{packVersion(2, 9, 9, 9), lobbyMsg::lobbyUser2.wire, 2, "LobbyClientNew.Mac.SUI"},
                      VersionCase{packVersion(1, 0, 5, 0), lobbyMsg::lobbyUser2.wire, 2, "LobbyClientNew.Mac.SUI"},
                      VersionCase{packVersion(1, 0, 5, 0), lobbyMsg::lobbyUser2.wire, 3, "LobbyClientNew2.Lnx.SUI"},
                      VersionCase{packVersion(1, 0, 6, 0), lobbyMsg::lobbyUser2.wire, 3, "LobbyClientNew.Lnx.SUI"},
                      VersionCase{packVersion(1, 0, 5, 0), lobbyMsg::lobbyUser.wire, 1, "LobbyClientNew2.SUI"},
                      VersionCase{packVersion(0, 1, 0, 0), lobbyMsg::lobbyUser2.wire, 7, "LobbyClientNew2.SUI"}),
    [](const ::testing::TestParamInfo<VersionCase>& row) {
        char name[64];
        std::snprintf(name, sizeof name, "row%zu_version%08X_login%d_platform%u", row.index, row.param.version,
                      row.param.kind, unsigned(row.param.platform));
        return std::string(name);
    });

} // namespace

} // namespace login_test_unit
