// The platform sound manager: one mixer voice per sound id, mixed in
// software and played through the SDL audio device (44,100 Hz, stereo,
// 16-bit). A sound's end is noticed in the audio callback, which only sets
// the voice's done flag and triggers the completion interrupt; the main
// loop's step then posts the sound-finished event with the id.
//
// An open device keeps a thread waking some 43 times a second even when it
// is paused, so a device that has played nothing for quietFrames is closed
// and opened again when the next sound starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "macSndMix.h"
#include "mSoundMgr.h"

namespace Qor {

class macSndMgr : public mSoundMgr {
public:
    using mSoundMgr::play;

    macSndMgr();
    // Without a device the mixer only runs when frames are pulled.
    explicit macSndMgr(bool openDevice);
    ~macSndMgr() override;

    bool isSoundPlaying(unsigned long id) override;
    void stop(unsigned long id) override;
    void pause(unsigned long id, bool paused) override;
    void modify(unsigned long id, mSndPlayParms& parms) override;
    bool anySoundPlaying() override;
    void stopAllSounds() override;
    unsigned long curStreamSound() override;

    // Mixes the next frames (the audio callback's work).
    void pullFrames(std::int16_t* out, int frames);
    // Posts the sound-finished events of ended voices and drops them.
    void service();

    // The program found a sound device at start.
    bool hasDevice() const { return found; }
    // The device is open and its thread pulls frames.
    bool deviceRunning() const { return device != 0; }

    // Frames of silence after which an open device is closed (2 s).
    int quietFrames = 2 * sndMixer::kOutRate;

    int completionIRQ = -1;  // software interrupt of sound completions
    bool soundFlags[4] = {}; // enabled sound services

protected:
    bool play(mSoundObj* sound, bool loop, unsigned long id, mSndPlayParms& parms) override;

private:
    struct channel;
    static void completionRoutine();
    static void audioCallback(void* self, unsigned char* stream, int bytes);
    void lock();
    void unlock();
    void removeVoice(sndVoice const* voice);
    bool startDevice();
    void closeWhenQuiet();

    bool found = false;
    std::uint32_t device = 0;
    int quietSoFar = 0;              // audio thread only
    std::atomic<bool> quiet{false};  // the device has played nothing for quietFrames
    unsigned long currentStream = 0; // id of the stream holding the slot
    sndMixer mixer;
    std::map<unsigned long, std::unique_ptr<channel>> channels;
};

} // namespace Qor
