// Converted copies of in-memory sounds and appending.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mError.h"
#include "mSoundObj.h"

namespace soundConvert_test_unit {

namespace {

using Qor::mSoundEffect;

// The bytes are copied into a new[] array that is handed to the sound, and nothing here deletes
// it. Callers give up the sound with release(). An empty list still gets a one-byte array while
// the length passed on stays 0.
mSoundEffect* effect(int rate, int channels, int bits, std::vector<unsigned char> const& bytes)
{
    auto* d = new unsigned char[bytes.empty() ? 1 : bytes.size()];
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!bytes.empty())
        std::memcpy(d, bytes.data(), bytes.size());
    return new mSoundEffect(rate, channels, bits, d, bytes.size());
}

// Copies the data out, so the result stays usable after the sound is released.
std::vector<unsigned char> bytesOf(mSoundEffect const& e)
{
    return std::vector<unsigned char>(e.getData(), e.getData() + e.getDataLength());
}

// Writes each value low byte first, whatever the host's byte order: 256 gives 00 01 and -3 gives
// FD FF. The casts keep the low 8 bits, so negative values come out in two's complement.
std::vector<unsigned char> le16s(std::vector<int> const& v)
{
    std::vector<unsigned char> b;
    for (int x : v) {
        b.push_back(static_cast<unsigned char>(x));
        b.push_back(static_cast<unsigned char>(x >> 8));
    }
    return b;
}

// One row: source format and raw bytes, then the requested format and the exact bytes expected.
// The bytes are laid out as in memory, so 16-bit rows go through le16s.
struct convCase {
    char const* name;
    int fromRate, fromChannels, fromBits;
    std::vector<unsigned char> from;
    int rate, channels, bits;
    std::vector<unsigned char> want;
};

TEST(SoundConvert, SamplesRatesAndChannels)
{
    // Widening an unmixed 8-bit sample puts the signed byte in both halves: 0xFF is 127, giving
    // 0x7F7F = 32639. The stereo-to-mono widening row has the raw byte in the low half instead:
    // (0x7FFF + 0x8000) / 2 is -1 / 2, which is 0. Narrowing keeps the high byte plus 128, so 256
    // becomes 129. For 22050 to 8000, (22050 + 2000) / 8000 gives a factor of 3, and 7 frames then
    // yield 7 / 3 = 2.
    std::vector<convCase> const cases = {
        {"8-bit mono 11025 to 16-bit stereo 22050: every sample 2 x 2 times",
         11025,
         1,
         8,
         {0x80, 0xFF, 0x00},
         22050,
         2,
         16,
         le16s({0, 0, 0, 0, 32639, 32639, 32639, 32639, -32640, -32640, -32640, -32640})},
        {"16-bit stereo to mono halves the sum toward zero", 8000, 2, 16, le16s({-3, 0, 7, 2, -32768, -32768}), 8000, 1,
         16, le16s({-1, 4, -32768})},
        {"8-bit stereo to mono halves toward zero",
         8000,
         2,
         8,
         {0x80, 0x7F, 0x00, 0xFF, 0x10, 0x20},
         8000,
         1,
         8,
         {128, 128, 24}},
        {"16 to 8 bits", 8000, 1, 16, le16s({0, 256, -1, 32767, -32768}), 8000, 1, 8, {128, 129, 127, 255, 0}},
        {"16-bit stereo to 8-bit mono", 8000, 2, 16, le16s({512, 256, -512, -1}), 8000, 1, 8, {129, 127}},
        {"8-bit stereo to 16-bit mono mixes (u, raw x) halves",
         8000,
         2,
         8,
         {0x80, 0x80, 0xFF, 0x00},
         8000,
         1,
         16,
         le16s({128, (static_cast<std::int16_t>(0x7FFF) + static_cast<std::int16_t>(0x8000)) / 2})},
        {"22050 to 8000 keeps every third frame", 22050, 1, 16, le16s({1, 2, 3, 4, 5, 6, 7, 8, 9}), 8000, 1, 16,
         le16s({1, 4, 7})},
        {"22050 to 8000 with frames left over", 22050, 1, 16, le16s({1, 2, 3, 4, 5, 6, 7}), 8000, 1, 16, le16s({1, 4})},
        {"11025 to 8000 is a factor of 1", 11025, 1, 8, {1, 2, 3}, 8000, 1, 8, {1, 2, 3}},
        {"mono to stereo at the same rate", 8000, 1, 16, le16s({5, -6}), 8000, 2, 16, le16s({5, 5, -6, -6})},
        {"same format copies", 8000, 2, 16, le16s({1, 2}), 8000, 2, 16, le16s({1, 2})},
        {"empty", 8000, 1, 8, {}, 22050, 2, 16, {}},
    };
    for (auto const& c : cases) {
        mSoundEffect* src = effect(c.fromRate, c.fromChannels, c.fromBits, c.from);
        mSoundEffect* out = new mSoundEffect(c.rate, c.channels, c.bits, *src);
        EXPECT_EQ(bytesOf(*out), c.want) << c.name;
        EXPECT_EQ(out->getRate(), c.rate) << c.name;
        EXPECT_EQ(out->getChannels(), c.channels) << c.name;
        EXPECT_EQ(out->getBits(), c.bits) << c.name;
        out->release();
        src->release();
    }
}

TEST(SoundConvert, DownSamplingRemainderRepeatsTheLastWholeFrame)
{
    // 2.75 stereo frames halved: the second output frame would start at source
    // frame 2, which is not all there; frame 1 stands in for it.
    std::vector<unsigned char> src = le16s({1, 2, 3, 4});
    // Four samples are 8 bytes, and these three make 11. Halved, that is 5 bytes: one whole 4-byte
    // output frame and the first byte of another.
    src.insert(src.end(), {0x55, 0x66, 0x77});
    mSoundEffect* e = effect(16000, 2, 16, src);
    // This copy lives on the stack and is destroyed at the end of the scope, so release() is
    // called on the source alone.
    mSoundEffect out(8000, 2, 16, *e);
    EXPECT_EQ(bytesOf(out), (std::vector<unsigned char>{1, 0, 2, 0, 3}));
    e->release();
}

// Rates come from wave files: the ratio of a rate near the top of 32 bits
// to an ordinary one is formed without overflow, either way round.
TEST(SoundConvert, RatiosOfHugeRatesDoNotOverflow)
{
    mSoundEffect* low = effect(8000, 1, 8, {0x10, 0x20});
    mSoundEffect up(0x7FFFFFFF, 1, 8, *low); // (2147483647 + 2000) / 8000 = 268435
    ASSERT_EQ(up.getDataLength(), 2u * 268435u);
    // The last copy of the first sample and the first copy of the second sit on either side of the
    // boundary, which pins the repeat count exactly.
    EXPECT_EQ(up.getData()[268434], 0x10);
    EXPECT_EQ(up.getData()[268435], 0x20);
    low->release();

    mSoundEffect* high = effect(0x7FFFFFFF, 1, 16, le16s({1, 2, 3, 4}));
    mSoundEffect down(8000, 1, 16, *high);
    // The same factor of 268435 now divides: 4 source frames / 268435 is 0, so the result is empty
    // and no error is raised.
    EXPECT_EQ(down.getDataLength(), 0u);
    high->release();
}

TEST(SoundConvert, UnsupportedBitCountsThrowWithTheOffendingCount)
{
    // The reported value is the bit count that is not supported, on whichever side it stands: the
    // target's in 8 to 24, the source's in 24 to 16.
    struct {
        int fromBits, toBits, value;
    } const cases[] = {{8, 24, 24}, {16, 12, 12}, {24, 16, 24}, {32, 8, 32}};
    for (auto const& c : cases) {
        mSoundEffect* src = effect(8000, 1, c.fromBits, {1, 2, 3, 4});
        try {
            mSoundEffect out(8000, 1, c.toBits, *src);
            // Reached when the constructor fails to throw. ADD_FAILURE does not leave the
            // function, so src is still released and the remaining rows still run.
            ADD_FAILURE() << c.fromBits << " to " << c.toBits;
        } catch (Qor::mError const& e) {
            EXPECT_EQ(e.getMessage(), std::string("Unsupported sound conversion!"));
            EXPECT_EQ(e.getValue(), c.value) << c.fromBits << " to " << c.toBits;
        }
        src->release();
    }
}

TEST(SoundConvert, AppendConvertsAndIsRefusedWhileShared)
{
    mSoundEffect* a = effect(8000, 1, 16, le16s({1, 2}));
    mSoundEffect* same = effect(8000, 1, 16, le16s({3}));
    mSoundEffect* other = effect(8000, 2, 8, {0x80, 0x80});
    EXPECT_TRUE(a->append(*same));
    EXPECT_TRUE(a->append(*other));
    // The appended sound takes on a's format. The 8-bit stereo frame 0x80, 0x80 becomes one 16-bit
    // mono sample, (0x0080 + 0x0080) / 2 = 128.
    EXPECT_EQ(bytesOf(*a), le16s({1, 2, 3, 128}));
    // A second reference makes the sound shared. append then returns false and leaves the data as
    // it was, even for a sound of the same format.
    a->addRef();
    EXPECT_FALSE(a->append(*same));
    EXPECT_EQ(bytesOf(*a), le16s({1, 2, 3, 128}));
    // The extra reference must go first, or the next append would be turned down for sharing and
    // never reach the conversion that throws.
    a->release();
    mSoundEffect* bad = effect(8000, 1, 24, {1, 2, 3});
    EXPECT_THROW(a->append(*bad), Qor::mError);
    // A conversion that throws must leave the target's existing samples and length alone.
    EXPECT_EQ(bytesOf(*a), le16s({1, 2, 3, 128}));
    for (auto* e : {a, same, other, bad})
        e->release();
}

} // namespace

} // namespace soundConvert_test_unit
