// The "StM2" player over files written by the test kit, on the manual
// clock: header errors, the clocked advance skipping frames but not their
// sounds, seeking, scaling, frame time changes, the end events, hostile
// frames, and every picture type decoded to the expected pixels.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "animTestKit.h"
#include "mAnimStream.h"
#include "mBitmap.h"
#include "mError.h"
#include "mSprite.h"
#include "stm2Writer.h"
#include "sourceEnvironment.h"

namespace animStream_test_unit {

// Its suite brings the framework application up itself (animkit::AnimTest).
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

namespace {

using namespace Qor;

// Runs mAnimStream over files built in memory and compares sprites, sounds and queued events with
// known numbers. A test fills an stm2::file, often through stm2::numbered, and open writes it and
// returns a heap player with id 77 that the test gives back with release. From there the player
// either runs on the manual clock, through run, advance and tick, or is stepped by hand after
// start and resume. The X position of sprite 0 tells which frame is up, and the length of a played
// sound tells which frame it belongs to.
class AnimStream : public animkit::AnimTest {
protected:
    std::string put(stm2::bytes const& b, const char* name = "a.stm2")
    {
        std::string path = app.home + "/" + name;
        testkit::writeFile(path, std::string(b.begin(), b.end()));
        return path;
    }
    mAnimStream* open(stm2::file const& f) { return new mAnimStream(put(f.write()).c_str(), nullptr, 77, 0); }
    // Frames whose sounds were played, in order (frame i's sound has i + 1 samples).
    std::vector<int> soundFrames() const
    {
        std::vector<int> v;
        // Lengths are in bytes and a sample takes two: 8 bytes are 4 samples, which is the sound
        // of frame 3.
        for (std::size_t n : sound.lengths)
            v.push_back(static_cast<int>(n / 2) - 1);
        return v;
    }
    // Looks only at events still waiting in the queue, so it has to be called before a tick
    // delivers them. The animation's id travels in the event's data pointer.
    static std::vector<int> animEvents(int type)
    {
        std::vector<int> ids;
        for (mEvent* e : *mEvent::evQueue)
            if (auto* s = dynamic_cast<mSysEvent*>(e); s && s->type == type)
                ids.push_back(static_cast<int>(reinterpret_cast<std::uintptr_t>(s->data)));
        return ids;
    }
    static int shownFrame(mAnimStream* s) { return s->getSprite(0)->getPosition().x; }
};

TEST_F(AnimStream, HeaderErrors)
{
    struct errorCase {
        const char* name;
        stm2::bytes data;
        const char* message;
        int value;
    };
    // The two versions tried lie directly on either side of 0x00010001.
    auto withVersion = [](std::uint32_t v) {
        stm2::file f = stm2::numbered(1);
        f.version = v;
        return f.write();
    };
    stm2::file many = stm2::numbered(1);
    many.globals.assign(51, stm2::sound{3, false, stm2::wav(4)});
    stm2::file badSound = stm2::numbered(1);
    // The first sound is in order and the second has a bad type; the error value expected below,
    // 1, is the zero-based index of the bad one.
    badSound.globals = {stm2::sound{3, false, stm2::wav(4)}, stm2::sound{9, false, stm2::wav(4)}};
    stm2::bytes shortHeader = stm2::numbered(1).write();
    // Twenty bytes still hold the file type, so the error comes from the incomplete header and not
    // from the type check.
    shortHeader.resize(20);
    std::vector<errorCase> cases{
        {"too short", {'S', 't', 'M'}, "Invalid Anim Stream File! - too short!", 0},
        {"bad type", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "Unsupported Anim Stream file - bad type", 0},
        {"version below", withVersion(0x00010000), "Invalid mAS file!", 0},
        {"version above", withVersion(0x00010002), "Invalid mAS file!", 0},
        {"short header", shortHeader, "Invalid mAS file!", 0},
        {"51 global sounds", many.write(), "Invalid mAS file!", 0},
        {"bad global sound", badSound.write(), "Invalid Anim Stream global sound!", 1},
    };
    for (errorCase const& c : cases) {
        try {
            mAnimStream s(put(c.data).c_str(), nullptr, 1, 0);
            ADD_FAILURE() << c.name << ": opened";
        } catch (mError const& e) {
            EXPECT_STREQ(e.getMessage(), c.message) << c.name;
            EXPECT_EQ(e.getValue(), c.value) << c.name;
        }
    }
    // Fifty global sounds are still accepted, the counterpart of the 51 refused above.
    stm2::file fifty = stm2::numbered(1);
    fifty.globals.assign(50, stm2::sound{3, true, stm2::wav(4)});
    mAnimStream* s = open(fifty);
    EXPECT_EQ(s->getGlobalSoundCount(), 50);
    EXPECT_EQ(s->getSize().width, 200);
    s->release();
}

TEST_F(AnimStream, ClockedAdvanceSkipsFramesButPlaysEverySound)
{
    mAnimStream* s = open(stm2::numbered(11));
    s->run();
    std::vector<int> shown;
    // At 100 ms a frame, looks at 0, 250, 500, 750 and 1000 ms fall on frames 0, 2, 5, 7 and 10.
    // The fifth pass reaches the last frame and stops the player, so the sixth does not run.
    for (int i = 0; i < 6 && s->getPlayState() == mAnimStream::psPlaying; i++) {
        tick(1);
        shown.push_back(shownFrame(s));
        advance(250);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 5, 7, 10}));
    EXPECT_EQ(soundFrames(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(s->getPlayState(), mAnimStream::psStopped);
    // Checked before the next tick, while the event is still queued.
    EXPECT_EQ(animEvents(mSysEvent::seAnimDone), std::vector<int>{77});
    tick(2);
    EXPECT_TRUE(animEvents(mSysEvent::seAnimDone).empty()); // delivered once, not again
    s->release();
}

TEST_F(AnimStream, EmptyFileNeverStartsPlaying)
{
    mAnimStream* s = open(stm2::numbered(0));
    s->run();
    EXPECT_EQ(s->getPlayState(), mAnimStream::psEndOfData);
    EXPECT_EQ(s->release(), 0); // run gave its reference back at once
}

TEST_F(AnimStream, SeekingForwardPlaysPassedSoundsBackwardNone)
{
    mAnimStream* s = open(stm2::numbered(12));
    s->start();
    s->resume();
    EXPECT_TRUE(s->frameAdvance(mAnimStream::scNextFrame));
    EXPECT_TRUE(s->frameAdvance(mAnimStream::scNextFrame));
    EXPECT_TRUE(s->frameAdvance(mAnimStream::scNextFrame));
    EXPECT_EQ(shownFrame(s), 2);
    // Drops the sounds of frames 0 to 2, so that the list holds only what the seek itself plays.
    sound.lengths.clear();
    EXPECT_TRUE(s->seekFrame(10));
    EXPECT_EQ(shownFrame(s), 10);
    EXPECT_EQ(soundFrames(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    sound.lengths.clear();
    EXPECT_TRUE(s->seekFrame(0));
    EXPECT_EQ(shownFrame(s), 0);
    EXPECT_EQ(s->getCurFrame(), 0);
    EXPECT_TRUE(soundFrames().empty());
    // Frame 0 is already up, so there is nothing to seek and the call says so.
    EXPECT_FALSE(s->seekFrame(0));
    EXPECT_TRUE(s->seekFrame(99)); // limited to the last frame
    EXPECT_EQ(shownFrame(s), 11);
    s->release();
}

TEST_F(AnimStream, SoundsOfFramesPassedUnseenStillPlay)
{
    mAnimStream* s = open(stm2::numbered(12));
    s->start();
    s->resume();
    EXPECT_TRUE(s->frameAdvance(mAnimStream::scNextFrame));
    EXPECT_TRUE(s->frameAdvance(mAnimStream::scNextFrame));
    EXPECT_EQ(shownFrame(s), 1);
    // Frame 2 waits in the buffer with its sound; new play parameters make
    // its pictures again and keep the sound for it.
    sound.lengths.clear();
    // The scale changes while frame 2 is decoded but not yet shown, so its pictures must be made
    // again at the new size.
    s->setScaleFactor(50);
    EXPECT_TRUE(s->frameAdvance(mAnimStream::scNextFrame));
    EXPECT_EQ(s->getCurFrame(), 2);
    EXPECT_EQ(soundFrames(), std::vector<int>{2});
    // Going back drops the buffered frame 3 but not its sound.
    sound.lengths.clear();
    EXPECT_TRUE(s->seekFrame(0));
    EXPECT_EQ(s->getCurFrame(), 0);
    EXPECT_EQ(soundFrames(), std::vector<int>{3});
    // Stopping puts the last frame up; the frames passed on the way play
    // their sounds as any forward seek does.
    sound.lengths.clear();
    // The player is on frame 0 again, so the way to frame 11 passes frames 2 and 3 once more and
    // their sounds play a second time.
    s->stop();
    EXPECT_EQ(s->getCurFrame(), 11);
    EXPECT_EQ(soundFrames(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    s->release();
}

TEST_F(AnimStream, ScaleFactorScalesSizeAndPosition)
{
    stm2::file f;
    f.frames.push_back(stm2::frame{std::nullopt, {stm2::solid16(20, 10, 101, 61, 0x03E0)}});
    mAnimStream* s = open(f);
    s->start();
    s->setScaleFactor(50);
    s->resume();
    s->frameAdvance(mAnimStream::scNextFrame);
    mSprite* sp = s->getSprite(0);
    ASSERT_NE(sp->getBitmap(), nullptr);
    // Half of 101 x 61 is 50.5 x 30.5, and the fractions are dropped. The position is scaled too,
    // from 20, 10 to 10, 5.
    EXPECT_EQ(sp->getBitmap()->getSize().width, 50);
    EXPECT_EQ(sp->getBitmap()->getSize().height, 30);
    EXPECT_EQ(sp->getPosition().x, 10);
    EXPECT_EQ(sp->getPosition().y, 5);
    // At 0 percent nothing is left to draw and the sprite loses its bitmap. Going back to 100
    // restores it without another advance, so the player can make the current frame's pictures
    // again.
    s->setScaleFactor(0);
    EXPECT_EQ(sp->getBitmap(), nullptr);
    s->setScaleFactor(100);
    EXPECT_EQ(sp->getBitmap()->getSize().width, 101);
    s->release();

    // The factor is an unsigned percent: 32768 enlarges 327 times.
    stm2::file small;
    small.frames.push_back(stm2::frame{std::nullopt, {stm2::solid16(1, 1, 2, 1, 0x03E0)}});
    s = open(small);
    s->start();
    s->setScaleFactor(32768);
    s->resume();
    s->frameAdvance(mAnimStream::scNextFrame);
    sp = s->getSprite(0);
    ASSERT_NE(sp->getBitmap(), nullptr);
    // 2 * 32768 / 100 is 655.36 and 1 * 32768 / 100 is 327.68, both cut to whole pixels. Read as a
    // signed 16-bit number, the factor would be negative.
    EXPECT_EQ(sp->getBitmap()->getSize(), mSize<short>(655, 327));
    EXPECT_EQ(sp->getPosition(), mPoint<short>(327, 327));
    s->release();
}

TEST_F(AnimStream, NewFrameTimeKeepsThePlaceInFrames)
{
    mAnimStream* s = open(stm2::numbered(30));
    s->run();
    tick(1);
    advance(1000);
    tick(1);
    EXPECT_EQ(s->getCurFrame(), 10);
    // Returns the previous frame time. Dividing the 1000 ms already played by the new 200 would
    // put the player back on frame 5; it has to stay on frame 10.
    EXPECT_EQ(s->setFrameTime(200), 100);
    tick(1);
    EXPECT_EQ(s->getCurFrame(), 10);
    // From the change on, frame 10 lasts a full 200 ms: after 199 it is still up, and one more
    // brings frame 11.
    advance(199);
    tick(1);
    EXPECT_EQ(s->getCurFrame(), 10);
    advance(1);
    tick(1);
    EXPECT_EQ(s->getCurFrame(), 11);
    s->stop();
    EXPECT_TRUE(animEvents(mSysEvent::seAnimDone).empty()); // stop posts nothing
    EXPECT_EQ(s->getCurFrame(), 29);                        // the last frame is put on display
    EXPECT_EQ(s->getPlayState(), mAnimStream::psStopped);
    s->release();
}

TEST_F(AnimStream, SoundOffStopsWhatPlaysAndOnDoesNotRestart)
{
    mAnimStream* s = open(stm2::numbered(3));
    s->start();
    s->resume();
    s->frameAdvance(mAnimStream::scNextFrame);
    // One advance has put frame 0 up and started its sound, so there is something for the switch
    // to stop.
    ASSERT_EQ(sound.playing.size(), 1u);
    s->setSoundEnabled(false);
    EXPECT_TRUE(sound.playing.empty());
    s->setSoundEnabled(true);
    EXPECT_TRUE(sound.playing.empty());
    s->release();
}

TEST_F(AnimStream, HostileFramesAbortThePlayback)
{
    auto picture = [](unsigned type, unsigned w, unsigned h, std::size_t bytes) {
        return stm2::sized(type, w, h, stm2::bytes(bytes, 0));
    };
    struct frameCase {
        const char* name;
        stm2::frame bad;
    };
    stm2::frame tooMany;
    tooMany.pictures.assign(33, stm2::solid16(0, 0, 1, 1, 0));
    stm2::picture shortAlpha = stm2::solid16(0, 0, 4, 4, 0);
    shortAlpha.alpha = stm2::bytes(15, 0xFF);
    // The short pictures each lack a single byte. A 4 x 4 picture needs 32 bytes at 16 bits, 512
    // of palette plus 16 indices when indexed, 64 at 32 bits, 48 at 24 bits and 16 for its alpha.
    std::vector<frameCase> cases{
        {"33 pictures", tooMany},
        {"short 16-bit", stm2::frame{std::nullopt, {picture(1, 4, 4, 31)}}},
        {"short indexed", stm2::frame{std::nullopt, {picture(0, 4, 4, 512 + 15)}}},
        {"short 32-bit", stm2::frame{std::nullopt, {picture(24, 4, 4, 63)}}},
        {"short 24-bit row", stm2::frame{std::nullopt, {picture(25, 4, 4, 47)}}},
        {"not a JPEG", stm2::frame{std::nullopt, {picture(13, 4, 4, 100)}}},
        {"unknown type", stm2::frame{std::nullopt, {picture(7, 1, 1, 2)}}},
        {"short alpha", stm2::frame{std::nullopt, {shortAlpha}}},
        {"bad frame sound", stm2::frame{stm2::sound{3, false, stm2::bytes{'R', 'I', 'F', 'F'}}, {}}},
    };
    for (frameCase const& c : cases) {
        stm2::file f = stm2::numbered(2);
        // Goes in behind two good frames, as frame 2.
        f.frames.push_back(c.bad);
        mAnimStream* s = open(f);
        s->start();
        s->resume();
        EXPECT_TRUE(s->frameAdvance(mAnimStream::scNextFrame)) << c.name;
        // This advance fails although frame 1 is good, because the player reads one frame ahead
        // and meets the bad frame 2 while putting up frame 1.
        EXPECT_FALSE(s->frameAdvance(mAnimStream::scNextFrame)) << c.name;
        EXPECT_EQ(s->getPlayState(), mAnimStream::psAborted) << c.name;
        EXPECT_EQ(animEvents(mSysEvent::seAnimAborted), std::vector<int>{77}) << c.name;
        s->start(); // no restart after an abort
        EXPECT_EQ(s->getPlayState(), mAnimStream::psAborted) << c.name;
        s->release();
        // Empties the event queue between cases. An abort event left over from this one would make
        // the next case find two ids instead of one.
        TearDown();
        SetUp();
    }
}

// Compresses a picture of one colour to a JPEG in memory, writing the same row h times. The colour
// must hold as many bytes as there are components, 1 for grey or 3 for RGB.
stm2::bytes jpegFile(int w, int h, int components, unsigned char const* colour)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer of size 0 makes libjpeg allocate the output itself, so it is freed here with
    // std::free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also set a
    // quality, so the 100 has to come after them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    stm2::bytes row;
    for (int x = 0; x < w; x++)
        row.insert(row.end(), colour, colour + components);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The buffer and its size are final only after jpeg_finish_compress, as the library may move
    // the buffer while it grows.
    stm2::bytes file(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return file;
}

TEST_F(AnimStream, EveryPictureTypeDecodesToItsPixels)
{
    stm2::frame fr;
    stm2::bytes indexed; // the palette, then the two pixels' indices
    // Two palette entries differ from black: 5 is full blue and 9 full red, with 5 bits to a
    // channel. Pixels 0 and 1 use them, so a wrong index or channel order shows up at once.
    for (unsigned i = 0; i < 256; i++)
        stm2::le16(indexed, i == 5 ? 0x001F : i == 9 ? 0x7C00 : 0);
    indexed.push_back(5);
    indexed.push_back(9);
    fr.pictures.push_back(stm2::sized(0, 2, 1, indexed));
    fr.pictures.push_back(stm2::solid16(0, 0, 2, 1, 0x03E0));
    stm2::bytes argb;
    stm2::le32(argb, 0xFF102030u);
    stm2::le32(argb, 0x80405060u);
    fr.pictures.push_back(stm2::sized(24, 2, 1, argb));
    // Three bytes a pixel with blue first: 01 02 03 must come back as 0x030201. The separate alpha
    // bytes are masked out of the comparison below.
    fr.pictures.push_back(stm2::sized(25, 2, 1, {0x01, 0x02, 0x03, 0xAA, 0xBB, 0xCC}, stm2::bytes{0x11, 0x22}));
    unsigned char grey = 200, red[3] = {255, 0, 0};
    stm2::picture jg = stm2::sized(13, 8, 8, jpegFile(8, 8, 1, &grey));
    fr.pictures.push_back(jg);
    stm2::picture jc = jg;
    jc.pixels = jpegFile(8, 8, 3, red);
    fr.pictures.push_back(jc);
    stm2::picture wrongSize = jc;
    // Only the record's width changes; the JPEG inside stays 8 x 8, so the two disagree.
    wrongSize.w = 16;
    stm2::file f;
    f.frames = {fr, stm2::frame{std::nullopt, {wrongSize}}};
    mAnimStream* s = open(f);
    s->start();
    s->resume();
    s->frameAdvance(mAnimStream::scNextFrame);
    auto pixel = [&](int sprite, int x) {
        mBitmap* b = s->getSprite(sprite)->getBitmap();
        // The value for a missing bitmap matches none of the colours expected below, so the check
        // fails instead of reading through null.
        return b ? b->getPixel(mPoint<short>(static_cast<short>(x), 0)).value : 0xDEADu;
    };
    EXPECT_EQ(s->getSprite(0)->getBitmap()->getPixelFormat(), mBitmap::pf8Bit);
    EXPECT_EQ(pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixel(0, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
    // Compared without a mask, so the alpha byte must survive as well, and the colours must not be
    // multiplied by it.
    EXPECT_EQ(pixel(2, 0), 0xFF102030u);
    EXPECT_EQ(pixel(2, 1), 0x80405060u);
    EXPECT_EQ(pixel(3, 0) & 0xFFFFFF, 0x030201u);
    EXPECT_EQ(pixel(3, 1) & 0xFFFFFF, 0xCCBBAAu);
    EXPECT_EQ(s->getSprite(4)->getBitmap()->getPixelFormat(), mBitmap::pf8Bit);
    // JPEG is lossy even at quality 100, so grey and red are checked within a margin. A grey JPEG
    // becomes an 8-bit bitmap and a colour one a 16-bit bitmap.
    EXPECT_NEAR(static_cast<int>(pixel(4, 3) & 0xFF), 200, 2);
    EXPECT_EQ(s->getSprite(5)->getBitmap()->getPixelFormat(), mBitmap::pf16Bit);
    EXPECT_GE((pixel(5, 3) >> 16) & 0xFF, 0xF0u);
    EXPECT_LE((pixel(5, 3) >> 8) & 0xFF, 0x10u);
    // A JPEG of another size than its record fails its frame.
    EXPECT_FALSE(s->frameAdvance(mAnimStream::scNextFrame));
    EXPECT_EQ(s->getPlayState(), mAnimStream::psAborted);
    s->release();
}

} // namespace

} // namespace animStream_test_unit
