// What the slots server refuses from its clients: records before a login,
// a second login on a connection, names a lobby guest holds, chat over its
// rate and outside text on the console; each kind of refusal reaches the
// log at most once a minute with its count.
#include "serverKit.h"

namespace serverRefusals_test_unit {

namespace {

using namespace slotstest;

class Refusals : public ServerFixture {
protected:
    size_t logCount(const std::string& part) const
    {
        size_t n = 0;
        for (const std::string& l : world().log)
            n += l.find(part) != std::string::npos;
        return n;
    }
};

// A connection that has not logged in gets nothing but its login: no
// machine list, no machine, no spin, no chat, no boot.
TEST_F(Refusals, RecordsBeforeALoginAreDroppedAndCounted)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* bo = player(lobby, "Bo");
    bo->clear();
    recordingConnection* early = connect();
    tag_SLOTS_REQMCHLIST list{0};
    tag_SLOTS_REQMCHARTWORK choose{1001, 0};
    std::vector<int32_t> spin = {110, 1, 1};
    tag_SLOTS_SCRIPTMSG script{int16_t(spin.size()), spin.data()};
    char hi[] = "hi", none[] = "";
    tag_SlotsChat chat{0, 0, none, hi};
    tag_SLOTS_BOOTUSER boot{const_cast<char*>("Bo"), hi};
    for (int round = 0; round < 3; ++round) {
        send(early, list);
        send(early, choose);
        send(early, script);
        send(early, chat);
        send(early, boot);
    }
    EXPECT_TRUE(early->sent.empty());
    EXPECT_TRUE(bo->sent.empty());
    EXPECT_EQ(logCount("records before a login dropped"), 1u) << logText();

    login(early, "x", "", ""); // a guest now
    send(early, list);
    EXPECT_EQ(early->count(slotsMsg::SLOTS_MCHLIST), 1u);
    tick(60000);
    EXPECT_TRUE(logHas("WARNING: records before a login dropped: 14 since the last such line.")) << logText();
}

TEST_F(Refusals, OneLoginPerConnection)
{
    recordingConnection* lobby = connect(true);
    reserve(lobby, {"Ann"});
    struct Case {
        const char* what;
        std::string name, guid, reservation;
    } seconds[] = {
        {"a guest", "x", "", ""},
        {"the reserved player again", "Ann", "Ann", "res-Ann"},
    };
    for (const Case& c : seconds) {
        recordingConnection* conn = connect();
        login(conn, "g", "", "");
        ASSERT_EQ(conn->count(slotsMsg::SLOTS_ERROR), 0u) << c.what;
        for (int i = 0; i < 5; ++i)
            login(conn, c.name, c.guid, c.reservation);
        ASSERT_EQ(conn->count(slotsMsg::SLOTS_ERROR), 1u) << c.what;
        EXPECT_TRUE(conn->get<tag_SLOTS_ERROR>()->fatal) << c.what;
        EXPECT_STREQ(conn->get<tag_SLOTS_ERROR>()->text, "You cannot connect to the same game server twice");
        size_t named = 0, records = 0;
        for (userQueue* u = server->ctx.users.getHead(); u; u = u->getNext())
            if (u->getConnection() == conn) {
                ++records;
                named += !u->getUserName().empty();
            }
        EXPECT_EQ(named, 1u) << c.what;
        EXPECT_EQ(records, 2u) << c.what << ": the player and the record that holds the refusal";
        tick(5000);
        EXPECT_EQ(conn->releases, 1) << c.what;
    }
    EXPECT_EQ(find("Ann")->getConnection(), nullptr); // the reservation is still the lobby's
    EXPECT_EQ(logCount("second logins refused on a connection that carries a player"), 1u) << logText();
    EXPECT_EQ(logCount("logins ignored on a connection already refused"), 1u) << logText();
}

// Direct guests are named so that no lobby guest can hold their names; a
// seat whose name is taken on the server is skipped with a line in the log.
TEST_F(Refusals, DirectGuestsLeaveLobbyNamesToTheLobby)
{
    std::vector<recordingConnection*> guests;
    for (int i = 0; i < 5; ++i) {
        guests.push_back(connect());
        login(guests.back(), "g", "", "");
    }
    recordingConnection* lobby = connect(true);
    for (int n = 2; n <= 6; ++n) {
        std::string name = "Guest~" + std::to_string(n);
        recordingConnection* c = player(lobby, name);
        EXPECT_EQ(c->count(slotsMsg::SLOTS_ERROR), 0u) << name;
        ASSERT_NE(find(name), nullptr) << name;
        EXPECT_EQ(find(name)->getConnection(), c) << name;
    }
    for (recordingConnection* g : guests)
        EXPECT_EQ(g->count(slotsMsg::SLOTS_ERROR), 0u);

    find("Guest~2")->reservationId = "res-other";
    reserve(lobby, {"Guest~2"}); // a seat for a name a player with another reservation holds
    EXPECT_TRUE(logHas("WARNING: seat for \"Guest~2\" skipped: the name is taken on this server")) << logText();
}

TEST_F(Refusals, ChatOverTheRateIsDroppedAndTheSenderToldOnce)
{
    recordingConnection* lobby = connect(true);
    recordingConnection* ann = player(lobby, "Ann");
    recordingConnection* bo = player(lobby, "Bo");
    bo->clear();
    char none[] = "";
    for (int i = 0; i < 30; ++i) {
        std::string text = "line " + std::to_string(i);
        tag_SlotsChat c{0, 0, none, text.data()};
        if (i % 2) {
            send(ann, c);
        } else {
            tag_SlotsGroupChat g{0, none, text.data()};
            send(ann, g);
        }
    }
    EXPECT_EQ(bo->count(slotsMsg::SlotsChat) + bo->count(slotsMsg::SlotsGroupChat), 20u);
    ASSERT_EQ(ann->texts.size(), 1u);
    EXPECT_EQ(ann->texts[0].rfind("You are sending chat too quickly", 0), 0u);
    EXPECT_EQ(logCount("CHAT: user Ann"), 0u); // chat is logged only when the operator asks
    EXPECT_EQ(logCount("chat lines over their sender's rate dropped"), 1u);
    world().now += 10000;
    char late[] = "later";
    tag_SlotsChat c{0, 0, none, late};
    send(ann, c);
    EXPECT_EQ(bo->count(slotsMsg::SlotsChat) + bo->count(slotsMsg::SlotsGroupChat), 21u);
    EXPECT_EQ(ann->texts.size(), 1u);
}

TEST_F(Refusals, OutsideTextIsEscapedOnTheConsoleAndLimited)
{
    recordingConnection* c = connect();
    std::string raw = "evil\r\n** Spindrel: fake line\x1b[2J";
    for (int i = 0; i < 50; ++i)
        server->onMessageReceived(&raw, c, 0);
    size_t lines = 0;
    for (const std::string& l : consoleLines()) {
        if (l.find("unexpected string") == std::string::npos)
            continue;
        ++lines;
        EXPECT_EQ(l, "** Spindrel: Got an unexpected string message \"evil\\r\\n** Spindrel: fake line\\x1B[2J\"!\n");
    }
    EXPECT_EQ(lines, 1u);
    tick(60000);
    EXPECT_TRUE(logHas("WARNING: unexpected text lines ignored: 49 since the last such line.")) << logText();

    char bad[] = "Bad\nName";
    tag_lobbyKickUser kick{bad};
    send(c, kick); // from a connection that proved no server key
    EXPECT_TRUE(logHas("WARNING: lobby requests from a connection without a server key ignored")) << logText();

    // Counted within the minute, and the server stops: the count is written.
    for (int i = 0; i < 7; ++i)
        server->onMessageReceived(&raw, c, 0);
    server.reset();
    EXPECT_TRUE(logHas("WARNING: unexpected text lines ignored: 7 since the last such line.")) << logText();
}

} // namespace

} // namespace serverRefusals_test_unit
