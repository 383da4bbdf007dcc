// How fast one user may chat, shared by both servers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "srvDropLog.h"
#include "srvNamespace.h"

namespace qvsrv {

// How fast one user may chat: at most kLines lines, and at most a number of
// bytes, in any kWindowMs; the lines over either are dropped, and the sender
// is told once for each run of drops (a run ends with a window without one).
// Bytes count as well as lines because one line may be long: twenty lines
// of a frame's size each would cost every recipient megabytes.
struct chatRate {
    enum : uint32_t { kLines = 20, kWindowMs = 10000 };

    // Whether a line of `bytes` at `now` is within the rate (at most
    // `windowBytes` in the window); a line that is, counts.
    bool admit(uint32_t now, size_t bytes = 0, size_t windowBytes = SIZE_MAX)
    {
        // times[next] is the oldest of the last kLines lines once there are that many.
        if (count == kLines && uint32_t(now - times[next]) < kWindowMs)
            return false;
        size_t inWindow = bytes;
        for (uint32_t i = 0; i < count; ++i)
            if (uint32_t(now - times[i]) < kWindowMs)
                inWindow += sizes[i];
        if (inWindow > windowBytes)
            return false;
        times[next] = now;
        sizes[next] = uint32_t(bytes);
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

    // One line of `bytes` at `now`: true when it may go on. A line over the
    // rate is counted in `drops`, and `tell` (which tells the sender) runs
    // once for each run of drops.
    template <class Tell>
    bool pass(uint32_t now, size_t bytes, size_t windowBytes, srvDropLog& drops, Tell&& tell)
    {
        if (admit(now, bytes, windowBytes))
            return true;
        drops.note(now);
        if (dropped(now))
            tell();
        return false;
    }
    template <class Tell>
    bool pass(uint32_t now, srvDropLog& drops, Tell&& tell)
    {
        return pass(now, 0, SIZE_MAX, drops, tell);
    }

    // A line longer than a line may be, at `now`: true when the sender is to
    // be told (once for each run of such lines, as for the rate).
    bool tooLong(uint32_t now)
    {
        bool tell = !longRun || uint32_t(now - lastLong) >= kWindowMs;
        longRun = true;
        lastLong = now;
        return tell;
    }

    uint32_t times[kLines] = {};
    uint32_t sizes[kLines] = {};
    uint32_t next = 0;
    uint32_t count = 0;
    bool dropping = false;
    uint32_t lastDrop = 0;
    bool longRun = false;
    uint32_t lastLong = 0;
};

} // namespace qvsrv
