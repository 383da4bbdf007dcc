// Park-Miller minimal standard generator.
#include "mRandom.h"

#include <ctime>

#include "mTimer.h"

namespace Qor {

namespace {

constexpr int32_t kModulus = 2147483647; // 2^31 - 1
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kQuotient = 127773; // kModulus / kMultiplier
constexpr int32_t kRemainder = 2836;  // kModulus % kMultiplier

constexpr uint16_t kThingTypeRandom = 47;

// The process-wide generator; created on first use and never deleted.
mRandom* sysRand = nullptr;

uint32_t clockSeed()
{
    try {
        return mTimer::getCurTime();
    } catch (...) {
        // No platform clock yet: take the monotonic clock directly.
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                     static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    }
}

} // namespace

// A state that is a multiple of the modulus maps onto itself for ever; such a
// seed (a clock reading of 0 included) is replaced by 1.
int32_t mRandom::usableSeed(int32_t seed)
{
    return seed % kModulus == 0 ? 1 : seed;
}

mRandom::mRandom(uint32_t seed) : state(usableSeed(static_cast<int32_t>(seed)))
{
    thingType = kThingTypeRandom;
}

unsigned int mRandom::rand(unsigned int n)
{
    // Division truncates toward zero, so a negative state is carried into
    // 1 .. 2^31 - 2 by the same steps.
    int32_t q = state / kQuotient;
    int32_t r = state % kQuotient;
    int32_t t = kMultiplier * r - kRemainder * q;
    state = t > 0 ? t : t + kModulus;
    return n ? static_cast<unsigned int>(state) % n : static_cast<unsigned int>(state);
}

mRandom* mRandom::shared()
{
    if (!sysRand)
        sysRand = new mRandom(clockSeed());
    return sysRand;
}

unsigned int mRandom::nextValue(unsigned int n)
{
    return shared()->rand(n);
}

int mRandom::curSeed()
{
    return shared()->state;
}

void mRandom::setSeed(int seed)
{
    shared()->state = usableSeed(seed);
}

} // namespace Qor
