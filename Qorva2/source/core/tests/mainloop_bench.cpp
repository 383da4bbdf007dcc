// Cost of one empty main-loop step: no software interrupt pending, no queued
// event, no idle procedure, nothing to redraw. The platform interface is the
// test double with its event wait reduced to dispatching the (empty) queue,
// so the figure is the framework's own work per step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "mApp.h"
#include "mEvent.h"
#include "macIFace.h"

using namespace Qor;

namespace {

struct quietIFace : testIFace {
    quietIFace() : testIFace(1000) {}
    bool nextEvent(eventWaitType) override { return mEvent::internalDispatch(); }
};

struct appHolder {
    appHolder()
    {
        char tmpl[] = "/tmp/qvbenchXXXXXX";
        if (char* d = ::mkdtemp(tmpl)) {
            home = d;
            ::setenv("TAVREL_HOME", d, 1);
        }
        mApp::internalInitQorva();
        mApp::sys = new quietIFace;
    }
    ~appHolder()
    {
        mApp::app->internalTerminate();
        mApp::internalTermQorva();
        std::error_code ec;
        if (!home.empty())
            std::filesystem::remove_all(home, ec);
    }
    std::string home;
};

// One application object per process, shared by the benchmarks.
void needApp()
{
    static appHolder holder;
}

void BM_EmptyMainLoopStep(benchmark::State& state)
{
    needApp();
    for (auto _ : state)
        benchmark::DoNotOptimize(mApp::app->handleEvent());
}
BENCHMARK(BM_EmptyMainLoopStep);

// The same step with one idle procedure and one handler in the chain and
// one event posted per step, for comparison.
void BM_MainLoopStepWithEventAndIdle(benchmark::State& state)
{
    needApp();
    struct idle final : mCycleKiller {
        void onIdle() override { ++runs; }
        long runs = 0;
    } proc;
    struct handler : mEvHandler {
        bool onAppEvent(mAppEvent const&) override { return true; }
    } h;
    mEvent::addHandler(h);
    mApp::app->addIdleProc(&proc);
    for (auto _ : state) {
        mEvent::post(new mAppEvent(1, nullptr));
        benchmark::DoNotOptimize(mApp::app->handleEvent());
    }
    mApp::app->removeIdle(&proc);
    mEvent::remHandler(h);
}
BENCHMARK(BM_MainLoopStepWithEventAndIdle);

} // namespace
