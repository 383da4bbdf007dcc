// Guests who log in to the slots server directly sit apart from the lobby's
// players, never rule over them, and a booted player's new group cannot be
// found by name; chat lines are bounded in bytes and reach the log only
// when the operator asks, cut short.
#include "serverKit.h"

namespace serverGuests_test_unit {

namespace {

using namespace slotstest;

class Guests : public ServerFixture {
protected:
    // A direct guest asking for a group by name or by a table's reservation.
    recordingConnection* guest(std::string group = "", std::string reservation = "")
    {
        recordingConnection* c = connect();
        std::string name = "g";
        char empty[] = "";
        tag_SLOTS_USER3 r{0, name.data(), group.data(), empty, reservation.data(), empty, empty, false, empty};
        send(c, r);
        return c;
    }
    userQueue* onConnection(recordingConnection* c) { return server->ctx.users.find(c, 0u); }
    std::string groupOf(recordingConnection* c)
    {
        userQueue* u = onConnection(c);
        return u && u->getGroup() ? u->getGroup()->getName() : std::string();
    }
    void boot(recordingConnection* by, const std::string& name)
    {
        std::string n = name;
        char text[] = "bye";
        tag_SLOTS_BOOTUSER r{n.data(), text};
        send(by, r);
    }
    void chat(recordingConnection* c, std::string text)
    {
        char none[] = "";
        tag_SlotsChat r{0, 0, none, text.data()};
        send(c, r);
    }
    size_t logCount(const std::string& part) const
    {
        size_t n = 0;
        for (const std::string& l : world().log)
            n += l.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(Guests, DirectGuestsSitOnlyWithDirectGuests)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* ann = player(lobby, "Ann");
    ASSERT_EQ(groupOf(ann), defGroupName);
    const std::string table = dynamic_cast<slotsGroupQueue*>(find("Ann")->getGroup())->reservationId;
    // Asked for by name, by the table's reservation, or not at all: a group
    // of guests, never the lobby players' table.
    for (recordingConnection* g : {guest(defGroupName), guest("", table), guest()}) {
        EXPECT_EQ(groupOf(g), defGuestGroupName);
        EXPECT_NE(onConnection(g)->getGroup(), find("Ann")->getGroup());
    }
    // Their chat does not reach the lobby's players.
    ann->clear();
    recordingConnection* g = guest(defGroupName);
    chat(g, "hello from outside");
    EXPECT_EQ(ann->count(slotsMsg::SlotsChat), 0u);
    EXPECT_EQ(g->count(slotsMsg::SlotsChat), 1u);
    // Nor does the first guest own the lobby players' group.
    EXPECT_EQ(dynamic_cast<slotsGroupQueue*>(find("Ann")->getGroup())->owner, "Ann");
}

TEST_F(Guests, DirectGuestsCannotBootLobbyPlayers)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* ann = player(lobby, "Ann");
    recordingConnection* g = guest(defGroupName);
    const std::string guestName = onConnection(g)->getUserName();
    boot(g, "Ann");
    EXPECT_EQ(groupOf(ann), defGroupName);
    EXPECT_EQ(ann->count(slotsMsg::SLOTS_BOOTED), 0u);
    // A lobby player who owns a group cannot reach a guest either.
    boot(ann, guestName);
    EXPECT_EQ(groupOf(g), defGuestGroupName);
}

TEST_F(Guests, ABootedPlayersNewGroupCannotBeGuessed)
{
    recordingConnection* first = guest();
    recordingConnection* second = guest();
    ASSERT_EQ(groupOf(second), defGuestGroupName);
    const std::string secondName = onConnection(second)->getUserName();
    boot(first, secondName);
    EXPECT_EQ(second->count(slotsMsg::SLOTS_BOOTED), 1u);
    const std::string own = groupOf(second);
    ASSERT_NE(own, defGuestGroupName);
    // "<name>'s Group " and 64 random bits: nothing a third player can name.
    const std::string head = secondName + "'s Group ";
    ASSERT_EQ(own.rfind(head, 0), 0u) << own;
    EXPECT_EQ(own.size(), head.size() + 16) << own;
    EXPECT_EQ(server->ctx.groups.find(secondName + "'s New Group"), nullptr);
    recordingConnection* third = guest(secondName + "'s New Group");
    EXPECT_NE(groupOf(third), own);
    // Nor can a guest follow by the group's reservation, which its members hold.
    const std::string reservation = dynamic_cast<slotsGroupQueue*>(onConnection(second)->getGroup())->reservationId;
    EXPECT_NE(groupOf(guest("", reservation)), own);
    // A second boot into a new group gets another name.
    recordingConnection* fourth = guest();
    boot(first, onConnection(fourth)->getUserName());
    EXPECT_NE(groupOf(fourth), own);
    EXPECT_NE(groupOf(fourth), defGuestGroupName);
}

class ChatBounds : public Guests {
protected:
    ChatBounds() { settings.chat.windowBytes = 2048; }
};

TEST_F(ChatBounds, LongLinesAreRefusedAndBytesInTheWindowBounded)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* ann = player(lobby, "Ann");
    recordingConnection* bo = player(lobby, "Bo");
    bo->clear();
    chat(ann, std::string(512, 'x') + "\r\n   "); // 512 bytes once cleaned
    chat(ann, std::string(513, 'y'));
    chat(ann, std::string(60000, 'y'));
    EXPECT_EQ(bo->count(slotsMsg::SlotsChat), 1u);
    EXPECT_EQ(std::string(bo->get<tag_SlotsChat>()->text), std::string(512, 'x'));
    ASSERT_EQ(ann->texts.size(), 1u);
    EXPECT_EQ(ann->texts[0],
              "Your line was not sent because it is longer than 512 bytes. Please send it in shorter lines.");
    // 2,048 bytes in ten seconds: three more lines of 512 fit, the fifth not.
    std::string text(512, 'z');
    char none[] = "";
    for (int i = 0; i < 4; ++i) {
        tag_SlotsGroupChat g{0, none, text.data()};
        send(ann, g);
    }
    EXPECT_EQ(bo->count(slotsMsg::SlotsGroupChat), 3u);
    ASSERT_EQ(ann->texts.size(), 2u);
    EXPECT_EQ(ann->texts[1].rfind("You are sending chat too quickly", 0), 0u);
    // Chat is not logged unless the operator asks for it.
    EXPECT_EQ(logCount("CHAT: user"), 0u);
    tick(60000);
    EXPECT_TRUE(logHas("WARNING: chat lines over the length bound refused: 1 ")) << logText();
}

class LoggedChat : public Guests {
protected:
    LoggedChat() { settings.logChat = true; }
};

TEST_F(LoggedChat, LinesAreLoggedCutTo200Bytes)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* ann = player(lobby, "Ann");
    chat(ann, std::string(200, 'a') + "TAIL");
    ASSERT_EQ(logCount("CHAT: user Ann: "), 1u) << logText();
    EXPECT_TRUE(logHas("CHAT: user Ann: " + std::string(200, 'a'))) << logText();
    EXPECT_EQ(logCount("TAIL"), 0u);
}

} // namespace

} // namespace serverGuests_test_unit
