// The client built-in table: its rows against the published index order,
// the calling convention, the bound words shared with the client, the
// bankroll OffsetCredit moves, the requests to leave, and the handle table.
#include "recordingHost.h"

namespace clientTable_test_unit {

using namespace scriptkit;

// Checks the built-in table, the binding of script words, leave requests, bankroll arithmetic,
// argument checks and handles. Tests that need a script build a fresh Client, load a few lines of
// script assembly, fire events or call a built-in, then compare words, registers and the shared
// log. The included list fills this array: too many names fail to compile, and too few leave null
// entries that the name comparison reports.
char const* const kPublished[247] = {
#include "clientNames.inc"
};

TEST(ClientTable, RowsFollowThePublishedIndexOrder)
{
    ASSERT_EQ(kClientBuiltinCount, 247);
    ASSERT_EQ(kLibraryBuiltinCount, 20);
    // Position and stored index must agree, so a row inserted or dropped shows up from the first
    // shifted index on.
    for (int i = 0; i < 247; ++i) {
        EXPECT_EQ(kClientBuiltins[i].index, i);
        EXPECT_STREQ(kClientBuiltins[i].name, kPublished[i]) << i;
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(kLibraryBuiltins[i].index, i);
    // An index just past the end and a negative one both have to give the do-nothing function.
    EXPECT_EQ(getclientfunc(247), &donothing);
    EXPECT_EQ(getclientfunc(-1), &donothing);
    EXPECT_EQ(getclientfunc(1), &donothing); // not bound yet
    EXPECT_NE(getclientfunc(0), &donothing);
    EXPECT_NE(getclientfunc(53), &donothing);
    EXPECT_NE(getclientfunc(58), &donothing);
    for (int i = 151; i <= 154; ++i)
        EXPECT_EQ(getclientfunc(i), &donothing) << i;
}

// One script machine with its recording host. Member order matters: client takes references to
// m.vm and host, so both come before it. The host and the trace sink write to the same log, which
// lets a test check host calls and script traces as one sequence. Both hold pointers into this
// object, so it must stay where it was built.
struct Client {
    Machine m;
    RecordingHost host;
    ClientScript client{m.vm, host};
    std::vector<std::string> log;

    Client()
    {
        host.log = &log;
        m.vm.setTraceSink([this](std::string const& t) { log.push_back(t); });
    }
};

// Function 0 runs on load and lays out 72 words, 288 bytes, exactly wordAt::end, so the binding
// just succeeds. Offset 64 is wordAt::credit: addCredit adds 5 there and traces the result. Events
// 1, 2 and 3 of type 1 reach the three other functions.
constexpr char const* kBinding =
    ".func 0 init\n  repdata 72 u32 0\n  call client.InitGlobalMemory\n  ret\n"
    ".func 1 addCredit\n  add [g+64], #5\n  mov r1, [g+64]\n  call lib.mc_TRACE1\n  ret\n"
    ".func 2 lobby\n  call client.GotoLobby\n  ret\n"
    ".func 3 quit\n  call client.ExitApp\n  ret\n"
    ".event 1 1 addCredit\n.event 1 2 lobby\n.event 1 3 quit\n";

TEST(ClientTable, BoundWordsCrossBothWaysAtOnce)
{
    Client c;
    c.host.hold.tempcredit = 400;
    c.host.hold.tempstakeValue = 25;
    c.host.hold.tempnLines = 9;
    c.host.hold.tempg_nLastCredit = 380;
    // 3 * 10^9 + 5 cents, too much for one 32-bit word, so the split into units 5 and billions 3
    // is really exercised.
    c.host.hold.tempBankroll = qvMoney::Money::cents(INT64_C(3000000005));
    *c.host.figs.artrez = '1';
    ASSERT_EQ(c.m.load(kBinding), 1);
    EXPECT_EQ(c.m.g(52), 5); // the bankroll as the script's two words
    EXPECT_EQ(c.m.g(56), 3);
    EXPECT_EQ(c.m.g(64), 400);
    EXPECT_EQ(c.m.g(36), 25);
    EXPECT_EQ(c.m.g(20), 9);
    EXPECT_EQ(c.m.g(40), 380);
    EXPECT_EQ(c.m.g(12), '1');
    EXPECT_TRUE(c.client.ScriptOnEvent(1, 1));
    EXPECT_EQ(*c.host.figs.credit, 405); // the script's write is the client's value
    *c.host.figs.credit = 7;             // and the client's is the script's
    c.client.ScriptOnEvent(1, 1);
    // 400 + 5 gives the first trace, and the client's own 7 + 5 the second.
    EXPECT_EQ(c.log, (std::vector<std::string>{"RT Trace: 405", "RT Trace: 12"}));

    // Must come before freeRTMem: it copies the figures out of the script's globals, which have to
    // exist still, and turns the client's pointers away from them.
    TempSaveGlobalVar(c.client.words, c.host.figs, c.host.hold);
    c.m.vm.freeRTMem();
    EXPECT_EQ(*c.host.figs.credit, 12); // kept, now in the holding variable
    EXPECT_EQ(c.host.hold.tempBankroll, qvMoney::Money::cents(INT64_C(3000000005))) << "one amount again";
    EXPECT_EQ(c.host.figs.bankroll, nullptr);
    EXPECT_EQ(c.host.figs.bankrollAmount(), c.host.hold.tempBankroll);
    EXPECT_EQ(c.host.figs.credit, &c.host.hold.tempcredit);
    EXPECT_EQ(c.host.figs.lines, &c.host.hold.tempnLines);
    EXPECT_EQ(c.client.words.g_nCredit, nullptr);
}

TEST(ClientTable, BindingNeedsTheWholeWordBlock)
{
    Client c;
    // 71 words are 284 bytes, one word short of the block. The load itself still succeeds; the
    // refusal shows only in the unbound pointers and the single trace line.
    ASSERT_EQ(c.m.load(".func 0 init\n  repdata 71 u32 0\n  call client.InitGlobalMemory\n  ret\n"), 1);
    EXPECT_EQ(c.client.words.g_nCredit, nullptr);
    EXPECT_EQ(c.host.figs.credit, &c.host.hold.tempcredit);
    ASSERT_EQ(c.log.size(), 1u);
    EXPECT_NE(c.log[0].find("InitGlobalMemory"), std::string::npos);
}

TEST(ClientTable, RequestsToLeaveTakeEffectWhenTheEventEnds)
{
    struct Case {
        std::int32_t event; // 0: no handler
        std::uint32_t flagsBefore;
        std::vector<std::string> log;
        bool handled;
    };
    // Rows with event 0 show that a flag already set takes effect even when no handler runs. The
    // last row is the control: credit goes from 0 to 5 and nothing leaves.
    Case const cases[] = {
        {2, 0, {"shutdown"}, true},
        {3, 0, {"goAway"}, true},
        {0, sessionFlag::toLobby, {"shutdown"}, false},
        {0, sessionFlag::quitApp, {"goAway"}, false},
        {2, sessionFlag::quitApp, {"goAway"}, true}, // both flags: only goAway
        {1, 0, {"RT Trace: 5"}, true},
    };
    for (auto const& k : cases) {
        Client c;
        ASSERT_EQ(c.m.load(kBinding), 1);
        // Set after the load, so that the event under test is the one that meets the flags.
        c.host.flags = k.flagsBefore;
        // 99 stands in for "no handler", as kBinding has no such event.
        EXPECT_EQ(c.client.ScriptOnEvent(1, k.event ? k.event : 99), k.handled);
        EXPECT_EQ(c.log, k.log) << k.event << " " << k.flagsBefore;
    }
    Client c; // a quit request without lobby services does nothing
    ASSERT_EQ(c.m.load(kBinding), 1);
    c.host.services = false;
    c.client.ScriptOnEvent(1, 3);
    EXPECT_TRUE(c.log.empty());
}

// The bankroll as its two words (cents below 10^9, multiples of 10^9 cents)
// around the edges where one 32-bit word, or the pair, runs out.
TEST(ClientTable, OffsetCreditMovesTheBankrollAcrossItsWords)
{
    struct Case {
        char const* what;
        std::int32_t coins, denom, credit, units, billions;
        std::int32_t unitsAfter, billionsAfter, creditAfter; // unchanged figures: refused
    };
    constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    // The change in cents is coins times denomination, while credit moves by coins: -3 at 25 takes
    // 75 from 50 and leaves -25. INT32_MAX coins at 1000 make 2147483647000 cents, so units
    // 483647000 and billions 2147. INT32_MAX squared fits 64 bits, but its 4611686014 billions do
    // not fit the second word, so it is refused with bankroll and credit unchanged.
    Case const cases[] = {
        {"no coins", 0, 25, 10, 0, 0, 0, 0, 10},
        {"one cent fills the low word", 1, 1, 0, 999999998, 0, 999999999, 0, 1},
        {"one cent more carries a billion", 1, 1, 0, 999999999, 0, 0, 1, 1},
        {"a cent back borrows it", -1, 1, 1, 0, 1, 999999999, 0, 0},
        {"a loss below zero", -3, 25, 3, 50, 0, -25, 0, 0},
        {"a loss past minus a billion", -1, 1, 0, -999999999, 0, 0, -1, -1},
        {"the most coins at a large denomination", kMax, 1000, 0, 0, 0, 483647000, 2147, kMax},
        {"the most coins at the largest denomination", kMax, kMax, 5, 7, 0, 7, 0, 5},
        {"past the largest pair", 1, 1, 5, 999999999, kMax, 999999999, kMax, 5},
        {"below the smallest pair", -1, 1, 5, -999999999, kMin, -999999999, kMin, 5},
    };
    ClientFunc offsetCredit = getclientfunc(findClientBuiltin("OffsetCredit"));
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        Client c;
        ASSERT_EQ(c.m.load(".func 0 init\n  ret\n"), 1);
        *c.host.figs.stakeValue = k.denom;
        *c.host.figs.credit = k.credit;
        // This script never calls InitGlobalMemory, so the amount goes to the held bankroll and
        // not to script words.
        c.host.figs.setBankrollAmount(qvMoney::Money::fromWords(k.units, k.billions));
        c.m.vm.setReg(1, k.coins);
        offsetCredit(c.client);
        EXPECT_EQ(c.host.figs.bankrollAmount(), qvMoney::Money::fromWords(k.unitsAfter, k.billionsAfter));
        EXPECT_EQ(*c.host.figs.credit, k.creditAfter);
        EXPECT_EQ(c.m.vm.reg(kResultRegister), k.creditAfter);
        // Derived from the row: coins were asked for, yet credit stays the same. A refusal logs
        // one line that is not the control bar redraw, while zero coins still redraw it.
        bool refused = k.coins != 0 && k.creditAfter == k.credit;
        ASSERT_EQ(c.log.size(), 1u);
        EXPECT_EQ(c.log[0] == "controlbar", !refused) << c.log[0];
    }
}

TEST(ClientTable, ArgumentFormsAreChecked)
{
    Client c;
    ASSERT_EQ(c.m.load(".func 0 init\n  repdata 4 u32 0\n  ret\n"), 1);
    std::vector<std::int32_t> words;
    c.m.vm.setReg(1, 9);
    c.m.vm.setReg(63, 1);
    // Register 63 holds the count and the words start at register 1. A count of 63 would reach the
    // count register itself and is refused below.
    ASSERT_TRUE(c.client.argumentList(words));
    EXPECT_EQ(words, std::vector<std::int32_t>{9});
    c.m.vm.setReg(63, 63);
    EXPECT_FALSE(c.client.argumentList(words));
    c.m.vm.setReg(1, 4);
    c.m.vm.setReg(2, 256);
    // Here register 1 is the count and register 2 the start; 4 words from 256 fill the globals
    // exactly, so a fifth has to fail, as does a negative count.
    ASSERT_TRUE(c.client.argumentArray(words)); // the 16 bytes of globals
    EXPECT_EQ(words.size(), 4u);
    c.m.vm.setReg(1, 5); // one word past the end
    EXPECT_FALSE(c.client.argumentArray(words));
    c.m.vm.setReg(1, -1);
    EXPECT_FALSE(c.client.argumentArray(words));
}

TEST(ClientTable, HandlesCheckKindAndGeneration)
{
    HandleTable t;
    int a = 1, b = 2;
    std::uint32_t ha = t.add(HandleKind::bitmap, &a);
    std::uint32_t hb = t.add(HandleKind::layer, &b);
    EXPECT_NE(ha, 0u);
    EXPECT_EQ(t.find(ha, HandleKind::bitmap), &a);
    EXPECT_EQ(t.find(hb, HandleKind::bitmap), nullptr); // another kind
    EXPECT_EQ(t.find(0, HandleKind::bitmap), nullptr);
    EXPECT_TRUE(t.remove(ha));
    EXPECT_FALSE(t.remove(ha));
    EXPECT_EQ(t.find(ha, HandleKind::bitmap), nullptr);  // freed
    // Slot 0 comes back from the free list with its generation raised from 1 to 2: 0x00010001
    // becomes 0x00010002.
    std::uint32_t again = t.add(HandleKind::bitmap, &b); // same slot, new generation
    EXPECT_NE(again, ha);
    EXPECT_EQ(t.find(ha, HandleKind::bitmap), nullptr);
    EXPECT_EQ(t.find(again, HandleKind::bitmap), &b);
    // The upper half names slot 0x1234, far beyond the two in the table.
    EXPECT_EQ(t.find(0x12345678, HandleKind::bitmap), nullptr);
    EXPECT_EQ(t.live(), 2u);
}

// What a script runs for is read back only by the kind it was set with.
TEST(ClientTable, AScriptRunsForWhatItsClientSaysOfItsOwnKind)
{
    Client c;
    ClientScript& client = c.client;
    // A kind is known by its address, not its value: both are 0 and still must not match.
    static char const kind = 0, otherKind = 0;
    int object = 0;
    EXPECT_EQ(client.runsFor(&kind), nullptr);
    client.runFor(&kind, &object);
    EXPECT_EQ(client.runsFor(&kind), &object);
    EXPECT_EQ(client.runsFor(&otherKind), nullptr);
    EXPECT_EQ(client.runsFor(nullptr), nullptr);
    // A null object takes the association away again.
    client.runFor(&kind, nullptr);
    EXPECT_EQ(client.runsFor(&kind), nullptr);
}

} // namespace clientTable_test_unit
