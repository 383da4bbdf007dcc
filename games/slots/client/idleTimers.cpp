// The idle dispatcher, the framework-timer registrations and the sprite mover.
#include "idleTimers.h"

#include <mError.h>

#include <algorithm>
#include <set>
#include <vector>

#include "slotSprite.h"

namespace slotsClientNS {

CIdleDisp::IdleData* CIdleDisp::m_tmHead = nullptr;
CIdleDisp* CIdleDisp::TheIdle = nullptr;
bool CIdleDisp::running = false;
sortedlist<CIdleDisp::CSlotTimer*> CIdleDisp::timerlist;

namespace {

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
CTimerListener::~CTimerListener() { CIdleDisp::Forget(this); }

bool CTimerListener::OnTimeUp(uint32_t) { return false; }

CIdleDisp::CIdleDisp()
{
    TheIdle = this;
    m_tmHead = nullptr;
}

CIdleDisp::~CIdleDisp()
{
    TheIdle = nullptr;
    if (running) {
        removeIdleProc(this);
        running = false;
    }
    while (m_tmHead) {
        IdleData* e = m_tmHead;
        m_tmHead = e->next;
        delete e;
    }
}

void CIdleDisp::AddTimer(int period, CTimerListener* listener)
{
    if (!running) {
        if (!TheIdle)
            new CIdleDisp;
        if (Qor::mApp::app)
            Qor::mApp::app->addIdleProc(TheIdle);
        running = true;
    }
    m_tmHead = new IdleData{m_tmHead, now() + uint32_t(period), period, listener};
}

void CIdleDisp::RemTimer(CTimerListener* listener)
{
    for (IdleData* e = m_tmHead; e; e = e->next)
        if (e->listener == listener) {
            e->listener = nullptr;
            return;
        }
}

void CIdleDisp::Forget(CTimerListener* listener)
{
    for (IdleData* e = m_tmHead; e; e = e->next)
        if (e->listener == listener)
            e->listener = nullptr;
    std::vector<CSlotTimer*> mine;
    for (auto& [t, unused] : timerlist)
        if (t->listener() == listener)
            mine.push_back(t);
    for (CSlotTimer* t : mine) {
        auto it = timerlist.find(t);
        if (it != timerlist.end())
            timerlist.erase(it);
        if (!t->isFiring())
            t->cancel();
        else
            t->data = nullptr;   // its own call ends it on return
    }
}

void CIdleDisp::onIdle()
{
    uint32_t t = now();
    IdleData** link = &m_tmHead;
    while (TheIdle) {
        IdleData* e = *link;
        if (!e)
            break;
        if (!e->listener) {
            *link = e->next;
            delete e;
            continue;
        }
        if (int32_t(t - e->due) >= 0) {
            bool again = e->listener->OnTimeUp(t);
            if (!TheIdle)
                return;
            if (!again)
                e->listener = nullptr;
            else
                e->due = t + uint32_t(e->period);
        }
        link = &e->next;
    }
    if (TheIdle && !m_tmHead && running) {
        removeIdleProc(this);
        running = false;
    }
}

std::int32_t CIdleDisp::msUntilWork() const
{
    uint32_t const t = now();
    int32_t soonest = -1;
    for (IdleData const* e = m_tmHead; e; e = e->next) {
        if (!e->listener)
            return 0;   // a dead entry is taken off at the next call
        int32_t const d = std::max<int32_t>(0, int32_t(e->due - t));
        if (soonest < 0 || d < soonest)
            soonest = d;
    }
    return soonest;
}

void CIdleDisp::CleanUp()
{
    CSpriteMover::DeleteAll();
    delete TheIdle;
    while (timerlist.begin() != timerlist.end()) {
        CSlotTimer* t = timerlist.begin()->first;
        timerlist.erase(timerlist.begin());
        t->cancel();
    }
}

CIdleDisp::CSlotTimer::CSlotTimer(uint32_t period, CTimerListener* listener) : Qor::mTimer(period, true, listener)
{
    timerlist.insert(this);
}

CIdleDisp::CSlotTimer::~CSlotTimer()
{
    auto it = timerlist.find(this);
    if (it != timerlist.end())
        timerlist.erase(it);
}

void CIdleDisp::CSlotTimer::timerPopped(uint32_t t)
{
    CTimerListener* l = listener();
    if (l && l->OnTimeUp(t))
        return;
    auto it = timerlist.find(this);
    if (it != timerlist.end())
        timerlist.erase(it);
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

namespace {
std::set<CSpriteMover*> g_movers;
}

CSpriteMover::~CSpriteMover() { g_movers.erase(this); }

void CSpriteMover::DeleteAll()
{
    while (!g_movers.empty())
        delete *g_movers.begin();
}

CSpriteMover::CSpriteMover(CSlotSprite* sprite, uint32_t duration, mpoint<short> const& target)
    : m_spriteId(sprite ? sprite->spriteId() : 0), m_beginTime(int32_t(now())), m_duration(duration), m_to(target)
{
    if (sprite) {
        Qor::mPoint<short> p = sprite->getPosition();
        mpoint<short> off = CSlotSprite::GetOffset();
        m_from = mpoint<short>(short(p.x - off.x), short(p.y - off.y));
    }
    g_movers.insert(this);
    setTimer(40, this);
}

bool CSpriteMover::OnTimeUp(uint32_t t)
{
    // The sprite is looked up by id on every step: one deleted meanwhile ends the move.
    CSlotSprite* sprite = CSlotSprite::Find(m_spriteId);
    double f = m_duration ? double(int32_t(t - uint32_t(m_beginTime))) / double(m_duration) : 1.0;
    if (!sprite || f >= 1.0) {
        if (sprite)
            sprite->setPosition(m_to.qor());
        delete this;
        return false;
    }
    short x = short(m_from.x + int((m_to.x - m_from.x) * f));
    short y = short(m_from.y + int((m_to.y - m_from.y) * f));
    sprite->setPosition(Qor::mPoint<short>(x, y));
    return true;
}

} // namespace slotsClientNS
