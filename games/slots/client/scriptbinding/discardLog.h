// The discards of a player's queued results (a machine's choosing, 7003's
// strip switch, 7001's preset, a steer, a high-pay change): the server makes
// at most ten of them a minute and quietly refuses the rest. A discard the
// server refused after the client had flushed its queue leaves the machine
// with nothing to spin, so the client counts the same discards and holds
// each one longer than the server does by the time a request may take to
// arrive: it may refuse a discard the server would still make, never the
// reverse.
#pragma once

#include <cstdint>
#include <deque>

namespace slotsvm {

class discardLog {
public:
    static constexpr std::size_t kMost = 10;
    static constexpr std::uint32_t kSpanMs = 60000;
    static constexpr std::uint32_t kTransitMs = 5000;

    // Whether one more discard stays within the server's count; when it
    // does, it is counted.
    bool take(std::uint32_t nowMs)
    {
        expire(nowMs);
        if (times_.size() >= kMost)
            return false;
        times_.push_back(nowMs);
        return true;
    }
    // Counts a discard the client makes whatever the count (7001's preset,
    // which no shipped script asks for through a gate): the server may have
    // refused it, so it counts here.
    void note(std::uint32_t nowMs)
    {
        expire(nowMs);
        times_.push_back(nowMs);
        // More than the most tells no more: the oldest go first.
        while (times_.size() > 4 * kMost)
            times_.pop_front();
    }
    std::size_t count(std::uint32_t nowMs)
    {
        expire(nowMs);
        return times_.size();
    }
    void clear() { times_.clear(); }

private:
    void expire(std::uint32_t nowMs)
    {
        // Differences of the wrapping millisecond clock, as the server's.
        while (!times_.empty() && nowMs - times_.front() >= kSpanMs + kTransitMs)
            times_.pop_front();
    }

    std::deque<std::uint32_t> times_;
};

} // namespace slotsvm
