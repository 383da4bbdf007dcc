// The idle dispatcher, the framework-timer registrations and the sprite mover.
#include "idleTimers.h"

#include <mError.h>

#include <algorithm>
#include <set>
#include <vector>

#include "sessionParts.h"
#include "slotSprite.h"

namespace slotsClientNS {

namespace {

// The dispatcher of a session's parts, made at its first timer.
CIdleDisp& dispatcherOf(sessionParts& p)
{
    if (!p.idle)
        p.idle = std::make_unique<CIdleDisp>();
    return *p.idle;
}

} // namespace

CIdleDisp* CIdleDisp::TheIdle()
{
    sessionParts const* p = currentParts();
    return p ? p->idle.get() : nullptr;
}

CIdleDisp* CIdleDisp::Idle()
{
    sessionParts* p = currentParts();
    return p ? &dispatcherOf(*p) : nullptr;
}

namespace {

// A framework error reads as time 0, so callers get a value and need no handling of their own.
uint32_t now()
{
    try {
        return Qor::mTimer::getCurTime();
    } catch (Qor::mError const&) {
        return 0;
    }
}

void removeIdleProc(CIdleDisp* d)
{
    if (Qor::mApp::app)
        Qor::mApp::app->removeIdle(d);
}

} // namespace

// A listener unregisters itself whatever the session is doing, so that no
// list ever holds a deleted listener and none is deleted twice.
CTimerListener::~CTimerListener()
{
    CIdleDisp::Forget(this);
}

bool CTimerListener::OnTimeUp(uint32_t)
{
    return false;
}

CIdleDisp::CIdleDisp() = default;

CIdleDisp::~CIdleDisp()
{
    if (running) {
        removeIdleProc(this);
        running = false;
    }
    while (m_tmHead) {
        IdleData* e = m_tmHead;
        m_tmHead = e->next;
        delete e;
    }
    // Each round starts again from begin() and erases the entry before cancel(), so the loop moves
    // on whatever cancel() does to the timer or the list.
    while (timerlist.begin() != timerlist.end()) {
        CSlotTimer* t = timerlist.begin()->first;
        timerlist.erase(timerlist.begin());
        t->cancel();
    }
}

void CIdleDisp::AddTimer(int period, CTimerListener* listener)
{
    // Without a session nothing would ever call the listener.
    if (sessionParts* p = currentParts())
        AddTimer(*p, period, listener);
}

void CIdleDisp::RemTimer(CTimerListener* listener)
{
    if (sessionParts* p = currentParts())
        RemTimer(*p, listener);
}

void CIdleDisp::AddTimer(sessionParts& parts, int period, CTimerListener* listener)
{
    CIdleDisp* d = &dispatcherOf(parts);
    if (!d->running) {
        if (Qor::mApp::app)
            Qor::mApp::app->addIdleProc(d);
        d->running = true;
    }
    // New entries go in at the head, so one added by a callback lies behind the walk in onIdle()
    // and waits for the next pass. The same listener added twice gets two entries.
    d->m_tmHead = new IdleData{d->m_tmHead, now() + uint32_t(period), period, listener};
}

// Marks only the newest registration of the listener dead. The entry stays linked because onIdle()
// may be standing on it; onIdle() frees it on a later step. Framework timers are not touched.
void CIdleDisp::RemTimer(sessionParts& parts, CTimerListener* listener)
{
    CIdleDisp* d = parts.idle.get();
    if (!d)
        return;
    for (IdleData* e = d->m_tmHead; e; e = e->next)
        if (e->listener == listener) {
            e->listener = nullptr;
            return;
        }
}

void CIdleDisp::Forget(CTimerListener* listener)
{
    CIdleDisp* d = TheIdle();
    if (!d)
        return;
    for (IdleData* e = d->m_tmHead; e; e = e->next)
        if (e->listener == listener)
            e->listener = nullptr;
    // Gathered first, since erasing from timerlist inside the range loop would invalidate its
    // iterator.
    std::vector<CSlotTimer*> mine;
    for (auto& [t, unused] : d->timerlist)
        if (t->listener() == listener)
            mine.push_back(t);
    for (CSlotTimer* t : mine) {
        auto it = d->timerlist.find(t);
        if (it != d->timerlist.end())
            d->timerlist.erase(it);
        // A timer inside its own timerPopped() must not be cancelled under that call. With its
        // data null, any later pop finds no listener and cancels the timer.
        if (!t->isFiring())
            t->cancel();
        else
            t->data = nullptr; // its own call ends it on return
    }
}

void CIdleDisp::onIdle()
{
    uint32_t t = now();
    // link points at the pointer that leads to the current entry, so a dead one is unlinked the
    // same way at the head or further in.
    IdleData** link = &m_tmHead;
    // A callback may end the session's timers, this dispatcher with them.
    while (TheIdle() == this) {
        IdleData* e = *link;
        if (!e)
            break;
        if (!e->listener) {
            *link = e->next;
            delete e;
            continue;
        }
        // The signed difference survives the wrap of the 32-bit clock: due 0xFFFFFFF0 at time 0x10
        // gives 32, so the entry is due.
        if (int32_t(t - e->due) >= 0) {
            bool again = e->listener->OnTimeUp(t);
            // If the callback ended the dispatcher, e and all members are freed, so nothing here
            // may be touched again.
            if (TheIdle() != this)
                return;
            if (!again)
                e->listener = nullptr;
            else
                e->due = t + uint32_t(e->period);
        }
        link = &e->next;
    }
    if (!m_tmHead && running) {
        removeIdleProc(this);
        running = false;
    }
}

std::int32_t CIdleDisp::msUntilWork() const
{
    uint32_t const t = now();
    // -1 stands for an empty list; overdue entries count as 0. Framework timers are not included.
    int32_t soonest = -1;
    for (IdleData const* e = m_tmHead; e; e = e->next) {
        if (!e->listener)
            return 0; // a dead entry is taken off at the next call
        int32_t const d = std::max<int32_t>(0, int32_t(e->due - t));
        if (soonest < 0 || d < soonest)
            soonest = d;
    }
    return soonest;
}

void CIdleDisp::CleanUp()
{
    // Movers normally delete themselves from a timer call, which stops coming once the dispatcher
    // is gone.
    CSpriteMover::DeleteAll();
    if (sessionParts* p = currentParts())
        p->idle.reset();
}

namespace {

// Takes a framework timer off the running session's list, if it is there.
void unlist(CIdleDisp::CSlotTimer* t)
{
    if (CIdleDisp* d = CIdleDisp::TheIdle()) {
        auto it = d->timerlist.find(t);
        if (it != d->timerlist.end())
            d->timerlist.erase(it);
    }
}

} // namespace

CIdleDisp::CSlotTimer::CSlotTimer(uint32_t period, CTimerListener* listener) : Qor::mTimer(period, true, listener)
{
    if (CIdleDisp* d = Idle())
        d->timerlist.insert(this);
}

CIdleDisp::CSlotTimer::~CSlotTimer()
{
    unlist(this);
}

// A true answer leaves the repeating timer running; false or a null listener ends it. OnTimeUp()
// may have deleted the listener, so l is not used afterwards.
void CIdleDisp::CSlotTimer::timerPopped(uint32_t t)
{
    CTimerListener* l = listener();
    if (l && l->OnTimeUp(t))
        return;
    unlist(this);
    cancel();
}

void setTimer(uint32_t period, CTimerListener* listener)
{
    if (period <= 999)
        CIdleDisp::AddTimer(int(period), listener);
    else
        new CIdleDisp::CSlotTimer(period, listener);
}

// ---- Sprite mover.

CSpriteMover::~CSpriteMover()
{
    if (sessionParts* p = currentParts())
        p->movers.erase(this);
}

void CSpriteMover::DeleteAll()
{
    sessionParts* p = currentParts();
    // Each destructor takes its mover out of the set, which is what ends this loop.
    while (p && !p->movers.empty())
        delete *p->movers.begin();
}

// Must be created with new, because OnTimeUp() deletes the object. The start point is stored
// without the sprite offset: position 150 with offset 30 gives 120.
CSpriteMover::CSpriteMover(CSlotSprite* sprite, uint32_t duration, mpoint<short> const& target)
    : m_spriteId(sprite ? sprite->spriteId() : 0), m_beginTime(int32_t(now())), m_duration(duration), m_to(target)
{
    if (sprite) {
        Qor::mPoint<short> p = sprite->getPosition();
        mpoint<short> off = CSlotSprite::GetOffset();
        m_from = mpoint<short>(short(p.x - off.x), short(p.y - off.y));
    }
    parts().movers.insert(this);
    setTimer(40, this);
}

bool CSpriteMover::OnTimeUp(uint32_t t)
{
    // The sprite is looked up by id on every step: one deleted meanwhile ends the move.
    CSlotSprite* sprite = CSlotSprite::Find(m_spriteId);
    // A zero duration arrives on the first call. Otherwise, from 100 to 200 over 400 ms, 100 ms in
    // gives f = 0.25 and x = 125.
    double f = m_duration ? double(int32_t(t - uint32_t(m_beginTime))) / double(m_duration) : 1.0;
    if (!sprite || f >= 1.0) {
        if (sprite)
            sprite->setPosition(m_to.qor());
        // The base destructor marks the idle entry dead through Forget(), so the dispatcher does
        // not call this object again. No member may be used after this.
        delete this;
        return false;
    }
    short x = short(m_from.x + int((m_to.x - m_from.x) * f));
    short y = short(m_from.y + int((m_to.y - m_from.y) * f));
    sprite->setPosition(Qor::mPoint<short>(x, y));
    return true;
}

} // namespace slotsClientNS
