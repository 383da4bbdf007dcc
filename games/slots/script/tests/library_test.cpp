// The library built-ins called with arguments in registers and strings in
// the globals: the trace texts, the formatter's reports and bounds, the
// memory and string built-ins at the edge of script memory, the file rules,
// the random numbers and the polygon test.
#include <filesystem>
#include <fstream>
#include <set>
#include <cstring>
#include <cstdlib>

#include "scriptKit.h"
#include "scriptFormat.h"
#include "scriptLibrary.h"

namespace library_test_unit {

using namespace scriptkit;

// Calls the library built-ins straight from C++ and checks their return words, traces and effects
// on script memory or disk. Lib loads an initialiser that only reserves globals; a test puts
// strings there, passes their script addresses from at(), and call() moves the arguments into
// registers and hands back word 63. The formatter storm needs more room and uses a plain Machine
// instead. The closing checks of polygon, StringCopy and file names need no machine at all.
constexpr int kGlobals = 64;

// A machine with 64 bytes of globals; strings go in with put().
struct Lib : Machine {
    // The 16 words must stay equal to kGlobals bytes, since tests count offsets from the end of
    // memory. A constructor cannot use gtest's ASSERT macros, which return from the function,
    // hence EXPECT.
    Lib() { EXPECT_EQ(load(".func 0 init\n  repdata 16 u32 0\n  ret\n"), 1); }
    // Script address of global offset off.
    static std::int32_t at(int off) { return 256 + off; }
    void put(int off, std::string const& s)
    {
        std::uint8_t* p = vm.globals().plus(off).span(s.size() + 1);
        // A string that does not fit with its terminator fails here, but the assertion leaves only
        // put(); the calling test goes on.
        ASSERT_NE(p, nullptr);
        std::memcpy(p, s.c_str(), s.size() + 1);
    }
    std::string str(int off) const
    {
        std::string s;
        slotsvm::Ref r = vm.globals().plus(off);
        // room() is checked before each byte because a string may fill memory to its last byte
        // with no terminator, as the four x at offset 60 do.
        for (std::size_t i = 0; i < r.room() && r.span(i + 1)[i]; ++i)
            s += static_cast<char>(r.span(i + 1)[i]);
        return s;
    }
    // Sets r1 onwards from args and reads the result from word 63, which serves both ways: on
    // entry it holds the index of the last argument register. Pass last when that index should
    // differ from the number of args.
    std::int32_t call(char const* name, std::vector<std::int32_t> args, int last = -1)
    {
        for (std::size_t i = 0; i < args.size(); ++i)
            vm.setReg(static_cast<int>(i) + 1, args[i]);
        vm.setReg(63, last >= 0 ? last : static_cast<std::int32_t>(args.size()));
        callLibrary(vm, static_cast<std::uint32_t>(findLibraryBuiltin(name)));
        return vm.reg(63);
    }
};

TEST(ScriptLibrary, TraceAndAssertTexts)
{
    Lib m;
    m.call("mc_TRACE1", {-5});
    m.put(0, "reels.mcc");
    m.call("mc_assert", {Lib::at(0), 42, 0});
    m.call("mc_assert", {Lib::at(0), 43, 1});
    m.call("mc_assert", {0, 44, 0});
    EXPECT_EQ(m.traces, (std::vector<std::string>{"RT Trace: -5", "reels.mcc(42) : Assertion failed.",
                                                  "(null)(44) : Assertion failed."}));
}

TEST(ScriptLibrary, FormatterConversionsAndReports)
{
    struct Case {
        char const* format;
        std::vector<std::int32_t> args;
        int last; // word 63: the last argument register filled
        char const* text;
        char const* report;
    };
    // The format's address takes r1, so conversions read from r2 and last is normally one more
    // than the number of args. In the three %d row last is 3, so the third conversion is over the
    // limit: "1 2 " is overwritten by "Erro" and the 3 still follows, giving "Erro3". The value
    // 12345 is no address in script memory, so %s treats it like null.
    Case const cases[] = {
        {"%5.2d|%-4x|%c%%", {3, 255, 'A'}, 4, "   03|ff  |A%", nullptr},
        {"%--4d.", {7}, 2, "7   .", "Redundant format specifier"},
        // A report is written over the start of what was formatted so far.
        {"%d %d %d", {1, 2, 3}, 3, "Erro3", "Too many format specifiers"},
        {"%.2d", {5}, 2, "%.2d", "Unsupported format specifier"},
        {"%n", {5}, 2, "%n", "Unsupported format specifier"},
        {"%f", {3}, 2, "3.000000", nullptr},
        {"%s|%5s", {0, 12345}, 3, "(null)|(null)", nullptr},
        {"%99999d", {1}, 2, nullptr, nullptr}, // width capped at 4096
    };
    for (auto const& c : cases) {
        Lib m;
        m.put(0, c.format);
        std::vector<std::int32_t> args{Lib::at(0)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::int32_t n = m.call("mc_printf", args, c.last);
        ASSERT_FALSE(m.traces.empty()) << c.format;
        // The formatted text is traced after the report, so it is the last line and the report, if
        // there is one, the first.
        std::string const& out = m.traces.back();
        if (c.text)
            EXPECT_EQ(out, c.text) << c.format;
        else
            EXPECT_EQ(out.size(), 4096u - 1) << c.format;
        EXPECT_EQ(n, static_cast<std::int32_t>(out.size())) << c.format;
        if (c.report)
            EXPECT_EQ(m.traces.front(), std::string("Error in ") + c.format + " : " + c.report) << c.format;
        else
            EXPECT_EQ(m.traces.size(), 1u) << c.format;
    }
}

TEST(ScriptLibrary, OneFormatterCallDoesBoundedWork)
{
    Machine m;
    // The storm is 6002 characters plus a terminator; 2500 words give 10000 bytes, where Lib's 64
    // would not hold it.
    ASSERT_EQ(m.load(".func 0 init\n  repdata 2500 u32 0\n  ret\n"), 1);
    std::string storm = "%" + std::string(6000, '-') + "d"; // longer than the trace buffer
    std::memcpy(m.vm.globals().span(storm.size() + 1), storm.c_str(), storm.size() + 1);
    m.vm.setReg(1, 256);
    m.vm.setReg(63, 2);
    callLibrary(m.vm, static_cast<std::uint32_t>(findLibraryBuiltin("mc_printf")));
    // Each repeated minus would earn a report of its own, so the count stops at kMaxReports; the
    // one extra line is the output.
    EXPECT_EQ(m.traces.size(), static_cast<std::size_t>(kMaxReports) + 1);
    EXPECT_EQ(m.traces.back(), storm.substr(0, kTraceBuffer - 1)); // cut before its conversion
}

TEST(ScriptLibrary, SprintfStaysInsideItsDestination)
{
    Lib m;
    m.put(0, "%s%s");
    m.put(8, "abcdefghijklmnopqrstuvwxyz");
    // 10 bytes before the end of the globals.
    EXPECT_EQ(m.call("mc_sprintf", {Lib::at(kGlobals - 10), Lib::at(0), Lib::at(8), Lib::at(8)}), 9);
    EXPECT_EQ(m.str(kGlobals - 10), "abcdefghi");
    // The size of mc_sprintf_s bounds it too; 0 or less writes nothing.
    EXPECT_EQ(m.call("mc_sprintf_s", {Lib::at(40), 4, Lib::at(0), Lib::at(8), Lib::at(8)}), 3);
    EXPECT_EQ(m.str(40), "abc");
    EXPECT_EQ(m.call("mc_sprintf_s", {Lib::at(40), 0, Lib::at(0), Lib::at(8)}), -1);
    EXPECT_EQ(m.call("mc_sprintf", {0x7FFF0000, Lib::at(0)}), -1); // no such memory
}

TEST(ScriptLibrary, MemoryAndStringBuiltinsRefuseToLeaveScriptMemory)
{
    Lib m;
    m.put(0, "hello");
    m.put(8, "hellp");
    EXPECT_EQ(m.call("mc_memcmp", {Lib::at(0), Lib::at(8), 0}), 0);
    // The first four bytes agree and 'o' sorts before 'p', so the sign is negative; with length 0
    // above, the same strings compare equal.
    EXPECT_LT(m.call("mc_memcmp", {Lib::at(0), Lib::at(8), 5}), 0);
    EXPECT_LT(m.call("mc_strcmp", {Lib::at(0), Lib::at(8)}), 0);
    EXPECT_EQ(m.call("mc_strlen", {Lib::at(0)}), 5);
    m.call("mc_strcpy", {Lib::at(16), Lib::at(0)});
    m.call("mc_strcat", {Lib::at(16), Lib::at(8)});
    EXPECT_EQ(m.str(16), "hellohellp");
    // Source and destination are one string, so its length has to be known before the copy covers
    // the terminator. The 10 characters become 20, then 40.
    m.call("mc_strcat", {Lib::at(16), Lib::at(16)});
    m.call("mc_strcat", {Lib::at(16), Lib::at(16)}); // ends at byte 57 of 64
    EXPECT_EQ(m.str(16).size(), 40u);
    m.call("mc_strcat", {Lib::at(16), Lib::at(16)}); // would end at 97: nothing
    EXPECT_EQ(m.str(16).size(), 40u);
    m.call("mc_memset", {Lib::at(60), 'x', 8}); // 4 bytes left: nothing
    EXPECT_EQ(m.g(60), 0);
    m.call("mc_memset", {Lib::at(60), 'x', 4});
    EXPECT_EQ(m.str(60), "xxxx"); // and no terminator past the end
    // The source has four bytes left and five are asked for, so nothing is copied, not even the
    // four that exist.
    m.call("mc_memcpy", {Lib::at(0), Lib::at(60), 5});
    EXPECT_EQ(m.str(0), "hello");
    EXPECT_EQ(m.call("mc_strlen", {Lib::at(60)}), 4); // cut at the end of memory
    // The destination address comes back unchanged even though nothing could be written there.
    EXPECT_EQ(m.call("mc_memcpy", {0x12340000, Lib::at(0), 4}), 0x12340000);
}

TEST(ScriptLibrary, RandomNumbersStayInRange)
{
    Lib m;
    m.call("mc_srand", {12345});
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) {
        int v = m.call("mc_rand", {6});
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    // Range alone would pass for a constant result; 600 draws over six values should also turn up
    // each of them.
    EXPECT_EQ(seen.size(), 6u);
    // A bound of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(m.call("mc_rand", {0}), 0);
}

TEST(ScriptLibrary, FileBuiltinsReachOnlyTheMachinesFolder)
{
    // mkdtemp fills in the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/scriptFilesXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    for (char const* f : {"/machA/keep.dat", "/machA/sub/gone.dat", "/machB/other.dat"}) {
        std::filesystem::create_directories(std::filesystem::path(root + f).parent_path());
        std::ofstream(root + f) << "x";
    }
    Lib m;
    m.vm.setDataDir(root + "/machA");
    struct Case {
        std::string name;
        int exists;
        int unlink;
    };
    // A refused name looks like a missing file: mc_ExistFile gives 0 and mc_unlink 1. Names with .
    // or .. are refused even when they would stay inside the folder, and a directory does not
    // count as a file.
    Case const cases[] = {
        {"../machB/other.dat", 0, 1}, {root + "/machB/other.dat", 0, 1},
        {"machB/other.dat", 0, 1},    {"sub/../keep.dat", 0, 1},
        {"./keep.dat", 0, 1},         {"", 0, 1},
        {"missing.dat", 0, 1},        {"sub", 0, 1},
        {"sub/gone.dat", 1, 0},
    };
    for (auto const& c : cases) {
        // Cut so that the name and its terminator fit in the 64 bytes of globals.
        m.put(0, c.name.substr(0, 60));
        // Must run before the unlink, which removes the one file that is found.
        EXPECT_EQ(m.call("mc_ExistFile", {Lib::at(0)}), c.exists) << c.name;
        EXPECT_EQ(m.call("mc_unlink", {Lib::at(0)}), c.unlink) << c.name;
    }
    // The disk itself is checked, since a built-in could return a refusal and still have deleted
    // the file.
    EXPECT_TRUE(std::filesystem::exists(root + "/machB/other.dat"));
    EXPECT_TRUE(std::filesystem::exists(root + "/machA/keep.dat"));
    EXPECT_FALSE(std::filesystem::exists(root + "/machA/sub/gone.dat"));
    std::filesystem::remove_all(root);
}

TEST(ScriptLibrary, PolygonHitTest)
{
    std::int16_t const square[] = {0, 0, 10, 0, 10, 10, 0, 10};
    polygon p(4, square);
    struct Case {
        int x, y;
        bool inside;
    };
    // The borders are not alike: a point on the right edge x = 10 counts as inside, one on the
    // left edge x = 0 does not.
    for (Case c : {Case{5, 5, true}, Case{15, 5, false}, Case{10, 5, true}, Case{0, 5, false}})
        EXPECT_EQ(p.ptInside(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(polygon().ptInside(0, 0));
    polygon three(3, square);
    three.addVertex(1, 1);
    // Adding to a full polygon of 3 makes room for 6, while an empty one starts with room for 4.
    EXPECT_EQ(three.capacity(), 6);
    polygon empty;
    empty.addVertex(1, 1);
    EXPECT_EQ(empty.capacity(), 4);
    EXPECT_EQ(StringCopy(""), nullptr);
    EXPECT_EQ(StringCopy(nullptr), nullptr);
    // The temporary that owns the copy lives until the comparison is done, so get() stays valid.
    EXPECT_STREQ(StringCopy("abc").get(), "abc");
}

// Names from a script or the server reach the files only as relative paths
// of plain components; the file built-ins and the archive names share it.
TEST(MachineFileNames, OnlyRelativePathsOfPlainComponentsPass)
{
    using namespace std::string_literals;
    struct Case {
        std::string name;
        bool passes;
    };
    // Each component between slashes must be non-empty and neither . nor .., which also rules out
    // a leading, doubled or trailing slash; dots within a longer name are fine. The s suffix keeps
    // the bytes after an embedded NUL, which a plain literal would drop before the check could see
    // them.
    Case const cases[] = {
        {"reels.dat", true},
        {"art/reels8.sui", true},
        {"a..b", true},
        {".hidden", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"art/../../x", false},
        {"./reels.dat", false},
        {"art//x", false},
        {"art/", false},
        {"art/.", false},
        {"reels\0.dat"s, false},
        {"\0"s, false},
        {"art/x\0/../y"s, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(slotsvm::isMachineFileName(c.name), c.passes) << '"' << c.name << '"';
}

} // namespace library_test_unit
