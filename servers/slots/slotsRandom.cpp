#include "slotsRandom.h"

#include "srvEnv.h"

namespace QV_SERVER_NS {

slotsRandom* g_random = nullptr;

unsigned int slotsRand(unsigned int n)
{
    if (!g_random)
        g_random = new frameworkRandom(srvEnv().curTime());
    return g_random->rand(n);
}

} // namespace QV_SERVER_NS
