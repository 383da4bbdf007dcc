// Sequence steps that play sounds: the sound step runs beside the following
// steps until its sound ends; the deadline form also gives up 100 ms after
// the sound's nominal length, for an end that was never reported.
#include "mApp.h"
#include "mError.h"
#include "mSeqSteps.h"
#include "mSoundObj.h"
#include "mTimer.h"

namespace Qor {

namespace {
// Plays a sound as a step that does not hold up the sequence: startStep returns true in either
// class, and service watches the sound until it ends or is stopped. The sound id links the step to
// the player, and 0 means that nothing is playing. The deadline form runs the base method first
// and then relies on the done flag it leaves to decide whether there is an end to guard.
mSndPlayParms copyParms(mSndPlayParms const* p)
{
    return p ? *p : mSndPlayParms{};
}
} // namespace

mStepSound::mStepSound(const char* path, bool l, bool d, mSndPlayParms* p, const char* label)
    : mSeqStep(label), sound(nullptr), loop(l), dontInterrupt(d), parms(copyParms(p))
{
    sound = path ? mSoundStream::create(path) : nullptr;
    if (!sound)
        QORVA_THROW("Error accessing sound file", 0, false);
}

mStepSound::mStepSound(mSoundEffect* effect, bool l, bool d, mSndPlayParms* p, const char* label)
    : mSeqStep(label), sound(effect), loop(l), dontInterrupt(d), parms(copyParms(p))
{
    // Balances the release in the destructor, which the stream made from a path also gets.
    if (sound)
        sound->addRef();
}

mStepSound::~mStepSound()
{
    stopSound();
    if (sound)
        sound->release();
}

void mStepSound::stopSound()
{
    if (soundId && mApp::sound)
        mApp::sound->stop(soundId);
    soundId = 0;
}

bool mStepSound::startStep(mSequence* seq)
{
    // A jump can start the step again while its sound still plays; the old sound has to go before
    // its id is overwritten.
    stopSound();
    if (!seq->isHurrying() && mApp::sound && sound)
        soundId = mApp::sound->play(sound, loop, dontInterrupt, parms);
    // No player, no sound, a hurrying sequence or a refused play all leave the id at 0, and the
    // step then ends at once.
    if (!soundId)
        seq->stepComplete(this);
    return true;
}

void mStepSound::service(mSequence* seq, svcType type)
{
    switch (type) {
    case svcTick:
        if (!soundId || !mApp::sound || !mApp::sound->isSoundPlaying(soundId)) {
            soundId = 0;
            seq->stepComplete(this);
        }
        return;
    case svcPause:
    case svcResume:
        if (soundId && mApp::sound)
            mApp::sound->pause(soundId, type == svcPause);
        return;
    case svcHurry:
    case svcStop:
        stopSound();
        seq->stepComplete(this);
        return;
    }
}

bool mStepSoundEx::startStep(mSequence* seq)
{
    bool goOn = mStepSound::startStep(seq);
    // Depends on the base call above: not done means that play returned an id, so sound is not
    // null when its duration is read. A looping sound has no end to guard.
    hasEnd = !done && !loop;
    // Started at 5000 with a duration of 2000, the step gives up on the first tick after 7100.
    endTime = hasEnd ? mTimer::getCurTime() + static_cast<std::uint32_t>(sound->getDuration()) + 100 : 0;
    paused = false;
    return goOn;
}

void mStepSoundEx::service(mSequence* seq, svcType type)
{
    mStepSound::service(seq, type);
    if (done || !hasEnd)
        return;
    std::uint32_t now = mTimer::getCurTime();
    if (type == svcPause && !paused) {
        // Keeps the time left during the pause; resuming turns it back into a clock value.
        endTime -= now;
        paused = true;
    } else if (type == svcResume && paused) {
        endTime += now;
        paused = false;
    } else if (type == svcTick && !paused && static_cast<std::int32_t>(endTime - now) < 0) {
        stopSound();
        seq->stepComplete(this);
    }
}

} // namespace Qor
