// How long a server key must be: the one rule shared by the server host,
// which refuses to start with a shorter one, and its tests.
#ifndef VORSK_KEYS_H
#define VORSK_KEYS_H

#include <cstddef>
#include <string>

namespace vorsk {

// 128 bits written as hex digits. A key decides trust and can be guessed
// over the network, so it must be long enough that guessing is hopeless.
constexpr size_t kMinServerKeyLength = 32;

// How many entries of a comma list of keys are shorter than the minimum
// (empty entries are skipped, as the library skips them).
inline size_t shortServerKeys(const std::string& list) {
    size_t shortOnes = 0, length = 0;
    for (size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != ',') {
            ++length;
            continue;
        }
        shortOnes += length > 0 && length < kMinServerKeyLength;
        length = 0;
    }
    return shortOnes;
}

} // namespace vorsk

#endif
