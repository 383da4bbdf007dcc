// The shared words and the script library: the words the client binds sit
// at its offsets, and the money, unsigned and saturation routines give
// exact results at the edges of the 32-bit words.
#include "clientTable.h"
#include "mccKit.h"
#include "recordingHost.h"

namespace {

TEST(MccAbi, TheBoundWordsSitAtTheClientsOffsets)
{
    mcc::Result r = mcckit::compileText("include \"abi.mcs\";\non event(15, 1) { }\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The client's table of bound words, and the shell's own four words.
    std::pair<char const*, int> const offsets[] = {
        {"g_nIdMouseDown", 0},   {"g_nIdMouseOver", 4},      {"g_nIdMouseUp", 8},
        {"g_nRez", 12},          {"g_nMaxCoins", 16},        {"g_nLines", 20},
        {"g_nReels", 24},        {"g_nDenom", 36},           {"g_nLastCredit", 40},
        {"g_nVideoLines", 44},   {"g_nVideoBetPerLine", 48}, {"g_nBankroll", 52},
        {"g_nBillionCents", 56}, {"g_nCredit", 64},          {"g_betpl", 84},
        {"g_lines", 88},         {"g_played", 92},           {"g_spinbtn", 100},
        {"g_seqId", 104},        {"g_randnums", 108},        {"g_linewon", 188},
        {"g_shellState", 28},    {"g_lastWin", 32},          {"g_resultsTaken", 60},
        {"g_settledTo", 68},
    };
    for (auto const& [name, offset] : offsets)
        EXPECT_EQ(r.globalOffset[name], offset) << name;
    // g_array (248) is the word of line 16 of the 25 the client may show.
    EXPECT_EQ(r.globalOffset["g_linewon"] + 4 * 15, 248);
    EXPECT_EQ(r.globalBytes, 288);
}

TEST(MccAbi, AfterTheInitialiserWord64IsTheClientsCredit)
{
    scriptkit::RecordingHost host;
    host.hold.tempcredit = 1234;
    host.hold.tempBankroll = qvMoney::Money::cents(55);
    mcc::Result r = mcckit::compileText(R"(
include "abi.mcs";
on event(15, 1) { g_lastWin = g_nCredit; g_nCredit = g_nCredit - 4; }
)");
    ASSERT_TRUE(r.ok) << r.error;
    slotsvm::ManualTimers timers;
    slotsvm::ScriptVM vm(timers);
    slotsvm::ClientScript client(vm, host);
    ASSERT_EQ(vm.LoadMCB(r.image.data(), r.image.size()), 1);
    auto word = [&](int off) { return static_cast<std::int32_t>(slotsvm::le32(vm.globals().plus(off).span(4))); };
    EXPECT_EQ(word(64), 1234);
    EXPECT_EQ(word(52), 55);
    *host.figures().credit = 1500; // the client changes the credit: the script sees it at once
    client.ScriptOnEvent(15, 1);
    EXPECT_EQ(word(32), 1500);
    EXPECT_EQ(*host.figures().credit, 1496);
}

TEST(MccLibrary, MoneyUnsignedAndSaturationAtTheEdges)
{
    struct Case {
        char const* what;
        char const* body;
        std::int32_t first, second; // out[0], out[1]
    };
    Case const cases[] = {
        {"300,000 coins of 10,000 cents are 3 billions", "money_add_coins(out, 300000, 10000);", 3, 0},
        {"coins past 2^31 cents carry into billions", "money_set(out, 0, 999999999); money_add_coins(out, 7, 5);", 1,
         34},
        {"cents taken away borrow a billion", "money_set(out, 2, 5); money_add_cents(out, -10);", 1, 999999995},
        {"a large count of cents", "money_add_cents(out, 2147483647);", 2, 147483647},
        {"pairs add and subtract",
         "int b[2]; money_set(out, 1, 600000000); money_set(b, 0, 500000000); money_add(out, b); money_sub(b, out);", 2,
         100000000},
        {"coins of a bankroll", "money_set(out, 3, 250); out[0] = money_coins(out, 25); out[1] = money_coins(out, 0);",
         120000010, 0},
        {"coins saturate", "money_set(out, 2000000, 0); out[0] = money_coins(out, 1); out[1] = 0;", 0x7FFFFFFF, 0},
        {"comparison",
         "int b[2]; money_set(b, 1, 0); money_set(out, 0, 999999999); out[0] = money_cmp(out, b); out[1] = "
         "money_cmp(b, out);",
         -1, 1},
        {"saturating sums", "out[0] = sat_add(0x7FFFFFF0, 100); out[1] = sat_sub(0x80000005, 10);", 0x7FFFFFFF,
         static_cast<std::int32_t>(0x80000000u)},
        {"saturating product", "out[0] = sat_mul(300000, 10000); out[1] = sat_mul(3000, 10000);", 0x7FFFFFFF, 30000000},
        {"unsigned order", "out[0] = ugt(0xFFFFFFFF, 1) * 10 + uge(5, 5); out[1] = ule(0x80000000, 0x7FFFFFFF);", 11,
         0},
        {"clamp", "out[0] = clamp(-5, 0, 9); out[1] = clamp(12, 0, 9);", 0, 9},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        mcckit::Loaded m(std::string("include \"lib/money.mcs\";\ninclude \"lib/unsigned.mcs\";\nint out[2];\n"
                                     "on event(15, 1) {\n") +
                         c.body + "\n}\n");
        ASSERT_EQ(m.vm.dispatchRTEvent(15, 1, 0, 0, 0), 1);
        EXPECT_EQ(m.word("out"), c.first);
        EXPECT_EQ(m.g(m.compiled.globalOffset["out"] + 4), c.second);
    }
}

// The event names a script reads are the numbers the client raises; the
// numbers here are the client's documented ones, not read from its list.
TEST(MccEvents, TheNamesAreTheNumbersTheClientRaises)
{
    std::pair<char const*, std::int32_t> const events[] = {
        {"EVENT_MOUSE_MOVED", 1},      {"EVENT_MOUSE_DOWN", 2},
        {"EVENT_MOUSE_UP", 3},         {"EVENT_KEY", 11},
        {"EVENT_DIALOG_CLOSED", 13},   {"EVENT_REEL_STOPPED", 14},
        {"EVENT_PRESSED", 15},         {"EVENT_ANIM_FRAME_ODD", 16},
        {"EVENT_ANIM_FRAME_EVEN", 17}, {"EVENT_OVER", 18},
        {"EVENT_CREDIT_CHANGED", 19},  {"EVENT_MACHINE_LEAVING", 20},
        {"EVENT_BUTTON_DIALOG", 21},   {"EVENT_OFFSET_CHANGED", 22},
        {"EVENT_ART_RELOADED", 23},    {"EVENT_DISPLAY_CHANGED", 24},
        {"EVENT_REEL_TICK", 25},       {"EVENT_NO_SPIN_SOUND", 26},
        {"EVENT_INPUT_BEGINS", 27},    {"EVENT_DIALOG_OPENED", 28},
        {"EVENT_ANYWHERE", 168},       {"MENU_ITEM", 0x70000},
        {"DIALOG_LOBBY", 0x70006},     {"DIALOG_OPTIONS", 0x70008},
        {"DIALOG_MACHINES", 46},
    };
    std::string body;
    int i = 0;
    for (auto const& [name, number] : events)
        body += "out[" + std::to_string(i++) + "] = " + name + ";\n";
    // A file of the same name beside the script does not replace the
    // client's list, and the list may be included more than once.
    mcckit::Loaded m(mcckit::compileFiles(
        {{"events.mcs", "const int EVENT_PRESSED = 99;\n"},
         {"main.mcs", "include \"abi.mcs\";\ninclude \"events.mcs\";\nint out[" + std::to_string(i) +
                          "];\non event(EVENT_PRESSED, DIALOG_MACHINES) {\n" + body + "}\n"}}));
    ASSERT_EQ(m.vm.dispatchRTEvent(15, 46, 0, 0, 0), 1);
    i = 0;
    for (auto const& [name, number] : events)
        EXPECT_EQ(m.g(m.compiled.globalOffset["out"] + 4 * i++), number) << name;
}

} // namespace
