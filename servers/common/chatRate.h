// How fast one user may chat, shared by both servers.
#pragma once

#include <cstdint>

#include "srvDropLog.h"
#include "srvNamespace.h"

namespace QV_SERVER_NS {

// How fast one user may chat: at most kLines lines in any kWindowMs; the
// lines over it are dropped, and the sender is told once for each run of
// drops (a run ends with a window without one).
struct chatRate {
    enum : uint32_t { kLines = 20, kWindowMs = 10000 };

    // Whether a line at `now` is within the rate; a line that is, counts.
    bool admit(uint32_t now)
    {
        // times[next] is the oldest of the last kLines lines once there are that many.
        if (count == kLines && uint32_t(now - times[next]) < kWindowMs)
            return false;
        times[next] = now;
        next = (next + 1) % kLines;
        if (count < kLines)
            ++count;
        return true;
    }
    // A line at `now` was dropped; true when the sender is to be told.
    bool dropped(uint32_t now)
    {
        bool tell = !dropping || uint32_t(now - lastDrop) >= kWindowMs;
        dropping = true;
        lastDrop = now;
        return tell;
    }

    // One line at `now`: true when it may go on. A line over the rate is
    // counted in `drops`, and `tell` (which tells the sender) runs once for
    // each run of drops.
    template <class Tell>
    bool pass(uint32_t now, srvDropLog& drops, Tell&& tell)
    {
        if (admit(now))
            return true;
        drops.note(now);
        if (dropped(now))
            tell();
        return false;
    }

    uint32_t times[kLines] = {};
    uint32_t next = 0;
    uint32_t count = 0;
    bool dropping = false;
    uint32_t lastDrop = 0;
};

} // namespace QV_SERVER_NS
