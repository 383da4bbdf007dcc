// Memory streams: partial word/long reads, line ends, seek rules, growth and
// the zeroed gap, and the named byte-order helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mStream.h"

namespace mMemStream_test_unit {

using Qor::mFile;
using Qor::mIMemFile;
using Qor::mOMemFile;

namespace {

// Reads count whole values, not bytes. Five bytes hold two words or one long, so asking for three
// words returns 2, stops at position 4 and leaves the fifth byte for a later byte read.
TEST(MemInput, PartialWordAndLongReadsLeaveTheTailUnread)
{
    unsigned char data[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    {
        mIMemFile in(data, 5, false);
        uint16_t w[3] = {0, 0, 0};
        EXPECT_EQ(in.readWords(w, 3, false), 2);
        EXPECT_EQ(in.getCurrentPosition(), 4);
        // Copying the raw bytes gives the value in host order, so the check holds on a host of
        // either byte order.
        uint16_t expect;
        std::memcpy(&expect, data + 2, 2);
        EXPECT_EQ(w[1], expect);
        EXPECT_FALSE(in.atEOF());
        uint8_t last = 0;
        EXPECT_TRUE(in.readU8(last));
        EXPECT_EQ(last, 0x05);
    }
    {
        mIMemFile in(data, 5, false);
        uint32_t l[2] = {0, 0};
        EXPECT_EQ(in.readLongs(l, 2, false), 1);
        EXPECT_EQ(in.getCurrentPosition(), 4);
    }
    {
        // Three bytes left: a long read returns nothing and consumes nothing.
        mIMemFile in(data, 5, false);
        ASSERT_TRUE(in.seek(2, mFile::fromStart));
        uint32_t l = 0;
        EXPECT_EQ(in.readLongs(&l, 1, false), 0);
        EXPECT_EQ(in.getCurrentPosition(), 2);
    }
}

// The expected values come from the unswapped read, not from constants, so the test passes on any
// host. On a little-endian one the bytes 12 34 read as 0x3412 plain and 0x1234 swapped.
TEST(MemInput, SwapFlagReversesEachValue)
{
    unsigned char data[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    mIMemFile in(data, 6, false);
    uint16_t plain = 0, swapped = 0;
    ASSERT_EQ(in.readWords(&plain, 1, false), 1);
    // Rewinding makes both reads cover the same two bytes; otherwise the second would return the
    // next word.
    in.seek(0, mFile::fromStart);
    ASSERT_EQ(in.readWords(&swapped, 1, true), 1);
    EXPECT_EQ(swapped, static_cast<uint16_t>((plain >> 8) | (plain << 8)));

    in.seek(0, mFile::fromStart);
    uint32_t l = 0, ls = 0;
    in.readLongs(&l, 1, false);
    in.seek(0, mFile::fromStart);
    in.readLongs(&ls, 1, true);
    EXPECT_EQ(ls, __builtin_bswap32(l));
}

TEST(MemInput, NamedByteOrderHelpersIgnoreHostOrder)
{
    // Each value is stored twice, so the big-endian and little-endian helpers meet identical bytes
    // and must give different results.
    unsigned char data[12] = {0x12, 0x34, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04};
    mIMemFile in(data, sizeof data, false);
    uint16_t be = 0, le = 0;
    uint32_t be32 = 0, le32 = 0;
    EXPECT_TRUE(in.readBE16(be));
    EXPECT_TRUE(in.readLE16(le));
    EXPECT_TRUE(in.readBE32(be32));
    EXPECT_TRUE(in.readLE32(le32));
    EXPECT_EQ(be, 0x1234);
    EXPECT_EQ(le, 0x3412);
    EXPECT_EQ(be32, 0x01020304u);
    EXPECT_EQ(le32, 0x04030201u);
    // The four reads above used 2 + 2 + 4 + 4 bytes, which is the whole block, so one more must
    // fail.
    uint16_t more = 0;
    EXPECT_FALSE(in.readLE16(more));
}

// CR LF, a lone LF and a lone CR each end one line. LF CR is two line ends, hence the empty line
// in the second case. A line end at the very end of the input starts no further line, and a last
// line without one is still returned.
TEST(MemInput, LineEnds)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    std::vector<Case> cases = {
        {"ab\r\ncd", {"ab", "cd"}}, {"ab\n\rcd", {"ab", "", "cd"}}, {"ab\rcd\n", {"ab", "cd"}}, {"ab", {"ab"}},
        {"\n\n", {"", ""}},
    };
    for (auto const& c : cases) {
        mIMemFile in(c.text.data(), c.text.size(), false);
        std::vector<std::string> got;
        // The loop has to ask atEOF, because readLine returns an empty string both for a blank
        // line and at the end.
        while (!in.atEOF())
            got.push_back(in.readLine());
        EXPECT_EQ(got, c.lines) << "input " << testing::PrintToString(c.text);
        EXPECT_TRUE(in.atEOF());
        EXPECT_EQ(in.readLine(), "");
    }
}

TEST(MemInput, SeekRules)
{
    char data[10] = {};
    mIMemFile in(data, 10, false);
    struct Step {
        int32_t offset;
        mFile::mSeekPos origin;
        bool ok;
        int32_t pos;
    };
    // The steps share one stream, so each starts where the last one ended. A refused seek leaves
    // the position alone: from 7, moving 4 on would give 11, beyond the length of 10. Position 10
    // itself, just after the last byte, is allowed.
    Step steps[] = {
        {0, mFile::fromEnd, true, 10},     {1, mFile::fromEnd, false, 10},   {-3, mFile::fromCurrent, true, 7},
        {4, mFile::fromCurrent, false, 7}, {-1, mFile::fromStart, false, 7}, {0, mFile::fromStart, true, 0},
        {-11, mFile::fromEnd, false, 0},   {-10, mFile::fromEnd, true, 0},   {10, mFile::fromStart, true, 10},
    };
    for (auto const& s : steps) {
        EXPECT_EQ(in.seek(s.offset, s.origin), s.ok) << s.offset << " from " << s.origin;
        EXPECT_EQ(in.getCurrentPosition(), s.pos);
    }
    EXPECT_TRUE(in.atEOF());
    char b;
    EXPECT_EQ(in.readBytes(&b, 1), 0);
}

TEST(MemInput, OwnedBlockIsFreedAndEmptyStreamReadsNothing)
{
    // The true flag below hands this block to the stream, so the test must not delete it.
    unsigned char* block = new unsigned char[4]{1, 2, 3, 4};
    {
        mIMemFile in(block, 4, true); // the sanitizer run shows a leak otherwise
        EXPECT_EQ(in.getLength(), 4u);
    }
    // A stream without a block behaves as one at its end, and reading from it does not count as an
    // error.
    mIMemFile empty;
    char b;
    EXPECT_EQ(empty.readBytes(&b, 1), 0);
    EXPECT_TRUE(empty.atEOF());
    EXPECT_EQ(empty.readLine(), "");
    EXPECT_FALSE(empty.hadError());
}

TEST(MemOutput, GrowthRoundsTo4096)
{
    struct Case {
        int bytes;
        int32_t capacity;
    };
    // Capacity is the length rounded up to a multiple of 4096: 4096 bytes fit exactly, while 4097
    // need 8192.
    Case cases[] = {{1, 4096}, {4096, 4096}, {4097, 8192}, {8193, 12288}};
    for (auto const& c : cases) {
        mOMemFile out;
        std::vector<char> data(static_cast<size_t>(c.bytes), 'x');
        EXPECT_EQ(out.writeBytes(data.data(), c.bytes), c.bytes);
        EXPECT_EQ(out.getCapacity(), c.capacity) << c.bytes;
        EXPECT_EQ(out.getDataLength(), c.bytes);
    }
    mOMemFile out;
    // Reserving room changes only the capacity; no data is added.
    EXPECT_TRUE(out.ensureLength(5000));
    EXPECT_EQ(out.getCapacity(), 8192);
    EXPECT_EQ(out.getDataLength(), 0);
}

TEST(MemOutput, SeekBeyondEndAndZeroedGap)
{
    // Seeking past the end moves only the position. The length follows at the next write: one byte
    // at 100 makes it 101.
    mOMemFile out;
    EXPECT_FALSE(out.seek(-1, mFile::fromStart));
    EXPECT_TRUE(out.seek(100, mFile::fromStart));
    EXPECT_EQ(out.getDataLength(), 0);
    EXPECT_EQ(out.getCurrentPosition(), 100);
    unsigned char b = 0xAB;
    out.writeBytes(&b, 1);
    EXPECT_EQ(out.getDataLength(), 101);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(out.getData()[i], 0) << i;

    // A gap that crosses a growth must read as zeros, never old heap bytes.
    // Leave a freed block full of 0xAA where the grown buffer is likely to
    // be placed.
    {
        // 12288 is what 10001 bytes round up to, so this block has the size the grown buffer will
        // need.
        unsigned char* dirty = new unsigned char[12288];
        std::memset(dirty, 0xAA, 12288);
        delete[] dirty;
    }
    mOMemFile big;
    // 4000 bytes fit in the first 4096, so the gap up to 10000 covers both the unused tail of the
    // old room and the newly added part.
    std::vector<unsigned char> fill(4000, 0xFF);
    big.writeBytes(fill.data(), 4000);
    ASSERT_TRUE(big.seek(10000, mFile::fromStart));
    big.writeBytes(&b, 1);
    ASSERT_EQ(big.getDataLength(), 10001);
    unsigned char const* d = big.getData();
    for (int i = 4000; i < 10000; ++i)
        ASSERT_EQ(d[i], 0) << i;
    EXPECT_EQ(d[10000], 0xAB);

    // fromEnd counts from the data length, 10001, not from the capacity.
    EXPECT_TRUE(big.seek(-1, mFile::fromEnd));
    EXPECT_EQ(big.getCurrentPosition(), 10000);
    EXPECT_TRUE(big.seek(-5, mFile::fromCurrent));
    EXPECT_EQ(big.getCurrentPosition(), 9995);
    // 9995 - 10001 is below zero, so the seek is refused and the position stays.
    EXPECT_FALSE(big.seek(-10001, mFile::fromCurrent));
    EXPECT_EQ(big.getCurrentPosition(), 9995);

    // A stream emptied for reuse keeps its room, and a gap in what is
    // written next reads as zeros, not as what the room held before.
    big.reset();
    EXPECT_EQ(big.getDataLength(), 0);
    EXPECT_EQ(big.getCurrentPosition(), 0);
    EXPECT_EQ(big.getCapacity(), 12288);
    // Bytes 0 to 3999 of the kept room held 0xFF, and 5001 bytes need no growth, so zeroing only
    // newly allocated room would not pass here.
    ASSERT_TRUE(big.seek(5000, mFile::fromStart));
    big.writeBytes(&b, 1);
    ASSERT_EQ(big.getDataLength(), 5001);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(big.getData()[i], 0) << i;
}

TEST(MemOutput, OverwriteKeepsLengthAndReleaseHandsOverBuffer)
{
    mOMemFile out;
    out.writeBytes("abcdef", 6);
    out.seek(2, mFile::fromStart);
    out.writeBytes("XY", 2);
    EXPECT_EQ(out.getDataLength(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.getData()), 6), "abXYef");
    // The caller now owns the buffer and must free it with delete[]; the stream is left empty.
    unsigned char* buf = out.releaseData();
    EXPECT_EQ(out.getData(), nullptr);
    EXPECT_EQ(out.getDataLength(), 0);
    EXPECT_EQ(out.getCurrentPosition(), 0);
    delete[] buf;
}

TEST(MemOutput, NamedWritersAndRoundTrip)
{
    mOMemFile out;
    EXPECT_TRUE(out.writeBE16(0x1234));
    EXPECT_TRUE(out.writeLE16(0x1234));
    EXPECT_TRUE(out.writeBE32(0x01020304));
    EXPECT_TRUE(out.writeLE32(0x01020304));
    uint32_t arr[300];
    for (int i = 0; i < 300; ++i)
        arr[i] = 0x11000000u + static_cast<uint32_t>(i);
    EXPECT_EQ(out.writeBE32s(arr, 300), 300);
    // The four writes in order, each value once with its high byte first and once with its low
    // byte first.
    unsigned char expect[12] = {0x12, 0x34, 0x34, 0x12, 1, 2, 3, 4, 4, 3, 2, 1};
    ASSERT_EQ(out.getDataLength(), 12 + 1200);
    EXPECT_EQ(std::memcmp(out.getData(), expect, 12), 0);

    // The input only borrows the buffer, so the output stream must outlive it.
    mIMemFile in(out.getData(), static_cast<size_t>(out.getDataLength()), false);
    // Skips the 2 + 2 + 4 + 4 bytes of the single writes to reach the array.
    ASSERT_TRUE(in.seek(12, mFile::fromStart));
    uint32_t back[300];
    EXPECT_EQ(in.readBE32s(back, 300), 300);
    EXPECT_EQ(std::memcmp(back, arr, sizeof arr), 0);
}

// The return value counts values, not bytes. The long starts at byte 2, directly after the word,
// with no padding.
TEST(MemOutput, WordsAndLongsAreWrittenInHostOrder)
{
    mOMemFile out;
    uint16_t w = 0x1234;
    uint32_t l = 0x01020304;
    EXPECT_EQ(out.writeWords(&w, 1), 1);
    EXPECT_EQ(out.writeLongs(&l, 1), 1);
    EXPECT_EQ(std::memcmp(out.getData(), &w, 2), 0);
    EXPECT_EQ(std::memcmp(out.getData() + 2, &l, 4), 0);
}

TEST(MemOutput, WriteLineUsesStandardLineEnd)
{
    // Without a platform interface the standard line end is LF alone; the
    // file tests check the CR of output files.
    mOMemFile out;
    EXPECT_TRUE(out.writeLine("x"));
    std::string got(reinterpret_cast<char*>(out.getData()), static_cast<size_t>(out.getDataLength()));
    EXPECT_EQ(got, "x\n");
}

} // namespace

} // namespace mMemStream_test_unit
