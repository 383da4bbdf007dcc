// Reel motion on the manual clock: the creep and the spin, speed scaling,
// the timed and the chained stop with the jump-ahead, the bounce traces,
// the stop operations, the events and the one timer of all reels.
#include <map>

#include "reelKit.h"

#include "fakeSoundMgr.h"

#include <sstream>

namespace reelspin_unit {

using namespace reelkit;

class ReelSpin : public ReelMachine {
protected:
    void SetUp() override
    {
        ReelMachine::SetUp();
        session().userinfo.spinSpeed = 1;
    }
    // Where reel `r` rests after a spin: index, offset, the arrival flags.
    static std::string rest(int r)
    {
        CReel& x = reel(r);
        std::ostringstream o;
        o << x.indexOf(x.m_pCurrent) << " " << x.m_offset << " " << x.phase() << " "
          << ((x.m_state & (CReel::stArrived | CReel::stStopRaised)) >> 5);
        return o.str();
    }
    // A tick's line: phase, index and offset of reel 0, then the events.
    std::string traceTick()
    {
        seams.log.clear();
        walk();
        std::ostringstream o;
        o << reel(0).phase() << " " << reel(0).indexOf(reel(0).m_pCurrent) << " " << reel(0).m_offset;
        for (auto const& e : events())
            o << " [" << e << "]";
        return o.str();
    }
    // Reel 0 spun to the middle of a spin, then put on its target with the
    // clock at `elapsed` ms since the start.
    void onTarget(int32_t elapsed, int16_t duration)
    {
        CReel& r = reel(0);
        r.Spin(duration, 20, 4, false);
        r.m_state = uint16_t((r.m_state & ~CReel::phaseMask) | CReel::phaseSpin | CReel::stMoved);
        r.m_pCurrent = r.m_pTarget;
        r.m_offset = 0;
        r.m_speed = 20;
        r.m_startTime = now() - uint32_t(elapsed);
    }
};

TEST_F(ReelSpin, EveryReelLandsOnItsTargetInOrderWithOneTimer)
{
    for (uint16_t flags : {uint16_t(0x80), uint16_t(0)}) {
        SCOPED_TRACE(flags ? "timed" : "chained");
        build({evenStrip(20), evenStrip(20, 100, 5), evenStrip(20, 100, 19)}, flags);
        int const targets[] = {7, 0, 13};
        for (int r = 0; r < 3; ++r)
            call("SpinReel", {r, 1000 + 400 * r, 20, targets[r], 0});
        EXPECT_EQ(CReel::spinningCount(session()), 3);
        EXPECT_EQ(registrations(), 1u);
        EXPECT_EQ(call("GetReelSymbolIndex", {0, 0}), 0); // nothing to read while reels move
        EXPECT_LT(runToRest(), 2000);
        EXPECT_EQ(registrations(), 0u);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(rest(r), std::to_string(targets[r]) + " 0 0 3");
            EXPECT_EQ(call("GetReelSymbolIndex", {r, 0}), targets[r]);
            EXPECT_EQ(call("GetReelSymbolId", {r, 1}), 100 + (targets[r] + 19) % 20);
        }
        EXPECT_EQ(events(), (std::vector<std::string>{"14 0", "14 1", "14 2"}));
        // A reel still moving is not spun again.
        call("SpinReel", {0, 1000, 20, 3, 0});
        call("SpinReel", {0, 1000, 20, 9, 0});
        EXPECT_EQ(reel(0).indexOf(reel(0).m_pTarget), 3);
        // Reels out of range spin nothing.
        call("SpinReel", {3, 1000, 20, 3, 0});
        call("SpinReel", {-1, 1000, 20, 3, 0});
        EXPECT_EQ(CReel::spinningCount(session()), 1);
        CReel::StopAll(session());
    }
}

TEST_F(ReelSpin, CreepsEightStepsUpThenSpinsDown)
{
    build({evenStrip(20)});
    reel(0).Spin(3000, 20, 10, false);
    std::vector<std::string> got;
    for (int i = 0; i < 10; ++i)
        got.push_back(traceTick());
    std::vector<std::string> const want = {
        "1 0 -1", "1 0 -2", "1 0 -3", "1 0 -4", "1 0 -5", "1 0 -6", "1 0 -7", "2 0 -8", "2 0 12", "2 0 32",
    };
    EXPECT_EQ(got, want);
    // Entries above come into the middle row: -49 .. 50, then the one above.
    walk();
    walk();
    EXPECT_EQ(reel(0).indexOf(reel(0).m_pCurrent), 19);
    EXPECT_EQ(reel(0).m_offset, -49 + (72 - 51));
}

TEST_F(ReelSpin, SpeedIsScaledInSpinAndAgainEachTick)
{
    struct speedCase {
        int16_t setting;
        int16_t speed;
        int16_t spinSpeed;
        int perTick; // offset moved by the first full-speed tick
    };
    speedCase const cases[] = {
        {0, 20, 16, 12}, {1, 20, 20, 20}, {2, 20, 24, 28}, {0, 1, 1, 1}, {2, -1, -1, -1}, {0, -30, -24, -19},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + std::to_string(c.speed));
        session().userinfo.spinSpeed = c.setting;
        build({evenStrip(20)});
        reel(0).Spin(30000, c.speed, 10, false);
        EXPECT_EQ(reel(0).m_spinSpeed, c.spinSpeed);
        for (int i = 0; i < 8; ++i)
            walk();
        int before = reel(0).m_offset;
        walk();
        EXPECT_EQ(reel(0).m_offset - before, c.perTick);
        CReel::StopAll(session());
    }
}

// The speed setting acts on the time to rest, not only on the speed: fast
// rests clearly before normal, slow clearly after.
TEST_F(ReelSpin, TheSpeedSettingShortensOrLengthensTheTimeToRest)
{
    std::map<int, int> ticks;
    for (int16_t setting : {0, 1, 2}) {
        session().userinfo.spinSpeed = setting;
        build({evenStrip(20), evenStrip(20), evenStrip(20)});
        for (int r = 0; r < 3; ++r)
            reel(r).Spin(3000, 20, 10, false);
        ticks[setting] = runToRest();
        CReel::StopAll(session());
    }
    EXPECT_LT(ticks[2] * 100, ticks[1] * 90) << ticks[2] << " against " << ticks[1];
    EXPECT_GT(ticks[0] * 100, ticks[1] * 110) << ticks[0] << " against " << ticks[1];
}

// A main loop held up by a busy machine or a slow redraw walks the idle list
// late: the reels move by the time that passed, so a spin rests on its
// targets when it would with a walk every 20 ms (to within one late walk),
// not two to five times later. A stall longer than five ticks is not made up.
TEST_F(ReelSpin, LateWalksKeepTheTimeToRest)
{
    for (uint16_t flags : {uint16_t(0x80), uint16_t(0)}) {
        SCOPED_TRACE(flags ? "timed" : "chained");
        build({evenStrip(20), evenStrip(20, 100, 5), evenStrip(20, 100, 19)}, flags);
        int const targets[] = {7, 0, 13};
        for (int r = 0; r < 3; ++r) // every spin below starts from these stops
            reel(r).Spin(1000, 20, short(targets[r]), false);
        runToRest();
        std::map<uint32_t, uint32_t> restMs;
        for (uint32_t every : {20u, 40u, 60u, 100u, 400u}) {
            for (int r = 0; r < 3; ++r)
                reel(r).OffsetSymbols(170 * (r + 1)); // off the targets of the last spin
            uint32_t const pressed = now();
            for (int r = 0; r < 3; ++r)
                reel(r).Spin(short(1000 + 400 * r), 20, short(targets[r]), false);
            for (int n = 0; CReel::spinningCount(session()) && n < 2000; ++n)
                walk(every);
            restMs[every] = now() - pressed;
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(rest(r), std::to_string(targets[r]) + " 0 0 3") << "every " << every;
        }
        for (uint32_t every : {40u, 60u, 100u})
            EXPECT_NEAR(double(restMs[every]), double(restMs[20]), every + 20.0) << "every " << every;
        EXPECT_GT(restMs[400], restMs[20] * 3) << "a stall is made up";
    }
}

TEST_F(ReelSpin, TimedStopTakesTheTurnNearestTheDuration)
{
    // Nine entries of 100 px at speed 20: one more turn takes 900 ms.
    build({evenStrip(9)});
    onTarget(400, 2000);
    EXPECT_TRUE(reel(0).OnSymbol(now())); // 1,600 ms off against 700 after a turn
    EXPECT_EQ(reel(0).phase(), CReel::phaseSpin);
    onTarget(1600, 2000);
    EXPECT_FALSE(reel(0).OnSymbol(now())); // 400 off is not above 500
    EXPECT_EQ(reel(0).phase(), CReel::phaseBounce);
    EXPECT_EQ(reel(0).m_stopTime, now());
    CReel::StopAll(session());
}

TEST_F(ReelSpin, AReelWaitsForItsLeftNeighbourUnlessIndependent)
{
    build({evenStrip(9), evenStrip(9)});
    struct waitCase {
        bool independent;
        int32_t sinceLeftStopped; // -1: the left reel still spins
        int16_t duration;
        bool lands;
    };
    waitCase const cases[] = {
        {false, -1, 1000, false}, {true, -1, 1000, true}, {false, 100, 1400, false},
        {false, 400, 1400, true}, {false, 0, 600, true}, // shorter than the left one: waits for its stop only
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.sinceLeftStopped) + " " + std::to_string(c.duration));
        CReel& left = reel(0);
        CReel& r = reel(1);
        left.m_duration = 1000;
        left.m_stopTime = c.sinceLeftStopped < 0 ? CReel::kSpinning : now() - uint32_t(c.sinceLeftStopped);
        r.Spin(c.duration, 20, 4, c.independent);
        r.m_state = uint16_t((r.m_state & ~CReel::phaseMask) | CReel::phaseSpin);
        r.m_pCurrent = r.m_pTarget;
        r.m_speed = 20;
        // Timed stopping finds this the nearest turn.
        r.m_startTime = now() - uint32_t(c.duration);
        EXPECT_EQ(!r.OnSymbol(now()), c.lands);
        r.Stop();
    }
}

TEST_F(ReelSpin, ChainedJumpAheadSplicesTheTargetCloser)
{
    build({evenStrip(40)}, 0);
    CReel& r = reel(0);
    r.Spin(1000, 20, 20, false); // 20 entries above entry 0
    ASSERT_TRUE(r.m_state & CReel::stJumpAhead);
    r.m_state = uint16_t((r.m_state & ~CReel::phaseMask) | CReel::phaseSpin);
    r.m_startTime = now() - 1000;
    EXPECT_TRUE(r.OnSymbol(now()));
    EXPECT_FALSE(r.m_state & CReel::stJumpAhead);
    // Moving down the middle row shows the entries above, through pPrev.
    std::vector<int> next;
    for (CReel::SYMTABLE* e = r.m_pCurrent->pPrev; next.size() < 4; e = e->pPrev)
        next.push_back(r.indexOf(e));
    EXPECT_EQ(next, (std::vector<int>{39, 38, 21, 20}));
    // The skipped entries come back with the next relinking.
    r.Stop();
    EXPECT_EQ(r.indexOf(r.m_pCurrent->pPrev->pPrev->pPrev), 37);

    // A target just passed (one to three entries below) is left alone; one
    // within six above arrives by itself.
    for (int target : {1, 3, 34}) {
        SCOPED_TRACE(target);
        r.Spin(1000, 20, short(target), false);
        r.m_state = uint16_t((r.m_state & ~CReel::phaseMask) | CReel::phaseSpin);
        r.m_startTime = now() - 1000;
        r.OnSymbol(now());
        EXPECT_EQ(r.indexOf(r.m_pCurrent->pPrev->pPrev->pPrev), 37);
        EXPECT_EQ(bool(r.m_state & CReel::stJumpAhead), target != 34);
        r.Stop();
    }
}

TEST_F(ReelSpin, BounceTracesReverseAndEndCentred)
{
    struct bounceCase {
        bool tremble;
        int16_t setting; // 0: the bounce speed 2 moves one step a tick
        std::vector<int> offsets;
    };
    bounceCase const cases[] = {
        {false, 0, {1, 2, 3, 2, 1, 0}},
        {false, 1, {2, 4, 2, 0}},
        {true, 0, {1, 2, 3, 2, 1, 0, -1, -2, -1, 0, 1, 0, -1, 0, 1, 0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.offsets.size());
        build({evenStrip(9)});
        parts().trembleReel = c.tremble;
        session().userinfo.spinSpeed = c.setting;
        onTarget(scaleSpinTime(session(), 2000), 2000); // on the target at the planned time
        ASSERT_FALSE(reel(0).OnSymbol(now()));
        seams.log.clear();
        std::vector<int> got;
        while (reel(0).phase() && got.size() < 40) {
            walk();
            got.push_back(reel(0).m_offset);
        }
        EXPECT_EQ(got, c.offsets);
        EXPECT_EQ(rest(0), "4 0 0 3");
        EXPECT_EQ(events(), std::vector<std::string>{"14 0"});
    }
}

TEST_F(ReelSpin, StopAllAndStopAllNow)
{
    stopSound[0] = 7;
    build({evenStrip(9), evenStrip(9), evenStrip(9)});
    for (int r = 0; r < 3; ++r)
        call("SpinReel", {r, 1000, 20, 5, 0});
    walk();
    CReel::StopAll(session());
    EXPECT_EQ(CReel::spinningCount(session()), 0);
    EXPECT_EQ(registrations(), 0u);
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(reel(r).m_state & CReel::stArrived);
    walk();
    EXPECT_TRUE(events().empty());

    for (int r = 0; r < 2; ++r)
        call("SpinReel", {r, 1000, 20, 5 + r, 0});
    walk();
    call("StopSpinNow", {});
    EXPECT_EQ(events(), (std::vector<std::string>{"14 0", "14 1", "14 2"}));
    EXPECT_EQ(rest(0), "5 0 0 1");
    EXPECT_EQ(rest(1), "6 0 0 1");
    // Reel 2 was not spun this time: it stays on the target it had.
    EXPECT_EQ(rest(2), "5 0 0 1");
    EXPECT_EQ(registrations(), 0u);
}

TEST_F(ReelSpin, StopAllNowOnReelsNeverSpunRestsWhereTheyAre)
{
    build({evenStrip(9, 100, 3), evenStrip(9, 100, 6)});
    CReel::StopAllNow(session());
    EXPECT_EQ(rest(0), "3 0 0 1");
    EXPECT_EQ(rest(1), "6 0 0 1");
    EXPECT_EQ(events(), (std::vector<std::string>{"14 0", "14 1"}));
}

TEST_F(ReelSpin, NotifyTicksAndTheStopEventComeInOrder)
{
    session().userinfo.soundFlags = 0x1; // spin sound on, the machine has none
    build({evenStrip(9)});
    call("SetReelNotify", {0, 1});
    call("SpinReel", {0, 200, 20, 2, 0});
    runToRest();
    std::vector<std::string> ev = events();
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev.front(), "26 0");
    EXPECT_EQ(ev[ev.size() - 2], "25 0");
    EXPECT_EQ(ev.back(), "14 0");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "14 0"), 1);
}

TEST_F(ReelSpin, OffsetSymbolsMovesAtOnceAndKeepsTheState)
{
    build({evenStrip(9, 100, 4)});
    call("SetReelNotify", {0, 1});
    CReel& r = reel(0);
    r.m_state |= CReel::stIndependent;
    uint16_t before = r.m_state;
    call("OffsetReelSymbol", {0, 30});
    EXPECT_EQ(r.m_offset, 30);
    EXPECT_EQ(r.m_state, before);
    call("OffsetReelSymbol", {0, 40}); // past the entry's lower half: the one above comes in
    EXPECT_EQ(r.indexOf(r.m_pCurrent), 3);
    EXPECT_EQ(r.m_offset, -30);
    EXPECT_EQ(CReel::spinningCount(session()), 0);
    call("ScrollReelSymbol", {0, 1});
    EXPECT_EQ(r.indexOf(r.m_pCurrent), 2);
    EXPECT_EQ(r.m_offset, -30);
}

TEST_F(ReelSpin, AStripWithoutHeightsLandsAfterOneTurn)
{
    build({evenStrip(6, 0)});
    call("SpinReel", {0, 1000, 20, 4, 0});
    EXPECT_LT(runToRest(50), 50);
    EXPECT_EQ(rest(0), "4 0 0 3");
    EXPECT_EQ(events(), std::vector<std::string>{"14 0"});
}

TEST_F(ReelSpin, ATargetOutsideTheStripIsBroughtIntoIt)
{
    build({evenStrip(9)});
    call("SpinReel", {0, 300, 20, 12, 0});
    runToRest();
    EXPECT_EQ(reel(0).indexOf(reel(0).m_pCurrent), 3);
    call("SpinReel", {0, 300, 20, -1, 0});
    runToRest();
    EXPECT_EQ(reel(0).indexOf(reel(0).m_pCurrent), 8);
}

// Keeps, for each start, its loop flag, volume and the sound options then.
class reelSoundMgr : public testkit::fakeSoundMgr {
public:
    struct start {
        size_t length;
        bool loop;
        int volume;
        int options;
    };
    std::vector<start> starts;

protected:
    bool play(Qor::mSoundObj* sound, bool loop, unsigned long id, Qor::mSndPlayParms& parms) override
    {
        starts.push_back({sound->getDataLength(), loop, parms.volume, uint16_t(session().userinfo.soundFlags)});
        return fakeSoundMgr::play(sound, loop, id, parms);
    }
};

// Archive 9: entry 0 the spin sound (80 bytes), entry 1 the stop sound (160).
class ReelSounds : public ReelSpin {
protected:
    void SetUp() override
    {
        ReelSpin::SetUp();
        saved = Qor::mApp::sound;
        Qor::mApp::sound = &mgr;
        writeArchive(root / "wubrikol/stdsnda.sui",
                     {{Qor::tocEntry::sound, waveBytes(10)}, {Qor::tocEntry::sound, waveBytes(20)}});
        spinSound[0] = 9;
        stopSound[0] = 9;
        stopSound[1] = 1;
    }
    void TearDown() override
    {
        ReelSpin::TearDown();
        Qor::mApp::sound = saved;
    }
    std::vector<size_t> lengths() const
    {
        std::vector<size_t> out;
        for (auto const& s : mgr.starts)
            out.push_back(s.length);
        return out;
    }
    reelSoundMgr mgr;
    Qor::mSoundMgr* saved = nullptr;
    searchRoot root;
};

TEST_F(ReelSounds, EachReelSoundFollowsItsOwnSwitch)
{
    struct soundCase {
        int16_t options;
        short spinArchive;
        std::vector<size_t> played;
        bool noSpinSoundEvent;
    };
    soundCase const cases[] = {
        {0x0, 9, {}, false}, {0x1, 9, {80}, false},        {0x2, 9, {160, 160}, false}, {0x3, 9, {80, 160, 160}, false},
        {0x1, 0, {}, true},  {0x3, 44, {160, 160}, false}, // 44: no such archive
        {0x8, 9, {}, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.options) + " " + std::to_string(c.spinArchive));
        spinSound[0] = c.spinArchive;
        session().userinfo.soundFlags = c.options;
        build({evenStrip(9), evenStrip(9)});
        mgr.starts.clear();
        call("SpinReel", {0, 200, 20, 3, 0});
        call("SpinReel", {1, 300, 20, 3, 0});
        runToRest();
        EXPECT_EQ(lengths(), c.played);
        for (auto const& s : mgr.starts) {
            EXPECT_EQ(s.options, c.options); // the player's options stay as they are during the call
            EXPECT_EQ(s.loop, s.length == 80);
        }
        EXPECT_EQ(uint16_t(session().userinfo.soundFlags), uint16_t(c.options));
        std::vector<std::string> ev = events();
        EXPECT_EQ(std::count(ev.begin(), ev.end(), "26 0") == 1, c.noSpinSoundEvent);
    }
}

TEST_F(ReelSounds, StopAllNowPlaysOneStopSound)
{
    session().userinfo.soundFlags = 0x2;
    build({evenStrip(9), evenStrip(9), evenStrip(9)});
    for (int r = 0; r < 3; ++r)
        call("SpinReel", {r, 1000, 20, 3, 0});
    call("StopSpinNow", {});
    EXPECT_EQ(lengths(), std::vector<size_t>{160});
}

TEST_F(ReelSounds, SetReelSpinSoundResetsTheVolume)
{
    session().userinfo.soundFlags = 0x1;
    build({evenStrip(9)});
    struct volumeCase {
        char const* name;
        std::vector<int32_t> args;
        int volume;
    };
    volumeCase const cases[] = {
        {"SetReelSpinSoundnVolume", {9, 0, 0x164}, 0x64},
        {"SetReelSpinSound", {9, 0}, 255},
    };
    for (auto const& c : cases) {
        mgr.starts.clear();
        call(c.name, c.args);
        call("SpinReel", {0, 100, 20, 3, 0});
        CReel::StopAll(session());
        ASSERT_EQ(mgr.starts.size(), 1u) << c.name;
        EXPECT_EQ(mgr.starts[0].volume, c.volume) << c.name;
    }
    call("SetReelStopSound", {12, 4});
    EXPECT_EQ(session().machinfo()->stopSoundSuitcase, 12);
    EXPECT_EQ(session().machinfo()->stopSoundEntry, 4);
}

} // namespace reelspin_unit
