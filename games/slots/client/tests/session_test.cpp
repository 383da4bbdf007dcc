// The session's life: the edition, entry and its failures, the login bytes,
// the result queue and every way the session ends.
#include "clientMachineList.h"
#include "clientTestKit.h"

#include <stdexcept>

namespace session_test_unit {

using namespace clientkit;

struct editionCase {
    char const* service;
    bool online;
    bool withServices;
    char const* title;
    char const* dataDir;
    int edition;
};

TEST(Editions, ServiceNameAndOnlinePlayPickTheRow)
{
    editionCase const cases[] = {
        {"wubrik3sv", true, true, "Tavrel Slots", "wubrikol", 62},
        {"WUBRIK3SV", false, true, "Tavrel Slots from Corvan Gaming", "wubrik3", 8},
        {"Spindrel", false, true, "Tavrel Slots", "wubrikol", 332},
        {"wubrik4qsv", false, true, "Parade of Tavrel Video Slots", "wubrik4", 16},
        {"wubrik5server", false, true, "Tavrel Online Slots From Corvan Gaming", "wubrik5", 32},
        {"nosuchservice", false, true, "Tavrel Slots", "wubrikol", 62},
        {nullptr, false, true, "Tavrel Slots", "wubrikol", 62},
        {"wubrik1sv", false, false, "Tavrel Slots", "wubrikol", 62},
    };
    for (editionCase const& c : cases) {
        lobbyServices s{};
        s.gameServiceName = c.service;
        s.onlinePlay = c.online;
        SlotsVersionInfo const v = MakeVersionInfo(c.withServices ? &s : nullptr);
        EXPECT_EQ(v.title, c.title) << (c.service ? c.service : "(none)");
        EXPECT_EQ(v.dataDir, c.dataDir);
        EXPECT_EQ(v.edition, c.edition);
    }
}

class Session : public ClientTest {};

TEST_F(Session, LoginSendsTheGoldenRecordsOnce)
{
    services.reservationToken = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(enter());
    EXPECT_EQ(conn.name, "ann");
    EXPECT_EQ(conn.key, "secret-key");
    EXPECT_EQ(conn.service, "Spindrel");
    ASSERT_EQ(conn.sent.size(), 3u);
    using namespace wire;
    std::string const token = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(conn.sent[0].bytes, head(8003) + u32(0) + str("ann") + str("") + str("ann") + str(token) + str("") +
                                      str("") + bytes({0}) + str(""));
    EXPECT_EQ(conn.sent[1].bytes, head(8020) + u16(0));
    std::string info = conn.sent[2].bytes;
    ASSERT_EQ(info.size(), 8u + 62u);
    EXPECT_EQ(info.substr(0, 12), head(8032) + u32(uiAskSettings));
    EXPECT_EQ(info.substr(12, 56), std::string(56, '\0'));
    EXPECT_EQ(info.substr(68), str("").substr(0, 2));
    EXPECT_TRUE(session().hasFlag(sfLoggedIn));
    EXPECT_EQ(session().awaited(), uint32_t(wfCasinoFloor));
    EXPECT_EQ(seamsLog.log.front(), "initDisplay 0");
    EXPECT_EQ(seamsLog.countOf("initDisplay 1"), 1u);
}

TEST_F(Session, WithoutATokenTheLoginIsAGuestsAndNeverTheOldRecord)
{
    ASSERT_TRUE(enter());
    using namespace wire;
    EXPECT_EQ(conn.bytesOf(8003), head(8003) + u32(0) + str("ann") + str("") + str("") + str("") + str("") + str("") +
                                      bytes({0}) + str(""));
    EXPECT_EQ(conn.count(8002), 0u);
}

TEST_F(Session, PingGoesBackUnchanged)
{
    ASSERT_TRUE(enter());
    tag_SLOTS_PING ping{0xDEADBEEF, 77};
    EXPECT_EQ(deliver(ping), 1);
    EXPECT_EQ(conn.bytesOf(8000), wire::head(8000) + wire::u32(0xDEADBEEF) + wire::u32(77));
    // The module made every frame and hands over only the bytes: memory it
    // allocated never reaches the library's allocator to be freed.
    EXPECT_EQ(conn.sentAsRecords, 0);
    EXPECT_EQ(conn.sentAsBytes, int(conn.sent.size()));
}

TEST_F(Session, EntryFailuresGiveNoGameAndHoldNothing)
{
    net.withFactory = false;
    EXPECT_EQ(slotsGameEntry(&services, &listener), nullptr);
    EXPECT_EQ(g_client, nullptr);
    EXPECT_EQ(currentSession(), nullptr);

    net.withFactory = true;
    testkit::FakeNetModule::connection = nullptr;
    EXPECT_EQ(slotsGameEntry(&services, &listener), nullptr);
    EXPECT_EQ(g_client, nullptr);

    testkit::FakeNetModule::connection = &conn;
    seamsLog.displayOk = false;
    EXPECT_EQ(slotsGameEntry(&services, &listener), nullptr);
    EXPECT_EQ(conn.connects, 0);
    EXPECT_EQ(listener.deletions, 0);
    slotsGameCleanup();
    slotsGameCleanup();
}

// The session's own display set-up: the sprite display's "nothing needed
// changing" keeps the session, and only a missing display refuses the game.
class ownDisplay : public recordingSeams {
public:
    bool initDisplay(bool loggedIn) override { return sessionSeams::initDisplay(loggedIn); }
};

TEST_F(Session, DisplaySetUpThatChangesNothingIsNoFailure)
{
    ownDisplay own;
    setSeams(&own);
    Qor::mDisplay* d = Qor::mApp::display;
    ASSERT_NE(d, nullptr);
    for (char letter : {'8', '\0'}) {
        SCOPED_TRACE(int(letter));
        // A session starts with the letter 8: the case sets the letter the
        // login's display set-up meets.
        ASSERT_TRUE(enter(false));
        temp_artrez = letter;
        CSlotSprite::g_artrez = &temp_artrez;
        conn.succeed();
        EXPECT_TRUE(session().hasFlag(sfLoggedIn));
        EXPECT_FALSE(clientEndPending());
        EXPECT_EQ(g_client, game);
        if (letter) {
            // The display already matched and a letter was set: the sprite
            // display said so with false, and the login went on.
            EXPECT_EQ(temp_artrez, letter);
            EXPECT_FALSE(CSlotSprite::InitDisplay(d->mode, d->rez));
        }
        EXPECT_TRUE(own.initDisplay(true));
        delete g_client;
        slotsGameCleanup();
    }
    EXPECT_EQ(listener.deletions, 2);

    Qor::mApp::display = nullptr;
    EXPECT_EQ(slotsGameEntry(&services, &listener), nullptr);
    EXPECT_FALSE(own.initDisplay(true));
    Qor::mApp::display = d;
}

// A failure after connect must not leave the library calling into a freed
// session: the connection is closed and released, the search folder dropped.
class throwingChat : public recordingSeams {
public:
    void showChat(SlotsSession&, bool) override { throw Qor::mAppError("no chat window", 0, "test", 1, false); }
};

TEST_F(Session, ConstructionFailureAfterConnectReleasesTheConnection)
{
    throwingChat failing;
    setSeams(&failing);
    services.onlinePlay = true;
    EXPECT_EQ(slotsGameEntry(&services, &listener), nullptr);
    EXPECT_EQ(conn.connects, 1);
    EXPECT_EQ(conn.disconnects, 1);
    EXPECT_EQ(conn.releases, 1);
    EXPECT_EQ(g_client, nullptr);
    EXPECT_EQ(currentSession(), nullptr);
    EXPECT_TRUE(currentDataDir().empty());
    for (Qor::mDir* d : *Qor::mApp::app->getSearchList())
        EXPECT_STRNE(d->getName(), "wubrikol");
}

TEST_F(Session, ResultsQueueInOrderAndARepeatEndsTheSession)
{
    ASSERT_TRUE(enter());
    for (int n : {0, 1, 2}) {
        tag_SLOTS_RESULT r{};
        r.number = n;
        r.stops[0] = short(10 + n);
        EXPECT_EQ(deliver(r), 1);
    }
    ASSERT_EQ(queuedResults().size(), 3u);
    EXPECT_EQ(queuedResults()[0].stops[0], 10);
    EXPECT_EQ(queuedResults()[2].stops[0], 12);
    EXPECT_EQ(g_client->state.nextResultNumber(), 3);
    g_client->state.setHighPayOffered(true);

    tag_SLOTS_RESULT again{};
    again.number = 2;
    deliver(again);
    // The session is on the stack of the callback: it ends on the next step.
    EXPECT_NE(g_client, nullptr);
    EXPECT_TRUE(clientEndPending());
    testkit::advance(5);
    EXPECT_EQ(g_client, nullptr);
    EXPECT_EQ(listener.deletions, 1);
    EXPECT_EQ(conn.releases, 1);

    // A new game in the same loaded module starts again at 0 with an empty
    // queue.
    testkit::FakeConnection3 second;
    testkit::FakeNetModule::connection = &second;
    ASSERT_NE(slotsGameEntry(&services, &listener), nullptr);
    second.succeed();
    tag_SLOTS_RESULT first{};
    first.number = 0;
    second.deliver(qvIdOf<tag_SLOTS_RESULT>.wire, &first);
    EXPECT_EQ(queuedResults().size(), 1u);
    EXPECT_NE(g_client, nullptr);
    EXPECT_FALSE(clientEndPending());
    // Nor does the last server's high-pay offer carry over.
    EXPECT_FALSE(g_client->state.highPayOffered());
    delete g_client;
}

TEST_F(Session, AFirstResultOtherThanZeroEndsTheSession)
{
    ASSERT_TRUE(enter());
    tag_SLOTS_RESULT r{};
    r.number = 1;
    deliver(r);
    testkit::advance(5);
    EXPECT_EQ(g_client, nullptr);
    EXPECT_TRUE(queuedResults().empty());
}

// Every way out reports once to the lobby; ends asked inside a callback wait
// for the callback to return.
TEST_F(Session, EveryWayOutReportsOnce)
{
    struct wayOut {
        char const* name;
        void (*run)(ClientTest&, testkit::FakeConnection3&);
    };
    wayOut const ways[] = {
        {"dropped", [](ClientTest&, testkit::FakeConnection3& c) { c.drop(); }},
        {"failed", [](ClientTest&, testkit::FakeConnection3& c) { c.fail(); }},
        {"shutdown", [](ClientTest&, testkit::FakeConnection3&) { ClientShutdown(nullptr); }},
        {"lobby deletes", [](ClientTest&, testkit::FakeConnection3&) { delete g_client; }},
    };
    for (wayOut const& w : ways) {
        testkit::FakeConnection3 c;
        testkit::FakeNetModule::connection = &c;
        recordingListener l;
        gameClient* g = slotsGameEntry(&services, &l);
        ASSERT_NE(g, nullptr) << w.name;
        SlotsSession const* running = currentSession();
        c.succeed();
        w.run(*this, c);
        testkit::advance(5);
        EXPECT_EQ(g_client, nullptr) << w.name;
        EXPECT_EQ(l.deletions, 1) << w.name;
        EXPECT_EQ(l.last, g) << w.name;
        EXPECT_EQ(c.releases, 1) << w.name;
        EXPECT_TRUE(l.flagsAtDeletion & sfDestroying) << w.name;
        // Whoever let go of the client first, the parts taken down still
        // reach the ending session.
        EXPECT_EQ(l.sessionAtDeletion, running) << w.name;
        slotsGameCleanup();
    }
}

// Nothing of one session reaches the next: a session that was told of its
// machines, built one, set its flags and took the player's settings leaves
// the next entry none of them.
TEST_F(Session, ASecondSessionStartsWithNoneOfTheFirstsState)
{
    ASSERT_TRUE(enter());
    machineListBuilder b;
    installMachineList(b.add(1001, "tm", "tpack", mlTournament).record());
    tag_SLOTS_USERINFO settings = blankUserinfo(uiApply | 0x10 | 0x40 | 0x100);
    settings.machineId = 1001;
    settings.soundFlags = 0xC;
    settings.highPayWarning = 1;
    deliver(settings);
    session().await(wfLayout);
    tag_SLOTS_MACHINEINFO layout{};
    layout.MachineID = 1001;
    layout.nLines = 9;
    deliver(layout);
    session().setFlag(sfPayoutWarned);
    session().await(wfOptions);
    ASSERT_NE(session().machinfo(), nullptr);
    ASSERT_NE(session().builtEntry(), nullptr);
    ASSERT_TRUE(session().hasFlag(sfTournament));
    ASSERT_EQ(session().userinfo.soundFlags, 0xC);
    delete g_client; // the lobby closes the game
    EXPECT_EQ(currentSession(), nullptr);
    EXPECT_EQ(GetMachineDesc(1001), nullptr);

    testkit::FakeConnection3 second;
    testkit::FakeNetModule::connection = &second;
    services.gameServiceName = "wubrik3sv";
    ASSERT_TRUE(enter(false));
    SlotsSession const& next = session();
    EXPECT_EQ(next.flagWord(), 0u);
    EXPECT_EQ(next.awaited(), 0u);
    EXPECT_EQ(next.machinelist(), nullptr);
    EXPECT_EQ(next.builtEntry(), nullptr);
    EXPECT_EQ(next.machinfo(), nullptr);
    EXPECT_EQ(next.layoutBlock, nullptr);
    EXPECT_EQ(next.userinfo.machineId, 0);
    EXPECT_EQ(next.userinfo.soundFlags, 0);
    EXPECT_EQ(next.userinfo.highPayWarning, 0);
    EXPECT_EQ(next.version_info.edition, 8);
    delete g_client; // before the second connection goes
}

TEST_F(Session, DisplayFailureAfterLoginEndsTheSessionAfterTheCallback)
{
    ASSERT_TRUE(enter(false));
    seamsLog.displayOk = false;
    conn.succeed();
    EXPECT_NE(g_client, nullptr);
    testkit::advance(5);
    EXPECT_EQ(g_client, nullptr);
    EXPECT_EQ(listener.deletions, 1);
}

// Errors escaping a handler leave the program through the lobby; the
// networking library never sees them.
class throwingChatText : public recordingSeams {
public:
    explicit throwingChatText(bool isFramework) : framework(isFramework) { chat = true; }
    void chatText(std::string const&) override
    {
        if (framework)
            throw Qor::mAppError("chat window broke", 0, "test", 1, false);
        throw std::runtime_error("chat window broke");
    }
    bool framework;
};

TEST_F(Session, HandlerErrorsEndTheProgramThroughTheLobby)
{
    for (bool framework : {true, false}) {
        throwingChatText failing(framework);
        setSeams(&failing);
        testkit::FakeConnection3 c;
        testkit::FakeNetModule::connection = &c;
        ASSERT_NE(slotsGameEntry(&services, &listener), nullptr);
        c.succeed();
        goAways = 0;
        char sender[] = "bob", text[] = "hi";
        tag_SlotsChat line{0, 0, sender, text};
        EXPECT_EQ(c.deliver(qvIdOf<tag_SlotsChat>.wire, &line), 1);
        EXPECT_EQ(goAways, 1) << framework;
        delete g_client;
        // The throwing seams end with this pass; the tear-down still asks seams.
        setSeams(&seamsLog);
    }
    // The fatal dialog closed the window; the tests after this one draw.
    if (!Qor::mApp::display)
        Qor::mApp::display = Qor::mDisplay::create();
}

TEST_F(Session, TheKeyGoesOnlyToTheConnection)
{
    ASSERT_TRUE(enter());
    for (auto const& f : conn.sent)
        EXPECT_EQ(f.bytes.find("secret-key"), std::string::npos);
    std::string log = testkit::readFile(home() + "/config/Tavrel/slotsclienttest.log");
    EXPECT_EQ(log.find("secret-key"), std::string::npos);
}

} // namespace session_test_unit
