// The interpreter: one table of opcode cases (a few instructions on the
// globals, the words and flags they leave), then the call, stack and
// thread rules and the faults that kill a thread.
#include "scriptKit.h"

namespace interpreter_test_unit {

using namespace scriptkit;

// Runs short assembled programs in a fresh Machine and checks what they leave in the globals,
// flags, stack and traces. The opcode cases sit in function 0, which runs during load, so their
// results are ready when load returns. The tests of events, sleeping and faults let function 0
// reserve the globals, then start another function through dispatchRTEvent or newThread. program()
// wraps a body for the first kind.
std::string program(std::string const& body)
{
    // The repdata has to come first: the 16 zero words that function 0 pushes are the 64 bytes of
    // globals the body addresses as g+0 to g+60.
    return ".func 0 init\n  repdata 16 u32 0\n" + body + "\n  ret\n";
}

TEST(ScriptInterpreter, OpcodesOnMemoryAndFlags)
{
    struct Case {
        char const* name;
        char const* body;
        // Byte offset of the checked word in the globals; the pointer and reuse cases look at a
        // word other than the first.
        int offset;
        std::int32_t word;
    };
    // Narrow operands are read signed: 200 as a byte is -56, halved -28, stored as 228. The
    // globals start at script address 256, so [g-252] is address 4, the word of r1, and pointer
    // value 264 means g+8. The unary chain runs 5, -5, 4, 5, 4, 3.
    Case const cases[] = {
        {"u8 255 + 1 wraps and keeps the next byte", "mov [g+0], #0x11FF\nadd [g+0]:u8, #1", 0, 0x1100},
        {"u8 200 / 2 reads signed", "mov [g+0], #200\ndiv [g+0]:u8, #2", 0, 228},
        {"u16 0x8000 >> 1 reads signed", "mov [g+0], #0x8000\nrsh [g+0]:u16, #1", 0, 0xC000},
        {"u8 * reads signed", "mov [g+0], #0xFF\nmul [g+0]:u8, #2", 0, 0xFE},
        {"s16 MOV writes two bytes", "mov [g+0], #0x7777\nmov [g+0]:s16, #-1", 0, 0xFFFF},
        {"EQ into u8 writes a word", "mov [g+0], #0x7700\neq [g+0]:u8, #0x7700", 0, 1},
        {"LE compares signed words", "mov [g+0], #-3\nle [g+0], #2", 0, 1},
        {"LNOT of u8 takes the word", "mov [g+0], #0x100\nlnot [g+0]:u8", 0, 0},
        {"DIV by 0 does nothing", "mov [g+0], #7\ndiv [g+0], #0", 0, 7},
        {"MOD by 0 does nothing", "mov [g+0], #7\nmod [g+0], #0", 0, 7},
        {"INT_MIN / -1", "mov [g+0], #0x80000000\ndiv [g+0], #-1:s8", 0, INT32_MIN},
        {"INT_MIN % -1", "mov [g+0], #0x80000000\nmod [g+0], #-1:s8", 0, 0},
        {"MOD keeps the dividend's sign", "mov [g+0], #-7\nmod [g+0], #2", 0, -1},
        {"LSH 33 shifts by 1", "mov [g+0], #3\nlsh [g+0], #33", 0, 6},
        {"NEG, NOT, INC, DEC", "mov [g+0], #5\nneg [g+0]\nnot [g+0]\ninc [g+0]\ndec [g+0]\ndec [g+0]", 0, 3},
        {"r1 read as u8 is its word", "mov r1, #0x1234\nmov [g+0], [g-252]:u8", 0, 0x1234},
        {"r1 written as u8 is its word", "mov [g-252]:u8, #0x5678\nmov [g+0], r1", 0, 0x5678},
        {"indirect through a global pointer", "mov [g+4], #264\nmov [[g+4]]:u8, #9", 8, 9},
        {"undefined opcodes are skipped", "op 0\nop 45\nop 127\nop 0xAD\nmov [g+0], #9", 0, 9},
        {"reuse takes the first operand", "mov [g+0], #5\nadd* #3", 0, 8},
        {"second operands leave the reuse state", "mov [g+0], #5\nmov [g+4], [g+0]\nadd* #1", 4, 6},
        {"...and the first operand's word stays", "mov [g+0], #5\nmov [g+4], [g+0]\nadd* #1", 0, 5},
        {"CMP 5,5 then JGE jumps", "cmp #5, #5\njge yes\nmov [g+0], #1\nret\nyes: mov [g+0], #2", 0, 2},
        {"CMP 4,5 then JLE jumps", "cmp #4, #5\njle yes\nmov [g+0], #1\nret\nyes: mov [g+0], #2", 0, 2},
        {"CMP 5,4 then JLT falls through", "cmp #5, #4\njlt yes\nmov [g+0], #1\nret\nyes: mov [g+0], #2", 0, 1},
        {"TST 0 then JZ jumps", "tst #0\njz yes\nmov [g+0], #1\nret\nyes: mov [g+0], #2", 0, 2},
        {"TST 1 then JNZ jumps", "tst #1\njnz yes\nmov [g+0], #1\nret\nyes: mov [g+0], #2", 0, 2},
        {"a jump outside the function kills it", "jmp @0x7FFFFFF0\nmov [g+0], #1", 0, 0},
        {"a jump onto the end returns", "jmp end\nmov [g+0], #1\nend:", 0, 0},
    };
    for (auto const& c : cases) {
        Machine m;
        // Load has to return 1 even for the row whose jump kills the initialiser's thread; only
        // the untouched word shows that the thread stopped.
        ASSERT_EQ(m.load(program(c.body)), 1) << c.name;
        EXPECT_EQ(m.g(c.offset), c.word) << c.name;
    }
}

TEST(ScriptInterpreter, TstKeepsTheCompareFlags)
{
    Machine m;
    ASSERT_EQ(m.load(program("cmp #5, #4\ntst #0")), 1);
    // The compare of 5 with 4 leaves 4 and the test of zero adds 1, so both results can be read
    // from one flag word.
    EXPECT_EQ(m.vm.gFlag, 4 | 1);
    Machine n;
    ASSERT_EQ(n.load(program("tst #0\ncmp #2, #2\ntst #3")), 1);
    // The equal compare leaves 8, which the last tst must not disturb, and the 1 from the first
    // tst is gone by the end.
    EXPECT_EQ(n.vm.gFlag, 8);
}

TEST(ScriptInterpreter, PushWidthsFollowTheControlByte)
{
    Machine m;
    ASSERT_EQ(m.load(".func 0 init\n  push #0xAA:u8\n  push [g+0]:u8\n  push #0xBBCC:u16\n  data u8 0xDD\n  ret\n"), 1);
    EXPECT_EQ(m.vm.gStackSize, 1u + 4 + 2 + 1); // a variable counts its payload
    std::uint8_t const* g = m.vm.globals().span(8);
    ASSERT_NE(g, nullptr);
    // The bytes are packed by operand width: 1 + 1 + 2 + 1 makes 5, though the counted size is 8,
    // so byte 5 stays zero. The second 0xAA is the first push read back through [g+0].
    EXPECT_EQ((std::vector<int>{g[0], g[1], g[2], g[3], g[4], g[5]}),
              (std::vector<int>{0xAA, 0xAA, 0xCC, 0xBB, 0xDD, 0}));
}

TEST(ScriptInterpreter, CallsFramesAndTheStack)
{
    Machine m;
    // Function 1 fills 63 words, 252 bytes, so its own push of 7 lands at f+252, the callee's 8 at
    // f+256 and the 9 at f+260. The calls to 77, lib.25 and client.300 must pass without a trace,
    // a client call or the end of the thread.
    ASSERT_EQ(m.load(".func 0 init\n  repdata 16 u32 0\n  mov [0], #5\n  call lib.mc_system\n  mov [0], #6\n  ret\n"
                     ".func 1 args\n  repdata 63 u32 0\n  cprg\n  mov [g+0], [f+4]\n"
                     "  push #7\n  call frame\n  push #9\n  mov [g+4], [f+252]\n  mov [g+8], [f+256]\n"
                     "  mov [g+12], [f+260]\n  call 77\n  call lib.25\n  call client.300\n  call noret\n  ret\n"
                     ".func 2 frame\n  push #8\n  ret\n"
                     ".func 3 noret\n  mov [g+16], #1\n"
                     ".event 15 77 args\n"),
              1);
    EXPECT_EQ(m.g(0), 5); // after its first CALL the initialiser's frame is thread 1's
    EXPECT_EQ(m.vm.threadCount(), 0u);
    // The initialiser used thread id 1, so the next thread gets 2.
    EXPECT_EQ(m.vm.nextThreadId(), 2);
    m.vm.dispatchRTEvent(15, 77, 0, 0, 0);
    EXPECT_EQ(m.g(0), 77); // CPRG put word 2 at the frame's offset 4
    EXPECT_EQ(m.g(4), 7);
    EXPECT_EQ(m.g(8), 8); // RET left the callee's push on the stack
    EXPECT_EQ(m.g(12), 9);
    EXPECT_EQ(m.g(16), 1); // running off the end returns
    EXPECT_TRUE(m.client.calls.empty());
    EXPECT_TRUE(m.traces.empty());
    EXPECT_EQ(m.vm.threadCount(), 0u);
}

TEST(ScriptInterpreter, LibrarySleepSuspendsTheWholeCallChain)
{
    Machine m;
    ASSERT_EQ(m.load(".func 0 init\n  repdata 4 u32 0\n  ret\n"
                     ".func 1 a\n  call b\n  mov [g+8], #3\n  ret\n"
                     ".func 2 b\n  call c\n  mov [g+4], #2\n  ret\n"
                     ".func 3 c\n  mov r1, #100\n  call lib.mc_Sleep\n  mov [g+0], #1\n  ret\n"),
              1);
    // The sleep happens two calls down in c, yet newThread already reports the thread as
    // suspended, with a and b waiting behind it.
    EXPECT_EQ(m.vm.newThread(1), runSuspended);
    EXPECT_TRUE(m.vm.hasThread(2));
    // One millisecond short of the 100 in r1, nothing may have moved; the next tick resumes c,
    // which then returns through b and a in the same advance.
    m.timers.advance(99);
    EXPECT_EQ(m.g(0), 0);
    m.timers.advance(1);
    EXPECT_EQ((std::vector<int>{m.g(0), m.g(4), m.g(8)}), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(m.vm.hasThread(2));
    EXPECT_EQ(m.vm.pendingTimers(), 0u);
}

TEST(ScriptInterpreter, RegisterSaveStackIsBounded)
{
    std::string body = "mov r1, #11\nsvrs 63\nrsrs 1\n"; // 63 registers: ignored; nothing to restore
    for (int i = 0; i < 33; ++i)
        body += "svrs 1\n";
    body += "mov r1, #0\nrsrs 1\nmov [g+0], r1";
    Machine m;
    ASSERT_EQ(m.load(program(body)), 1);
    // Of the 33 saves only 32 are kept, and the one restore leaves 31.
    EXPECT_EQ(m.vm.saveDepth(), 31);
    // r1 was cleared before the restore, so 11 can only have come from the save stack.
    EXPECT_EQ(m.g(0), 11);
}

TEST(ScriptInterpreter, FaultsKillTheThreadWithATraceLine)
{
    struct Case {
        char const* body;
        char const* trace;
    };
    Case const cases[] = {
        {"mov [f9+0], #1", "address outside script memory"},
        {"mov [g+32000], #1", "address outside script memory"},
        {"repdata 20000 u8 0", "stack overflow"},
        {"pop 4", "stack underflow"},
        {"call self", "nested deeper than 256"},
        {".byte 26 0xff 0xff 1", "negative data count"},
    };
    for (auto const& c : cases) {
        Machine m;
        // The faulting body stands last and is followed by a jump back to after, so a thread that
        // outlived its fault would write 1 to g+4. Function 1 runs only on the event, which keeps
        // the fault out of the load.
        ASSERT_EQ(m.load(".func 0 init\n  repdata 4 u32 0\n  ret\n.func 1 self\n  jmp body\nafter:\n"
                         "  mov [g+4], #1\n  ret\nbody:\n" +
                         std::string(c.body) + "\n  jmp after\n.event 1 1 self\n"),
                  1)
            << c.body;
        m.vm.dispatchRTEvent(1, 1, 0, 0, 0);
        EXPECT_TRUE(m.traced(c.trace)) << c.body << ": " << (m.traces.empty() ? "" : m.traces[0]);
        EXPECT_TRUE(m.traced("killed")) << c.body;
        EXPECT_EQ(m.g(4), 0) << c.body;
        EXPECT_EQ(m.vm.threadCount(), 0u) << c.body;
    }
}

TEST(ScriptInterpreter, InstructionCutByTheCodesEndKillsTheThread)
{
    Machine m;
    ASSERT_EQ(m.load(".func 0 init\n  repdata 4 u32 0\n  ret\n.func 1 cut\n  mov [g+4], #1\n  .byte 1 0x14 1 2\n"), 1);
    m.vm.newThread(1);
    // The instruction before the cut one has already taken effect; the fault does not undo it.
    EXPECT_EQ(m.g(4), 1);
    EXPECT_TRUE(m.traced("cut by the end of the code"));
    EXPECT_EQ(m.vm.threadCount(), 0u);
}

} // namespace interpreter_test_unit
