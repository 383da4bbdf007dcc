// The sound built-ins as a script calls them: archive sounds once, repeated
// while the caller sleeps, or stopped; retuning and asking after playing
// sounds; sound lengths; and sounds streamed from files the script names.
#include "mediaKit.h"

namespace soundbuiltins_unit {

using namespace mediakit;

class SoundBuiltins : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        play(s);
        sounds("wubrikol/stdsnda.sui", {1500, 200});
    }
    mediaScript s{
        ".func 3 repeat\n  mov r1, #0\n  mov r2, #9\n  mov r3, #0\n  mov r4, #0\n  mov r5, #2\n  mov r63, #5\n"
        "  call client.play_sound\n  mov [g+0], r63\n  mov [g+4], #1\n  ret\n.event 1 3 repeat\n"};
};

TEST_F(SoundBuiltins, PlaySoundStopsAllButTheAmbientAndPlaysItsEntry)
{
    parts().sndIdList = {70, 71};
    ClientSoundMgr::SetBackgroundSoundId(session(), 71);
    mgr.playing = {70, 71};
    s.put(mediaScript::kFree, {1});
    s.run("PlaySound", {1, mediaScript::address(mediaScript::kFree)});
    EXPECT_EQ(mgr.stopped, (std::vector<unsigned long>{70}));
    EXPECT_EQ(parts().sndIdList, (std::list<uint32_t>{71}));
    EXPECT_TRUE(mgr.started.empty());

    s.put(mediaScript::kFree, {0, 9, 1});
    s.run("PlaySound", {3, mediaScript::address(mediaScript::kFree)});
    ASSERT_EQ(mgr.started.size(), 1u);
    EXPECT_EQ(mgr.volumes.back(), 255);
    EXPECT_EQ(parts().sndIdList.back(), mgr.started.back().first);

    session().userinfo.soundFlags = 0x8; // script sounds off
    s.run("PlaySound", {3, mediaScript::address(mediaScript::kFree)});
    EXPECT_EQ(mgr.started.size(), 1u);
}

TEST_F(SoundBuiltins, PlaySoundListAnswersTheIdOrNothing)
{
    struct playCase {
        std::vector<int32_t> words;
        int16_t options;
        bool plays;
        int volume;
    };
    playCase const cases[] = {
        {{0, 9, 0}, 0x4, true, 255},               // flag, archive, entry: full volume
        {{0, 9, 1, 0, 0, 0x140}, 0x4, true, 0x40}, // volume is the low byte
        {{0, 9}, 0x4, false, 0},                   // fewer than two words after the flag
        {{0, 9, 7}, 0x4, false, 0},                // no such entry
        {{0, 9, 70000}, 0x4, false, 0},            // no entry number of the archive
        {{0, 12, 0}, 0x4, false, 0},               // no such archive
        {{0, 9, 0}, 0x8, false, 0},                // script sounds off
    };
    for (playCase const& c : cases) {
        session().userinfo.soundFlags = c.options;
        size_t before = mgr.started.size();
        int32_t id = s.run("play_sound", c.words, true);
        EXPECT_EQ(mgr.started.size() - before, c.plays ? 1u : 0u) << c.words.size() << " " << c.words[2];
        if (c.plays) {
            EXPECT_EQ(uint32_t(id), mgr.started.back().first);
            EXPECT_EQ(mgr.volumes.back(), c.volume);
        } else {
            EXPECT_EQ(id, 0);
        }
    }
}

TEST_F(SoundBuiltins, ARepeatedSoundSuspendsItsCallerForEveryRepeat)
{
    s.m.vm.dispatchRTEvent(1, 3, 0, 0, 0);
    ASSERT_EQ(mgr.started.size(), 1u);
    s.m.timers.advance(2999);
    EXPECT_EQ(s.m.g(4), 0);
    s.m.timers.advance(1);
    EXPECT_EQ(s.m.g(4), 1);
    EXPECT_EQ(s.m.g(0), 0); // a repeat answers 0

    // A repeat is asked of the sound even with script sounds off: the
    // player's gate decides, and the caller still waits.
    session().userinfo.soundFlags = 0;
    s.put(0, {7, 0});
    s.m.vm.dispatchRTEvent(1, 3, 0, 0, 0);
    EXPECT_EQ(mgr.started.size(), 1u);
    EXPECT_EQ(s.m.g(4), 1); // a sleep only follows a sound that was had
}

TEST_F(SoundBuiltins, KillQueryAndRetune)
{
    int32_t id = s.run("play_sound", {0, 9, 1}, true);
    ASSERT_NE(id, 0);
    EXPECT_EQ(s.run("IsSoundPlaying", {id}), 1);
    EXPECT_EQ(s.run("IsSoundPlaying", {id + 1}), 0);

    struct tuneCase {
        int32_t volume, pan, rate;
        int wantVolume, wantPan;
    };
    tuneCase const cases[] = {{300, 5, 11025, 255, 5}, {-5, -20, 0, 0, -20}, {128, 0x1FF, 7, 128, -1}};
    for (tuneCase const& c : cases)
        s.run("ChangeSoundParam", {id, c.volume, c.pan, c.rate});
    ASSERT_EQ(mgr.changes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mgr.changes[i].id, unsigned(id));
        EXPECT_EQ(mgr.changes[i].volume, cases[i].wantVolume);
        EXPECT_EQ(mgr.changes[i].pan, cases[i].wantPan);
        EXPECT_EQ(mgr.changes[i].rate, uint32_t(cases[i].rate));
    }
    s.run("ChangeSoundParam", {id + 1, 10, 0, 0}); // not playing: left alone
    EXPECT_EQ(mgr.changes.size(), 3u);

    s.run("IndicateBackgroundSound", {id});
    EXPECT_EQ(parts().backgroundSndId, uint32_t(id));
    s.run("StopAllSounds");
    EXPECT_EQ(s.run("IsSoundPlaying", {id}), 1); // the background sound is spared
    s.run("killSound", {id});
    EXPECT_EQ(s.run("IsSoundPlaying", {id}), 0);
    EXPECT_TRUE(parts().sndIdList.empty());

    Qor::mApp::sound = nullptr; // without a manager nothing happens
    EXPECT_EQ(s.run("IsSoundPlaying", {id}), 0);
    s.run("ChangeSoundParam", {id, 1, 1, 1});
    s.run("killSound", {id});
    Qor::mApp::sound = &mgr;
}

TEST_F(SoundBuiltins, SoundLengthLeavesTheResultAloneWithoutASound)
{
    EXPECT_EQ(s.run("GetSoundLength", {9, 0}), 1500);
    EXPECT_EQ(s.run("GetSoundLength", {9, 1}), 200);
    EXPECT_EQ(s.run("GetSoundLength", {9, 5}), -12345);
    EXPECT_EQ(s.run("GetSoundLength", {12, 0}), -12345);
    EXPECT_EQ(s.run("GetSoundLength", {9, -70000}), -12345);
}

TEST_F(SoundBuiltins, DiskSoundsOpenOnlyRelativeNames)
{
    touch(root / "clips/hum.wav", waveBytes(100));
    struct nameCase {
        std::string name;
        bool opens;
    };
    nameCase const cases[] = {{"clips/hum.wav", true},
                              {"../clips/hum.wav", false},
                              {"clips/../clips/hum.wav", false},
                              {root / "clips/hum.wav", false},
                              {"", false},
                              {"clips/none.wav", false}};
    for (nameCase const& c : cases)
        EXPECT_EQ(s.run("loaddisksound", {s.text(mediaScript::kFree, c.name)}) != 0, c.opens) << c.name;
    EXPECT_EQ(s.run("loaddisksound", {0}), 0);

    int32_t h = s.run("loaddisksound", {s.text(mediaScript::kFree, "clips/hum.wav")});
    ASSERT_NE(h, 0);
    session().userinfo.soundFlags = 0;
    EXPECT_EQ(s.run("playdisksound", {h, 1}), 0);
    session().userinfo.soundFlags = 0x4;
    int32_t id = s.run("playdisksound", {h, 1});
    EXPECT_NE(id, 0);
    EXPECT_EQ(s.run("playdisksound", {h + 1, 0}), 0);
    s.run("freedisksound", {h});
    s.run("freedisksound", {h}); // a second free finds nothing
    EXPECT_EQ(s.run("playdisksound", {h, 0}), 0);

    mgr.flags = 14; // the manager is off: nothing opens
    EXPECT_EQ(s.run("loaddisksound", {s.text(mediaScript::kFree, "clips/hum.wav")}), 0);
}

} // namespace soundbuiltins_unit
