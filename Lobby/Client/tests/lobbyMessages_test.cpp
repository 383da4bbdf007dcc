// The lobby's records of users, groups and chat against a real session and
// window: the lists, the chat views' lines, the group state and buttons,
// the join fall-back on the manual clock, the reconnect and lost-lobby
// orders, and what the session sends.
#include <gtest/gtest.h>

#include <algorithm>

#include "messageKit.h"
#include "mButton.h"
#include "mEditCtl.h"
#include "mSprite.h"

namespace lobby_messages_test_unit {

using namespace messagekit;
using testkit::advance;
using Strings = std::vector<std::string>;

TEST_F(MessageTest, UsersAndGroupsShareListIds)
{
    lobbyControls* w = session();
    tag_lobbyUser ann{0, s("ann"), false, 0}, bob{0, s("bob"), false, 0};
    deliver(ann);
    deliver(bob);
    deliver(ann); // already listed
    tag_lobbyAddGroup groups{2, nullptr};
    char* names[] = {s("g1"), s("g2")};
    groups.groups = names;
    deliver(groups);
    EXPECT_EQ(items(w->userList), (Strings{"0:ann", "1:bob"}));
    EXPECT_EQ(items(w->groupList), (Strings{"3:g1", "4:g2"})) << "the repeated user took id 2";
    tag_lobbyRemoveGroup gone{s("g1")};
    deliver(gone);
    EXPECT_EQ(items(w->groupList), (Strings{"4:g2"}));

    // A user leaves under the name or as listed after one space.
    w->userList->insert(9, " cy", nullptr, -1);
    for (char const* name : {"ann", "cy", "nobody"}) {
        tag_lobbyUserLeft left{0, s(name)};
        deliver(left);
    }
    EXPECT_EQ(items(w->userList), (Strings{"1:bob"}));

    // The ids are the session's: the next session's lists count from 0.
    w = session();
    deliver(bob);
    EXPECT_EQ(items(w->userList), (Strings{"0:bob"}));
}

TEST_F(MessageTest, TableUpdatesOfTheLobbyTableOnly)
{
    lobbyControls* w = session();
    tag_lobbyTablePlayer lobbyPlayers[] = {{s("ann"), 0, 0}, {s("bob"), 2, 0}, {s("cy"), 3, 0}, {s("ann"), 4, 0}};
    tag_lobbyTablePlayer otherPlayers[] = {{s("dee"), 0, 0}};
    tag_lobbyTable tables[] = {{s(""), s("slots"), false, 0, 1, otherPlayers},
                               {s(""), s("~"), false, 0, 4, lobbyPlayers}};
    tag_lobbyTableUpdate update{2, tables};
    EXPECT_EQ(deliver(update), 1);
    EXPECT_EQ(items(w->userList), (Strings{"1:bob"}));
    tag_lobbyTableUpdate none{1, tables};
    deliver(none);
    EXPECT_EQ(items(w->userList), (Strings{"1:bob"}));
}

// A table named by a game's title marks its listed players' rows with the
// game; the row still answers to the name alone, and loses the mark when he
// leaves that table or the lobby names him again.
TEST_F(MessageTest, APlayerAtAGameShowsTheGameInHisRow)
{
    lobbyControls* w = session();
    tag_lobbyUser ann{0, s("ann"), false, 0}, bob{0, s("bob"), false, 0}, cy{0, s("cy"), false, 0};
    for (tag_lobbyUser* u : {&ann, &bob, &cy})
        deliver(*u);
    tag_lobbyTablePlayer going[] = {
        {s("bob"), lobbyTable::present, 0}, {s("cy"), lobbyTable::present, 0}, {s("dee"), lobbyTable::present, 0}};
    tag_lobbyTable atSlots{s(""), s("Tavrel Slots"), false, 0, 3, going};
    tag_lobbyTableUpdate went{1, &atSlots};
    deliver(went);
    EXPECT_EQ(items(w->userList), (Strings{"0:ann", "1:bob (Tavrel Slots)", "2:cy (Tavrel Slots)"}))
        << "dee is not listed";
    // The row answers to the name: a repeated user record adds no second
    // row, the chosen row's name is the name.
    EXPECT_EQ(w->userRowName(*w->userList->getItem(1)), "bob");
    tag_lobbyTablePlayer back[] = {{s("bob"), lobbyTable::gone, 0}};
    tag_lobbyTable leftSlots{s(""), s("Tavrel Slots"), false, 0, 1, back};
    tag_lobbyTableUpdate returned{1, &leftSlots};
    deliver(returned);
    EXPECT_EQ(items(w->userList), (Strings{"0:ann", "1:bob", "2:cy (Tavrel Slots)"}));
    deliver(went);
    deliver(bob); // in the lobby again
    EXPECT_EQ(items(w->userList), (Strings{"0:ann", "1:bob", "2:cy (Tavrel Slots)"}));
    tag_lobbyUserLeft cyLeft{0, s("cy")};
    deliver(cyLeft);
    EXPECT_EQ(items(w->userList), (Strings{"0:ann", "1:bob"}));
    EXPECT_TRUE(w->userGames.empty());
}

TEST_F(MessageTest, ChatColoursFollowTheSender)
{
    lobbyControls* w = session();
    for (char const* sender : {"QX Joe", "qx Joe", "QXJoe", "System", "ann"}) {
        tag_lobbyChat chat{0, s(sender), s("hi")};
        EXPECT_EQ(deliver(chat), 1);
    }
    EXPECT_EQ(lines(w->chatQueue), (Strings{"QX Joe|hi|008000", "qx Joe|hi|008000", "QXJoe|hi|000000",
                                            "System|hi|FF0000", "ann|hi|000000"}));
    tag_lobbyGroupChat groupLine{0, s("ann"), s("<b>yo")};
    deliver(groupLine);
    tag_lobbyGroupChange joined{s("bob"), true}, left{s("bob"), false};
    deliver(joined);
    deliver(left);
    // The system's notices in the group chat are red, as in the lobby chat.
    EXPECT_EQ(lines(w->groupChatQueue), (Strings{"ann|<b>yo</b>|000000", "SYSTEM|bob has joined your group.|FF0000",
                                                 "SYSTEM|bob has left your group.|FF0000"}));
}

// "Show chat from: Nobody" stops the lobby chat, and the choice outlives the
// session: the next login tells the lobby again.
TEST_F(MessageTest, NobodyStopsTheLobbyChatAndIsKept)
{
    lobbyControls* w = session();
    client->setChatPreferences(0);
    tag_lobbyChat chat{0, s("bob"), s("hi")};
    deliver(chat);
    EXPECT_TRUE(lines(w->chatQueue).empty());
    sessionkit::endSession();

    session();
    w = client->lobbyWindow();
    tag_lobbyChatLevel announced{1}; // the lobby's level for a new login
    deliver(announced);
    EXPECT_EQ(client->chatLevel(), 0u);
    EXPECT_EQ(sent(), (Strings{"send 1033 0"}));
    deliver(chat);
    EXPECT_TRUE(lines(w->chatQueue).empty());
    client->setChatPreferences(2);
    deliver(chat);
    EXPECT_EQ(lines(w->chatQueue), (Strings{"bob|hi|000000"}));
}

TEST_F(MessageTest, JoiningLeadingAndListingAGroup)
{
    lobbyControls* w = session();
    tag_lobbyGroupLeader early{s("g"), true};
    deliver(early);
    EXPECT_FALSE(client->group().leader) << "in no group: nothing";
    std::string const longName(300, 'n');
    tag_lobbyJoinGroup join{s(longName.c_str())};
    deliver(join);
    EXPECT_EQ(client->group().state, 1u);
    EXPECT_EQ(std::string(client->group().name), longName.substr(0, 255));
    EXPECT_TRUE(w->groupPaneShown);
    tag_lobbyGroupLeader lead{s("g"), true};
    deliver(lead);
    EXPECT_TRUE(client->group().leader);
    tag_lobbyUser members[] = {{0, s("ann"), false, 0}, {0, s("bob"), false, 0}};
    tag_lobbyGroupList list{s("g"), 2, members};
    deliver(list);
    Strings shown = lines(w->chatQueue);
    // The list's closing empty notice stands as no empty line.
    EXPECT_EQ(shown, (Strings{"|You are now a member of group \"" + longName + "\"|FF0000",
                              "|You are now the leader of group \"g\"|FF0000", "|Members of group \"g\":|FF0000",
                              "|     ann|FF0000", "|     bob|FF0000"}));
    tag_lobbyLeaveGroup leave{s("")};
    deliver(leave);
    EXPECT_EQ(client->group().state, 0u);
    EXPECT_FALSE(client->group().leader);
    EXPECT_FALSE(w->groupPaneShown);
}

TEST_F(MessageTest, AJoinWithoutTheWindowChangesNothing)
{
    session();
    client->cleanupNetworking(false);
    client->setGroupMember(2);
    tag_lobbyJoinGroup join{s("g")};
    deliver(join);
    EXPECT_EQ(client->group().state, 2u);
    EXPECT_STREQ(client->group().name, "");
}

TEST_F(MessageTest, AnUnansweredJoinFallsBackAfterTenSeconds)
{
    lobbyControls* w = session();
    w->enableControls(true, 0, false);
    client->setGroupMember(2);
    EXPECT_FALSE(w->createGroupButton->isEnabled());
    advance(9999);
    EXPECT_EQ(client->group().state, 2u);
    advance(1);
    EXPECT_EQ(client->group().state, 0u);
    EXPECT_TRUE(w->createGroupButton->isEnabled()) << "the buttons were refreshed";
    // The player reads that no answer came, and the lobby hears the wait
    // ended (a leave while in no group), so a late Yes adds no one.
    EXPECT_EQ(lines(w->chatQueue), Strings{"|No answer came to your request to join the group.|FF0000"});
    Strings const out = sent();
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](std::string const& l) { return l.rfind("send 1008", 0) == 0; }),
              1)
        << ::testing::PrintToString(out);

    client->setGroupMember(2);
    advance(5000);
    tag_lobbyJoinGroup join{s("g")};
    deliver(join);
    advance(10000);
    EXPECT_EQ(client->group().state, 1u) << "the join cancelled the fall-back";
}

// The leader's question closes when the asker's wait ends, answering
// nothing, and says so.
TEST_F(MessageTest, TheLeadersQuestionClosesWhenTheAskersWaitEnds)
{
    seams().lobbyDlgSource = savedSource; // the program's own dialogs
    lobbyControls* w = session();
    tag_lobbyAskJoinGroup ask{s("Ann Room"), s("bob")};
    deliver(ask);
    ASSERT_EQ(client->dialogs().openCount(), 1u);
    advance(9999);
    EXPECT_EQ(client->dialogs().openCount(), 1u);
    advance(1);
    EXPECT_EQ(client->dialogs().openCount(), 0u);
    EXPECT_EQ(lines(w->chatQueue), Strings{"|bob's request to join your group ended unanswered.|FF0000"});
    for (std::string const& l : sent())
        EXPECT_NE(l.rfind("send 1015", 0), 0u) << "no answer is sent: " << l;
}

TEST_F(MessageTest, ReconnectOrdersAreObeyedOnceUnlessAJoinWaits)
{
    lobbyControls* w = session();
    client->setGroupMember(1);
    tag_lobbyReconnect order{s("lobby2")};
    deliver(order);
    deliver(order);
    EXPECT_EQ(calls, (Strings{"disconnect 5", "setName Ann", "setKey vintoliber", "connect lobby2"}));
    EXPECT_EQ(client->group().state, 0u);
    EXPECT_TRUE(client->isReconnecting());
    EXPECT_FALSE(w->chatEdit->isEnabled());

    calls.clear();
    client->findUser("bob", true, false);
    EXPECT_EQ(sent(), (Strings{"send 1017 bob 0"}));
    calls.clear();
    deliver(order);
    EXPECT_EQ(calls, (Strings{"disconnect 5", "setName Ann", "setKey vintoliber", "connect lobby2"}));
    EXPECT_FALSE(client->group().joinPending);
}

TEST_F(MessageTest, TheLostLobbyNoticeAndItsEnd)
{
    lobbyControls* w = session();
    w->enableControls(true, 0, false);
    tag_lobbyLostLobby back{1};
    deliver(back);
    EXPECT_TRUE(w->chatEdit->isEnabled()) << "no reconnect sprite: nothing";

    tag_lobbyLostLobby lost{0};
    deliver(lost);
    EXPECT_EQ(texts, (Strings{"message:We've lost connection to the Lobby Server. Attempting reconnect..."}));
    EXPECT_FALSE(w->chatEdit->isEnabled());
    EXPECT_TRUE(w->waitingGame);
    ASSERT_NE(client->reconnectSign(), nullptr);
    Qor::mRect<short> const at = client->reconnectSign()->getBounds();
    EXPECT_EQ(at.x, (800 - 40) / 2);
    EXPECT_EQ(at.y, (600 - 20) / 2);

    deliver(back);
    EXPECT_EQ(client->reconnectSign(), nullptr);
    EXPECT_TRUE(w->chatEdit->isEnabled());
    EXPECT_FALSE(w->waitingGame);
}

// A lost server drops the player to the login screen; the chat read so far
// is not lost with the session: the same player's next session shows it,
// before anything new. Another player's session starts empty.
TEST_F(MessageTest, TheChatOutlivesALostServer)
{
    lobbyControls* w = session();
    tag_lobbyChat chat{0, s("Bob"), s("before the loss")};
    deliver(chat);
    ASSERT_EQ(lines(w->chatQueue), Strings{"Bob|before the loss|000000"});
    for (char const* next : {"ann", "Carol"}) {
        SCOPED_TRACE(next);
        recordingConnection* c = connection();
        client->onConnectionDropped(vorskPeerClosed, c, 0);
        c->release();
        advance(500);
        ASSERT_EQ(client, nullptr) << "dropped to the login screen";
        program().restartDone();
        startRecorded(true, next);
        client->onConnectionSucceeded(client->connection(), 5, nullptr);
        w = client->lobbyWindow();
        ASSERT_NE(w, nullptr);
        if (std::string(next) == "ann")
            EXPECT_EQ(lines(w->chatQueue), Strings{"Bob|before the loss|000000"});
        else
            EXPECT_TRUE(lines(w->chatQueue).empty()) << "another player's session";
    }
}

TEST_F(MessageTest, ErrorsMigrationsAndIgnoredRecords)
{
    session();
    tag_lobbyError error{s("Gone for maintenance."), true};
    deliver(error);
    EXPECT_TRUE(client->dropExpected());
    EXPECT_EQ(texts, (Strings{"message:Gone for maintenance."}));

    tag_lobbyUserList users{0, nullptr};
    tag_lobbyReady ready{true};
    tag_lobbyRequestGame2 request{1, s("x"), 0};
    calls.clear();
    EXPECT_EQ(deliver(users), 1);
    EXPECT_EQ(deliver(ready), 1);
    EXPECT_EQ(deliver(request), 1);
    EXPECT_TRUE(calls.empty());

    // A migration notice falls back to reconnecting at once.
    tag_lobbyMigrate move{s("x"), s("10.0.0.2"), s("7000")};
    deliver(move);
    ASSERT_NE(client->pendingMigration(), nullptr);
    EXPECT_EQ(client->pendingMigration()->address, "10.0.0.2");
    EXPECT_EQ(client->pendingMigration()->port, "7000");
    EXPECT_EQ(client->pendingMigration()->ticket, "");
    EXPECT_TRUE(client->reconnectPending());
}

TEST_F(MessageTest, AReconnectOrderToAnotherServerIsCarriedOutAfterTheCallback)
{
    session();
    tag_lobbyReconnect2 order{s("x"), s("10.0.0.3"), s("7100")};
    deliver(order);
    ASSERT_NE(client->pendingMigration(), nullptr);
    EXPECT_EQ(client->pendingMigration()->address, "10.0.0.3");
    EXPECT_EQ(client->pendingMigration()->port, "7100");
    // The library is not unloaded under the connection's own callback.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(client->reconnectPending());
}

TEST_F(MessageTest, AMigrationOfflineIsIgnored)
{
    session(false);
    tag_lobbyMigrate move{s("x"), s("10.0.0.2"), s("7000")};
    deliver(move);
    EXPECT_EQ(client->pendingMigration(), nullptr);
}

TEST_F(MessageTest, SendButtonsAndGroupRequests)
{
    lobbyControls* w = session();
    w->chatEdit->setText("hello :-)");
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(lobbyId::sendButton, 2));
    EXPECT_STREQ(w->chatEdit->getText(), "");
    w->chatEdit->setText("");
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(lobbyId::sendButton, 2));
    w->groupChatEdit->setText("team");
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(lobbyId::groupSendButton, 1));
    EXPECT_STREQ(w->groupChatEdit->getText(), "team") << "only a click sends";
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(lobbyId::groupSendButton, 2));
    client->createGroup("testers", true, false, 8);
    client->joinGroupOK(true, "bob", "testers");
    client->getPlayerList(0xFFFFFFFFul);
    client->findUser("cy", false, false);
    EXPECT_EQ(sent(), (Strings{"send 1002 0 Ann: hello :-)", "send 1003 0 Ann: team", "send 1006 testers 1 0 8",
                               "send 1015 testers bob yes", "send 1025 4294967295", "send 1023 cy"}));

    w->addHelpMenuItem("Slots Help", "helpa.sui");
    w->addHelpMenuItem("SLOTS HELP", "other.sui");
    w->addHelpMenuItem("Poker", "helpp.sui");
    EXPECT_EQ(w->helpMenuItems.size(), 2u);
    EXPECT_EQ(w->helpMenuItems[0].second, "helpa.sui");
}

} // namespace lobby_messages_test_unit
