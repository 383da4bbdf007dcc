// The readable animation control source: what it compiles to, read back
// with the player's own reader, and the errors that name file and line.
#include <gtest/gtest.h>

#include <mStream.h>
#include <msaControl.h>

#include "animSource.h"

namespace {

// Compiles short pieces of animation text and checks both the accepted and the refused results.
// The accepted path goes from text through compileAnim to payload bytes, then through readBack,
// which rebuilds the stored form of the entry so that the reader can parse it. The refused path is
// a table of bad sources, compared with the exact text of the exception. The tests share no state.
Qor::msaControl readBack(std::vector<unsigned char> const& payload)
{
    // The archive writer puts the length in front; the reader skips it.
    std::vector<unsigned char> blob = {
        static_cast<unsigned char>(payload.size()), static_cast<unsigned char>(payload.size() >> 8),
        static_cast<unsigned char>(payload.size() >> 16), static_cast<unsigned char>(payload.size() >> 24)};
    // The length is four bytes, low byte first: a payload of 300 bytes is preceded by 2C 01 00 00.
    blob.insert(blob.end(), payload.begin(), payload.end());
    Qor::mIMemFile in(blob.data(), blob.size(), false);
    return Qor::msaControl::read(in);
}

TEST(AnimSource, TheReaderGivesBackTheSource)
{
    // The line endings are mixed on purpose: CR LF, LF and, after frame 0, a lone CR. If a lone CR
    // did not end a line, the command would run into frame 0.
    std::string const source =
        "# a test\r\n"
        "anim 320 200 objects=2 frametime=80\n"
        "frame 0 base=3 obj=1@10,-20 obj=2@0,5 sound=4 x=7 y=9 flags=preload,selected next=1\r"
        "command 1 3 2 -1 50 2 next=2\n"
        "frame 2 base=1 next=end\n"
        "frame 3 base=2 flags=0x10 next=0\n"
        "alts 2 3\n";
    Qor::msaControl c = readBack(suianim::compileAnim(source, "t.anim"));
    EXPECT_EQ(c.width, 320);
    EXPECT_EQ(c.height, 200);
    EXPECT_EQ(c.objectCount, 2);
    EXPECT_EQ(c.frameTime, 80);
    // A command takes a frame id too, so three frames and one command make four. The assertion
    // stops the test before the indexing below.
    ASSERT_EQ(c.frames.size(), 4u);
    Qor::msaDataFrame const& f0 = c.frames[0];
    EXPECT_EQ(f0.flags, Qor::msaFrame::fPreload | Qor::msaFrame::fSelected);
    EXPECT_EQ(f0.basePicture, 3);
    EXPECT_EQ(f0.sound, 4);
    EXPECT_EQ(f0.xFrame, 7);
    EXPECT_EQ(f0.yFrame, 9);
    EXPECT_EQ(f0.next, 1);
    ASSERT_EQ(f0.entries.size(), 2u);
    EXPECT_EQ(f0.entries[0].entry, 1);
    EXPECT_EQ(f0.entries[0].x, 10);
    EXPECT_EQ(f0.entries[0].y, -20);
    EXPECT_EQ(f0.entries[1].y, 5);
    Qor::msaDataFrame const& cmd = c.frames[1];
    EXPECT_TRUE(cmd.isCommand());
    EXPECT_EQ(std::vector<int>(cmd.command, cmd.command + 5), (std::vector<int>{3, 2, -1, 50, 2}));
    EXPECT_EQ(cmd.next, 2);
    // next=end reads back as -1, which cannot be mistaken for frame 0.
    EXPECT_EQ(c.frames[2].next, -1);
    EXPECT_EQ(c.frames[2].prevAlt, -1);
    // "alts 2 3" links the two frames both ways, with -1 at either end of the chain.
    EXPECT_EQ(c.frames[2].nextAlt, 3);
    EXPECT_EQ(c.frames[3].prevAlt, 2);
    EXPECT_EQ(c.frames[3].nextAlt, -1);
    // A number works in place of flag names: 0x10 must give the same bit as the named flag.
    EXPECT_EQ(c.frames[3].flags, Qor::msaFrame::fNotChosen);
}

TEST(AnimSource, ErrorsNameTheFileAndLine)
{
    struct row {
        char const* source;
        char const* message;
    } const rows[] = {
        {"frame 0 next=end\n", "t.anim line 1: the anim line comes first"},
        {"anim 10 10\nframe 0\n", "t.anim line 2: a frame needs next=ID or next=end"},
        {"anim 10 10\nframe 0 next=end\nframe 0 next=end\n", "t.anim line 3: frame 0 defined twice"},
        {"anim 10 10\nframe 1 next=end\n", "t.anim line 2: frame ids must run from 0 without gaps"},
        {"anim 10 10\nframe 0 next=5\n", "t.anim line 2: next names no frame"},
        {"anim 10 10\nframe 0 next=end\nalts 0\n", "t.anim line 3: a chain needs two frames or more"},
        {"anim 10 10\nframe 0 next=end\nalts 0 7\n", "t.anim line 3: alts names no frame"},
        {"anim 10 10\nframe 0 obj=1@2 next=end\n", "t.anim line 2: obj= wants ENTRY@X,Y"},
        {"anim 10 10\ncommand 0 1 2 next=end\n", "t.anim line 2: a command is OP A B [OP2 X]"},
        {"anim 0 10\n", "t.anim line 1: '0' is not a number from 1 to 32767"},
        {"anim 10 10\nbogus 1\n", "t.anim line 2: unknown line 'bogus'"},
        {"", "t.anim line 1: no anim line"},
    };
    for (row const& r : rows) {
        try {
            suianim::compileAnim(r.source, "t.anim");
            ADD_FAILURE() << "accepted: " << r.source;
        } catch (suidialog::dialogSourceError const& e) {
            // The whole message is compared, so the line number counts as well. An exception of
            // another type is not caught here and fails the test.
            EXPECT_EQ(std::string(e.what()), r.message) << r.source;
        }
    }
}

} // namespace
