// Millisecond timers.
//
// A timer sits on one of the platform interface's two lists, newest first:
// the fine list (polled once per main-loop step while the platform interface
// is an idle procedure) or the system list (served from the system timer's
// software interrupt). Due timers fire in list order, each at most once per
// service. A repeating timer is re-armed at now + interval before its call;
// a one-shot timer is deleted right after its call. cancel() ends a timer,
// deferred until its timerPopped returns when it is firing.
#pragma once

#include <cstdint>

#include "mThing.h"

namespace Qor {

class sysIFace;

class mTimer : public mThing {
public:
    // Resolution choice: 1 fine list, 2 system list, anything else by interval
    // (below 1000 ms fine). While the display has no mode every timer is fine.
    enum trez : std::int32_t { trezAuto = 0, trezFine = 1, trezSystem = 2 };

    mTimer(std::uint32_t interval, bool repeat, void* data);
    mTimer(std::uint32_t interval, bool repeat, void* data, trez resolution);
    ~mTimer() override;

    // The expiry action; the default dispatches an mTimerEvent(id, data, now)
    // through the handler chain at once.
    virtual void timerPopped(std::uint32_t now);
    // Same as cancel().
    void internalSaferDelete() override;

    // Stops the timer and deletes it (after its timerPopped when firing).
    // The object must not be used afterwards.
    void cancel();

    // The platform clock; throws "No system interface!" without one.
    static std::uint32_t getCurTime();
    // now - then, modulo 2^32.
    static std::uint32_t deltaCurTime(std::uint32_t then);

    std::uint32_t getID() const { return id; }
    void* getData() const { return data; }
    std::uint32_t getDue() const { return due; }
    bool isRepeat() const { return repeat; }
    bool isActive() const { return active; }
    bool isFiring() const { return firing; }

    static std::uint32_t nextTID;

    // Fields, in order. The timer service of the platform interface works on
    // them directly.
    std::uint32_t id;
    void* data;
    std::uint32_t interval;
    std::uint32_t due;
    mTimer* next;
    bool repeat;
    bool active;
    bool firing;

private:
    void init(std::uint32_t interval, bool repeat, void* data, trez resolution);
};

// True when clock value a is later than b (signed 32-bit difference).
inline bool clockAfter(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) > 0;
}

} // namespace Qor
