// The reader the graphics fuzzers take their arbitrary values from; past
// the input's end every byte reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfxfuzz {

struct byteReader {
    std::uint8_t const* p;
    std::size_t n;
    std::uint8_t byte() { return n ? (n--, *p++) : 0; }
    int range(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
    std::uint32_t word()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v = (v << 8) | byte();
        return v;
    }
};

} // namespace gfxfuzz
