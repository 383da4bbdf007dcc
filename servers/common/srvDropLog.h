// A kind of outside input that a server drops or refuses in bulk (a flood,
// a peer breaking the rules): every one is counted, but the log hears of the
// kind at most once a minute, with the number since its last line, so a
// flood of input cannot become a flood of log lines.
#pragma once

#include <cstdint>

#include "srvNamespace.h"

namespace qvsrv {

class srvDropLog {
public:
    enum : uint32_t { kQuietMs = 60000 };

    // `kind` names what was dropped, for the log; a literal.
    explicit srvDropLog(const char* what) : kind(what) {}

    // One more at `now`: logged at once when the kind has had no line for a
    // minute, else counted for the next line. True when a line was written
    // now (a caller may then add its own detail, at the same rate).
    bool note(uint32_t now);
    // Writes the line of what was counted once its minute is up (called
    // from a regular timer, so that a count is never held back for long);
    // atStop: at once, whatever the minute (the server is stopping, and
    // what it counted must not be lost with it).
    bool flush(uint32_t now, bool atStop = false);

    uint32_t unreported() const { return count; }

private:
    const char* kind;
    uint32_t count = 0;
    uint32_t lastLine = 0;
    bool logged = false;
};

} // namespace qvsrv
