// Sequence steps of control flow and timing: labels, jumps, counted loops,
// variables, application events, layer priority and visibility, stopping
// another step, waits and delays.
#include "mSeqSteps.h"

#include "mEvent.h"
#include "mLayer.h"
#include "mTimer.h"

namespace Qor {

namespace {
// Gives a sequence its control flow. Steps that finish inside startStep change the next step, a
// variable, a layer or another step, then report stepComplete and return true, so that the
// following step starts at once. The waits and the delay can instead return false while
// unfinished; the sequence then holds at them and calls service until they report completion.
// Labels, jump targets and variable names are kept as strings, a null pointer as an empty one, and
// are looked up in the sequence when the step runs.
std::string text(const char* s)
{
    return s ? s : "";
}

// The layer steps: a step without a layer only completes; otherwise the
// change marks the sequence changed, so that it draws again.
template <class Change>
bool changeLayer(mSequence* seq, mSeqStep* step, mLayer* layer, Change change)
{
    if (layer) {
        change(*layer);
        seq->setChanged();
    }
    seq->stepComplete(step);
    return true;
}
} // namespace

bool mStepLabel::startStep(mSequence* seq)
{
    seq->stepComplete(this);
    return true;
}

bool mStepDebugBreak::startStep(mSequence* seq)
{
    seq->stepComplete(this);
    return true;
}

mStepGoto::mStepGoto(const char* t, const char* label) : mSeqStep(label), target(text(t)) {}

bool mStepGoto::startStep(mSequence* seq)
{
    // The jump has to be set before startStep returns: startSteps moves on to the following step
    // only if the current index is still this step's own. A target that no step carries yields the
    // index past the end, so no further step starts.
    seq->setNextStep(target.c_str());
    seq->stepComplete(this);
    return true;
}

mStepBranchCount::mStepBranchCount(const char* t, const char* v, const char* label)
    : mSeqStep(label), target(text(t)), variable(text(v)), byVariable(true)
{
}

mStepBranchCount::mStepBranchCount(const char* t, int n, const char* label)
    : mSeqStep(label), target(text(t)), byVariable(false), count(n), remaining(n)
{
}

void mStepBranchCount::preProcess(mSequence*)
{
    // Rearms the loop at each start of the sequence, since the countdown uses up remaining while
    // count stays as given.
    remaining = count;
}

// Jumps while the counter is above zero, then falls through. With n = 2 and the target above the
// branch, the steps between them run three times: once on the way in and once for each jump.
bool mStepBranchCount::startStep(mSequence* seq)
{
    if (byVariable) {
        // A variable that was never set reads as 0, so the branch falls through.
        std::intptr_t v = seq->getVar(variable.c_str());
        if (v > 0) {
            seq->setVar(variable.c_str(), v - 1);
            seq->setNextStep(target.c_str());
        }
    } else if (remaining > 0) {
        --remaining;
        seq->setNextStep(target.c_str());
    }
    seq->stepComplete(this);
    return true;
}

mStepSetVar::mStepSetVar(const char* n, void* v, const char* label) : mSeqStep(label), name(text(n)), value(v) {}

bool mStepSetVar::startStep(mSequence* seq)
{
    seq->setVar(name.c_str(), value);
    seq->stepComplete(this);
    return true;
}

mStepAppEvent::mStepAppEvent(unsigned long i, void* d, const char* label) : mSeqStep(label), id(i), data(d) {}

bool mStepAppEvent::startStep(mSequence* seq)
{
    // Only the low 32 bits of the id reach the event, whatever the width of unsigned long on the
    // platform.
    mEvent::post(new mAppEvent(static_cast<std::uint32_t>(id), data));
    seq->stepComplete(this);
    return true;
}

mStepPriority::mStepPriority(mLayer* l, short p, const char* label) : mSeqStep(label), layer(l), priority(p) {}

bool mStepPriority::startStep(mSequence* seq)
{
    return changeLayer(seq, this, layer, [&](mLayer& l) { l.setPriority(priority); });
}

mStepVisible::mStepVisible(mLayer* l, bool v, const char* label) : mSeqStep(label), layer(l), visible(v) {}

bool mStepVisible::startStep(mSequence* seq)
{
    return changeLayer(seq, this, layer, [&](mLayer& l) { l.setVisible(visible); });
}

mStepStopStep::mStepStopStep(const char* o, const char* label) : mSeqStep(label), other(text(o)) {}

bool mStepStopStep::startStep(mSequence* seq)
{
    // This runs from startSteps, outside the walk over the active list, so the stopped step leaves
    // that list as soon as it reports completion. An unknown label is passed over.
    if (mSeqStep* s = seq->getStep(other.c_str()))
        s->service(seq, svcStop);
    seq->stepComplete(this);
    return true;
}

mStepWait::mStepWait(const char* a, const char* label) : mSeqStep(label), awaited(text(a)) {}

bool mStepWait::startStep(mSequence*)
{
    // Holds the sequence here without a check; the first service call makes it.
    return false;
}

void mStepWait::service(mSequence* seq, svcType)
{
    // A label that no step carries counts as complete, so the wait cannot hang on it.
    if (seq->isStepComplete(awaited.c_str()))
        seq->stepComplete(this);
}

mStepWaitAll::mStepWaitAll(int timeoutMs, const char* label) : mSeqStep(label), hasTimeout(timeoutMs != 0)
{
    if (hasTimeout)
        deadline = mTimer::getCurTime() + static_cast<std::uint32_t>(timeoutMs);
}

bool mStepWaitAll::startStep(mSequence* seq)
{
    // Passes when no older sequence is left in the list of live ones, so sequences that wait here
    // are let through in the order of their creation.
    if (seq->isHurrying() || mSequence::isFirst(seq)) {
        seq->stepComplete(this);
        return true;
    }
    return false;
}

void mStepWaitAll::service(mSequence* seq, svcType type)
{
    std::uint32_t now = mTimer::getCurTime();
    switch (type) {
    case svcTick:
        if (paused)
            return;
        // The signed difference keeps the comparison right when the 32-bit clock wraps between now
        // and the deadline.
        if (mSequence::isFirst(seq) || (hasTimeout && static_cast<std::int32_t>(now - deadline) > 0))
            seq->stepComplete(this);
        return;
    case svcPause:
        if (!paused) {
            paused = true;
            // While paused, deadline holds the time left; resuming adds the new clock value. A
            // deadline of 5000 paused at 4200 keeps 800, and resumed at 9000 becomes 9800.
            if (hasTimeout)
                deadline -= now;
        }
        return;
    case svcResume:
        if (paused) {
            paused = false;
            if (hasTimeout)
                deadline += now;
        }
        return;
    case svcHurry:
    case svcStop:
        seq->stepComplete(this);
        return;
    }
}

mStepDelay::mStepDelay(int ms, const char* label) : mSeqStep(label), delay(ms) {}

mStepDelay::mStepDelay(const char* v, const char* label) : mSeqStep(label), variable(text(v)), delay(0) {}

bool mStepDelay::startStep(mSequence* seq)
{
    if (!seq->isHurrying()) {
        // Read at each start, so a delay inside a loop follows changes of its variable.
        if (!variable.empty())
            delay = static_cast<std::int32_t>(seq->getVar(variable.c_str()));
        if (delay != 0) {
            deadline = mTimer::getCurTime() + static_cast<std::uint32_t>(delay);
            return false;
        }
    }
    seq->stepComplete(this);
    return true;
}

void mStepDelay::service(mSequence* seq, svcType type)
{
    std::uint32_t now = mTimer::getCurTime();
    switch (type) {
    case svcTick:
        // A negative delay puts the deadline in the past, so the first tick completes the step.
        if (static_cast<std::int32_t>(now - deadline) >= 0)
            seq->stepComplete(this);
        return;
    case svcPause:
        deadline -= now;
        return;
    case svcResume:
        deadline += now;
        return;
    case svcHurry:
    case svcStop:
        seq->stepComplete(this);
        return;
    }
}

} // namespace Qor
