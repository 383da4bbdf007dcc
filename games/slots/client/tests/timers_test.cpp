// Periodic callbacks: the idle list's walk (due times after the walk, dead
// entries, registrations and removals from inside a callback), the framework
// timers for long periods, and the sprite mover.
#include "machineKit.h"

#include <functional>

namespace timers_unit {

using namespace machinekit;

// Records its calls and runs an action inside the callback.
class probe : public CTimerListener {
public:
    bool OnTimeUp(uint32_t now) override
    {
        calls.push_back(now);
        bool result = again; // read first: the action may delete this listener
        if (inside)
            inside();
        return result;
    }
    std::vector<uint32_t> calls;
    std::function<void()> inside;
    bool again = true;
};

class Timers : public MachineTest {
protected:
    static uint32_t now() { return Qor::mTimer::getCurTime(); }
    static void walk()
    {
        if (CIdleDisp::TheIdle() && CIdleDisp::TheIdle()->running)
            CIdleDisp::TheIdle()->onIdle();
    }
    static size_t entries()
    {
        size_t n = 0;
        for (auto* e = CIdleDisp::TheIdle() ? CIdleDisp::TheIdle()->m_tmHead : nullptr; e; e = e->next)
            ++n;
        return n;
    }
};

TEST_F(Timers, TheNextCallIsOnePeriodAfterTheWalk)
{
    probe p;
    uint32_t start = now();
    setTimer(20, &p);
    testkit::advance(19);
    walk();
    EXPECT_TRUE(p.calls.empty());
    testkit::advance(31); // a late walk: the next one is due 20 ms after it
    walk();
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls[0], start + 50);
    testkit::advance(19);
    walk();
    EXPECT_EQ(p.calls.size(), 1u);
    testkit::advance(1);
    walk();
    EXPECT_EQ(p.calls.size(), 2u);
}

TEST_F(Timers, RemovalMarksTheNewestAndDeadEntriesGoOnTheNextWalk)
{
    probe p, q;
    setTimer(10, &p);
    setTimer(30, &p);
    CIdleDisp::RemTimer(&p); // the newer registration (30 ms)
    testkit::advance(10);
    walk();
    EXPECT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(entries(), 1u);

    // A listener that answers false is not called again; with the list
    // empty the dispatcher leaves the idle procedures and comes back.
    p.again = false;
    testkit::advance(10);
    walk();
    EXPECT_EQ(p.calls.size(), 2u);
    testkit::advance(10);
    walk();
    EXPECT_EQ(p.calls.size(), 2u);
    EXPECT_FALSE(CIdleDisp::TheIdle() && CIdleDisp::TheIdle()->running);
    EXPECT_NE(CIdleDisp::TheIdle(), nullptr);
    setTimer(5, &q);
    EXPECT_TRUE(CIdleDisp::TheIdle() && CIdleDisp::TheIdle()->running);
}

TEST_F(Timers, CallbacksMayChangeTheListAndTheDispatcher)
{
    struct insideCase {
        char const* name;
        int victim; // 0 itself, 1 the other listener, 2 the dispatcher
        size_t otherCalls;
    };
    insideCase const cases[] = {{"itself", 0, 1}, {"the other", 1, 0}, {"the dispatcher", 2, 0}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto* self = new probe;
        auto other = std::make_unique<probe>();
        setTimer(10, other.get()); // older: walked after `self`
        setTimer(10, self);
        self->inside = [&, self] {
            if (c.victim == 0)
                delete self;
            else if (c.victim == 1)
                other.reset();
            else
                CIdleDisp::CleanUp();
        };
        self->again = c.victim != 0;
        testkit::advance(10);
        walk();
        if (other) {
            EXPECT_EQ(other->calls.size(), c.otherCalls);
        }
        if (c.victim != 0)
            delete self; // unregisters itself: nothing is left pointing at it
        other.reset();
        testkit::advance(10);
        walk();
        CIdleDisp::CleanUp();
    }
}

TEST_F(Timers, LongPeriodsUseAFrameworkTimer)
{
    probe shortOne, longOne;
    setTimer(999, &shortOne);
    setTimer(1000, &longOne);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(CIdleDisp::TheIdle()->timerlist.begin()->first->listener(), &longOne);
    testkit::advance(1000);
    EXPECT_EQ(longOne.calls.size(), 1u);
    longOne.again = false;
    testkit::advance(1000);
    EXPECT_EQ(longOne.calls.size(), 2u);
    EXPECT_EQ(CIdleDisp::TheIdle()->timerlist.begin(), CIdleDisp::TheIdle()->timerlist.end());
}

TEST_F(Timers, MoversStepTowardTheTargetAndEndWithTheirSprite)
{
    CSlotSprite* s = make(spriteInfo(70, 0, -1, 0x1, 0, 0));
    std::vector<Qor::mPoint<short>> seen;
    new CSpriteMover(s, 400, mpoint<short>(100, -50));
    testkit::advance(100);
    walk();
    EXPECT_EQ(s->getPosition(), Qor::mPoint<short>(25, -12)); // products truncated toward zero
    testkit::advance(300);
    walk();
    EXPECT_EQ(s->getPosition(), Qor::mPoint<short>(100, -50));

    // Duration 0 arrives at the first tick.
    new CSpriteMover(s, 0, mpoint<short>(3, 4));
    testkit::advance(40);
    walk();
    EXPECT_EQ(s->getPosition(), Qor::mPoint<short>(3, 4));

    // The sprite goes first: the mover ends without touching it.
    new CSpriteMover(s, 400, mpoint<short>(9, 9));
    delete s;
    testkit::advance(40);
    walk();
    testkit::advance(40);
    walk();
    EXPECT_FALSE(CIdleDisp::TheIdle() && CIdleDisp::TheIdle()->running);
}

} // namespace timers_unit
