// The script instruction set: one row per opcode with its mnemonic and the
// class that decides which operand bytes follow it. The loader's pre-pass,
// the interpreter, the assembler and the disassembler all read this table.
#pragma once

#include <cstdint>

namespace slotsvm {

enum Op : std::uint8_t {
    opMOV = 1,
    opADD,
    opSUB,
    opMUL,
    opDIV,
    opINC,
    opDEC,
    opMOD,
    opNEG,
    opCLR,
    opLNOT,
    opEQ,
    opNE,
    opGT,
    opGE,
    opLT,
    opLE,
    opNOT,
    opOR,
    opAND,
    opXOR,
    opLSH,
    opRSH,
    opSVRS,
    opRSRS,
    opDATA,
    opCPRG,
    opPUSH,
    opPOP,
    opJMP,
    opJNE,
    opJEQ,
    opJGT,
    opJGE,
    opJLT,
    opJLE,
    opJZ,
    opJNZ,
    opCMP,
    opTST,
    opCALL,
    opRET,
    opNEWTHREAD,
    opREPDATA
};
constexpr std::uint8_t kLastOp = opREPDATA;
constexpr std::uint8_t kReuseBit = 0x80;

enum OpClass : std::uint8_t {
    clsUndefined, // one byte, skipped
    clsTwo,       // destination (or first) operand, then second operand
    clsOne,       // one operand
    clsPush,      // one value operand
    clsWord,      // a 4-byte word (jumps, POP, CALL, NEWTHREAD)
    clsByte,      // one byte (SVRS, RSRS)
    clsNone,
    clsData,   // s16 count, kind byte, count bytes
    clsRepData // s16 count, kind byte, one element
};

struct OpInfo {
    char const* name;
    OpClass cls;
};

inline constexpr OpInfo kOps[kLastOp + 1] = {
    {nullptr, clsUndefined}, {"mov", clsTwo},   {"add", clsTwo},   {"sub", clsTwo},        {"mul", clsTwo},
    {"div", clsTwo},         {"inc", clsOne},   {"dec", clsOne},   {"mod", clsTwo},        {"neg", clsOne},
    {"clr", clsOne},         {"lnot", clsOne},  {"eq", clsTwo},    {"ne", clsTwo},         {"gt", clsTwo},
    {"ge", clsTwo},          {"lt", clsTwo},    {"le", clsTwo},    {"not", clsOne},        {"or", clsTwo},
    {"and", clsTwo},         {"xor", clsTwo},   {"lsh", clsTwo},   {"rsh", clsTwo},        {"svrs", clsByte},
    {"rsrs", clsByte},       {"data", clsData}, {"cprg", clsNone}, {"push", clsPush},      {"pop", clsWord},
    {"jmp", clsWord},        {"jne", clsWord},  {"jeq", clsWord},  {"jgt", clsWord},       {"jge", clsWord},
    {"jlt", clsWord},        {"jle", clsWord},  {"jz", clsWord},   {"jnz", clsWord},       {"cmp", clsTwo},
    {"tst", clsOne},         {"call", clsWord}, {"ret", clsNone},  {"newthread", clsWord}, {"repdata", clsRepData},
};

inline OpClass opClass(std::uint8_t opcode)
{
    std::uint8_t op = opcode & 0x7F;
    return op <= kLastOp ? kOps[op].cls : clsUndefined;
}

// Jumps and SVRS/RSRS read their operand from the code whatever the reuse bit.
inline bool alwaysReadsOperand(std::uint8_t op)
{
    op &= 0x7F;
    return (op >= opJMP && op <= opJNZ) || op == opSVRS || op == opRSRS;
}

// Element width of a DATA/REPDATA kind byte.
inline unsigned kindWidth(std::uint8_t kind)
{
    return (kind & 0x04) ? 4 : (kind & 0x02) ? 2 : 1;
}

// CALL operand kinds (top two bits).
constexpr std::uint32_t kCallLibrary = 2;
constexpr std::uint32_t kCallClient = 3;
constexpr int kLibraryCount = 20;
constexpr int kClientCount = 247;

} // namespace slotsvm
