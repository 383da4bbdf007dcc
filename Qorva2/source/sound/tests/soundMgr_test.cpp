// Who may start a sound, and the ids it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mSoundMgr.h"
#include "mSoundObj.h"

namespace soundMgr_test_unit {

namespace {

using Qor::mSndPlayParms;
using Qor::mSoundMgr;

struct streamSound : Qor::mSoundObj {
    streamSound() : mSoundObj(22050, 2, 16, false) {}
    std::size_t getDataLength() const override { return 0; }
};

// A backend that records what the gate asked of it.
struct fakeBackend : mSoundMgr {
    using mSoundMgr::play;
    // The tests set the first three fields as the backend's answers, and calls records requests in
    // order. The using declaration above is needed because the protected override would otherwise
    // hide the base's other play overloads.
    bool playing = false;
    unsigned long stream = 0;
    bool accepts = true;
    std::vector<std::string> calls;
    mSndPlayParms lastParms;

    bool anySoundPlaying() override { return playing; }
    unsigned long curStreamSound() override { return stream; }
    void stopAllSounds() override { calls.push_back("stopAll"); }
    void stop(unsigned long id) override { calls.push_back("stop " + std::to_string(id)); }

protected:
    bool play(Qor::mSoundObj*, bool loop, unsigned long id, mSndPlayParms& parms) override
    {
        calls.push_back("play " + std::to_string(id) + (loop ? " loop" : ""));
        // Copied, because the reference belongs to the caller and may not outlive the call.
        lastParms = parms;
        return accepts;
    }
};

TEST(SoundMgr, PlayGate)
{
    // In the expected calls "play N" stands for the id the row is given, known only at run time.
    // started and idUsed differ when the backend refuses: play returns 0, yet the counter has
    // moved.
    struct gateCase {
        char const* name;
        std::uint16_t flags;
        std::uint16_t userSettings;
        bool stream, playing, dontInterrupt, accepts;
        unsigned long currentStream;
        bool started; // an id comes back
        bool idUsed;  // the counter advanced
        std::vector<std::string> calls;
    };
    // With flags 1 a busy backend blocks or is stopped entirely. With 15 effects pass freely, and
    // only a second stream is refused or replaces the first. The off switch is bit 0x80: 0x80AA
    // has it, while 0x802A and 0x7F7F do not.
    std::vector<gateCase> const cases = {
        {"no sound", 0, 0x802A, false, false, false, true, 0, false, false, {}},
        {"available only", 1, 0x802A, false, false, false, true, 0, true, true, {"play N"}},
        {"user turned sound off", 15, 0x80AA, false, false, false, true, 0, false, false, {}},
        {"other user bits do not matter", 15, 0x7F7F, false, false, false, true, 0, true, true, {"play N"}},
        {"no mixing, busy, don't interrupt", 1, 0, false, true, true, true, 0, false, false, {}},
        {"no mixing, busy, interrupt", 1, 0, false, true, false, true, 0, true, true, {"stopAll", "play N"}},
        {"mixing, effect over a stream", 15, 0, false, true, true, true, 9, true, true, {"play N"}},
        {"mixing, second stream refused", 15, 0, true, true, true, true, 9, false, false, {}},
        {"mixing, second stream replaces", 15, 0, true, true, false, true, 9, true, true, {"stop 9", "play N"}},
        {"mixing, first stream", 15, 0, true, false, true, true, 0, true, true, {"play N"}},
        {"backend refuses: id spent", 15, 0, false, false, false, false, 0, false, true, {"play N"}},
    };
    Qor::mSoundEffect effect(8000, 1, 8, new unsigned char[1], 1);
    streamSound stream;
    for (auto const& c : cases) {
        // A fresh backend for each row, so the recorded calls start empty.
        fakeBackend mgr;
        mgr.flags = c.flags;
        mgr.userSettings = c.userSettings;
        mgr.playing = c.playing;
        mgr.stream = c.currentStream;
        mgr.accepts = c.accepts;
        // The id counter is static and shared by all managers, so earlier rows and tests have
        // moved it. Expected ids are therefore relative to this value.
        std::uint32_t before = mSoundMgr::nxtSndId;
        mSndPlayParms parms;
        unsigned long id =
            mgr.play(c.stream ? static_cast<Qor::mSoundObj*>(&stream) : &effect, false, c.dontInterrupt, parms);
        EXPECT_EQ(mSoundMgr::nxtSndId, before + (c.idUsed ? 1 : 0)) << c.name;
        // A new id is the counter after its increase, so 0 is left to mean that nothing started.
        EXPECT_EQ(id, c.started ? before + 1 : 0) << c.name;
        std::vector<std::string> want;
        for (auto s : c.calls)
            want.push_back(s == "play N" ? "play " + std::to_string(before + 1) : s);
        EXPECT_EQ(mgr.calls, want) << c.name;
    }
}

TEST(SoundMgr, IdsCountUpAndDefaultsReachTheBackend)
{
    fakeBackend mgr;
    mgr.flags = 15;
    Qor::mSoundEffect effect(8000, 1, 8, new unsigned char[1], 1);
    unsigned long first = mgr.play(&effect, true, false);
    EXPECT_EQ(mgr.play(&effect, false, false), first + 1);
    EXPECT_EQ(mgr.calls.front(), "play " + std::to_string(first) + " loop");
    EXPECT_EQ(mgr.lastParms.rate, 0u);
    EXPECT_EQ(mgr.lastParms.pan, 0);
    // play without parameters fills in rate 0, centre pan 0 and volume 255 before the backend sees
    // them.
    EXPECT_EQ(mgr.lastParms.volume, 255);
    mgr.userSettings |= mSoundMgr::userSoundOff;
    EXPECT_EQ(mgr.play(&effect, false, false), 0u);
    mgr.userSettings &= static_cast<std::uint16_t>(~mSoundMgr::userSoundOff);
    // first + 2, not + 3: the call made while sound was off returned before an id was taken.
    EXPECT_EQ(mgr.play(&effect, false, false), first + 2);
    EXPECT_EQ(mgr.getThingType(), 50);
    EXPECT_EQ(mSoundMgr().userSettings, 0x802A);
    // A new manager has no flags set, and as the first gate row shows, it starts nothing until
    // they are.
    EXPECT_EQ(mSoundMgr().flags, 0);
}

} // namespace

} // namespace soundMgr_test_unit
