// The user information the server sends: the fields applied and their
// order, the bankroll display, and the choice of a machine that follows.
#include "clientTestKit.h"

namespace dialogue_test_unit {

using namespace clientkit;

class Userinfo : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(enter());
        conn.sent.clear();
        seamsLog.log.clear();
    }
    static tag_SLOTS_USERINFO info(uint32_t flags)
    {
        static char empty[1] = "";
        tag_SLOTS_USERINFO r{};
        r.flags = flags;
        r.text1 = r.text2 = empty;
        return r;
    }
    size_t indexOf(std::string const& line) const
    {
        for (size_t i = 0; i < seamsLog.log.size(); ++i)
            if (seamsLog.log[i] == line)
                return i;
        return size_t(-1);
    }
};

TEST_F(Userinfo, FieldsApplyInOrderAndTheBankrollShowsAfterThem)
{
    tag_SLOTS_USERINFO r = info(uiChooseNow);
    r.magnifyHint = 1;
    r.highPay = 0;
    r.displayOffset = 12;
    r.denomination = 25;
    r.credit = 40;
    r.bankroll = 5000;
    r.bankroll2 = 7000;
    r.billions = 2;
    r.billions2 = 3;
    r.machineId = 1001;
    r.artLetter = 0x0131; // only the low byte is the letter
    r.soundFlags = 0xC;
    r.spinSpeed = 2;
    r.highPayWarning = 1;
    r.navCollapsed = true;
    r.highPayOffered = true;
    r.lines = 9;
    r.betPerLine = 3;
    deliver(r);
    EXPECT_EQ(session().userinfo.denomination(), 25);
    EXPECT_EQ(session().userinfo.credit(), 40);
    EXPECT_EQ(session().userinfo.bankroll().toWords(), (qvMoney::Money::words{5000, 2}));
    EXPECT_EQ(session().userinfo.sentBankroll, qvMoney::Money::fromWords(5000, 2));
    EXPECT_EQ(session().userinfo.sentBankroll2, qvMoney::Money::fromWords(7000, 3));
    EXPECT_EQ(session().userinfo.machineId, 1001);
    EXPECT_EQ(session().userinfo.soundFlags, 0xC);
    EXPECT_EQ(session().userinfo.highPayWarning, 1);
    EXPECT_EQ(session().userinfo.magnifyHint, 1);
    EXPECT_TRUE(session().userinfo.navCollapsed);
    EXPECT_FALSE(session().userinfo.flag18);
    EXPECT_EQ(session().userinfo.lines(), 9);
    EXPECT_EQ(session().userinfo.betPerLine(), 3);
    EXPECT_EQ(session().userinfo.displayOffset, 12);
    size_t credit = indexOf("event 19 0"), art = indexOf("art 1"), offset = indexOf("offsetY 12"),
           bar = indexOf("controlBar");
    ASSERT_NE(credit, size_t(-1));
    ASSERT_NE(art, size_t(-1));
    ASSERT_NE(offset, size_t(-1));
    ASSERT_NE(bar, size_t(-1));
    EXPECT_LT(credit, art);
    EXPECT_LT(art, offset);
    EXPECT_LT(offset, bar);
}

TEST_F(Userinfo, EveryBankrollTheServerSendsIsShownOnce)
{
    struct barCase {
        uint32_t flags;
        size_t shown;
    };
    barCase const cases[] = {
        {(slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit | slotsUserInfoFlag::bankroll), 1},
        {slotsUserInfoFlag::moneyResync, 1},
        {(slotsUserInfoFlag::setForm | slotsUserInfoFlag::bankroll), 1},
        {uiChooseNow, 1},
        {(slotsUserInfoFlag::setForm | slotsUserInfoFlag::denomination | slotsUserInfoFlag::credit), 0},
        {(slotsUserInfoFlag::credit | slotsUserInfoFlag::bankroll), 0},
        {uiAskSettings, 0},
    };
    for (barCase const& c : cases) {
        seamsLog.log.clear();
        tag_SLOTS_USERINFO r = info(c.flags);
        deliver(r);
        EXPECT_EQ(seamsLog.countOf("controlBar"), c.shown) << std::hex << c.flags;
    }
}

TEST_F(Userinfo, ACreditOfMinusOneChangesNothing)
{
    session().userinfo.setCredit(70);
    tag_SLOTS_USERINFO r = info((slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit));
    r.credit = -1;
    deliver(r);
    EXPECT_EQ(session().userinfo.credit(), 70);
    r.credit = 70;
    deliver(r);
    EXPECT_EQ(seamsLog.countOf("event 19 0"), 0u);
    r.credit = 0;
    deliver(r);
    EXPECT_EQ(session().userinfo.credit(), 0);
    EXPECT_EQ(seamsLog.countOf("event 19 0"), 1u);
}

TEST_F(Userinfo, OnlineWithHighPayTheSecondBankrollPairCounts)
{
    struct pairCase {
        bool online;
        int16_t highPay;
        int32_t bankroll, billions;
    };
    pairCase const cases[] = {{true, 1, 9, 11}, {true, 0, 8, 10}, {false, 1, 8, 10}};
    for (pairCase const& c : cases) {
        services.onlinePlay = c.online;
        tag_SLOTS_USERINFO r =
            info((slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPay | slotsUserInfoFlag::bankroll));
        r.highPay = c.highPay;
        r.bankroll = 8;
        r.bankroll2 = 9;
        r.billions = 10;
        r.billions2 = 11;
        deliver(r);
        EXPECT_EQ(session().userinfo.bankroll().toWords(), (qvMoney::Money::words{c.bankroll, c.billions}))
            << c.online << c.highPay;
    }
}

// The script reads the bankroll as its two words: whatever pair the record
// carries, they hold the server's amount in normal form, and a pair that no
// normal pair holds (words far out of their ranges) leaves the last one.
TEST_F(Userinfo, TheBankrollWordsHoldTheSentAmountInNormalForm)
{
    struct wordsCase {
        int32_t units, billions; // as sent
        int32_t shownUnits, shownBillions;
    };
    wordsCase const cases[] = {
        {5000, 2, 5000, 2},
        {1500000000, 0, 500000000, 1},
        {-5, 1, 999999995, 0},
        {-1500000000, 0, -500000000, -1},
        {INT32_MAX, INT32_MAX, 5000, 2}, // past a pair: the last stays
    };
    for (wordsCase const& c : cases) {
        if (c.units == INT32_MAX)
            session().userinfo.setBankroll(qvMoney::Money::fromWords(5000, 2));
        tag_SLOTS_USERINFO r = info((slotsUserInfoFlag::setForm | slotsUserInfoFlag::bankroll));
        r.bankroll = c.units;
        r.billions = c.billions;
        deliver(r);
        EXPECT_EQ(session().userinfo.bankroll().toWords(), (qvMoney::Money::words{c.shownUnits, c.shownBillions}))
            << c.units << " " << c.billions;
        EXPECT_EQ(session().userinfo.sentBankroll, qvMoney::Money::fromWords(c.units, c.billions));
    }
}

// Whether the server takes a high-pay change travels with high pay (bit
// 0x1); a money resync says nothing of it, and an older server never
// offers it.
TEST_F(Userinfo, HighPayIsOfferedAsTheLastRecordWithHighPaySaid)
{
    EXPECT_FALSE(g_client->state.highPayOffered());
    struct step {
        uint32_t flags;
        bool offered, after;
    } const steps[] = {
        {uiChooseNow, true, true},
        {slotsUserInfoFlag::moneyResync, false, true},
        {(slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPay), false, false},
        {uiChooseAgain, true, true},
        {uiAskSettings, false, true},
    };
    for (step const& s : steps) {
        tag_SLOTS_USERINFO r = info(s.flags);
        r.highPayOffered = s.offered;
        deliver(r);
        EXPECT_EQ(g_client->state.highPayOffered(), s.after) << std::hex << s.flags;
    }
}

// The choice step: wait flags at arrival, the flag word and fields, online
// play and the list decide between a layout request, a dialog, a reply and
// nothing.
struct choiceCase {
    char const* name;
    uint32_t wait;
    uint32_t flags;
    int16_t machineId;
    int32_t credit, stake, bankroll, billions;
    bool online;
    int machines; // in the list (ids 5, 6, ...); -1: no list
    bool dialogOpen;
    char const* expect; // "ask N", "dialog ...", "reply", "none"
    uint32_t waitAfter;
};

class ChoiceStep : public Userinfo {};

TEST_F(ChoiceStep, DecidesByWaitFlagsFieldsAndList)
{
    choiceCase const cases[] = {
        {"online one machine, enough bankroll", 0x20, uiChooseNow, 0, 10, 25, 250, 0, true, 1, false, "ask 5", 0x1},
        {"online one machine, one cent short", 0x20, uiChooseNow, 0, 10, 25, 249, 0, true, 1, false, "dialog floor", 0},
        {"billions make up for it", 0x20, uiChooseNow, 0, 10, 25, 249, 1, true, 1, false, "ask 5", 0x1},
        // The worth of the coins against both words of the bankroll.
        {"worth past one billion cents", 0x20, uiChooseNow, 0, 400001, 2500, 0, 1, true, 1, false, "dialog floor", 0},
        {"worth of a billion and one", 0x20, uiChooseNow, 0, 1000000001, 1, 0, 1, true, 1, false, "dialog floor", 0},
        {"worth of exactly the bankroll", 0x20, uiChooseNow, 0, 1000000001, 1, 1, 1, true, 1, false, "ask 5", 0x1},
        {"the most coins at a large stake", 0x20, uiChooseNow, 0, INT32_MAX, 30000, 509410000, 64424, true, 1, false,
         "ask 5", 0x1},
        {"the most coins, a cent short", 0x20, uiChooseNow, 0, INT32_MAX, 30000, 509409999, 64424, true, 1, false,
         "dialog floor", 0},
        {"a negative bankroll", 0x20, uiChooseNow, 0, 10, 25, 999999999, -1, true, 1, false, "dialog floor", 0},
        {"online, no machine named, first taken", 0x20, uiChooseNow, 0, 1, 1, 1, 0, true, 2, false, "ask 5", 0x1},
        {"offline, no machine named", 0x20, uiChooseNow, 0, 1, 1, 1, 0, false, 2, false, "dialog floor", 0},
        {"player chose: no pick", 0x14, uiChooseAgain, 0, 10, 1, 100, 0, true, 1, false, "dialog all", 0},
        {"named machine in the list", 0x40, uiChooseNow, 6, 10, 1, 100, 0, false, 2, false, "ask 6", 0x1},
        {"named machine not in the list", 0x40, uiChooseNow, 9, 10, 1, 100, 0, false, 2, false, "dialog hot", 0},
        {"no credit", 0x20, uiChooseNow, 5, 0, 1, 100, 0, false, 2, false, "dialog floor", 0},
        {"other flag word asks again", 0x20, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit), 5, 10, 1, 100, 0,
         false, 2, false, "reply", 0x20},
        {"dialog already open", 0x20, uiChooseNow, 5, 10, 1, 100, 0, false, 2, true, "none", 0x20},
        {"no list yet", 0x20, uiChooseNow, 5, 10, 1, 100, 0, false, -1, false, "none", 0x20},
        {"no wait flag: no reply", 0, uiChooseNow, 5, 10, 1, 100, 0, false, 2, false, "none", 0},
        {"options asked", 0x8, uiChooseNow, 5, 10, 1, 100, 0, false, 2, false, "dialog options", 0},
        {"options asked, empty word", 0x8, slotsUserInfoFlag::setForm, 5, 10, 1, 100, 0, false, 2, false, "reply", 0x8},
    };
    for (choiceCase const& c : cases) {
        machineListBuilder b;
        for (int i = 0; i < c.machines; ++i)
            b.add(uint32_t(5 + i), "m" + std::to_string(i), "pack");
        if (c.machines >= 0)
            installMachineList(b.record());
        else
            FreeMachineList();
        services.onlinePlay = c.online;
        seamsLog.machineDialog = c.dialogOpen;
        session().awaitOnly(c.wait);
        conn.sent.clear();
        seamsLog.log.clear();
        tag_SLOTS_USERINFO r = info(c.flags);
        r.machineId = c.machineId;
        r.credit = c.credit;
        r.denomination = c.stake;
        r.bankroll = c.bankroll;
        r.billions = c.billions;
        deliver(r);

        std::string got = "none";
        for (auto const& line : seamsLog.log)
            if (line.rfind("dialog", 0) == 0)
                got = line;
        if (conn.count(8022)) {
            std::string bytes = conn.bytesOf(8022);
            got = "ask " + std::to_string(wire::read32(bytes, 8));
            EXPECT_EQ(wire::read32(bytes, 12), 0u) << c.name; // no script file here
        } else if (conn.count(8032)) {
            got = "reply";
            tag_SLOTS_USERINFO back = lastUserinfo();
            EXPECT_EQ(back.flags, uiAskSettings) << c.name;
            EXPECT_EQ(back.credit, c.credit) << c.name;
        }
        EXPECT_EQ(got, c.expect) << c.name;
        EXPECT_EQ(session().awaited(), c.waitAfter) << c.name;
        if ((c.wait & 0x64) && c.credit > 0) {
            EXPECT_EQ(*session().words.g_nLastCredit, c.credit) << c.name;
        }
    }
}

TEST_F(ChoiceStep, ChooseMachineAsksTheServerWithTheWaitFlags)
{
    FreeMachineList();
    util_ChooseMachine(0x20);
    EXPECT_EQ(conn.count(8032), 0u);
    machineListBuilder b;
    installMachineList(b.add(5, "m", "pack").record());
    session().awaitOnly(0);
    util_ChooseMachine(0x20);
    EXPECT_EQ(session().awaited(), 0x30u);
    EXPECT_EQ(lastUserinfo().flags, uiAskChoice);
}

TEST_F(ChoiceStep, NextMachineWithNoCurrentEntryAnswersFalse)
{
    machineListBuilder b;
    installMachineList(b.add(5, "m", "pack").record());
    session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
    session().awaitOnly(0);
    session().setBuiltEntry(nullptr);
    EXPECT_FALSE(util_NextMachine(session(), false));
    session().awaitOnly(wfLayout);
    EXPECT_TRUE(util_NextMachine(session(), false));
    EXPECT_EQ(conn.count(8022), 0u);
}

// Past the server's count of discards (ten a minute) no choosing is sent:
// the server would send no layout. The choice step opens the dialog instead
// and the player is told.
TEST_F(ChoiceStep, ChoosingsPastTheServersCountAreNeverSent)
{
    machineListBuilder b;
    installMachineList(b.add(5, "m0", "pack").record());
    services.onlinePlay = true;
    for (int before : {9, 10}) {
        SCOPED_TRACE(before);
        bool const sent = before < 10;
        sessionDiscards().clear();
        for (int i = 0; i < before; ++i)
            ASSERT_TRUE(takeDiscard());
        session().awaitOnly(0x20);
        conn.sent.clear();
        seamsLog.log.clear();
        tag_SLOTS_USERINFO r = info(uiChooseNow);
        r.credit = 10;
        r.denomination = 25;
        r.bankroll = 250;
        deliver(r);
        EXPECT_EQ(conn.count(8022), sent ? 1u : 0u);
        EXPECT_EQ(session().awaited(), sent ? 0x1u : 0u);
        EXPECT_EQ(seamsLog.countOf("dialog floor"), sent ? 0u : 1u);
        EXPECT_EQ(seamsLog.countOf("messageBox Machine Choice|"), sent ? 0u : 1u);
    }
    // However a choosing is asked, one past the count never leaves.
    conn.sent.clear();
    tag_SLOTS_REQMCHARTWORK ask{};
    ask.machineId = 5;
    EXPECT_EQ(clientSend(ask), 0);
    EXPECT_EQ(conn.count(8022), 0u);
}

// Coming back to the machine last shown (a new session after the lobby, or
// after a reconnection) is no choosing: it is sent past the count, and
// counts nothing; another machine still counts and is still held back.
TEST_F(ChoiceStep, ComingBackToTheMachineLastShownIsNoChoosing)
{
    machineListBuilder b;
    installMachineList(b.add(5, "m0", "pack").add(6, "m1", "pack").record());
    services.onlinePlay = true;
    sessionDiscards().clear();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(takeDiscard());
    machineLastShown() = 5;
    struct row {
        int16_t machine;
        bool sent;
    } const rows[] = {{5, true}, {6, false}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.machine);
        session().awaitOnly(0x20);
        conn.sent.clear();
        seamsLog.log.clear();
        tag_SLOTS_USERINFO r = info(0x4000FFFF);
        r.machineId = c.machine;
        r.credit = 10;
        r.denomination = 25;
        r.bankroll = 250;
        deliver(r);
        EXPECT_EQ(conn.count(8022), c.sent ? 1u : 0u);
        EXPECT_EQ(seamsLog.countOf("messageBox Machine Choice|"), c.sent ? 0u : 1u);
    }
    EXPECT_EQ(sessionDiscards().count(Qor::mTimer::getCurTime()), 10u);
    machineLastShown() = 0;
}

// A choosing the server refused after all (its clock ahead of the
// client's) comes back as a non-fatal error: the client stops waiting for
// the layout; with no machine shown the player chooses again.
TEST_F(ChoiceStep, AChoosingTheServerRefusedIsNotWaitedFor)
{
    struct row {
        char const* name;
        bool fatal;
        uint32_t wait;
        bool machine;
        uint32_t waitAfter;
        size_t boxes;
        bool choosesAgain;
    } const rows[] = {
        {"at a machine", false, wfLayout, true, 0, 1, false},
        {"no machine yet", false, wfLayout, false, 0, 1, true},
        {"fatal: the server closes the connection", true, wfLayout, true, wfLayout, 0, false},
        {"no layout awaited", false, 0, true, 0, 0, false},
    };
    machineListBuilder b;
    installMachineList(b.add(5, "m0", "pack").record());
    std::string text = "Machines have been chosen too often in the last minute. Please try again in a minute.";
    for (row const& c : rows) {
        SCOPED_TRACE(c.name);
        session().setMachineLayout(c.machine ? std::make_unique<tag_SLOTS_MACHINEINFO_LOC>() : nullptr);
        session().awaitOnly(c.wait);
        conn.sent.clear();
        seamsLog.log.clear();
        seamsLog.lastBoxClose = nullptr;
        tag_SLOTS_ERROR e{text.data(), c.fatal};
        deliver(e);
        EXPECT_EQ(session().awaited(), c.waitAfter);
        EXPECT_EQ(seamsLog.countOf("messageBox Machine Choice|" + text), c.boxes);
        EXPECT_EQ(seamsLog.lastBoxClose != nullptr, c.choosesAgain);
        if (seamsLog.lastBoxClose) {
            seamsLog.lastBoxClose();
            EXPECT_EQ(lastUserinfo().flags, uiAskChoice);
            EXPECT_TRUE(session().awaits(0x4));
        }
        FreeMachineLayout();
    }
    // A server's text is cut to what a box shows.
    std::string hostile(70000, 'x');
    session().awaitOnly(wfLayout);
    seamsLog.log.clear();
    tag_SLOTS_ERROR e{hostile.data(), false};
    deliver(e);
    EXPECT_EQ(seamsLog.countOf("messageBox Machine Choice|" + std::string(kServerLineMost, 'x')), 1u);
}

// A machine list the server refused (asked for too often) is asked for
// again until one comes, whether or not the server answers the asking
// again (it tells a connection once a minute and is silent after that);
// the player is told once, not at every refusal.
TEST_F(ChoiceStep, AMachineListTheServerRefusedIsAskedForAgain)
{
    const unsigned long askList = qvIdOf<tag_SLOTS_REQMCHLIST>.wire;
    FreeMachineList();
    session().awaitOnly(wfCasinoFloor);
    conn.sent.clear();
    seamsLog.log.clear();
    std::string text = "Machine list busy; asking again in a moment.";
    tag_SLOTS_ERROR e{text.data(), false};
    deliver(e);
    for (size_t round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        if (round == 2)
            deliver(e); // a second refusal neither tells again nor asks twice
        EXPECT_EQ(seamsLog.countOf("messageBox Machine Choice|" + text), 1u);
        testkit::advance(kMachineListRetryMs - 100);
        EXPECT_EQ(conn.count(askList), round - 1);
        testkit::advance(100);
        EXPECT_EQ(conn.count(askList), round);
    }
    // The list came: no more asking.
    machineListBuilder b;
    installMachineList(b.add(5, "m0", "pack").record());
    deliver(e);
    testkit::advance(3 * kMachineListRetryMs);
    EXPECT_EQ(conn.count(askList), 4u);
}

TEST_F(ChoiceStep, MachineIdUpdatesTheServer)
{
    UpdateMachineId(g_client->state, 1234);
    tag_SLOTS_USERINFO r = lastUserinfo();
    EXPECT_EQ(r.flags, uiMachineId);
    EXPECT_EQ(r.machineId, 1234);
    EXPECT_EQ(r.credit, 0);
}

} // namespace dialogue_test_unit
