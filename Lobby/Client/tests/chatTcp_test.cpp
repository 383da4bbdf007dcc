// Chat and groups over TCP against the built lobby module in a server host:
// the session with its window and a second lobby peer on a plain
// connection see each other's lines, the Send button sends and empties the
// entry, and a new group brings the group pane, its notices and the group's
// chat back to its maker.
#include "sessionKit.h"

#include "chatQueue.h"
#include "hostOverTcp.h"
#include "lobbyControls.h"
#include "mEditCtl.h"

namespace chat_tcp_test_unit {

using namespace sessionkit;
using testkit::loopUntil;

namespace {

// A second player's lobby connection: what it is told, line by line.
class lobbyPeer final : public MessageListener3, public ConnectionListener3 {
public:
    // The peer leaves this form alone; what it records comes through the overload below, whose
    // records are already decoded.
    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    int onMessageReceived(unsigned long id, void* rec, Connection3*, unsigned long) override
    {
        // The id tells what rec points to, so the cast waits until the id has matched. Name and
        // text are copied into a string, so nothing here depends on rec after the return.
        if (id == qvIdOf<tag_lobbyChat>.wire) {
            auto* chat = static_cast<tag_lobbyChat*>(rec);
            lines.push_back(std::string(chat->userName) + ": " + chat->text);
        }
        // Latched: once the ready message has come, later messages with other ids leave it true.
        ready = ready || id == qvIdOf<tag_lobbyReady>.wire;
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { up = true; }
    void onConnectionFailed(int) override { failed = true; }
    void onConnectionDropped(int, Connection3*, unsigned long) override {}
    bool heard(std::string const& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::vector<std::string> lines;
    bool up = false, failed = false, ready = false;
};

// Walks the queue from its oldest item and wants name and text to match exactly. A null queue
// counts as not holding the line, so a loop may poll this before there is a queue.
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
        // Has to be on disk before bothIn starts the host. It ties Hallmoot3, the name given to
        // startHost, to lobbyServer, the name Bob's connect asks for.
        testkit::writeFile(host.dir + "/config/Tavrel/serverhost.pref",
                           std::string("[Vorsk]\nserverKeys=") + kHostKey + "\n[Name]\nHallmoot3=lobbyServer\n");
    }
    void TearDown() override
    {
        // Null when bothIn stopped before making the connection. It is released before
        // net.unload() because it came out of that library.
        if (peerConn) {
            peerConn->disconnect(0);
            peerConn->release();
        }
        endSession();
        net.unload();
        HostOverTcp::TearDown();
    }
    // Ann's session with its window, and Bob on a connection of his own.
    void bothIn()
    {
        ASSERT_GT(startHost({"--port", "0", "Hallmoot3"}), 0);
        ASSERT_TRUE(addClient(true, "Ann", "pw", false));
        // The pointers are tested from the outside in, since the loop starts while they may still
        // be null.
        ASSERT_TRUE(loopUntil([] { return client && client->lobby && client->lobby->conn; })) << host.printed;
        ASSERT_TRUE(net.load("Vorsk3OL"));
        peerConn = net.newConnection();
        peerConn->setName("bob");
        peerConn->setKey(connectionKey().c_str());
        // One object listens for both messages and connection events. Like the codec it is a
        // member of the fixture, so both are still there when TearDown disconnects.
        peerConn->connect("lobbyServer", &bob, &bobCodec, &bob, 0, 0);
        // Waiting for either outcome ends the loop at a refusal too; the next line then tells the
        // two apart.
        ASSERT_TRUE(loopUntil([&] { return bob.up || bob.failed; }));
        ASSERT_TRUE(bob.up) << host.printed;
        // The shifted bytes pack to 0x03020109.
        tag_lobbyUser2 login{0, const_cast<char*>("bob"), false, 3u << 24 | 2u << 16 | 1u << 8 | 9u, 2};
        peerConn->sendMessage(qvIdOf<tag_lobbyUser2>.wire, &login);
        ASSERT_TRUE(loopUntil([&] { return bob.ready; })) << host.printed;
    }

    testkit::NetLibrary net;
    MessageFactory bobCodec;
    lobbyPeer bob;
    Connection3* peerConn = nullptr;
};

TEST_F(ChatOverTcp, TwoPlayersSeeEachOthersLines)
{
    bothIn();
    lobbyControls* w = client->lobby;
    tag_lobbyChat line{0, const_cast<char*>("bob"), const_cast<char*>("hi ann :-)")};
    peerConn->sendMessage(qvIdOf<tag_lobbyChat>.wire, &line);
    ASSERT_TRUE(loopUntil([&] { return keeps(w->chatQueue, "bob", "hi ann :-)"); })) << host.printed;
    // The queue above still holds ":-)" as typed, so the picture is put in on the way to the view,
    // not in the stored line.
    EXPECT_NE(w->chatView->chatView().source().find("<img src=\"smiley0\">"), std::string::npos);

    w->chatEdit->setText("hello bob");
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(lobbyId::sendButton, 2));
    // Checked with no loop: the entry must be empty as soon as the event is handled, not when the
    // host answers.
    EXPECT_STREQ(w->chatEdit->getText(), "");
    ASSERT_TRUE(loopUntil([&] { return bob.heard("Ann: hello bob"); })) << ::testing::PrintToString(bob.lines);
    ASSERT_TRUE(loopUntil([&] { return keeps(w->chatQueue, "Ann", "hello bob"); }));
}

TEST_F(ChatOverTcp, ANewGroupComesBackToItsMaker)
{
    bothIn();
    lobbyControls* w = client->lobby;
    client->createGroup("testers", false, false, 8);
    // Membership and leadership are waited for together, because the checks that follow look once
    // and do not poll.
    ASSERT_TRUE(loopUntil([&] { return client->groupState == 1 && client->groupLeader; })) << host.printed;
    EXPECT_TRUE(w->groupPaneShown);
    // Notices sit in the lobby queue under an empty name, which sets them apart from players'
    // lines.
    EXPECT_TRUE(keeps(w->chatQueue, "", "You are now a member of group \"testers\""));
    EXPECT_TRUE(keeps(w->chatQueue, "", "You are now the leader of group \"testers\""));
    w->sendGroupChat("team line");
    // Looks in the group's own queue, so a line that went to the lobby chat would not pass.
    ASSERT_TRUE(loopUntil([&] { return keeps(w->groupChatQueue, "Ann", "team line"); })) << host.printed;
}

} // namespace

} // namespace chat_tcp_test_unit
