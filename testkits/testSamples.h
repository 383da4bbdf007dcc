// Sample sizes of the tests that play many spins or draws. The sanitizer
// build runs the same code several times slower and is there to catch
// memory and undefined-behaviour faults, not to pin a return figure: it
// takes the smaller sample. A statistical check stays sound at either size
// because its bounds come from the sample's own spread.
#pragma once

#include <cstdint>

namespace qvtest {

#ifdef QV_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// `normal` in the optimised build, `sanitized` under the sanitizers.
template <class T>
constexpr T sample(T normal, T sanitized)
{
    return kSanitized ? sanitized : normal;
}

// Random spins a machine plays through the server's driver with the money
// checked after each one.
inline constexpr int kDriverSpins = sample(20000, 2000);

// The tests that work out every listed machine's pay figures read every
// machine in the optimised build and one in `kMachineStride`, in id order
// (so every family keeps its share), under the sanitizers.
inline constexpr unsigned kMachineStride = sample(1u, 3u);

// Whether the `index`th machine, in id order, is read at this build's
// stride.
constexpr bool machineInSample(unsigned index)
{
    return index % kMachineStride == 0;
}

} // namespace qvtest
