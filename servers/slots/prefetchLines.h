// Asks the processor for the memory lines of an object ahead of use. A
// player served long ago has its state far out of the caches; asking for
// all of a spin's lines at once makes the spin wait for them together
// instead of for one after another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

constexpr size_t kLineBytes = 64;

// Every line of [at, at + n); write: the lines are about to be written.
template <bool write = false>
inline void prefetchLines(const void* at, size_t n)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(at) & ~uintptr_t(kLineBytes - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(at) + n;
    for (uintptr_t line = first; line < end; line += kLineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(line), write ? 1 : 0);
}

} // namespace QV_SERVER_NS
