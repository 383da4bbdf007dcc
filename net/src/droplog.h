// Log lines about peers the library turned away, at most one a minute per
// kind: a peer that misbehaves on purpose must not be able to fill the log,
// and an operator still sees that it happens and how often.
#ifndef VORSK_DROPLOG_H
#define VORSK_DROPLOG_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorsk {

class DropLog {
public:
    enum Kind {
        garbage,        // bytes before or during the handshake that are no handshake
        badFrame,       // an established peer broke the framing rules
        overflow,       // a peer that does not read its output
        stalled,        // a frame not finished within its time
        outputStalled,  // queued output that makes no progress
        untrustedProxy, // proxy frames from a peer that proved no server key
        acceptRefused,  // a connection turned away at the open-file or socket limit
        memoryBound,    // a partial frame dropped to keep within the input memory bound
        outputBound,    // a peer dropped to keep the host's queued output within its bound
        silent,         // an accepted connection that sent nothing within its short time
        perAddress,     // a connection answered busy past its address's caps on pending and waiting ones
        keyRejected,    // a server name that did not prove a configured key
        perAddressHeld, // a connection turned away past the per-address cap on all connections
        waitedTooLong,  // a connection that waited for a place under the per-address cap past its handshake time
        peerLane,       // a connection in the peer lane answered busy (gave way, or no server handshake in time)
        kindCount
    };
    static constexpr uint32_t kIntervalMs = 60000;

    using Sink = std::function<void(const std::string&)>;

    // One event of a kind: logged at once when the kind was quiet for a
    // minute, else counted for the next report. detail names the peer.
    void note(Kind kind, uint32_t now, const std::string& detail, const Sink& sink);
    // Reports the counts whose minute has passed.
    void flush(uint32_t now, const Sink& sink);
    // Reports every count not yet written, whatever its minute: at the stop.
    void flushAll(const Sink& sink);
    // Milliseconds until flush has a report to make; -1 when none is pending.
    int32_t msUntilReport(uint32_t now) const;
    size_t total(Kind kind) const { return kinds_[kind].total; }

private:
    struct State {
        bool reported = false; // a line was written at lastReport
        uint32_t lastReport = 0;
        size_t pending = 0; // events since that line
        size_t total = 0;
    };
    static const char* what(Kind kind);
    State kinds_[kindCount];
};

} // namespace vorsk

#endif
