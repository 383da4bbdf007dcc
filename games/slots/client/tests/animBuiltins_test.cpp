// The animation-stream, animation-sprite and video built-ins as a script
// calls them: the registries by id, handles that die with their objects,
// frame commands, sequence tables, placement, and video without the
// plug-in (the plug-in's own test program covers video with it).
#include <mAnimStream2.h>
#include <mSprite.h>

#include <fstream>

#include "animwriters/stm2Writer.h"
#include "mediaKit.h"

namespace animbuiltins_unit {

using namespace mediakit;

// Each test starts with the script already playing and two files under root/anims: a real stream
// and a file that only has the stream's extension. The base fixture is set up first because
// everything after it works inside what that prepares.
class AnimBuiltins : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        play(s);
        // Four frames are written, the count that msaGetFrameCount must report later.
        stm2::bytes b = stm2::numbered(4).write();
        std::filesystem::create_directories(root / "anims");
        std::ofstream(root / "anims/four.msa", std::ios::binary)
            .write(reinterpret_cast<char const*>(b.data()), std::streamsize(b.size()));
        // This file exists, so a refused load of it is due to its content, unlike none.msa, which
        // is missing.
        touch(root / "anims/bad.msa", "not an animation");
    }
    // The name goes into script memory at kFree, so a later call overwrites the earlier name. The
    // result is the stream's handle, or 0 when nothing was loaded.
    int32_t load(std::string const& name, int32_t id)
    {
        return s.run("msaLoad", {s.text(mediaScript::kFree, name), id, 5, 0});
    }
    // The handler stores 7 in the first global, which starts at 0, so a test can tell whether the
    // event arrived. Its event id 65539 is 1 x 65536 + 3.
    mediaScript s{".func 2 onframe\n  mov [g+0], #7\n  ret\n.event 16 65539 onframe\n"};
};

TEST_F(AnimBuiltins, StreamsAreRegisteredOnceByIdAndFreedOnce)
{
    int32_t first = load("anims/four.msa", 300);
    ASSERT_NE(first, 0);
    EXPECT_EQ(load("anims/four.msa", 300), 0); // the id is taken
    EXPECT_EQ(s.run("FindMSA", {300}), first);
    EXPECT_EQ(s.run("FindMSA", {301}), 0);
    EXPECT_EQ(s.run("msaGetFrameCount", {first}), 4);
    EXPECT_EQ(caches().animStreams.at(300)->getParent(), clientDisplay());

    struct nameCase {
        std::string name;
    };
    // Id 302 is free throughout, so each 0 comes from the name: a parent step, a "." step, an
    // absolute path, an empty name, a missing file and unreadable content.
    nameCase const refused[] = {{"../anims/four.msa"}, {"anims/./four.msa"}, {root / "anims/four.msa"}, {""},
                                {"anims/none.msa"},    {"anims/bad.msa"}};
    for (nameCase const& c : refused)
        EXPECT_EQ(load(c.name, 302), 0) << c.name;
    // Only stream 300 is left: a refused load must not leave an entry behind under its id.
    EXPECT_EQ(caches().animStreams.size(), 1u);

    s.run("msaSeekFrame", {first, 2});
    EXPECT_EQ(s.run("msaGetCurFrame", {first}), 2);
    s.run("msaFree", {first});
    EXPECT_TRUE(caches().animStreams.empty());
    s.run("msaFree", {first}); // a second free finds nothing
    // A handle whose stream is gone answers 0 in every query below, as handle 0 does, and must not
    // reach the freed object.
    EXPECT_EQ(s.run("msaGetFrameCount", {first}), 0);
    EXPECT_EQ(s.run("msaAdvanceFrame", {first, 1}), 0);
    EXPECT_EQ(s.run("msaGetXYFrame", {first}), 0);
    EXPECT_EQ(s.run("msaGetFrameCount", {0}), 0);

    EXPECT_NE(load("anims/four.msa", 300), 0); // the id is free again
    // A stream is still registered here, so this shows that the general clean-up empties the
    // registry without msaFree.
    FreeAnimators();
    EXPECT_TRUE(caches().animStreams.empty());
}

TEST_F(AnimBuiltins, StreamsMoveByTheArtAndTheOffset)
{
    int32_t h = load("anims/four.msa", 310);
    ASSERT_NE(h, 0);
    Qor::mAnimStream2* a = caches().animStreams.at(310);
    Qor::mBitmap* b = picture(40, 20);
    auto* left = new CSlotSprite(session(), b, spriteInfo(50, 0, -1, 0, 100, 50));
    auto* right = new CSlotSprite(session(), b, spriteInfo(51, 0, -1, 0, 200, 0));
    // Both sprites are built from the one picture, so the test lets go of it only after the second
    // constructor.
    b->release();
    ASSERT_EQ(left->getPosition().x, 100);
    ASSERT_EQ(left->getPosition().y, 50);
    ASSERT_EQ(right->getPosition().x, 200);
    // The letter changes only after the sprites are placed and checked. The smaller art is
    // centred, which gives margins of (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60.
    temp_artrez = '6'; // 640 x 480 art on the 800 x 600 display
    parts().offset = {3, 4};
    s.run("msaMove", {h, 0, 10, 20});
    EXPECT_EQ(a->getPosition().x, 10 + 3 + 80);
    EXPECT_EQ(a->getPosition().y, 20 + 4 + 60);
    // Mode 1 moves from the current place: 93 - 5 = 88 and 84 + 5 = 89. Margin and offset are
    // already in the position and must not be added twice.
    s.run("msaMove", {h, 1, -5, 5});
    EXPECT_EQ(a->getPosition().x, 88);
    EXPECT_EQ(a->getPosition().y, 89);

    // The 30 x 10 area is centred between the right edge of sprite 50, at 100 + 40 = 140, and
    // sprite 51 at 200. That gives x = 140 + 15 = 155 and y = 50 + 5 = 55.
    s.run("msaCenter", {h, 50, 51, 30, 10});
    EXPECT_EQ(a->getPosition().x, 140 - (30 - 60) / 2); // e = 140, gap 60
    EXPECT_EQ(a->getPosition().y, 50 - (10 - 20) / 2);
    // The stream is centred across sprite 50's width of 40, and its top is the sprite's top plus
    // the last argument: 50 - 7 = 43.
    s.run("ScalePosition", {h, 50, -7});
    EXPECT_EQ(a->getPosition().x, 100 + (40 - a->getSize().width) / 2);
    EXPECT_EQ(a->getPosition().y, 43);
    s.run("msaCenter", {h, 50, 99, 30, 10}); // no sprite R: stays
    EXPECT_EQ(a->getPosition().y, 43);
}

// The display offset moves the script's streams with the sprites.
TEST_F(AnimBuiltins, StreamsFollowTheDisplayOffset)
{
    int32_t h = load("anims/four.msa", 320);
    ASSERT_NE(h, 0);
    Qor::mAnimStream2* a = caches().animStreams.at(320);
    Qor::mBitmap* b = picture(40, 20);
    auto* s1 = new CSlotSprite(session(), b, spriteInfo(52, 0, -1, 0, 100, 300));
    b->release();
    temp_artrez = '8';
    s.run("msaMove", {h, 0, 10, 20});
    // Both places are noted before the offset changes, so the test compares distances moved and
    // needs no knowledge of how SetOffset works them out.
    Qor::mPoint<short> before = a->getPosition(), sprite = s1->getPosition();
    CSlotSprite::SetOffset(mpoint<short>(0, -40), '8', 2, false);
    Qor::mPoint<short> moved(short(s1->getPosition().x - sprite.x), short(s1->getPosition().y - sprite.y));
    // Without this check the comparison below would also pass if neither object had moved.
    ASSERT_NE(moved, Qor::mPoint<short>());
    EXPECT_EQ(a->getPosition(), Qor::mPoint<short>(short(before.x + moved.x), short(before.y + moved.y)));
}

TEST_F(AnimBuiltins, SpriteIdsWrapAndFramesMoveAndPaint)
{
    // Entry 5 alone is 6 wide, so the width of the shown bitmap later proves which image was
    // chosen.
    art("wux", {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {6, 3}});
    // Ten ids from 65530 would run to 65539, past the 16-bit limit of 65535. The whole group then
    // starts at 10000, and the next free id becomes 10010.
    caches().nextAnimSpriteId = 65530;
    std::vector<int32_t> priorities{11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // The same ten words carry the priorities in and the handles out.
    s.put(mediaScript::kFree, priorities);
    s.run("AnimMakeSprites", {mediaScript::address(mediaScript::kFree), 10});
    std::vector<int32_t> handles = s.words(mediaScript::kFree, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(handles[size_t(i)], 10000 + i);
        EXPECT_EQ(caches().animSprites.at(uint16_t(10000 + i))->getPriority(), 11 + i);
    }
    EXPECT_EQ(caches().nextAnimSpriteId, 10010);
    Qor::mSprite* two = caches().animSprites.at(10002);
    Qor::mSprite* one = caches().animSprites.at(10001);
    two->setPosition(Qor::mPoint<short>(100, 100));
    one->setPosition(Qor::mPoint<short>(1000, 1000));

    struct frameCase {
        std::vector<uint8_t> bytes;
        Qor::mSprite* moved;
        short x, y;
        int32_t result;
    };
    // The object number is an index into the handle words: 0xC2 reaches handle 2 and 0x61 handle
    // 1. The first case takes sprite two from (100, 100) to (97, 104), the second takes sprite one
    // from (1000, 1000) to (728, 456).
    frameCase const cases[] = {
        {{0xC2, 5, 0x83, 4}, two, 97, 104, 1},                          // image 5, move (-3, 4)
        {{0x61, 0x9A, 0x10, 0x20}, one, 1000 - 0x110, 1000 - 0x220, 0}, // 11-bit moves, last frame
        {{0x0F, 0, 0, 0}, nullptr, 0, 0, 1},                            // object 15: no handle there
    };
    // The ten handles fill 40 bytes, and word 15, which the last case names, ends at byte 63. The
    // command starts at byte 64 and so overlaps neither.
    int const commandAt = mediaScript::kFree + 64;
    for (frameCase const& c : cases) {
        uint8_t* p = s.m.vm.globals().plus(commandAt).span(4);
        std::copy(c.bytes.begin(), c.bytes.end(), p);
        EXPECT_EQ(s.run("AnimFrameObject",
                        {0, 24, mediaScript::address(mediaScript::kFree), mediaScript::address(commandAt)}),
                  c.result);
        if (c.moved) {
            EXPECT_EQ(c.moved->getPosition().x, c.x);
            EXPECT_EQ(c.moved->getPosition().y, c.y);
        }
    }
    ASSERT_NE(two->getBitmap(), nullptr);
    EXPECT_EQ(two->getBitmap()->getSize().width, 6);
    // A null command address leaves the result unwritten, which shows as -12345.
    EXPECT_EQ(s.run("AnimFrameObject", {0, 24, mediaScript::address(mediaScript::kFree), 0}), -12345);

    s.run("AnimFreeSprites", {mediaScript::address(mediaScript::kFree), 3});
    EXPECT_EQ(caches().animSprites.size(), 7u);
    s.run("AnimFreeSprites", {mediaScript::address(mediaScript::kFree), 3}); // twice: harmless
    // The command bytes are still those of the loop's last case, object 15, so the answer is 1
    // again.
    EXPECT_EQ(
        s.run("AnimFrameObject", {0, 24, mediaScript::address(mediaScript::kFree), mediaScript::address(commandAt)}),
        1);
    s.run("AnimMakeSprites", {mediaScript::address(1 << 20), 4}); // words outside script memory
    EXPECT_EQ(caches().animSprites.size(), 7u);
    FreeAnimSprites();
    EXPECT_TRUE(caches().animSprites.empty());
}

TEST_F(AnimBuiltins, SequenceStartsAndFrameEvents)
{
    s.m.vm.globals();
    std::vector<int16_t> values{-1, 1, 2, -1, 3, -2}; // 0xFFFF, 1, 2, 0xFFFF, 3, 0xFFFE
    uint8_t* p = s.m.vm.globals().plus(mediaScript::kFree).span(2 * values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // Script memory holds the 16-bit values low byte first, whatever the order of the machine
        // running the test.
        p[2 * i] = uint8_t(values[i] & 0xFF);
        p[2 * i + 1] = uint8_t(uint16_t(values[i]) >> 8);
    }
    struct indexCase {
        int32_t n, want;
    };
    // A sequence starts just after a 0xFFFF marker. The markers at 0 and 3 give starts 1 and 4;
    // looking for a third start meets the end mark 0xFFFE and gives -1.
    for (indexCase c : {indexCase{0, 1}, indexCase{1, 4}, indexCase{2, -1}})
        EXPECT_EQ(s.run("AnimArrayGetStartingIndex", {mediaScript::address(mediaScript::kFree), c.n}), c.want) << c.n;
    EXPECT_EQ(s.run("AnimArrayGetStartingIndex", {0, 0}), -1);

    // The first two arguments form the event id, 1 x 65536 + 3, and the third selects the kind.
    // The script handles kind 16 only, so the global stays 0 here.
    s.run("AnimOnFrame", {1, 3, 0}); // kind 17: no handler
    EXPECT_EQ(s.m.g(0), 0);
    s.run("AnimOnFrame", {1, 3, 1}); // kind 16, id 0x10003
    EXPECT_EQ(s.m.g(0), 7);
}

TEST_F(AnimBuiltins, VideoDoesNothingWithoutThePlugIn)
{
    // The file is really there, so the 0 from smkLoad cannot be put down to a missing clip.
    touch(root / "clip.txt", "3 2 ff8000 5");
    EXPECT_EQ(s.run("isSmkSupported"), 0);
    EXPECT_EQ(s.run("smkLoad", {s.text(mediaScript::kFree, "clip.txt"), 700, 0}), 0);
    EXPECT_TRUE(caches().videos.empty());
    for (char const* query : {"smkIsPlaying", "smkGetLoopMode", "smkGetFrameCount", "smkGetCurFrame"})
        EXPECT_EQ(s.run(query, {1}), 0) << query;
    EXPECT_EQ(s.run("smkGotoFrame", {1, 2}), 0);
}

} // namespace animbuiltins_unit
