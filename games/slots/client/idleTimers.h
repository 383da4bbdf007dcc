// Periodic callbacks of the client's animations. Periods below a second run
// from one idle procedure (CIdleDisp) that walks its own list; longer ones
// get a repeating framework timer each. Both call CTimerListener::OnTimeUp,
// whose answer says whether to call again.
#pragma once

#include <cstdint>
#include <map>

#include <mApp.h>
#include <mTimer.h>

#include "slotGeometry.h"

namespace slotsClientNS {

class CSlotSprite;
struct sessionParts;

class CTimerListener {
public:
    CTimerListener() = default;
    CTimerListener(CTimerListener const&) = delete;
    CTimerListener& operator=(CTimerListener const&) = delete;
    // Unregisters itself from every list that still holds it.
    virtual ~CTimerListener();
    virtual bool OnTimeUp(uint32_t now);
};

template <typename T>
class sortedlist {
public:
    using iterator = typename std::map<T, char>::iterator;
    bool insert(T const& v) { return set.emplace(v, 0).second; }
    iterator find(T const& v) { return set.find(v); }
    void erase(iterator const& it) { set.erase(it); }
    iterator begin() { return set.begin(); }
    iterator end() { return set.end(); }

private:
    std::map<T, char> set;
};

class CIdleDisp : public Qor::mCycleKiller {
public:
    struct IdleData {
        IdleData* next;
        uint32_t due;
        int32_t period;
        CTimerListener* listener; // null once dead
    };

    class CSlotTimer : public Qor::mTimer {
    public:
        CSlotTimer(uint32_t period, CTimerListener* listener);
        ~CSlotTimer() override;
        void timerPopped(uint32_t now) override;
        CTimerListener* listener() const { return static_cast<CTimerListener*>(getData()); }
    };

    CIdleDisp();
    // Takes the idle procedure off and frees the registrations; the session's
    // parts own the dispatcher (sessionParts.h).
    virtual ~CIdleDisp();
    void onIdle() override;
    // Until the earliest registration is due.
    std::int32_t msUntilWork() const override;

    // Registers a listener with the dispatcher of a session's parts (made
    // at its first timer), or takes its registration off; without the parts,
    // the running session's.
    static void AddTimer(sessionParts& parts, int period, CTimerListener* listener);
    static void RemTimer(sessionParts& parts, CTimerListener* listener);
    static void AddTimer(int period, CTimerListener* listener);
    static void RemTimer(CTimerListener* listener);
    // The session's end: the dispatcher and every framework-timer
    // registration go. Listeners are not deleted: each is owned by whoever
    // made it.
    static void CleanUp();
    // Marks the listener's registrations dead in the idle list and ends its
    // framework timers.
    static void Forget(CTimerListener* listener);

    // The running session's dispatcher, null before its first timer and
    // without a session; Idle() makes it when the session has none yet.
    static CIdleDisp* TheIdle();
    static CIdleDisp* Idle();

    // The short registrations, newest first; whether the idle procedure is
    // on; and the long ones' framework timers.
    IdleData* m_tmHead = nullptr;
    bool running = false;
    sortedlist<CSlotTimer*> timerlist;
};

// Periods up to 999 ms on the idle list, longer ones on a framework timer.
void setTimer(uint32_t period, CTimerListener* listener);

// Moves a client sprite to a point over a time, every 40 ms; it ends (and
// deletes itself) on arrival or when its sprite is gone.
class CSpriteMover : public CTimerListener {
public:
    CSpriteMover(CSlotSprite* sprite, uint32_t duration, mpoint<short> const& target);
    ~CSpriteMover() override;
    bool OnTimeUp(uint32_t now) override;
    // Module end: the movers still under way (each owns itself).
    static void DeleteAll();

    short m_spriteId;
    int32_t m_beginTime;
    uint32_t m_duration;
    mpoint<short> m_from;
    mpoint<short> m_to;
};

} // namespace slotsClientNS
