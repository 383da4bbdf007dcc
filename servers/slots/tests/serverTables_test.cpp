// Table groups and chat on the server object: member lists, ownership
// hand-over, the last member leaving, booting, chat relay and the lobby's
// commands about players.
#include <functional>

#include "serverKit.h"

namespace serverTables_test_unit {

namespace {

using namespace slotstest;

class Tables : public ServerFixture {
protected:
    recordingConnection* lobby = nullptr;
    void SetUp() override
    {
        ServerFixture::SetUp();
        lobby = connect(true);
    }
    void chat(recordingConnection* c, const char* text, uint8_t kind = 0, const char* sender = "x")
    {
        tag_SlotsChat r{kind, 0, const_cast<char*>(sender), const_cast<char*>(text)};
        send(c, r);
    }
};

TEST_F(Tables, JoiningPlayerGetsTheMembersInListsOfFifty)
{
    for (int i = 0; i < 119; ++i)
        connect(), login(&conns.back(), "g", "", "");
    recordingConnection* last = connect();
    login(last, "g", "", "");
    ASSERT_EQ(last->count(slotsMsg::SlotsUserList), 6u); // the member list twice: 50, 50, 20 each time
    EXPECT_EQ(last->get<tag_SlotsUserList>(0)->count, 50);
    EXPECT_EQ(last->get<tag_SlotsUserList>(1)->count, 50);
    EXPECT_EQ(last->get<tag_SlotsUserList>(2)->count, 20);
}

TEST_F(Tables, OwnershipPassesToTheNextMemberAndTheLastLeavingRemovesTheGroup)
{
    recordingConnection* ann = player(lobby, "Ann");
    recordingConnection* bo = player(lobby, "Bo");
    recordingConnection* cy = player(lobby, "Cy");
    EXPECT_FALSE(bo->get<tag_SLOTS_SETOWNER>()->isOwner);
    bo->clear();
    cy->clear();
    server->onConnectionDropped(1, ann, 0);
    EXPECT_STREQ(bo->get<tag_SlotsUserLeft>()->userName, "Ann");
    ASSERT_EQ(bo->count(slotsMsg::SLOTS_SETOWNER), 1u);
    EXPECT_STREQ(bo->get<tag_SLOTS_SETOWNER>()->owner, "Bo");
    EXPECT_TRUE(bo->get<tag_SLOTS_SETOWNER>()->isOwner);
    EXPECT_FALSE(cy->get<tag_SLOTS_SETOWNER>()->isOwner);

    // Dy sits alone in a group of her own after being booted.
    recordingConnection* dy = player(lobby, "Dy");
    std::string dyName = "Dy", text = "bye";
    tag_SLOTS_BOOTUSER boot{dyName.data(), text.data()};
    send(cy, boot); // not the owner: nothing
    EXPECT_EQ(dy->count(slotsMsg::SLOTS_BOOTED), 0u);
    send(bo, boot);
    EXPECT_STREQ(dy->get<tag_SLOTS_BOOTED>()->text, "bye");
    // A group of her own, under a name nobody can guess.
    const std::string own = dy->get<tag_SlotsJoinGroup>(1)->groupName;
    EXPECT_EQ(own.rfind("Dy's Group ", 0), 0u) << own;
    EXPECT_EQ(own.size(), std::string("Dy's Group ").size() + 16) << own;
    EXPECT_EQ(dy->count(slotsMsg::SlotsLeaveGroup), 1u);

    bo->clear();
    dy->clear();
    server->onConnectionDropped(1, cy, 0);
    server->onConnectionDropped(1, bo, 0);
    EXPECT_STREQ(dy->get<tag_SlotsRemoveGroup>()->groupName, "Slots Players Main Group");
    EXPECT_EQ(server->ctx.groups.find("Slots Players Main Group"), nullptr);
}

TEST_F(Tables, ChatGoesToTheGroupUnderTheSendersOwnName)
{
    recordingConnection* ann = player(lobby, "Ann");
    recordingConnection* bo = player(lobby, "Bo");
    chat(ann, "hello", 3, "SYSTEM");
    for (recordingConnection* c : {ann, bo}) {
        auto* line = c->get<tag_SlotsChat>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->kind, 0);
        EXPECT_STREQ(line->sender, "Ann");
        EXPECT_STREQ(line->text, "hello");
    }
    EXPECT_FALSE(logHas("CHAT: user Ann: hello")); // only when the operator asks
    ann->clear();
    chat(ann, "one\nERROR: forged"); // a client's line breaks are not relayed
    EXPECT_STREQ(ann->get<tag_SlotsChat>()->text, "oneERROR: forged");
    EXPECT_FALSE(logHas("ERROR: forged"));
    ann->clear();
    bo->clear();

    recordingConnection* fake = connect(false);
    std::string guid = "bo";
    tag_lobbySquelchUser squelch{guid.data(), true};
    send(fake, squelch);
    chat(bo, "still here");
    EXPECT_EQ(ann->count(slotsMsg::SlotsChat), 1u);
    send(lobby, squelch);
    chat(bo, "muted");
    tag_SlotsGroupChat g{0, const_cast<char*>("x"), const_cast<char*>("muted too")};
    send(bo, g);
    EXPECT_EQ(ann->count(slotsMsg::SlotsChat), 1u);
    EXPECT_EQ(ann->count(slotsMsg::SlotsGroupChat), 0u);
    EXPECT_EQ(bo->texts.size(), 1u);
    squelch.squelch = false;
    send(lobby, squelch);
    chat(bo, "back");
    EXPECT_EQ(ann->count(slotsMsg::SlotsChat), 2u);
}

// A line from a player who is in no group reaches nobody; he is told so,
// whichever chat record carried it, and nobody else hears a thing.
TEST_F(Tables, ALineFromAPlayerInNoGroupIsAnsweredWithAWord)
{
    recordingConnection* ann = player(lobby, "Ann");
    recordingConnection* bo = player(lobby, "Bo");
    userQueue* u = find("Ann");
    ASSERT_NE(u->getGroup(), nullptr);
    u->getGroup()->removeUser(u);
    ASSERT_EQ(u->getGroup(), nullptr);
    struct Case {
        const char* name;
        std::function<void()> say;
    };
    char none[] = "", words[] = "anyone there?";
    const Case cases[] = {
        {"table chat", [&] { chat(ann, words); }},
        {"group chat",
         [&] {
             tag_SlotsGroupChat g{0, none, words};
             send(ann, g);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (recordingConnection* r : {ann, bo}) {
            r->clear();
            r->texts.clear();
        }
        c.say();
        EXPECT_EQ(ann->count(slotsMsg::SlotsChat) + ann->count(slotsMsg::SlotsGroupChat), 0u);
        EXPECT_EQ(bo->count(slotsMsg::SlotsChat) + bo->count(slotsMsg::SlotsGroupChat), 0u);
        ASSERT_EQ(ann->texts.size(), 1u);
        EXPECT_EQ(ann->texts[0].rfind("Your line was not sent because you are not in a chat group", 0), 0u)
            << ann->texts[0];
        EXPECT_TRUE(bo->texts.empty());
    }
}

TEST_F(Tables, OperatorCommandsGoToTheLobbyOnlyForSysops)
{
    recordingConnection* ann = player(lobby, "Ann");
    chat(ann, "/kick someone");
    EXPECT_EQ(lobby->count(gameServerMsg::lobbySysOpCommand), 0u);
    EXPECT_EQ(ann->count(slotsMsg::SlotsChat), 0u);
    find("Ann")->dataBits |= sysopBit;
    chat(ann, "/kick someone");
    ASSERT_EQ(lobby->count(gameServerMsg::lobbySysOpCommand), 1u);
    EXPECT_STREQ(lobby->get<tag_lobbySysOpCommand>()->command, "/kick someone");
    server->onConnectionDropped(1, lobby, 0);
    chat(ann, "/kick again");
    EXPECT_EQ(ann->texts.size(), 0u); // no lobby connection: dropped
}

// The lobby keeps a player at the game listed until it hears he left: one
// word for each named player whose connection goes, none for a connection
// that never logged in or for the lobby's own link.
TEST_F(Tables, APlayerWhoLeavesIsReportedToTheLobby)
{
    recordingConnection* ann = player(lobby, "Ann");
    recordingConnection* stranger = connect();
    server->onConnectionDropped(1, stranger, 0);
    EXPECT_EQ(lobby->count(gameServerMsg::lobbyUserResign), 0u);
    server->onConnectionDropped(1, ann, 0);
    ASSERT_EQ(lobby->count(gameServerMsg::lobbyUserResign), 1u);
    EXPECT_STREQ(lobby->get<tag_lobbyUserResign>()->text, "Ann");
    server->onConnectionDropped(1, lobby, 0);
    EXPECT_EQ(lobby->count(gameServerMsg::lobbyUserResign), 1u);
}

TEST_F(Tables, BroadcastReachesReadyPlayersAndKickDisconnects)
{
    recordingConnection* ann = player(lobby, "Ann");
    reserve(lobby, {"Zed"}); // reserved, not logged in
    std::string text = "maintenance";
    tag_lobbyBroadcastMsg b{text.data()};
    send(lobby, b);
    auto* line = ann->get<tag_SlotsChat>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->kind, 3);
    EXPECT_STREQ(line->sender, "SYSTEM");

    std::string guid = "ann";
    tag_lobbyKickUser kick{guid.data()};
    send(lobby, kick);
    ASSERT_EQ(ann->texts.size(), 1u);
    EXPECT_EQ(ann->texts[0].rfind("You have been kicked off of this system.", 0), 0u);
    tick(4000);
    send(lobby, kick); // renews the five seconds
    tick(4000);
    EXPECT_EQ(ann->releases, 0);
    tick(1000);
    EXPECT_EQ(ann->releases, 1);
}

TEST_F(Tables, ChatLevelGoesToTheDatabaseLinkForTheSenderOnly)
{
    recordingConnection* ann = player(lobby, "Ann");
    tag_SlotsChatLevel other{const_cast<char*>("Bo"), 3};
    send(ann, other);
    EXPECT_EQ(find("Ann")->chatLevel, 0);
    tag_SlotsChatLevel own{const_cast<char*>("ann"), 4};
    send(ann, own);
    EXPECT_EQ(find("Ann")->chatLevel, 4);
}

} // namespace

} // namespace serverTables_test_unit
