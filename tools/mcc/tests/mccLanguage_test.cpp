// The language on the real engine: each snippet is compiled, loaded and run
// by an event, and its result word compared with the value worked out by
// hand from the language's rules (32-bit signed words, unsigned bytes,
// signed shorts, C's precedence and short-circuit).
#include "mccKit.h"

namespace {

// The body is the inside of the handler for event (15, 1), and the expected value is what it
// leaves in the global out.
struct Snippet {
    char const* what;
    char const* body;
    std::int32_t expected;
};

// The operands a, b and big are variables, so their arithmetic is done by the engine, while the
// "folded" snippets use literals. bump counts its calls, which shows whether the right side of &&
// or || ran. Snippets that add to out or read calls rely on both starting at 0.
constexpr char const* kPrelude = R"(
include "lib/unsigned.mcs";
int out;
int a = -7;
int b = 2;
byte c;
short s;
int big = 0x80000000;
int calls;
const int T[] = {4, 5, 6};
int bump() { calls++; return 1; }
int add3(int x, int y, int z) { return x + y + z; }
int sum(int v[], int n) { int t = 0; int i; for (i = 0; i < n; i++) t += v[i]; return t; }
byte low(int x) { return x; }
)";

std::string program(char const* body)
{
    return std::string(kPrelude) + "on event(15, 1) {\n" + body + "\n}\n";
}

// Each snippet gets its own compilation and its own engine, so a value left in out or calls can't
// leak into the next one.
TEST(MccLanguage, SnippetsGiveTheirValuesOnTheEngine)
{
    // Some values worked out: 300 keeps 300 - 256 = 44 in a byte, and 40000 becomes 40000 - 65536
    // = -25536 in a short. The for loop adds 0 + 1 + 3 + 4 + 5 = 13, and the while loop goes 1, 3,
    // 7, 15, 31. The precedence case is ((1 + 6) << 1) | 1 = 15. The unary case is -5 + -6 + 0 =
    // -11. The nested call is add3(3, 1, 6) = 10, times 100, plus one call of bump: 1001.
    Snippet const cases[] = {
        {"signed division truncates", "out = a / b;", -3},
        {"remainder takes the dividend's sign", "out = a % b;", -1},
        {"folded division agrees", "out = -7 / 2;", -3},
        {"folded remainder agrees", "out = -7 % 2;", -1},
        {"a byte keeps the low 8 bits", "c = 300; out = c;", 44},
        {"a short is signed", "s = 40000; out = s;", -25536},
        {"a byte divides unsigned", "c = 200; c /= 2; out = c;", 100},
        {"a byte shifts unsigned", "c = 128; c >>= 1; out = c;", 64},
        {">> is arithmetic", "out = big >> 4;", static_cast<std::int32_t>(0xF8000000u)},
        {"shr_u is logical", "out = shr_u(big, 4);", 0x08000000},
        {"shr_u by 0", "out = shr_u(big, 0);", static_cast<std::int32_t>(0x80000000u)},
        {"unsigned below", "out = ult(1, big);", 1},
        {"signed below", "out = 1 < big;", 0},
        {"&& skips its right side", "int z = 0; if (z && bump()) out = 5; out = out + calls;", 0},
        {"|| skips its right side", "int one = 1; out = one || bump(); out = out * 10 + calls;", 10},
        {"&& runs its right side", "int one = 1; out = one && bump(); out = out * 10 + calls;", 11},
        {"byte array element", "byte q[4]; int i = 2; q[i] = 511; out = q[i] + q[1];", 255},
        {"short array element", "short q[3]; int i = 1; q[i] = -2; out = q[i];", -2},
        {"const table", "int i = 2; out = T[i] + T[0];", 10},
        {"switch falls through to break",
         "int k = 3; switch (k) { case 1: out = 10; break; case 3: out = 30; case 4: out = out + 1; break; default: "
         "out = 99; }",
         31},
        {"switch default", "int k = 7; switch (k) { case 1: out = 10; break; default: out = 99; }", 99},
        {"for with continue and break",
         "int i; for (i = 0; i < 10; i++) { if (i == 2) continue; if (i == 6) break; out += i; }", 13},
        {"while", "int n = 5; while (n > 0) { out = out * 2 + 1; n--; }", 31},
        {"postfix gives the old value", "int x = 5; out = x++ * 10 + x;", 56},
        {"unary operators", "int x = 5; out = -x + ~x + !x;", -11},
        {"precedence", "int x = 2; out = 1 + x * 3 << 1 | 1;", 15},
        {"parameters and result", "out = add3(1, 2, 3);", 6},
        {"array parameter", "int w[3]; w[1] = 7; w[2] = 5; out = sum(w, 3);", 12},
        {"a byte result is cut", "out = low(300);", 44},
        {"a string's address reaches the library", "out = mc_strlen(\"hello\");", 5},
        {"nested calls keep their temporaries", "out = add3(add3(1, 1, 1), bump(), add3(2, 2, 2)) * 100 + calls;",
         1001},
    };
    for (Snippet const& c : cases) {
        SCOPED_TRACE(c.what);
        mcckit::Loaded m(program(c.body));
        ASSERT_EQ(m.vm.dispatchRTEvent(15, 1, 0, 0, 0), 1);
        EXPECT_EQ(m.word("out"), c.expected);
        EXPECT_EQ(m.vm.threadCount(), 0u) << "the handler's thread ended";
    }
}

// A built-in that raises an event runs another script thread in the middle
// of the call: the registers and flags it shares are overwritten, yet the
// interrupted function keeps its parameters and its callee's result.
TEST(MccLanguage, AFunctionCalledAcrossAnEventKeepsItsParametersAndResult)
{
    // mix reads its parameters after UpdateDisplay, so a parameter held in a shared register
    // across the call would come back wrong. The handler of event 2 calls the same function with
    // other arguments, which would also show up parameters kept in one fixed place.
    mcckit::Loaded m(R"(
int out;
int inner;
int mix(int x, int y)
{
    UpdateDisplay();
    return x * 10 + y;
}
on event(15, 1) { out = mix(1, 2) + mix(3, 4) * 100; }
on event(15, 2) { inner = mix(7, 8); }
)");
    // The handler raised from the hook calls UpdateDisplay again through mix, so the count is
    // needed to end the nesting. It lets two events through, the second raised from inside the
    // first.
    int raised = 0;
    m.client.hook = [&](slotsvm::ScriptVM& vm, std::uint32_t n) {
        if (n == static_cast<std::uint32_t>(slotsvm::findClientBuiltin("UpdateDisplay")) && raised++ < 2) {
            vm.setReg(1, 555);
            vm.setReg(2, 666);
            vm.dispatchRTEvent(15, 2, 0, 0, 0);
            // Spoils register 63 after the nested thread has finished, so the interrupted function
            // can't be relying on what that thread left there.
            vm.setReg(63, -1);
        }
    };
    ASSERT_EQ(m.vm.dispatchRTEvent(15, 1, 0, 0, 0), 1);
    // mix(1, 2) is 12 and mix(3, 4) is 34, which times 100 gives 3400. Keeping the two in separate
    // decimal places shows which call went wrong.
    EXPECT_EQ(m.word("out"), 12 + 3400);
    EXPECT_EQ(m.word("inner"), 78);
}

// Each call pushes its frame and pops it before returning: ten thousand
// calls in one thread (16 KiB of stack) would otherwise run out of stack
// and the thread would be killed before the loop ends.
TEST(MccLanguage, TenThousandCallsLeaveTheStackWhereItWas)
{
    // The local array makes a leak show quickly: its four words alone are 16 bytes, so 10,000
    // frames left behind would need 160,000 bytes. done is set after the loop, so it stays 0 if
    // the thread dies on the way.
    mcckit::Loaded m(R"(
int done;
int total;
int twice(int x) { int pad[4]; pad[3] = x; return pad[3] * 2; }
on event(15, 1)
{
    int i;
    for (i = 0; i < 10000; i++)
        total += twice(1);
    done = 1;
}
)");
    ASSERT_EQ(m.vm.dispatchRTEvent(15, 1, 0, 0, 0), 1);
    EXPECT_EQ(m.word("total"), 20000);
    EXPECT_EQ(m.word("done"), 1);
    EXPECT_FALSE(m.traced("killed")) << (m.traces.empty() ? "" : m.traces.back());
}

// A handler may have its own body or name an existing function, and its numbers may be constant
// expressions: KIND and 100 + 40 bind (15, 140). An event with no handler makes the dispatch
// return 0.
TEST(MccLanguage, EventsReachHandlersAndBoundFunctions)
{
    mcckit::Loaded m(R"(
int last;
const int KIND = 15;
void pressed() { last = 7; }
on event(KIND, 100 + 40) { last = 140; }
on event(3, 168) pressed;
)");
    EXPECT_EQ(m.vm.dispatchRTEvent(15, 140, 0, 0, 0), 1);
    EXPECT_EQ(m.word("last"), 140);
    EXPECT_EQ(m.vm.dispatchRTEvent(3, 168, 0, 0, 0), 1);
    EXPECT_EQ(m.word("last"), 7);
    EXPECT_EQ(m.vm.dispatchRTEvent(3, 169, 0, 0, 0), 0);
}

TEST(MccLanguage, BuiltinsTakeTheirThreeForms)
{
    mcckit::Loaded m(R"(
int words[3] = {1, 0, 140};
on event(15, 1)
{
    SpinReel(0, 1000, 20, 5, 0);     // fixed words
    delete_sprites(140, 141);       // a list: its count in word 63
    ShowSprite(1, 0, 141);          // a word array from the arguments
    ShowSprite(words);              // a word array of the script's own
}
)");
    // For ShowSprite, register 2 holds the script address of the word array, so the recorded call
    // alone doesn't show the words. The hook reads three of them, 12 bytes, while the call is
    // running and appends them to that call's record.
    m.client.hook = [&](slotsvm::ScriptVM& vm, std::uint32_t n) {
        if (n == static_cast<std::uint32_t>(slotsvm::findClientBuiltin("ShowSprite"))) {
            std::uint8_t const* p = vm.toLocal(static_cast<std::uint32_t>(vm.reg(2))).span(12);
            ASSERT_NE(p, nullptr);
            m.client.calls.back() += " [" + std::to_string(slotsvm::le32(p)) + " " +
                                     std::to_string(slotsvm::le32(p + 4)) + " " + std::to_string(slotsvm::le32(p + 8)) +
                                     "]";
        }
    };
    ASSERT_EQ(m.vm.dispatchRTEvent(15, 1, 0, 0, 0), 1);
    // Loading has already run the initialiser, whose call comes first in the record and is
    // skipped.
    std::vector<std::string> calls(m.client.calls.begin() + 1, m.client.calls.end()); // after InitGlobalMemory
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "SpinReel 0 1000 20 5 0");
    EXPECT_EQ(calls[1], "delete_sprites 140 141");
    EXPECT_NE(calls[2].find("[1 0 141]"), std::string::npos) << calls[2];
    EXPECT_NE(calls[3].find("[1 0 140]"), std::string::npos) << calls[3];
}

// The same source must give the same image and assembly text on each compilation. The debug build
// is then run as well, to show that the added line information leaves the result unchanged.
TEST(MccLanguage, EqualSourcesGiveEqualBytesAndDebugImagesCarryLines)
{
    std::string source = program("out = add3(1, 2, 3);");
    mcc::Result one = mcckit::compileText(source), two = mcckit::compileText(source);
    ASSERT_TRUE(one.ok) << one.error;
    EXPECT_EQ(one.image, two.image);
    EXPECT_EQ(one.assembly, two.assembly);
    mcc::Result debug = mcckit::compileFiles({{"main.mcs", source}}, "main.mcs", true);
    ASSERT_TRUE(debug.ok) << debug.error;
    ASSERT_FALSE(debug.image.empty());
    EXPECT_EQ(debug.image[0], 1);
    // The result is moved into the machine, so the checks on debug have to come before this.
    mcckit::Loaded m(std::move(debug));
    ASSERT_EQ(m.vm.dispatchRTEvent(15, 1, 0, 0, 0), 1);
    EXPECT_EQ(m.word("out"), 6);
    // The file map is read from the engine after loading, which shows that the source name
    // travelled inside the image.
    bool namesMain = false;
    for (auto const& [id, name] : m.vm.mccFileMap)
        namesMain |= name == "main.mcs";
    EXPECT_TRUE(namesMain);
}

} // namespace
