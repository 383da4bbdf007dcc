// Loading compiled scripts: the global data size from the initialiser's
// pushes, the file table, zero-length and repeated segments, repeated
// events, truncations and images beyond 64 KiB.
#include "scriptKit.h"

namespace loader_test_unit {

using namespace scriptkit;

// Loads script images through LoadMCB and checks which globals, functions, events and file names
// they leave in the machine. Loading also runs function 0, whose pushes become the globals, so a
// trace seen right after load is the initialiser's. Other functions are started by dispatching an
// event, and the number they trace tells which segment was installed. Damaged input is made by
// passing a shortened length or by writing raw bytes into a function.
TEST(ScriptLoader, InitialiserPushesSizeTheGlobalsAndRunsOnce)
{
    Machine m;
    ASSERT_EQ(m.load(".func 0 init\n"
                     "  push #1:u8\n  push #0x0302:u16\n  push #0x07060504\n"
                     "  data u8 8 9 10 11 12 13 14 15\n  repdata 3 u16 0x1110\n"
                     "  mov r1, #7\n  call lib.mc_TRACE1\n  ret\n"),
              1);
    EXPECT_EQ(m.vm.gStackSize, 21u);
    EXPECT_EQ(m.traces, std::vector<std::string>{"RT Trace: 7"});
    std::uint8_t const* g = m.vm.globals().span(21);
    ASSERT_NE(g, nullptr);
    // Words are stored low byte first, so the pushes were chosen to count up: 1, then 2 3, then 4
    // to 7, then the data 8 to 15, and 0x10 from the first repdata element. The sizes 1 + 2 + 4 +
    // 8 + 6 make the 21.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g[i], i + 1) << i;
    EXPECT_EQ(g[16], 0x11);
    EXPECT_EQ(g[20], 0x11);
    EXPECT_EQ(m.vm.threadCount(), 0u);
}

TEST(ScriptLoader, DebugImageFillsTheFileMapAndPrefixesEveryInstruction)
{
    Machine m;
    ASSERT_EQ(m.load(".debug\n.file 3 \"reels.mcc\"\n.file -2 \"x\"\n"
                     ".func 0 init\n  repdata 2 u32 0\n  jmp over\n  mov [g+0], #1\nover:\n  mov [g+4], #2\n  ret\n"),
              1);
    EXPECT_TRUE(m.vm.isDebug);
    EXPECT_EQ(m.vm.mccFileMap.at(3), "reels.mcc");
    EXPECT_EQ(m.vm.mccFileMap.at(-2), "x");
    auto const& code = m.vm.getFuncCode(0)->code;
    EXPECT_EQ(code[0], 1); // no .loc: file 1, the source line
    EXPECT_EQ(code[2], 5);
    EXPECT_EQ(code[4], 44); // then REPDATA
    EXPECT_EQ(m.g(0), 0);   // the jump lands on the target's position prefix
    EXPECT_EQ(m.g(4), 2);
}

TEST(ScriptLoader, SegmentsAndEventsLaterInTheFileReplaceEarlierOnes)
{
    Machine m;
    ASSERT_EQ(m.load(".func 0 init\n  repdata 1 u32 0\n  ret\n"
                     ".func 7 empty\n" // zero length: not counted
                     ".func 1 first\n  mov r1, #1\n  call lib.mc_TRACE1\n  ret\n"
                     ".func 2 other\n  mov r1, #2\n  call lib.mc_TRACE1\n  ret\n"
                     ".func 1 second\n  mov r1, #3\n  call lib.mc_TRACE1\n  ret\n"
                     ".event 15 9 1\n.event 15 9 2\n.event 15 10 1\n"),
              1);
    // Functions 0, 1 and 2: the second body for id 1 replaces the first instead of adding an
    // entry.
    EXPECT_EQ(m.vm.funclist.size(), 3u);
    EXPECT_EQ(m.vm.getFuncCode(7), nullptr);
    m.vm.dispatchRTEvent(15, 9, 0, 0, 0);
    m.vm.dispatchRTEvent(15, 10, 0, 0, 0);
    // Event 15 9 follows its later entry to function 2, and event 15 10 reaches the later body of
    // function 1, which traces 3.
    EXPECT_EQ(m.traces, (std::vector<std::string>{"RT Trace: 2", "RT Trace: 3"}));
}

TEST(ScriptLoader, FileCutInsideASegmentKeepsTheEarlierOnes)
{
    auto image = Machine::image(
        ".func 0 init\n  repdata 1 u32 0\n  mov r1, #4\n  call lib.mc_TRACE1\n  ret\n"
        ".func 1 a\n  ret\n.func 2 b\n  mov r1, #1\n  mov r2, #2\n  ret\n");
    // Both cuts count back from the end: 8 bytes follow the last code, and function 2 has 23 bytes
    // of code with its length just before them. A cut here still loads and runs the initialiser.
    for (std::size_t cut : {image.size() - 8 - 5, image.size() - 8 - 23 - 2}) { // inside 2's code; inside its length
        Machine m;
        EXPECT_EQ(m.vm.LoadMCB(image.data(), cut), 1) << cut;
        EXPECT_NE(m.vm.getFuncCode(1), nullptr);
        EXPECT_EQ(m.vm.getFuncCode(2), nullptr);
        EXPECT_EQ(m.traces, std::vector<std::string>{"RT Trace: 4"});
    }
    Machine m;
    EXPECT_EQ(m.vm.LoadMCB(image.data(), 3), 0); // the event count itself is cut
}

TEST(ScriptLoader, ImagesOver64KiBLoadWhole)
{
    std::string big = ".func 2 big\n  .byte";
    // Opcode 45 is one of the undefined ones, and 70000 of them give a length that 16 bits cannot
    // hold.
    for (int i = 0; i < 70000; ++i)
        big += " 45";
    auto image = Machine::image(".func 0 init\n  repdata 1 u32 0\n  ret\n" + big +
                                "\n.func 3 after\n  mov r1, #3\n  call lib.mc_TRACE1\n  ret\n.event 1 1 after\n");
    ASSERT_GT(image.size(), 70000u);
    Machine m;
    ASSERT_EQ(m.vm.LoadMCB(image.data(), image.size()), 1);
    EXPECT_EQ(m.vm.getFuncCode(2)->code.size(), 70000u);
    m.vm.dispatchRTEvent(1, 1, 0, 0, 0);
    // Function 3 lies behind the big segment, so its trace shows that reading went on at the right
    // place.
    EXPECT_EQ(m.traces, std::vector<std::string>{"RT Trace: 3"});
}

TEST(ScriptLoader, InitialiserPrePassChecksCounts)
{
    struct Case {
        char const* body;
        int loads;
        std::size_t size;
    };
    // Counts are signed 16-bit, low byte first, so 0x00 0x80 is -32768. One full repdata of words
    // is 32767 * 4 = 131068 bytes; eight would make 1048544 and stay under 1 MiB, so the last row
    // needs nine.
    Case const cases[] = {
        {"  push #1\n  .byte 26 0xff 0xff 1\n", 0, 0},         // DATA count -1 in segment 0
        {"  push #1\n  .byte 44 0x00 0x80 4 0 0 0 0\n", 0, 0}, // REPDATA count -32768
        {"  push #1\n  .byte 28 4 1\n", 1, 4},                 // a cut PUSH ends the pre-pass
        {"  push #1\n  repdata 32767 u32 0\n  repdata 32767 u32 0\n", 1, 4 + 2 * 131068},
        {"  repdata 32767 u32 0\n  repdata* u32 0\n  repdata* u32 0\n  repdata* u32 0\n  repdata* u32 0\n"
         "  repdata* u32 0\n  repdata* u32 0\n  repdata* u32 0\n  repdata* u32 0\n",
         0, 0}, // over 1 MiB
    };
    for (auto const& c : cases) {
        Machine m;
        EXPECT_EQ(m.load(std::string(".func 0 init\n") + c.body), c.loads) << c.body;
        // The size is compared only for images that load; the size column of refused rows is a
        // filler.
        if (c.loads) {
            EXPECT_EQ(m.vm.gStackSize, c.size) << c.body;
        }
    }
}

} // namespace loader_test_unit
