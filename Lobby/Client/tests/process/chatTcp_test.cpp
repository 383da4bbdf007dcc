// Chat and groups over TCP against the built lobby module in a server host:
// the session with its window and a second lobby peer on a plain
// connection see each other's lines, the Send button sends and empties the
// entry, and a new group brings the group pane, its notices and the group's
// chat back to its maker.
#include "sessionKit.h"

#include "chatKit.h"
#include "chatQueue.h"
#include "hostOverTcp.h"
#include "lobbyControls.h"
#include "lobbyPeer.h"
#include "mEditCtl.h"

namespace chat_tcp_test_unit {

using namespace sessionkit;
using testkit::loopUntil;

namespace {

using lobbyPeer = testkit::lobbyPeer<tag_lobbyChat, tag_lobbyReady, tag_lobbyUser2>;

bool keeps(cChatQueue const* queue, std::string const& name, std::string const& text)
{
    for (cChatQueueItem const* p = queue ? queue->oldest() : nullptr; p; p = p->next)
        if (p->name == name && p->text == text)
            return true;
    return false;
}

class ChatOverTcp : public testkit::HostOverTcp {
protected:
    ChatOverTcp() : HostOverTcp({"addon3none.txt", "0\n", "qvchattcp", "client_tests"}) {}
    void SetUp() override
    {
        HostOverTcp::SetUp();
        watchSession();
        testkit::writeFile(host.dir + "/config/Tavrel/serverhost.pref",
                           std::string("[Vorsk]\nserverKeys=") + kHostKey + "\n[Name]\nHallmoot3=lobbyServer\n");
    }
    void TearDown() override
    {
        bob.leave();
        endSession();
        net.unload();
        HostOverTcp::TearDown();
    }
    // Ann's session with its window, and Bob on a connection of his own.
    void bothIn()
    {
        ASSERT_GT(startHost({"--port", "0", "Hallmoot3"}), 0);
        ASSERT_TRUE(addClient(true, "Ann", "pw", false));
        ASSERT_TRUE(loopUntil([] { return client && client->lobbyWindow() && client->lobbyWindow()->conn; }))
            << host.printed;
        ASSERT_TRUE(net.load("Vorsk3OL"));
        ASSERT_TRUE(bob.join(net, "bob", connectionKey().c_str(), host.printed));
    }

    testkit::NetLibrary net;
    lobbyPeer bob;
};

TEST_F(ChatOverTcp, TwoPlayersSeeEachOthersLines)
{
    bothIn();
    lobbyControls* w = client->lobbyWindow();
    tag_lobbyChat line{0, const_cast<char*>("bob"), const_cast<char*>("hi ann :-)")};
    bob.conn->sendMessage(qvIdOf<tag_lobbyChat>.wire, &line);
    ASSERT_TRUE(loopUntil([&] { return keeps(w->chatQueue, "bob", "hi ann :-)"); })) << host.printed;
    EXPECT_NE(w->chatView->chatView().source().find("<img src=\"smiley0\">"), std::string::npos);

    w->chatEdit->setText("hello bob");
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(lobbyId::sendButton, 2));
    EXPECT_STREQ(w->chatEdit->getText(), "");
    ASSERT_TRUE(loopUntil([&] { return bob.heard("Ann: hello bob"); })) << ::testing::PrintToString(bob.lines);
    ASSERT_TRUE(loopUntil([&] { return keeps(w->chatQueue, "Ann", "hello bob"); }));
}

// Bob's "<i>:o" (italic, then the letters ":o") reaches Ann's page as an
// italic ":o": no smiley taken from the tag's '>', no element but the ones a
// chat line holds.
TEST_F(ChatOverTcp, AnItalicLineReachesTheOtherPlayerAsItalicText)
{
    bothIn();
    lobbyControls* w = client->lobbyWindow();
    for (char const* text : {"(0-) Oe,elolhl 0-) O<i>:o ", "<i>:o"}) {
        tag_lobbyChat line{0, const_cast<char*>("bob"), const_cast<char*>(text)};
        bob.conn->sendMessage(qvIdOf<tag_lobbyChat>.wire, &line);
    }
    ASSERT_TRUE(loopUntil([&] { return keeps(w->chatQueue, "bob", "<i>:o</i>"); })) << host.printed;
    // The lobby drops the blank at the line's end.
    EXPECT_TRUE(keeps(w->chatQueue, "bob", "(0-) Oe,elolhl 0-) O<i>:o</i>"));
    w->chatView->chatView().CalculateHTML(300, 200);
    std::vector<std::string> const nodes = chatkit::pageNodes(w->chatView);
    std::vector<std::string> italic;
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
        EXPECT_TRUE(nodes[k] != "img" && nodes[k].find('<') == std::string::npos) << nodes[k];
        if (nodes[k] == "i" && nodes[k + 1][0] == '\'')
            italic.push_back(nodes[k + 1]);
    }
    EXPECT_EQ(italic, (std::vector<std::string>{"':o'", "':o'"})) << ::testing::PrintToString(nodes);
}

TEST_F(ChatOverTcp, ANewGroupComesBackToItsMaker)
{
    bothIn();
    lobbyControls* w = client->lobbyWindow();
    client->createGroup("testers", false, false, 8);
    ASSERT_TRUE(loopUntil([&] { return client->group().state == 1 && client->group().leader; })) << host.printed;
    EXPECT_TRUE(w->groupPaneShown);
    EXPECT_TRUE(keeps(w->chatQueue, "", "You are now a member of group \"testers\""));
    EXPECT_TRUE(keeps(w->chatQueue, "", "You are now the leader of group \"testers\""));
    w->sendGroupChat("team line");
    ASSERT_TRUE(loopUntil([&] { return keeps(w->groupChatQueue, "Ann", "team line"); })) << host.printed;
}

} // namespace

} // namespace chat_tcp_test_unit
