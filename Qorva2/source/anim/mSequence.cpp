// The step sequence engine: starting steps in order, servicing the running
// ones on each tick, and the process-wide list of live sequences.
#include "mSequence.h"

#include <algorithm>

namespace Qor {

namespace {
// Runs a list of steps in order, several of them at once if they allow it. startSteps starts steps
// from the current index until one holds the sequence; unfinished ones go into the active list,
// which cycle walks on each tick, pause, resume, hurry or stop before it starts what comes next.
// Steps are appended before the start and belong to the sequence. A sequence deletes itself in the
// cycle that finds nothing left to run, so a caller must not touch it after a call that may cycle.
constexpr std::uint16_t kSequenceThing = 48;
constexpr std::uint16_t kStepThing = 49;
} // namespace

std::list<mSequence*> mSequence::curSeqs;

// --- steps -----------------------------------------------------------------------------

mSeqStep::mSeqStep(const char* l) : stepLabel(l ? l : "")
{
    thingType = kStepThing;
}

mSeqStep::~mSeqStep() = default;

void mSeqStep::preProcess(mSequence*) {}

void mSeqStep::service(mSequence*, svcType) {}

// --- the idle hook ---------------------------------------------------------------------

mSequence::seqIdle::seqIdle(mSequence* s) : seq(s)
{
    if (mApp::app)
        mApp::app->addIdleProc(this);
}

mSequence::seqIdle::~seqIdle()
{
    if (mApp::app)
        mApp::app->removeIdle(this);
}

void mSequence::seqIdle::onIdle()
{
    // The cycle may delete the sequence and with it this hook: nothing may
    // follow it.
    if (seq->stepTick())
        seq->cycle(seq->mode);
}

// --- the sequence ------------------------------------------------------------------------

mSequence::mSequence()
{
    thingType = kSequenceThing;
    curSeqs.push_back(this);
}

void mSequence::internalSaferDelete()
{
    stop();
}

mSequence::~mSequence()
{
    for (mSeqStep* s : steps)
        delete s;
    delete idleHook;
    idleHook = nullptr;
    curSeqs.remove(this);
}

// The default lets each idle call through; a result of false makes onIdle skip that cycle.
bool mSequence::stepTick()
{
    return true;
}

int mSequence::labelIndex(const char* label) const
{
    if (!label)
        return 0;
    // An unknown label gives the index past the end, which startSteps takes as the end of the
    // sequence.
    auto it = labels.find(label);
    return it == labels.end() ? static_cast<int>(steps.size()) : it->second;
}

void mSequence::append(mSeqStep* step)
{
    // Indexes and labels are fixed once the sequence runs, because active and current refer to
    // steps by position.
    if (!step || current != -1)
        return;
    if (!step->stepLabel.empty()) {
        if (labels.count(step->stepLabel))
            return;
        labels[step->stepLabel] = static_cast<int>(steps.size());
    }
    step->index = static_cast<std::int32_t>(steps.size());
    steps.push_back(step);
}

void mSequence::append(int count, mSeqStep** list)
{
    for (int i = 0; i < count && list; i++)
        append(list[i]);
}

void mSequence::run(const char* label)
{
    if (idleHook)
        return;
    idleHook = new seqIdle(this);
    // Remembered so that resume knows whether to put back the idle hook that pause removes.
    fromIdle = true;
    mode = svcTick;
    start(label);
}

void mSequence::start(const char* label)
{
    if (current != -1)
        return;
    current = labelIndex(label);
    // Steps not yet reached count as complete, so a wait placed before the
    // step it names passes.
    for (mSeqStep* s : steps) {
        s->preProcess(this);
        s->done = true;
    }
    startSteps();
}

// Starts steps until one asks to hold or the end is reached. A backward jump needs a step on its
// way that holds, or this loop does not return.
void mSequence::startSteps()
{
    for (;;) {
        if (current >= static_cast<std::int32_t>(steps.size()))
            current = -1;
        if (current == -1)
            return;
        std::int32_t d = current;
        mSeqStep* step = steps[static_cast<std::size_t>(d)];
        // Cleared first, because startStep may complete the step at once; only one still
        // unfinished afterwards joins the active list.
        step->done = false;
        bool goOn = step->startStep(this);
        if (!step->done)
            active.push_back(d);
        // current stays on the holding step, which is how cycle later notices that it is done and
        // goes on behind it.
        if (!goOn)
            return;
        // A jump has already changed current and must not be advanced: a goto at 5 aimed at 2
        // continues with 2.
        if (current == d)
            current = d + 1;
    }
}

void mSequence::service()
{
    if (idleHook || paused)
        return;
    cycle(mode);
}

void mSequence::pause()
{
    if (paused)
        return;
    paused = true;
    delete idleHook;
    idleHook = nullptr;
    cycle(svcPause);
}

void mSequence::resume()
{
    if (!paused)
        return;
    if (fromIdle && !idleHook)
        idleHook = new seqIdle(this);
    paused = false;
    cycle(svcResume);
}

void mSequence::hurry()
{
    // The mode stays set, so later ticks also hurry the steps that are started from here on.
    mode = svcHurry;
    cycle(svcHurry);
}

void mSequence::stop()
{
    // A true result means that cycle has already deleted the sequence; a second delete must not
    // follow.
    if (cycle(svcStop))
        return;
    deleting = true;
    delete this;
}

// Passes one service call to the active steps, then starts what may follow. Returns true only if
// the sequence is gone. Since the test for an empty list comes first, a sequence whose last step
// completes in this walk is deleted by the next cycle.
bool mSequence::cycle(svcType type)
{
    std::int32_t b = current;
    if (b == -1 && active.empty()) {
        deleting = true;
        delete this;
        return true;
    }
    // A step completing during the walk is only marked; the walk takes its
    // entry out, so the list never changes under it.
    walking = true;
    for (auto it = active.begin(); it != active.end();) {
        mSeqStep* step = steps[static_cast<std::size_t>(*it)];
        step->service(this, type);
        if (step->done)
            it = active.erase(it);
        else
            ++it;
    }
    walking = false;
    if (type == svcStop)
        current = -1;
    // No step jumped during the walk. If the step that held the sequence is now done, the next one
    // is due; otherwise there is nothing to start.
    if (current == b) {
        if (b != -1 && steps[static_cast<std::size_t>(b)]->done)
            current = b + 1;
        if (current == b)
            return false;
    }
    startSteps();
    return false;
}

void mSequence::stepComplete(mSeqStep* step)
{
    if (!step)
        return;
    step->done = true;
    if (walking)
        return;
    // Outside the walk the entry goes at once. A step that completes within its own startStep is
    // not listed yet, and the search finds nothing to remove.
    auto it = std::find(active.begin(), active.end(), step->index);
    if (it != active.end())
        active.erase(it);
}

int mSequence::setNextStep(const char* label)
{
    current = labelIndex(label);
    return current;
}

mSeqStep* mSequence::getStep(const char* label)
{
    if (!label)
        return nullptr;
    auto it = labels.find(label);
    return it == labels.end() ? nullptr : steps[static_cast<std::size_t>(it->second)];
}

bool mSequence::isStepComplete(const char* label)
{
    mSeqStep* s = getStep(label);
    return !s || s->done;
}

std::intptr_t mSequence::getVar(const char* name)
{
    auto it = variables.find(name ? name : "");
    // Unset names read as 0, the same as a variable set to null.
    return it == variables.end() ? 0 : reinterpret_cast<std::intptr_t>(it->second);
}

void mSequence::setVar(const char* name, void* value)
{
    variables[name ? name : ""] = value;
}

bool mSequence::isFirst(mSequence* s)
{
    // The list is in order of creation, so the front is the oldest live sequence.
    return !curSeqs.empty() && curSeqs.front() == s;
}

std::size_t mSequence::numSequences()
{
    return curSeqs.size();
}

void mSequence::stopAll()
{
    while (!curSeqs.empty()) {
        mSequence* s = curSeqs.front();
        // Taken out before the stop; the destructor's own remove then finds nothing to do.
        curSeqs.pop_front();
        s->stop();
    }
}

void mSequence::hurryAll()
{
    // Walks a copy, because a cycle can delete its sequence and so take entries out of the live
    // list.
    std::list<mSequence*> copy = curSeqs;
    for (mSequence* s : copy) {
        // A step of an earlier sequence may have stopped this one.
        if (std::find(curSeqs.begin(), curSeqs.end(), s) == curSeqs.end())
            continue;
        s->mode = svcHurry;
        s->cycle(svcHurry);
    }
}

} // namespace Qor
