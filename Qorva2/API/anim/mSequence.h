// Step sequences: small scripted timelines of steps, some instantaneous
// (set a variable, jump to a label, show a layer), some lasting (wait, play
// a sound, move a layer over time). A sequence starts steps in order until
// one must be waited for, services every running step on each tick, and
// deletes itself on the first tick after its last step was started and
// nothing runs any more. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "mApp.h"
#include "mThing.h"

namespace Qor {

class mSequence;

class mSeqSvc {
public:
    enum svcType : std::int32_t { svcTick = 0, svcHurry = 1, svcPause = 2, svcResume = 3, svcStop = 4 };
};

class mSeqStep : public mThing, public mSeqSvc {
public:
    explicit mSeqStep(const char* label);
    ~mSeqStep() override;

    // Runs for every step when its sequence starts.
    virtual void preProcess(mSequence* seq);
    // The step's immediate work: true lets the sequence go straight on,
    // false holds it until the step calls seq->stepComplete(this).
    virtual bool startStep(mSequence* seq) = 0;
    // Every cycle while the step runs; types above 4 are ignored.
    virtual void service(mSequence* seq, svcType type);

    std::string const& getLabel() const { return stepLabel; }

protected:
    friend class mSequence;
    std::string stepLabel;
    std::int32_t index = 0;
    bool done = false;
};

class mSequence : public mThing, public mSeqSvc {
public:
    // The idle procedure of a sequence started with run().
    class seqIdle : public mCycleKiller {
    public:
        explicit seqIdle(mSequence* seq);
        virtual ~seqIdle();
        void onIdle() override;

    private:
        mSequence* seq;
    };

    mSequence();
    // Stops the sequence, which deletes it.
    void internalSaferDelete() override;
    ~mSequence() override;

    // True in the base: the idle hook cycles the sequence only then.
    virtual bool stepTick();

    // Adds a step (owned from then on) while the sequence is not running; a
    // step whose label is taken is refused and stays the caller's.
    void append(mSeqStep* step);
    void append(int count, mSeqStep** steps);

    void run(const char* label);
    void start(const char* label);
    void service();
    void pause();
    void resume();
    void hurry();
    void stop();
    // True when the sequence ended and deleted itself.
    bool cycle(svcType type);

    void stepComplete(mSeqStep* step);
    int setNextStep(const char* label);
    mSeqStep* getStep(const char* label);
    bool isStepComplete(const char* label);
    std::intptr_t getVar(const char* name);
    void setVar(const char* name, void* value);
    void setVar(const char* name, std::intptr_t value) { setVar(name, reinterpret_cast<void*>(value)); }

    bool isHurrying() const { return mode == svcHurry; }
    std::int32_t getCurrent() const { return current; }
    std::size_t getStepCount() const { return steps.size(); }
    void setChanged() { changed = true; }

    static bool isFirst(mSequence* s);
    static std::size_t numSequences();
    static void stopAll();
    static void hurryAll();

    static std::list<mSequence*> curSeqs;

private:
    void startSteps();
    int labelIndex(const char* label) const;

    std::vector<mSeqStep*> steps;
    std::map<std::string, int> labels;
    std::map<std::string, void*> variables;
    std::list<int> active;
    seqIdle* idleHook = nullptr;
    std::int32_t current = -1;
    svcType mode = svcTick;
    bool walking = false;
    bool paused = false;
    bool fromIdle = false;
    bool changed = false;
    bool deleting = false;
};

} // namespace Qor
