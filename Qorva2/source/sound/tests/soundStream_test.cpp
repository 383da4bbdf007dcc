// WAV files streamed from disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mSoundObj.h"
#include "soundCodecFixtures.h"

namespace soundStream_test_unit {

namespace {

using soundfx::le16;
using soundfx::le32;

// A PCM format chunk with its derived fields: 22050 Hz, 2 channels and 16 bits give 88200 bytes
// per second and 4 bytes per frame.
std::string fmtChunk(int channels, int rate, int bits)
{
    return "fmt " + le32(16) + le16(1) + le16(channels) + le32(static_cast<std::uint32_t>(rate)) +
           le32(static_cast<std::uint32_t>(rate * channels * bits / 8)) + le16(channels * bits / 8) + le16(bits);
}

std::string writeFile(char const* name, std::string const& bytes)
{
    // Binary mode matters, since text mode on Windows would expand 0x0A bytes and shift the data.
    std::string path = testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(SoundStream, ReadsInPiecesAndRewinds)
{
    std::string data(100000, '\0');
    for (std::size_t i = 0; i < data.size(); i++)
        data[i] = static_cast<char>(i * 7);
    // The LIST chunk between the format and the data has to be stepped over by its size.
    std::string path = writeFile("stream.wav", "RIFF" + le32(0) + "WAVE" + fmtChunk(2, 22050, 16) + "LIST" + le32(2) +
                                                   "ab" + "data" + le32(100000) + data);
    Qor::mSoundStream* s = Qor::mSoundStream::create(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getThingType(), 53);
    EXPECT_FALSE(s->isInMemory());
    EXPECT_EQ(s->getRate(), 22050);
    EXPECT_EQ(s->getDataLength(), 100000u);
    std::vector<char> buf(65536);
    EXPECT_EQ(s->internalLoadData(buf.data(), 65536), 65536u);
    EXPECT_EQ(std::string(buf.data(), 16), data.substr(0, 16));
    EXPECT_FALSE(s->internalAtEndOfData());
    // 100000 - 65536 = 34464 bytes are left. A short read reports what was delivered, and the next
    // one returns 0.
    EXPECT_EQ(s->internalLoadData(buf.data(), 65536), 34464u);
    EXPECT_EQ(std::string(buf.data(), 16), data.substr(65536, 16));
    EXPECT_TRUE(s->internalAtEndOfData());
    EXPECT_EQ(s->internalLoadData(buf.data(), 65536), 0u);
    // Rewinding must work from the end of the data and return to the first sample, not to the
    // start of the file.
    ASSERT_TRUE(s->internalStartOfData());
    EXPECT_EQ(s->internalLoadData(buf.data(), 16), 16u);
    EXPECT_EQ(std::string(buf.data(), 16), data.substr(0, 16));
    s->release();
}

TEST(SoundStream, UnusableFilesGiveNoStream)
{
    // Each file breaks one requirement: the format must precede the data, the bit count must be
    // supported, the form must be "WAVE", and there must be a header at all.
    struct {
        char const* name;
        std::string bytes;
    } const cases[] = {
        {"data_before_fmt.wav", "RIFF" + le32(0) + "WAVE" + "data" + le32(4) + "abcd" + fmtChunk(1, 8000, 8)},
        {"twelve_bits.wav", "RIFF" + le32(0) + "WAVE" + fmtChunk(1, 8000, 12) + "data" + le32(4) + "abcd"},
        {"no_wave.wav", "RIFF" + le32(0) + "AVI " + "data" + le32(0)},
        {"empty.wav", ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Qor::mSoundStream::create(writeFile(c.name, c.bytes).c_str()), nullptr) << c.name;
    // A path that cannot be opened gives null as well, so callers have one failure result to test
    // for.
    EXPECT_EQ(Qor::mSoundStream::create((testing::TempDir() + "missing.wav").c_str()), nullptr);

    // A data chunk longer than the file streams what is there.
    Qor::mSoundStream* s = Qor::mSoundStream::create(
        writeFile("short.wav", "RIFF" + le32(0) + "WAVE" + fmtChunk(1, 8000, 8) + "data" + le32(1000) + "abc").c_str());
    ASSERT_NE(s, nullptr);
    // The chunk claims 1000 bytes but 3 follow, so the length is cut to what the file holds.
    EXPECT_EQ(s->getDataLength(), 3u);
    s->release();
}

} // namespace

} // namespace soundStream_test_unit
