// The interpreter: one run of RunFunc executes one function instance of one
// script thread until it returns, sleeps or is killed. Script calls nest
// runs; built-ins read the shared register block.
//
// Every byte of code, every script address and every push is checked; a
// fault kills the thread (all its instances) with a trace line, and the
// kill unwinds the thread's nested runs as any kill does.
#include <climits>
#include <cstring>

#include "scriptOps.h"
#include "scriptVm.h"

namespace slotsvm {

// Fetches, decodes and executes script bytecode. RunFunc obtains an instance through enterRun,
// then dispatches each opcode by its class to an Interpreter method, which reads operands at
// inst->pc and returns false with fault set when something is wrong; the loop turns that into a
// kill and pops the instance on its next pass. Calls go through callWord, which runs a built-in,
// starts a thread or recurses into RunFunc. The flags, the remembered first operand and the saved
// registers live in the ScriptVM, so nested runs share them.
void callLibrary(ScriptVM& vm, std::uint32_t n); // scriptLibrary.cpp

// The high half of an address is a function id and the low half a signed offset: 0x0003FFFC means
// function 3, offset -4. Address 0 stands for base, and id 0 selects the global stack. For other
// ids the running instance is tried first, so a recursive function sees its own frame, then the
// instances of its thread in list order.
Ref ScriptVM::resolve(std::uint32_t address, FuncInst const* inst, Ref base) const
{
    if (address == 0)
        return base;
    std::uint32_t func = address >> 16;
    std::int64_t offset = static_cast<std::int16_t>(address & 0xFFFF);
    if (func == 0)
        return gStack ? Ref{gStack, offset} : Ref{};
    if (!inst)
        return {};
    if (static_cast<std::uint32_t>(inst->funcId) == func)
        return inst->frame.valid() ? inst->frame.plus(offset) : Ref{};
    // Looks up by home, not thread: the initialiser runs with thread 0 while its instance stays in
    // the list of its home thread.
    auto it = Threads.find(inst->home);
    if (it == Threads.end())
        return {};
    for (auto const& each : it->second) {
        if (static_cast<std::uint32_t>(each->funcId) == func)
            return each->frame.valid() ? each->frame.plus(offset) : Ref{};
    }
    return {};
}

class Interpreter {
public:
    Interpreter(ScriptVM& machine, FuncInst* instance)
        : vm(machine), inst(instance), codeBytes(instance->code->code.data()), codeSize(instance->code->code.size())
    {
    }

    ScriptVM& vm;
    FuncInst* inst;
    std::uint8_t const* const codeBytes; // a function's code never changes while it runs
    std::size_t const codeSize;
    char const* fault = nullptr;

    std::uint8_t const* code() const { return codeBytes; }
    std::size_t length() const { return codeSize; }

    bool need(std::size_t n)
    {
        // The readers advance pc only after this check and jump refuses targets past the end, so
        // pc stays within length() and the subtraction cannot wrap.
        if (length() - inst->pc >= n)
            return true;
        fault = "instruction cut by the end of the code";
        return false;
    }
    bool u8(std::uint8_t& v)
    {
        if (!need(1))
            return false;
        v = code()[inst->pc++];
        return true;
    }
    bool u16(std::uint16_t& v)
    {
        if (!need(2))
            return false;
        v = le16(code() + inst->pc);
        inst->pc += 2;
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        if (!need(4))
            return false;
        v = le32(code() + inst->pc);
        inst->pc += 4;
        return true;
    }
    // A word operand: the previous first operand when reused.
    bool word(std::uint32_t& v)
    {
        if (vm.uselast1stoprnd) {
            vm.uselast1stoprnd = false;
            v = vm.last1stoprnd;
            return true;
        }
        if (!u32(v))
            return false;
        vm.last1stoprnd = v;
        return true;
    }

    // The registers lie at the start of the global stack, and offset 0 is not one of them.
    // Operands that land here are handled as kindReg, whatever type their control byte gives.
    bool isRegister(Ref r) const
    {
        return r.block == vm.gStack && r.block && r.off > 0 && r.off < static_cast<std::int64_t>(kRegisterBytes);
    }

    bool ctrlByte(bool record, std::uint8_t& ctrl)
    {
        // The reuse flag stays set here because payload must still see it; payload clears it, so
        // that a second operand is read from the code again.
        if (vm.uselast1stoprnd) {
            ctrl = vm.lastctrlbyte;
            return true;
        }
        if (!u8(ctrl))
            return false;
        if (record)
            vm.lastctrlbyte = ctrl;
        return true;
    }
    // Operand bytes that follow a control byte. Only a first operand is recorded, since a second
    // one would otherwise replace the value that a later reusing instruction needs.
    bool payload(bool record, std::size_t width, std::uint32_t& v)
    {
        if (vm.uselast1stoprnd) {
            vm.uselast1stoprnd = false;
            v = vm.last1stoprnd;
            return true;
        }
        if (!need(width))
            return false;
        v = width == 4 ? le32(code() + inst->pc) : width == 2 ? le16(code() + inst->pc) : code()[inst->pc];
        inst->pc += width;
        if (record)
            vm.last1stoprnd = v;
        return true;
    }
    // A direct address resolves as it stands, with 0 meaning the frame. An indirect one names a
    // 4-byte cell that holds the final address; the cell lies in the global stack when the high
    // half is 0, else in the current frame, whatever the function id says. A held address of 0
    // then means the start of that same area.
    Ref operandAddress(std::uint8_t ctrl, std::uint32_t address)
    {
        if (!(ctrl & ctrlIndirect))
            return vm.resolve(address, inst, inst->frame);
        std::int64_t offset = static_cast<std::int16_t>(address & 0xFFFF);
        Ref holder = (address >> 16) == 0 ? (vm.gStack ? Ref{vm.gStack, offset} : Ref{}) : inst->frame.plus(offset);
        std::uint8_t const* p = holder.valid() ? holder.span(4) : nullptr;
        if (!p)
            return {};
        Ref base = (address >> 16) == 0 ? Ref{vm.gStack, 0} : inst->frame;
        return vm.resolve(le32(p), inst, base);
    }
    static int varKind(std::uint8_t ctrl)
    {
        switch (ctrl & ~ctrlIndirect) {
        case 0x11:
            return kindU8;
        case 0x12:
            return kindU16;
        case 0x14:
            return kindU32;
        case 0x19:
            return kindS8;
        case 0x1a:
            return kindS16;
        case 0x1c:
            return kindS32;
        default:
            return kindNone;
        }
    }
    // An immediate's value from its (widened) payload.
    static std::int32_t immediate(std::uint8_t ctrl, std::uint32_t v)
    {
        switch (ctrl) {
        case 0x01:
            return static_cast<std::int32_t>(v & 0xFF);
        case 0x02:
            return static_cast<std::int32_t>(v & 0xFFFF);
        case 0x09:
            return static_cast<std::int8_t>(v & 0xFF);
        case 0x0a:
            return static_cast<std::int16_t>(v & 0xFFFF);
        default:
            return static_cast<std::int32_t>(v);
        }
    }

    // Memory at a destination; `widen` reads 8- and 16-bit kinds signed.
    bool load(Ref r, int kind, bool widen, std::int32_t& v)
    {
        std::size_t width = (kind == kindS8 || kind == kindU8) ? 1 : (kind == kindS16 || kind == kindU16) ? 2 : 4;
        // An operand without a usable type reads as 0 and touches no memory, so it cannot fault.
        if (kind == kindNone) {
            v = 0;
            return true;
        }
        std::uint8_t const* p = r.span(width);
        if (!p) {
            fault = "address outside script memory";
            return false;
        }
        switch (kind) {
        case kindS8:
            v = static_cast<std::int8_t>(p[0]);
            break;
        case kindU8:
            // With widen a stored 0xFF reads as -1 instead of 255; twoOperand asks for this in
            // MUL, DIV, MOD and RSH.
            v = widen ? static_cast<std::int8_t>(p[0]) : p[0];
            break;
        case kindS16:
            v = static_cast<std::int16_t>(le16(p));
            break;
        case kindU16:
            v = widen ? static_cast<std::int16_t>(le16(p)) : le16(p);
            break;
        default:
            v = static_cast<std::int32_t>(le32(p));
            break;
        }
        return true;
    }
    // Keeps only the low bytes that fit the kind: 0x1234 stored to an 8-bit kind leaves 0x34. With
    // kindNone nothing is written and the instruction still succeeds.
    bool store(Ref r, int kind, std::int32_t v)
    {
        if (kind == kindNone)
            return true;
        std::size_t width = (kind == kindS8 || kind == kindU8) ? 1 : (kind == kindS16 || kind == kindU16) ? 2 : 4;
        std::uint8_t* p = r.span(width);
        if (!p) {
            fault = "address outside script memory";
            return false;
        }
        if (width == 1)
            p[0] = static_cast<std::uint8_t>(v);
        else if (width == 2)
            putLe16(p, static_cast<std::uint32_t>(v));
        else
            putLe32(p, static_cast<std::uint32_t>(v));
        return true;
    }

    // Reads a source operand, immediate or from memory. Pass second as true for the second
    // operand, so that the remembered first operand stays as it was.
    bool readValue(bool second, std::int32_t& v)
    {
        std::uint8_t ctrl = 0;
        if (!ctrlByte(!second, ctrl))
            return false;
        if (!(ctrl & ctrlAddressing)) {
            std::uint32_t raw = 0;
            if (!payload(!second, payloadWidth(ctrl), raw))
                return false;
            v = immediate(ctrl, raw);
            return true;
        }
        std::uint32_t address = 0;
        if (!payload(!second, 4, address))
            return false;
        Ref r = operandAddress(ctrl, address);
        if (isRegister(r))
            return load(r, kindReg, false, v);
        return load(r, varKind(ctrl), false, v);
    }
    bool readDest(Ref& r, int& kind)
    {
        std::uint8_t ctrl = 0;
        if (!ctrlByte(true, ctrl))
            return false;
        std::uint32_t raw = 0;
        if (!payload(true, (ctrl & ctrlAddressing) ? 4 : payloadWidth(ctrl), raw))
            return false;
        if (!(ctrl & ctrlAddressing)) {
            kind = kindNone; // an immediate is no destination: nothing is written
            return true;
        }
        r = operandAddress(ctrl, raw);
        kind = isRegister(r) ? kindReg : varKind(ctrl);
        // Checked here so that a bad destination faults even for operations that do not load it
        // first. Without a kind nothing will be written, so the address does not matter.
        if (kind != kindNone && !r.valid()) {
            fault = "address outside script memory";
            return false;
        }
        return true;
    }

    // Function 0 pushes onto stack 0 even after callWord has moved its instance to its own thread.
    Block* stackBlock() { return vm.stackOf(inst->funcId == 0 ? 0 : inst->thread); }
    // Room for n more bytes on the stack; null (and a fault) when none.
    std::uint8_t* pushRoom(std::size_t n)
    {
        Block* b = stackBlock();
        if (!b)
            return nullptr; // a thread without a stack pushes nothing
        if (b->bytes.size() - b->top < n) {
            fault = "stack overflow";
            return nullptr;
        }
        // Hands out the old top, so pushes grow upwards and are packed by their exact width, with
        // no alignment. The caller must fill all n bytes.
        std::uint8_t* p = b->bytes.data() + b->top;
        b->top += n;
        return p;
    }

    bool compare();
    bool twoOperand(std::uint8_t op);
    bool oneOperand(std::uint8_t op);
    bool stackOp(std::uint8_t op);
    bool saveRegisters(std::uint8_t op);
    bool jump(std::uint8_t op);
};

// The destination is decoded before the source because that is their order in the code. Both are
// consumed before anything is decided, so an operation that writes nothing still leaves pc at the
// next instruction.
bool Interpreter::twoOperand(std::uint8_t op)
{
    Ref r;
    int kind = kindNone;
    std::int32_t src = 0;
    if (!readDest(r, kind) || !readValue(true, src))
        return false;
    // Comparisons read and overwrite a full 32-bit cell with 1 or 0, whatever kind the destination
    // was given.
    if (op >= opEQ && op <= opLE) {
        if (kind == kindNone)
            return true;
        std::int32_t d = 0;
        if (!load(r, kindS32, false, d))
            return false;
        bool holds = op == opEQ   ? d == src
                     : op == opNE ? d != src
                     : op == opGT ? d > src
                     : op == opGE ? d >= src
                     : op == opLT ? d < src
                                  : d <= src;
        return store(r, kindS32, holds ? 1 : 0);
    }
    bool widen = op == opMUL || op == opDIV || op == opMOD || op == opRSH;
    std::int32_t d = 0;
    // MOV needs no old value; the other operations load it first.
    if (op != opMOV && !load(r, kind, widen, d))
        return false;
    // Arithmetic is done unsigned so that overflow wraps: 0x7FFFFFFF + 1 gives 0x80000000, where
    // signed addition would be undefined.
    auto ud = static_cast<std::uint32_t>(d), us = static_cast<std::uint32_t>(src);
    std::uint32_t out = 0;
    switch (op) {
    case opMOV:
        out = us;
        break;
    case opADD:
        out = ud + us;
        break;
    case opSUB:
        out = ud - us;
        break;
    case opMUL:
        out = ud * us;
        break;
    case opDIV:
    case opMOD:
        // Dividing by zero leaves the destination unchanged and is no fault.
        if (src == 0)
            return true;
        // This quotient does not fit in 32 bits and would be undefined in C++; DIV gives INT_MIN
        // back and MOD gives 0.
        if (d == INT_MIN && src == -1)
            out = op == opDIV ? ud : 0;
        else
            out = static_cast<std::uint32_t>(op == opDIV ? d / src : d % src);
        break;
    case opOR:
        out = ud | us;
        break;
    case opAND:
        out = ud & us;
        break;
    case opXOR:
        out = ud ^ us;
        break;
    case opLSH:
        // Only the low five bits of the count are used, so a shift by 33 shifts by 1.
        out = ud << (us & 31);
        break;
    case opRSH:
        // Shifts the signed value, which keeps the sign: an unsigned 8-bit 0x80 was widened to
        // -128, becomes -64 after one step and is stored as 0xC0.
        out = static_cast<std::uint32_t>(d >> (us & 31));
        break;
    default:
        return true;
    }
    return store(r, kind, static_cast<std::int32_t>(out));
}

// TST only reads and changes bit 0 of gFlag, leaving the bits set by compare. The others rewrite
// their destination in place: LNOT always as a 32-bit cell, the rest in the operand's own kind.
bool Interpreter::oneOperand(std::uint8_t op)
{
    if (op == opTST) {
        std::int32_t v = 0;
        if (!readValue(false, v))
            return false;
        vm.gFlag = static_cast<std::uint8_t>(v == 0 ? (vm.gFlag | 1) : (vm.gFlag & ~1));
        return true;
    }
    Ref r;
    int kind = kindNone;
    if (!readDest(r, kind))
        return false;
    if (op == opLNOT) {
        std::int32_t d = 0;
        if (kind == kindNone)
            return true;
        return load(r, kindS32, false, d) && store(r, kindS32, d == 0 ? 1 : 0);
    }
    std::int32_t d = 0;
    if (op != opCLR && !load(r, kind, false, d))
        return false;
    auto ud = static_cast<std::uint32_t>(d);
    // CLR skips the load and falls to the final 0. Negation subtracts from 0 unsigned, so INT_MIN
    // gives itself instead of overflowing.
    std::uint32_t out = op == opINC ? ud + 1 : op == opDEC ? ud - 1 : op == opNEG ? 0u - ud : op == opNOT ? ~ud : 0u;
    return store(r, kind, static_cast<std::int32_t>(out));
}

// Handles PUSH, POP, CPRG, DATA and REPDATA. pushRoom gives null both for a full stack, with a
// fault, and for a thread without a stack, without one; hence the tests of fault, which let the
// second case count as done.
bool Interpreter::stackOp(std::uint8_t op)
{
    if (op == opPUSH) {
        // The control byte sets the push width. It is peeked at without moving pc, because
        // readValue consumes it again; a reusing instruction has none in the code and takes the
        // remembered one.
        std::uint8_t ctrl = vm.lastctrlbyte;
        if (!vm.uselast1stoprnd) {
            if (!need(1))
                return false;
            ctrl = code()[inst->pc];
        }
        std::int32_t v = 0;
        if (!readValue(false, v))
            return false;
        std::size_t width = 0;
        switch (ctrl & ctrlType) {
        case 0x04:
        case 0x0c:
            width = 4;
            break;
        case 0x02:
        case 0x0a:
            width = 2;
            break;
        case 0x01:
        case 0x09:
            width = 1;
            break;
        default:
            break;
        }
        // The operand has already been consumed, so a form that pushes nothing still leaves pc at
        // the next instruction.
        if (width == 0 || (ctrl & ctrlAddressing) == ctrlIndirect || (ctrl & ctrlUnused))
            return true;
        std::uint8_t* p = pushRoom(width);
        if (!p)
            return fault == nullptr;
        if (width == 4)
            putLe32(p, static_cast<std::uint32_t>(v));
        else if (width == 2)
            putLe16(p, static_cast<std::uint32_t>(v));
        else
            p[0] = static_cast<std::uint8_t>(v);
        return true;
    }
    if (op == opPOP) {
        std::uint32_t n = 0;
        if (!word(n))
            return false;
        Block* b = stackBlock();
        if (!b)
            return true;
        // The count is in bytes and unsigned, so a negative one looks huge and faults here as
        // well. Popping only lowers top; the bytes are not cleared.
        if (n > b->top) {
            fault = "stack underflow";
            return false;
        }
        b->top -= n;
        return true;
    }
    if (op == opCPRG) {
        // Copies 63 words of 4 bytes, starting at byte 4 of the register block, to the start of
        // the frame. The frame may lie in the global stack itself, hence memmove.
        std::uint8_t* p = inst->frame.span(252);
        if (!p || !vm.gStack) {
            fault = "no room for the arguments in the frame";
            return false;
        }
        std::memmove(p, vm.gStack->bytes.data() + 4, 252);
        return true;
    }
    // DATA and REPDATA.
    std::int32_t count = 0;
    // Only the count is reused; the kind byte and the data are read from the code again.
    if (vm.uselast1stoprnd) {
        vm.uselast1stoprnd = false;
        count = static_cast<std::int32_t>(vm.last1stoprnd);
    } else {
        std::uint16_t n = 0;
        if (!u16(n))
            return false;
        // Sign-extended before it is remembered, so a later reuse sees the same count: 0xFFFF is
        // -1 both times and is refused below.
        count = static_cast<std::int16_t>(n);
        vm.last1stoprnd = static_cast<std::uint32_t>(count);
    }
    std::uint8_t kind = 0;
    if (!u8(kind))
        return false;
    if (count < 0) {
        fault = "negative data count";
        return false;
    }
    auto n = static_cast<std::size_t>(count);
    // DATA copies count bytes and ignores the kind byte. REPDATA holds one element and repeats it:
    // count 3 with a 2-byte kind consumes 2 bytes of code and pushes 6.
    std::size_t width = op == opDATA ? 1 : kindWidth(kind);
    std::size_t bytes = op == opDATA ? n : width;
    if (!need(bytes))
        return false;
    std::uint8_t const* src = code() + inst->pc;
    // Moves past the data before asking for room, so a thread without a stack continues at the
    // next instruction and not inside the data.
    inst->pc += bytes;
    std::uint8_t* p = pushRoom(op == opDATA ? n : n * width);
    if (!p)
        return fault == nullptr;
    if (op == opDATA)
        std::memcpy(p, src, n);
    else
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(p + i * width, src, width);
    return true;
}

// SVRS copies the first n registers into the slot at savereghere and moves up one; the other
// operation moves back down and restores from there, so saves and restores nest last in, first
// out. With n = 2 the bytes 4 to 11 of the register block are copied. A restore with no slot in
// use does nothing.
bool Interpreter::saveRegisters(std::uint8_t op)
{
    std::uint8_t n = 0;
    if (!u8(n) || !vm.gStack)
        return fault == nullptr;
    std::uint8_t* regs = vm.gStack->bytes.data();
    if (op == opSVRS) {
        if (vm.savereghere >= kSaveSlots || n > kSaveWords)
            return true;
        for (int i = 0; i < n; ++i)
            vm.stktemp[vm.savereghere][i] = static_cast<std::int32_t>(le32(regs + 4 * (i + 1)));
        ++vm.savereghere;
        return true;
    }
    if (vm.savereghere == 0)
        return true;
    --vm.savereghere;
    for (int i = 0; i < n && i < kSaveWords; ++i)
        putLe32(regs + 4 * (i + 1), static_cast<std::uint32_t>(vm.stktemp[vm.savereghere][i]));
    return true;
}

// The target is an offset from the start of the function and is read even when the jump is not
// taken, so that pc moves past it. compare sets 2 for less, 4 for greater and 8 for equal, and TST
// sets 1 for zero; JGE therefore tests 12, which is 4 or 8.
bool Interpreter::jump(std::uint8_t op)
{
    std::uint32_t target = 0;
    if (!u32(target))
        return false;
    std::uint8_t f = vm.gFlag;
    bool taken = false;
    switch (op) {
    case opJMP:
        taken = true;
        break;
    case opJNE:
        taken = !(f & 8);
        break;
    case opJEQ:
        taken = (f & 8) != 0;
        break;
    case opJGT:
        taken = (f & 4) != 0;
        break;
    case opJGE:
        taken = (f & 12) != 0;
        break;
    case opJLT:
        taken = (f & 2) != 0;
        break;
    case opJLE:
        taken = (f & 10) != 0;
        break;
    case opJZ:
        taken = (f & 1) != 0;
        break;
    case opJNZ:
        taken = !(f & 1);
        break;
    default:
        break;
    }
    if (!taken)
        return true;
    // A target equal to length() is allowed: RunFunc treats it as a return.
    if (static_cast<std::int32_t>(target) < 0 || target > length()) {
        fault = "jump outside the function";
        return false;
    }
    inst->pc = target;
    return true;
}

// Gives null when the thread has no list. The list owns the instance; the pointer returned is for
// use only while the instance stays in it. The frame starts at the current top of the thread's
// stack, and without a stack it keeps its default value.
FuncInst* ScriptVM::makeInstance(FuncCode const* code, std::int32_t thread, FuncInst* callerInst)
{
    CallList* list = listOf(thread);
    if (!list)
        return nullptr;
    auto made = std::make_unique<FuncInst>();
    FuncInst* inst = made.get();
    inst->code = code;
    inst->funcId = code->id;
    inst->instId = instIDgen(code->id);
    inst->thread = inst->home = thread;
    if (Block* b = stackOf(thread))
        inst->frame = Ref{b, static_cast<std::int64_t>(b->top)};
    inst->caller = callerInst;
    list->push_back(std::move(made));
    return inst;
}

// Prepares one of three starts: a call, a wake-up or a new thread. runNothing means that inst is
// ready to execute; any other result is what RunFunc must return at once.
int ScriptVM::enterRun(FuncCode const* code, std::int32_t rootId, FuncInst* callerInst, FuncInst*& inst)
{
    if (callerInst) { // a CALL: on the caller's thread
        inst = makeInstance(code, callerInst->thread, callerInst);
        return inst ? runNothing : runNoList;
    }
    if (inst) { // a wake-up
        if (inst->state == instKilled) {
            // home is copied before popInstance because inst must not be used afterwards. The kill
            // is then handed to the new last instance of the list, so the thread unwinds one
            // instance at a time.
            std::int32_t home = inst->home;
            popInstance(inst);
            if (CallList* list = listOf(home); list && !list->empty())
                list->back()->state = instKilled;
            return runKilled;
        }
        inst->state = instRunning;
        return runNothing;
    }
    inst = makeInstance(code, gThreadID++, nullptr); // a new thread
    if (!inst)
        return runKilled;
    if (rootId == 0 && gStack) { // the initialiser lays out the globals
        // Only thread changes; home keeps the new id, under which the instance is listed.
        inst->thread = 0;
        inst->frame = Ref{gStack, static_cast<std::int64_t>(gStack->top)};
    }
    return runNothing;
}

int ScriptVM::callBuiltin(FuncInst* inst, std::uint32_t kind, std::uint32_t n, std::uint32_t began)
{
    if (n >= static_cast<std::uint32_t>(kind == kCallLibrary ? kLibraryCount : kClientCount))
        return runNothing; // outside the table: an empty entry
    // A built-in may raise events that run other threads: what it sees of
    // its caller and its own sleep request must survive them.
    FuncInst* savedCaller = topassfi;
    bool savedSleep = requestsleep;
    topassfi = inst;
    requestsleep = false;
    if (kind == kCallLibrary)
        callLibrary(*this, n);
    else if (client)
        client->call(*this, n);
    bool sleeps = requestsleep;
    requestsleep = savedSleep;
    topassfi = savedCaller;
    // A changed epoch means the instances may no longer be there, so the run ends without touching
    // inst.
    if (began != epoch)
        return runKilled;
    // On a sleep the instance stays in its list with pc already past the call, so a wake-up
    // continues after it.
    return sleeps ? runSuspended : runNothing;
}

int ScriptVM::callWord(Interpreter& x, FuncInst* inst, std::int32_t rootId, std::uint8_t op, std::uint32_t began)
{
    if (op == opCALL && rootId == 0) {
        // The initialiser (and what it calls) moves onto its own thread before it calls.
        inst->thread = inst->home;
        if (Block* b = stackOf(inst->thread))
            inst->frame = Ref{b, static_cast<std::int64_t>(b->top)};
    }
    std::uint32_t w = 0;
    if (!x.word(w)) {
        // The kill is not reported to the caller here: RunFunc goes round its loop, finds the
        // instance killed and pops it.
        killThreadOf(inst, x.fault);
        return runNothing;
    }
    if (op == opNEWTHREAD) {
        newThread(static_cast<std::int32_t>(w));
        return began != epoch ? runKilled : runNothing;
    }
    // The top two bits select a built-in table and the low 30 are the index: 0x40000005 is kind 1,
    // entry 5. Other kinds take the whole word as a function id, and an unknown id is skipped.
    std::uint32_t kind = w >> 30;
    if (kind == kCallLibrary || kind == kCallClient)
        return callBuiltin(inst, kind, w & 0x3FFFFFFF, began);
    FuncCode const* callee = getFuncCode(static_cast<std::int32_t>(w));
    if (!callee)
        return runNothing;
    int result = RunFunc(callee, rootId, inst, nullptr);
    if (began != epoch)
        return runKilled;
    // A killed callee takes its caller with it: this instance is popped and the result goes up to
    // the next nested run, which does the same.
    if (result == runKilled) {
        popInstance(inst);
        return runKilled;
    }
    return result == runSuspended ? runSuspended : runNothing;
}

// Sets exactly one of the bits 2, 4 and 8 and keeps bit 0 from the last TST: comparing 3 with 5
// under flag 9 leaves 3.
bool Interpreter::compare()
{
    std::int32_t a = 0, b = 0;
    if (!readValue(false, a) || !readValue(true, b))
        return false;
    vm.gFlag = static_cast<std::uint8_t>((vm.gFlag & 1) | (a > b ? 4 : a == b ? 8 : 2));
    return true;
}

// Runs code as a call, a wake-up or a new thread, depending on which of callerInst and resume is
// given. A resumed instance continues with its own code at its saved pc. Kills inside the loop go
// on to the state check at its top, which is where a killed instance is popped.
int ScriptVM::RunFunc(FuncCode const* code, std::int32_t rootId, FuncInst* callerInst, FuncInst* resume)
{
    if (!beginRun()) {
        trace("Script runs nested deeper than %d", kMaxNesting);
        if (callerInst)
            killThreadOf(callerInst, "calls nested too deep");
        return runKilled;
    }
    // Built only after beginRun succeeded, so each successful beginRun is matched by one endRun on
    // every way out.
    struct RunGuard {
        ScriptVM& vm;
        ~RunGuard() { vm.endRun(); }
    } guard{*this};
    FuncInst* inst = resume;
    if (int entered = enterRun(code, rootId, callerInst, inst); entered != runNothing)
        return entered;

    Interpreter x(*this, inst);
    std::uint32_t began = epoch;
    for (;;) {
        if (inst->state == instKilled) {
            popInstance(inst);
            return runKilled;
        }
        // Counted in the ScriptVM and not per instance, so nested calls draw on the same budget
        // and an endless loop ends.
        if (++spent > budget) {
            killThreadOf(inst, "instruction budget of the run spent");
            continue;
        }
        if (inst->pc == x.length()) // running off the end returns
            return popInstance(inst) ? runDone : runKilled;
        if (isDebug && x.need(4))
            inst->pc += 4; // the source position
        std::uint8_t opcode = 0;
        // fault may already be set by the failed read of the source position, so it is tested
        // before an opcode is fetched.
        if (x.fault || !x.u8(opcode)) {
            killThreadOf(inst, x.fault);
            continue;
        }
        // Set afresh for each instruction, so a flag left unused by one instruction or by a nested
        // run does not leak into the next.
        uselast1stoprnd = (opcode & kReuseBit) != 0;
        std::uint8_t op = opcode & 0x7F;
        bool ok = true;
        switch (op <= kLastOp ? kOps[op].cls : clsUndefined) {
        // Unknown opcodes are skipped as single bytes.
        case clsUndefined:
            break;
        case clsTwo:
            ok = op == opCMP ? x.compare() : x.twoOperand(op);
            break;
        case clsOne:
            ok = x.oneOperand(op);
            break;
        case clsByte:
            ok = x.saveRegisters(op);
            break;
        case clsNone:
            if (op == opRET)
                return popInstance(inst) ? runDone : runKilled;
            [[fallthrough]]; // CPRG
        case clsPush:
        case clsData:
        case clsRepData:
            ok = x.stackOp(op);
            break;
        case clsWord:
            if (op == opCALL || op == opNEWTHREAD) {
                if (int result = callWord(x, inst, rootId, op, began); result != runNothing)
                    return result;
            } else {
                ok = op == opPOP ? x.stackOp(op) : x.jump(op);
            }
            break;
        }
        if (!ok)
            killThreadOf(inst, x.fault ? x.fault : "bad instruction");
    }
}

} // namespace slotsvm
