// The software mixer: gains, sums, saturation, resampling and the ends of
// voices, with frames pulled by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "macSndMix.h"

namespace sndMixer_test_unit {

namespace {

using Qor::sndMixer;
using Qor::sndVoice;

// Checks the mixer's arithmetic sample by sample against values worked out in the tests. pcm16
// turns integers into low-byte-first samples, voice wraps them for sndMixer, and mix writes
// interleaved left and right frames and tells whether a voice ended during the call. A voice keeps
// a bare pointer into its byte vector, so that vector has to outlive the mixing.
std::vector<unsigned char> pcm16(std::vector<int> const& v)
{
    std::vector<unsigned char> b;
    for (int x : v) {
        b.push_back(static_cast<unsigned char>(x));
        b.push_back(static_cast<unsigned char>(x >> 8));
    }
    return b;
}

std::shared_ptr<sndVoice> voice(std::vector<unsigned char> const& data, int channels, int bits, std::uint32_t rate,
                                int volume = 255, int pan = 0)
{
    auto v = std::make_shared<sndVoice>();
    v->data = data.data();
    v->length = data.size();
    v->channels = channels;
    v->bits = bits;
    v->rate = rate;
    Qor::sndGains(volume, pan, v->left, v->right);
    return v;
}

int sat(long long s)
{
    return s > 32767 ? 32767 : s < -32768 ? -32768 : static_cast<int>(s);
}

TEST(SndMixer, GainsFromVolumeAndPan)
{
    struct {
        int volume, pan, left, right;
    } const cases[] = {{200, 64, 99, 200}, {200, -64, 200, 99}, {255, 0, 255, 255},
                       {255, 127, 0, 255}, {255, -127, 255, 0}, {0, 30, 0, 0}};
    for (auto const& c : cases) {
        // Starts at -1, a value no case expects, so an output left unwritten is noticed.
        int l = -1, r = -1;
        Qor::sndGains(c.volume, c.pan, l, r);
        EXPECT_EQ(l, c.left) << c.volume << "/" << c.pan;
        EXPECT_EQ(r, c.right) << c.volume << "/" << c.pan;
    }
}

TEST(SndMixer, TwoVoicesSumAndSaturate)
{
    int const n = 400;
    std::vector<int> a(n), b(n);
    for (int i = 0; i < n; i++) {
        a[i] = static_cast<int>(20000 * std::sin(i * 0.05));
        b[i] = static_cast<int>(20000 * std::sin(i * 0.11 + 1));
    }
    auto da = pcm16(a), db = pcm16(b);
    sndMixer m;
    m.voices = {voice(da, 1, 16, 44100, 200, 64), voice(db, 1, 16, 44100)};
    std::vector<std::int16_t> out(2 * n);
    // One frame short of the data, so neither voice ends and mix returns false.
    EXPECT_FALSE(m.mix(out.data(), n - 1));
    bool saturated = false;
    for (int i = 0; i < n - 1; i++) {
        // Each product is divided before the sum; adding first could differ by one from
        // truncation.
        long long l = a[i] * 99LL / 256 + b[i] * 255LL / 256;
        long long r = a[i] * 200LL / 256 + b[i] * 255LL / 256;
        ASSERT_EQ(out[2 * i], sat(l)) << i;
        ASSERT_EQ(out[2 * i + 1], sat(r)) << i;
        // Proves that the data really clips: the right side can reach 15625 + 19921 = 35546, while
        // the left stays below 27656.
        saturated = saturated || sat(r) != r;
    }
    EXPECT_TRUE(saturated);
}

TEST(SndMixer, VoiceAt22050IsInterpolatedAndEndsOnce)
{
    std::vector<int> s = {0, 1000, -3000, 5000, 32767};
    auto d = pcm16(s);
    sndMixer m;
    auto v = voice(d, 1, 16, 22050, 255, 0);
    // Volume 255 would turn 32767 into 32639; 256 leaves samples unchanged.
    v->left = v->right = 256; // unity gain for the check
    m.voices = {v};
    // Filled with 7 so that the zeros after the end must have been written by mix.
    std::vector<std::int16_t> out(2 * 12, 7);
    EXPECT_TRUE(m.mix(out.data(), 12));
    // At half the output rate every second frame is a midpoint: (5000 + 32767) / 2 gives 18883.
    // The last sample has no successor and is held, so 5 frames become 10.
    std::vector<int> want = {0, 500, 1000, -1000, -3000, 1000, 5000, 18883, 32767, 32767, 0, 0};
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(out[2 * i], want[i]) << i;
        EXPECT_EQ(out[2 * i + 1], want[i]) << i;
    }
    EXPECT_TRUE(v->done.load());
    EXPECT_FALSE(m.mix(out.data(), 4)); // a done voice reports no second end
}

TEST(SndMixer, EightBitStereoLoopsAndPausedVoicesAreSilent)
{
    // Two stereo frames of unsigned bytes centred on 0x80: 0xFF becomes 127 * 256, 0x00 becomes
    // -32768 and 0x81 becomes 256. Five output frames pass the loop point twice.
    std::vector<unsigned char> d = {0x80, 0xFF, 0x00, 0x81};
    sndMixer m;
    auto v = voice(d, 2, 8, 44100);
    v->left = v->right = 256;
    v->loop = true;
    m.voices = {v};
    std::vector<std::int16_t> out(2 * 5);
    EXPECT_FALSE(m.mix(out.data(), 5));
    std::vector<int> want = {0, 127 << 8, -128 * 256, 256, 0, 127 << 8, -128 * 256, 256, 0, 127 << 8};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(out[i], want[i]) << i;
    // The buffer still holds the earlier sound, so a paused voice must yield written zeros, and it
    // does not count as ended.
    v->paused = true;
    EXPECT_FALSE(m.mix(out.data(), 5));
    for (auto x : out)
        EXPECT_EQ(x, 0);
}

} // namespace

} // namespace sndMixer_test_unit
