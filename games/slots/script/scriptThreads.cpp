// Script threads: creation, suspension on timers, resumption, killing, event
// dispatch and the reset of the whole machine between machines.
#include <cstdarg>
#include <cstdio>

#include "scriptVm.h"

namespace slotsvm {

// ---- Manual timers.

void ManualTimers::arm(ScriptVM& vm, std::uint32_t ms, std::uint32_t ticket)
{
    // Due times wrap modulo 2^32 along with the clock. Only a wait of zero, or one negative as a
    // signed value, armed while advance is firing, is marked fresh.
    timers.push_back(Pending{&vm, clock + ms, ticket, firing && static_cast<std::int32_t>(ms) <= 0});
}

void ManualTimers::cancel(std::uint32_t ticket)
{
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->ticket == ticket) {
            timers.erase(it);
            return;
        }
    }
}

// When nothing is pending, the caller's variable stays untouched. The signed difference keeps the
// order across a clock wrap: 0xFFFFFFF0 counts as earlier than 0x10, since their difference is
// 0x20.
bool ManualTimers::nextDue(std::uint32_t& due) const
{
    bool any = false;
    for (auto const& t : timers) {
        if (!any || static_cast<std::int32_t>(t.due - due) < 0)
            due = t.due;
        any = true;
    }
    return any;
}

void ManualTimers::advance(std::uint32_t ms)
{
    std::uint32_t target = clock + ms;
    for (auto& t : timers)
        t.fresh = false;
    firing = true;
    // The search starts over after each firing because the callback may arm or cancel timers,
    // which invalidates iterators into the vector.
    for (;;) {
        auto best = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->fresh || static_cast<std::int32_t>(it->due - target) > 0)
                continue;
            // The strict comparison keeps the first of several equal due times, so they fire in
            // the order they were armed.
            if (best == timers.end() || static_cast<std::int32_t>(it->due - best->due) < 0)
                best = it;
        }
        if (best == timers.end())
            break;
        // The entry is copied out and erased before the callback runs, so it cannot fire twice.
        Pending fired = *best;
        timers.erase(best);
        // An overdue timer fires at the current clock; the clock never steps back to its due time.
        if (static_cast<std::int32_t>(fired.due - clock) > 0)
            clock = fired.due;
        fired.vm->timerPopped(fired.ticket);
    }
    firing = false;
    clock = target;
}

// ---- The machine.

ScriptVM::ScriptVM(ScriptTimers& t) : timers(t) {}

// Cancels through the timers reference, so the ScriptTimers object must outlive the machine.
ScriptVM::~ScriptVM()
{
    freeRTMem();
    graveyard.clear();
}

void ScriptVM::trace(char const* format, ...)
{
    char line[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    traceText(line);
}

void ScriptVM::traceText(std::string const& line)
{
    if (traceSink)
        traceSink(line.size() > 4095 ? line.substr(0, 4095) : line);
}

std::uint32_t ScriptVM::nextRandom()
{
    // Park-Miller minimal standard generator by Schrage's method.
    std::int64_t hi = randState / 127773, lo = randState % 127773;
    // Gives 16807 * state mod 2147483647: state 1 has hi 0 and lo 1, so t is 16807. State 0 would
    // give 2147483647 and stay there for good, which is why seedRandom replaces 0 with 1.
    std::int64_t t = 16807 * lo - 2836 * hi;
    randState = static_cast<std::uint32_t>(t > 0 ? t : t + 2147483647);
    return randState;
}

// Register i is the little-endian word at byte 4 * i of the global block, so register 63 starts at
// byte 252. Before that block exists, every register reads as 0.
std::int32_t ScriptVM::reg(int i) const
{
    if (!gStack || i < 0 || i >= kRegisterCount)
        return 0;
    return static_cast<std::int32_t>(le32(gStack->bytes.data() + 4 * i));
}

void ScriptVM::setReg(int i, std::int32_t value)
{
    if (gStack && i >= 0 && i < kRegisterCount)
        putLe32(gStack->bytes.data() + 4 * i, static_cast<std::uint32_t>(value));
}

Ref ScriptVM::toLocal(std::uint32_t address) const
{
    if (address == 0)
        return {};
    return resolve(address, topassfi, Ref{});
}

// A later change of gStackSize has no effect on a block that already exists; it counts again only
// after freeRTMem.
Block* ScriptVM::AllocgStack()
{
    if (!gStack) {
        auto block = std::make_unique<Block>();
        block->bytes.assign(kRegisterBytes + gStackSize, 0);
        block->top = kRegisterBytes;
        gStack = block.get();
        stackmap[0] = std::move(block);
    }
    return gStack;
}

Block* ScriptVM::AllocStack(std::int32_t thread, std::size_t size)
{
    auto& slot = stackmap[thread];
    if (!slot) {
        slot = std::make_unique<Block>();
        slot->bytes.assign(size, 0);
    }
    return slot.get();
}

// Thread 0 is refused because its block is the global memory that gStack points into.
void ScriptVM::freeStack(std::int32_t thread)
{
    if (thread != 0)
        stackmap.erase(thread);
}

Block* ScriptVM::stackOf(std::int32_t thread)
{
    auto it = stackmap.find(thread);
    return it == stackmap.end() ? nullptr : it->second.get();
}

ScriptVM::CallList* ScriptVM::listOf(std::int32_t thread)
{
    auto it = Threads.find(thread);
    return it == Threads.end() ? nullptr : &it->second;
}

// timerlist holds plain pointers to instances, so this must run before an instance is destroyed,
// or timerPopped would follow a dangling one.
void ScriptVM::releaseTimers(FuncInst const* inst)
{
    for (auto it = timerlist.begin(); it != timerlist.end();) {
        if (it->second == inst) {
            timers.cancel(it->first);
            it = timerlist.erase(it);
        } else {
            ++it;
        }
    }
}

void ScriptVM::removeThread(std::int32_t thread)
{
    auto it = Threads.find(thread);
    if (it != Threads.end()) {
        for (auto const& inst : it->second)
            releaseTimers(inst.get());
        Threads.erase(it);
    }
    freeStack(thread);
}

bool ScriptVM::popInstance(FuncInst* inst)
{
    CallList* list = listOf(inst->thread);
    if (!list || list->empty() || list->back().get() != inst)
        return false;
    releaseTimers(inst);
    list->pop_back();
    return true;
}

// Only marks the instances and frees nothing, because runs still on the C++ stack hold pointers to
// them. The passed instance is marked separately in case its home list is gone.
void ScriptVM::killThreadOf(FuncInst* inst, char const* why)
{
    trace("Script thread %d killed in function %d at %zu: %s", inst->home, inst->funcId, inst->pc, why);
    inst->state = instKilled;
    if (CallList* list = listOf(inst->home)) {
        for (auto& each : *list)
            each->state = instKilled;
    }
}

bool ScriptVM::beginRun()
{
    if (depth >= kMaxNesting)
        return false;
    // Only the outermost run resets the count, so nested calls, threads and events draw on one
    // shared budget.
    if (depth == 0)
        spent = 0;
    ++depth;
    return true;
}

void ScriptVM::endRun()
{
    if (--depth == 0)
        graveyard.clear();
}

int ScriptVM::newThread(std::int32_t funcId)
{
    FuncCode const* code = getFuncCode(funcId);
    if (!code || code->code.empty())
        return -1;
    if (Threads.size() >= maxThreads) {
        trace("Script thread not started: %zu threads are alive", Threads.size());
        return runKilled;
    }
    std::int32_t thread = gThreadID;
    if (thread == 0) {
        AllocgStack();
        gThreadID = thread = 1;
    }
    AllocStack(thread, kThreadStackBytes);
    // Creates the empty call list, so the thread already counts as alive when its first function
    // runs.
    Threads[thread];
    std::uint32_t began = epoch;
    int result = RunFunc(code, funcId, nullptr, nullptr);
    // If the script reset the machine during the run, the epoch has moved on and this thread
    // number may belong to a newer thread, which must not be removed.
    if (began == epoch && result != runSuspended)
        removeThread(thread);
    return result;
}

// Resumes the innermost instance first and, each time a run ends without suspension or kill, looks
// the list up again and goes on with what is left. An emptied list ends the thread.
void ScriptVM::wakeupThread(std::int32_t thread)
{
    for (;;) {
        CallList* list = listOf(thread);
        if (!list)
            return;
        if (list->empty()) {
            removeThread(thread);
            return;
        }
        FuncInst* inst = list->back().get();
        std::uint32_t began = epoch;
        int result = RunFunc(inst->code, inst->funcId, nullptr, inst);
        if (began != epoch || result == runSuspended)
            return;
        if (result == runKilled) {
            removeThread(thread);
            return;
        }
    }
}

void ScriptVM::killFunction(std::int32_t funcId, std::int32_t keepThread)
{
    for (auto& [id, list] : Threads) {
        for (auto const& inst : list) {
            if (inst->funcId == funcId && inst->thread != keepThread) {
                // One matching instance condemns its whole thread, callers included. Nothing is
                // erased here, so the loops stay valid.
                for (auto& each : list)
                    each->state = instKilled;
                break;
            }
        }
    }
}

int ScriptVM::dispatchRTEvent(std::int32_t kind, std::int32_t id, std::int32_t a, std::int32_t b, std::int32_t c)
{
    auto it = rtevMap.find({kind, id});
    if (it == rtevMap.end())
        return 0;
    // The global block must exist before the registers are set, since setReg silently drops writes
    // without it.
    AllocgStack();
    std::int32_t const words[] = {kind, id, a, b, c};
    for (int i = 0; i < 5; ++i)
        setReg(i + 1, words[i]);
    newThread(it->second);
    return 1;
}

void ScriptVM::RTSleep(std::uint32_t ms)
{
    if (!topassfi)
        return;
    // Clock values compare by their signed difference: a longer sleep would
    // look like one that is already due.
    if (ms > 0x7FFFFFFFu)
        ms = 0x7FFFFFFFu;
    requestsleep = true;
    std::uint32_t ticket = nextTicket++;
    // The ticket is recorded before arming because timerPopped ignores tickets it cannot find
    // here.
    timerlist[ticket] = topassfi;
    timers.arm(*this, ms, ticket);
}

void ScriptVM::timerPopped(std::uint32_t ticket)
{
    auto it = timerlist.find(ticket);
    if (it == timerlist.end())
        return;
    // The thread is read and the entry erased before waking, since the resumed run may sleep again
    // or destroy the instance.
    std::int32_t thread = it->second->home;
    timerlist.erase(it);
    wakeupThread(thread);
}

void ScriptVM::freeRTMem()
{
    for (auto const& [ticket, inst] : timerlist)
        timers.cancel(ticket);
    timerlist.clear();
    // Moving the maps keeps the blocks and instances at their addresses, so pointers held by the
    // active runs stay good until endRun clears the graveyard.
    if (depth > 0) {
        // A built-in reset the machine under a running script: the runs that
        // are unwinding still hold its instances and code.
        graveyard.push_back(Retired{std::move(funclist), std::move(stackmap), std::move(Threads)});
    }
    funclist.clear();
    rtevMap.clear();
    gThreadID = 0;
    instIDcounter.clear();
    stackmap.clear();
    gStack = nullptr;
    Threads.clear();
    mccFileMap.clear();
    topassfi = nullptr;
    // Tells newThread and wakeupThread, which compare the epoch around RunFunc, that their thread
    // belongs to the emptied machine.
    ++epoch;
}

int ScriptVM::isStopHere(std::int32_t file, std::int32_t line, int)
{
    std::uint32_t key = (static_cast<std::uint32_t>(file & 0xFFFF) << 16) | static_cast<std::uint32_t>(line & 0xFFFF);
    auto holds = [key](std::vector<std::uint32_t> const& v) {
        for (std::uint32_t each : v)
            if (each == key)
                return true;
        return false;
    };
    // A function stop wins when the same key is in both lists.
    int result = holds(VecStopFunc) ? 2 : holds(VecStopFileLine) ? 1 : 3;
    if (result != 3)
        visualStopAtHere(file, line);
    return result;
}

void ScriptVM::visualStopAtHere(std::int32_t file, std::int32_t line)
{
    // The file number is narrowed to 16 signed bits for the lookup, and a number without an entry
    // is traced with an empty name.
    auto it = mccFileMap.find(static_cast<std::int16_t>(file));
    std::string name = it == mccFileMap.end() ? std::string() : it->second;
    trace("%s (%d) :  sss stop at file %d, line %d", name.c_str(), line, file, line);
}

int ScriptVM::loadDebugfile(std::string const&)
{
    VecStopFunc.insert(VecStopFunc.end(), 10, 24);
    VecStopFileLine.insert(VecStopFileLine.end(), 10, 1532);
    return 1;
}

} // namespace slotsvm
