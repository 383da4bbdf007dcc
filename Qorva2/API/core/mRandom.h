// The system's random generator: the Park-Miller minimal standard generator
// (multiplier 16807, modulus 2^31 - 1), stepped by Schrage's method so that no
// product leaves 32 bits. One process-wide instance serves casual draws.
#pragma once

#include <cstdint>

#include "mThing.h"

namespace Qor {

class mRandom : public mThing {
public:
    // state = seed taken as a signed 32-bit value. A seed the generator would
    // stick on (0 or ±2,147,483,647) is replaced by 1.
    explicit mRandom(uint32_t seed);

    // Advances one step; returns the new state modulo n (0 .. n - 1), or for
    // n = 0 the new state itself (1 .. 2,147,483,646).
    unsigned int rand(unsigned int n);

    // The same on the process-wide generator, created on first use and seeded
    // from the millisecond clock.
    static unsigned int nextValue(unsigned int n);
    static int curSeed();
    // Sets the process-wide state (a sticking seed is replaced by 1).
    static void setSeed(int seed);

private:
    static mRandom* shared();
    static int32_t usableSeed(int32_t seed);

    int32_t state;
};

} // namespace Qor
