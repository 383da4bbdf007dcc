// Script threads on the manual clock: ids, sleeping handlers, kills, the
// timers of returned instances, the reset, sleeps asked by client built-ins
// and the instruction budget.
#include "scriptKit.h"

namespace threads_test_unit {

using namespace scriptkit;

constexpr char const* kScript =
    ".func 0 init\n  repdata 4 u32 0\n  ret\n"
    // Sleeps 500 ms unless [g+8] is set; then kills the other threads of
    // function 2 and marks [g+4].
    ".func 2 sleeper\n  tst [g+8]\n  jnz kill\n  mov r1, #500\n  call lib.mc_Sleep\n  inc [g+0]\n  ret\n"
    "kill:\n  mov r1, #2\n  call lib.mc_KillFunction\n  mov [g+4], #1\n  ret\n"
    // A client built-in (PlaySound) that asks for sleep; [g+12] after it.
    ".func 3 sound\n  mov r1, #0\n  call client.PlaySound\n  mov [g+12], #1\n  ret\n"
    ".func 4 forever\nloop:\n  jmp loop\n"
    ".event 1 1 sleeper\n.event 1 3 sound\n.event 1 4 forever\n";

void setWord(Machine& m, int off, std::uint32_t v)
{
    putLe32(m.vm.globals().plus(off).span(4), v);
}

TEST(ScriptThreads, SleepingHandlerResumesOnItsTimer)
{
    Machine m;
    ASSERT_EQ(m.load(kScript), 1);
    EXPECT_EQ(m.vm.nextThreadId(), 2); // the initialiser was thread 1
    EXPECT_EQ(m.vm.dispatchRTEvent(1, 1, 0, 0, 0), 1);
    EXPECT_EQ(m.vm.dispatchRTEvent(1, 99, 0, 0, 0), 0);
    EXPECT_TRUE(m.vm.hasThread(2));
    m.timers.advance(499);
    EXPECT_EQ(m.g(0), 0);
    m.timers.advance(1);
    EXPECT_EQ(m.g(0), 1);
    EXPECT_FALSE(m.vm.hasThread(2));
}

TEST(ScriptThreads, KillFunctionSparesTheCallersThread)
{
    Machine m;
    ASSERT_EQ(m.load(kScript), 1);
    m.vm.dispatchRTEvent(1, 1, 0, 0, 0); // thread 2 sleeps in function 2
    setWord(m, 8, 1);
    m.vm.dispatchRTEvent(1, 1, 0, 0, 0); // thread 3 runs function 2 and kills it elsewhere
    EXPECT_EQ(m.g(4), 1);
    m.timers.advance(500);
    EXPECT_EQ(m.g(0), 0); // thread 2 died when its timer woke it
    EXPECT_EQ(m.vm.threadCount(), 0u);
}

TEST(ScriptThreads, ClientBuiltinSleepSuspendsItsOwnThread)
{
    Machine m;
    int sleeps = 1;
    m.client.hook = [&](ScriptVM& vm, std::uint32_t) {
        for (int i = 0; i < sleeps; ++i)
            vm.RTSleep(500);
    };
    ASSERT_EQ(m.load(kScript), 1);
    m.vm.dispatchRTEvent(1, 3, 0, 0, 0);
    EXPECT_EQ(m.g(12), 0);
    m.vm.dispatchRTEvent(1, 1, 0, 0, 0); // another thread's library call is not taken over
    m.timers.advance(499);
    EXPECT_EQ(m.g(12), 0);
    m.timers.advance(1);
    EXPECT_EQ(m.g(12), 1);
    EXPECT_EQ(m.g(0), 1);
    EXPECT_EQ(m.vm.threadCount(), 0u);

    // Two timers of one instance: the first wakes it, its return cancels the second.
    sleeps = 2;
    setWord(m, 12, 0);
    m.vm.dispatchRTEvent(1, 3, 0, 0, 0);
    EXPECT_EQ(m.timers.pending(), 2u);
    m.timers.advance(500);
    EXPECT_EQ(m.g(12), 1);
    EXPECT_EQ(m.timers.pending(), 0u);
    EXPECT_EQ(m.vm.pendingTimers(), 0u);
}

TEST(ScriptThreads, ResetCancelsTheTimersOfSuspendedThreads)
{
    Machine m;
    ASSERT_EQ(m.load(kScript), 1);
    m.vm.dispatchRTEvent(1, 1, 0, 0, 0);
    m.vm.freeRTMem();
    EXPECT_EQ(m.timers.pending(), 0u);
    EXPECT_EQ(m.vm.threadCount(), 0u);
    EXPECT_EQ(m.vm.nextThreadId(), 0);
    EXPECT_FALSE(m.vm.hasGlobalMemory());
    m.timers.advance(1000);
    ASSERT_EQ(m.load(kScript), 1); // loads again from scratch
    EXPECT_EQ(m.vm.nextThreadId(), 2);
}

TEST(ScriptThreads, EndlessLoopDiesAtTheBudget)
{
    Machine m;
    m.vm.setBudget(10000);
    ASSERT_EQ(m.load(kScript), 1);
    m.vm.dispatchRTEvent(1, 4, 0, 0, 0);
    EXPECT_TRUE(m.traced("instruction budget"));
    EXPECT_LE(m.vm.instructionsRun(), 10001u);
    EXPECT_EQ(m.vm.threadCount(), 0u);
    m.vm.dispatchRTEvent(1, 1, 0, 0, 0); // the next run has a budget of its own
    m.timers.advance(500);
    EXPECT_EQ(m.g(0), 1);
}

TEST(ScriptThreads, ResetFromInsideABuiltinUnwindsSafely)
{
    Machine m;
    m.client.hook = [&](ScriptVM& vm, std::uint32_t) { vm.freeRTMem(); };
    ASSERT_EQ(m.load(kScript), 1);
    m.vm.dispatchRTEvent(1, 3, 0, 0, 0);
    EXPECT_EQ(m.vm.threadCount(), 0u);
    EXPECT_EQ(m.vm.pendingTimers(), 0u);
    EXPECT_TRUE(m.vm.funclist.empty());
}

TEST(ScriptThreads, LiveThreadsAreBounded)
{
    Machine m;
    ASSERT_EQ(m.load(".func 0 init\n  ret\n.func 1 spawn\nagain:\n  newthread 2\n  jmp again\n"
                     ".func 2 nap\n  mov r1, #1000\n  call lib.mc_Sleep\n  ret\n"),
              1);
    m.vm.setBudget(20000);
    m.vm.newThread(1);
    EXPECT_EQ(m.vm.threadCount(), kMaxThreads - 1); // the spawner itself died at its budget
    EXPECT_TRUE(m.traced("threads are alive"));
    m.timers.advance(1000);
    EXPECT_EQ(m.vm.threadCount(), 0u);
}

TEST(ScriptThreads, SleepingNothingInALoopWaitsForTheNextAdvance)
{
    Machine m;
    ASSERT_EQ(m.load(".func 0 init\n  repdata 1 u32 0\n  ret\n"
                     ".func 1 spin\nagain:\n  inc [g+0]\n  mov r1, #0\n  call lib.mc_Sleep\n  jmp again\n"),
              1);
    m.vm.newThread(1);
    EXPECT_EQ(m.g(0), 1);
    m.timers.advance(0);
    EXPECT_EQ(m.g(0), 2);
    m.timers.advance(10);
    EXPECT_EQ(m.g(0), 3);

    Machine n; // a sleep beyond the clock's half range is not due at once
    ASSERT_EQ(n.load(".func 0 init\n  repdata 1 u32 0\n  ret\n"
                     ".func 1 spin\nagain:\n  inc [g+0]\n  mov r1, #0x9D00B764\n  call lib.mc_Sleep\n  jmp again\n"),
              1);
    n.vm.newThread(1);
    n.timers.advance(1000);
    EXPECT_EQ(n.g(0), 1);
}

TEST(ScriptThreads, DebuggerStopHooks)
{
    Machine m;
    ASSERT_EQ(m.load(".debug\n.file 1 \"main.mcc\"\n.func 0 init\n  ret\n"), 1);
    EXPECT_EQ(m.vm.isStopHere(0, 24, 0), 3);
    EXPECT_EQ(m.vm.loadDebugfile("ignored"), 1);
    EXPECT_EQ(m.vm.isStopHere(0, 24, 0), 2);
    EXPECT_EQ(m.vm.isStopHere(0, 1532, 0), 1);
    EXPECT_EQ(m.vm.isStopHere(1, 24, 0), 3);
    m.vm.VecStopFileLine.push_back((1u << 16) | 7);
    EXPECT_EQ(m.vm.isStopHere(1, 7, 0), 1);
    EXPECT_EQ(m.traces.back(), "main.mcc (7) :  sss stop at file 1, line 7");
}

} // namespace threads_test_unit
