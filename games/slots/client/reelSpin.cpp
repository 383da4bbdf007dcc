// Reel motion: the start creep, the spin, the timed and the chained stop
// (with the jump-ahead that shortens a chained stop), the bounce, the stop
// operations, the reel sounds and the script events of the reels. Every
// reel moves from one 20-ms idle timer registered for the first reel.
#include <mSoundMgr.h>
#include <mSoundObj.h>
#include <mTimer.h>

#include <algorithm>
#include <cstdlib>

#include "clientSound.h"
#include "reel.h"
#include "reelSeam.h"
#include "scriptEvents.h"
#include "sessionParts.h"
#include "sessionSeams.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Moves the reels. Spin puts a reel into the creep phase, and the first one to move registers a
// timer on reel 0. OnTimeUp turns elapsed time into ticks, and reel 0's tick moves itself and then
// the other moving reels. stepUp and stepDown go pixel by pixel and ask OnSymbol for decisions:
// creep becomes spin, spin becomes bounce through arrive, and bounce ends in Stop. The session's
// nSpinning counts the moving reels and decides when the timer starts and ends, so a reel's phase
// and that count must change together.
int8_t const CReel::m_aTrembleDist[8] = {3, 5, 3, 2, 2, 1, 1, 0};
// Lengths, in pixel steps, of the legs of the bounce. OnSymbol turns the reel round after each leg
// longer than 1; an entry of 1 or 0 marks the last leg, which runs until the target is centred
// again.
int8_t const CReel::m_aTrembleDist2[2] = {3, 0};

void CReel::SetReelSpinSndVolume(SlotsSession& session, unsigned char volume)
{
    session.parts.spinSoundVolume = volume;
}

bool CReel::trembles(SlotsSession const& session)
{
    return session.parts.trembleReel;
}

namespace {

namespace scriptEvent = slotsvm::scriptEvent;
enum : uint16_t { soundSpin = 0x1, soundStop = 0x2 };
// One timer moves all reels a tick every 20 ms; a late call catches up at
// most five ticks.
constexpr int kTickMs = 20, kMostTicks = 5;

uint32_t now()
{
    return Qor::mTimer::getCurTime();
}
// Time since a moment, as the clock's wrap allows.
int32_t since(uint32_t t, uint32_t from)
{
    return int32_t(t - from);
}

// The reels ask their own switches (soundOn) before they play.
void playReelSound(SlotsSession& session, short archive, short entry, bool loop, Qor::mSndPlayParms* parms)
{
    if (Qor::mSoundEffect* s = playSoundUnfiltered(session, archive, entry, loop, nullptr, parms))
        s->release();
}

bool soundOn(SlotsSession const& session, uint16_t bit)
{
    return (uint16_t(session.userinfo.soundFlags) & bit) != 0;
}

// The player's reel speed (0 slow, 1 normal, 2 fast).
int16_t spinSpeed(SlotsSession const& session)
{
    return session.userinfo.spinSpeed;
}

} // namespace

int scaleReelSpeed(SlotsSession const& session, int speed)
{
    // Creep speed and standstill pass unscaled: 1 * 8 / 10 would be 0, and the creep would never
    // get through its steps. Larger speeds are cut towards zero, so 6 becomes 4 when slow and 7
    // when fast.
    if (speed >= -1 && speed <= 1)
        return speed;
    switch (spinSpeed(session)) {
    case 0:
        return speed * 8 / 10;
    case 2:
        return speed * 12 / 10;
    default:
        return speed;
    }
}

int scaleSpinTime(SlotsSession const& session, int duration)
{
    // Uses the inverse of the factors in scaleReelSpeed: 3000 ms becomes 3750 when slow and 2500
    // when fast. The slow result can pass the 16-bit range, as 30000 becomes 37500, so Spin clamps
    // it before storing.
    switch (spinSpeed(session)) {
    case 0:
        return duration * 10 / 8;
    case 2:
        return duration * 10 / 12;
    default:
        return duration;
    }
}

void spinReel(SlotsSession& session, int reel, int duration, int speed, int target, bool independent)
{
    tag_SLOTS_MACHINEINFO_LOC const* layout = session.machinfo();
    if (reel < 0 || !layout || !layout->nReels || reel >= *layout->nReels)
        return;
    CReel* r = CReel::at(session, reel);
    if (r && !r->phase())
        r->Spin(short(duration), short(speed), short(target), independent);
}

void CReel::Spin(short duration, short speed, short target, bool independent)
{
    m_pImageCell = nullptr;
    m_imageSuitcase = 0;
    m_imageEntry = -1;
    if (phase() || !m_nStops)
        return;
    m_state = uint16_t(independent ? (m_state | stIndependent) : (m_state & ~stIndependent));
    // Cleared so that reel 0 has to pass at least one entry before spinning() lets it rest, even
    // when the target is the entry it starts from.
    m_state = uint16_t(m_state & ~stMoved);
    int scaled = scaleReelSpeed(m_session, speed);
    sessionParts& p = ownParts();
    if (p.reels && p.reels[0] == this)
        reels().hidePaylines();
    // Marks the reel as not yet arrived; the right neighbour tests for this value in waitsForLeft.
    m_stopTime = kSpinning;
    // The planned time shrinks as the speed grows: the reels rest on time
    // for the setting, not only move faster while they spin.
    m_duration = int16_t(std::clamp(scaleSpinTime(m_session, duration), 0, 32767));
    // Puts the ring back in strip order, in case FakeSymbol relinked it.
    FixPointers();
    // entryAt wraps the index: on 20 stops, target 22 means entry 2 and -1 means entry 19.
    m_pTarget = entryAt(target);
    m_spinSpeed = int16_t(scaled);
    m_steps = 0;
    // The creep is eight pixels upwards at one pixel a tick, about 160 ms, before OnSymbol
    // switches to m_spinSpeed.
    m_phaseSteps = 8;
    m_speed = -1;
    m_state = uint16_t((m_state & ~(phaseMask | stJumpAhead | stArrived | stStopRaised)) | phaseCreep);
    // The other chained reels get this flag from their left neighbour in arrive(); reel 0 has
    // none, so it starts with it.
    if (m_nReel == 0 && (m_state & stChained))
        m_state |= stJumpAhead;
    for (ReelSymbolSprite* cell : m_aCells) {
        cell->SetUnderLay(-1, 0);
        cell->setPriority(short(getPriority() + 1));
    }
    m_startTime = now();
    zeroRun = 0;
    // Only the step from no moving reel to one registers the timer and starts the sound. movedTo
    // is set first, so that the time at rest is not counted as missed ticks.
    if (p.nSpinning++ == 0) {
        if (p.reels && p.reels[0]) {
            p.reels[0]->movedTo = m_startTime;
            CIdleDisp::AddTimer(p, kTickMs, p.reels[0]);
        }
        playSpinSound();
    }
}

void CReel::playSpinSound()
{
    tag_SLOTS_MACHINEINFO_LOC const* layout = m_session.machinfo();
    if (!soundOn(m_session, soundSpin) || !layout)
        return;
    // Suitcase 0 hands the spin sound to the script through an event. The player's switch is
    // tested before this, so with the sound off no event is raised either.
    if (layout->spinSoundSuitcase == 0) {
        seams().scriptEvent(scriptEvent::noSpinSound, 0);
        return;
    }
    Qor::mSndPlayParms parms;
    parms.volume = ownParts().spinSoundVolume;
    playReelSound(m_session, layout->spinSoundSuitcase, layout->spinSoundEntry, true, &parms);
}

void CReel::PlayStopSound(SlotsSession& session)
{
    tag_SLOTS_MACHINEINFO_LOC const* layout = session.machinfo();
    if (!layout || layout->stopSoundSuitcase <= 0 || !soundOn(session, soundStop))
        return;
    playReelSound(session, layout->stopSoundSuitcase, layout->stopSoundEntry, false, nullptr);
}

// ---- One tick.

// The timer's call: as many ticks as 20-ms periods passed since the reels
// last moved, so that a main loop held up by a busy machine or a slow
// redraw leaves the reels' pace and the time to rest as they are. After a
// longer stall (over kMostTicks periods) the reels go on from where they
// were instead of leaping.
bool CReel::OnTimeUp(uint32_t t)
{
    int ticks = int(int32_t(t - movedTo)) / kTickMs;
    if (ticks < 1 || ticks > kMostTicks) {
        ticks = std::clamp(ticks, 1, kMostTicks);
        movedTo = t;
    } else {
        // Moves on by whole ticks only, which keeps the remainder for the next call: after 50 ms
        // two ticks run, movedTo advances 40 ms and 10 ms carry over.
        movedTo += uint32_t(ticks * kTickMs);
    }
    sessionParts const& p = ownParts();
    // The conditions are tested again before each tick, since a tick can bring the last reel to
    // rest or raise script events. Each tick gets the moment it stands for: three ticks at t =
    // 1000 run as 960, 980 and 1000.
    for (int k = ticks - 1; k >= 0 && p.nSpinning > 0 && p.reels && p.reels[0] == this; --k)
        tick(t - uint32_t(k * kTickMs));
    return true;
}

void CReel::tick(uint32_t t)
{
    int v = m_speed;
    // OffsetSymbols sets stRawSpeed because its speed is an exact pixel count, which the player's
    // setting must not change.
    if (!(m_state & stRawSpeed))
        v = scaleReelSpeed(m_session, v);
    if (phase()) {
        if (v < 0)
            stepUp(-v, t);
        else
            stepDown(v, t);
        PaintReel(0);
    }
    sessionParts const& p = ownParts();
    // Only reel 0 passes the tick on, so the call goes one level deep. The list is checked again
    // on each pass, because the events raised in the ticks below may reach script code.
    if (p.reels && p.reels[0] == this)
        for (int i = 1; p.reels && p.reels[0] == this && i < count(m_session); ++i)
            if (p.reels[i]->phase())
                p.reels[i]->tick(t);
    if (m_state & stNotify)
        seams().scriptEvent(scriptEvent::reelTick, m_nReel);
    // stStopRaised limits the event to one per arrival; Spin clears both flags for the next one.
    if ((m_state & stArrived) && !(m_state & stStopRaised)) {
        m_state |= stStopRaised;
        seams().scriptEvent(scriptEvent::reelStopped, m_nReel);
    }
}

bool CReel::advance(bool up, uint32_t t, bool firstHeight)
{
    // Steps over entries without a height, but still shows each of them to OnSymbol, so a target
    // that has no height can be arrived at too. A false result tells the caller to give up the
    // rest of its steps, because the reel has arrived or come to rest.
    for (;;) {
        m_pCurrent = up ? m_pCurrent->pNext : m_pCurrent->pPrev;
        m_state |= stMoved;
        int16_t h = firstHeight ? m_pCurrent->nHeight[0] : height(m_pCurrent);
        if (h != 0) {
            zeroRun = 0;
            return true;
        }
        // A strip whose entries all lack a height would never find one.
        if (++zeroRun >= m_nStops) {
            landAfterEmptyTurn();
            return false;
        }
        if (firstHeight)
            m_offset = 0;
        if (!OnSymbol(t))
            return false;
    }
}

void CReel::landAfterEmptyTurn()
{
    zeroRun = 0;
    m_offset = 0;
    // Without any height there is no distance to roll, so the reel is set straight onto its target
    // with no bounce. OffsetSymbols runs without a target, and then only the offset is reset.
    if (!m_pTarget)
        return;
    m_pCurrent = m_pTarget;
    Stop();
    m_state |= stArrived;
}

bool CReel::stepUp(int n, uint32_t t)
{
    // An entry without height has no edge to cross, so the reel moves to the next one with a
    // height before it counts pixels.
    if (m_pCurrent->nHeight[0] == 0) {
        if (!advance(true, t, false))
            return false;
        m_offset = int16_t(height(m_pCurrent) >> 1);
    }
    for (int i = 0; i < n; ++i) {
        ++m_steps;
        --m_offset;
        // While spinning, decisions fall only when an entry is centred at offset 0, so the reel
        // cannot arrive between two entries. Creep and bounce count their steps and have to ask at
        // every pixel.
        if ((phase() != phaseSpin || m_offset == 0) && !OnSymbol(t))
            return false;
        int h = height(m_pCurrent);
        // An entry is entered at plus half its height and left at minus half: with a height of 40
        // the offset runs from 20 to -20, and the next entry starts at its own half.
        if (m_offset + (h >> 1) == 0 || ((h & 1) && m_offset + ((h + 1) >> 1) == 0)) {
            if (!advance(true, t, true))
                return false;
            m_offset = int16_t(height(m_pCurrent) >> 1);
        }
    }
    return true;
}

bool CReel::stepDown(int n, uint32_t t)
{
    int h = height(m_pCurrent);
    // The mirror of stepUp: with a height of 40 the offset runs from -19 to 20, and at 21 the
    // previous entry takes over at -19, which is the same place on the strip (21 - 40).
    if (h == 0 || m_offset == (h >> 1) + 1) {
        if (!advance(false, t, false))
            return false;
        m_offset = int16_t(-((height(m_pCurrent) - 1) >> 1));
    }
    for (int i = 0; i < n; ++i) {
        ++m_steps;
        ++m_offset;
        if ((phase() != phaseSpin || m_offset == 0) && !OnSymbol(t))
            return false;
        h = height(m_pCurrent);
        if (m_offset == (h >> 1) + 1) {
            if (!advance(false, t, true))
                return false;
            m_offset = int16_t(-((height(m_pCurrent) - 1) >> 1));
        }
    }
    return true;
}

// ---- Decisions at entry boundaries.

bool CReel::OnSymbol(uint32_t t)
{
    switch (phase()) {
    case phaseCreep:
        if (m_steps < m_phaseSteps)
            return true;
        m_state = uint16_t((m_state & ~phaseMask) | phaseSpin);
        m_speed = m_spinSpeed;
        m_phaseSteps = 32767;
        return true;
    case phaseBounce: {
        // Traced with the legs 3 and 0 at normal speed, two pixels a tick: the offset goes 1, 2,
        // then 3 and 4, as the reversal at 3 only takes effect on the next tick, then back 3, 2,
        // 1, 0, where the reel rests.
        int d = *m_pBounce;
        if (m_steps < d)
            return true;
        if (d > 1) {
            ++m_pBounce;
            m_speed = int16_t(-m_speed);
            m_steps = 0;
            return true;
        }
        if (m_pCurrent == m_pTarget && m_offset == 0) {
            Stop();
            m_state |= stArrived;
            return false;
        }
        return true;
    }
    case phaseSpin:
        return spinning(t);
    default:
        return true;
    }
}

bool CReel::waitsForLeft(uint32_t t) const
{
    if (m_nReel == 0 || (m_state & stIndependent))
        return false;
    CReel* left = at(m_session, m_nReel - 1);
    if (!left)
        return false;
    if (left->m_stopTime == kSpinning)
        return true;
    // A shorter spin than the left neighbour's waits only for its stop.
    int bound = std::max(0, m_duration - left->m_duration);
    // With durations of 2000 for the left reel and 2500 here, this reel holds out for 500 ms after
    // the left one's stop time.
    return since(t, left->m_stopTime) < bound;
}

bool CReel::spinning(uint32_t t)
{
    bool chained = (m_state & stChained) != 0;
    // Away from the target the reel keeps turning; jumpAhead may shorten the way there.
    if (m_pCurrent != m_pTarget)
        return jumpAhead(t);
    // A chained reel that meets its target before its time is up goes round again.
    if (chained && since(t, m_startTime) < m_duration)
        return true;
    if (m_nReel == 0 ? !(m_state & stMoved) : waitsForLeft(t))
        return true;
    if (!chained) {
        int32_t elapsed = since(t, m_startTime);
        int32_t r = std::abs(int32_t(m_stripHeight) * m_speed / 20);
        if (std::abs(m_duration - elapsed) > std::abs(m_duration - (elapsed + r)))
            return true;
    }
    arrive(t);
    return false;
}

void CReel::arrive(uint32_t t)
{
    m_state = uint16_t((m_state & ~phaseMask) | phaseBounce);
    m_pBounce = trembles(m_session) ? m_aTrembleDist : m_aTrembleDist2;
    m_steps = 0;
    m_phaseSteps = *m_pBounce;
    // The right neighbour's wait counts from this moment, the start of the bounce, until Stop sets
    // the time anew when the reel rests.
    m_stopTime = t;
    m_speed = 2;
    tag_SLOTS_MACHINEINFO_LOC const* layout = m_session.machinfo();
    int reelsOfMachine = layout && layout->nReels ? *layout->nReels : 0;
    // From here on the right neighbour may shorten its way. The last reel has nobody to pass this
    // on to.
    if ((m_state & stChained) && m_nReel < reelsOfMachine - 1)
        if (CReel* right = at(m_session, m_nReel + 1))
            right->m_state |= stJumpAhead;
    PlayStopSound(m_session);
}

bool CReel::jumpAhead(uint32_t t)
{
    // The result is true on every path, as this only changes the way ahead and never ends the
    // spin. A reel tries once its own time and its lag behind the left neighbour have both passed.
    if (!(m_state & stJumpAhead) || since(t, m_startTime) < m_duration)
        return true;
    if (m_nReel > 0)
        if (CReel* left = at(m_session, m_nReel - 1))
            if (since(t, left->m_stopTime) < m_duration - left->m_duration)
                return true;
    FakeSymbol();
    return true;
}

bool CReel::FakeSymbol()
{
    SYMTABLE* e = m_pCurrent;
    for (int i = 0; i < 3; ++i) {
        e = e->pNext;
        // With the target among the next three entries nothing is relinked and stJumpAhead stays
        // set, so the next centred entry tries again.
        if (e == m_pTarget)
            return false;
    }
    SYMTABLE* walked[7] = {m_pCurrent};
    for (int i = 1; i <= 6; ++i) {
        walked[i] = walked[i - 1]->pPrev;
        // The target is at most six entries ahead in the downward direction, so there is nothing
        // worth cutting out.
        if (walked[i] == m_pTarget) {
            m_state = uint16_t(m_state & ~stJumpAhead);
            return true;
        }
    }
    // Cuts the strip short by links alone; the entries keep their places. With 20 stops, the reel
    // at 15 and the target at 3, entry 13 is linked to entry 4, so a downward spin passes 14, 13,
    // 4, 3 instead of twelve entries. The links hold until FixPointers runs in Stop or Spin.
    SYMTABLE* after = m_pTarget->pNext;
    after->pNext = walked[2];
    walked[2]->pPrev = after;
    m_state = uint16_t(m_state & ~stJumpAhead);
    return true;
}

// ---- Stopping.

void CReel::Stop()
{
    // A reel at rest returns here, so nSpinning falls only once per spin however often Stop is
    // called.
    if (!phase())
        return;
    m_state = uint16_t(m_state & ~phaseMask);
    sessionParts& p = ownParts();
    --p.nSpinning;
    // The timer belongs to reel 0 but serves all reels, so it stays until the last one rests, even
    // if reel 0 has long stopped.
    if (p.nSpinning == 0 && p.reels && p.reels[0])
        CIdleDisp::RemTimer(p, p.reels[0]);
    FixPointers();
    m_stopTime = now();
}

void CReel::StopAll(SlotsSession& session)
{
    for (int i = 0; i < count(session); ++i)
        if (session.parts.reels[i]->phase())
            session.parts.reels[i]->Stop();
}

void CReel::StopAllNow(SlotsSession& session)
{
    for (int i = 0; i < count(session); ++i) {
        CReel* r = session.parts.reels[i];
        // A reel never spun has no target: it rests where it is.
        if (r->m_pTarget)
            r->m_pCurrent = r->m_pTarget;
        // Offset and entry are set before PaintReel, which has to show the final stop. Reels
        // already at rest pass through here as well and raise their event; Stop does nothing for
        // them.
        r->m_offset = 0;
        r->m_state |= stArrived;
        r->Stop();
        r->PaintReel(0);
        if (i == 0)
            PlayStopSound(session);
        seams().scriptEvent(scriptEvent::reelStopped, i);
    }
}

void CReel::OffsetSymbols(int pixels)
{
    if (!m_nStops)
        return;
    uint16_t state = m_state;
    int16_t speed = m_speed;
    SYMTABLE* target = m_pTarget;
    // Borrows tick() to move the strip by an exact number of pixels. The spin phase makes the step
    // functions run, stRawSpeed keeps the speed unscaled, stStopRaised holds back the stop event,
    // and the null target matches no entry, so the reel cannot arrive. Afterwards state, speed and
    // target return, while entry and offset keep the move.
    m_state = phaseSpin | stStopRaised | stRawSpeed;
    m_speed = int16_t(pixels);
    m_pTarget = nullptr;
    tick(now());
    m_state = state;
    m_speed = speed;
    m_pTarget = target;
}

void CReel::ScrollSymbols(bool up)
{
    if (!m_pCurrent)
        return;
    m_pCurrent = up ? m_pCurrent->pPrev : m_pCurrent->pNext;
    // Neither the offset nor the painted cells change here.
    m_state |= stMoved;
}

void CReel::SetNotify(bool on)
{
    m_state = uint16_t(on ? (m_state | stNotify) : (m_state & ~stNotify));
}

} // namespace slotsClientNS
