// The slots server's random sources. A result is made from the generator it
// is handed: the player's own result stream (resultStreams.h), or without a
// result secret the server's one generator, g_random, so that a seeded
// server replays the same results. Layout start stops and presets draw from
// g_random; tests put a scripted source in its place.
#pragma once

#include <cstdint>

#include <mRandom.h>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

class slotsRandom {
public:
    virtual ~slotsRandom() = default;
    // A value from 0 to n - 1, or for n = 0 the generator's raw state
    // (1 .. 2,147,483,646).
    virtual unsigned int rand(unsigned int n) = 0;
};

// The framework's generator, seeded once.
class frameworkRandom final : public slotsRandom {
public:
    explicit frameworkRandom(uint32_t seed) : gen(seed) {}
    unsigned int rand(unsigned int n) override { return gen.rand(n); }

private:
    Qor::mRandom gen;
};

// Owned by the server object; null while no server runs.
extern slotsRandom* g_random;

// The server's generator, g_random; a missing one is created from the clock
// on first use so that a machine made outside a running server still works.
slotsRandom& serverRandom();
// One draw from serverRandom().
unsigned int slotsRand(unsigned int n);

} // namespace QV_SERVER_NS
