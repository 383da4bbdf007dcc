// The text table, the lobby's user and group records, the way messages
// reach a user, and the version rules on their own.
#include "lobbyTestKit.h"
#include "sourceEnvironment.h"

namespace records_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

bool startsWith(const std::string& s, const char* p)
{
    return s.rfind(p, 0) == 0;
}

// Walks the ids from 0 to txtCount - 1, so a text added to the enum without being listed in one of
// the two sets below has to begin "~!$".
TEST(Texts, EveryEntryHasItsShape)
{
    // Entries that travel as raw lines begin "~!$" or "~!@"; the pieces that
    // are glued to a name or a title, the 1020/1021 texts and the plain line
    // of a refused second login do not.
    const std::set<lobbyTextId> pieces = {txtHostResultTail,
                                          txtJoinInGroup,
                                          txtJoinFull,
                                          txtJoinNoLeader,
                                          txtJoinNoLongerExists,
                                          txtJoinLeaderSaidNo,
                                          txtJoinGroupGone,
                                          txtOfficeErrorTail,
                                          txtNotInstalledTail,
                                          txtChatTooLongTail,
                                          txtJoinNoAnswer,
                                          txtAnswerTooLateTail,
                                          txtLeaderAskedTail,
                                          txtJoinPlayerGameGoneTail,
                                          txtJoinPlayerPrivateTail};
    // Plain lines the client shows in a box: the join-a-player refusals among them.
    const std::set<lobbyTextId> plain = {txtAlreadyLoggedIn, txtGuestAddFailed,         txtUserAddFailed,
                                         txtNameRefused,     txtConfirmInvalidRecord,   txtConfirmWrongCode,
                                         txtJoinPlayerSelf,  txtJoinPlayerGameGoneHead, txtNameInUse};
    for (int i = 0; i < txtCount; ++i) {
        auto id = lobbyTextId(i);
        std::string t = lobbyText(id);
        // An empty text ends the test here, because the prefix checks below would let an empty
        // entry pass if it is listed in either set.
        ASSERT_FALSE(t.empty()) << i;
        if (pieces.count(id) || plain.count(id)) {
            EXPECT_FALSE(startsWith(t, "~!")) << t;
        } else if (id == txtNotInstalledHead) {
            EXPECT_TRUE(startsWith(t, "~!@")) << t;
        } else {
            EXPECT_TRUE(startsWith(t, "~!$")) << t;
        }
    }
    // Join reasons begin with a blank and end with a line feed.
    for (lobbyTextId r : {txtJoinInGroup, txtJoinFull, txtJoinNoLeader, txtJoinNoLongerExists, txtJoinLeaderSaidNo,
                          txtJoinGroupGone, txtJoinNoAnswer}) {
        std::string t = lobbyText(r);
        EXPECT_EQ(t.front(), ' ') << t;
        EXPECT_EQ(t.back(), '\n') << t;
    }
    // The line is glued together from a head, the group name and the reason, which is why the
    // reason brings its own leading blank and line feed.
    EXPECT_EQ(joinRefusal("Poker", txtJoinFull),
              "~!$Sorry, but you can't join group Poker because it's currently full.\n");
    EXPECT_EQ(notInstalledLine("Slots"), "~!@The game \"Slots\" is not correctly installed.");
    EXPECT_STREQ(lobbyText(txtCreateReserved),
                 "~!$Error: That group name is invalid. Group names may not begin with \"QX\".");
    // txtCount is one past the last entry; asking for it yields an empty string, not a read beyond
    // the table.
    EXPECT_STREQ(lobbyText(lobbyTextId(txtCount)), "");
}

TEST(Records, NamelessRecordWritesNoPingStatistics)
{
    srvContext ctx;
    logLines().clear();
    std::string uid;
    delete new userDataQueue(ctx.users, "", "", nullptr, 0, nullptr, nullptr, uid);
    EXPECT_EQ(countLog("PINGSTAT"), 0u);
    auto* u = new userDataQueue(ctx.users, "zed", "zed", nullptr, 0, nullptr, nullptr, uid);
    u->addPingTime(30);
    ctx.users.remove(u, true, true);
    // One ping of 30 gives Count=1 and TotalTime=30 and fills the first of ten MaxTimes slots.
    // Comparing the whole log also shows that nothing else was written.
    EXPECT_EQ(logLines(), std::vector<std::string>{
                              "PINGSTAT: user \"zed\" - Count=1 TotalTime=30 Bad=0 MaxTimes=30 0 0 0 0 0 0 0 0 0.\n"});
}

TEST(Records, GroupCountsAndQuestions)
{
    srvContext ctx;
    auto* g = groupDataQueue::append(ctx.groups, "Room", "", nullptr);
    EXPECT_EQ(g->maxMembers, 100);
    g->removePendingJoin();
    EXPECT_EQ(g->pendingJoins, 0);
    // With a limit of 0 even an empty group counts as full, since 0 >= 0 holds.
    g->setMaxMembers(0);
    EXPECT_GE(g->getFullCount(), g->maxMembers); // full for every joiner
    // A pending join takes up a place before the player is a member, so the full count rises to 1
    // although nobody has joined.
    g->addPendingJoin();
    EXPECT_EQ(g->getFullCount(), 1);
    // A question is found by name regardless of case and used up when taken: "ANN" takes the one
    // stored for "Ann", the next try finds nothing, and "bob" leaves it in place.
    g->addQuestion("Ann", 0);
    EXPECT_FALSE(g->takeQuestion("bob"));
    EXPECT_TRUE(g->takeQuestion("ANN"));
    EXPECT_FALSE(g->takeQuestion("ann"));
    ctx.groups.remove(g, true);
    EXPECT_EQ(ctx.groups.getHead(), nullptr);
}

TEST(Records, SendingToARecordWithoutConnectionReportsFalse)
{
    srvContext ctx;
    std::string uid;
    userDataQueue u(ctx.users, "lone", "lone", nullptr, 0, nullptr, nullptr, uid);
    EXPECT_FALSE(serverProxy::sendMessage(&u, new std::string("handed over"), true)); // and freed
    std::string kept = "kept";
    // This string lives on the stack, so the flag has to be false: with true the callee would free
    // it, as it does with the string above.
    EXPECT_FALSE(serverProxy::sendMessage(&u, &kept, false));
    tag_lobbyReady r{true};
    EXPECT_FALSE(serverProxy::sendMessage(&u, &r));
    // The connection is declared before the record that points to it, so at the end of the test v
    // is destroyed first, while c still exists.
    FakeConn c;
    userDataQueue v(ctx.users, "routed", "routed", &c, 12, nullptr, nullptr, uid);
    EXPECT_TRUE(serverProxy::sendMessage(&v, &r));
    EXPECT_TRUE(serverProxy::sendMessage(&v, new std::string("hi"), true));
    // Both lines begin with 12, the number given to v's constructor, and come in sending order;
    // the ready record's true flag arrives as 1.
    EXPECT_EQ(c.take(), (std::vector<std::string>{"12 1019 1", "12 text hi"}));
}

struct Rule {
    uint32_t version;
    clientLimits limits;
    upgradeKind kind;
};

TEST(VersionRules, FullWinsAndThresholdsAreFixed)
{
    // A variable called std does not break the std::hex below, because a name before :: is looked
    // up among namespaces and types only.
    clientLimits std;
    clientLimits rev2;
    rev2.rev = 2;
    clientLimits major4;
    major4.major = 4;
    const Rule rules[] = {
        {packVersion(3, 2, 1, 9), std, upgradeKind::none},
        {packVersion(3, 2, 1, 8), std, upgradeKind::update},
        {packVersion(3, 2, 1, 0), std, upgradeKind::update},
        {packVersion(3, 0, 0, 0), std, upgradeKind::update},
        {packVersion(3, 1, 255, 255), std, upgradeKind::update},
        {packVersion(3, 2, 0, 9), std, upgradeKind::update},
        {packVersion(3, 2, 0, 5), rev2, upgradeKind::full},
        {packVersion(3, 2, 1, 10), std, upgradeKind::full},
        {packVersion(3, 3, 0, 0), std, upgradeKind::full},
        {packVersion(3, 2, 2, 0), std, upgradeKind::full},
        {packVersion(4, 0, 0, 0), std, upgradeKind::full},
        {packVersion(2, 9, 9, 9), std, upgradeKind::full},
        {packVersion(0, 0, 0, 0), std, upgradeKind::full},
        // With major 4 allowed, 3.x above the old limits is fine, 3.1 still updates.
        {packVersion(3, 9, 0, 0), major4, upgradeKind::none},
        {packVersion(3, 1, 0, 0), major4, upgradeKind::update},
        {packVersion(4, 2, 1, 9), major4, upgradeKind::none},
        {packVersion(4, 2, 1, 10), major4, upgradeKind::full},
        {packVersion(5, 0, 0, 0), major4, upgradeKind::full},
    };
    for (const Rule& r : rules)
        EXPECT_EQ(checkClientVersion(r.version, r.limits), r.kind) << std::hex << r.version;
}

TEST(VersionRules, PackageNames)
{
    clientLimits std;
    EXPECT_EQ(packageName(upgradeKind::update, packVersion(3, 2, 0, 9), 2, std), "LobbyClient32093219.Mac.SUI");
    // The eight numbers are joined without padding or separators: 3, 1, 12, 200 of the client,
    // then 3, 2, 1, 9 of the limits.
    EXPECT_EQ(packageName(upgradeKind::update, packVersion(3, 1, 12, 200), 3, std),
              "LobbyClient3112200"
              "3219.Lnx.SUI");
    // The "New2" package needs major <= 1, minor <= 1 and rev <= 5: 1.1.5 just meets that, 1.2.5
    // fails on the minor and 2.0.0 on the major.
    EXPECT_EQ(packageName(upgradeKind::full, packVersion(1, 1, 5, 0), 0, std), "LobbyClientNew2.SUI");
    EXPECT_EQ(packageName(upgradeKind::full, packVersion(1, 2, 5, 0), 3, std), "LobbyClientNew.Lnx.SUI");
    EXPECT_EQ(packageName(upgradeKind::full, packVersion(2, 0, 0, 0), 3, std), "LobbyClientNew.Lnx.SUI");
    EXPECT_EQ(packageName(upgradeKind::none, packVersion(3, 2, 1, 9), 2, std), "");
    EXPECT_EQ(std.packed(), 0x03020109u);
}

} // namespace

} // namespace records_test_unit
