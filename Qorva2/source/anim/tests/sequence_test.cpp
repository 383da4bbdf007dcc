// The step sequence engine over its real steps on the manual clock: start
// order, waits, the list of live sequences, pause and resume, hurry, stop.
#include "animTestKit.h"
#include "mSeqSteps.h"
#include "sourceEnvironment.h"

namespace sequence_test_unit {

// Its suite brings the framework application up itself (animkit::AnimTest).
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

namespace {

using namespace Qor;
using animkit::AnimTest;
using animkit::recordStep;

// Checks the life of a sequence from append to deletion, using small recording steps that write to
// a shared log in the order they run. Sequences begun with run() are carried on by tick(), those
// begun with start() by direct service() calls. Either way a sequence belongs to itself once begun
// and is deleted when it ends or is stopped, so the tests count live sequences and do not touch a
// finished one.
class Sequence : public AnimTest {
protected:
    std::vector<std::string> log;
};

TEST_F(Sequence, EmptySequenceDeletesItselfOnItsFirstTick)
{
    auto* seq = new mSequence;
    seq->run(nullptr);
    // Even with no steps the sequence outlives run(); only the tick that finds nothing to do
    // deletes it.
    EXPECT_EQ(mSequence::numSequences(), 1u);
    tick();
    EXPECT_EQ(mSequence::numSequences(), 0u);
}

TEST_F(Sequence, AppendRefusesATakenLabelAndARunningSequence)
{
    auto* seq = new mSequence;
    seq->append(new recordStep(log, "a", "head"));
    // append() reports nothing when it refuses a step, so the step count is the only sign, and
    // ownership stays with the caller.
    auto* twin = new recordStep(log, "b", "head");
    seq->append(twin);
    EXPECT_EQ(seq->getStepCount(), 1u);
    delete twin; // refused: still ours
    // The delay keeps the sequence alive and running after start(), which is the state in which
    // the next append() must be refused.
    seq->append(new mStepDelay(100, "d"));
    seq->start(nullptr);
    auto* late = new recordStep(log, "late");
    seq->append(late);
    EXPECT_EQ(seq->getStepCount(), 2u);
    delete late;
    // An unknown label counts as complete, and a variable that was never set reads as 0.
    EXPECT_TRUE(seq->isStepComplete("nosuchlabel"));
    EXPECT_EQ(seq->getVar("never"), 0);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(Sequence, AWaitBeforeTheStepItNamesPasses)
{
    auto* seq = new mSequence;
    seq->append(new mStepWait("later", nullptr));
    seq->append(new recordStep(log, "after-wait"));
    seq->append(new mStepDelay(1000, "later"));
    seq->start(nullptr);
    // The wait still holds back the rest within start() itself; it passes on the next service().
    EXPECT_TRUE(log.empty());
    seq->service();
    EXPECT_EQ(log, std::vector<std::string>{"after-wait"});
    // Steps count from 0, so 2 is the delay that the wait named.
    EXPECT_EQ(seq->getCurrent(), 2);
}

TEST_F(Sequence, WaitToBeFirstRunsTheOldestFirst)
{
    auto* first = new mSequence;
    first->append(new mStepWaitAll(0, nullptr));
    first->append(new recordStep(log, "first"));
    first->append(new mStepDelay(300, nullptr));
    auto* second = new mSequence;
    second->append(new mStepWaitAll(0, nullptr));
    second->append(new recordStep(log, "second"));
    // Begun in reverse on purpose: the order of construction decides who is first, not the order
    // of run().
    second->run(nullptr);
    first->run(nullptr);
    for (int ms = 0; ms < 600 && mSequence::numSequences(); ms += 50) {
        tick();
        advance(50);
        // While both are alive the older one is still in its 300 ms delay, so the younger must not
        // have logged yet. A limit of 0 therefore means the wait never times out.
        if (mSequence::numSequences() == 2) {
            EXPECT_EQ(log, std::vector<std::string>{"first"});
        }
    }
    tick(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(mSequence::numSequences(), 0u);
}

TEST_F(Sequence, PausingForASecondDelaysTimedStepsBySecond)
{
    auto* seq = new mSequence;
    seq->append(new mStepDelay(1000, nullptr));
    seq->append(new recordStep(log, "after"));
    seq->run(nullptr);
    advance(500);
    tick();
    seq->pause();
    advance(1000);
    tick();
    seq->resume();
    // Only unpaused time counts: 500 + 490 = 990 ms is short of the 1000, and 20 more make 1010,
    // although the clock has moved 2010 ms in all.
    advance(490);
    tick();
    EXPECT_TRUE(log.empty());
    advance(20);
    tick();
    EXPECT_EQ(log, std::vector<std::string>{"after"});
}

TEST_F(Sequence, CountedBranchRepeatsPerRun)
{
    auto* seq = new mSequence;
    seq->append(new recordStep(log, "body", "top"));
    seq->append(new mStepBranchCount("top", 3, nullptr));
    seq->append(new mStepDelay(100, nullptr));
    seq->start(nullptr);
    // The count is of jumps back, not of passes: one first run and 3 repeats make 4, all within
    // start().
    EXPECT_EQ(log.size(), 4u);
    advance(100);
    seq->service(); // the delay passes
    seq->service(); // nothing runs: the sequence ends
    EXPECT_EQ(mSequence::numSequences(), 0u);
}

TEST_F(Sequence, StopEndsAPlayingSoundAndDeletesAtOnce)
{
    mSoundEffect* fx = animkit::silence(1000);
    auto* seq = new mSequence;
    seq->append(new mStepSound(fx, true, false, nullptr, "loop"));
    seq->append(new mStepWait("loop", nullptr));
    seq->run(nullptr);
    ASSERT_EQ(sound.playing.size(), 1u);
    // One reference is the test's and one belongs to the sequence, which must give it back when
    // stopped.
    EXPECT_EQ(fx->getRefCount(), 2);
    // Needs no tick: the sound is ended, the reference returned and the sequence deleted before
    // stop() returns, so seq is invalid from here on.
    seq->stop();
    EXPECT_TRUE(sound.playing.empty());
    EXPECT_EQ(mSequence::numSequences(), 0u);
    EXPECT_EQ(fx->getRefCount(), 1);
    // Several sequences at once, so that stopAll() has to empty the whole list and not just end
    // one.
    for (int i = 0; i < 3; i++) {
        auto* s = new mSequence;
        s->append(new mStepDelay(100, nullptr));
        s->run(nullptr);
    }
    mSequence::stopAll();
    EXPECT_EQ(mSequence::numSequences(), 0u);
    fx->release();
}

TEST_F(Sequence, HurryFinishesEveryStepAtOnce)
{
    mSoundEffect* fx = animkit::silence(1000);
    auto* seq = new mSequence;
    // Keeps the sound from starting before hurry() is called, so a started sound could only come
    // from the hurrying itself.
    seq->append(new mStepDelay(5000, nullptr));
    seq->append(new mStepSound(fx, false, false, nullptr, "s"));
    seq->append(new mStepWait("s", nullptr));
    seq->append(new recordStep(log, "end"));
    seq->run(nullptr);
    seq->run(nullptr); // already running from the idle loop: nothing
    seq->hurry();
    tick(3);
    // A single entry also shows that the second run() did not make the steps run twice.
    EXPECT_EQ(log, std::vector<std::string>{"end"});
    EXPECT_TRUE(sound.started.empty()); // sounds are not started while hurrying
    EXPECT_EQ(mSequence::numSequences(), 0u);
    fx->release();
}

} // namespace

} // namespace sequence_test_unit
