// Sample sizes of the tests that play many spins or draws. The sanitizer
// build runs the same code several times slower and is there to catch
// memory and undefined-behaviour faults, not to pin a return figure: it
// takes the smaller sample. A statistical check stays sound at either size
// because its bounds come from the sample's own spread.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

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
// machine in the optimised build; under the sanitizers, which are there for
// memory and undefined-behaviour faults in the same code, one in
// `kMachineStride` in id order and the first machine of each family (the
// thousands of its id), so that every family keeps its share.
inline constexpr unsigned kMachineStride = sample(1u, 6u);

// The machines of `ids` (in id order) read at this build's stride.
template <class Ids>
std::vector<uint32_t> machineSample(const Ids& ids)
{
    std::vector<uint32_t> out;
    std::set<uint32_t> families;
    unsigned index = 0;
    for (uint32_t id : ids) {
        const bool first = families.insert(id / 1000).second;
        if (index++ % kMachineStride == 0 || first)
            out.push_back(id);
    }
    return out;
}

} // namespace qvtest
