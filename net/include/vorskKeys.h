// What a server key must be: long enough, and not a plain pattern. The rules
// are shared by the server host, which refuses to start with a key that
// breaks them, and its tests.
#ifndef VORSK_KEYS_H
#define VORSK_KEYS_H

#include <algorithm>
#include <cstddef>
#include <string>

namespace vorsk {

// 128 bits written as hex digits. A key decides trust and can be guessed
// over the network, so it must be long enough that guessing is hopeless.
constexpr size_t kMinServerKeyLength = 32;

// How many entries of a comma list of keys are shorter than the minimum
// (empty entries are skipped, as the library skips them).
inline size_t shortServerKeys(const std::string& list)
{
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

// Too little variety to be a random key: fewer than kMinDistinctKeyCharacters
// different characters (a random key of 32 hex digits has about 14, and
// fewer than 8 only about once in 30 million), a repeat of a pattern no
// longer than half the key ("password" four times), or steps that mostly go
// on as the one before ("0123456789abcdef...", "aaaa...").
constexpr size_t kMinDistinctKeyCharacters = 8;

inline bool plainServerKey(const std::string& key)
{
    const size_t n = key.size();
    bool seen[256] = {};
    size_t distinct = 0;
    for (unsigned char c : key)
        distinct += !seen[c], seen[c] = true;
    if (distinct < kMinDistinctKeyCharacters)
        return true;
    for (size_t p = 1; p <= n / 2; ++p) {
        size_t i = p;
        while (i < n && key[i] == key[i - p])
            ++i;
        if (i == n)
            return true;
    }
    size_t sameStep = 0;
    for (size_t i = 2; i < n; ++i)
        sameStep += key[i] - key[i - 1] == key[i - 1] - key[i - 2];
    return n > 2 && sameStep * 2 > n - 2;
}

// How many entries of a comma list of keys are long enough but plain.
inline size_t plainServerKeys(const std::string& list)
{
    size_t plain = 0, start = 0;
    for (size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != ',')
            continue;
        const size_t length = i - start;
        if (length >= kMinServerKeyLength) {
            std::string key = list.substr(start, length);
            plain += plainServerKey(key);
            std::fill(key.begin(), key.end(), '\0');
        }
        start = i + 1;
    }
    return plain;
}

} // namespace vorsk

#endif
