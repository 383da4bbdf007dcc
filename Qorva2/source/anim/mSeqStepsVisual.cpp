// Sequence steps that change layers and sprites over time: bitmap cycling,
// movement, and scaling with rotation.
#include <cmath>
#include <cstdlib>

#include "mBitmap.h"
#include "mLayer.h"
#include "mSeqSteps.h"
#include "mTimer.h"

namespace Qor {

// --- bitmap cycling ------------------------------------------------------------------------

namespace {
// Changes sprites and layers a little on each tick. startStep records the starting state and the
// clock, then returns true so that later steps run alongside; service works out the state that is
// due from the time passed, applies it and marks the sequence changed. Movement and transform also
// count their applied steps, so that limits on the number of steps can override the pace set by
// the clock. Pausing turns the stored time into an elapsed span and resuming turns it back, while
// hurry and stop bring a step to its end state.
std::vector<mBitmap*> holdBitmaps(int count, mBitmap** list)
{
    std::vector<mBitmap*> held;
    for (int i = 0; i < count && list; i++) {
        // Null entries keep their place, so that an index from a variable or the timer still means
        // the position in the caller's list.
        held.push_back(list[i]);
        if (list[i])
            list[i]->addRef();
    }
    return held;
}
} // namespace

mStepCycle::mStepCycle(mSprite* s, int count, mBitmap** list, const char* var, const char* label)
    : mSeqStep(label), sprite(s), bitmaps(holdBitmaps(count, list)), variable(var ? var : "")
{
}

mStepCycle::mStepCycle(mSprite* s, int count, mBitmap** list, bool l, int intervalMs, const char* label)
    : mSeqStep(label), sprite(s), bitmaps(holdBitmaps(count, list)), loop(l), interval(intervalMs)
{
}

// Gives back the references that holdBitmaps took.
mStepCycle::~mStepCycle()
{
    for (mBitmap* b : bitmaps)
        if (b)
            b->release();
}

void mStepCycle::show(mSequence* seq, int at)
{
    currentIndex = at;
    if (sprite)
        sprite->setBitmap(bitmaps[static_cast<std::size_t>(at)], nullptr);
    seq->setChanged();
}

// Follows a variable if one is named, otherwise the clock. A variable outside the range ends the
// step without touching the sprite; within the range the step stays active to follow later
// changes.
bool mStepCycle::startStep(mSequence* seq)
{
    if (!variable.empty()) {
        std::intptr_t v = seq->getVar(variable.c_str());
        if (!inRange(v)) {
            seq->stepComplete(this);
            return true;
        }
        show(seq, static_cast<int>(v));
        return true;
    }
    // show indexes the vector unchecked, so an empty list has to end here.
    if (bitmaps.empty()) {
        seq->stepComplete(this);
        return true;
    }
    lastChange = mTimer::getCurTime();
    // A single bitmap without looping has nothing to change to; the step is complete, yet the
    // bitmap is still shown below.
    if (!loop && bitmaps.size() == 1)
        seq->stepComplete(this);
    show(seq, 0);
    return true;
}

void mStepCycle::service(mSequence* seq, svcType type)
{
    std::uint32_t now = mTimer::getCurTime();
    int last = static_cast<int>(bitmaps.size()) - 1;
    switch (type) {
    case svcTick:
        if (!variable.empty()) {
            std::intptr_t v = seq->getVar(variable.c_str());
            // An unchanged index returns early and so spares a redraw on each tick.
            if (v == currentIndex)
                return;
            if (!inRange(v))
                seq->stepComplete(this);
            else
                show(seq, static_cast<int>(v));
            return;
        }
        if (static_cast<std::int32_t>(now - lastChange) < interval)
            return;
        // Checked only after the interval has passed, so the last bitmap also stays for its full
        // time. Three bitmaps at interval 100 appear at 0, 100 and 200, and the step completes at
        // 300.
        if (currentIndex >= last && !loop) {
            seq->stepComplete(this);
            return;
        }
        // Counts from the actual tick, so a late tick delays the following bitmaps and skips none.
        lastChange = now;
        show(seq, currentIndex < last ? currentIndex + 1 : 0);
        return;
    case svcPause:
        // Holds minus the time already shown: a change at 1000 paused at 1040 leaves -40 in
        // wrapping arithmetic, and resuming at 5000 gives 4960, again 40 passed.
        lastChange -= now;
        return;
    case svcResume:
        lastChange += now;
        return;
    case svcHurry:
    case svcStop:
        if (!variable.empty()) {
            std::intptr_t v = seq->getVar(variable.c_str());
            if (v != currentIndex && inRange(v))
                show(seq, static_cast<int>(v));
        } else if (last >= 0 && currentIndex != last) {
            show(seq, last);
        }
        seq->stepComplete(this);
        return;
    }
}

// --- movement ----------------------------------------------------------------------------

mStepMove::mStepMove(mLayer* l, mPoint<short> const& dest, int a, int b, long ms, const char* label)
    : mSeqStep(label),
      layer(l),
      instant(ms == 0),
      relative(false),
      destination(dest),
      dx(0),
      dy(0),
      fewest(a),
      most(b),
      duration(static_cast<std::int32_t>(ms))
{
}

// The relative form takes dx and dy as the whole travel, so a repeated step moves on from wherever
// the layer then is. The absolute form has calcPath derive them from the destination.
mStepMove::mStepMove(mLayer* l, int x, int y, int a, int b, long ms, const char* label)
    : mSeqStep(label),
      layer(l),
      instant(ms == 0),
      relative(true),
      dx(x),
      dy(y),
      fewest(a),
      most(b),
      duration(static_cast<std::int32_t>(ms))
{
}

// Relies on startPoint and the deltas, which for a timed absolute move are set by startStep and
// calcPath.
mPoint<short> mStepMove::endPoint() const
{
    return mPoint<short>(static_cast<short>(startPoint.x + dx), static_cast<short>(startPoint.y + dy));
}

// Prepares the offsets per step for the two limits, in thousandths of a pixel so that integer
// division loses little. For dx = 100, dy = 50, most = 10 and fewest = 4, each step covers at
// least 10 by 5 pixels and at most 25 by 12.5.
void mStepMove::calcPath()
{
    if (!relative && layer) {
        mPoint<short> at = layer->getPosition();
        dx = destination.x - at.x;
        dy = destination.y - at.y;
    }
    std::int32_t m = std::max(std::abs(dx), std::abs(dy));
    // A path of m pixels along its longer axis cannot be split into more than m visible steps, so
    // both limits are cut to that.
    fewest = std::min(fewest, m);
    most = std::min(most, m);
    vMostX = vMostY = vFewX = vFewY = 0;
    if (most > 0) {
        vMostX = static_cast<std::int32_t>(std::int64_t{dx} * 1000 / most);
        vMostY = static_cast<std::int32_t>(std::int64_t{dy} * 1000 / most);
    }
    if (fewest > 0) {
        vFewX = static_cast<std::int32_t>(std::int64_t{dx} * 1000 / fewest);
        vFewY = static_cast<std::int32_t>(std::int64_t{dy} * 1000 / fewest);
    }
}

bool mStepMove::startStep(mSequence* seq)
{
    // Jumps straight to the end without recording a start, so a duration of 0 never reaches the
    // division in service.
    if (instant || seq->isHurrying()) {
        if (layer) {
            if (relative)
                layer->move(dx, dy);
            else
                layer->setPosition(destination);
        }
        seq->setChanged();
        seq->stepComplete(this);
        return true;
    }
    startPoint = layer ? layer->getPosition() : mPoint<short>();
    calcPath();
    steps = 0;
    startTime = mTimer::getCurTime();
    return true;
}

namespace {
// The per-step offset n * v / 1000 replaces `offset` when `wider` says so.
void limitByStep(std::int32_t& offset, std::int32_t n, std::int32_t v, bool wider)
{
    // The product is formed in 64 bits and compared by size without sign, so moves to the left or
    // upwards are limited like the others.
    std::int64_t c = std::int64_t{n} * v / 1000;
    std::int64_t ac = c < 0 ? -c : c, ao = offset < 0 ? -std::int64_t{offset} : offset;
    if (wider ? ac > ao : ac < ao)
        offset = static_cast<std::int32_t>(c);
}
} // namespace

void mStepMove::service(mSequence* seq, svcType type)
{
    std::uint32_t now = mTimer::getCurTime();
    if (type == svcPause || type == svcResume) {
        // One formula serves both directions. A start at 1000 paused at 1300 becomes the span 300;
        // resumed at 5000 it becomes 4700, again 300 in the past. This needs pause and resume to
        // alternate, which the sequence sees to with its paused flag.
        startTime = now - startTime;
        return;
    }
    if (type == svcHurry || type == svcStop) {
        if (layer)
            layer->setPosition(endPoint());
        seq->setChanged();
        seq->stepComplete(this);
        return;
    }
    if (type != svcTick || !layer)
        return;
    std::int32_t t = static_cast<std::int32_t>(now - startTime);
    bool finished = t >= duration;
    // Clamping keeps a late tick from carrying the layer past its end.
    t = std::min(std::max(t, 0), duration);
    // 64-bit products: a long move over a long time overflows 32 bits.
    std::int32_t ox = static_cast<std::int32_t>(std::int64_t{t} * dx / duration);
    std::int32_t oy = static_cast<std::int32_t>(std::int64_t{t} * dy / duration);
    // The first step follows the clock alone. With steps at 0 the lower limit would cut the offset
    // to 0, and as steps grows only with an offset that is not 0, the layer would never move.
    if (steps > 0) {
        if (vMostX || vMostY) {
            // Ticks that come too rarely or too often for the clock's pace are evened out here:
            // the layer is pushed ahead if it lags behind its share for this step.
            limitByStep(ox, steps, vMostX, true);
            limitByStep(oy, steps, vMostY, true);
            if (steps >= most)
                finished = true;
        }
        // Applied last, so the cap on the stride wins over the push ahead. Beyond the fewest steps
        // it no longer holds anything back.
        if (steps <= fewest && (vFewX || vFewY)) {
            limitByStep(ox, steps, vFewX, false);
            limitByStep(oy, steps, vFewY, false);
        }
    }
    if (ox || oy) {
        ++steps;
        mPoint<short> target(static_cast<short>(startPoint.x + ox), static_cast<short>(startPoint.y + oy));
        mPoint<short> at = layer->getPosition();
        if (at.x != target.x || at.y != target.y) {
            // The product of steps can overshoot, and thousandths can round: dx = 100 with most =
            // 3 gives 99 after three steps and 133 after four. Once both axes have reached their
            // travel, the exact end is used.
            if (std::abs(ox) >= std::abs(dx) && std::abs(oy) >= std::abs(dy))
                target = endPoint();
            layer->setPosition(target);
            seq->setChanged();
        }
    }
    // Time being up is not enough: a move held back by the fewest steps goes on until the layer
    // stands at the end. A move of length 0 also completes here, once its time is up.
    mPoint<short> at = layer->getPosition(), end = endPoint();
    if (finished && at.x == end.x && at.y == end.y)
        seq->stepComplete(this);
}

void mStepMove::adjustDestination(mPoint<short>& p)
{
    destination = p;
    relative = false;
    calcPath();
}

void mStepMove::adjustDeltas(int x, int y)
{
    dx = x;
    dy = y;
    relative = true;
    if (layer)
        startPoint = layer->getPosition();
}

// --- scaling and rotation ----------------------------------------------------------------

mStepTransform::mStepTransform(mSprite* s, mPoint<double> sc, double ac, mSprite::transformType t, int a, int b,
                               long ms, const char* label)
    : mSeqStep(label),
      sprite(s),
      instant(ms == 0),
      type(t),
      fewest(a),
      most(b),
      change(sc),
      angleChange(ac),
      duration(static_cast<std::int32_t>(ms))
{
}

bool mStepTransform::startStep(mSequence* seq)
{
    if (instant || seq->isHurrying()) {
        if (sprite)
            sprite->scaleRotate(change, angleChange, type);
        seq->setChanged();
        seq->stepComplete(this);
        return true;
    }
    if (sprite) {
        startScale = sprite->getScale();
        startAngle = sprite->getRotation();
    }
    double total[3] = {change.x, change.y, angleChange};
    for (int i = 0; i < 3; i++) {
        // A limit of 0 or less means no limit and must not be divided by. Scale x, scale y and
        // angle are treated alike, as three parts of one change.
        perMost[i] = most > 0 ? total[i] / most : 0;
        perFew[i] = fewest > 0 ? total[i] / fewest : 0;
    }
    startTime = mTimer::getCurTime();
    steps = 0;
    return true;
}

void mStepTransform::service(mSequence* seq, svcType t)
{
    std::uint32_t now = mTimer::getCurTime();
    if (t == svcPause || t == svcResume) {
        startTime = now - startTime;
        return;
    }
    if (t == svcHurry || t == svcStop) {
        if (sprite)
            sprite->setScaleRotation(mPoint<double>(startScale.x + change.x, startScale.y + change.y),
                                     startAngle + angleChange, type);
        seq->setChanged();
        seq->stepComplete(this);
        return;
    }
    if (t != svcTick || !sprite)
        return;
    double elapsed = std::min<double>(static_cast<std::int32_t>(now - startTime), duration);
    double total[3] = {change.x, change.y, angleChange};
    double off[3];
    for (int i = 0; i < 3; i++) {
        // The clock sets the offset, then the step limits stretch or cut it. With a scale change
        // of 1.0 and fewest = 4, the second step reaches at most 0.25 however late the tick is.
        // The first step is left unlimited, since its product of 0 would hold the sprite still for
        // good.
        off[i] = elapsed * total[i] / duration;
        if (steps > 0 && most > 0 && std::fabs(steps * perMost[i]) > std::fabs(off[i]))
            off[i] = steps * perMost[i];
        if (steps > 0 && fewest > 0 && std::fabs(steps * perFew[i]) < std::fabs(off[i]))
            off[i] = steps * perFew[i];
    }
    if (off[0] == 0 && off[1] == 0 && off[2] == 0)
        return;
    ++steps;
    mPoint<double> scale(startScale.x + off[0], startScale.y + off[1]);
    double angle = startAngle + off[2];
    mPoint<double> cur = sprite->getScale();
    // Nothing new to show, so no redraw is asked for.
    if (cur.x == scale.x && cur.y == scale.y && sprite->getRotation() == angle)
        return;
    sprite->setScaleRotation(scale, angle, type);
    seq->setChanged();
    // Completion is judged by the offsets and not by the clock, so a change held back by the
    // fewest steps runs on until all three parts are through.
    if (std::fabs(off[0]) >= std::fabs(total[0]) && std::fabs(off[1]) >= std::fabs(total[1]) &&
        std::fabs(off[2]) >= std::fabs(total[2]))
        seq->stepComplete(this);
}

} // namespace Qor
