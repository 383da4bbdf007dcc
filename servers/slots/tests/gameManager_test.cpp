// The game messages through the game manager, as a client sends them: the
// machine list, machine choice with its layout and results, the script
// sub-commands and the settings record, with the checks on money, discards
// and steering.
#include "gameManager.h"

#include <filesystem>
#include <fstream>

#include "choosingLimits.h"
#include "slotsDataBits.h"
#include "slotsDropLogs.h"
#include "testSpin.h"
#include "spinKit.h"

namespace gameManager_test_unit {

namespace {

using namespace slotstest;

class Game : public SpinFixture {
protected:
    slotsSettings settings;
    GameManager gm{settings, ctx.users};

    void send(unsigned long id, void* record) { gm.onMessage(id, record, &conn, 0); }
    void choose(uint32_t id)
    {
        tag_SLOTS_REQMCHARTWORK r{id, 0};
        send(slotsMsg::SLOTS_REQMCHARTWORK.wire, &r);
    }
    void script(std::vector<int32_t> words)
    {
        tag_SLOTS_SCRIPTMSG m{int16_t(words.size()), words.data()};
        send(slotsMsg::SLOTS_SCRIPTMSG.wire, &m);
    }
    tag_SLOTS_USERINFO info(uint32_t flags)
    {
        tag_SLOTS_USERINFO r{};
        r.flags = flags;
        r.text1 = r.text2 = empty;
        return r;
    }
    char empty[1] = {0};
};

TEST_F(Game, MachineListHasEveryOfferedMachineOnce)
{
    tag_SLOTS_REQMCHLIST req{0};
    send(slotsMsg::SLOTS_REQMCHLIST.wire, &req);
    auto* list = conn.get<tag_SLOTS_MCHLIST>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 239);
    EXPECT_EQ(list->machines[0].machineId, 8101u);
    EXPECT_EQ(list->machines[238].machineId, 2027u);
    EXPECT_STREQ(list->machines[238].classes[0].pack, "pemlix");
    for (int i = 0; i < 239; ++i) {
        EXPECT_EQ(list->machines[i].classCount, 1);
        EXPECT_EQ(list->machines[i].classes[0].values[0], 0u);
        uint32_t id = list->machines[i].machineId;
        EXPECT_FALSE(id >= 2051 && id <= 2054) << id; // made on request, never offered
    }
    EXPECT_STREQ(list->machines[0].classes[0].classCode, "DRUV08_MELPO");
}

TEST_F(Game, MachineChoiceSendsLayoutThenNumberedResults)
{
    struct Case {
        uint32_t asked, machine;
        size_t results;
    } cases[] = {{2014, 2014, 20}, {7002, 7002, 60}, {3001, 3001, 10}, {12345, 1001, 10}, {0, 1001, 10}};
    int32_t next = 0;
    for (const Case& c : cases) {
        conn.clear();
        choose(c.asked);
        ASSERT_FALSE(conn.sent.empty());
        EXPECT_EQ(conn.sent[0].id, 8030u);
        EXPECT_EQ(conn.get<tag_SLOTS_MACHINEINFO>()->MachineID, int16_t(c.machine));
        ASSERT_EQ(conn.count(slotsMsg::SLOTS_RESULT), c.results) << c.asked;
        for (size_t i = 0; i < c.results; ++i)
            EXPECT_EQ(conn.get<tag_SLOTS_RESULT>(i)->number, next++);
        EXPECT_EQ(p->resultQueue.size(), c.results);
    }
}

TEST_F(Game, DiscardsAreLimitedToTenAMinute)
{
    for (int i = 0; i < 10; ++i)
        choose(i % 2 ? 3001 : 1001);
    EXPECT_EQ(p->machine->machineId, 3001u);
    conn.clear();
    choose(1001);
    // No layout and no results; the client is told, not dropped.
    ASSERT_EQ(conn.sent.size(), 1u);
    ASSERT_NE(conn.get<tag_SLOTS_ERROR>(), nullptr);
    EXPECT_FALSE(conn.get<tag_SLOTS_ERROR>()->fatal);
    EXPECT_STREQ(conn.get<tag_SLOTS_ERROR>()->text,
                 "Machines have been chosen too often in the last minute. Please try again in a minute.");
    EXPECT_EQ(p->machine->machineId, 3001u);
    // A flood of them makes one line a minute, with its count. Each refusal
    // is answered up to the most an honest client meets in a minute; past
    // them the connection is closed, not answered on and on.
    EXPECT_FALSE(gm.refusalFlood(&conn, 0));
    for (int i = 0; i < 100; ++i)
        choose(1001);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_ERROR), size_t(GameManager::kChoosingRefusalsAnswered));
    EXPECT_TRUE(gm.refusalFlood(&conn, 0));
    size_t lines = 0;
    for (const std::string& l : world().log)
        lines += l.find("re-make requests over the player's allowance ignored") != std::string::npos;
    EXPECT_EQ(lines, 1u) << logText();
    world().now += 60000;
    choose(1001);
    EXPECT_EQ(p->machine->machineId, 1001u);
    ignoredRemakes().flush(world().now);
    EXPECT_TRUE(logHas("WARNING: result re-make requests over the player's allowance ignored: 100 since the last"))
        << logText();
}

// The ten choosings a minute are the player's, not the login's: a named
// player's follow the name to a new connection, and outlast a restart (the
// file of the last minute's). A guest has ten of his own, whoever else is
// behind his address; the address's guests together have a hundred.
TEST_F(Game, DiscardsFollowThePlayerAcrossLoginsAndRestarts)
{
    auto chooseOn = [&](recordingConnection& c, uint32_t machine = 3001) {
        c.clear();
        tag_SLOTS_REQMCHARTWORK r{machine, 0};
        gm.onMessage(slotsMsg::SLOTS_REQMCHARTWORK.wire, &r, &c, 0);
        return c.count(slotsMsg::SLOTS_MACHINEINFO) == 1;
    };
    recordingConnection annAgain, bob, guestA, guestB, guestElsewhere;
    noteConnectionAddress(&guestA, "player@10.0.0.1:4100");
    noteConnectionAddress(&guestB, "player@10.0.0.1:4101");
    noteConnectionAddress(&guestElsewhere, "player@10.0.0.2:4100");
    newPlayer("Guest~1", &guestA, 0);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(chooseOn(conn, i % 2 ? 3001 : 1001));
        ASSERT_TRUE(chooseOn(guestA, i % 2 ? 3001 : 1001));
    }
    EXPECT_FALSE(chooseOn(conn, 1001)) << "Ann's eleventh";
    EXPECT_FALSE(chooseOn(guestA, 1001)) << "the first guest's eleventh";
    ctx.users.remove(p, true, true);
    newPlayer("Ann", &annAgain, 0);
    newPlayer("Bob", &bob, 0);
    newPlayer("Guest~2", &guestB, 0);
    newPlayer("Guest~3", &guestElsewhere, 0);
    struct row {
        const char* who;
        recordingConnection* c;
        bool allowed;
    } const rows[] = {
        {"Ann logged in again", &annAgain, false},
        {"another player", &bob, true},
        {"the first guest, still here", &guestA, false},
        {"another guest from the same address", &guestB, true},
        {"a guest from another address", &guestElsewhere, true},
    };
    for (const row& r : rows)
        EXPECT_EQ(chooseOn(*r.c, 1001), r.allowed) << r.who;

    // The host stops and starts again half a minute later.
    saveChoosings(world().now, true);
    clearChoosings();
    world().wall += 30;
    world().now += 123457; // a new process's clock
    loadChoosings(world().now);
    for (const row& r : rows)
        EXPECT_EQ(chooseOn(*r.c, 7002), r.allowed) << "after the restart: " << r.who;
    world().wall += 31;
    world().now += 31000;
    EXPECT_TRUE(chooseOn(annAgain, 1001));
    EXPECT_TRUE(chooseOn(guestA, 2014));

    // A damaged file: the whole lines count, the file is moved aside.
    std::ofstream(dataFile("druvslots.choices"))
        << std::to_string(world().wall) + " " + std::to_string(world().wall) + "\tname:eve\n"
        << "12x\tname:ann\n"
        << "9000000000000000000\tname:zed\n" // from the future (a clock set back): counts as now
        << "\n";
    loadChoosings(world().now);
    EXPECT_TRUE(logHas("ERROR: the machine choosings file")) << logText();
    EXPECT_TRUE(std::filesystem::exists(dataFile("druvslots.choices.bad")));
    EXPECT_TRUE(choosingAllowed("name:ann", world().now));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(choosingAllowed("name:eve", world().now));
    EXPECT_FALSE(choosingAllowed("name:eve", world().now));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(choosingAllowed("name:zed", world().now));
    EXPECT_FALSE(choosingAllowed("name:zed", world().now));
    for (recordingConnection* c : {&guestA, &guestB, &guestElsewhere})
        forgetConnectionAddress(c);
}

// The guests behind one address (a café's NAT, every player of a host run
// on loopback) each have their own ten; what they share is the address's
// hundred, which a guest coming back again and again under new names
// meets, while a guest from elsewhere never does.
TEST_F(Game, GuestsBehindOneAddressEachHaveTheirOwnShare)
{
    std::vector<std::unique_ptr<recordingConnection>> conns;
    auto guestAt = [&](const char* address) {
        conns.push_back(std::make_unique<recordingConnection>());
        recordingConnection* c = conns.back().get();
        noteConnectionAddress(c, std::string("player@") + address + ":4100");
        newPlayer(("Guest~" + std::to_string(conns.size() + 10)).c_str(), c, 0);
        return c;
    };
    // Each choosing is of a machine the guest is not at: a new choosing.
    auto chooses = [&](recordingConnection* c, uint32_t machine) {
        auto* pl = static_cast<SlotsPlayer*>(ctx.users.find(c, 0));
        if (pl->machine && pl->machine->machineId == machine)
            machine = machine == 1001 ? 3001 : 1001;
        c->clear();
        tag_SLOTS_REQMCHARTWORK r{machine, 0};
        gm.onMessage(slotsMsg::SLOTS_REQMCHARTWORK.wire, &r, c, 0);
        return c->count(slotsMsg::SLOTS_MACHINEINFO) == 1;
    };
    // The honest guest is seated and plays one machine; a guest beside him,
    // from his address, chooses as fast as he may.
    recordingConnection* honest = guestAt("10.0.0.1");
    ASSERT_TRUE(chooses(honest, 1001));
    recordingConnection* greedy = guestAt("10.0.0.1");
    size_t greedyGot = 0;
    for (int i = 0; i < 20; ++i)
        greedyGot += chooses(greedy, i % 2 ? 1001 : 3001);
    EXPECT_EQ(greedyGot, size_t(kChoosingsPerWindow)) << "his own ten";
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(chooses(honest, i % 2 ? 1001 : 3001)) << "the honest guest's choosing " << i + 2;
    // Guest after guest from that address: the address's hundred, no more;
    // a guest from elsewhere is not touched by it.
    size_t spent = 20;
    for (int g = 0; g < 10; ++g) {
        recordingConnection* churner = guestAt("10.0.0.1");
        for (int i = 0; i < 11; ++i)
            spent += chooses(churner, i % 2 ? 3001 : 1001);
    }
    EXPECT_EQ(spent, size_t(kAddressChoosingsPerWindow));
    EXPECT_FALSE(chooses(guestAt("10.0.0.1"), 1001)) << "the address's bound";
    EXPECT_TRUE(chooses(guestAt("10.0.0.2"), 3001)) << "another address's guest";
    for (auto& c : conns)
        forgetConnectionAddress(c.get());
}

// A player who comes back (a new connection, a restart of the host) to the
// machine he was at makes no new choosing: ten reconnects a minute leave
// him his machine and his ten choosings of others. A client cannot make
// another machine "the one he was at" by telling the server so.
TEST_F(Game, ComingBackToOnesMachineIsNoNewChoosing)
{
    choose(2014);
    ASSERT_EQ(p->machine->machineId, 2014u);
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        PlayerRecord rec = p->toRecord();
        ctx.users.remove(p, true, true);
        conn.clear();
        p = newPlayer("Ann", &conn, 0);
        p->applyRecord(rec, 2);
        choose(2014);
        ASSERT_EQ(conn.count(slotsMsg::SLOTS_MACHINEINFO), 1u);
        ASSERT_EQ(p->machine->machineId, 2014u);
        // Asking again for the machine he is at costs nothing either.
        choose(2014);
        ASSERT_EQ(conn.count(slotsMsg::SLOTS_MACHINEINFO), 2u);
    }
    // Nine other machines are still his to choose (the first was 2014).
    for (int i = 0; i < 9; ++i) {
        conn.clear();
        choose(i % 2 ? 2014 : 3001);
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_MACHINEINFO), 1u) << i;
    }
    conn.clear();
    choose(1001);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_MACHINEINFO), 0u) << "his eleventh";
    // The settings record names a machine: it is where the client shows
    // him, not where he was.
    world().now += kChoosingWindowMs;
    for (int i = 0; i < 10; ++i)
        choose(i % 2 ? 3001 : 1001);
    PlayerRecord rec = p->toRecord();
    ctx.users.remove(p, true, true);
    p = newPlayer("Ann", &conn, 0);
    p->applyRecord(rec, 2);
    tag_SLOTS_USERINFO told = info(0x40000000u | 0x10);
    told.machineId = 7002;
    send(slotsMsg::SLOTS_USERINFO.wire, &told);
    conn.clear();
    choose(7002);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_MACHINEINFO), 0u);
}

// A small request with a reply of many kilobytes: each connection (and
// each routed player of a proxy) may ask a few times a minute. The first
// over the rate in a window is told so (not fatal), the rest cost nothing
// (no answer), and one that goes on asking past the refusals an honest
// client makes is marked for closing; the count goes with its connection:
// a new connection made where an old one was starts afresh.
TEST_F(Game, MachineListsAreRatedPerConnection)
{
    tag_SLOTS_REQMCHLIST req{0};
    for (uint32_t i = 0; i < GameManager::kListsPerWindow + 3; ++i)
        send(slotsMsg::SLOTS_REQMCHLIST.wire, &req);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_MCHLIST), size_t(GameManager::kListsPerWindow));
    ASSERT_EQ(conn.count(slotsMsg::SLOTS_ERROR), 1u) << "one notice a window";
    EXPECT_FALSE(conn.get<tag_SLOTS_ERROR>()->fatal);
    EXPECT_STREQ(conn.get<tag_SLOTS_ERROR>()->text, kMachineListRefused);
    // Another routed player and another connection have their own rate.
    gm.onMessage(slotsMsg::SLOTS_REQMCHLIST.wire, &req, &conn, 7);
    recordingConnection other;
    gm.onMessage(slotsMsg::SLOTS_REQMCHLIST.wire, &req, &other, 0);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_MCHLIST), size_t(GameManager::kListsPerWindow) + 1);
    EXPECT_EQ(other.count(slotsMsg::SLOTS_MCHLIST), 1u);
    // Asking on and on past the refusal: closed, never answered.
    EXPECT_FALSE(gm.refusalFlood(&conn, 0));
    for (uint32_t i = 4; i <= GameManager::kListRefusalsBeforeClose; ++i)
        send(slotsMsg::SLOTS_REQMCHLIST.wire, &req);
    EXPECT_FALSE(gm.refusalFlood(&conn, 0)) << "an honest client's asking again";
    send(slotsMsg::SLOTS_REQMCHLIST.wire, &req);
    EXPECT_TRUE(gm.refusalFlood(&conn, 0));
    EXPECT_FALSE(gm.refusalFlood(&conn, 7));
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_ERROR), 1u);
    world().now += GameManager::kListWindowMs;
    send(slotsMsg::SLOTS_REQMCHLIST.wire, &req);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_MCHLIST), size_t(GameManager::kListsPerWindow) + 2);
    EXPECT_FALSE(gm.refusalFlood(&conn, 0)) << "a new window";
    machineListDrops().flush(world().now);
    EXPECT_TRUE(logHas("WARNING: machine-list requests over a connection's rate refused")) << logText();

    // The connection went; a new one at the same address asks.
    for (uint32_t i = 0; i < GameManager::kListsPerWindow; ++i)
        send(slotsMsg::SLOTS_REQMCHLIST.wire, &req);
    gm.forgetConnection(&conn, 0);
    conn.clear();
    send(slotsMsg::SLOTS_REQMCHLIST.wire, &req);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_MCHLIST), 1u);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_ERROR), 0u);
}

// The operator's bounds on what a spin may stake: a bet above the largest
// bet, or at a denomination not offered, is refused like any invalid bet
// (nothing played or charged, the money resynchronised, the results again).
TEST_F(Game, OperatorBetLimitsRefuseSpinsLikeAnyInvalidBet)
{
    struct Case {
        const char* what;
        std::vector<int32_t> offered;
        int64_t maxBetCents;
        int32_t coins;
        bool played;
    } cases[] = {
        {"no bound", {}, 0, 5, true},
        {"at the bound", {}, 300, 3, true},
        {"above the bound", {}, 300, 4, false},
        {"a cent above", {}, 499, 5, false},
        {"denomination not offered", {1, 5, 25}, 0, 1, false},
        {"denomination offered", {25, 100}, 0, 1, true},
    };
    for (const Case& c : cases) {
        settings.bets = betLimits();
        if (!c.offered.empty())
            settings.bets.denominations = c.offered;
        settings.bets.maxBetCents = c.maxBetCents;
        world().now += 60000;
        choose(1001);
        p->setCreditAt(p->credit(), 100);
        p->setCredit(400);
        const int64_t bankroll = p->bankrollCents();
        conn.clear();
        script({110, 0, c.coins});
        const bool resync = conn.count(slotsMsg::SLOTS_USERINFO) == 1 &&
                            conn.get<tag_SLOTS_USERINFO>()->flags == slotsUserInfoFlag::moneyResync;
        EXPECT_EQ(resync, !c.played) << c.what;
        if (!c.played) {
            EXPECT_EQ(p->credit(), 400) << c.what;
            EXPECT_EQ(p->bankrollCents(), bankroll) << c.what;
            EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 10u) << c.what;
        }
    }
}

TEST_F(Game, OnlyOfferedDenominationsMayBeChosen)
{
    settings.bets.denominations = {1, 5, 25};
    struct Case {
        int32_t denomination;
        bool taken;
    } cases[] = {{25, true}, {100, false}, {5, true}, {10000, false}, {1, true}};
    for (const Case& c : cases) {
        const int32_t before = p->denomination();
        conn.clear();
        tag_SLOTS_USERINFO set = info((slotsUserInfoFlag::setForm | slotsUserInfoFlag::denomination));
        set.denomination = c.denomination;
        send(slotsMsg::SLOTS_USERINFO.wire, &set);
        EXPECT_EQ(p->denomination(), c.taken ? c.denomination : before) << c.denomination;
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), c.taken ? 0u : 1u) << c.denomination;
    }
    // Credits at a denomination kept from before the offer changed are refused.
    p->setCreditAt(p->credit(), 100);
    conn.clear();
    script({101, 10});
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), 1u);
}

std::unique_ptr<SlotsMachine> failingMaker()
{
    throw std::bad_alloc();
}

TEST_F(Game, MachineThatCannotBeMadeIsLogged)
{
    machineFactory::add(4242, failingMaker);
    choose(4242);
    EXPECT_EQ(p->machine, nullptr);
    EXPECT_TRUE(conn.sent.empty());
    EXPECT_TRUE(logHas("ERROR: out of memory while handling message 8022")) << logText();
    script({110, 0, 1});
    EXPECT_TRUE(conn.sent.empty());
}

TEST_F(Game, CreditsAreLoadedOnlyWithinTheBankroll)
{
    choose(1001);
    conn.clear();
    script({101, 25000}); // 25,000 x 100 = the whole bankroll
    EXPECT_EQ(p->credit(), 25000);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), 0u);
    script({101, 25001});
    script({101, -1});
    EXPECT_EQ(p->credit(), 25000);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), 2u);
    EXPECT_EQ(conn.get<tag_SLOTS_USERINFO>(1)->credit, 25000);
    script({102, 500}); // no award held
    EXPECT_EQ(p->credit(), 25000);
    p->ledger.award = 30;
    script({102, 20});
    script({102, 20});
    EXPECT_EQ(p->credit(), 25020);
    EXPECT_EQ(p->ledger.award, 10);
    script({101}); // too short: ignored
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), 4u);
}

TEST_F(Game, ResultDiscardingCommandsNeedTheirMachineOrPermission)
{
    struct Case {
        const char* what;
        uint32_t machine;
        std::vector<int32_t> words;
        bool sysop;
        size_t results;
    } cases[] = {
        {"reload on the two-strip machine", 7003, {103, 1}, false, 10},
        {"reload elsewhere", 1001, {103, 1}, false, 0},
        {"steering without permission", 1001, {140, 5}, false, 0},
        {"steering as sysop", 1001, {140, 5}, true, 10},
        {"steering 0 sends nothing", 1001, {140, 0}, true, 0},
        {"preset layout below 3", 7001, {120, 2}, true, 0},
        {"preset layout without permission", 7001, {120, 3}, false, 0},
        {"preset layout (none prepared: ten fresh)", 7001, {120, 3}, true, 10},
        {"update for another machine", 1001, {130}, false, 0},
    };
    for (const Case& c : cases) {
        world().now += 60000;
        choose(c.machine);
        p->dataBits = c.sysop ? sysopBit : 0;
        conn.clear();
        script(c.words);
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), c.results) << c.what;
        EXPECT_EQ(p->resultQueue.size(), 10u) << c.what;
    }
    settings.allowSteering = true;
    p->dataBits = 0;
    conn.clear();
    script({140, 12});
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 10u);
}

TEST_F(Game, SettingsAnswerHoldsThePlayersValues)
{
    tag_SLOTS_USERINFO ask = info(slotsUserInfoFlag::askAll);
    ask.credit = 77;
    ask.text1 = const_cast<char*>("ignored");
    send(slotsMsg::SLOTS_USERINFO.wire, &ask);
    auto* r = conn.get<tag_SLOTS_USERINFO>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->flags, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::allFields));
    EXPECT_EQ(r->credit, 400);
    EXPECT_EQ(r->denomination, 100);
    EXPECT_EQ(r->bankroll, 2500000);
    EXPECT_EQ(r->bankroll2, 2500000);
    EXPECT_EQ(r->billions, 0);
    EXPECT_EQ(r->soundFlags, 15);
    EXPECT_EQ(r->spinSpeed, 1);
    EXPECT_EQ(r->lines, 1);
    EXPECT_EQ(r->betPerLine, 1);
    EXPECT_EQ(r->magnifyHint, 1);
    EXPECT_EQ(r->highPayWarning, 1);
    EXPECT_EQ(r->highPay, 0);
    EXPECT_STREQ(r->text1, "");
    EXPECT_STREQ(r->text2, "");

    conn.clear();
    tag_SLOTS_USERINFO partial = info((slotsUserInfoFlag::getForm | slotsUserInfoFlag::credit));
    partial.denomination = 9;
    send(slotsMsg::SLOTS_USERINFO.wire, &partial);
    EXPECT_EQ(conn.get<tag_SLOTS_USERINFO>()->denomination, 9); // not asked for: as sent
}

TEST_F(Game, SettingsChangesAreCheckedAgainstTheServersMoney)
{
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t denomination, credit;
        bool refused;
        int32_t denomAfter, creditAfter;
    } cases[] = {
        {"credit and denomination",
         (slotsUserInfoFlag::setForm | slotsUserInfoFlag::denomination | slotsUserInfoFlag::credit), 25, 1000, false,
         25, 1000},
        {"denomination not offered", (slotsUserInfoFlag::setForm | slotsUserInfoFlag::denomination), 20, 0, true, 100,
         400},
        {"credits beyond the bankroll", (slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit), 0, 25001, true, 100,
         400},
        {"negative credits", (slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit), 0, -1, true, 100, 400},
        {"the bankroll bit", (slotsUserInfoFlag::setForm | slotsUserInfoFlag::bankroll), 0, 0, true, 100, 400},
        {"lines and bet per line are read only",
         (slotsUserInfoFlag::setForm | slotsUserInfoFlag::lines | slotsUserInfoFlag::betPerLine), 0, 0, false, 100,
         400},
    };
    for (const Case& c : cases) {
        p->setCreditAt(p->credit(), 100);
        p->setCredit(400);
        conn.clear();
        tag_SLOTS_USERINFO set = info(c.flags);
        set.denomination = c.denomination;
        set.credit = c.credit;
        set.bankroll = 999999999;
        set.billions = 99;
        set.lines = 40;
        send(slotsMsg::SLOTS_USERINFO.wire, &set);
        EXPECT_EQ(p->denomination(), c.denomAfter) << c.what;
        EXPECT_EQ(p->credit(), c.creditAfter) << c.what;
        EXPECT_EQ(p->bankrollCents(), 2500000) << c.what;
        EXPECT_EQ(p->lastLines, 1) << c.what;
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), c.refused ? 1u : 0u) << c.what;
    }
}

TEST_F(Game, HighPayChoiceRefillsOnlyForItsMachineAndPermittedPlayers)
{
    choose(2014);
    tag_SLOTS_USERINFO set = info((slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPay));
    set.highPay = 1;
    set.machineId = 2014;
    conn.clear();
    send(slotsMsg::SLOTS_USERINFO.wire, &set);
    EXPECT_EQ(p->bHighPay, 0); // not an operator
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 0u);
    p->dataBits = sysopBit;
    send(slotsMsg::SLOTS_USERINFO.wire, &set);
    EXPECT_EQ(p->bHighPay, 1);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 20u);
    conn.clear();
    set.machineId = 2013;
    send(slotsMsg::SLOTS_USERINFO.wire, &set);
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 0u);
}

// The client flushes its queue for a high-pay change only when the server
// said it takes one; a change it does not take is answered with the
// setting as it stands, and the queue stays.
TEST_F(Game, HighPayIsOfferedExactlyWhereAChangeIsTaken)
{
    struct Case {
        const char* what;
        bool allowSteering, sysop;
        int32_t stored;
        bool offered;
        int16_t shown;
    } cases[] = {
        {"steering off", false, false, 0, false, 0},
        {"steering off, high pay kept from before", false, false, 1, false, 0},
        {"steering on", true, false, 0, true, 0},
        {"steering on, high pay on", true, false, 1, true, 1},
        {"an operator", false, true, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.allowSteering = c.allowSteering;
        p->dataBits = c.sysop ? sysopBit : 0;
        p->bHighPay = c.stored;
        world().now += 60000;
        choose(1001);
        conn.clear();
        tag_SLOTS_USERINFO ask = info(slotsUserInfoFlag::askAll);
        send(slotsMsg::SLOTS_USERINFO.wire, &ask);
        auto* answer = conn.get<tag_SLOTS_USERINFO>();
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->highPayOffered, c.offered);
        EXPECT_EQ(answer->highPay, c.shown);

        conn.clear();
        tag_SLOTS_USERINFO change = info((slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPay));
        change.highPay = int16_t(!c.shown);
        change.machineId = 1001;
        send(slotsMsg::SLOTS_USERINFO.wire, &change);
        EXPECT_EQ(p->bHighPay != 0, c.offered ? !c.shown : false);
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), c.offered ? 10u : 0u);
        EXPECT_EQ(p->resultQueue.size(), 10u);
        if (c.offered) {
            EXPECT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), 0u);
        } else {
            ASSERT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), 1u);
            EXPECT_EQ(conn.get<tag_SLOTS_USERINFO>()->flags, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPay));
            EXPECT_EQ(conn.get<tag_SLOTS_USERINFO>()->highPay, 0);
            EXPECT_FALSE(conn.get<tag_SLOTS_USERINFO>()->highPayOffered);
        }
    }
}

TEST_F(Game, MachineBoundUpdatesReachOnlyTheirMachine)
{
    machineFactory::add(8025, makeTestMachine<8025>);
    choose(8025);
    auto& m = *static_cast<testMachine*>(p->machine.get());
    script({134, 3, 9});
    script({133});
    script({134, 3});    // too short
    script({136, 1, 2}); // another machine's
    ASSERT_EQ(m.updates.size(), 2u);
    EXPECT_EQ(m.updates[0], (std::vector<int>{134, 3, 9, 0, 0}));
    EXPECT_EQ(m.updates[1], (std::vector<int>{133, 0, 0, 0, 0}));
}

TEST_F(Game, MessagesFromConnectionsWithoutAPlayerAreIgnored)
{
    recordingConnection stranger;
    std::vector<int32_t> words = {110, 0, 1};
    tag_SLOTS_SCRIPTMSG m{3, words.data()};
    EXPECT_EQ(gm.onMessage(slotsMsg::SLOTS_SCRIPTMSG.wire, &m, &stranger, 0), 1);
    tag_SLOTS_REQMCHARTWORK r{1001, 0};
    EXPECT_EQ(gm.onMessage(slotsMsg::SLOTS_REQMCHARTWORK.wire, &r, &stranger, 0), 1);
    EXPECT_EQ(gm.onMessage(slotsMsg::SLOTS_SETCREDIT.wire, &r, &conn, 0), 1);
    EXPECT_TRUE(stranger.sent.empty());
    EXPECT_TRUE(conn.sent.empty());
}

// The money records a machine script makes the client send (the credit
// reset to 400, a new denomination, a steering request) meet the server's
// own money: what fits is taken, what does not is answered with the
// server's credit, denomination and bankroll, and the bankroll the client
// sends is never taken.
TEST_F(Game, ClientScriptMoneyIsTakenOnlyWithinTheServersBankroll)
{
    choose(1001);
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t denomination, credit, bankroll;
        bool refused;
        int32_t denomAfter, creditAfter;
    } cases[] = {
        {"credit reset", (slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit), 0, 400, 0, false, 100, 400},
        {"denomination within the bankroll",
         (slotsUserInfoFlag::setForm | slotsUserInfoFlag::denomination | slotsUserInfoFlag::credit), 25, 100000, 0,
         false, 25, 100000},
        {"denomination beyond it",
         (slotsUserInfoFlag::setForm | slotsUserInfoFlag::denomination | slotsUserInfoFlag::credit), 25, 100001, 0,
         true, 100, 400},
        {"credits with a bankroll of the client's", slotsUserInfoFlag::moneyResync, 100, 30000, 999999999, true, 100,
         400},
    };
    for (const Case& c : cases) {
        p->setCreditAt(p->credit(), 100);
        p->setCredit(400);
        conn.clear();
        tag_SLOTS_USERINFO set = info(c.flags);
        set.denomination = c.denomination;
        set.credit = c.credit;
        set.bankroll = c.bankroll;
        send(slotsMsg::SLOTS_USERINFO.wire, &set);
        EXPECT_EQ(p->denomination(), c.denomAfter) << c.what;
        EXPECT_EQ(p->credit(), c.creditAfter) << c.what;
        EXPECT_EQ(p->bankrollCents(), 2500000) << c.what;
        ASSERT_EQ(conn.count(slotsMsg::SLOTS_USERINFO), c.refused ? 1u : 0u) << c.what;
        if (c.refused) {
            auto* r = conn.get<tag_SLOTS_USERINFO>();
            EXPECT_EQ(r->flags, slotsUserInfoFlag::moneyResync) << c.what;
            EXPECT_EQ(r->credit, 400) << c.what;
            EXPECT_EQ(r->denomination, 100) << c.what;
            EXPECT_EQ(r->bankroll, 2500000) << c.what;
        }
    }
    // Steering asked by a player without permission changes no result.
    world().now += 60000;
    conn.clear();
    const resultRing before = p->resultQueue;
    script({140, 5});
    EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), 0u);
    ASSERT_EQ(p->resultQueue.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(p->resultQueue[i].number, before[i].number);
}

} // namespace

} // namespace gameManager_test_unit
