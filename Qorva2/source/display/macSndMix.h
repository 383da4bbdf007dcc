// The software mixer behind the sound manager: voices of 8- or 16-bit PCM
// mixed into 44,100 Hz 16-bit stereo. The audio callback only reads voice
// buffers and atomics and sets done flags; voices are added, changed and
// removed on the main thread while the device is locked.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Qor {

// Left and right gains (over 256) from volume 0-255 and pan -127..127.
void sndGains(int volume, int pan, int& left, int& right);

struct sndVoice {
    unsigned char const* data = nullptr; // PCM, owned by the sound object
    std::size_t length = 0;              // bytes
    int channels = 1;
    int bits = 16;
    std::uint32_t rate = 22050; // playing rate
    int left = 255, right = 255;
    bool loop = false; // effects only: a stream loops by rewinding its file
    std::atomic<bool> paused{false};
    std::atomic<bool> done{false};
    std::uint64_t position = 0; // source frames, 32.32 fixed point

    // Streams play two buffers in turn; the main thread fills an empty one
    // (filled = its byte count) and the callback empties it after playing.
    bool streamed = false;
    std::vector<unsigned char> buffer[2];
    std::atomic<std::size_t> filled[2] = {0, 0};
    std::atomic<bool> streamEnded{false}; // nothing more will be filled
    int playing = 0;                      // callback side only

    std::size_t frames() const
    {
        std::size_t per = static_cast<std::size_t>(channels * bits / 8);
        return per ? length / per : 0;
    }
};

class sndMixer {
public:
    static constexpr int kOutRate = 44100;

    // Adds `frames` stereo frames of every playing voice into `out`
    // (interleaved left, right), replacing what was there; sums saturate.
    // Returns true when some voice ended or a stream buffer wants refilling.
    bool mix(std::int16_t* out, int frames);
    bool wantsRefill = false;

    std::vector<std::shared_ptr<sndVoice>> voices;

private:
    std::vector<std::int32_t> sum;
};

} // namespace Qor
