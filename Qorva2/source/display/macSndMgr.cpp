#include "macSndMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "mApp.h"
#include "mEvent.h"
#include "mSoundObj.h"

namespace Qor {

struct macSndMgr::channel {
    mSoundObj* sound = nullptr; // one reference for the channel's life
    std::shared_ptr<sndVoice> voice;
    mSoundStream* stream = nullptr; // set for streamed sounds
    int nextFill = 0;
    bool loop = false;
    int pan = 0;
    int volume = 255;

    // Fills the empty buffers in playing order; a looping stream rewinds.
    void refill()
    {
        sndVoice& v = *voice;
        while (stream && v.filled[nextFill].load() == 0 && !v.streamEnded.load()) {
            std::size_t n = stream->internalLoadData(v.buffer[nextFill].data(), kStreamBuffer);
            if (n == 0 && loop && stream->internalStartOfData())
                n = stream->internalLoadData(v.buffer[nextFill].data(), kStreamBuffer);
            if (n == 0) {
                v.streamEnded.store(true);
                break;
            }
            v.filled[nextFill].store(n);
            nextFill ^= 1;
        }
    }
    static constexpr std::size_t kStreamBuffer = 65536;

    ~channel()
    {
        if (sound)
            sound->release();
    }
};

mSoundMgr* mSoundMgr::create()
{
    return new macSndMgr();
}

namespace {
// The process has one audio device; it belongs to the first manager that
// opened it. A second manager (one per program is the rule) gets no device.
macSndMgr* deviceOwner = nullptr;

// Opens the default audio device. The system's sound library writes its
// own lines to stderr while SDL looks for a device, many of them when there
// is none; they are held back here, and the caller says in one line that
// sound is off. No thread runs yet that could write meanwhile.
bool openAudioQuietly(SDL_AudioSpec const& want, std::uint32_t& device)
{
    std::fflush(stderr);
    int const saved = ::dup(2);
    int const null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        ::dup2(null, 2);
    if (null >= 0)
        ::close(null);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (ok) {
        SDL_AudioSpec have{};
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        ok = device != 0;
        if (!ok) {
            std::string const why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_SetError("%s", why.c_str());
        }
    }
    std::fflush(stderr);
    if (saved >= 0) {
        ::dup2(saved, 2);
        ::close(saved);
    }
    return ok;
}

SDL_AudioSpec deviceSpec(void* owner, SDL_AudioCallback callback)
{
    SDL_AudioSpec want{};
    want.freq = sndMixer::kOutRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = owner;
    return want;
}
} // namespace

macSndMgr::macSndMgr() : macSndMgr(true) {}

macSndMgr::macSndMgr(bool openDevice)
{
    // Programs without sound never start the audio subsystem.
    if (mApp::app && mApp::app->isSoundOff())
        return;
    if (openDevice && !deviceOwner) {
        if (!openAudioQuietly(deviceSpec(this, &audioCallback), device)) {
            std::fprintf(stderr, "Sound is off: no sound device (%s)\n", SDL_GetError());
            return;
        }
        found = true;
        deviceOwner = this;
    }
    completionIRQ = mApp::allocSIRQ(&completionRoutine);
    for (bool& f : soundFlags)
        f = true;
    silent = false;
    flags = 15;
    if (mApp::app)
        mApp::app->setCapFlags(mApp::capSound4 | mApp::capSound8);
    if (device)
        SDL_PauseAudioDevice(device, 0);
}

macSndMgr::~macSndMgr()
{
    if (found) {
        if (device)
            SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOwner = nullptr;
    }
    channels.clear();
    if (completionIRQ >= 0)
        mApp::freeSIRQ(completionIRQ);
}

void macSndMgr::lock()
{
    if (device)
        SDL_LockAudioDevice(device);
}

void macSndMgr::unlock()
{
    if (device)
        SDL_UnlockAudioDevice(device);
}

void macSndMgr::audioCallback(void* self, unsigned char* stream, int bytes)
{
    static_cast<macSndMgr*>(self)->pullFrames(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

void macSndMgr::pullFrames(std::int16_t* out, int frames)
{
    bool wake = mixer.mix(out, frames);
    bool const playing = std::any_of(mixer.voices.begin(), mixer.voices.end(),
                                     [](auto const& v) { return v && !v->done.load() && !v->paused.load(); });
    quietSoFar = playing ? 0 : quietSoFar + frames;
    if (playing)
        quiet.store(false);
    else if (quietSoFar >= quietFrames && !quiet.exchange(true))
        wake = true;
    if (wake && completionIRQ >= 0)
        mApp::triggerSIRQ(completionIRQ);
}

// Opens the device again for a sound that starts after a quiet spell. It
// starts paused: the caller adds the voice first, then lets it run, so the
// first callback already mixes the sound from its first frame.
bool macSndMgr::startDevice()
{
    if (device || !found)
        return true;
    SDL_AudioSpec const want = deviceSpec(this, &audioCallback);
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    quietSoFar = 0;
    quiet.store(false);
    return device != 0;
}

// Closes the device once it has mixed nothing for quietFrames and no sound
// has started since. Closing joins the device's thread, which holds no lock
// of ours.
void macSndMgr::closeWhenQuiet()
{
    if (!device || !quiet.load() || anySoundPlaying())
        return;
    SDL_CloseAudioDevice(device);
    device = 0;
}

void macSndMgr::completionRoutine()
{
    if (auto* mgr = dynamic_cast<macSndMgr*>(mApp::sound))
        mgr->service();
}

void macSndMgr::service()
{
    for (auto& [id, c] : channels)
        c->refill();
    for (auto it = channels.begin(); it != channels.end();) {
        if (it->second->voice->done.load()) {
            mEvent::post(
                new mSysEvent(mSysEvent::seSoundDone, reinterpret_cast<void*>(static_cast<std::uintptr_t>(it->first))));
            removeVoice(it->second->voice.get());
            if (currentStream == it->first)
                currentStream = 0;
            it = channels.erase(it);
        } else {
            ++it;
        }
    }
    closeWhenQuiet();
}

void macSndMgr::removeVoice(sndVoice const* voice)
{
    lock();
    auto& v = mixer.voices;
    v.erase(std::remove_if(v.begin(), v.end(), [voice](auto const& p) { return p.get() == voice; }), v.end());
    unlock();
}

bool macSndMgr::play(mSoundObj* sound, bool loop, unsigned long id, mSndPlayParms& parms)
{
    auto* effect = dynamic_cast<mSoundEffect*>(sound);
    auto* stream = dynamic_cast<mSoundStream*>(sound);
    if ((!effect && !stream) || (sound->getBits() != 8 && sound->getBits() != 16) || sound->getChannels() < 1 ||
        sound->getChannels() > 2 || sound->getRate() <= 0)
        return false;
    if ((stream && currentStream) || !startDevice())
        return false;
    auto c = std::make_unique<channel>();
    sound->addRef();
    c->sound = sound;
    c->voice = std::make_shared<sndVoice>();
    sndVoice& v = *c->voice;
    if (effect) {
        v.data = effect->getData();
        v.length = effect->getDataLength();
    }
    v.channels = sound->getChannels();
    v.bits = sound->getBits();
    v.rate = parms.rate ? parms.rate : static_cast<std::uint32_t>(sound->getRate());
    v.loop = loop && effect;
    c->loop = loop;
    if (stream) {
        c->stream = stream;
        v.streamed = true;
        v.buffer[0].resize(channel::kStreamBuffer);
        v.buffer[1].resize(channel::kStreamBuffer);
        if (!stream->internalStartOfData())
            return false;
        c->refill();
        currentStream = id;
    }
    c->pan = parms.pan;
    c->volume = parms.volume;
    sndGains(c->volume, c->pan, v.left, v.right);
    lock();
    mixer.voices.push_back(c->voice);
    unlock();
    channels[id] = std::move(c);
    if (device)
        SDL_PauseAudioDevice(device, 0);
    return true;
}

bool macSndMgr::isSoundPlaying(unsigned long id)
{
    auto it = channels.find(id);
    return it != channels.end() && !it->second->voice->paused.load();
}

void macSndMgr::stop(unsigned long id)
{
    auto it = channels.find(id);
    if (it == channels.end())
        return;
    removeVoice(it->second->voice.get());
    if (currentStream == id)
        currentStream = 0;
    channels.erase(it);
}

void macSndMgr::stopAllSounds()
{
    while (!channels.empty())
        stop(channels.begin()->first);
}

void macSndMgr::pause(unsigned long id, bool paused)
{
    auto it = channels.find(id);
    if (it == channels.end())
        return;
    // A paused stream gives up the stream slot; resuming takes it back from
    // whichever stream holds it.
    if (it->second->stream) {
        if (paused && currentStream == id)
            currentStream = 0;
        if (!paused && currentStream != id) {
            if (currentStream)
                pause(currentStream, true);
            currentStream = id;
        }
    }
    if (!paused && !startDevice())
        return;
    it->second->voice->paused.store(paused);
    if (!paused && device)
        SDL_PauseAudioDevice(device, 0);
}

void macSndMgr::modify(unsigned long id, mSndPlayParms& parms)
{
    auto it = channels.find(id);
    if (it == channels.end())
        return;
    channel& c = *it->second;
    lock();
    c.voice->rate = parms.rate ? parms.rate : static_cast<std::uint32_t>(c.sound->getRate());
    c.pan = parms.pan;
    c.volume = parms.volume;
    sndGains(c.volume, c.pan, c.voice->left, c.voice->right);
    unlock();
}

bool macSndMgr::anySoundPlaying()
{
    for (auto const& [id, c] : channels)
        if (!c->voice->paused.load())
            return true;
    return false;
}

unsigned long macSndMgr::curStreamSound()
{
    return currentStream;
}

} // namespace Qor
