// What a server key must be: long enough, and not a plain pattern. The rules
// are shared by the server host, which refuses to start with a key that
// breaks them, and its tests.
#ifndef VORSK_KEYS_H
#define VORSK_KEYS_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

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
// fewer than 8 only about once in 30 million), one character in half the
// places ("0a0b0c..."), a repeat of a pattern no longer than half the key
// ("password" four times), steps that mostly go on as the one before
// ("0123456789abcdef...", "aaaa..."), or mostly characters a guesser
// predicts from those before them (below).
constexpr size_t kMinDistinctKeyCharacters = 8;

namespace keydetail {

// Neighbours on a keyboard row ("qw", "lk", "90"), either way, any case.
inline bool keyboardNeighbours(unsigned char a, unsigned char b)
{
    static const char* const rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    a = (a >= 'A' && a <= 'Z') ? a + 32 : a;
    b = (b >= 'A' && b <= 'Z') ? b + 32 : b;
    for (const char* row : rows)
        for (size_t i = 0; row[i + 1]; ++i)
            if ((a == row[i] && b == row[i + 1]) || (b == row[i] && a == row[i + 1]))
                return true;
    return false;
}

// Characters a guesser gets for free: those of any three that came before
// ("secretkey" again), and each that is the one before it, its neighbour in
// the character order or on a keyboard row ("aabbcc", "qwerty", "123456").
// A random key of 32 hex digits has about 6 of them.
inline size_t predictableKeyCharacters(const std::string& key)
{
    const size_t n = key.size();
    std::vector<bool> known(n, false);
    // A key is one profile line: a search of the threes before each is cheap.
    for (size_t i = 1; i + 3 <= n; ++i)
        for (size_t j = 0; j < i; ++j)
            if (key.compare(j, 3, key, i, 3) == 0) {
                known[i] = known[i + 1] = known[i + 2] = true;
                break;
            }
    for (size_t i = 1; i < n; ++i) {
        const int step = int((unsigned char)key[i]) - int((unsigned char)key[i - 1]);
        if (step >= -1 && step <= 1)
            known[i] = true;
        else if (keyboardNeighbours((unsigned char)key[i - 1], (unsigned char)key[i]))
            known[i] = true;
    }
    return size_t(std::count(known.begin(), known.end(), true));
}

} // namespace keydetail

inline bool plainServerKey(const std::string& key)
{
    const size_t n = key.size();
    size_t seen[256] = {};
    size_t distinct = 0, most = 0;
    for (unsigned char c : key) {
        distinct += seen[c] == 0;
        most = std::max(most, ++seen[c]);
    }
    if (distinct < kMinDistinctKeyCharacters || most * 2 >= n)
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
    if (n > 2 && sameStep * 2 > n - 2)
        return true;
    // More than three in five: random keys of 32 hex digits or letters
    // never came near it in millions of tries.
    return keydetail::predictableKeyCharacters(key) * 5 > n * 3;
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
