// mSoundObj.cpp - sound objects (data side) and the RIFF WAVE chunk walk.
#include "mSoundObj.h"

#include <cstring>

#include "mError.h"
#include "mStream.h"

namespace Qor {

namespace {
// Holds the reference-counted base of sounds, the effect that owns its samples in memory, and the
// walk that finds format and samples in a RIFF WAVE stream. The walk reports bad input by throwing
// through badWav, which never returns, so the checks need no other exit.
[[noreturn]] void badWav()
{
    QORVA_THROW("Invalid wav data", 0, false);
}
} // namespace

mSoundObj::mSoundObj(int r, int c, int b, bool mem) : rate(r), channels(c), bits(b), inMemory(mem), refCount(1)
{
    thingType = 51;
}

mSoundObj::~mSoundObj() = default;

// Deletes the object whatever its count, so no other reference may be in use.
void mSoundObj::internalSaferDelete()
{
    refCount = 0;
    delete this;
}

std::int32_t mSoundObj::release()
{
    std::int32_t n = --refCount;
    if (n == 0)
        delete this;
    return n;
}

std::int32_t mSoundObj::getDuration() const
{
    std::int64_t length = static_cast<std::int64_t>(getDataLength());
    // The format comes from the wave's file: its products are taken in 64
    // bits so that a huge rate cannot overflow them.
    std::int64_t bytes = bits / 8;
    if (length <= 2000000) {
        // Short data keeps full precision: 2000000 bytes at 44100 Hz, stereo, 16 bits give
        // 2000000000 / 176400 = 11337 ms.
        std::int64_t perSecond = std::int64_t{rate} * channels * bytes;
        return perSecond ? static_cast<std::int32_t>(length * 1000 / perSecond) : 0;
    }
    // Longer data uses the rate rounded to whole samples per millisecond, so 44100 counts as 44
    // and the result is slightly coarser. Rates below 500 round to 0 and give a duration of 0.
    std::int64_t perMs = ((std::int64_t{rate} + 500) / 1000) * channels * bytes;
    return perMs ? static_cast<std::int32_t>(length / perMs) : 0;
}

std::uint32_t mSoundObj::internalParseWav(mDataInput* in, int& rate, int& channels, int& bits)
{
    for (;;) {
        if (in->atEOF())
            badWav();
        char tag[4];
        std::uint32_t length;
        if (in->readBytes(tag, 4) != 4 || !in->readLE32(length))
            badWav();
        if (std::memcmp(tag, "RIFF", 4) == 0) {
            char form[4];
            if (in->readBytes(form, 4) != 4 || std::memcmp(form, "WAVE", 4) != 0)
                badWav();
        } else if (std::memcmp(tag, "data", 4) == 0) {
            // Returns with the stream at the first sample. If no format chunk came before, rate,
            // channels and bits keep the caller's values.
            return length;
        } else if (std::memcmp(tag, "fmt ", 4) == 0) {
            std::uint16_t formatTag, chans, blockAlign, bitsPerSample;
            std::uint32_t sampleRate, byteRate;
            if (length < 16 || !in->readLE16(formatTag) || !in->readLE16(chans) || !in->readLE32(sampleRate) ||
                !in->readLE32(byteRate) || !in->readLE16(blockAlign) || !in->readLE16(bitsPerSample))
                badWav();
            if (formatTag != 1)
                badWav();
            rate = static_cast<int>(sampleRate);
            channels = chans;
            bits = bitsPerSample;
            // Skips any format bytes past the 16 read above; an 18-byte chunk moves on by 2. The
            // limit keeps the signed cast from turning negative.
            if (length != 16 &&
                (length - 16 > 0x7FFFFFFFu || !in->seek(static_cast<std::int32_t>(length - 16), mFile::fromCurrent)))
                badWav();
        } else {
            if (length > 0x7FFFFFFFu || !in->seek(static_cast<std::int32_t>(length), mFile::fromCurrent))
                badWav();
        }
    }
}

mSoundEffect::mSoundEffect(int r, int c, int b, unsigned char* d, std::size_t len)
    : mSoundObj(r, c, b, true), data(d), length(len)
{
    thingType = 52;
}

mSoundEffect::~mSoundEffect()
{
    delete[] data;
}

} // namespace Qor
