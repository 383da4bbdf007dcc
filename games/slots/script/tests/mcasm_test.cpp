// The assembler and disassembler: every example survives assemble ->
// disassemble -> assemble byte for byte, as do images with every operand
// form; errors name the file and the line.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "scriptKit.h"

namespace mcasm_test_unit {

using namespace scriptkit;

// Sends assembled images through the disassembler and back through the assembler, and expects the
// same bytes. roundTrip() returns the second image and the caller compares it with the first, so
// no expected listing has to be kept. The sources are the example scripts and one listing packed
// with operand forms, and each image is also loaded into a Machine. The other tests cover
// failures: exact error texts and images cut short.
std::vector<std::uint8_t> roundTrip(std::vector<std::uint8_t> const& image)
{
    std::string text, error;
    EXPECT_TRUE(disassemble(image.data(), image.size(), text, error)) << error;
    AsmResult again = assemble(text, "again.mas");
    // The listing is printed with the error because the reported line number refers to that text,
    // not to the original source.
    EXPECT_TRUE(again.ok) << again.error << "\n" << text;
    return again.image;
}

TEST(ScriptAssembler, ExamplesSurviveARoundTrip)
{
    int seen = 0;
    for (auto const& e : std::filesystem::directory_iterator(SLOTS_SCRIPT_EXAMPLES)) {
        if (e.path().extension() != ".mas")
            continue;
        std::ifstream in(e.path());
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        AsmResult r = assemble(source, e.path().string());
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(roundTrip(r.image), r.image) << e.path();
        Machine m;
        EXPECT_EQ(m.vm.LoadMCB(r.image.data(), r.image.size()), 1) << e.path();
        ++seen;
    }
    // Without a minimum, a folder with no .mas files would pass with nothing checked.
    EXPECT_GE(seen, 4);
}

TEST(ScriptAssembler, EveryOperandFormRoundTrips)
{
    // Only function 0 runs on load, so the instructions in "all" have to encode and decode but
    // need not make sense when executed.
    std::string const source =
        ".version 7\n.debug\n.file 2 \"x\\\"y\"\n.global credit u32 400\n.global flag s8 -1\n"
        ".func 0 init\n  repdata 70 u32 0\n  ret\n"
        ".func 5 all\n"
        "top:\n  .loc 2 99\n  mov [g+credit]:s32, #-1:s32\n  add* #2:u16\n  sub r63, #-3:s8\n  mul [f+8]:u16, "
        "[f3-4]:s16\n"
        "  div [[g+4]]:u8, [[f+12]]\n  mod [0], raw(0x40,0x1234)\n  push raw(0x13,0x77)\n  push*\n  pop 8\n  pop*\n"
        "  data u16 1 2 3\n  data* u16 4 5 6\n  data 0x05 1 2 3\n  data u8 \"ab\\0\"\n  repdata 9 s16 -2\n  repdata* "
        "u32 7\n"
        "  svrs 3\n  rsrs* 3\n  cmp [a:0x12345678]:u8, #1\n  jge top\n  jmp* end\n  jnz @1000\n  call lib.mc_Sleep\n"
        "  call client.SpinReel\n  call client.300\n  call lib.25\n  call all\n  call 0x40000001\n  call*\n"
        "  newthread 6\n  op 0\n  op 0xFF\n  tst r1\n  cprg\n  ret\nend:\n"
        ".func 6 tail\n  .byte 1 0x14 1\n"
        ".func 9 nothing\n"
        ".event 15 140 all\n.event 4294967295 -1 77\n";
    AsmResult r = assemble(source, "forms.mas");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(roundTrip(r.image), r.image);
    Machine m;
    ASSERT_EQ(m.vm.LoadMCB(r.image.data(), r.image.size()), 1);
    // The two .global entries take 4 bytes and 1 byte ahead of the 70 words, 280 bytes, that
    // function 0 pushes itself; so credit lies at offset 0.
    EXPECT_EQ(m.vm.gStackSize, 4u + 1 + 280);
    EXPECT_EQ(m.g(0), 400);
    EXPECT_EQ(m.vm.mccFileMap.at(2), "x\"y");
}

TEST(ScriptAssembler, ErrorsNameFileAndLine)
{
    struct Case {
        char const* source;
        char const* error;
    };
    Case const cases[] = {
        {".func 1 a\n  mov r0, #1\n", "bad.mas:2: register r0 outside r1-r63"},
        {".func 70000 a\n", "bad.mas:1: function id 70000 above 65535"},
        {".func 1 a\n\n  frob #1\n", "bad.mas:3: unknown instruction 'frob'"},
        {".func 1 a\n  jmp nowhere\n", "bad.mas:2: unknown label 'nowhere' in function 1"},
        {"  ret\n", "bad.mas:1: instruction outside a function"},
        {".func 1 a\n  call client.NoSuch\n", "bad.mas:2: unknown built-in 'client.NoSuch'"},
        {".func 0 a\n  mov [f+4], #1\n",
         "bad.mas:2: a frame address needs a function id 1-65535 (use [g+N] in function 0)"},
        {".func 1 a\n  mov [g+40000], #1\n", "bad.mas:2: offset out of range"},
        {".func 1 a\n  add #1\n", "bad.mas:2: add takes 2 operands"},
    };
    for (auto const& c : cases) {
        AsmResult r = assemble(c.source, "bad.mas");
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(ScriptAssembler, DisassemblerReportsWhatItCannotRead)
{
    AsmResult r = assemble(".func 0 init\n  repdata 4 u32 0\n  ret\n.func 1 a\n  ret\n", "cut.mas");
    ASSERT_TRUE(r.ok);
    // Each proper prefix, from no bytes to one short of the whole, must be refused with a message.
    // This is stricter than LoadMCB, which keeps the segments it read before a cut.
    for (std::size_t n = 0; n < r.image.size(); ++n) {
        // Declared inside the loop so that a message from a shorter prefix cannot satisfy the
        // check for this one.
        std::string text, error;
        EXPECT_FALSE(disassemble(r.image.data(), n, text, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

} // namespace mcasm_test_unit
