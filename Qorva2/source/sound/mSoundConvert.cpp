// mSoundConvert.cpp - converted copies of in-memory sounds (rate, channels,
// bits) and appending one sound to another.
#include <cstring>
#include <memory>

#include "mError.h"
#include "mSoundObj.h"

namespace Qor {

namespace {

[[noreturn]] void unsupported(std::int32_t value)
{
    QORVA_THROW("Unsupported sound conversion!", value, false);
}

struct format {
    int rate, channels, bits;
};

// Rate factor between source rate s and target rate r, rounded up from
// three quarters of a step.
std::size_t rateFactor(int s, int r)
{
    // 64 bits: a rate near the top of 32 bits plus a quarter of the other
    // would overflow.
    std::int64_t hi = r > s ? r : s, lo = r > s ? s : r;
    if (hi == lo)
        return 1;
    // The factor is a whole number: 44100 against 8000 gives (44100 + 2000) / 8000 = 5, and 22050
    // against 8000 gives 24050 / 8000 = 3. Playing time therefore shifts slightly when the rates
    // do not divide evenly.
    return static_cast<std::size_t>(hi % lo == 0 ? hi / lo : (hi + lo / 4) / lo);
}

// One output frame made from source samples a and b (b = a for mono).
std::size_t makeFrame(unsigned char const* src, format const& from, format const& to, bool toMono, unsigned char out[4])
{
    // a and b are the first and second channel in the target's bit depth, and m is their mix, used
    // when stereo becomes mono.
    int a, b, m;
    if (from.bits == 8) {
        int xa = src[0], xb = from.channels == 2 ? src[1] : src[0];
        if (to.bits == 8) {
            a = xa;
            b = xb;
            // 8-bit samples are unsigned around 128. Averaging the signed distances rounds toward
            // that centre: 127 and 128 give (-1 + 0) / 2 + 128 = 128.
            m = ((xa - 128) + (xb - 128)) / 2 + 128;
        } else {
            // Flipping the top bit makes the byte signed, and 257 repeats it in both halves: 0xFF
            // becomes 0x7F7F, 0x80 becomes 0 and 0x00 becomes 0x8080, which the cast reads as
            // -32640.
            a = static_cast<std::int16_t>(((xa ^ 0x80) * 257) & 0xFFFF);
            b = static_cast<std::int16_t>(((xb ^ 0x80) * 257) & 0xFFFF);
            // The mix widens differently, with the unflipped byte in the low half, so 0xFF becomes
            // 0x7FFF here.
            int wa = static_cast<std::int16_t>((((xa ^ 0x80) << 8) | xa) & 0xFFFF);
            int wb = static_cast<std::int16_t>((((xb ^ 0x80) << 8) | xb) & 0xFFFF);
            m = (wa + wb) / 2;
        }
    } else {
        int sa = static_cast<std::int16_t>(src[0] | (src[1] << 8));
        int sb = from.channels == 2 ? static_cast<std::int16_t>(src[2] | (src[3] << 8)) : sa;
        if (to.bits == 16) {
            a = sa;
            b = sb;
            m = (sa + sb) / 2;
        } else {
            // Keeps the high byte and moves it back to the unsigned range: -32768 becomes 0 and
            // 32767 becomes 255.
            a = ((sa >> 8) + 128) & 0xFF;
            b = ((sb >> 8) + 128) & 0xFF;
            m = ((((sa + sb) / 2) >> 8) + 128) & 0xFF;
        }
    }
    int samples[2] = {toMono ? m : a, b};
    int count = toMono || to.channels == 1 ? 1 : 2;
    std::size_t n = 0;
    for (int i = 0; i < count; i++) {
        // Low byte first. The frame is 1 to 4 bytes long, which is what the caller's 4-byte buffer
        // allows for.
        out[n++] = static_cast<unsigned char>(samples[i]);
        if (to.bits == 16)
            out[n++] = static_cast<unsigned char>(samples[i] >> 8);
    }
    return n;
}

} // namespace

// Builds a new sound and leaves source untouched. Format checks come before any division or
// allocation, since a zero rate or frame size would divide by zero further down.
mSoundEffect::mSoundEffect(int r, int c, int b, mSoundEffect& source)
    : mSoundObj(r, c, b, true), data(nullptr), length(0)
{
    thingType = 52;
    format from{source.rate, source.channels, source.bits}, to{r, c, b};
    if (from.bits != 8 && from.bits != 16)
        unsupported(from.bits);
    if (to.bits != 8 && to.bits != 16)
        unsupported(to.bits);
    if (from.channels < 1 || from.channels > 2 || to.channels < 1 || to.channels > 2)
        unsupported(to.channels);
    if (from.rate <= 0 || to.rate <= 0)
        unsupported(to.rate);
    std::size_t L = source.length;
    // An equal format is a plain byte copy; an empty source leaves data null and length 0.
    if (from.rate == to.rate && from.channels == to.channels && from.bits == to.bits) {
        if (L) {
            data = new unsigned char[L];
            std::memcpy(data, source.data, L);
            length = L;
        }
        return;
    }
    if (L == 0)
        return;
    bool up = to.rate > from.rate, down = to.rate < from.rate;
    std::size_t k = rateFactor(from.rate, to.rate);
    bool toMono = from.channels != to.channels && to.channels == 1;
    bool toStereo = from.channels != to.channels && to.channels == 2;
    // The output size in bytes is worked out up front, in 64 bits so the product cannot wrap
    // before the limit test. 1000 bytes of 8-bit mono at 11025 going to 16-bit stereo at 22050:
    // times 2 for rate, 2 for channels, 2 for bits, 8000 in all.
    unsigned long long O = up ? static_cast<unsigned long long>(L) * k : L / k;
    O = toMono ? O / 2 : toStereo ? O * 2 : O;
    O = from.bits < to.bits ? O * 2 : from.bits > to.bits ? O / 2 : O;
    if (O > 0x7FFFFFFFull)
        unsupported(to.rate);
    std::unique_ptr<unsigned char[]> out(new unsigned char[O ? O : 1]);
    std::size_t frameBytes = static_cast<std::size_t>(from.channels * from.bits / 8);
    std::size_t frames = L / frameBytes;
    // Going up writes each source frame k times; going down takes one frame in k. No interpolation
    // or filtering is done.
    std::size_t repeat = up ? k : 1, step = down ? k : 1;
    std::size_t written = 0;
    unsigned char silence[4] = {};
    // Stands in when the source is shorter than one whole frame. The midpoint is 128 for 8-bit
    // samples and 0 for 16-bit ones.
    if (from.bits == 8)
        std::memset(silence, 128, sizeof silence);
    // The byte count ends the loop, not the source position, so i may pass the last frame. The
    // same test in the inner loops stops a write at O even in the middle of a frame.
    for (std::size_t i = 0; written < O; i += step) {
        // A down-sampling remainder repeats the last whole source frame.
        unsigned char const* src = frames == 0 ? silence : source.data + (i < frames ? i : frames - 1) * frameBytes;
        unsigned char frame[4];
        std::size_t n = makeFrame(src, from, to, toMono, frame);
        for (std::size_t r2 = 0; r2 < repeat && written < O; r2++)
            for (std::size_t j = 0; j < n && written < O; j++)
                out[written++] = frame[j];
    }
    data = out.release();
    length = static_cast<std::size_t>(O);
}

// Refuses when anyone else holds a reference, because the sample buffer is replaced. An
// unsupported format in other throws from the conversion, before this sound has changed.
bool mSoundEffect::append(mSoundEffect& other)
{
    if (refCount != 1)
        return false;
    std::unique_ptr<mSoundEffect, void (*)(mSoundEffect*)> converted(nullptr, [](mSoundEffect* e) { e->release(); });
    mSoundEffect* from = &other;
    if (other.rate != rate || other.channels != channels || other.bits != bits) {
        converted.reset(new mSoundEffect(rate, channels, bits, other));
        from = converted.get();
    }
    std::size_t total = length + from->length;
    auto* joined = new unsigned char[total ? total : 1];
    // An empty sound may have null data, which memcpy must not be given even for zero bytes.
    if (length)
        std::memcpy(joined, data, length);
    if (from->length)
        std::memcpy(joined + length, from->data, from->length);
    // Freed after both copies, which also keeps appending a sound to itself valid, as from->data
    // is then this same buffer.
    delete[] data;
    data = joined;
    length = total;
    return true;
}

} // namespace Qor
