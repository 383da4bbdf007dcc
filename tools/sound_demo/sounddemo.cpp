// The sound demo: a WAV effect, a compressed-speech effect and an Ogg
// Vorbis effect, each made here from a sine of its own pitch, and a WAV file
// streamed from disk, all started together and mixed until each has posted
// its sound-finished event. Aloud through the audio device, or with
// --out FILE.wav the mixer's output is written to the file instead.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "commandLine.h"
#include "mApp.h"
#include "mEvent.h"
#include "mModule.h"
#include "mSoundMgr.h"
#include "mSoundObj.h"
#include "mStream.h"
#include "macIFace.h"
#include "platformAccess.h"
#include "soundCodecFixtures.h"

namespace {

using namespace Qor;

// Pitches the check looks for: effect, speech, Vorbis, stream.
constexpr double kWavHz = 440, kSpeechHz = 700, kVorbisHz = 1100, kStreamHz = 1600;

// Makes four sounds of one pitch each, three loaded as effects from memory and one streamed from a
// temporary file, starts them together and handles events until each id is reported finished. With
// an output path, play swaps the global mApp::sound for a deviceless manager, pulls the mix from
// it block by block and puts the former manager back afterwards. Without one, it only waits
// between events. main must bring the framework up before play and take it down after.
std::string wavImage(double hz, int rate, double seconds)
{
    int frames = static_cast<int>(rate * seconds);
    std::string data;
    for (int i = 0; i < frames; i++) {
        auto v = static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * hz * i / rate));
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    using soundfx::le32;
    auto le16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    return "RIFF" + le32(static_cast<std::uint32_t>(36 + data.size())) + "WAVE" + "fmt " + le32(16) + le16(1) +
           le16(1) + le32(static_cast<std::uint32_t>(rate)) + le32(static_cast<std::uint32_t>(rate * 2)) + le16(2) +
           le16(16) + "data" + le32(static_cast<std::uint32_t>(data.size())) + data;
}

// The bytes are copied to the heap because the strings play passes in are temporaries, gone once
// the statement ends.
mSoundEffect* effect(std::string const& prefixedBlob, soundPayload kind)
{
    auto* bytes = new unsigned char[prefixedBlob.size()];
    std::memcpy(bytes, prefixedBlob.data(), prefixedBlob.size());
    return loadSoundPayload(new mIMemFile(bytes, prefixedBlob.size(), true), kind);
}

// Counts the sound-finished events of the sounds started.
struct finishWatch : mEvHandler {
    std::map<unsigned long, bool> ids;
    bool onSysEvent(mSysEvent const& e) override
    {
        if (e.type != mSysEvent::seSoundDone)
            return false;
        // The event carries the sound's id in its data pointer, so it is turned back into a number
        // to find it among the ids started here. Other ids change nothing, though the handler
        // still returns true.
        auto it = ids.find(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(e.data)));
        if (it != ids.end()) {
            it->second = true;
            std::printf("sound %lu finished\n", it->first);
        }
        return true;
    }
    bool allDone() const
    {
        for (auto const& [id, done] : ids)
            if (!done)
                return false;
        // With no ids recorded the loop above finds nothing unfinished, so an empty map has to be
        // ruled out separately.
        return !ids.empty();
    }
};

bool writeWav(std::string const& path, std::vector<std::int16_t> const& pcm)
{
    using soundfx::le32;
    auto le16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    std::uint32_t bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    // The samples are interleaved stereo, so a frame takes 4 bytes and a second 44100 * 4, unlike
    // the mono images made by wavImage.
    std::string head = "RIFF" + le32(36 + bytes) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(2) + le32(44100) +
                       le32(44100 * 4) + le16(4) + le16(16) + "data" + le32(bytes);
    std::ofstream out(path, std::ios::binary);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    for (std::int16_t v : pcm) {
        std::string s = le16(static_cast<std::uint16_t>(v));
        out.write(s.data(), 2);
    }
    return static_cast<bool>(out);
}

int play(const char* outPath)
{
    std::string streamPath = std::string(mApp::app->getPrefsDir()->getPath()) + "/sounddemo-stream.wav";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // mSoundStream::create opens it.
    std::ofstream(streamPath, std::ios::binary) << wavImage(kStreamHz, 22050, 1.5);

    std::vector<mSoundObj*> sounds{
        effect(soundfx::prefixed(wavImage(kWavHz, 22050, 0.8)), soundPayload::wav),
        effect(soundfx::speechBlob(16000, soundfx::speechPackets(kSpeechHz, 50)), soundPayload::speex),
        effect(soundfx::prefixed(soundfx::vorbisStream(kVorbisHz, 22050, 1, 22050)), soundPayload::vorbis),
        mSoundStream::create(streamPath.c_str()),
    };
    mSoundMgr* capture = outPath ? newDevicelessSoundMgr() : nullptr;
    mSoundMgr* platform = mApp::sound;
    if (capture)
        mApp::sound = capture;
    finishWatch watch;
    // Registered before the first sound starts, so that even an early finish is seen.
    mEvent::addHandler(watch);
    int status = 0;
    for (mSoundObj* s : sounds) {
        // An id of 0 stands for every way of not starting: a sound that could not be made, no
        // manager, or a refusal by play. One such sound sets the status and the mixing loop is
        // then skipped.
        unsigned long id = s && mApp::sound ? mApp::sound->play(s, false, false) : 0;
        if (!id) {
            std::fprintf(stderr, "sounddemo: a sound did not start (no audio device?)\n");
            status = 1;
        } else {
            watch.ids[id] = false;
        }
    }
    std::vector<std::int16_t> pcm, block(2 * 1024);
    // At most ten seconds of sound, however it is produced.
    for (int step = 0; status == 0 && !watch.allDone() && step < 10 * 44100 / 1024; step++) {
        if (capture) {
            pullMixedFrames(*capture, block.data(), 1024);
            pcm.insert(pcm.end(), block.begin(), block.end());
        } else {
            // A block of 1024 frames lasts about 23 ms at 44100 Hz, so a step covers the same time
            // in both modes and the limit of 430 steps comes to about ten seconds.
            SDL_Delay(23);
        }
        mApp::app->handleEvent();
    }
    if (status == 0 && !watch.allDone()) {
        std::fprintf(stderr, "sounddemo: not every sound finished\n");
        status = 1;
    }
    // watch is a local, so it must be unregistered before play returns or the event system would
    // keep a dangling handler.
    mEvent::remHandler(watch);
    if (capture) {
        capture->stopAllSounds();
        // The former manager goes back before the capture one is deleted, so mApp::sound does not
        // point at a destroyed object.
        mApp::sound = platform;
        delete capture;
        if (status == 0 && !writeWav(outPath, pcm))
            status = 1;
    }
    // A sound that failed to load is still in the list as null, hence the test. The streamed file
    // is removed only after its stream has been released.
    for (mSoundObj* s : sounds)
        if (s)
            s->release();
    std::remove(streamPath.c_str());
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    static constexpr char const* kUsage = "usage: sounddemo [--out FILE.wav]\n";
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    const char* out = nullptr;
    for (int i = 1; i < argc; i++) {
        // "--out" as the last argument has no file name to take, so it falls through to the usage
        // message.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else
            return toolcli::usage(kUsage);
    }
    // play uses mApp::app and its preferences directory at once, so this setup has to come first.
    mApp::internalInitQorva();
    auto* self = new macModule(nullptr, "sounddemo", nullptr);
    mApp::app->internalSetAppModule(self, false);
    int status = play(out);
    mApp::app->internalTerminate();
    self->release();
    mApp::internalTermQorva();
    return status;
}
