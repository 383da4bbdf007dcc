// The platform sound manager over the mixer: frames are pulled by the test
// (no device), the end of an effect becomes one sound-finished event in the
// next main-loop step, and the dummy audio driver counts as a device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstdint>
#include <deque>
#include <vector>

#include "mApp.h"
#include "mEvent.h"
#include "mSoundObj.h"
#include "macSndMgr.h"

namespace sndBackend_test_unit {

namespace {

using namespace Qor;

// Checks how the sound manager plays, mixes, pauses, stops and reports sounds, using sources whose
// samples are known in advance. A test starts a sound with play, moves time forward with
// pullFrames or a dummy device, and then runs mApp::internalRunSIRQs, the step in which an ended
// sound turns into a seSoundDone event. soundDoneIds reads those events back and clearQueue
// deletes them. mEvent::evQueue and mApp::sound are shared by the whole process and point at
// locals of the running test, so a test that sets them nulls them again at its end.
mSoundEffect* tone(int frames, int value)
{
    auto* d = new unsigned char[static_cast<std::size_t>(frames) * 2];
    for (int i = 0; i < frames; i++) {
        // Low byte first: 1000 (0x03E8) is stored as E8 03, and -2000 as 30 F8.
        d[2 * i] = static_cast<unsigned char>(value);
        d[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    return new mSoundEffect(44100, 1, 16, d, static_cast<std::size_t>(frames) * 2);
}

// Lists the ids in queue order and leaves the events where they are, so a repeated call sees the
// same ones again until clearQueue runs.
std::vector<unsigned long> soundDoneIds()
{
    std::vector<unsigned long> ids;
    if (!mEvent::evQueue)
        return ids;
    // The queue holds mixed event types; the cast gives null for anything that is not an
    // mSysEvent. The sound's id travels as an integer inside the data pointer, which must not be
    // dereferenced.
    for (auto* e : *mEvent::evQueue)
        if (auto* s = dynamic_cast<mSysEvent*>(e); s && s->type == mSysEvent::seSoundDone)
            ids.push_back(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(s->data)));
    return ids;
}

// Nothing is popped here: the loop relies on an event's destructor taking it out of evQueue.
// Without that, front() would return the deleted event again.
void clearQueue()
{
    while (mEvent::evQueue && !mEvent::evQueue->empty())
        delete mEvent::evQueue->front();
}

TEST(SoundBackend, EffectEndPostsOneEventInTheNextStep)
{
    std::deque<mEvent*> queue;
    mEvent::evQueue = &queue;
    macSndMgr mgr(false);
    mApp::sound = &mgr;
    ASSERT_EQ(mgr.flags, 15);
    mSoundEffect* fx = tone(100, 1000);
    unsigned long id = mgr.play(fx, false, false);
    ASSERT_NE(id, 0u);
    // One reference belongs to the test and one to the manager for as long as the sound is active.
    EXPECT_EQ(fx->getRefCount(), 2);
    EXPECT_TRUE(mgr.isSoundPlaying(id));
    // 150 frames are pulled from a 100-frame effect, so the end falls inside a single pull and the
    // remainder must be silence.
    std::vector<std::int16_t> out(2 * 150);
    mgr.pullFrames(out.data(), 150);
    // The default volume is a gain of 255/256, not unity: 1000 becomes 996.
    EXPECT_EQ(out[0], 1000 * 255 / 256);
    EXPECT_EQ(out[2 * 99 + 1], 1000 * 255 / 256);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_TRUE(soundDoneIds().empty()); // nothing posted from the callback
    mApp::internalRunSIRQs();
    EXPECT_EQ(soundDoneIds(), std::vector<unsigned long>{id});
    EXPECT_FALSE(mgr.isSoundPlaying(id));
    // The main-loop step that posts the event also drops the manager's reference.
    EXPECT_EQ(fx->getRefCount(), 1);
    // A further pull and step must not report the same end twice; the first event is still queued,
    // so the count stays at 1.
    mgr.pullFrames(out.data(), 10);
    mApp::internalRunSIRQs();
    EXPECT_EQ(soundDoneIds().size(), 1u);
    clearQueue();
    fx->release();
    mApp::sound = nullptr;
    mEvent::evQueue = nullptr;
}

TEST(SoundBackend, StopPauseAndModifyByIdOnTheMixedOutput)
{
    macSndMgr mgr(false);
    mSoundEffect* a = tone(1000, 4000);
    mSoundEffect* b = tone(1000, -2000);
    mSndPlayParms loud;
    // This one loops, so it cannot run out while the other calls are tested.
    unsigned long ia = mgr.play(a, true, false, loud);
    unsigned long ib = mgr.play(b, false, false);
    std::vector<std::int16_t> out(2 * 4);
    mgr.pullFrames(out.data(), 4);
    // Each voice is scaled and truncated before the sum: 3984 + -1992 = 1992.
    EXPECT_EQ(out[0], 4000 * 255 / 256 + -2000 * 255 / 256);
    mSndPlayParms panned;
    panned.volume = 200;
    panned.pan = 64;
    mgr.modify(ia, panned);
    mgr.pause(ib, true);
    EXPECT_FALSE(mgr.isSoundPlaying(ib));
    EXPECT_TRUE(mgr.anySoundPlaying());
    mgr.pullFrames(out.data(), 4);
    // The paused voice adds nothing, so just the panned one remains. Volume 200 with pan 64 gives
    // gains of 99 left and 200 right, hence 1546 and 3125.
    EXPECT_EQ(out[0], 4000 * 99 / 256);
    EXPECT_EQ(out[1], 4000 * 200 / 256);
    mgr.stop(ia);
    mgr.stop(12345); // unknown ids are ignored
    mgr.pullFrames(out.data(), 4);
    EXPECT_EQ(out[0], 0);
    mgr.stopAllSounds();
    EXPECT_FALSE(mgr.anySoundPlaying());
    // References come back without a main-loop step, both for the sound stopped by id and for the
    // one that was still paused.
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
    a->release();
    b->release();
}

// A stream of 16-bit mono 44,100 Hz samples (frame i is i % 1000) that
// records every read.
struct fakeStream : mSoundStream {
    explicit fakeStream(std::size_t bytes) : length(bytes)
    {
        rate = 44100;
        channels = 1;
        bits = 16;
    }
    std::size_t getDataLength() const override { return length; }
    // Rewinds and logs -1, so that a rewind can be told apart from a read in the list.
    bool internalStartOfData() override
    {
        at = 0;
        reads.push_back(-1);
        return true;
    }
    // Gives at most what is left and logs the size, so a read at the end shows up as 0. Since at
    // grows by no more than length - at, the subtraction cannot wrap.
    std::size_t internalLoadData(void* buffer, unsigned long n) override
    {
        std::size_t k = std::min<std::size_t>(n, length - at);
        auto* p = static_cast<unsigned char*>(buffer);
        for (std::size_t i = 0; i < k; i++) {
            // Works from the absolute byte offset, so a read may begin in the middle of a sample:
            // even offsets give the low byte, odd ones the high byte.
            std::size_t frame = (at + i) / 2;
            p[i] = static_cast<unsigned char>((frame % 1000) >> ((at + i) % 2 * 8));
        }
        at += k;
        reads.push_back(static_cast<long>(k));
        return k;
    }
    bool internalAtEndOfData() const override { return at >= length; }
    mInputFile* internalGetFile() override { return nullptr; }
    std::int32_t internalGetStartOfData() const override { return 0; }
    std::size_t length, at = 0;
    std::vector<long> reads;
};

// Pulls frames in device-sized pieces, running the main-loop step between.
std::vector<std::int16_t> pullLeft(macSndMgr& mgr, int frames)
{
    std::vector<std::int16_t> left, out(2 * 1024);
    // Rounds up to whole pieces of 1024, so the result can be longer than asked for.
    for (int done = 0; done < frames; done += 1024) {
        mgr.pullFrames(out.data(), 1024);
        for (int i = 0; i < 1024; i++)
            left.push_back(out[2 * i]);
        mApp::internalRunSIRQs();
    }
    return left;
}

TEST(SoundBackend, StreamsReadInTwoBuffersAndLoopingRewinds)
{
    std::deque<mEvent*> queue;
    mEvent::evQueue = &queue;
    for (bool loop : {false, true}) {
        macSndMgr mgr(false);
        mApp::sound = &mgr;
        // 100,000 bytes are 50,000 frames: one full buffer of 65,536 bytes (32,768 frames) and a
        // rest of 34,464 bytes.
        fakeStream* s = new fakeStream(100000);
        mSndPlayParms unity;
        unsigned long id = mgr.play(s, loop, false, unity);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(mgr.curStreamSound(), id);
        // Both buffers are filled inside play, before any frame is pulled.
        EXPECT_EQ(s->reads, (std::vector<long>{-1, 65536, 34464}));
        // 61,440 frames run past the end at 50,000, far enough to show either the silence or the
        // second round.
        std::vector<std::int16_t> left = pullLeft(mgr, 60 * 1024);
        // 32767 and 32768 lie on either side of the change of buffers, and 49999 is the last
        // frame; a gap or a repeat there would shift the values.
        for (int i : {0, 999, 32767, 32768, 49999})
            EXPECT_EQ(left[static_cast<std::size_t>(i)], (i % 1000) * 255 / 256) << i << (loop ? " loop" : "");
        if (loop) {
            // The empty read marks the end; looping answers it with a rewind and two more reads.
            EXPECT_EQ(s->reads, (std::vector<long>{-1, 65536, 34464, 0, -1, 65536, 34464}));
            EXPECT_EQ(left[50000 + 7], 7 * 255 / 256);
            EXPECT_TRUE(mgr.isSoundPlaying(id));
            EXPECT_TRUE(soundDoneIds().empty());
        } else {
            EXPECT_EQ(s->reads, (std::vector<long>{-1, 65536, 34464, 0}));
            EXPECT_EQ(left[50001], 0);
            EXPECT_EQ(soundDoneIds(), std::vector<unsigned long>{id});
            EXPECT_EQ(mgr.curStreamSound(), 0u);
        }
        clearQueue();
        mgr.stopAllSounds();
        s->release();
        mApp::sound = nullptr;
    }
    mEvent::evQueue = nullptr;
}

TEST(SoundBackend, PausingAStreamFreesTheSlot)
{
    macSndMgr mgr(false);
    fakeStream* a = new fakeStream(1000);
    fakeStream* b = new fakeStream(1000);
    unsigned long ia = mgr.play(a, true, true);
    ASSERT_NE(ia, 0u);
    // One stream plays at a time, and a refused play returns 0 instead of an id.
    EXPECT_EQ(mgr.play(b, true, true), 0u); // the slot is taken
    mgr.pause(ia, true);
    EXPECT_EQ(mgr.curStreamSound(), 0u);
    unsigned long ib = mgr.play(b, true, true);
    ASSERT_NE(ib, 0u);
    mgr.pause(ia, false); // resuming takes the slot back
    EXPECT_EQ(mgr.curStreamSound(), ia);
    // Resuming a stream stops the one that had taken the slot meanwhile.
    EXPECT_FALSE(mgr.isSoundPlaying(ib));
    EXPECT_TRUE(mgr.isSoundPlaying(ia));
    mgr.stopAllSounds();
    EXPECT_EQ(mgr.curStreamSound(), 0u);
    a->release();
    b->release();
}

TEST(SoundBackend, DummyDriverIsADeviceAndSoundOffStartsNothing)
{
    {
        macSndMgr mgr; // SDL_AUDIODRIVER=dummy in the test environment
        EXPECT_EQ(mgr.flags, 15);
        EXPECT_GE(mgr.completionIRQ, 0);
    }
    macSndMgr none(false);
    none.flags = 0;
    mSoundEffect* fx = tone(10, 1);
    // The counter is static and earlier tests may have moved it, so it is compared with its value
    // just before the call.
    std::uint32_t before = mSoundMgr::nxtSndId;
    EXPECT_EQ(none.play(fx, false, false), 0u);
    EXPECT_EQ(mSoundMgr::nxtSndId, before);
    fx->release();
}

// An open device wakes its thread many times a second even with nothing to
// play: it closes after a quiet spell, and a sound that starts later (new,
// or resumed from a pause) opens it again and is mixed to its last frame,
// which the sound-finished event shows. Then the device closes again.
TEST(SoundBackend, AQuietDeviceClosesAndTheNextSoundPlaysInFull)
{
    std::deque<mEvent*> queue;
    mEvent::evQueue = &queue;
    macSndMgr mgr; // SDL_AUDIODRIVER=dummy: a device that pulls in real time
    ASSERT_TRUE(mgr.hasDevice());
    mApp::sound = &mgr;
    // About 46 ms at 44,100 Hz, to keep the waits short.
    mgr.quietFrames = 2048;
    // Polls for up to 500 steps of 10 ms, about 5 seconds, and runs the main-loop step each time
    // because ended sounds are reported there. Returns the condition's final value.
    auto waitFor = [](auto const& done) {
        for (int i = 0; i < 500 && !done(); i++) {
            mApp::internalRunSIRQs();
            ::usleep(10000);
        }
        return done();
    };
    EXPECT_TRUE(waitFor([&] { return !mgr.deviceRunning(); })) << "the device stays open with nothing to play";
    struct row {
        char const* how;
        bool pausedFirst;
    };
    for (row const r : {row{"played", false}, row{"resumed", true}}) {
        mSoundEffect* fx = tone(6000, 1234);
        unsigned long const id = mgr.play(fx, false, false);
        ASSERT_NE(id, 0u) << r.how;
        // No main-loop step has run since play, so play itself must have opened the device.
        EXPECT_TRUE(mgr.deviceRunning()) << r.how;
        if (r.pausedFirst) {
            mgr.pause(id, true);
            EXPECT_TRUE(waitFor([&] { return !mgr.deviceRunning(); })) << "a paused sound keeps the device open";
            mgr.pause(id, false);
            EXPECT_TRUE(mgr.deviceRunning()) << r.how;
        }
        EXPECT_TRUE(waitFor([&] { return soundDoneIds() == std::vector<unsigned long>{id}; }))
            << r.how << ": the sound never reached its end";
        EXPECT_TRUE(waitFor([&] { return !mgr.deviceRunning(); })) << r.how << ": the device stays open after it";
        // The next round compares the whole list with its single id, so this round's event has to
        // go.
        clearQueue();
        fx->release();
    }
    mApp::sound = nullptr;
    mEvent::evQueue = nullptr;
}

// Without a sound device the system's sound library would fill the console
// with its own complaints: one line says that sound is off instead.
TEST(SoundBackend, NoDeviceIsOneLineOnTheConsole)
{
    char const* was = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer from getenv; later, was serves just to tell
    // whether the variable was set.
    std::string const driver = was ? was : "";
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    char path[] = "/tmp/qvsoundXXXXXX";
    int const fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    // Text buffered earlier must reach the real console before descriptor 2 is switched, or it
    // would be counted below. Switching the descriptor also catches libraries that write to it
    // directly.
    std::fflush(stderr);
    int const console = ::dup(2);
    ::dup2(fd, 2);
    bool device = false;
    {
        // The inner scope destroys the manager while output is still captured, so messages from
        // its shutdown count too.
        macSndMgr mgr;
        device = mgr.hasDevice();
    }
    std::fflush(stderr);
    ::dup2(console, 2);
    ::close(console);
    std::string printed;
    char buf[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        printed.append(buf, std::size_t(n));
    ::close(fd);
    ::unlink(path);
    if (was)
        ::setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
    // Skips after the console, the file and the environment are restored, so later tests are
    // unaffected.
    if (device)
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(printed.rfind("Sound is off: no sound device", 0), 0u) << printed;
}

} // namespace

} // namespace sndBackend_test_unit
