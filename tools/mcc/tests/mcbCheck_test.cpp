// The structural check: what it finds in hand-made images, and that every
// compiled script the build ships keeps to it.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mcAssembler.h"
#include "mcbCheck.h"
#include "mccKit.h"

namespace {

// Assembles the text and hands the image to the checker. The broken images must still assemble,
// since an assembler error would mean the checker was never really tried; the error is reported
// and the test goes on.
std::vector<std::string> problemsOf(std::string const& assembly)
{
    slotsvm::AsmResult a = slotsvm::assemble(assembly, "bad.mas");
    EXPECT_TRUE(a.ok) << a.error;
    return mcc::checkCompiledScript(a.image.data(), a.image.size());
}

// A function 0 that keeps the rules, so that a case built on it differs from a good image just in
// its own fault. Cases about the initialiser itself leave it out and bring their own function 0,
// or none.
constexpr char const* kGoodInit = ".func 0\n push #0\n call client.InitGlobalMemory\n ret\n";

TEST(McbCheck, FindsEachBrokenRule)
{
    struct Case {
        char const* what;
        std::string assembly;
        char const* problem;
    };
    // Opens function 1 and leaves it unfinished: each case that uses it adds its own instructions
    // and its own return.
    std::string const body = ".func 1 f\n";
    // The third field is a piece of the expected message, not the whole of it. Some cases sit
    // right at the edge of a rule: in the TST case a label alone parts the test from its jump, and
    // 32768 is one past the highest id allowed.
    Case const cases[] = {
        {"reuse bit", std::string(kGoodInit) + body + " mov [f+0], #1\n inc*\n pop 0\n ret\n", "reuse bit"},
        {"SVRS", std::string(kGoodInit) + body + " svrs 3\n pop 0\n ret\n", "not for machine scripts"},
        {"CMP away from its jump",
         std::string(kGoodInit) + body + " cmp [f+0], #1\n mov r1, #2\nL: jeq L\n pop 0\n ret\n",
         "not directly before its jump"},
        {"TST before a label", std::string(kGoodInit) + body + " tst [f+0]\nL:\n jz L\n pop 0\n ret\n",
         "not directly before its jump"},
        {"RET without POP", std::string(kGoodInit) + body + " mov r63, #1\n ret\n", "RET without the POP"},
        {"a variable pushed by the initialiser", ".func 0\n push [g+0]\n call client.InitGlobalMemory\n ret\n",
         "function 0"},
        {"a jump in the initialiser", ".func 0\nL: push #1\n jmp L\n call client.InitGlobalMemory\n ret\n",
         "function 0"},
        {"no InitGlobalMemory", ".func 0\n push #1\n ret\n", "function 0"},
        {"function id 0x8000", std::string(kGoodInit) + ".func 32768 f\n pop 0\n ret\n", "id outside 1-32767"},
        {"no initialiser", ".func 1 f\n pop 0\n ret\n", "0 initialisers"},
        {"a file built-in", std::string(kGoodInit) + body + " call lib.mc_ExistFile\n pop 0\n ret\n",
         "calls lib.mc_ExistFile"},
        {"the steering built-in", std::string(kGoodInit) + body + " call client.OffsetCheat\n pop 0\n ret\n",
         "calls client.OffsetCheat"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        auto problems = problemsOf(c.assembly);
        // One fault may give several messages, so it is enough that one of them holds the text.
        bool found = false;
        for (auto const& p : problems)
            found |= p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << (problems.empty() ? "no problem found" : problems.front());
    }
    // The counter-example: a compare directly before its jump passes, even with a label right
    // after the jump. Without it a checker that refused everything would pass the cases above.
    EXPECT_TRUE(problemsOf(std::string(kGoodInit) + body + " cmp [f+0], #1\n jeq L\nL:\n pop 0\n ret\n").empty());
}

TEST(McbCheck, CompiledCodeKeepsEveryRule)
{
    // The source mixes constructs that compile to jumps, tables and calls: a switch with a
    // default, short-circuit conditions in a loop and as a value, initialised globals of three
    // widths, and library calls on a local array.
    mcc::Result r = mcckit::compileText(R"(
include "abi.mcs";
include "lib/money.mcs";
include "lib/unsigned.mcs";
int table[4] = {1, 2, 3};
short half = -3;
byte flag = 1;
int pick(int k)
{
    switch (k) { case 0: return 5; case 1: return table[k]; default: break; }
    while (k > 10 && !ult(k, 20)) k = k - 1;
    return k || flag;
}
on event(15, 1)
{
    int m[2];
    money_add_coins(m, 300000, 10000);
    g_lastWin = pick(g_nCredit) + money_coins(m, 100);
}
)");
    ASSERT_TRUE(r.ok) << r.error;
    auto problems = mcc::checkCompiledScript(r.image.data(), r.image.size());
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(McbCheck, EveryShippedScriptKeepsEveryRule)
{
    namespace fs = std::filesystem;
    int checked = 0;
    // Stops here if the directory is missing, because the iterator below would throw.
    ASSERT_TRUE(fs::is_directory(MCC_SHIPPED_DIR)) << MCC_SHIPPED_DIR;
    for (auto const& entry : fs::recursive_directory_iterator(MCC_SHIPPED_DIR)) {
        // The assembler's examples show the engine, not the compiler's rules.
        fs::path assembled = fs::path(MCC_SCRIPTS_DIR) / "examples" / entry.path().stem();
        if (entry.path().extension() != ".mcb" || fs::exists(assembled.string() + ".mas"))
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto problems = mcc::checkCompiledScript(bytes.data(), bytes.size());
        EXPECT_TRUE(problems.empty()) << problems.front();
        ++checked;
    }
    // A walk that found nothing to check would otherwise pass.
    EXPECT_GE(checked, 1);
}

} // namespace
