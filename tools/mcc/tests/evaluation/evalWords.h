// What the evaluator tests share: the pre-drawn words of a made-up result.
#pragma once

#include <cstdint>
#include <random>

namespace evalwords {

// A pre-drawn word: small counts, the moduli's range, anything.
inline std::int32_t someWord(std::mt19937& g)
{
    switch (g() % 3) {
    case 0:
        return std::int32_t(g() % 12);
    case 1:
        return std::int32_t(g() % 2147483647u);
    }
    return std::int32_t(g());
}

} // namespace evalwords
