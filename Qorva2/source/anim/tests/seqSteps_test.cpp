// The ready-made sequence steps on the manual clock: the chained sounds the
// slots client builds, movement limits, sound deadlines, time-outs that run
// from construction, bitmap cycling and timed scaling.
#include <cmath>

#include "animTestKit.h"
#include "mBitmap.h"
#include "mLayer.h"
#include "mSeqSteps.h"
#include "mSprite.h"
#include "sourceEnvironment.h"

namespace seqSteps_test_unit {

// Its suite brings the framework application up itself (animkit::AnimTest).
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

namespace {

using namespace Qor;
using animkit::AnimTest;
using animkit::recordStep;

// Drives the ready-made steps inside real sequences and looks at their effect on sounds, layers,
// sprites and variables. A test appends steps to a heap-allocated mSequence, starts it, moves the
// manual clock with advance() and lets the sequence work through service() or tick(). A sequence
// deletes itself when it ends, so the tests then ask numSequences() and leave the pointer alone.
// Sounds end only when a test reports it with sound.finish(), which lets a missing report be tried
// too.
class SeqSteps : public AnimTest {
protected:
    std::vector<std::string> log;
};

TEST_F(SeqSteps, HeadBodyLoopRepeatsUntilTheCounterIsClearedThenTail)
{
    mSoundEffect* head = animkit::silence(100);
    mSoundEffect* body = animkit::silence(100);
    mSoundEffect* tail = animkit::silence(100);
    auto* seq = new mSequence;
    seq->append(new mStepSound(head, false, false, nullptr, "head"));
    seq->append(new mStepWait("head", nullptr));
    // The branch jumps back to this step, not to the one after it, so the counter is set to 2
    // again on each pass and the loop would never run out by itself.
    seq->append(new mStepSetVar("loopcount", reinterpret_cast<void*>(2), "loopit"));
    seq->append(new mStepSound(body, false, false, nullptr, "body"));
    seq->append(new mStepWait("body", nullptr));
    seq->append(new mStepBranchCount("loopit", "loopcount", nullptr));
    seq->append(new mStepSound(tail, false, false, nullptr, "tail"));
    seq->append(new mStepWait("tail", nullptr));
    seq->run(nullptr);
    EXPECT_EQ(sound.timesPlayed(head), 1);
    EXPECT_EQ(sound.timesPlayed(body), 0); // held by the wait
    sound.finish(head);
    tick();
    // Finishing the head already started the first body, so each pass finds one more play than the
    // last; the fourth pass leaves the fifth body playing.
    for (int pass = 1; pass <= 4; pass++) {
        EXPECT_EQ(sound.timesPlayed(body), pass);
        sound.finish(body);
        tick();
    }
    EXPECT_EQ(sound.timesPlayed(tail), 0);
    // Clearing works only between this pass's set step and its branch: the branch then finds 0 and
    // falls through to the tail.
    seq->setVar("loopcount", std::intptr_t{0}); // while the fifth body plays
    sound.finish(body);
    tick();
    EXPECT_EQ(sound.timesPlayed(body), 5);
    EXPECT_EQ(sound.timesPlayed(tail), 1);
    sound.finish(tail);
    tick(3);
    EXPECT_EQ(mSequence::numSequences(), 0u);
    for (auto* fx : {head, body, tail}) {
        // One reference left means the ended sequence gave its own back; the last one is the
        // test's.
        EXPECT_EQ(fx->getRefCount(), 1);
        fx->release();
    }
}

// One move and the most service calls it may take once it has begun. In the second case 100 steps
// are asked for, but the longer distance is only 4 pixels, so the bound is 4.
struct moveCase {
    const char* name;
    int dx, dy, fewest, most;
    long duration;
    int maxTicksAfterFirst; // ticks without the clock moving
};

TEST_F(SeqSteps, MoveEndsWithinItsMostStepsHoweverLittleTimePasses)
{
    for (moveCase c : {moveCase{"B10", 100, 0, 0, 10, 1000, 10}, moveCase{"B lowered to 4", 3, 4, 100, 100, 1000, 4},
                       moveCase{"negative", -50, 20, 0, 5, 2000, 5}}) {
        mLayer layer(1, mSize<short>(10, 10), mPoint<short>(20, 30), 0);
        auto* seq = new mSequence;
        seq->append(new mStepMove(&layer, c.dx, c.dy, c.fewest, c.most, c.duration, nullptr));
        seq->start(nullptr);
        int waited = 0;
        // Lets 1 ms pass at a time until the layer first moves; the cap of 1000 keeps a move that
        // never begins from hanging the test.
        while (layer.getPosition().x == 20 && layer.getPosition().y == 30 && waited < 1000) {
            advance(1);
            ++waited;
            seq->service();
        }
        int ticks = 0;
        // The clock stands still here, so only the step limit can bring the move to its end. The
        // count of live sequences is asked before each service() because the sequence may have
        // deleted itself.
        while (mSequence::numSequences() && ticks < 50) {
            seq->service();
            ++ticks;
        }
        EXPECT_LE(ticks, c.maxTicksAfterFirst + 1) << c.name; // the last tick only ends the sequence
        EXPECT_EQ(layer.getPosition().x, 20 + c.dx) << c.name;
        EXPECT_EQ(layer.getPosition().y, 30 + c.dy) << c.name;
        // Ends a sequence that overran its bound before the layer it points to goes out of scope.
        mSequence::stopAll();
    }
}

TEST_F(SeqSteps, MoveNeverFasterThanFewestStepsAtTheStart)
{
    mLayer layer(1, mSize<short>(10, 10), mPoint<short>(0, 0), 0);
    auto* seq = new mSequence;
    // 100 pixels in no fewer than 50 steps allow at most 2 pixels a step, however late the clock
    // is.
    seq->append(new mStepMove(&layer, 100, 0, 50, 0, 1000, nullptr));
    seq->start(nullptr);
    // 10 of 1000 ms over 100 pixels gives exactly 1 pixel.
    advance(10);
    seq->service(); // the first pixel
    EXPECT_EQ(layer.getPosition().x, 1);
    advance(5000); // long past the duration
    for (int n = 2; n <= 50; n++) {
        seq->service();
        EXPECT_LE(layer.getPosition().x, 2 * n) << n;
    }
    // The first step covered only 1 pixel, so 49 more of at most 2 reach 99 at best; this call
    // makes up the rest.
    seq->service();
    EXPECT_EQ(layer.getPosition().x, 100);
}

TEST_F(SeqSteps, LongMoveComputesItsOffsetWithoutOverflow)
{
    mLayer layer(1, mSize<short>(10, 10), mPoint<short>(0, 0), 0);
    auto* seq = new mSequence;
    seq->append(new mStepMove(&layer, 30000, 0, 0, 0, 200000, nullptr));
    seq->start(nullptr);
    // Halfway, the product 30000 * 100000 is 3,000,000,000, more than a signed 32-bit integer
    // holds; the right offset is 15000.
    advance(100000);
    seq->service();
    EXPECT_EQ(layer.getPosition().x, 15000);
    advance(100000);
    seq->service();
    EXPECT_EQ(layer.getPosition().x, 30000);
}

TEST_F(SeqSteps, SoundWithDeadlineEndsAfterItsLengthPlus100Ms)
{
    mSoundEffect* fx = animkit::silence(1000);
    ASSERT_EQ(fx->getDuration(), 1000);
    auto* seq = new mSequence;
    seq->append(new mStepSoundEx(fx, false, false, nullptr, "s"));
    seq->append(new mStepWait("s", nullptr));
    seq->append(new recordStep(log, "after"));
    seq->start(nullptr);
    ASSERT_EQ(sound.playing.size(), 1u);
    // Exactly length plus 100 ms is still within the deadline; only the next millisecond passes
    // it.
    advance(1100);
    seq->service();
    EXPECT_TRUE(log.empty());
    advance(1);
    seq->service(); // the end was never reported: the step gives up
    EXPECT_EQ(sound.stopped.size(), 1u);
    seq->service();
    EXPECT_EQ(log, std::vector<std::string>{"after"});
    fx->release();
}

TEST_F(SeqSteps, WaitToBeFirstTimesOutFromItsConstruction)
{
    auto* blocker = new mSequence;
    // An older sequence that stays alive for a minute, so the wait below can end only by its
    // time-out.
    blocker->append(new mStepDelay(60000, nullptr));
    blocker->start(nullptr);
    auto* seq = new mSequence;
    seq->append(new mStepWaitAll(5000, nullptr));
    seq->append(new recordStep(log, "through"));
    // These 4000 ms pass before the start and still count: 4000 + 1000 reaches the limit of 5000
    // without passing it, and 1 ms more does.
    advance(4000);
    seq->start(nullptr);
    advance(1000);
    seq->service();
    EXPECT_TRUE(log.empty());
    advance(1);
    seq->service();
    seq->service();
    EXPECT_EQ(log, std::vector<std::string>{"through"});
}

TEST_F(SeqSteps, CycleShowsBitmapsInTurnAndFollowsItsVariable)
{
    std::vector<mBitmap*> pics;
    for (int i = 0; i < 3; i++)
        pics.push_back(mBitmap::create(mSize<short>(4, 4), mColorSpec(0xFF000000u | static_cast<unsigned>(i)),
                                       mBitmap::pf32Bit, nullptr));
    mSprite sprite(1, nullptr, nullptr);
    auto* seq = new mSequence;
    // Runs through the three bitmaps once, 100 ms each, and then ends, which releases the wait on
    // "timed".
    seq->append(new mStepCycle(&sprite, 3, pics.data(), false, 100, "timed"));
    seq->append(new mStepWait("timed", nullptr));
    seq->append(new mStepSetVar("pic", reinterpret_cast<void*>(1), nullptr));
    seq->append(new mStepCycle(&sprite, 3, pics.data(), "pic", "byvar"));
    seq->append(new mStepWait("byvar", nullptr));
    seq->start(nullptr);
    std::vector<mBitmap*> shown{sprite.getBitmap()};
    // The first two rounds show pics[1] and pics[2]. In the third the timed cycle ends, and within
    // the same service() the variable is set to 1 and the second cycle shows pics[1].
    for (int i = 0; i < 3; i++) {
        advance(100);
        seq->service();
        shown.push_back(sprite.getBitmap());
    }
    EXPECT_EQ(shown, (std::vector<mBitmap*>{pics[0], pics[1], pics[2], pics[1]}));
    seq->setVar("pic", std::intptr_t{2});
    seq->service();
    EXPECT_EQ(sprite.getBitmap(), pics[2]);
    seq->setVar("pic", std::intptr_t{7}); // out of range: the step ends
    seq->service();
    seq->service();
    EXPECT_EQ(mSequence::numSequences(), 0u);
    EXPECT_EQ(sprite.getBitmap(), pics[2]);
    for (mBitmap* b : pics)
        b->release();
}

TEST_F(SeqSteps, TransformMultipliesAtOnceAndAddsOverTime)
{
    mBitmap* pic = mBitmap::create(mSize<short>(8, 8), mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr);
    mSprite sprite(1, pic, nullptr);
    sprite.setScale(mPoint<double>(1.5, 1.5));
    auto* quick = new mSequence;
    quick->append(new mStepDelay(1000, nullptr));
    quick->append(new mStepTransform(&sprite, mPoint<double>(2, 2), 0, 0, 0, 0, 1000, nullptr));
    quick->start(nullptr);
    // Hurrying skips the delay and applies the transform at once, as a factor: 1.5 * 2 = 3.0.
    quick->hurry();
    EXPECT_DOUBLE_EQ(sprite.getScale().x, 3.0);
    mSequence::stopAll();
    auto* timed = new mSequence;
    timed->append(new mStepTransform(&sprite, mPoint<double>(2, 2), 90, 0, 0, 0, 1000, "t"));
    timed->start(nullptr);
    // Over time the same 2 is an amount to add: 3.0 + 2 * 500 / 1000 = 4.0 now, and 5.0 at the
    // end.
    advance(500);
    timed->service();
    EXPECT_DOUBLE_EQ(sprite.getScale().x, 4.0);
    advance(500);
    timed->service();
    EXPECT_DOUBLE_EQ(sprite.getScale().y, 5.0);
    EXPECT_DOUBLE_EQ(sprite.getRotation(), 90.0);
    timed->service();
    EXPECT_EQ(mSequence::numSequences(), 0u);
    auto* still = new mSequence;
    // With nothing to scale or rotate the step has no end of its own, even long after its 100 ms,
    // and the scale stays at 5.0.
    still->append(new mStepTransform(&sprite, mPoint<double>(0, 0), 0, 0, 0, 0, 100, nullptr));
    still->start(nullptr);
    advance(1000);
    for (int i = 0; i < 5; i++)
        still->service();
    EXPECT_EQ(mSequence::numSequences(), 1u); // ends only when stopped or hurried
    still->stop();
    EXPECT_DOUBLE_EQ(sprite.getScale().x, 5.0);
    pic->release();
}

} // namespace

} // namespace seqSteps_test_unit
