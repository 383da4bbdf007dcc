// The window title and the machine layout's arrival.
#include "clientTestKit.h"

namespace util_test_unit {

using namespace clientkit;

// Each test starts with an entered session and an installed list of two machines, 5000 with a
// title and 6 without one. Both logs are cleared last in SetUp, so the counts in the tests hold
// only what the test itself caused.
class Layout : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(enter());
        machineListBuilder b;
        installMachineList(b.add(5000, "abc", "wubrik5", 0x0100, "Melpo Kins").add(6, "def", "pk").record());
        conn.sent.clear();
        seamsLog.log.clear();
    }
    void TearDown() override
    {
        // The error_code overload does not throw, so a test that never wrote a script, and so has
        // no such directory, still reaches the base TearDown.
        std::error_code ec;
        std::filesystem::remove_all(home() + "/config/Tavrel/wubrik5", ec);
        ClientTest::TearDown();
    }
    // Delivers a layout record for the machine and returns what the delivery answered. With no
    // script given, the length is 0.
    int send(int16_t id, std::string script = std::string())
    {
        tag_SLOTS_MACHINEINFO r{};
        r.MachineID = id;
        r.nLines = 9;
        r.maxCoinsPerLine = 3;
        r.scriptLength = int32_t(script.size());
        // The record points into the by-value parameter, so the script bytes live only until this
        // call returns.
        r.scriptData = reinterpret_cast<uint8_t*>(script.data());
        return deliver(r);
    }
};

TEST_F(Layout, OnlyAnAwaitedLayoutBuildsTheMachine)
{
    // Nothing is awaited yet: the record is answered with 1, but it builds no machine.
    EXPECT_EQ(send(5000), 1);
    EXPECT_EQ(session().machinfo(), nullptr);
    EXPECT_EQ(seamsLog.countOf("build 5000"), 0u);

    session().awaitOnly(wfLayout);
    // A result that comes in ahead of the layout must not still be queued once the machine is
    // built.
    tag_SLOTS_RESULT early{};
    early.number = 0;
    deliver(early);
    EXPECT_EQ(send(5000, "SCRIPT"), 1);
    ASSERT_NE(session().machinfo(), nullptr);
    EXPECT_EQ(session().machinfo()->MachineID, 5000);
    EXPECT_EQ(*session().machinfo()->nLines, 9);
    // The built entry is the list's own element, compared by address, not a copy of it.
    EXPECT_EQ(session().builtEntry(), &session().machinelist()->machines[0]);
    EXPECT_EQ(session().awaited(), 0u);
    EXPECT_TRUE(session().hasFlag(sfTournament));
    EXPECT_TRUE(queuedResults().empty());
    EXPECT_EQ(session().dataDir(), "wubrik5");
    // Directory and file name come from the list entry made in SetUp: "wubrik5" and "abc".
    EXPECT_EQ(testkit::readFile(home() + "/config/Tavrel/wubrik5/abc.mcb"), "SCRIPT");
    EXPECT_EQ(GetWindowTitle(session()), "Tavrel Slots [ Melpo Kins ]");
    EXPECT_EQ(seamsLog.countOf("title Tavrel Slots [ Melpo Kins ]"), 1u);
    EXPECT_EQ(lastUserinfo().flags, uiMachineId);
    EXPECT_EQ(lastUserinfo().machineId, 5000);
    EXPECT_EQ(seamsLog.countOf("startRT"), 1u);

    // A second machine: the first one's script hears that it goes away.
    session().awaitOnly(wfLayout);
    // The second machine's scripts fail to load. The title still changes to that of machine 6,
    // which was listed without one, hence the empty brackets.
    seamsLog.scriptOk = false;
    send(6);
    EXPECT_EQ(seamsLog.countOf("event 20 5000"), 1u);
    EXPECT_EQ(seamsLog.countOf("messageBox Fatal Error|Failed to load the scripts needed for the machine."), 1u);
    EXPECT_EQ(GetWindowTitle(session()), "Tavrel Slots [  ]");

    // The session's end frees the machine it built.
    delete g_client;
    EXPECT_EQ(currentMachinfo(), nullptr);
    EXPECT_EQ(currentSession(), nullptr);
}

TEST_F(Layout, ALayoutOfAnUnlistedMachineEndsTheSession)
{
    session().awaitOnly(wfLayout);
    send(77);
    // The end of the session is checked only after the clock has moved on, and the listener must
    // hear of it exactly once.
    testkit::advance(5);
    EXPECT_EQ(g_client, nullptr);
    EXPECT_EQ(listener.deletions, 1);
}

// Jackpot records count only for the machine that is built.
class meterSeams : public recordingSeams {
public:
    bool hasMeter() override { return meter; }
    void meterJackpot(tag_SLOTS_JPSTARTTIME const& r) override
    {
        log.push_back("jackpot " + std::to_string(r.shownAmount));
    }
    void meterOtherJackpot(tag_SLOTS_SOME1ELSEJP const& r) override
    {
        log.push_back("restart " + std::to_string(r.amount));
    }
    bool meter = true;
};

TEST_F(Layout, JackpotsOfTheBuiltMachineReachTheMeterAndTheChat)
{
    // The seams object is local, so the shared one has to be put back before this test returns.
    meterSeams m;
    m.chat = true;
    setSeams(&m);
    char winner[] = "bob";
    tag_SLOTS_JPSTARTTIME start{5000, 1, 2, 300};
    tag_SLOTS_SOME1ELSEJP other{5000, 777, winner};
    deliver(start); // no machine built yet
    deliver(other);
    EXPECT_TRUE(m.log.empty());
    session().awaitOnly(wfLayout);
    send(5000);
    // Building the machine logs entries of its own. They are dropped here so that the whole log
    // can be compared below.
    m.log.clear();
    deliver(start);
    deliver(other);
    // Machine 6 is in the list but is not the one built, so its jackpot reaches neither the meter
    // nor the chat.
    tag_SLOTS_SOME1ELSEJP elsewhere{6, 1, winner};
    deliver(elsewhere);
    EXPECT_EQ(m.log, (std::vector<std::string>{"jackpot 300", "restart 777"}));
    EXPECT_EQ(m.chatLog, "bob hit Jackpot!\n");
    // Without a meter the same record adds no chat line either: the chat log stays at its single
    // line.
    m.meter = false;
    deliver(other);
    EXPECT_EQ(m.chatLog, "bob hit Jackpot!\n");
    setSeams(&seamsLog);
}

TEST(WindowTitle, EditionAndMachine)
{
    lobbyServices s{};
    SlotsSession held;
    // Makes the local session the current one, so that session() below gives the object this test
    // fills in.
    heldSession running(held);
    held.version_info = MakeVersionInfo(&s);
    // Before any machine (offline, the casino floor) the window is the game's.
    EXPECT_EQ(GetWindowTitle(session()), "Tavrel Slots");
    char title[] = "Melpo Kins";
    tag_SLOTS_MCHLISTNODE node{};
    node.title = title;
    node.machineId = 8102;
    held.setBuiltEntry(&node);
    EXPECT_EQ(GetWindowTitle(session()), "Tavrel Slots [ Melpo Kins ]");
    // A title that other machines of the list carry comes with the number.
    held.machineNames[8102] = "Melpo Kins (machine 8102)";
    EXPECT_EQ(GetWindowTitle(session()), "Tavrel Slots [ Melpo Kins (machine 8102) ]");
}

TEST(UserinfoCopy, PointersAreReadAndTheCallersFieldsLeft)
{
    int32_t denom = 25, credit = 7, bankroll = 900, billions = 2, lines = 9, bet = 3;
    tag_SLOTS_USERINFO_LOC l{};
    l.flags = slotsUserInfoFlag::setForm;
    // The order of the pointers matters: denomination, lines, bet per line, bankroll, billions,
    // credit. Each variable has a different value, so a swapped pair would show up in the checks.
    l.bindWords({&denom, &lines, &bet, &bankroll, &billions, &credit});
    l.machineId = 12;
    l.flag18 = true;
    tag_SLOTS_USERINFO w{};
    // Set beforehand to values the source does not hold, to show that the copy leaves these two
    // fields alone.
    w.bankroll2 = 55;
    w.billions2 = 66;
    CopyLocToUserinfo(&w, &l);
    EXPECT_EQ(w.denomination, 25);
    EXPECT_EQ(w.credit, 7);
    EXPECT_EQ(w.bankroll, 900);
    EXPECT_EQ(w.billions, 2);
    EXPECT_EQ(w.lines, 9);
    EXPECT_EQ(w.betPerLine, 3);
    EXPECT_EQ(w.machineId, 12);
    EXPECT_EQ(w.bankroll2, 55);
    EXPECT_EQ(w.billions2, 66);
    EXPECT_FALSE(w.highPayOffered);
}

} // namespace util_test_unit

namespace util_test_unit {

// The machine list names the game's window before any machine is built (the
// casino floor offline): the lobby's title does not stay on it.
TEST_F(Layout, TheMachineListNamesTheWindowBeforeAnyMachine)
{
    machineListBuilder b;
    tag_SLOTS_MCHLIST& list = b.add(5000, "abc", "wubrik5", 0x0100, "Melpo Kins").record();
    // SetUp cleared the log after installing its own list, so the one title counted here comes
    // from this delivery.
    deliver(list);
    EXPECT_EQ(seamsLog.countOf("title Tavrel Slots"), 1u);
}

} // namespace util_test_unit
