#include "srvDropLog.h"

#include "srvEnv.h"

namespace QV_SERVER_NS {

void srvDropLog::note(uint32_t now)
{
    ++count;
    flush(now);
}

void srvDropLog::flush(uint32_t now)
{
    if (count == 0 || (logged && uint32_t(now - lastLine) < kQuietMs))
        return;
    srvLog("WARNING: %s: %u since the last such line.", kind, unsigned(count));
    count = 0;
    lastLine = now;
    logged = true;
}

} // namespace QV_SERVER_NS
