// Timers on the manual clock: list choice, firing order, re-arming, one-shot
// deletion, cancelling, the clock wrap and the system timer's interrupt path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "coreTestApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mTimer.h"
#include "sourceEnvironment.h"

namespace timer_test_unit {

using namespace Qor;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new coretest::AppEnvironment(false, "timertest"));

struct Fired {
    std::uint32_t id;
    std::uint32_t time;
    void* data;
};

struct TimerLog : mEvHandler {
    bool onTimerEvent(mTimerEvent const& e) override
    {
        fired.push_back({e.id, e.time, e.data});
        return true;
    }
    std::vector<Fired> fired;
};

int destroyed = 0;

// A timer whose expiry runs a test action; counts its destruction.
struct ActionTimer : mTimer {
    ActionTimer(std::uint32_t iv, bool rep, trez r = trezAuto) : mTimer(iv, rep, nullptr, r) {}
    ~ActionTimer() override { ++destroyed; }
    void timerPopped(std::uint32_t now) override
    {
        pops.push_back(now);
        if (action)
            action(this);
    }
    std::vector<std::uint32_t> pops;
    std::function<void(ActionTimer*)> action;
};

// A plain timer (default expiry) that counts its destruction.
struct CountedTimer : mTimer {
    CountedTimer(std::uint32_t iv, bool rep, void* d) : mTimer(iv, rep, d) {}
    ~CountedTimer() override { ++destroyed; }
};

bool onList(mTimer* head, mTimer* t)
{
    for (; head; head = head->next)
        if (head == t)
            return true;
    return false;
}

bool platformIsIdleProc()
{
    auto const* l = mApp::app->getIdleList();
    return std::find(l->begin(), l->end(), static_cast<mCycleKiller*>(mApp::sys)) != l->end();
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        destroyed = 0;
        mEvent::addHandler(log);
        mApp::display->mode = mDisplay::modeWindow;
        idsAtStart = mTimer::nextTID;
    }
    void TearDown() override
    {
        mEvent::remHandler(log);
        // Nothing may be left behind for the next test.
        while (mApp::sys->fineTimers)
            delete mApp::sys->fineTimers;
        while (mApp::sys->sysTimers)
            delete mApp::sys->sysTimers;
        mApp::app->handleEvent(); // lets the platform interface leave the idle list
        // No timer is left, so the ids this test took may be given again:
        // the id test sees the process's count whichever tests ran first.
        mTimer::nextTID = idsAtStart;
    }
    std::uint32_t idsAtStart = 0;
    static void step(std::uint32_t ms)
    {
        coretest::clock()->advance(ms);
        mApp::app->handleEvent();
    }
    static std::uint32_t now() { return mApp::sys->now(); }
    TimerLog log;
};

} // namespace

TEST_F(TimerTest, IdsCountFromOneInTheProcess)
{
    EXPECT_EQ(0u, mTimer::nextTID);
    auto* a = new mTimer(10, false, nullptr);
    auto* b = new mTimer(10, false, nullptr);
    EXPECT_EQ(1u, a->getID());
    EXPECT_EQ(2u, b->getID());
    a->cancel();
    b->cancel();
}

TEST_F(TimerTest, ListChoiceByIntervalResolutionAndDisplayMode)
{
    struct Case {
        std::uint32_t interval;
        mTimer::trez res;
        std::int32_t mode;
        bool fine;
    } const cases[] = {
        {999, mTimer::trezAuto, mDisplay::modeWindow, true},  {1000, mTimer::trezAuto, mDisplay::modeWindow, false},
        {5000, mTimer::trezFine, mDisplay::modeWindow, true}, {10, mTimer::trezSystem, mDisplay::modeWindow, false},
        {5000, mTimer::trezAuto, mDisplay::modeNone, true}, // no mode yet: always fine
        {5000, mTimer::trezSystem, mDisplay::modeNone, true}, {5000, mTimer::trezAuto, mDisplay::modeFullScreen, false},
    };
    for (auto const& c : cases) {
        mApp::display->mode = c.mode;
        auto* t = new mTimer(c.interval, false, nullptr, c.res);
        EXPECT_EQ(c.fine, onList(mApp::sys->fineTimers, t)) << c.interval << " " << c.res << " " << c.mode;
        EXPECT_EQ(!c.fine, onList(mApp::sys->sysTimers, t)) << c.interval;
        EXPECT_EQ(now() + c.interval, t->getDue());
        t->cancel();
        EXPECT_FALSE(onList(mApp::sys->fineTimers, t) || onList(mApp::sys->sysTimers, t));
    }
}

TEST_F(TimerTest, OneShotFiresOnceWithItsIdDataAndTimeThenIsDeleted)
{
    int tag = 0;
    auto* t = new CountedTimer(100, false, &tag);
    std::uint32_t id = t->getID();
    step(99);
    EXPECT_TRUE(log.fired.empty());
    step(1);
    ASSERT_EQ(1u, log.fired.size());
    EXPECT_EQ(id, log.fired[0].id);
    EXPECT_EQ(&tag, log.fired[0].data);
    EXPECT_EQ(now(), log.fired[0].time);
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(nullptr, mApp::sys->fineTimers);
    step(500);
    EXPECT_EQ(1u, log.fired.size());
}

TEST_F(TimerTest, RepeatingTimerIsReArmedFromTheLateService)
{
    auto* t = new ActionTimer(100, true);
    std::uint32_t start = now();
    step(130); // serviced 30 ms late
    ASSERT_EQ(1u, t->pops.size());
    EXPECT_EQ(start + 130, t->pops[0]);
    EXPECT_EQ(start + 230, t->getDue());
    step(99);
    EXPECT_EQ(1u, t->pops.size());
    step(1);
    EXPECT_EQ(2u, t->pops.size());
    // Long overdue: still only one call per service.
    step(1000);
    EXPECT_EQ(3u, t->pops.size());
    EXPECT_TRUE(t->isActive());
    t->cancel();
    EXPECT_EQ(1, destroyed);
}

TEST_F(TimerTest, DueTimersFireNewestFirstNotInDueOrder)
{
    std::vector<int> order;
    auto* older = new ActionTimer(10, false); // due first
    older->action = [&](ActionTimer*) { order.push_back(1); };
    coretest::clock()->advance(5);
    auto* newer = new ActionTimer(5, false);
    newer->action = [&](ActionTimer*) { order.push_back(2); };
    step(20);
    EXPECT_EQ((std::vector<int>{2, 1}), order);
    EXPECT_EQ(2, destroyed);
}

TEST_F(TimerTest, CancelInsideTimerPoppedDefersTheDeletion)
{
    auto* t = new ActionTimer(50, true);
    bool aliveDuringCall = false;
    t->action = [&](ActionTimer* self) {
        self->cancel();
        aliveDuringCall = (destroyed == 0) && self->isFiring() && !self->isActive();
    };
    step(50);
    EXPECT_TRUE(aliveDuringCall);
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(nullptr, mApp::sys->fineTimers);
}

TEST_F(TimerTest, CancelOutsideDeletesAtOnce)
{
    auto* t = new CountedTimer(50, true, nullptr);
    t->cancel();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(nullptr, mApp::sys->fineTimers);
    auto* u = new CountedTimer(50, true, nullptr);
    u->internalSaferDelete(); // bulk deletion goes the same way
    EXPECT_EQ(2, destroyed);
}

// A cancelled timer takes its due time with it: the main loop sleeps until
// the next timer still there, and not at all while one it left seems due.
TEST_F(TimerTest, CancellingTakesTheDueTimeAgainFromTheTimersLeft)
{
    auto* soon = new CountedTimer(50, true, nullptr);
    auto* later = new CountedTimer(400, true, nullptr);
    soon->cancel();
    EXPECT_EQ(now() + 400, mApp::sys->nextFineDue);
    later->cancel();
    EXPECT_EQ(sysIFace::kNoDue, mApp::sys->nextFineDue);
    step(1000);
    EXPECT_EQ(-1, mApp::sys->msUntilNextDue()) << "no timer is left to wait for";
}

TEST_F(TimerTest, CallbackMayCancelOrAddOtherTimers)
{
    auto* victim = new ActionTimer(10, false); // older: behind the killer in the list
    auto* killer = new ActionTimer(10, false);
    ActionTimer* added = nullptr;
    killer->action = [&](ActionTimer*) {
        victim->cancel();
        added = new ActionTimer(10, false);
    };
    step(10);
    EXPECT_EQ(2, destroyed); // the killer and its victim
    ASSERT_NE(nullptr, added);
    EXPECT_TRUE(added->pops.empty()); // added during the service: not due yet
    step(10);
    EXPECT_EQ(3, destroyed);
}

TEST_F(TimerTest, DueTimeAcrossTheClockWrap)
{
    coretest::clock()->setNow(0xFFFFFFFFu - 40);
    auto* t = new ActionTimer(100, false);
    EXPECT_EQ(59u, t->getDue()); // wrapped to a small value
    step(60);                    // now 19: before the due time
    EXPECT_TRUE(t->pops.empty());
    step(40); // now 59
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(80u, mTimer::deltaCurTime(0xFFFFFFFFu - 20)); // 59 - (2^32 - 21)
    coretest::clock()->setNow(1000000);
}

TEST_F(TimerTest, RepeatingTimerOfIntervalZeroFiresOncePerService)
{
    auto* t = new ActionTimer(0, true);
    step(0);
    EXPECT_EQ(1u, t->pops.size());
    step(0); // same millisecond: not due again
    EXPECT_EQ(1u, t->pops.size());
    step(1);
    EXPECT_EQ(2u, t->pops.size());
    t->cancel();
}

TEST_F(TimerTest, SystemTimerRunsFromItsSoftwareInterrupt)
{
    auto* t = new ActionTimer(2000, true);
    ASSERT_TRUE(onList(mApp::sys->sysTimers, t));
    std::uint32_t start = now();
    coretest::clock()->advance(1999);
    mApp::app->handleEvent();
    EXPECT_TRUE(t->pops.empty());
    coretest::clock()->advance(1); // the system timer interrupts: its slot is pending
    EXPECT_TRUE(t->pops.empty());  // nothing runs at interrupt time
    mApp::app->handleEvent();
    ASSERT_EQ(1u, t->pops.size());
    EXPECT_EQ(start + 2000, t->pops[0]);
    EXPECT_EQ(start + 4000, t->getDue());
    step(2000);
    EXPECT_EQ(2u, t->pops.size());
    t->cancel();
}

TEST_F(TimerTest, SystemTimerOfIntervalZeroDoesNotLoopInsideAService)
{
    auto* t = new ActionTimer(0, true, mTimer::trezSystem);
    ASSERT_TRUE(onList(mApp::sys->sysTimers, t));
    for (int i = 0; i < 3; ++i)
        mApp::app->handleEvent();
    EXPECT_LE(t->pops.size(), 1u);
    step(1);
    step(0);
    EXPECT_GE(t->pops.size(), 1u);
    EXPECT_LE(t->pops.size(), 2u);
    t->cancel();
}

TEST_F(TimerTest, ExceptionFromACallbackLeavesNoTimerStuck)
{
    auto* t = new ActionTimer(10, true);
    t->action = [](ActionTimer*) { throw QorvaError("tick failed", 0, __FILE__, __LINE__, false); };
    coretest::clock()->advance(10);
    EXPECT_THROW(mApp::app->handleEvent(), mError);
    EXPECT_FALSE(t->isFiring());
    t->action = nullptr;
    step(10);
    EXPECT_EQ(2u, t->pops.size());
    t->cancel();
}

TEST_F(TimerTest, PlatformInterfaceIsAnIdleProcedureWhileFineTimersExist)
{
    struct After final : mCycleKiller {
        void onIdle() override { ++runs; }
        int runs = 0;
    } after;
    mApp::app->handleEvent();
    ASSERT_FALSE(platformIsIdleProc());
    auto* t = new mTimer(10, false, nullptr);
    EXPECT_TRUE(platformIsIdleProc());
    mApp::app->addIdleProc(&after); // behind the platform interface
    step(10);                       // fires and deletes the one-shot timer
    EXPECT_EQ(1u, log.fired.size());
    (void)t;
    // The fine list is empty: the platform interface left the idle list during
    // that pass, which ended there; `after` runs from the next step on.
    EXPECT_FALSE(platformIsIdleProc());
    EXPECT_EQ(0, after.runs);
    mApp::app->handleEvent();
    EXPECT_EQ(1, after.runs);
    mApp::app->removeIdle(&after);
}

TEST_F(TimerTest, ClockNeedsAPlatformInterface)
{
    sysIFace* saved = mApp::sys;
    mApp::sys = nullptr;
    auto expectNoSys = [](auto fn) {
        try {
            fn();
            ADD_FAILURE() << "no error";
        } catch (mError const& e) {
            EXPECT_STREQ("No system interface!", e.getMessage());
        }
    };
    expectNoSys([] { mTimer::getCurTime(); });
    expectNoSys([] { mTimer::deltaCurTime(0); });
    std::uint32_t before = mTimer::nextTID;
    expectNoSys([] { delete new mTimer(10, false, nullptr); });
    EXPECT_EQ(before, mTimer::nextTID);
    mApp::sys = saved;
    EXPECT_EQ(5u, mTimer::deltaCurTime(now() - 5));
    EXPECT_EQ(0xFFFFFFFFu, mTimer::deltaCurTime(now() + 1));
}

TEST(AppUnbound, FolderAccessorsBeforeBindingThrow)
{
    struct Case {
        Qor::mDir* (Qor::mApp::*get)() const;
        char const* text;
    } const cases[] = {
        {&Qor::mApp::getAppDir, "App directory not set!"},
        {&Qor::mApp::getPrefsDir, "Prefs directory not set!"},
        {&Qor::mApp::getAppSupportDir, "App Support directory not set!"},
    };
    for (auto const& c : cases) {
        try {
            (mApp::app->*c.get)();
            ADD_FAILURE() << c.text;
        } catch (mError const& e) {
            EXPECT_STREQ(c.text, e.getMessage());
            EXPECT_TRUE(e.isFatal());
        }
    }
}

} // namespace timer_test_unit
