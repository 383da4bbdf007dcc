/*
 * Hands out draws from one shared generator, made only when needed, so a source installed
 * beforehand stays in use.
 */
#include "slotsRandom.h"

#include "srvEnv.h"

namespace QV_SERVER_NS {

slotsRandom* g_random = nullptr;

slotsRandom& serverRandom()
{
    if (!g_random)
        g_random = new frameworkRandom(srvEnv().curTime());
    return *g_random;
}

unsigned int slotsRand(unsigned int n)
{
    return serverRandom().rand(n);
}

} // namespace QV_SERVER_NS
