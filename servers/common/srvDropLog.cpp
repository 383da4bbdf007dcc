/*
 * Counts dropped input and writes the total at most once per quiet period, unless the server is
 * stopping.
 */
#include "srvDropLog.h"

#include "srvEnv.h"

namespace qvsrv {

bool srvDropLog::note(uint32_t now)
{
    ++count;
    return flush(now);
}

bool srvDropLog::flush(uint32_t now, bool atStop)
{
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps.
    if (count == 0 || (!atStop && logged && uint32_t(now - lastLine) < kQuietMs))
        return false;
    srvLog("WARNING: %s: %u since the last such line.", kind, unsigned(count));
    count = 0;
    lastLine = now;
    logged = true;
    return true;
}

} // namespace qvsrv
