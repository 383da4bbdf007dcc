/*
 * Turns a stream of drop events into a few log lines, with separate state for each kind. note
 * either writes a line or adds to the pending count, and flush and flushAll write the counts that
 * no later event has carried out. msUntilReport tells when flush next has work. The time comes
 * from the caller, so note, flush and msUntilReport must be given the same millisecond clock.
 */
#include "droplog.h"
#include "sock.h"

namespace vorsk {

const char* DropLog::what(Kind kind)
{
    switch (kind) {
    case garbage:
        return "dropped a peer that sent no valid handshake";
    case badFrame:
        return "dropped a peer that broke the framing rules";
    case overflow:
        return "dropped a peer that did not read its output";
    case stalled:
        return "dropped a peer that did not finish a frame in time";
    case outputStalled:
        return "dropped a peer whose output made no progress";
    case untrustedProxy:
        return "dropped an untrusted peer that acted as a proxy";
    case acceptRefused:
        return "refused a connection at the open-file or socket limit";
    case memoryBound:
        return "dropped a peer to keep buffered input within its bound";
    case outputBound:
        return "dropped a peer to keep the host's queued output within its bound";
    case silent:
        return "closed a connection that sent nothing in time";
    case perAddress:
        return "answered busy a connection past the per-address cap on connections not yet logged in and waiting";
    case keyRejected:
        return "rejected a server key proof";
    case perAddressHeld:
        return "refused a connection past the per-address cap on connections (maxPerAddress)";
    case waitedTooLong:
        return "closed a connection that waited for a place under the per-address cap past its handshake time";
    case peerLane:
        return "answered busy a connection in the peer lane";
    case kindCount:
        break;
    }
    return "dropped a peer";
}

void DropLog::note(Kind kind, uint32_t now, const std::string& detail, const Sink& sink)
{
    State& s = kinds_[kind];
    ++s.total;
    // lastReport starts at 0, so without the reported flag a first event at now = 5000 would be
    // held back. A held event adds to the counts, but its detail is lost.
    if (s.reported && !reached(now, s.lastReport + kIntervalMs)) {
        ++s.pending;
        return;
    }
    std::string line = what(kind);
    if (!detail.empty())
        line += " (" + detail + ")";
    if (s.pending)
        line += "; " + std::to_string(s.pending) + " more in the last minute";
    s.pending = 0;
    s.reported = true;
    s.lastReport = now;
    if (sink)
        sink(line);
}

void DropLog::flush(uint32_t now, const Sink& sink)
{
    for (int k = 0; k < kindCount; ++k) {
        State& s = kinds_[k];
        // A pending count implies an earlier line, so lastReport is valid here without testing
        // reported.
        if (!s.pending || !reached(now, s.lastReport + kIntervalMs))
            continue;
        std::string line = std::string(what(Kind(k))) + ": " + std::to_string(s.pending) + " times in the last minute";
        s.pending = 0;
        // A summary starts a new minute too: after one at 60000, an event at 70000 is counted, not
        // written.
        s.lastReport = now;
        if (sink)
            sink(line);
    }
}

void DropLog::flushAll(const Sink& sink)
{
    for (int k = 0; k < kindCount; ++k) {
        State& s = kinds_[k];
        if (!s.pending)
            continue;
        std::string line = std::string(what(Kind(k))) + ": " + std::to_string(s.pending) + " more before the stop";
        // lastReport stays, so a later event still waits out the running minute.
        s.pending = 0;
        if (sink)
            sink(line);
    }
}

int32_t DropLog::msUntilReport(uint32_t now) const
{
    int32_t best = -1;
    for (const State& s : kinds_) {
        if (!s.pending)
            continue;
        // The signed difference survives clock wrap: lastReport 4294967040 plus 60000 wraps to
        // 59744, and at now = 44 that leaves 59700.
        int32_t d = int32_t(s.lastReport + kIntervalMs - now);
        // An overdue report gives 0, since a negative value would read as none pending.
        if (d < 0)
            d = 0;
        if (best < 0 || d < best)
            best = d;
    }
    return best;
}

} // namespace vorsk
