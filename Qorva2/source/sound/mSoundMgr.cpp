// mSoundMgr.cpp - the portable side of the sound manager: who may start a
// sound, and the ids. The backend plays.
#include "mSoundMgr.h"

#include "mSoundObj.h"

namespace Qor {

// Decides whether a sound may start and gives it an id, leaving the actual playing to the overload
// of play that takes that id. Before that call, the checks use anySoundPlaying, curStreamSound and
// the stop calls to make room or to refuse. The bodies here do nothing and report nothing playing,
// so with them alone a play ends in 0.
std::uint32_t mSoundMgr::nxtSndId = 0;

mSoundMgr::mSoundMgr()
{
    thingType = 50;
}

mSoundMgr::~mSoundMgr() = default;

unsigned long mSoundMgr::play(mSoundObj* sound, bool loop, bool dontInterrupt, mSndPlayParms& parms)
{
    if (!sound || !(flags & flagAvailable) || (userSettings & userSoundOff))
        return 0;
    if (!(flags & flagMixing)) {
        if (anySoundPlaying()) {
            if (dontInterrupt)
                return 0;
            stopAllSounds();
        }
    } else if (!sound->isInMemory()) {
        // One stream at a time; effects mix with everything.
        if (unsigned long current = curStreamSound()) {
            if (dontInterrupt)
                return 0;
            stop(current);
        }
    }
    unsigned long id = ++nxtSndId;
    // The id must stay an unsigned long, because that type selects the backend overload and not
    // the one taking dontInterrupt. A refused start still uses up its number.
    return play(sound, loop, id, parms) ? id : 0;
}

unsigned long mSoundMgr::play(mSoundObj* sound, bool loop, bool dontInterrupt)
{
    mSndPlayParms parms;
    return play(sound, loop, dontInterrupt, parms);
}

bool mSoundMgr::isSoundPlaying(unsigned long)
{
    return false;
}

void mSoundMgr::stop(unsigned long) {}
void mSoundMgr::pause(unsigned long, bool) {}
void mSoundMgr::modify(unsigned long, mSndPlayParms&) {}

bool mSoundMgr::anySoundPlaying()
{
    return false;
}

void mSoundMgr::restoreParams() {}
void mSoundMgr::stopAllSounds() {}

unsigned long mSoundMgr::curStreamSound()
{
    return 0;
}

void mSoundMgr::internalInit() {}

bool mSoundMgr::play(mSoundObj*, bool, unsigned long, mSndPlayParms&)
{
    return false;
}

} // namespace Qor
