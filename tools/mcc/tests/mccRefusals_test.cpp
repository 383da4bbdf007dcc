// What the compiler refuses, each with the file and line it names.
#include "mccKit.h"

namespace {

// The place must open the compiler's message, while the reason may stand anywhere in it.
struct Refusal {
    char const* what;
    // Lines count from 1 and each \n in the source starts the next, so a row's place shifts if a
    // newline is added before the error.
    char const* source; // main.mcs
    char const* where;  // "file:line:"
    char const* reason; // part of the message
};

TEST(MccRefusals, EachNamesItsFileLineAndReason)
{
    // The size rows sit just past their limits, with 4 bytes to an int. 32500 bytes and three ints
    // make 32512, one over 32511. Two frames of 1600 ints take 6400 bytes each, 12800 together, so
    // only the chain passes 12288; a single frame of 3100 ints takes 12400 and fails by itself. In
    // the strings row the globals alone would fit, and the literal "four" pushes them over.
    Refusal const cases[] = {
        {"recursion through two functions",
         "int f(int n) { return g(n); }\nint g(int n) { return f(n); }\non event(1, 1) { f(1); }",
         "main.mcs:2:", "recursion: f -> g -> f"},
        {"a function calling itself", "void f() {\n f();\n}\non event(1, 1) f;", "main.mcs:2:", "recursion: f -> f"},
        {"too many arguments", "int f(int a) { return a; }\non event(1, 1) { f(1, 2); }",
         "main.mcs:2:", "'f' takes 1 argument, 2 given"},
        {"a fixed built-in short of words", "on event(1, 1) {\n SpinReel(0, 1000);\n}",
         "main.mcs:2:", "'SpinReel' takes 5 arguments, 2 given"},
        {"a word where an array is wanted", "int f(int v[]) { return v[0]; }\nint x;\non event(1, 1) { f(x); }",
         "main.mcs:3:", "argument 1 of 'f' must be a int array"},
        {"an array where a word is wanted", "int f(int v) { return v; }\nint x[2];\non event(1, 1) { f(x); }",
         "main.mcs:3:", "takes a value, not the array 'x'"},
        {"an array of the wrong element type", "int f(int v[]) { return v[0]; }\nbyte x[2];\non event(1, 1) { f(x); }",
         "main.mcs:3:", "must be a int array"},
        {"an unknown built-in", "on event(1, 1) {\n\n NoSuchThing(1);\n}",
         "main.mcs:3:", "unknown function or built-in 'NoSuchThing'"},
        {"a result of a built-in that gives none", "int x;\non event(1, 1) { x = UpdateDisplay(); }",
         "main.mcs:2:", "gives no result"},
        {"globals past 32,511 bytes", "byte fill[32500];\nint more[3];\non event(1, 1) { }",
         "main.mcs:2:", "globals past 32511 bytes"},
        {"strings past the globals' room", "byte fill[32508];\non event(1, 1) { mc_strlen(\"four\"); }",
         "main.mcs:1:", "globals past 32511 bytes"},
        {"frames of a call chain past 12 KiB",
         "void b() { int y[1600]; y[0] = 1; }\nvoid a() { int x[1600]; x[0] = 1; b(); }\non event(1, 1) a;",
         "main.mcs:2:", "frames deeper than 12288 bytes"},
        {"one frame past 12 KiB", "void a() {\n int x[3100]; x[0] = 1; }\non event(1, 1) a;",
         "main.mcs:1:", "more than 12288"},
        {"a pushed variable in the initialiser", "int y = 1;\nint x = y;\non event(1, 1) { }",
         "main.mcs:2:", "not constant: it reads the variable 'y'"},
        {"a branch in the initialiser", "int y = 1;\nint x = y && 1;\non event(1, 1) { }",
         "main.mcs:2:", "not constant"},
        {"a call in the initialiser", "int f() { return 1; }\nint x = f();\non event(1, 1) { }",
         "main.mcs:2:", "not constant: it reads a call of 'f'"},
        {"a file built-in", "on event(1, 1) {\n mc_unlink(\"x\");\n}", "main.mcs:2:", "not for machine scripts"},
        {"the steering built-in", "on event(1, 1) {\n OffsetCheat(1);\n}", "main.mcs:2:", "not for machine scripts"},
        {"an event handled twice", "on event(1, 1) { }\non event(1, 1) { }", "main.mcs:2:", "handled twice"},
        {"break outside a loop", "on event(1, 1) {\n break;\n}", "main.mcs:2:", "break outside"},
        {"an assignment to a const table", "const int T[] = {1};\non event(1, 1) { T[0] = 2; }",
         "main.mcs:2:", "const table"},
        {"a constant index past the array", "int v[2];\non event(1, 1) { v[2] = 1; }", "main.mcs:2:", "outside 'v'"},
        {"an error in an included file", "include \"bad.mcs\";\non event(1, 1) { }",
         "bad.mcs:3:", "unknown name 'nope'"},
        {"a missing include", "include \"gone.mcs\";", "main.mcs:1:", "include 'gone.mcs' not found"},
        {"a syntax error", "on event(1, 1) {\n int x = ;\n}", "main.mcs:2:", "an expression expected"},
    };
    for (Refusal const& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets the same bad.mcs, but only the row that includes it reads it; its unknown
        // name stands on its third line. No row is given gone.mcs, which is what makes that
        // include fail.
        mcc::Result r = mcckit::compileFiles({{"main.mcs", c.source}, {"bad.mcs", "int f()\n{\n return nope;\n}\n"}});
        // An accepted source ends the whole test here, so the rows after it are not tried; the two
        // checks below only record a failure and let the loop go on.
        ASSERT_FALSE(r.ok);
        // Matching at the start only matters for the include row: the message must open with
        // bad.mcs, the file holding the error, and not with the main file that pulled it in.
        EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

// The built-ins that give a result are read without complaint; the coins
// ShowWinLines adds up are what a win display prints.
TEST(MccRefusals, ResultsOfBuiltinsThatGiveOneAreAccepted)
{
    // One source assigns the result and the other compares it in a condition, so both ways of
    // reading a value are covered. They are the counterpart of the UpdateDisplay row above, where
    // the same kind of assignment is refused.
    char const* const reads[] = {
        "int x;\non event(1, 1) { x = ShowWinLines(-1, 0); }",
        "int x;\non event(1, 1) { if (ShowWinLines(2, 70) > 0) x = 1; }",
    };
    for (char const* source : reads) {
        SCOPED_TRACE(source);
        mcc::Result r = mcckit::compileText(source);
        EXPECT_TRUE(r.ok) << r.error;
    }
}

} // namespace
