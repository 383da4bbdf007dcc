// The control data of archive animations: every field where it belongs,
// trailers skipped (L + 1 bytes only when L is not 0), and every short or
// overlong record refused as bad control data.
#include <gtest/gtest.h>

#include "mError.h"
#include "mStream.h"
#include "msaControl.h"
#include "msaWriter.h"

namespace msaControl_test_unit {

namespace {

using namespace Qor;

// Checks how animation control data is decoded: the writer kit lays out the bytes,
// msaControl::read takes them from a memory stream, and the test compares the fields or expects a
// mError. The record built here is read whole, given a zero frame time, or cut short. Its three
// frames cover a data frame with entries and a trailer, a command frame, and a frame left at its
// defaults.
msa::control sample()
{
    msa::control c;
    msa::frame data;
    data.flags = 0x5;
    data.xFrame = 3;
    data.yFrame = 4;
    data.next = 1;
    data.nextAlt = 2;
    data.base = 7;
    data.sound = 9;
    data.entries = {{5, 10, -20}, {6, 30, 40}};
    data.trailer = {1, 2, 3};
    msa::frame cmd;
    cmd.command = {3, 2, -1, 50, 0};
    cmd.next = 0;
    cmd.prevAlt = 0;
    c.frames = {data, cmd, msa::frame{}}; // the last without a trailer (L = 0)
    return c;
}

TEST(MsaControl, ReadsEveryField)
{
    msa::bytes b = sample().write();
    mIMemFile in(b.data(), b.size(), false);
    msaControl c = msaControl::read(in);
    EXPECT_EQ(c.objectCount, 2);
    EXPECT_EQ(c.width, 200);
    EXPECT_EQ(c.height, 100);
    EXPECT_EQ(c.frameTime, 100);
    EXPECT_EQ(c.reservedKept, 0xC0FFEEu);
    ASSERT_EQ(c.frames.size(), 3u);
    msaDataFrame const& d = c.frames[0];
    EXPECT_EQ(d.flags, 0x5);
    EXPECT_EQ(d.xFrame, 3);
    EXPECT_EQ(d.yFrame, 4);
    EXPECT_EQ(d.next, 1);
    // sample() leaves prevAlt alone in this frame, so the writer's default has to read back as -1.
    EXPECT_EQ(d.prevAlt, -1);
    EXPECT_EQ(d.nextAlt, 2);
    EXPECT_EQ(d.basePicture, 7);
    EXPECT_EQ(d.sound, 9);
    ASSERT_EQ(d.entries.size(), 2u);
    EXPECT_EQ(d.entries[0].y, -20);
    EXPECT_EQ(d.entries[1].entry, 6);
    // The first frame ends in a trailer, so these values come out right only if the reader skipped
    // exactly its length.
    msaDataFrame const& k = c.frames[1];
    EXPECT_TRUE(k.isCommand());
    EXPECT_EQ(k.command[0], 3);
    EXPECT_EQ(k.command[2], -1);
    EXPECT_EQ(k.command[3], 50);
    EXPECT_TRUE(k.entries.empty());
    EXPECT_EQ(c.frames[2].index, 2);
}

TEST(MsaControl, FrameTimeOfZeroBecomesOneMillisecond)
{
    msa::control c = sample();
    c.frameTime = 0;
    msa::bytes b = c.write();
    mIMemFile in(b.data(), b.size(), false);
    EXPECT_EQ(msaControl::read(in).frameTime, 1);
}

TEST(MsaControl, EveryTruncationIsBadControlData)
{
    msa::bytes whole = sample().write();
    // Stops one short of the full size: each shorter prefix is tried, from 0 bytes up, while the
    // complete record is valid and would not throw.
    for (std::size_t n = 0; n < whole.size(); n++) {
        msa::bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
        mIMemFile in(cut.data(), cut.size(), false);
        try {
            msaControl::read(in);
            ADD_FAILURE() << "read " << n << " bytes";
        } catch (mError const& e) {
            EXPECT_STREQ(e.getMessage(), "Bad MSA control data") << n;
        }
    }
}

TEST(MsaControl, AnEntryCountTheBlobCannotHoldIsRefused)
{
    msa::control c;
    msa::frame f;
    f.entries = {{1, 0, 0}};
    c.frames = {f};
    msa::bytes b = c.write();
    // Counted from the end: 2 bytes of trailer length (0), 6 bytes for the single entry, then the
    // 2 bytes of the count. The count turns from 1 into 0xFFFF while the data still holds one
    // entry.
    b[b.size() - 2 - 6 - 2] = 0xFF; // the entry count's low byte
    b[b.size() - 2 - 6 - 1] = 0xFF;
    mIMemFile in(b.data(), b.size(), false);
    EXPECT_THROW(msaControl::read(in), mError);
}

} // namespace

} // namespace msaControl_test_unit
