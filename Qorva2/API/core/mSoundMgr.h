// The sound manager: one per program (mApp::sound), made by the platform
// interface through mSoundMgr::create(). Every playing sound is named by an
// id from `play`; ids start at 1 and are never reused within a run, and 0
// means nothing was started.
#pragma once

#include <cstdint>

#include "mThing.h"

namespace Qor {

class mSoundObj;

#pragma pack(push, 2)
// Parameters of one sound start: rate 0 is the sound's own; pan -127 (left)
// to 127 (right); volume 0-255.
struct mSndPlayParms {
    std::uint32_t rate = 0;
    std::int8_t pan = 0;
    std::uint8_t volume = 255;
};
#pragma pack(pop)
static_assert(sizeof(mSndPlayParms) == 6);

class mSoundMgr : public mThing {
public:
    enum : std::uint16_t {
        flagAvailable = 0x1, // nothing plays while clear
        flagMixing = 0x2,    // several sounds at once
        userSoundOff = 0x80, // in userSettings: the user turned sound off
    };

    mSoundMgr();
    ~mSoundMgr() override;

    // The platform's sound manager; silent when the application's sound-off
    // flag is set.
    static mSoundMgr* create();

    // Starts `sound` (loop repeats it until stopped; dontInterrupt refuses to
    // cut off what plays) and returns its id, or 0 when nothing started.
    unsigned long play(mSoundObj* sound, bool loop, bool dontInterrupt, mSndPlayParms& parms);
    unsigned long play(mSoundObj* sound, bool loop, bool dontInterrupt);

    // By id; an id that is not playing is ignored (false from the queries).
    virtual bool isSoundPlaying(unsigned long id);
    virtual void stop(unsigned long id);
    virtual void pause(unsigned long id, bool paused);
    virtual void modify(unsigned long id, mSndPlayParms& parms);
    virtual bool anySoundPlaying();
    virtual void restoreParams();
    virtual void stopAllSounds();
    // Id of the stream now playing, 0 for none.
    virtual unsigned long curStreamSound();
    virtual void internalInit();

    bool isSilent() const { return silent; }

    std::uint16_t flags = 0;
    std::uint16_t userSettings = 0x802A;
    bool silent = true;

    static std::uint32_t nxtSndId;

protected:
    // Starts `sound` under `id`; the backend's part of `play`.
    virtual bool play(mSoundObj* sound, bool loop, unsigned long id, mSndPlayParms& parms);
};

} // namespace Qor
