// The machine-script virtual machine: the compiled script's code segments and
// event table, its memory (register block, global data, one stack per
// script thread), the interpreter, the cooperative threads and their timers.
//
// Scripts come from files and from the server, so nothing in them is
// trusted: every read of code, every memory access and every push goes
// through a checked accessor, and a script thread that steps outside its
// memory, nests calls too deep or spends the instruction budget of one run is
// killed with a trace line instead of harming the client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace slotsvm {

constexpr std::size_t kRegisterBytes = 256; // 64 words
constexpr int kRegisterCount = 64;
constexpr int kResultRegister = 63;
constexpr std::size_t kThreadStackBytes = 16384;
constexpr std::uint64_t kDefaultBudget = 5'000'000; // instructions per run
constexpr int kMaxNesting = 256;                    // nested runs (calls, new threads, events)
constexpr std::size_t kMaxGlobalBytes = 1u << 20;   // globals a script may lay out
constexpr std::size_t kMaxThreads = 1024;           // live script threads (16 KiB of stack each)
constexpr int kSaveSlots = 32;
constexpr int kSaveWords = 62;
constexpr std::uint32_t kTraceBit = 16; // trace category of every script line

// Results of a run.
enum RunResult : int { runNothing = 0, runDone = 2, runSuspended = 3, runKilled = 4, runNoList = 5 };

// Instance states.
enum InstState : std::int32_t { instRunning = 2, instKilled = 5 };

// Destination kinds of the operand reader.
enum VarKind : int {
    kindS8 = 0,
    kindS16 = 1,
    kindS32 = 2,
    kindU8 = 4,
    kindU16 = 5,
    kindU32 = 6,
    kindReg = 8,
    kindNone = -1
};

// One loaded code segment (one script function).
struct FuncCode {
    std::int32_t id = 0;
    std::vector<std::uint8_t> code;
};

// A block of script memory: the global memory (thread 0) or a thread's stack.
struct Block {
    std::vector<std::uint8_t> bytes;
    std::size_t top = 0; // next free byte; stacks grow upward
};

// A resolved script address: a byte offset into one block. block null: the
// address names no script memory.
struct Ref {
    Block* block = nullptr;
    std::int64_t off = 0;

    bool valid() const { return block != nullptr; }
    // Bytes from the address to the end of its block (0 when invalid or outside).
    std::size_t room() const
    {
        if (!block || off < 0 || static_cast<std::size_t>(off) > block->bytes.size())
            return 0;
        return block->bytes.size() - static_cast<std::size_t>(off);
    }
    // The n bytes at the address, or null when they do not all lie in the block.
    std::uint8_t* span(std::size_t n) const { return (n <= room() && block) ? block->bytes.data() + off : nullptr; }
    Ref plus(std::int64_t d) const { return Ref{block, off + d}; }
};

// One function instance: the frame of one call.
struct FuncInst {
    const FuncCode* code = nullptr;
    std::int32_t funcId = 0;
    std::int32_t instId = 0;
    std::int32_t thread = 0; // the thread whose stack and call list it uses
    std::int32_t home = 0;   // the thread whose call list holds it
    std::int32_t state = instRunning;
    std::size_t pc = 0;
    Ref frame;
    FuncInst* caller = nullptr;
};

class ScriptVM;
class Interpreter;

// The clock and the one-shot timers that wake suspended script threads. The
// client binds them to framework timers; tools and tests use ManualTimers.
class ScriptTimers {
public:
    virtual ~ScriptTimers() = default;
    // Calls vm.timerPopped(ticket) once, ms milliseconds from now.
    virtual void arm(ScriptVM& vm, std::uint32_t ms, std::uint32_t ticket) = 0;
    virtual void cancel(std::uint32_t ticket) = 0;
    virtual std::uint32_t now() const = 0;
};

// Timers on a clock that moves only when told to.
class ManualTimers : public ScriptTimers {
public:
    explicit ManualTimers(std::uint32_t start = 0) : clock(start) {}
    void arm(ScriptVM& vm, std::uint32_t ms, std::uint32_t ticket) override;
    void cancel(std::uint32_t ticket) override;
    std::uint32_t now() const override { return clock; }
    // Moves the clock to now + ms, firing every timer that falls due on the
    // way in due order (timers armed by a firing one included, except those
    // due at once, which wait for the next advance: a script that sleeps 0 ms
    // in a loop cannot hold the clock).
    void advance(std::uint32_t ms);
    // Due time of the earliest pending timer; false when none is pending.
    bool nextDue(std::uint32_t& due) const;
    std::size_t pending() const { return timers.size(); }

private:
    struct Pending {
        ScriptVM* vm;
        std::uint32_t due;
        std::uint32_t ticket;
        bool fresh; // armed for "now" while firing: waits for the next advance
    };
    std::vector<Pending> timers;
    std::uint32_t clock;
    bool firing = false;
};

// The client's built-in table, reached by CALL of kind 3.
class ClientTable {
public:
    virtual ~ClientTable() = default;
    virtual void call(ScriptVM& vm, std::uint32_t index) = 0;
};

class ScriptVM {
public:
    explicit ScriptVM(ScriptTimers& timers);
    ~ScriptVM();
    ScriptVM(ScriptVM const&) = delete;
    ScriptVM& operator=(ScriptVM const&) = delete;

    // ---- Loading (1 success, 0 failure); the machine must be empty first.
    int LoadMCB(std::uint8_t const* image, std::size_t length);
    int LoadCode(std::string const& path);
    FuncCode const* getFuncCode(std::int32_t id) const;
    // Empties the whole machine (code, events, threads, stacks, timers, file
    // names); the save stack, the global data size and the flags stay.
    void freeRTMem();

    // ---- Threads and events.
    int newThread(std::int32_t funcId);
    void wakeupThread(std::int32_t thread);
    void killFunction(std::int32_t funcId, std::int32_t keepThread);
    int dispatchRTEvent(std::int32_t kind, std::int32_t id, std::int32_t a, std::int32_t b, std::int32_t c);
    // Suspends the thread of the calling built-in for ms milliseconds (after
    // the built-in returns); nothing when no script thread is calling.
    void RTSleep(std::uint32_t ms);
    void timerPopped(std::uint32_t ticket);

    // ---- Debugger stop hooks (the interpreter does not call them).
    // 2 when file:line is a function stop, 1 a line stop, else 3; a stop is
    // reported first.
    int isStopHere(std::int32_t file, std::int32_t line, int flag);
    void visualStopAtHere(std::int32_t file, std::int32_t line);
    int loadDebugfile(std::string const& path);
    std::vector<std::uint32_t> VecStopFunc, VecStopFileLine;

    // ---- What built-ins see.
    std::int32_t reg(int i) const;
    void setReg(int i, std::int32_t value);
    // A script address as the calling built-in sees it; 0 and unresolvable
    // addresses give an invalid Ref.
    Ref toLocal(std::uint32_t address) const;
    // A script address as the instance inst sees it (address 0: its frame).
    Ref address(std::uint32_t a, FuncInst const* inst) const { return resolve(a, inst, inst ? inst->frame : Ref{}); }
    // The global variables (the memory behind the register block).
    Ref globals() const { return Ref{gStack, static_cast<std::int64_t>(kRegisterBytes)}; }
    bool hasGlobalMemory() const { return gStack != nullptr; }
    FuncInst* caller() const { return topassfi; }
    std::uint32_t now() const { return timers.now(); }
    void trace(char const* format, ...) __attribute__((format(printf, 2, 3)));
    void traceText(std::string const& line);
    void seedRandom(std::uint32_t seed) { randState = (seed % 2147483647u) ? seed % 2147483647u : 1; }
    std::uint32_t nextRandom();

    // ---- Set-up by the owner.
    void setClientTable(ClientTable* table) { client = table; }
    // Where trace lines go (default: nowhere).
    void setTraceSink(std::function<void(std::string const&)> sink) { traceSink = std::move(sink); }
    // Told before and after every library built-in runs (tools print the calls).
    void setLibraryObserver(std::function<void(ScriptVM&, std::uint32_t, bool after)> f) { libObserver = std::move(f); }
    void notifyLibraryCall(std::uint32_t n, bool after)
    {
        if (libObserver)
            libObserver(*this, n, after);
    }
    void setBudget(std::uint64_t instructions) { budget = instructions; }
    void setMaxThreads(std::size_t n) { maxThreads = n; }
    // The current machine's data folder: the only place the file built-ins reach.
    void setDataDir(std::string dir) { dataDir = std::move(dir); }
    std::string const& machineDataDir() const { return dataDir; }

    // ---- State, for the tools and the tests.
    std::size_t gStackSize = 0;
    bool isDebug = false;
    std::map<std::int32_t, std::unique_ptr<FuncCode>> funclist;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> rtevMap;
    std::map<std::int32_t, std::string> mccFileMap;
    std::uint8_t gFlag = 0;
    std::size_t threadCount() const { return Threads.size(); }
    bool hasThread(std::int32_t id) const { return Threads.count(id) != 0; }
    std::size_t pendingTimers() const { return timerlist.size(); }
    std::int32_t nextThreadId() const { return gThreadID; }
    int saveDepth() const { return savereghere; }
    std::uint64_t instructionsRun() const { return spent; }

private:
    friend class Interpreter;
    using CallList = std::vector<std::unique_ptr<FuncInst>>;

    // Loader (mcbLoader.cpp).
    bool translateCode(std::uint8_t const* code, std::size_t length, std::size_t& size);
    void CodeSeg(std::uint8_t const* code, std::size_t length, std::int32_t id);

    // Threads (scriptThreads.cpp).
    Block* AllocgStack();
    Block* AllocStack(std::int32_t thread, std::size_t size);
    void freeStack(std::int32_t thread);
    Block* stackOf(std::int32_t thread);
    CallList* listOf(std::int32_t thread);
    std::int32_t instIDgen(std::int32_t funcId) { return instIDcounter[funcId]++; }
    void releaseTimers(FuncInst const* inst);
    void removeThread(std::int32_t thread);
    bool popInstance(FuncInst* inst); // off the back of its list; false when none
    void killThreadOf(FuncInst* inst, char const* why);
    bool beginRun(); // false when nested too deep
    void endRun();

    // Interpreter (scriptInterpreter.cpp).
    int RunFunc(FuncCode const* code, std::int32_t rootId, FuncInst* callerInst, FuncInst* resume);
    FuncInst* makeInstance(FuncCode const* code, std::int32_t thread, FuncInst* callerInst);
    int enterRun(FuncCode const* code, std::int32_t rootId, FuncInst* callerInst, FuncInst*& inst);
    int callWord(Interpreter& x, FuncInst* inst, std::int32_t rootId, std::uint8_t op, std::uint32_t began);
    int callBuiltin(FuncInst* inst, std::uint32_t kind, std::uint32_t n, std::uint32_t began);
    Ref resolve(std::uint32_t address, FuncInst const* inst, Ref base) const;

    ScriptTimers& timers;
    ClientTable* client = nullptr;
    std::function<void(std::string const&)> traceSink;
    std::function<void(ScriptVM&, std::uint32_t, bool)> libObserver;
    std::string dataDir;

    Block* gStack = nullptr; // owned by stackmap[0]
    std::map<std::int32_t, std::unique_ptr<Block>> stackmap;
    std::map<std::int32_t, CallList> Threads;
    std::map<std::int32_t, std::int32_t> instIDcounter;
    std::int32_t gThreadID = 0;
    std::map<std::uint32_t, FuncInst*> timerlist; // ticket -> sleeping instance
    std::uint32_t nextTicket = 1;

    // Shared by every script thread.
    bool uselast1stoprnd = false;
    std::uint8_t lastctrlbyte = 0;
    std::uint32_t last1stoprnd = 0;
    FuncInst* topassfi = nullptr;
    bool requestsleep = false;
    std::int32_t stktemp[kSaveSlots][kSaveWords] = {};
    int savereghere = 0;
    std::uint32_t randState = 1;

    // Runs in progress, the instruction budget of the outermost one, and what
    // a reset in the middle of a run must keep alive until that run unwinds.
    int depth = 0;
    std::uint64_t budget = kDefaultBudget;
    std::size_t maxThreads = kMaxThreads;
    std::uint64_t spent = 0;
    std::uint32_t epoch = 0;
    struct Retired {
        std::map<std::int32_t, std::unique_ptr<FuncCode>> code;
        std::map<std::int32_t, std::unique_ptr<Block>> stacks;
        std::map<std::int32_t, CallList> threads;
    };
    std::vector<Retired> graveyard;
};

// Little-endian field access (the file and the script memory are little-endian).
inline std::uint16_t le16(std::uint8_t const* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t le32(std::uint8_t const* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void putLe16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putLe32(std::uint8_t* p, std::uint32_t v)
{
    putLe16(p, v);
    putLe16(p + 2, v >> 16);
}

// A value operand's control byte. An immediate has neither addressing bit;
// a variable's payload is its script address; an indirect operand (both
// bits) names a variable that holds the address.
inline constexpr std::uint8_t ctrl8 = 0x01, ctrl16 = 0x02, ctrl32 = 0x04, ctrlSigned = 0x08;
inline constexpr std::uint8_t ctrlVariable = 0x10, ctrlIndirect = 0x20;
inline constexpr std::uint8_t ctrlType = 0x0F;       // width and sign
inline constexpr std::uint8_t ctrlAddressing = 0x30; // variable and indirect
inline constexpr std::uint8_t ctrlUnused = 0xC0;

// Payload width of a value operand's control byte.
inline std::size_t payloadWidth(std::uint8_t ctrl)
{
    return (ctrl & (ctrl32 | ctrlAddressing)) ? 4 : (ctrl & ctrl16) ? 2 : 1;
}

} // namespace slotsvm
