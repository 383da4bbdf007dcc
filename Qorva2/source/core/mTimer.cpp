// Millisecond timers and the timer service of the platform interface.
#include "mTimer.h"

#include "mApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mPresentation.h"
#include "sysIFace.h"

namespace Qor {

std::uint32_t mTimer::nextTID = 0;

namespace {

sysIFace* needSys()
{
    if (!mApp::sys)
        QORVA_THROW("No system interface!", 0, true);
    return mApp::sys;
}

// Takes t off the list starting at head; true when it was there.
bool unlink(mTimer*& head, mTimer* t)
{
    for (mTimer** link = &head; *link; link = &(*link)->next) {
        if (*link == t) {
            *link = t->next;
            t->next = nullptr;
            return true;
        }
    }
    return false;
}

} // namespace

// --- timers ---------------------------------------------------------------------------

mTimer::mTimer(std::uint32_t iv, bool rep, void* d)
{
    init(iv, rep, d, trezAuto);
}

mTimer::mTimer(std::uint32_t iv, bool rep, void* d, trez resolution)
{
    init(iv, rep, d, resolution);
}

void mTimer::init(std::uint32_t iv, bool rep, void* d, trez resolution)
{
    thingType = 60;
    next = nullptr;
    active = false;
    firing = false;
    sysIFace* s = needSys();
    id = ++nextTID;
    data = d;
    interval = iv;
    repeat = rep;
    active = true;
    due = s->now() + iv;
    bool useFine;
    if (resolution == trezFine)
        useFine = true;
    else if (resolution == trezSystem)
        useFine = false;
    else
        useFine = iv < 1000;
    // Until the display has a mode the system timer is not relied upon.
    if (!mApp::display || mPresentation::current().displayCurrentMode(mApp::display) == 0)
        useFine = true;
    s->addTimer(this, useFine);
}

mTimer::~mTimer()
{
    active = false;
    if (mApp::sys)
        mApp::sys->remTimer(this);
}

void mTimer::timerPopped(std::uint32_t now)
{
    mTimerEvent ev(id, data, now);
    mEvent::internalDispatch(static_cast<mEvent const&>(ev));
}

void mTimer::cancel()
{
    active = false;
    if (!firing)
        delete this;
    // else: the service deletes it right after its timerPopped returns
}

void mTimer::internalSaferDelete()
{
    cancel();
}

std::uint32_t mTimer::getCurTime()
{
    return needSys()->now();
}

std::uint32_t mTimer::deltaCurTime(std::uint32_t then)
{
    return getCurTime() - then;
}

// --- the platform interface's timer service ------------------------------------------

void sysIFace::addTimer(mTimer* timer, bool fine)
{
    if (!timer)
        return;
    if (fine) {
        // The service runs while the list holds a timer, whatever took it
        // off the idle list before.
        if (mApp::app)
            mApp::app->addIdleProc(this);
        timer->next = fineTimers;
        fineTimers = timer;
        nextFineDue = calcNextTimer(fineTimers);
    } else {
        timer->next = sysTimers;
        sysTimers = timer;
        scheduleSysTimer(calcNextTimer(sysTimers));
    }
}

void sysIFace::remTimer(mTimer* timer)
{
    if (!timer)
        return;
    // The next due time is taken again whether the timer was still active
    // or not: a cancelled timer's due time left standing would read as due
    // at every step from then on.
    if (unlink(fineTimers, timer))
        nextFineDue = calcNextTimer(fineTimers);
    else if (unlink(sysTimers, timer))
        scheduleSysTimer(calcNextTimer(sysTimers));
}

std::uint32_t sysIFace::calcNextTimer(mTimer*& head)
{
    std::uint32_t t0 = now();
    bool any = false;
    std::int32_t best = 0;
    for (mTimer* t = head; t; t = t->next) {
        if (!t->active || t->firing)
            continue;
        std::int32_t d = static_cast<std::int32_t>(t->due - t0);
        if (!any || d < best) {
            best = d;
            any = true;
        }
    }
    if (!any)
        return kNoDue;
    std::uint32_t result = t0 + static_cast<std::uint32_t>(best);
    // A real due time that happens to have every bit set must not read as
    // "none": one millisecond late is harmless, never firing is not.
    return result == kNoDue ? 0u : result;
}

void sysIFace::serviceTQ(mTimer*& head)
{
    mTimer* t = head;
    while (t) {
        std::uint32_t t0 = now();
        if (clockAfter(t->due, t0)) {
            t = t->next;
            continue;
        }
        if (t->active && !t->firing) {
            t->firing = true;
            if (t->repeat) {
                // Re-armed from this service, not from the missed due time.
                // An interval of 0 would make the timer due again at once,
                // forever: at most once per millisecond.
                t->due = t0 + (t->interval ? t->interval : 1u);
            } else {
                t->active = false;
            }
            try {
                t->timerPopped(t0);
            } catch (...) {
                t->firing = false;
                if (!t->active)
                    delete t;
                throw;
            }
            t->firing = false;
        }
        // The successor is read after the call: the callback may have added
        // or removed other timers.
        mTimer* n = t->next;
        if (!t->active && !t->firing)
            delete t;
        t = n;
    }
}

std::int32_t sysIFace::msUntilNextDue()
{
    if (nextFineDue == kNoDue)
        return -1;
    std::int32_t d = static_cast<std::int32_t>(nextFineDue - now());
    return d < 0 ? 0 : d;
}

void sysIFace::sysTimerPop()
{
    serviceTQ(sysTimers);
    scheduleSysTimer(calcNextTimer(sysTimers));
}

void sysIFace::hrTimerPop()
{
    serviceTQ(fineTimers);
    nextFineDue = calcNextTimer(fineTimers);
}

void sysIFace::onIdle()
{
    if (nextFineDue != kNoDue && static_cast<std::int32_t>(now() - nextFineDue) >= 0)
        hrTimerPop();
    if (!fineTimers && mApp::app)
        mApp::app->removeIdle(this);
}

} // namespace Qor
