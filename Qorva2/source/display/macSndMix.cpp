// macSndMix.cpp - the software mixer of the sound manager.
#include "macSndMix.h"

#include <algorithm>

namespace Qor {

// A centred pan leaves both sides at the full volume, and a pan to one side only lowers the other.
// With volume 255 and pan 64, left becomes 255 * 63 / 127 = 126 while right stays 255; at 127 the
// left side is silent.
void sndGains(int volume, int pan, int& left, int& right)
{
    left = right = volume;
    if (pan > 0)
        left = volume * (127 - pan) / 127;
    else if (pan < 0)
        right = volume * (pan + 127) / 127;
}

namespace {

// Channel 1 of a mono voice falls back to channel 0, so mono sounds on both sides. The result is
// on the 16-bit scale whatever the source.
int sampleAt(sndVoice const& v, std::size_t frame, int channel)
{
    std::size_t index =
        frame * static_cast<std::size_t>(v.channels) + static_cast<std::size_t>(channel < v.channels ? channel : 0);
    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes 32512.
    if (v.bits == 8)
        return (v.data[index] - 128) * 256;
    auto const* p = v.data + index * 2;
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

// Adds one voice into the sums; true when it reached its end.
bool mixVoice(sndVoice& v, std::int32_t* sum, int frames)
{
    std::size_t count = v.frames();
    if (count == 0 || v.rate == 0 || (v.bits != 8 && v.bits != 16) || v.channels < 1 || v.channels > 2)
        return true;
    // Source frames per output frame in 32.32 fixed point: 22050 Hz gives exactly half a frame.
    std::uint64_t step = (static_cast<std::uint64_t>(v.rate) << 32) / sndMixer::kOutRate;
    std::uint64_t end = static_cast<std::uint64_t>(count) << 32;
    for (int i = 0; i < frames; i++) {
        if (v.position >= end) {
            if (!v.loop)
                return true;
            // The remainder keeps the overshoot, so a loop does not drift in pitch or time.
            v.position %= end;
        }
        std::size_t f = static_cast<std::size_t>(v.position >> 32);
        std::int64_t frac = static_cast<std::int64_t>(v.position & 0xFFFFFFFFu);
        std::size_t next = f + 1 < count ? f + 1 : (v.loop ? 0 : f);
        for (int c = 0; c < 2; c++) {
            std::int64_t a = sampleAt(v, f, c), b = sampleAt(v, next, c);
            std::int64_t s = a + (((b - a) * frac) >> 32);
            sum[2 * i + c] += static_cast<std::int32_t>(s * (c == 0 ? v.left : v.right) / 256);
        }
        v.position += step;
    }
    // Reports an end reached on the last frame now, not in the next block.
    if (v.position >= end && !v.loop)
        return true;
    return false;
}

} // namespace

// A stream voice: plays its current buffer, then hands it back and goes on
// with the other one. An unfilled buffer plays silence. True when it ended;
// `refill` is set when a buffer was handed back.
bool mixStream(sndVoice& v, std::int32_t* sum, int frames, bool& refill)
{
    int done = 0;
    while (done < frames) {
        int k = v.playing;
        std::size_t bytes = v.filled[k].load();
        // Whatever is left of the block stays silent, as the sums began at zero.
        if (bytes == 0)
            return v.streamEnded.load();
        v.data = v.buffer[k].data();
        v.length = bytes;
        std::uint64_t end = static_cast<std::uint64_t>(v.frames()) << 32;
        std::uint64_t step = (static_cast<std::uint64_t>(v.rate) << 32) / sndMixer::kOutRate;
        int n = 0;
        // Rounds up to the output frames that still start inside this buffer: 100 source frames at
        // half a step make 200.
        if (step > 0 && v.position < end)
            n = static_cast<int>(std::min<std::uint64_t>((end - v.position + step - 1) / step,
                                                         static_cast<std::uint64_t>(frames - done)));
        if (n > 0)
            mixVoice(v, sum + 2 * done, n);
        done += n;
        if (v.position >= end || step == 0) {
            // The overshoot carries into the other buffer, so the join keeps its timing.
            v.position = v.position >= end ? v.position - end : 0;
            v.filled[k].store(0);
            v.playing = 1 - k;
            refill = true;
        }
    }
    return false;
}

bool sndMixer::mix(std::int16_t* out, int frames)
{
    // 32-bit sums let loud voices exceed the 16-bit range until the clamp below.
    sum.assign(static_cast<std::size_t>(frames) * 2, 0);
    bool ended = false;
    wantsRefill = false;
    for (auto const& v : voices) {
        if (!v || v->done.load() || v->paused.load())
            continue;
        bool refill = false;
        bool finished = v->streamed ? mixStream(*v, sum.data(), frames, refill) : mixVoice(*v, sum.data(), frames);
        if (refill)
            wantsRefill = true;
        if (finished) {
            // The voice stays in the list; later calls skip it by this flag.
            v->done.store(true);
            ended = true;
        }
    }
    ended = ended || wantsRefill;
    for (std::size_t i = 0; i < sum.size(); i++) {
        std::int32_t s = sum[i];
        out[i] = static_cast<std::int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
    }
    return ended;
}

} // namespace Qor
