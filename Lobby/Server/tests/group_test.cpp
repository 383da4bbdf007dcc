// Groups and chat through the in-process networking library: creating,
// joining through the leader, leaving, listing, leader changes, and chat
// relayed by each recipient's chat level.
#include "lobbyTestKit.h"

#include <algorithm>
#include <tuple>
#include "sourceEnvironment.h"

namespace group_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

class GroupTest : public ServerFixture {
protected:
    // Most scenarios need a leader and two others.
    std::tuple<Client&, Client&, Client&> threeLoggedIn()
    {
        return {loggedIn("ann"), loggedIn("bea"), loggedIn("cid")};
    }
};
using Lines = std::vector<std::string>;

// What a client got apart from the heartbeat's pings.
Lines withoutPings(Client& c)
{
    Lines all = c.take(), out;
    for (std::string& l : all)
        if (l != "1000")
            out.push_back(std::move(l));
    return out;
}

std::string refusal(const std::string& group, lobbyTextId reason)
{
    return "text " + joinRefusal(group, reason);
}

TEST_F(GroupTest, CreateMakesTheCreatorLeader)
{
    Client& a = loggedIn("ann");
    a.createGroup("Poker Night");
    EXPECT_EQ(a.take(), (Lines{"1007 Poker Night", "1029 Poker Night 1"}));
    EXPECT_EQ(server->groupCount, 1);
    auto* g = asLobbyGroup(server->ctx.groups.find("poker night"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getFirstUser(), user("ann"));
    EXPECT_FALSE(g->privateGroup);
}

struct CreateCase {
    std::string name;
    lobbyTextId answer;
    uint16_t places = 100;
};

class CreateRefused : public ServerFixture, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateRefused, AnsweredByItsText)
{
    Client& a = loggedIn("ann");
    a.createGroup("Existing");
    a.leave("Existing"); // the group goes with its last member ...
    Client& b = loggedIn("bea");
    b.createGroup("Existing"); // ... so this one is new, and b stays in it
    a.take();
    a.createGroup(GetParam().name, GetParam().places);
    EXPECT_EQ(a.take(), Lines{text(GetParam().answer)});
    EXPECT_EQ(server->groupCount, 1);
    EXPECT_EQ(user("ann")->getGroup(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CreateRefused,
    ::testing::Values(CreateCase{"qxRoom", txtCreateReserved}, CreateCase{"QX", txtCreateReserved},
                      CreateCase{"A", txtCreateTooShort}, CreateCase{"", txtCreateTooShort},
                      CreateCase{"EXISTING", txtCreateExists},
                      // Look-alikes: spaces at the ends, marks, letters
                      // people mistake for each other.
                      CreateCase{" QX Staff", txtCreateReserved}, CreateCase{"   ", txtCreateTooShort},
                      CreateCase{" A ", txtCreateTooShort}, CreateCase{"Existing ", txtCreateExists},
                      CreateCase{"  existing", txtCreateExists}, CreateCase{"EX1STING", txtCreateExists},
                      CreateCase{"Ex-isting!", txtCreateExists}, CreateCase{"Twenty-one characters", txtCreateTooLong},
                      CreateCase{std::string(5000, 'g'), txtCreateTooLong},
                      CreateCase{"bad\r\nname\x1b[31m", txtCreateUnprintable},
                      CreateCase{"no\xA0"
                                 "break",
                                 txtCreateUnprintable},
                      CreateCase{"del\x7F", txtCreateUnprintable}, CreateCase{"Room", txtCreateBadSize, 0},
                      CreateCase{"Room", txtCreateBadSize, 1}, CreateCase{"Room", txtCreateBadSize, 101},
                      CreateCase{"Room", txtCreateBadSize, 60000}));

// The edges of the bounds are groups.
TEST_F(GroupTest, NamesOfTwentyCharactersAndTwoToAHundredPlacesAreGroups)
{
    const struct {
        const char* name;
        uint16_t places;
    } cases[] = {{"Twenty characters ok", 100}, {"Pair", 2}, {"Caf\xE9 du soir", 50}};
    Client& a = loggedIn("ann");
    for (const auto& c : cases) {
        a.createGroup(c.name, c.places);
        EXPECT_EQ(a.take(), (Lines{std::string("1007 ") + c.name, std::string("1029 ") + c.name + " 1"})) << c.name;
        a.leave(c.name);
        a.take();
    }
}

// A name is kept as a reader sees it: without spaces at its ends or doubled.
TEST_F(GroupTest, SpacesAroundAndDoubledInANameAreDropped)
{
    Client& a = loggedIn("ann");
    a.createGroup("  Ann's   table ");
    EXPECT_EQ(a.take(), (Lines{"1007 Ann's table", "1029 Ann's table 1"}));
    ASSERT_NE(server->ctx.groups.find("Ann's table"), nullptr);
    Client& b = loggedIn("bea");
    b.take();
    b.createGroup("ANN'S TABLE");
    EXPECT_EQ(b.take(), Lines{text(txtCreateExists)});
}

TEST_F(GroupTest, CreateWhileInAGroupIsRefused)
{
    Client& a = loggedIn("ann");
    a.createGroup("One");
    a.take();
    a.createGroup("Two");
    EXPECT_EQ(a.take(), Lines{text(txtCreateInGroup)});
}

TEST_F(GroupTest, JoinAsksTheLeaderWhoseAnswerDecides)
{
    auto [a, b, c] = threeLoggedIn();
    a.createGroup("Room");
    a.take();
    b.join("room");
    EXPECT_TRUE(b.take().empty());
    EXPECT_EQ(a.take(), Lines{"1014 Room bea"});
    a.reply("Room", "bea", true);
    EXPECT_EQ(b.take(), Lines{"1007 Room"});
    EXPECT_EQ(a.take(), Lines{"1045 bea 1"});

    c.join("Room");
    a.take();
    a.reply("Room", "cid", false);
    EXPECT_EQ(c.take(), (Lines{refusal("Room", txtJoinLeaderSaidNo), "1008 "}));
    EXPECT_EQ(user("cid")->getGroup(), nullptr);
    EXPECT_EQ(asLobbyGroup(server->ctx.groups.find("Room"))->pendingJoins, 0);
}

TEST_F(GroupTest, AnswersFromNonLeadersOrForUsersWhoNeverAskedChangeNothing)
{
    auto [a, b, c] = threeLoggedIn();
    a.createGroup("Room");
    b.join("Room");
    a.reply("Room", "bea", true);
    c.join("Room");
    a.take(), b.take(), c.take();
    // bea is a member but not the leader.
    b.reply("Room", "cid", true);
    EXPECT_EQ(user("cid")->getGroup(), nullptr);
    EXPECT_EQ(asLobbyGroup(server->ctx.groups.find("Room"))->pendingJoins, 1);
    // A leader cannot pull in someone who never asked.
    Client& d = loggedIn("dan");
    a.reply("Room", "dan", true);
    EXPECT_EQ(user("dan")->getGroup(), nullptr);
    EXPECT_TRUE(d.take().empty());
    EXPECT_EQ(asLobbyGroup(server->ctx.groups.find("Room"))->pendingJoins, 1);
}

TEST_F(GroupTest, PendingQuestionCountsTowardsTheMaximum)
{
    auto [a, b, c] = threeLoggedIn();
    a.createGroup("Pair", 2);
    a.take();
    b.join("Pair");
    EXPECT_EQ(a.take(), Lines{"1014 Pair bea"});
    c.join("Pair");
    EXPECT_EQ(c.take(), (Lines{refusal("Pair", txtJoinFull), "1008 "}));
    EXPECT_TRUE(a.take().empty());
}

TEST_F(GroupTest, RepeatedQuestionsHoldOnePlaceThatGoesWithTheAsker)
{
    Client& a = loggedIn("ann");
    Client& c = loggedIn("cid");
    a.createGroup("Pair", 2);
    a.take();
    clients.push_back(std::make_unique<Client>());
    Client& b = *clients.back();
    b.login("bea");
    b.take();
    for (int i = 0; i < 300; ++i)
        b.join("PAIR");
    EXPECT_EQ(a.take(), Lines{"1014 Pair bea"});
    EXPECT_EQ(b.take(), Lines{}) << "asking again is not answered";
    auto* g = asLobbyGroup(server->ctx.groups.find("Pair"));
    EXPECT_EQ(g->pendingJoins, 1);
    EXPECT_EQ(countLog("WARNING: join questions repeated to the same group ignored: 1 "), 1u);
    clients.pop_back(); // bea goes, and her question with her
    EXPECT_EQ(g->pendingJoins, 0);
    c.join("Pair");
    EXPECT_EQ(a.take(), Lines{"1014 Pair cid"});
    // A late answer to the question of the user who left changes nothing.
    a.reply("Pair", "bea", true);
    EXPECT_EQ(g->getMemberCount(), 1);
    EXPECT_EQ(g->pendingJoins, 1);
    // A new user of the old name did not ask, so cannot be pulled in either.
    Client& b2 = loggedIn("bea");
    a.reply("Pair", "bea", true);
    EXPECT_EQ(user("bea")->getGroup(), nullptr);
    EXPECT_TRUE(b2.take().empty());
}

TEST_F(GroupTest, QuestionsToAGoneGroupGoWithTheAsker)
{
    Client& a = loggedIn("ann");
    a.createGroup("Brief");
    clients.push_back(std::make_unique<Client>());
    clients.back()->login("bea");
    clients.back()->join("Brief");
    a.leave("Brief");
    clients.pop_back();
    Client& b2 = loggedIn("bea");
    a.reply("Brief", "bea", true);
    EXPECT_TRUE(b2.take().empty());
}

TEST_F(GroupTest, JoinRefusals)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    a.createGroup("Room");
    b.createGroup("Other");
    a.take(), b.take();
    b.join("Room");
    EXPECT_EQ(b.take(), Lines{refusal("Room", txtJoinInGroup)});
    b.join("Nowhere");
    EXPECT_EQ(b.take(), (Lines{refusal("Nowhere", txtJoinNoLongerExists), "1008 "}));
    // A non-host asking for the office group gets the same answer.
    b.join("QX Office");
    EXPECT_EQ(b.take(), (Lines{refusal("QX Office", txtJoinNoLongerExists), "1008 "}));
    EXPECT_EQ(server->ctx.groups.find("QX Office"), nullptr);
}

TEST_F(GroupTest, AnswerAfterTheGroupIsGoneTellsTheAskingUser)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    a.createGroup("Brief");
    b.join("Brief");
    a.leave("Brief");
    EXPECT_EQ(server->ctx.groups.find("Brief"), nullptr);
    b.take();
    a.reply("Brief", "bea", true);
    EXPECT_EQ(b.take(), (Lines{refusal("Brief", txtJoinGroupGone), "1008 "}));
    a.reply("Brief", "bea", true); // answered once only
    EXPECT_TRUE(b.take().empty());
}

TEST_F(GroupTest, NobodyCanSendAGoneGroupRefusalToAUserWhoNeverAsked)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    a.reply("Nowhere because\n~!$Fake notice", "bea", false);
    EXPECT_TRUE(b.take().empty());
}

TEST_F(GroupTest, LeaderLeavingAGroupOfThreeHandsTheLeadOn)
{
    auto [a, b, c] = threeLoggedIn();
    a.createGroup("Trio");
    b.join("Trio");
    a.reply("Trio", "bea", true);
    c.join("Trio");
    a.reply("Trio", "cid", true);
    a.take(), b.take(), c.take();
    a.leave("trio");
    EXPECT_EQ(a.take(), Lines{"1008 trio"});
    EXPECT_EQ(b.take(), (Lines{"1045 ann 0", "1029 Trio 1"}));
    EXPECT_EQ(c.take(), Lines{"1045 ann 0"});
    EXPECT_EQ(server->groupCount, 1);
    b.leave("Trio");
    c.leave("Trio");
    EXPECT_EQ(server->groupCount, 0);
    EXPECT_EQ(server->ctx.groups.getHead(), nullptr);
    a.leave("Trio");
    EXPECT_EQ(a.take(), Lines{text(txtLeaveNotMember)});
}

TEST_F(GroupTest, DroppedMemberLeavesItsGroup)
{
    Client& a = loggedIn("ann");
    a.createGroup("Room");
    clients.push_back(std::make_unique<Client>());
    Client& b = *clients.back();
    b.login("bea");
    b.join("Room");
    a.reply("Room", "bea", true);
    a.take();
    clients.pop_back(); // bea's client goes away
    EXPECT_EQ(a.take(), Lines{"1045 bea 0"});
    EXPECT_EQ(server->ctx.groups.find("Room")->getMemberCount(), 1);
    EXPECT_EQ(server->userCount, 1);
}

TEST_F(GroupTest, ListSendsMembersFortyPerRecord)
{
    Client& a = loggedIn("ann");
    a.createGroup("Big");
    auto* g = server->ctx.groups.find("Big");
    // 84 more members, joined directly: the list does not care how.
    std::vector<userDataQueue*> extra;
    std::string uid;
    for (int i = 0; i < 84; ++i) {
        std::string name = "m" + std::to_string(i);
        extra.push_back(
            new userDataQueue(server->ctx.users, name.c_str(), name.c_str(), nullptr, 0, nullptr, server, uid));
        g->addUser(extra.back());
    }
    a.take();
    a.list("big");
    Lines got = a.take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].substr(0, 16), "1010 big 40:ann,");
    EXPECT_EQ(got[1].substr(0, 15), "1010 big 40:m39");
    EXPECT_EQ(got[2], "1010 big 5:m79,m80,m81,m82,m83");
    for (auto* u : extra)
        server->ctx.users.remove(u, true, true);
    a.list("nothing");
    EXPECT_EQ(a.take(), Lines{text(txtListNoGroup)});
}

TEST_F(GroupTest, ChatReachesEveryReadyUserByChatLevelSenderIncluded)
{
    auto [a, b, c] = threeLoggedIn();
    Client& waiting = connect(); // a placeholder gets nothing
    user("bea")->chatLevel = 0;
    user("cid")->chatLevel = 2;
    // One filtered word, so that levels 1 and 2 see different texts.
    server->ctx.helper.filterList['d' - 'a'] = new chatFilterList("darn");
    server->ctx.helper.chatFilteringEnabled = true;
    a.chat("darn it");
    server->ctx.helper.cleanupChatFiltering();
    server->ctx.helper.chatFilteringEnabled = false;
    Lines mine = a.take();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].substr(0, 10), "1002 ann: ");
    EXPECT_NE(mine[0], "1002 ann: darn it");
    EXPECT_EQ(mine[0].substr(14), " it");
    EXPECT_TRUE(b.take().empty());
    EXPECT_EQ(c.take(), Lines{"1002 ann: darn it"});
    EXPECT_TRUE(waiting.take().empty());
}

TEST_F(GroupTest, TheLevelAPlayerTellsChoosesTheChatHeHears)
{
    // What bea hears of "darn it" (one filtered word) after telling the
    // lobby her chat level, in the lobby and in a group with ann.
    struct Case {
        int32_t level;
        const char* heard; // "" nothing, "=" as written, "*" filtered
    };
    const Case cases[] = {{0, ""}, {1, "*"}, {2, "="}, {7, "*"}, {-1, "*"}, {65536, "*"}};
    auto [a, b, c] = threeLoggedIn();
    a.createGroup("Room", 100, 0);
    a.take();
    b.join("room");
    a.reply("Room", "bea", true);
    a.take(), b.take(), c.take();
    server->ctx.helper.filterList['d' - 'a'] = new chatFilterList("darn");
    server->ctx.helper.chatFilteringEnabled = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        tag_lobbyChatLevel level{k.level};
        b.send(lobbyMsg::lobbyChatLevel, level);
        EXPECT_TRUE(b.take().empty());
        a.chat("darn it");
        a.chat("darn it", lobbyMsg::lobbyGroupChat);
        Lines const got = b.take();
        if (!*k.heard) {
            EXPECT_TRUE(got.empty()) << ::testing::PrintToString(got);
        } else {
            ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
            EXPECT_EQ(got[0].substr(0, 10), "1002 ann: ");
            EXPECT_EQ(got[1].substr(0, 10), "1003 ann: ");
            for (const std::string& line : got)
                EXPECT_EQ(line.substr(10) == "darn it", *k.heard == '=') << line;
        }
        // The others hear as before: cid the filtered line.
        Lines const others = c.take();
        ASSERT_EQ(others.size(), 1u);
        EXPECT_NE(others[0], "1002 ann: darn it");
        a.take();
    }
    server->ctx.helper.cleanupChatFiltering();
    server->ctx.helper.chatFilteringEnabled = false;
}

TEST_F(GroupTest, ChatOverTheRateIsDroppedAndTheSenderToldOnce)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    a.createGroup("Room");
    withoutPings(a);
    // 25 lines at once, lobby and group chat alike: the first 20 go out.
    for (int i = 0; i < 25; ++i) {
        if (i % 2)
            a.chat("line " + std::to_string(i), lobbyMsg::lobbyGroupChat);
        else
            a.chat("line " + std::to_string(i));
    }
    Lines seen = withoutPings(b);
    EXPECT_EQ(seen.size(), 10u); // the ten lobby lines among the first twenty
    EXPECT_EQ(seen.back(), "1002 ann: line 18");
    Lines mine = withoutPings(a);
    ASSERT_EQ(mine.size(), 21u);
    EXPECT_EQ(std::count(mine.begin(), mine.end(), text(txtChatTooFast)), 1);
    EXPECT_EQ(mine[20], text(txtChatTooFast));
    EXPECT_EQ(countLog("WARNING: chat lines over their sender's rate dropped: 1 "), 1u);
    // Lines go on being dropped while the window is full, without a word.
    advance(5000);
    a.chat("still too soon");
    EXPECT_TRUE(withoutPings(a).empty());
    // Once ten seconds have passed since the first lines, chat flows again.
    advance(5000);
    a.chat("back");
    EXPECT_EQ(withoutPings(b), Lines{"1002 ann: back"});
    EXPECT_EQ(withoutPings(a), Lines{"1002 ann: back"});
    // Another user's rate is their own.
    b.chat("hi");
    EXPECT_EQ(withoutPings(a), Lines{"1002 bea: hi"});
    // A later run of drops is told again.
    advance(20000);
    for (int i = 0; i < 22; ++i)
        a.chat("again");
    EXPECT_EQ(withoutPings(a).back(), text(txtChatTooFast));
    advance(60000);
    EXPECT_EQ(countLog("WARNING: chat lines over their sender's rate dropped: 7 "), 1u);
}

// A line's bytes are bounded, not only the lines: a longer line is refused
// with one notice for the run, and one sender's bytes in the window are
// bounded as well, so that long lines cannot fill every recipient's link.
TEST_F(GroupTest, ChatLinesAreBoundedInBytesAfterCleaning)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    const std::string longest(512, 'x');
    a.chat(longest);
    EXPECT_EQ(withoutPings(b), Lines{"1002 ann: " + longest});
    withoutPings(a);
    // Spaces at the end and control bytes are not text: this line is 512 bytes.
    a.chat(longest.substr(0, 510) + "\r\n\a" + "ab" + "        ");
    EXPECT_EQ(withoutPings(b), Lines{"1002 ann: " + longest.substr(0, 510) + "ab"});
    withoutPings(a);
    const std::string tooLong = chatTooLongLine(512);
    for (size_t n : {size_t(513), size_t(65000), size_t(513)})
        a.chat(std::string(n, 'y'));
    EXPECT_TRUE(withoutPings(b).empty());
    EXPECT_EQ(withoutPings(a), Lines{"text " + tooLong});
    a.chat("short");
    EXPECT_EQ(withoutPings(b), Lines{"1002 ann: short"});
    EXPECT_EQ(countLog("WARNING: chat lines over the length bound refused: 1 "), 1u);
    // 4,096 bytes in ten seconds: the two long lines above and five more fit.
    advance(1000);
    withoutPings(a);
    for (int i = 0; i < 8; ++i)
        a.chat(longest);
    EXPECT_EQ(withoutPings(b).size(), 5u);
    EXPECT_EQ(withoutPings(a).back(), text(txtChatTooFast));
}

TEST_F(GroupTest, ChatKeepsEveryLatin1LetterAndDropsTheC1Controls)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    // The honest line: every letter of ISO 8859-1 reaches the others as sent.
    std::string letters;
    for (int c = 0xA0; c <= 0xFF; ++c)
        letters.push_back(char(c));
    a.chat("caf\xE9 cr\xE8me " + letters);
    EXPECT_EQ(withoutPings(b), Lines{"1002 ann: caf\xE9 cr\xE8me " + letters});
    withoutPings(a);
    // The C1 controls (a terminal's CSI 0x9B, NEL 0x85, ...) are not relayed.
    a.chat("red\x9B[31m alert\x85 \x80\x9F!");
    EXPECT_EQ(withoutPings(b), Lines{"1002 ann: red[31m alert !"});
}

class ChatBoundSettings : public ServerFixture {
    void beforeEntry() override
    {
        profile()["LobbyServer/chatLineBytes"] = "8";
        profile()["LobbyServer/chatWindowBytes"] = "20";
    }
};

TEST_F(ChatBoundSettings, TheOperatorSetsTheLineAndWindowBytes)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    a.chat("12345678");
    a.chat("123456789");
    EXPECT_EQ(withoutPings(b), Lines{"1002 ann: 12345678"});
    EXPECT_EQ(withoutPings(a), (Lines{"1002 ann: 12345678", "text " + chatTooLongLine(8)}));
    a.chat("abcdefgh");
    a.chat("abcdefgh"); // 24 bytes in the window
    EXPECT_EQ(withoutPings(b), Lines{"1002 ann: abcdefgh"});
}

TEST_F(GroupTest, GroupChatStaysInTheGroup)
{
    auto [a, b, c] = threeLoggedIn();
    a.createGroup("Room");
    b.join("Room");
    a.reply("Room", "bea", true);
    a.take(), b.take();
    b.chat("psst", lobbyMsg::lobbyGroupChat);
    EXPECT_EQ(a.take(), Lines{"1003 bea: psst"});
    EXPECT_EQ(b.take(), Lines{"1003 bea: psst"});
    EXPECT_TRUE(c.take().empty());
    c.chat("anyone?", lobbyMsg::lobbyGroupChat); // no group: nothing relayed
    EXPECT_TRUE(c.take().empty());
    EXPECT_TRUE(a.take().empty());
}

TEST_F(GroupTest, GuestsMayNotChatAndCommandsFromNonHostsVanish)
{
    Client& g = connect();
    g.login5("guest7", "");
    Client& a = loggedIn("ann");
    g.take();
    g.chat("hi");
    EXPECT_EQ(g.take(), Lines{text(txtGuestChat)});
    g.chat("hi", lobbyMsg::lobbyGroupChat);
    EXPECT_EQ(g.take(), Lines{text(txtGuestChat)});
    EXPECT_TRUE(a.take().empty());
    a.chat("/who");
    EXPECT_TRUE(a.take().empty());
    EXPECT_EQ(countLog("BAD SYSOP"), 0u);
}

TEST_F(GroupTest, HostCommandIsLoggedAndAnswered)
{
    Client& a = loggedIn("ann");
    user("ann")->isHost = true;
    a.chat("/kick bob");
    EXPECT_EQ(a.take(), Lines{std::string("text ") + lobbyText(txtHostResultHead) + lobbyText(txtHostResultTail)});
    ASSERT_EQ(countLog("BAD SYSOP COMMAND"), 1u);
    EXPECT_EQ(logLines().back(),
              "BAD SYSOP COMMAND received from user \"ann\", command \"/kick bob\", error \"Syntax error\"\n");
}

TEST_F(GroupTest, SquelchedUserIsToldOnceAndNotRelayed)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    user("ann")->isSquelched = true;
    a.chat("one");
    a.chat("two");
    EXPECT_EQ(a.take(), Lines{text(txtSquelched)});
    EXPECT_TRUE(b.take().empty());
}

TEST_F(GroupTest, HostCreatesTheOfficeGroupByJoiningIt)
{
    Client& a = loggedIn("ann");
    user("ann")->isHost = true;
    a.join("qx office");
    EXPECT_EQ(a.take(), (Lines{"1007 qx office", "1029 qx office 1"}));
    auto* g = asLobbyGroup(server->ctx.groups.find("QX Office"));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->privateGroup);
    // Another host joins at once, without asking.
    Client& b = loggedIn("bea");
    user("bea")->isHost = true;
    b.join("QX Office");
    EXPECT_EQ(b.take(), Lines{"1007 QX Office"});
    EXPECT_EQ(a.take(), Lines{"1045 bea 1"});
}

TEST_F(GroupTest, ConfirmationAnswerWithoutACodeGetsTheInvalidRecordText)
{
    Client& a = loggedIn("ann");
    tag_lobbyAuthentication auth{cs("1234"), 0, nullptr};
    a.send(lobbyMsg::lobbyAuthentication, auth);
    EXPECT_EQ(a.take(), Lines{std::string("1021 ") + lobbyText(txtConfirmInvalidRecord) + " 0 1"});
}

TEST_F(GroupTest, BeforeLoginOnlyKeepAlivesAndPingAnswersAreHonoured)
{
    Client& a = loggedIn("ann");
    Client& p = connect();
    p.chat("hello");
    p.createGroup("Sneaky");
    p.join("Whatever");
    p.requestGame(0, "x");
    EXPECT_TRUE(p.take().empty());
    EXPECT_TRUE(a.take().empty());
    EXPECT_EQ(server->ctx.groups.getHead(), nullptr);
}

TEST_F(GroupTest, LastUserLeavingTellsTheLibraryEachTime)
{
    const std::string told = "no users left on Hallmoot3";
    size_t before = countFrameworkLog(told);
    {
        Client a;
        a.login("ann");
    }
    EXPECT_EQ(server->userCount, 0);
    EXPECT_EQ(countFrameworkLog(told), before + 1);
    {
        Client b;
        b.login("bea");
        Client c;
        c.login("cid");
    }
    EXPECT_EQ(server->userCount, 0);
    EXPECT_EQ(countFrameworkLog(told), before + 2);
    // No user record is left behind by either.
    EXPECT_EQ(server->ctx.users.getHead(), nullptr);
}

} // namespace

} // namespace group_test_unit
