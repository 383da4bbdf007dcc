// The archive animation player over archives and control data written by
// the test kits: the "StM2" fallback, entry 0 checks, command frames (loop,
// registers, frame time), branch points chosen by selection and at random,
// mirroring, jumps by frame numbers and the callback trace.
#include <map>

#include "animTestKit.h"
#include "mAnimStream2.h"
#include "mError.h"
#include "mRandom.h"
#include "mSprite.h"
#include "msaWriter.h"
#include "suiTestKit.h"
#include "sourceEnvironment.h"

namespace animStream2_test_unit {

// Its suite brings the framework application up itself (animkit::AnimTest).
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

namespace {

using namespace Qor;

// Plays small control blobs through mAnimStream2 and checks which frames come up. Most tests build
// an msa::control from data and command frames, let archive write it with its pictures to a file,
// and step the player with play until it stops. The update callback is a plain function, so what
// it sees travels through the global g_trace, where a frame's X number serves as its identity.
// Tests that run several players clear g_trace between them, because SetUp clears it just once per
// test.
struct trace {
    short x, y;
    bool shown;
    bool operator==(trace const& o) const { return x == o.x && y == o.y && shown == o.shown; }
};
std::vector<trace> g_trace;
void record(mAnimStream2*, short x, short y, bool shown)
{
    g_trace.push_back({x, y, shown});
}

class AnimStream2 : public animkit::AnimTest {
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        g_trace.clear();
    }
    // Entry 0 the control data, then `pictures` 16-bit pictures of w x 10.
    std::string archive(msa::control const& c, int pictures = 2, unsigned w = 30, unsigned entry0Type = 12)
    {
        std::vector<suikit::entry> e;
        msa::bytes blob = c.write();
        e.emplace_back(static_cast<uint16_t>(entry0Type), 0, 0, 0, suikit::Bytes(blob.begin(), blob.end()));
        for (int i = 0; i < pictures; i++) {
            suikit::Bytes px;
            for (unsigned k = 0; k < w * 10; k++)
                suikit::le16(px, static_cast<uint16_t>(0x1000 + i));
            e.emplace_back(1, 0, static_cast<uint16_t>(w), 10, suikit::payload(px));
        }
        suikit::Bytes b = suikit::build(e);
        std::string path = app.home + "/anim.sui";
        testkit::writeFile(path, std::string(b.begin(), b.end()));
        return path;
    }
    // The control data is archive entry 0 and the pictures follow it, so the default object, {1,
    // 10, 0}, puts the first picture at x 10, y 0. A next of -1 ends the playback after this
    // frame.
    static msa::frame data(unsigned x, int next, std::vector<std::vector<int>> entries = {{1, 10, 0}})
    {
        msa::frame f;
        f.xFrame = x;
        f.next = next;
        f.entries = std::move(entries);
        return f;
    }
    static msa::frame command(std::vector<int> words, int next)
    {
        msa::frame f;
        f.command = std::move(words);
        f.next = next;
        return f;
    }
    // X numbers of the frames shown while advancing one at a time.
    static std::vector<int> play(mAnimStream2& s, int steps = 20)
    {
        // The step limit ends the test even if the frames under test run in a circle.
        for (int i = 0; i < steps && s.getPlayState() == mAnimStream::psPlaying; i++)
            s.frameAdvance(mAnimStream::scNextFrame);
        std::vector<int> shown;
        // Reads the whole trace, including what start recorded, so entries left by an earlier
        // player would be counted too.
        for (trace const& t : g_trace)
            if (t.shown)
                shown.push_back(t.x);
        return shown;
    }
};

TEST_F(AnimStream2, StM2FilesPlayOnTheBasePlayer)
{
    stm2::bytes b = stm2::numbered(5).write();
    std::string path = app.home + "/old.stm2";
    testkit::writeFile(path, std::string(b.begin(), b.end()));
    mAnimStream2 s(path.c_str(), nullptr, 3, 0, false);
    EXPECT_FALSE(s.isArchiveForm());
    EXPECT_EQ(s.getFrameCount(), 5);
    s.start();
    s.resume();
    s.frameAdvance(mAnimStream::scNextFrame);
    s.frameAdvance(mAnimStream::scNextFrame);
    EXPECT_EQ(s.getCurFrame(), 1);
    EXPECT_EQ(s.getSprite(0)->getPosition().x, 1);
}

TEST_F(AnimStream2, OpeningErrors)
{
    msa::control c;
    c.frames = {data(0, -1)};
    try {
        // Entry 0 gets type 9 here instead of archive's usual 12; everything else about the file
        // is in order.
        mAnimStream2 s(archive(c, 1, 30, 9).c_str(), nullptr, 3, 0, false);
        ADD_FAILURE() << "opened";
    } catch (mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Invalid MSA entry 0");
    }
    std::string shortFile = app.home + "/short.sui";
    testkit::writeFile(shortFile, "Su");
    EXPECT_THROW(mAnimStream2(shortFile.c_str(), nullptr, 3, 0, false), mError);
}

TEST_F(AnimStream2, LoopCommandPlaysTheBodyTwiceThenLeaves)
{
    msa::control c;
    // Frame 1 opens a loop of 2 passes, frame 2 is its body, and frame 3 leads back to frame 1
    // although its own next is -1. Once both passes are used up, the trailing 50, 4 sends the
    // player to frame 4, which gives X 0, 2, 2, 4.
    c.frames = {data(0, 1), command({3, 2, 0, 50, 4}, 2), data(2, 3), command({59, 0, 0, 0, 0}, -1), data(4, -1)};
    mAnimStream2 s(archive(c).c_str(), nullptr, 8, 0, false);
    s.setUpdateCallback(record);
    s.start();
    EXPECT_EQ(play(s), (std::vector<int>{0, 2, 2, 4}));
    EXPECT_EQ(s.getPlayState(), mAnimStream::psStopped);
    ASSERT_FALSE(g_trace.empty());
    EXPECT_EQ(g_trace.front(), (trace{0, 0, true}));
}

TEST_F(AnimStream2, RegisterComparisonsReadRegistersOrValues)
{
    struct regCase {
        int b;
        int expected; // X of the frame shown after the comparison
    };
    // With reg0 at 5, B = -2 reads register 1 and 5 > 3 fires, while B = 4 is the plain value and
    // 5 > 4 fires. B = -7 must not fire, which shows it is not compared as the number -7, since 5
    // > -7 would hold. X 6 is frame 4, reached when the comparison does not fire.
    for (regCase rc : {regCase{-2, 7}, regCase{-7, 6}, regCase{4, 7}}) {
        msa::control c;
        // reg0 = 5, reg1 = 3; compare reg0 > B: fire jumps to frame 5 (X 7).
        c.frames = {data(0, 1),
                    command({62, 5, 0, 0, 0}, 2),
                    command({65, 3, 0, 0, 0}, 3),
                    command({4, 0, rc.b, 50, 5}, 4),
                    data(6, -1),
                    data(7, -1)};
        mAnimStream2 s(archive(c).c_str(), nullptr, 8, 0, false);
        s.setUpdateCallback(record);
        s.start();
        EXPECT_EQ(play(s).back(), rc.expected) << rc.b;
        EXPECT_EQ(s.getRegister(0), 5);
        EXPECT_EQ(s.getRegister(1), 3);
        g_trace.clear();
    }
}

TEST_F(AnimStream2, Command56SetsATableFrameTimeAndIgnoresOthers)
{
    // Operand 7 gives 100 and 15 gives 30; 16 and -1 fall outside the table and leave the 220 from
    // the control data in force.
    for (auto [a, expected] : {std::pair{7, 100}, std::pair{15, 30}, std::pair{16, 220}, std::pair{-1, 220}}) {
        msa::control c;
        c.frameTime = 220;
        c.frames = {data(0, 1), command({56, a, 0, 0, 0}, 2), data(2, -1)};
        mAnimStream2 s(archive(c).c_str(), nullptr, 8, 0, false);
        s.start();
        play(s);
        EXPECT_EQ(s.getFrameTime(), expected) << a;
    }
}

// Frame 0 leads to frame 1, the head of a chain linked both ways through nextAlt and prevAlt: 1,
// 2, 3, 4 with X 10, 11, 12, 13. The links are frame indices, so they must be renumbered when a
// frame is inserted. The argument becomes the flags of frame 2, the first alternative after the
// head.
msa::control branchPoint(unsigned selectedFlags2 = 0)
{
    msa::control c;
    msa::frame head;
    head.xFrame = 10;
    head.nextAlt = 2;
    head.entries = {{1, 0, 0}};
    msa::frame a;
    a.xFrame = 11;
    a.prevAlt = 1;
    a.nextAlt = 3;
    a.flags = selectedFlags2;
    a.entries = {{1, 0, 0}};
    msa::frame blocked;
    blocked.xFrame = 12;
    blocked.prevAlt = 2;
    blocked.nextAlt = 4;
    blocked.flags = 0x10; // never chosen
    blocked.entries = {{1, 0, 0}};
    msa::frame b;
    b.xFrame = 13;
    b.prevAlt = 3;
    b.entries = {{1, 0, 0}};
    msa::frame start;
    start.next = 1;
    start.entries = {{1, 0, 0}};
    c.frames = {start, head, a, blocked, b};
    return c;
}

TEST_F(AnimStream2, SelectedModePlaysTheSelectedAlternativeElseTheHead)
{
    for (auto [flags, expected] : {std::pair{0u, 10}, std::pair{2u, 11}}) {
        // Flags of 0 leave nothing selected, so the head (X 10) plays; flag 2 on frame 2 makes it
        // X 11.
        mAnimStream2 s(archive(branchPoint(flags)).c_str(), nullptr, 8, 0, false);
        s.setUpdateCallback(record);
        s.start();
        EXPECT_EQ(play(s), (std::vector<int>{0, expected}));
        g_trace.clear();
    }
}

TEST_F(AnimStream2, RandomModeChoosesEveryEligibleAlternativeAlike)
{
    msa::control c = branchPoint();
    // Frame 0 turns from a data frame into a command frame, so its entries go.
    c.frames[0].command = {55, 0, 0, 0, 0}; // random mode, then on to the branch point
    c.frames[0].entries.clear();
    msa::frame first = data(0, 0);
    c.frames.insert(c.frames.begin(), first);
    // Inserting a frame at the front moves every index up by one, so the links follow: the head's
    // nextAlt goes from 2 to 3. A -1 means no link and has to stay -1.
    for (msa::frame& f : c.frames) {
        f.next = f.next >= 0 ? f.next + 1 : f.next;
        f.prevAlt = f.prevAlt >= 0 ? f.prevAlt + 1 : f.prevAlt;
        f.nextAlt = f.nextAlt >= 0 ? f.nextAlt + 1 : f.nextAlt;
    }
    c.frames[0].next = 1;
    std::string path = archive(c);
    // The fixed seed makes the 300 draws repeatable. Three eligible alternatives should get about
    // 100 draws each, so the lower bound of 60 leaves wide room for chance.
    mRandom::setSeed(12345);
    std::map<int, int> chosen;
    for (int run = 0; run < 300; run++) {
        mAnimStream2 s(path.c_str(), nullptr, 8, 0, false);
        s.setUpdateCallback(record);
        s.start();
        chosen[play(s).back()]++;
        g_trace.clear();
    }
    // Asked with count, because operator[] would add the missing key.
    EXPECT_EQ(chosen.count(12), 0u);
    for (int x : {10, 11, 13})
        EXPECT_GT(chosen[x], 60) << x;
}

TEST_F(AnimStream2, MirroredObjectsStandFromTheRightEdge)
{
    msa::control c;
    c.width = 200;
    c.frames = {data(0, -1, {{1, 10, 5}})};
    mAnimStream2 s(archive(c, 1, 30).c_str(), nullptr, 8, 0, false);
    s.setScaleFactor(static_cast<std::uint16_t>(-100));
    // The object is 30 wide and stands 10 from the left edge of a 200 wide animation, so mirrored
    // it starts at 200 - 10 - 30 = 160. Its y is not mirrored.
    EXPECT_EQ(s.getObjectSprite(0)->getPosition().x, 160);
    EXPECT_EQ(s.getObjectSprite(0)->getPosition().y, 5);
    // The move is made while mirrored but counts in unmirrored coordinates: back at 100 percent
    // the object stands at 10 + 5 = 15 and 5 - 3 = 2.
    s.moveAllObjects(5, -3);
    s.setScaleFactor(100);
    EXPECT_EQ(s.getObjectSprite(0)->getPosition().x, 15);
    EXPECT_EQ(s.getObjectSprite(0)->getPosition().y, 2);
}

TEST_F(AnimStream2, JumpsByFrameNumbersAndBranches)
{
    msa::control c;
    c.frames = {data(0, 1), data(1, 2), data(2, 3), data(3, -1)};
    for (int i = 0; i < 4; i++)
        c.frames[static_cast<std::size_t>(i)].yFrame = 0;
    mAnimStream2 s(archive(c).c_str(), nullptr, 8, 0, false);
    s.start();
    // No frame carries the numbers 9, 9, so the jump is refused and the player stays on frame 0.
    EXPECT_FALSE(s.setXYFrame(9, 9));
    short x, y;
    s.getXYFrame(x, y, 0);
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(s.setXYFrame(2, 0));
    s.getXYFrame(x, y, 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(s.getCurFrame(), 2);
    mAnimStream2 b(archive(branchPoint()).c_str(), nullptr, 8, 0, false);
    // Frame 4 belongs to the chain headed by frame 1, so it can be chosen. There is no frame 5,
    // and frame 2 is not a head, since its prevAlt is 1. The two refused calls leave the first
    // choice standing, so play ends on X 13.
    EXPECT_TRUE(b.setCurSplit(1, 4));
    EXPECT_FALSE(b.setCurSplit(1, 5));
    EXPECT_FALSE(b.setCurSplit(2, 1));
    b.setUpdateCallback(record);
    b.start();
    EXPECT_EQ(play(b), (std::vector<int>{0, 13}));
}

TEST_F(AnimStream2, ACycleOfCommandFramesAborts)
{
    msa::control c;
    // Frames 1 and 2 lead to each other and neither shows anything, so an advance that just
    // followed them would not return.
    c.frames = {data(0, 1), command({60, 0, 0, 0, 0}, 2), command({60, 0, 0, 0, 0}, 1)};
    mAnimStream2 s(archive(c).c_str(), nullptr, 8, 0, false);
    s.start();
    play(s);
    EXPECT_EQ(s.getPlayState(), mAnimStream::psAborted);
}

} // namespace

} // namespace animStream2_test_unit
