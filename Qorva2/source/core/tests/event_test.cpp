// The handler chain's dispatch rule and the event queue.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mError.h"
#include "mEvent.h"

namespace event_test_unit {

using namespace Qor;

namespace {

// Drives mEvent's handler chain and event queue with recording handlers and compares the order of
// offers with an exact expected list. An offer reaches one of Rec's overrides and goes through
// take into the global calls list; take may then run an action that changes the chain, posts,
// dispatches again or throws. The calls list and eventsDeleted outlive a single test, so the
// EventTest fixture resets them and brackets each of its tests with internalInit and internalTerm.
// The EventKinds tests use no fixture and so run without the queue it sets up.
std::vector<std::string> calls;

// Records every offer as "<name>:<kind>" and runs an optional action.
struct Rec : mEvHandler {
    explicit Rec(std::string n, bool eats = false) : name(std::move(n)), consume(eats) {}
    // The offer is recorded before the action runs, so offers made by a dispatch nested in the
    // action come after it in the calls list.
    bool take(int kind)
    {
        calls.push_back(name + ":" + std::to_string(kind));
        bool result = consume; // the action may delete this handler
        if (action) {
            // The action runs from a local copy because it may delete this handler, and the member
            // function object with it. Clearing the member first also keeps a later or nested
            // offer from running the action again.
            auto a = action;
            if (once)
                action = nullptr;
            a();
        }
        return result;
    }
    bool onMouseEvent(mMouseEvent const&) override { return take(1); }
    bool onKbdEvent(mKbdEvent const&) override { return take(2); }
    bool onTimerEvent(mTimerEvent const&) override { return take(3); }
    bool onCtlEvent(mCtlEvent const&) override { return take(4); }
    bool onSysEvent(mSysEvent const&) override { return take(5); }
    bool onAppEvent(mAppEvent const&) override { return take(6); }
    std::string name;
    // Returned by the six overrides; true ends delivery, so handlers further down the chain get no
    // offer.
    bool consume;
    bool once = true;
    std::function<void()> action;
};

int eventsDeleted = 0;
// The overridden destructor counts a deletion through a base pointer too, which shows who frees a
// heap event and how often.
struct CountedEvent : mAppEvent {
    explicit CountedEvent(std::uint32_t eventId) : mAppEvent(eventId, nullptr) {}
    ~CountedEvent() override { ++eventsDeleted; }
};

// Gives tests a kind outside 1 to 6, the kinds that have a handler operation.
struct OddEvent : mEvent {
    explicit OddEvent(std::int32_t k) : mEvent(k) {}
};

class EventTest : public ::testing::Test {
protected:
    // internalInit throws when called twice, so it must stay paired with the internalTerm in
    // TearDown.
    void SetUp() override
    {
        calls.clear();
        eventsDeleted = 0;
        mEvent::internalInit();
    }
    // Handlers are mostly locals of the test body, so they have been destroyed and have left the
    // chain before this runs.
    void TearDown() override { mEvent::internalTerm(); }
    // Uses the reference overload, which leaves ownership with the caller, so temporaries can be
    // sent. The pointer overload deletes its event.
    static void send(mEvent const& e) { mEvent::internalDispatch(e); }
};

} // namespace

TEST_F(EventTest, NewestHandlerFirstAndConsumptionEndsDelivery)
{
    Rec a("A"), b("B");
    mEvent::addHandler(a, false);
    mEvent::addHandler(b, false); // the flag does not change the place
    send(mSysEvent(mSysEvent::seQuit, nullptr));
    EXPECT_EQ((std::vector<std::string>{"B:5", "A:5"}), calls);
    calls.clear();
    b.consume = true;
    send(mSysEvent(mSysEvent::seQuit, nullptr));
    EXPECT_EQ((std::vector<std::string>{"B:5"}), calls);
}

TEST_F(EventTest, EachKindReachesItsOperationAndUnknownKindsNone)
{
    Rec a("A");
    mEvent::addHandler(a);
    send(mMouseEvent());
    send(mKbdEvent());
    send(mTimerEvent(1, nullptr, 2));
    send(mCtlEvent(1, 2));
    send(mSysEvent(mSysEvent::seStarted, nullptr));
    send(mAppEvent(1, nullptr));
    send(OddEvent(0));
    send(OddEvent(7));
    EXPECT_EQ((std::vector<std::string>{"A:1", "A:2", "A:3", "A:4", "A:5", "A:6"}), calls);
}

TEST_F(EventTest, HandlerAddedDuringDispatchIsOfferedTheSameEventOnce)
{
    Rec a("A"), b("B"), c("C");
    mEvent::addHandler(a);
    mEvent::addHandler(b);
    // C enters at the front while the walk stands at B. The walk then offers C, passes over B
    // because it is marked as visited, and ends with A.
    b.action = [&] { mEvent::addHandler(c); };
    send(mAppEvent(1, nullptr));
    EXPECT_EQ((std::vector<std::string>{"B:6", "C:6", "A:6"}), calls);
    // All visited flags are clear afterwards: the next event reaches everyone.
    calls.clear();
    send(mAppEvent(1, nullptr));
    // B's action was dropped after its first run, so C is not added a second time and leads the
    // chain.
    EXPECT_EQ((std::vector<std::string>{"C:6", "B:6", "A:6"}), calls);
}

TEST_F(EventTest, HandlerRemovingItselfLetsTheWalkGoOn)
{
    Rec a("A"), b("B"), c("C");
    mEvent::addHandler(a);
    mEvent::addHandler(b);
    mEvent::addHandler(c);
    // The chain shrinks under the walk while B is being offered; C must not be offered again and A
    // must not be lost.
    b.action = [&] { mEvent::remHandler(b, false); };
    send(mAppEvent(1, nullptr));
    EXPECT_EQ((std::vector<std::string>{"C:6", "B:6", "A:6"}), calls);
    calls.clear();
    send(mAppEvent(1, nullptr));
    EXPECT_EQ((std::vector<std::string>{"C:6", "A:6"}), calls);
}

TEST_F(EventTest, HandlerRemovedDuringDispatchIsNotOffered)
{
    Rec a("A"), b("B"), c("C");
    mEvent::addHandler(a);
    mEvent::addHandler(b);
    mEvent::addHandler(c);
    c.action = [&] { mEvent::remHandler(a, false); };
    send(mAppEvent(1, nullptr));
    EXPECT_EQ((std::vector<std::string>{"C:6", "B:6"}), calls);
}

TEST_F(EventTest, HandlerDeletedInsideItsOwnCall)
{
    Rec a("A");
    auto* b = new Rec("B");
    mEvent::addHandler(a);
    mEvent::addHandler(*b);
    // Captures the pointer by value, since the handler and its own copy of this action are gone
    // once delete returns. After that, take uses only its locals.
    b->action = [b] { delete b; };
    send(mAppEvent(1, nullptr));
    EXPECT_EQ((std::vector<std::string>{"B:6", "A:6"}), calls);
    // One entry left means that the destructor took B out of the chain.
    EXPECT_EQ(1u, mEvent::hQueue->size());
}

TEST_F(EventTest, HandlerListedTwiceIsOfferedOnceAndDestroyedEverywhere)
{
    Rec a("A");
    {
        Rec b("B");
        mEvent::addHandler(b);
        mEvent::addHandler(a);
        mEvent::addHandler(b);
        send(mAppEvent(1, nullptr));
        // The chain is B, A, B here. The visited mark belongs to the handler, not to its place, so
        // the second B entry is passed over.
        EXPECT_EQ((std::vector<std::string>{"B:6", "A:6"}), calls);
        EXPECT_EQ(3u, mEvent::hQueue->size());
    }
    EXPECT_EQ((std::deque<mEvHandler*>{&a}), *mEvent::hQueue);
}

TEST_F(EventTest, RemoveFirstOnlyTakesTheFrontOccurrence)
{
    Rec a("A"), b("B");
    mEvent::addHandler(b);
    mEvent::addHandler(a);
    mEvent::addHandler(b);
    // With true only the front entry goes, turning B, A, B into A, B. With false, as below, both B
    // entries go.
    mEvent::remHandler(b, true);
    EXPECT_EQ((std::deque<mEvHandler*>{&a, &b}), *mEvent::hQueue);
    mEvent::addHandler(b);
    mEvent::remHandler(b, false);
    EXPECT_EQ((std::deque<mEvHandler*>{&a}), *mEvent::hQueue);
}

TEST_F(EventTest, ExceptionFromAHandlerDoesNotMakeOthersMissTheNextEvent)
{
    Rec a("A"), b("B"), c("C");
    mEvent::addHandler(a);
    mEvent::addHandler(b);
    mEvent::addHandler(c);
    b.action = [] { throw QorvaError("handler failed", 0, __FILE__, __LINE__, false); };
    EXPECT_THROW(send(mAppEvent(1, nullptr)), mError);
    EXPECT_EQ((std::vector<std::string>{"C:6", "B:6"}), calls);
    // A mark left set by the exception would make the next dispatch skip this handler, so the
    // marks must be cleared on that way out too.
    EXPECT_FALSE(c.visited);
    EXPECT_FALSE(b.visited);
    calls.clear();
    send(mAppEvent(2, nullptr));
    EXPECT_EQ((std::vector<std::string>{"C:6", "B:6", "A:6"}), calls);
}

TEST_F(EventTest, NestedDispatchSharesTheOfferedHandlers)
{
    Rec a("A"), b("B"), c("C");
    mEvent::addHandler(a);
    mEvent::addHandler(b);
    mEvent::addHandler(c);
    // B dispatches a second event at once: C and B itself were offered the
    // outer event already and are skipped by the inner one.
    b.action = [] { send(mCtlEvent(9, 1)); };
    send(mAppEvent(1, nullptr));
    // A:6 after A:4 shows that the inner dispatch clears the mark it set on A, while C and B stay
    // marked for the outer one.
    EXPECT_EQ((std::vector<std::string>{"C:6", "B:6", "A:4", "A:6"}), calls);
    EXPECT_FALSE(a.visited || b.visited || c.visited);
}

TEST_F(EventTest, NestedDispatchThatChangesTheChainDoesNotRepeatOffers)
{
    Rec a("A"), b("B"), c("C"), d("D");
    mEvent::addHandler(a);
    mEvent::addHandler(b);
    mEvent::addHandler(c);
    // A nested dispatch inside B whose handler A removes C and adds D.
    b.action = [] { send(mCtlEvent(9, 1)); };
    // The chain changes from C, B, A to D, B, A while both the inner and the outer walk are under
    // way.
    a.action = [&] {
        mEvent::remHandler(c, false);
        mEvent::addHandler(d);
    };
    send(mAppEvent(1, nullptr));
    // Inner: A (removes C, adds D), then D. Outer resumes from the front of
    // the changed chain: D and A were not offered the outer event yet.
    EXPECT_EQ((std::vector<std::string>{"C:6", "B:6", "A:4", "D:4", "D:6", "A:6"}), calls);
}

TEST_F(EventTest, QueuePassDeliversEventsPostedDuringThePass)
{
    Rec a("A");
    mEvent::addHandler(a);
    EXPECT_FALSE(mEvent::internalDispatch());
    // Runs once only; if it posted on each offer, the pass would keep feeding itself and not end.
    a.action = [] { mEvent::post(new CountedEvent(2)); };
    mEvent::post(new CountedEvent(1));
    EXPECT_TRUE(mEvent::internalDispatch());
    EXPECT_EQ((std::vector<std::string>{"A:6", "A:6"}), calls);
    EXPECT_EQ(2, eventsDeleted);
    EXPECT_TRUE(mEvent::evQueue->empty());
}

TEST_F(EventTest, DeletingAPostedEventWithdrawsIt)
{
    Rec a("A");
    mEvent::addHandler(a);
    auto* e1 = new CountedEvent(1);
    auto* e2 = new CountedEvent(2);
    mEvent::post(e1);
    mEvent::post(e2);
    EXPECT_TRUE(e1->isQueued());
    // The destructor takes the event out of the queue, so the pass below meets no dangling
    // pointer. The count of 2 is this deletion plus the one the pass makes for the other event.
    delete e1;
    EXPECT_EQ(1u, mEvent::evQueue->size());
    mEvent::internalDispatch();
    EXPECT_EQ((std::vector<std::string>{"A:6"}), calls);
    EXPECT_EQ(2, eventsDeleted);
}

TEST_F(EventTest, QueuedEventIsDeletedEvenWhenItsHandlerThrows)
{
    Rec a("A");
    mEvent::addHandler(a);
    a.action = [] { throw QorvaError("x", 0, __FILE__, __LINE__, false); };
    mEvent::post(new CountedEvent(1));
    // The exception reaches the caller, yet the event is freed exactly once and does not stay
    // queued for another try.
    EXPECT_THROW(mEvent::internalDispatch(), mError);
    EXPECT_EQ(1, eventsDeleted);
    EXPECT_TRUE(mEvent::evQueue->empty());
}

TEST_F(EventTest, DispatchOfAHeapEventDeletesIt)
{
    Rec a("A");
    mEvent::addHandler(a);
    auto* e = new CountedEvent(1);
    mEvent::post(e);
    // This overload takes ownership of an event that the queue also holds, so it must leave the
    // queue or a later pass would delete it again.
    mEvent::internalDispatch(static_cast<mEvent*>(e)); // also leaves the queue
    EXPECT_EQ(1, eventsDeleted);
    EXPECT_TRUE(mEvent::evQueue->empty());
}

TEST_F(EventTest, TermAndFlushDeleteQueuedEventsUndelivered)
{
    Rec a("A");
    mEvent::addHandler(a);
    mEvent::post(new CountedEvent(1));
    mEvent::internalFlush();
    EXPECT_EQ(1, eventsDeleted);
    mEvent::post(new CountedEvent(2));
    mEvent::post(new CountedEvent(3));
    // Deletes the two events still queued, which brings the count from 1 to 3, and sets both
    // static pointers to null.
    mEvent::internalTerm();
    EXPECT_EQ(3, eventsDeleted);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(nullptr, mEvent::evQueue);
    EXPECT_EQ(nullptr, mEvent::hQueue);
    mEvent::internalInit(); // for TearDown
}

TEST_F(EventTest, SecondInitIsRefused)
{
    // A plain try block is used because the message and the fatal flag are checked, not just the
    // type.
    try {
        mEvent::internalInit();
        FAIL() << "no error";
    } catch (mError const& e) {
        EXPECT_STREQ("Improper initialization", e.getMessage());
        EXPECT_TRUE(e.isFatal());
    }
}

TEST(EventKinds, ConstructorsAndKeyCharacters)
{
    mMouseEvent m;
    EXPECT_EQ(1, m.kind);
    EXPECT_EQ(mMouseEvent::meNone, m.type);
    EXPECT_EQ(0, m.position.x);
    EXPECT_FALSE(m.queued);
    mMouseEvent m2(mMouseEvent::meRightDown, mEvent::mbRight, mEvent::kqControl, 10, -20, true, nullptr);
    EXPECT_EQ(10, m2.position.x);
    EXPECT_EQ(-20, m2.position.y);
    EXPECT_TRUE(m2.doubleClick);

    mKbdEvent none;
    EXPECT_EQ(mKbdEvent::kaNone, none.action);
    EXPECT_EQ(nullptr, none.chars);

    // A key-up event carries no characters: the text passed in is dropped.
    mKbdEvent up(false, false, mKbdEvent::vkA, mEvent::kqNone, 0, "x");
    EXPECT_EQ(mKbdEvent::kaUp, up.action);
    EXPECT_EQ(0, up.count);
    EXPECT_EQ(nullptr, up.chars);

    // No terminating zero: the count of 1 passed below gives the length.
    char typed[1] = {'q'};
    mKbdEvent down(true, true, mKbdEvent::vkQ, mEvent::kqShift, 1, typed);
    EXPECT_EQ(mKbdEvent::kaDown, down.action);
    ASSERT_NE(nullptr, down.chars);
    EXPECT_NE(typed, down.chars); // a private copy
    typed[0] = 'z';
    EXPECT_EQ('q', down.chars[0]);
    // A copied event needs an array of its own, or two events would share one.
    mKbdEvent copy(down);
    EXPECT_NE(down.chars, copy.chars);
    EXPECT_EQ('q', copy.chars[0]);

    mTimerEvent t(7, &typed, 1234);
    EXPECT_EQ(3, t.kind);
    EXPECT_EQ(7u, t.id);
    EXPECT_EQ(1234u, t.time);
    EXPECT_EQ(static_cast<void*>(&typed), t.data);

    std::unique_ptr<mAppEvent> app(mEvent::createAppEvent(5, nullptr));
    EXPECT_EQ(6, app->kind);
    EXPECT_FALSE(app->queued);
}

TEST(EventKinds, PostWithoutAQueueDoesNotLeak)
{
    eventsDeleted = 0;
    // No fixture has made a queue here. Posting hands over ownership even so, and the event is
    // deleted at once.
    mEvent::post(new CountedEvent(1));
    EXPECT_EQ(1, eventsDeleted);
}

} // namespace event_test_unit
