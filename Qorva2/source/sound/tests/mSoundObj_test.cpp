// WAV chunk walk and in-memory sound effects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mError.h"
#include "mSoundObj.h"
#include "mStream.h"
#include "soundCodecFixtures.h"

namespace mSoundObj_test_unit {

namespace {

using soundfx::le16;
using soundfx::le32;

// Checks the chunk walk on hand-built byte strings, and the duration and reference counting of
// in-memory effects. The helpers fmt and riff assemble the pieces of a wave, parse runs
// internalParseWav over them, and a table of cases compares the outcome. A thrown mError is turned
// into text, so good and bad inputs share one table.
std::string fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, std::string extra = "")
{
    return "fmt " + le32(static_cast<uint32_t>(16 + extra.size())) + le16(tag) + le16(channels) + le32(rate) +
           le32(rate * channels * bits / 8) + le16(static_cast<uint16_t>(channels * bits / 8)) + le16(bits) + extra;
}

std::string riff()
{
    // The RIFF length can be 0 because the walk does not look at it.
    return "RIFF" + le32(0) + "WAVE";
}

struct parsed {
    std::string error;
    uint32_t length = 0;
    // Starting at -1 shows which values the walk left alone, as when the data chunk comes before
    // any format.
    int rate = -1, channels = -1, bits = -1;
    int32_t position = -1;
};

parsed parse(std::string const& bytes)
{
    parsed p;
    Qor::mIMemFile in(bytes.data(), bytes.size(), false);
    try {
        p.length = Qor::mSoundObj::internalParseWav(&in, p.rate, p.channels, p.bits);
        // Reached only when the walk succeeds; after a throw the position stays -1.
        p.position = in.getCurrentPosition();
    } catch (Qor::mError const& e) {
        p.error = e.getMessage();
    }
    return p;
}

} // namespace

TEST(Wav, ChunkWalk)
{
    std::string samples = "\x01\x02\x03\x04";
    struct Case {
        char const* name;
        std::string bytes;
        char const* error;
        int rate, channels, bits;
    };
    // An empty error text marks input that must parse; for the other cases the three format
    // numbers are not compared.
    std::vector<Case> cases = {
        {"plain", riff() + fmt(1, 2, 44100, 16) + "data" + le32(4) + samples, "", 44100, 2, 16},
        {"fmt of 18 bytes", riff() + fmt(1, 1, 8000, 8, "xx") + "data" + le32(4) + samples, "", 8000, 1, 8},
        {"other chunk skipped", riff() + fmt(1, 1, 11025, 8) + "LIST" + le32(3) + "abc" + "data" + le32(4) + samples,
         "", 11025, 1, 8},
        {"data before fmt", riff() + "data" + le32(4) + samples, "", -1, -1, -1},
        {"format 3", riff() + fmt(3, 1, 8000, 32) + "data" + le32(4) + samples, "Invalid wav data", 0, 0, 0},
        {"not WAVE", "RIFF" + le32(0) + "AVI " + "data" + le32(0), "Invalid wav data", 0, 0, 0},
        {"no data chunk", riff() + fmt(1, 1, 8000, 8), "Invalid wav data", 0, 0, 0},
        {"chunk longer than the stream", riff() + "junk" + le32(1000) + "abc", "Invalid wav data", 0, 0, 0},
        {"short fmt", riff() + "fmt " + le32(16) + le16(1) + le16(1), "Invalid wav data", 0, 0, 0},
        {"fmt shorter than 16", riff() + "fmt " + le32(8) + le16(1) + le16(1) + le32(8000) + "data" + le32(0),
         "Invalid wav data", 0, 0, 0},
        {"empty", "", "Invalid wav data", 0, 0, 0},
    };
    for (auto const& c : cases) {
        parsed p = parse(c.bytes);
        EXPECT_EQ(p.error, c.error) << c.name;
        // The good cases all end in the same 4 sample bytes, so the length is 4 and the position
        // is 4 short of the end.
        if (!*c.error) {
            EXPECT_EQ(p.length, 4u) << c.name;
            EXPECT_EQ(p.rate, c.rate) << c.name;
            EXPECT_EQ(p.channels, c.channels) << c.name;
            EXPECT_EQ(p.bits, c.bits) << c.name;
            // Left at the first sample.
            EXPECT_EQ(static_cast<size_t>(p.position), c.bytes.size() - 4) << c.name;
        }
    }
}

TEST(SoundEffect, DurationAndReferences)
{
    // One byte of storage is enough, since the duration comes from the stated length and the
    // samples are not read.
    auto make = [](size_t length) { return new Qor::mSoundEffect(44100, 2, 16, new unsigned char[1], length); };
    Qor::mSoundEffect* a = make(2000000);
    // 2000000 bytes is the last length worked out exactly: 2000000000 / 176400 = 11337.
    EXPECT_EQ(a->getDuration(), 11337);
    EXPECT_EQ(a->getThingType(), 52);
    EXPECT_TRUE(a->isInMemory());
    a->release();
    Qor::mSoundEffect* b = make(2000001);
    // One byte more switches to whole samples per millisecond, 44 for this rate, giving 2000001 /
    // 176 = 11363.
    EXPECT_EQ(b->getDuration(), 2000001 / (44 * 2 * 2));
    b->addRef();
    // The count starts at 1 and addRef makes it 2, so the first release leaves 1 and the second
    // deletes the object.
    EXPECT_EQ(b->release(), 1);
    EXPECT_EQ(b->release(), 0);
}

// A wave's rate is whatever its file says: a rate near the top of 32 bits
// gives a duration of 0 ms, not an overflowed product.
TEST(SoundEffect, DurationOfHugeRatesDoesNotOverflow)
{
    // The lengths lie on both sides of 2000000 to reach both formulas. At 1000000 Hz, stereo, 16
    // bits, a second takes 4000000 bytes, so 2000000 bytes last 500 ms and 4000000 last 1000 ms.
    struct {
        int rate, channels, bits;
        size_t length;
        std::int32_t ms;
    } const cases[] = {
        {0x7FFFFFFF, 2, 16, 1000, 0},    {0x7FFFFFFF, 2, 16, 3000000, 0}, {0x7FFFFFFF, 1, 8, 2000000, 0},
        {0x40000000, 2, 16, 2000000, 0}, {1000000, 2, 16, 2000000, 500},  {1000000, 2, 16, 4000000, 1000},
    };
    for (auto const& c : cases) {
        auto* e = new Qor::mSoundEffect(c.rate, c.channels, c.bits, new unsigned char[1], c.length);
        EXPECT_EQ(e->getDuration(), c.ms) << c.rate << " " << c.length;
        e->release();
    }
}

} // namespace mSoundObj_test_unit
