// The engine on the framework's manual clock: a script that sleeps is woken
// by a framework timer, a reset cancels pending timers, and the event
// handler turns framework events into script events.
#include <gtest/gtest.h>

#include <mApp.h>
#include <macIFace.h>

#include "../recordingHost.h"
#include "frameworkBinding.h"
#include "testApp.h"

namespace {

using namespace scriptkit;

// Runs the script machine and the input mapping on a framework whose clock the tests move by hand.
// The global environment starts the application object before the first test and stops it after
// the last. Both tests load the same small script, feed it events and then check a global word or
// the shared log.
testkit::TestApp app;

struct Env : ::testing::Environment {
    void SetUp() override { app.start("scriptFw", "scriptFw", true); }
    void TearDown() override { app.stop(); }
};
::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new Env);

// The clock moves first and handleEvent follows, so that a timer which has just come due can run.
// Both sys and app are dereferenced, so the environment must already be set up.
void step(std::uint32_t ms)
{
    static_cast<Qor::testIFace*>(Qor::mApp::sys)->advance(ms);
    Qor::mApp::app->handleEvent();
}

// rec shifts r2 to r3 and r1 to r2 before it loads r1 with 544, the place of the format string;
// another order would overwrite the event's kind or id. The string follows the 72 zero words, so
// changing their number moves it. nap counts at byte 68, which is word 17.
constexpr char const* kScript =
    ".func 0 init\n  repdata 72 u32 0\n  data u8 \"ev %d %d\\0\"\n  call client.InitGlobalMemory\n  ret\n"
    ".func 1 nap\n  mov r1, #500\n  call lib.mc_Sleep\n  inc [g+68]\n  ret\n"
    ".func 2 rec\n  mov r3, r2\n  mov r2, r1\n  mov r1, #544\n  mov r63, #3\n  call lib.mc_Trace\n  ret\n"
    ".event 1 1 nap\n.event 11 577 rec\n.event 27 0 rec\n";

TEST(ScriptOnFramework, FrameworkTimersWakeSleepingThreads)
{
    FrameworkScriptTimers timers;
    ScriptVM vm(timers);
    auto image = Machine::image(kScript);
    ASSERT_EQ(vm.LoadMCB(image.data(), image.size()), 1);
    vm.dispatchRTEvent(1, 1, 0, 0, 0);
    step(499);
    EXPECT_EQ(le32(vm.globals().plus(68).span(4)), 0u);
    step(1);
    EXPECT_EQ(le32(vm.globals().plus(68).span(4)), 1u);
    EXPECT_EQ(vm.threadCount(), 0u);

    vm.dispatchRTEvent(1, 1, 0, 0, 0);
    vm.freeRTMem(); // cancels the framework timer
    step(1000);
    EXPECT_EQ(vm.threadCount(), 0u);
}

TEST(ScriptOnFramework, EventHandlerFeedsTheInputMapping)
{
    FrameworkScriptTimers timers;
    ScriptVM vm(timers);
    RecordingHost host;
    std::vector<std::string> log;
    host.log = &log;
    ClientScript client(vm, host);
    ScriptInput input(client);
    vm.setTraceSink([&](std::string const& t) { log.push_back(t); });
    auto image = Machine::image(kScript);
    ASSERT_EQ(vm.LoadMCB(image.data(), image.size()), 1);
    {
        // The handler is not passed to the dispatch calls: constructing it is what connects
        // framework events to the input.
        CSlotEvHandler handler(input, nullptr);
        // Shift adds 512 to the key value 65, giving the 577 that the script handles.
        Qor::mEvent::internalDispatch(
            Qor::mKbdEvent(true, false, Qor::mKbdEvent::vkA, Qor::mEvent::kqShift, 0, nullptr));
        Qor::mEvent::internalDispatch(Qor::mAppEvent(4096, reinterpret_cast<void*>(std::intptr_t(4))));
        Qor::mEvent::internalDispatch(Qor::mKbdEvent(
            true, false, Qor::mKbdEvent::vkUp,
            Qor::mEvent::keyQualState(Qor::mEvent::kqCommand | Qor::mEvent::kqShortcut | Qor::mEvent::kqOption), 0,
            nullptr));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"ev 27 0", "ev 11 577", "offset 0 0 25", "offsetY 50"}));
}

} // namespace
