// The client's sounds on the manual clock with a recording sound manager:
// option gates, the ambient loop and its bumps, the three-part sound and the
// sound track of animations.
#include "clientTestKit.h"

#include <mRandom.h>
#include <mSequence.h>

#include "fakeSoundMgr.h"

namespace sound_test_unit {

using namespace clientkit;

// Also keeps the volume of every start.
class volumeSoundMgr : public testkit::fakeSoundMgr {
public:
    // Filled before the base class is asked, so a start that it refuses still leaves its requested
    // volume here.
    std::vector<int> volumes;

protected:
    bool play(Qor::mSoundObj* sound, bool loop, unsigned long id, Qor::mSndPlayParms& parms) override
    {
        volumes.push_back(parms.volume);
        return fakeSoundMgr::play(sound, loop, id, parms);
    }
};

// Runs the client's sound code against a recording manager. The session is entered first, then the
// manager is swapped into the application, and the old one is put back before the fixture's own
// goes out of scope.
class Sounds : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(enter(false));
        saved = Qor::mApp::sound;
        Qor::mApp::sound = &mgr;
        // A known seed lets a test run a second generator alongside and work out the random delays
        // and entries beforehand.
        g_client->state.random = std::make_unique<Qor::mRandom>(4242);
        temp_artrez = '8';
        CSlotSprite::g_artrez = &temp_artrez;
    }
    void TearDown() override
    {
        // Sequences end while the session and the recording manager still exist. The saved manager
        // returns last, so the base tear-down still meets the recording one.
        Qor::mSequence::stopAll();
        testkit::pump(2);
        ClientTest::TearDown();
        Qor::mApp::sound = saved;
    }
    void writeLobbyFiles(bool bumps)
    {
        // At 8 bytes a millisecond this is 8000 bytes of sound, a length none of the bumps has, so
        // the two can be told apart.
        touch(root / "DRUVSlots/DRUV_Lobby1.wav", waveBytes(1000));
        if (bumps) {
            std::vector<std::pair<Qor::tocEntry::scObjType, std::string>> entries;
            // Entry i lasts 50 + 10 * i ms, so a played length names its entry: entry 4 lasts 90
            // ms and has 720 bytes.
            for (int i = 0; i < 6; ++i)
                entries.emplace_back(Qor::tocEntry::sound, waveBytes(50 + 10 * i));
            writeArchive(root / "DRUVSlots/DRUVlobbyAudio8.sui", entries);
        }
    }
    size_t plays() const { return mgr.started.size(); }
    // The length in bytes of the i-th sound started (8 bytes a millisecond).
    size_t lengthOf(size_t i) const { return mgr.lengths.at(i); }

    volumeSoundMgr mgr;
    Qor::mSoundMgr* saved = nullptr;
    onlySearchRoot root; // the shipped sounds stay out of sight
};

TEST_F(Sounds, OptionGatesDecideWhatPlays)
{
    // Entry 0 can play, entry 1 exists but holds raw data, and entry 7 lies past the end.
    writeArchive(root / "wubrikol/stdsnda.sui",
                 {{Qor::tocEntry::sound, waveBytes(10)}, {Qor::tocEntry::rawData, "not a sound"}});
    struct gateCase {
        uint16_t options;
        bool allowed;
        bool managerOn;
        short entry;
        bool plays;
    };
    // An allowed sound still needs one of the option bits 0x4 or 0x8: the row with 0x0 stays
    // silent although its test passed.
    gateCase const cases[] = {
        {0x8, true, true, 0, true},   // a reel's own test passed, lobby sounds on
        {0x8, false, true, 0, false}, // a script sound: effects (0x4) off
        {0x4, true, true, 0, true},   {0x0, true, true, 0, false},
        {0xC, true, false, 0, false}, {0xC, true, true, 1, false}, // not a sound entry
        {0xC, true, true, 7, false},                               // no such entry
    };
    for (gateCase const& c : cases) {
        session().userinfo.soundFlags = int16_t(c.options);
        mgr.flags = c.managerOn ? 15 : 14;
        // Starts non-zero so that a refused sound has to write 0 into it, not just leave it
        // untouched.
        unsigned int id = 99;
        Qor::mSoundEffect* s = playSound(session(), 9, c.entry, false, c.allowed, &id, nullptr);
        EXPECT_EQ(s != nullptr, c.plays) << c.options << c.allowed << c.managerOn << c.entry;
        EXPECT_EQ(id != 0, c.plays);
        if (s)
            s->release();
    }
    // Two rows play, the first and the third. Giving back the caller's reference does not take the
    // id off the session's list.
    EXPECT_EQ(parts().sndIdList.size(), 2u);
}

// A session's sounds play under its own player's options and are its own to
// stop: another session's, running or not, are left alone.
TEST_F(Sounds, ASessionsSoundsAreItsOwn)
{
    writeArchive(root / "wubrikol/stdsnda.sui", {{Qor::tocEntry::sound, waveBytes(10)}});
    // Built directly and not entered, so it stands beside the running session with its own options
    // and sound list.
    SlotsSession other;
    struct played {
        char const* who;
        int16_t runningOptions, otherOptions;
        bool runningPlays, otherPlays;
    };
    played const cases[] = {
        {"only the other's player has effects on", 0x0, 0x4, false, true},
        {"only the running one's", 0x4, 0x0, true, false},
        {"both", 0x4, 0x4, true, true},
    };
    for (played const& c : cases) {
        SCOPED_TRACE(c.who);
        session().userinfo.soundFlags = c.runningOptions;
        other.userinfo.soundFlags = c.otherOptions;
        // Both lists start each pass empty, so the comparisons below see just the ids of this
        // pass.
        parts().sndIdList.clear();
        other.parts.sndIdList.clear();
        unsigned int here = 0, there = 0;
        for (auto [s, id] : {std::pair{&session(), &here}, std::pair{&other, &there}})
            if (Qor::mSoundEffect* sound = playSound(*s, 9, 0, false, true, id, nullptr))
                sound->release();
        EXPECT_EQ(here != 0, c.runningPlays);
        EXPECT_EQ(there != 0, c.otherPlays);
        EXPECT_EQ(parts().sndIdList, c.runningPlays ? std::list<uint32_t>{here} : std::list<uint32_t>{});
        EXPECT_EQ(other.parts.sndIdList, c.otherPlays ? std::list<uint32_t>{there} : std::list<uint32_t>{});
        // Stopping the running session's sounds leaves the other's playing.
        ClientSoundMgr::StopAllSoundsExceptAmbient(session());
        EXPECT_EQ(mgr.isSoundPlaying(there), c.otherPlays);
        EXPECT_FALSE(mgr.isSoundPlaying(here));
        // Ends the other session's sound too, so it does not play on into the next pass.
        ClientSoundMgr::StopAllSoundsExceptAmbient(other);
    }
}

TEST_F(Sounds, StoppingKeepsOnlyTheAmbientSound)
{
    // Id 5 is listed twice on purpose: stopping must keep both copies, and removing the id must
    // take both.
    parts().sndIdList = {4, 5, 6, 5};
    ClientSoundMgr::SetBackgroundSoundId(session(), 5);
    // Setting 0 does not clear the background sound; 5 stays the one that is spared.
    ClientSoundMgr::SetBackgroundSoundId(session(), 0);
    EXPECT_EQ(parts().backgroundSndId, 5u);
    ClientSoundMgr::StopAllSoundsExceptAmbient(session());
    EXPECT_EQ(parts().sndIdList, (std::list<uint32_t>{5, 5}));
    EXPECT_EQ(mgr.stopped, (std::vector<unsigned long>{})); // none of them was playing here
    ClientSoundMgr::RemoveSoundId(session(), 5);
    EXPECT_TRUE(parts().sndIdList.empty());
}

TEST_F(Sounds, AmbientLoopsWithoutAGapAndBumpsFollowAtRandom)
{
    writeLobbyFiles(true);
    session().userinfo.soundFlags = 0x8;
    // Has the same seed as the session's generator, so it must draw in the client's order: the
    // first delay, then the bump's entry, then the next delay. An extra draw in the client would
    // shift every later value.
    Qor::mRandom mirror(4242);
    uint32_t firstBump = 10000 + mirror.rand(5000);
    ClientSoundMgr::startLobbySound(session());
    ASSERT_EQ(plays(), 1u);
    EXPECT_EQ(mgr.volumes[0], 64);
    EXPECT_EQ(lengthOf(0), 8000u);
    EXPECT_TRUE(parts().AmbientStarted);
    EXPECT_EQ(parts().backgroundSndId, mgr.started[0].first);
    ClientSoundMgr::startLobbySound(session()); // already running
    EXPECT_EQ(plays(), 1u);

    // The loop lasts 1000 ms and restarts at 800: nothing new at 799, a second start by 801.
    testkit::advance(799);
    EXPECT_EQ(plays(), 1u);
    testkit::advance(2);
    EXPECT_EQ(plays(), 2u); // again 200 ms before the end

    // Ambient restarts every 800 ms; count the bump among them.
    uint32_t elapsed = 801;
    auto bumps = [&] {
        size_t n = 0;
        for (size_t i = 0; i < plays(); ++i)
            n += lengthOf(i) != 8000u;
        return n;
    };
    // Takes the clock to 1 ms before the first bump is due; the 2 ms after that carry it 1 ms
    // past.
    testkit::advance(firstBump - 1 - elapsed);
    EXPECT_EQ(bumps(), 0u);
    testkit::advance(2);
    ASSERT_EQ(bumps(), 1u);
    // Bumps come from the archive's entries 3 to 5. A draw of 1 gives entry 4, which is 720 bytes
    // long.
    int entry = 3 + int(mirror.rand(3));
    uint32_t secondBump = 30000 + mirror.rand(60000);
    EXPECT_EQ(lengthOf(plays() - 1), size_t(50 + 10 * entry) * 8);
    EXPECT_EQ(mgr.volumes.back(), 64);
    // The second delay runs from the first bump, which is already 1 ms old. Advancing by the delay
    // less 2 therefore stops 1 ms short, and 4 more pass it.
    testkit::advance(secondBump - 2);
    EXPECT_EQ(bumps(), 1u);
    testkit::advance(4);
    EXPECT_EQ(bumps(), 2u);

    ClientSoundMgr::stopLobbySound(session());
    EXPECT_FALSE(parts().AmbientStarted);
    size_t after = plays();
    // Longer than the largest bump delay, 30000 + 60000 ms, so a bump timer left running would
    // show itself.
    testkit::advance(100000);
    EXPECT_EQ(plays(), after);
}

TEST_F(Sounds, MissingLobbyFilesLeaveTheAmbientOrEverythingOut)
{
    session().userinfo.soundFlags = 0x8;
    ClientSoundMgr::startLobbySound(session()); // no ambient file: nothing at all
    EXPECT_EQ(plays(), 0u);
    EXPECT_FALSE(parts().AmbientStarted);
    writeLobbyFiles(false);
    ClientSoundMgr::startLobbySound(session()); // no bump archive: the loop alone, no error
    EXPECT_EQ(plays(), 1u);
    EXPECT_EQ(parts().lobbyBumpSoundTimer, nullptr);
    session().userinfo.soundFlags = 0x4;
    // The loop must stop first: a start while it runs returns early and would not test the option,
    // which now lacks the lobby bit 0x8.
    ClientSoundMgr::stopLobbySound(session());
    ClientSoundMgr::startLobbySound(session());
    EXPECT_EQ(plays(), 1u);
}

TEST_F(Sounds, BodyRepeatsUntilTheLoopIsEnded)
{
    Qor::mSoundEffect* body = testkit::silence(100);
    Qor::mSoundEffect* tail = testkit::silence(60);
    {
        funkySound f(nullptr, body, tail);
        // The sound takes over the references it is given. These extra ones belong to the test and
        // keep both parts alive, so that the releases at the end can show that the destructor let
        // go of its own.
        body->addRef();
        tail->addRef();
        f.start();
        for (int i = 0; i < 6; ++i)
            testkit::advance(110);
        EXPECT_GE(mgr.timesPlayed(body), 3);
        EXPECT_EQ(mgr.timesPlayed(tail), 0);
        f.endLoop();
        for (int i = 0; i < 6; ++i)
            testkit::advance(110);
        EXPECT_EQ(mgr.timesPlayed(tail), 1);
        // A cleared sequence marks the sound as finished, which is what lets it be started again.
        EXPECT_EQ(f.sequence, nullptr);
        int played = mgr.timesPlayed(body);
        f.start(); // may start again once done
        testkit::advance(50);
        EXPECT_EQ(mgr.timesPlayed(body), played + 1);
    }
    EXPECT_EQ(body->release(), 0);
    EXPECT_EQ(tail->release(), 0);
}

TEST_F(Sounds, ScriptSoundBuiltInsLoadTheirPartsFromAnArchive)
{
    EXPECT_EQ(VrekSoundInit(9, 0, 1, 2), nullptr); // no archive
    writeArchive(root / "wubrikol/stdsnda.sui", {{Qor::tocEntry::sound, waveBytes(40)},
                                                 {Qor::tocEntry::rawData, "not a sound"},
                                                 {Qor::tocEntry::sound, waveBytes(30)}});
    // A head of -1 asks for no head. A part that is missing or is not a sound is left null, and
    // the object is still made and can play its body.
    funkySound* f = VrekSoundInit(9, -1, 0, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->head, nullptr);
    EXPECT_NE(f->body, nullptr);
    EXPECT_EQ(f->tail, nullptr); // not a sound entry
    VrekSoundStartLoop(f);
    testkit::advance(150);
    EXPECT_GE(mgr.timesPlayed(f->body), 1);
    VrekSoundEndLoop(f);
    VrekSoundEndLoop(nullptr);
    VrekSoundDestroy(f);
    VrekSoundDestroy(nullptr);
}

TEST(SoundTrack, NumbersBecomeFramePairs)
{
    soundTrack t;
    // The first number of a group is the sound, then come pairs of a value and a frame, up to
    // 99999. Here 5 with 1 2 puts {1, 5} in frame 2, and 6 with 7 8 puts {7, 6} in frame 8.
    parseSoundTrack("5 1 2 3 4 99999\n6 7 8 99999", t);
    ASSERT_EQ(t.frames.size(), 40u);
    EXPECT_EQ(t.frames[2], (std::vector<std::pair<int32_t, int32_t>>{{1, 5}}));
    EXPECT_EQ(t.frames[4], (std::vector<std::pair<int32_t, int32_t>>{{3, 5}}));
    EXPECT_EQ(t.frames[8], (std::vector<std::pair<int32_t, int32_t>>{{7, 6}}));

    soundTrack grown;
    // Frame 100 lies past the usual 40 frames, so the table grows to 120.
    parseSoundTrack("1 0 100", grown);
    EXPECT_EQ(grown.frames.size(), 120u);

    soundTrack bad;
    // Reads as sound 7 with value 10 at frame 0. Once 40000 is met, the later 3 3 adds nothing to
    // frame 3.
    parseSoundTrack("7 -10 0 40000 1 3 3", bad); // '-' separates; 40000 is no frame
    EXPECT_EQ(bad.frames[0], (std::vector<std::pair<int32_t, int32_t>>{{10, 7}}));
    EXPECT_TRUE(bad.frames[3].empty());

    soundTrack huge;
    // A number too large to hold leaves the whole track empty, including the pair 3 4 after it.
    parseSoundTrack("1 2 99999999999999999999 3 4", huge);
    EXPECT_TRUE(huge.frames.empty());
}

} // namespace sound_test_unit
