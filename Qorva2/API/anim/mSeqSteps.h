// The framework's ready-made sequence steps: control flow (labels, jumps,
// counted loops, variables, waits), delays, sounds and visual changes of
// layers and sprites over time. Every constructor takes the step's own label
// last (null for none). Times are milliseconds of mTimer::getCurTime().
// Lasting steps complete on hurry (1) and stop (4) unless said otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mGeometry.h"
#include "mSequence.h"
#include "mSoundMgr.h"
#include "mSprite.h"

namespace Qor {

class mBitmap;
class mLayer;
class mSoundEffect;
class mSoundObj;

class mStepLabel : public mSeqStep {
public:
    explicit mStepLabel(const char* label) : mSeqStep(label) {}
    bool startStep(mSequence* seq) override;
};

// A place for a debugger breakpoint.
class mStepDebugBreak : public mSeqStep {
public:
    explicit mStepDebugBreak(const char* label) : mSeqStep(label) {}
    bool startStep(mSequence* seq) override;
};

class mStepGoto : public mSeqStep {
public:
    mStepGoto(const char* target, const char* label);
    bool startStep(mSequence* seq) override;

private:
    std::string target;
};

// Jumps to the target while a counter stays positive, taking one off: the
// variable form reads and writes a sequence variable, the count form its
// own counter, reset whenever the sequence starts.
class mStepBranchCount : public mSeqStep {
public:
    mStepBranchCount(const char* target, const char* variable, const char* label);
    mStepBranchCount(const char* target, int count, const char* label);
    void preProcess(mSequence* seq) override;
    bool startStep(mSequence* seq) override;

private:
    std::string target, variable;
    bool byVariable;
    int count = 0, remaining = 0;
};

class mStepSetVar : public mSeqStep {
public:
    mStepSetVar(const char* name, void* value, const char* label);
    bool startStep(mSequence* seq) override;

private:
    std::string name;
    void* value;
};

class mStepAppEvent : public mSeqStep {
public:
    mStepAppEvent(unsigned long id, void* data, const char* label);
    bool startStep(mSequence* seq) override;

private:
    unsigned long id;
    void* data;
};

class mStepPriority : public mSeqStep {
public:
    mStepPriority(mLayer* layer, short priority, const char* label);
    bool startStep(mSequence* seq) override;

private:
    mLayer* layer;
    short priority;
};

class mStepVisible : public mSeqStep {
public:
    mStepVisible(mLayer* layer, bool visible, const char* label);
    bool startStep(mSequence* seq) override;

private:
    mLayer* layer;
    bool visible;
};

// Stops another step of the sequence (its service with type 4).
class mStepStopStep : public mSeqStep {
public:
    mStepStopStep(const char* other, const char* label);
    bool startStep(mSequence* seq) override;

private:
    std::string other;
};

// Holds the sequence until the named step is done (or no step has the name).
class mStepWait : public mSeqStep {
public:
    mStepWait(const char* awaited, const char* label);
    bool startStep(mSequence* seq) override;
    void service(mSequence* seq, svcType type) override;

private:
    std::string awaited;
};

// Holds the sequence until it is the oldest live one; a non-zero time-out
// counts from the step's construction.
class mStepWaitAll : public mSeqStep {
public:
    mStepWaitAll(int timeoutMs, const char* label);
    bool startStep(mSequence* seq) override;
    void service(mSequence* seq, svcType type) override;

private:
    bool hasTimeout;
    std::uint32_t deadline = 0; // the remaining time while paused
    bool paused = false;
};

class mStepDelay : public mSeqStep {
public:
    mStepDelay(int ms, const char* label);
    mStepDelay(const char* variable, const char* label);
    bool startStep(mSequence* seq) override;
    void service(mSequence* seq, svcType type) override;

private:
    std::string variable;
    std::int32_t delay;
    std::uint32_t deadline = 0; // the remaining time while paused
};

// Plays a sound beside the following steps (never blocks; waits name it by
// label) and completes when it ends.
class mStepSound : public mSeqStep {
public:
    // Streams the WAV file; throws "Error accessing sound file".
    mStepSound(const char* path, bool loop, bool dontInterrupt, mSndPlayParms* parms, const char* label);
    mStepSound(mSoundEffect* effect, bool loop, bool dontInterrupt, mSndPlayParms* parms, const char* label);
    ~mStepSound() override;
    bool startStep(mSequence* seq) override;
    void service(mSequence* seq, svcType type) override;

protected:
    void stopSound();

    mSoundObj* sound; // one reference
    bool loop, dontInterrupt;
    mSndPlayParms parms;
    unsigned long soundId = 0;
};

// A sound step that also ends 100 ms after the sound's nominal length, in
// case its end is never reported.
class mStepSoundEx : public mStepSound {
public:
    using mStepSound::mStepSound;
    bool startStep(mSequence* seq) override;
    void service(mSequence* seq, svcType type) override;

private:
    std::uint32_t endTime = 0; // 0: none; the remaining time while paused
    bool hasEnd = false;
    bool paused = false;
};

// Shows bitmaps on a sprite in turn: the one a variable names, or one after
// another at an interval.
class mStepCycle : public mSeqStep {
public:
    mStepCycle(mSprite* sprite, int count, mBitmap** bitmaps, const char* indexVariable, const char* label);
    mStepCycle(mSprite* sprite, int count, mBitmap** bitmaps, bool loop, int intervalMs, const char* label);
    ~mStepCycle() override;
    bool startStep(mSequence* seq) override;
    void service(mSequence* seq, svcType type) override;

private:
    void show(mSequence* seq, int index);
    bool inRange(std::intptr_t v) const { return v >= 0 && v < static_cast<std::intptr_t>(bitmaps.size()); }

    mSprite* sprite;
    std::vector<mBitmap*> bitmaps; // one reference each
    std::string variable;
    bool loop = false;
    std::int32_t interval = 0;
    int currentIndex = -1;
    std::uint32_t lastChange = 0;
};

// Moves a layer linearly in time, never slower than `most` ticks for the
// whole path and, during its first `fewest` ticks, never faster than
// `fewest` ticks for it; it always ends exactly on the end point.
class mStepMove : public mSeqStep {
public:
    mStepMove(mLayer* layer, mPoint<short> const& destination, int fewest, int most, long durationMs,
              const char* label);
    mStepMove(mLayer* layer, int dx, int dy, int fewest, int most, long durationMs, const char* label);
    bool startStep(mSequence* seq) override;
    void service(mSequence* seq, svcType type) override;

    void adjustDestination(mPoint<short>& p);
    void adjustDeltas(int dx, int dy);

private:
    void calcPath();
    mPoint<short> endPoint() const;

    mLayer* layer;
    bool instant, relative;
    mPoint<short> startPoint, destination;
    std::int32_t dx, dy;
    std::int32_t fewest, most;
    std::int32_t vMostX = 0, vMostY = 0, vFewX = 0, vFewY = 0; // thousandths of a pixel per step
    std::int32_t steps = 0;
    std::int32_t duration;
    std::uint32_t startTime = 0;
};

// Scales and turns a sprite over time (adding to the starting scale) or at
// once (multiplying the current scale).
class mStepTransform : public mSeqStep {
public:
    mStepTransform(mSprite* sprite, mPoint<double> scaleChange, double angleChange, mSprite::transformType type,
                   int fewest, int most, long durationMs, const char* label);
    bool startStep(mSequence* seq) override;
    void service(mSequence* seq, svcType type) override;

private:
    mSprite* sprite;
    bool instant;
    mSprite::transformType type;
    std::int32_t fewest, most;
    mPoint<double> startScale{1, 1}, change;
    double startAngle = 0, angleChange;
    double perMost[3] = {}, perFew[3] = {};
    std::int32_t steps = 0;
    std::int32_t duration;
    std::uint32_t startTime = 0;
};

} // namespace Qor
