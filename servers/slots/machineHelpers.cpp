/*
 * Answers bit questions about 32-bit words from tables built at compile time, and adds a clock, a
 * symbol lookup, a shuffle and a search in sorted rows. The routines do not depend on each other.
 * They keep no state of their own, though the shuffle advances lrand48's process-wide sequence.
 */
#include "machineHelpers.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

struct bitTables {
    std::array<int8_t, 256> count{};
    std::array<int8_t, 256> lowest{};
    std::array<int8_t, 256> highest{};
};

constexpr bitTables makeBitTables()
{
    bitTables t;
    for (int v = 0; v < 256; ++v) {
        int n = 0, lo = -1, hi = -1;
        for (int b = 0; b < 8; ++b) {
            if (v & (1 << b)) {
                ++n;
                if (lo < 0)
                    lo = b;
                hi = b;
            }
        }
        t.count[v] = int8_t(n);
        t.lowest[v] = int8_t(lo);
        t.highest[v] = int8_t(hi);
    }
    return t;
}

constexpr bitTables kBits = makeBitTables();

} // namespace

int countbits(int32_t value)
{
    // Unsigned, so that v >> 24 stays within 0-255 for a negative value.
    uint32_t v = uint32_t(value);
    return kBits.count[v & 0xFF] + kBits.count[(v >> 8) & 0xFF] + kBits.count[(v >> 16) & 0xFF] + kBits.count[v >> 24];
}

int lowestbit(int32_t value)
{
    uint32_t v = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t byte = (v >> shift) & 0xFF;
        if (byte)
            return shift + kBits.lowest[byte];
    }
    return -1;
}

int highestbit(int32_t value)
{
    uint32_t v = uint32_t(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        uint32_t byte = (v >> shift) & 0xFF;
        if (byte)
            return shift + kBits.highest[byte];
    }
    return -1;
}

uint32_t getCurTime()
{
    return uint32_t(srvEnv().wallTime());
}

int GetReelSymbolIndex(int32_t symbol, const int32_t (*map)[2], int count)
{
    // The second word is cut to 16 bits, so 0xFFFF comes back as -1, the same as no match.
    for (int i = 0; i < count; ++i)
        if (map[i][0] == symbol)
            return int16_t(uint16_t(uint32_t(map[i][1]) & 0xFFFF));
    return -1;
}

void Random_Shuffle(int* first, int* last)
{
    if (!first || last - first < 2)
        return;
    for (int* p = first + 1; p < last; ++p) {
        long j = lrand48() % long(p - first + 1);
        std::swap(*p, first[j]);
    }
}

const int16_t* blooktable(int16_t key, const int16_t* table, int rows, int width)
{
    // The last row is never compared, only returned. With first values 10, 20, 30, 40 and key 25,
    // mid goes 1, 2, 1, and row 2 (30) is returned.
    int hi = rows - 1, lo = -1, mid = (rows - 2) / 2;
    while (hi - lo > 1) {
        int16_t v = table[mid * width];
        if (v == key)
            break;
        if (v > key)
            hi = mid;
        else
            lo = mid;
        mid = (hi + lo) / 2;
    }
    // A key below row 0 ends with hi 0 and lo -1, where mid + 1 would give row 1.
    if (hi + lo == -1 || rows < 2)
        return table;
    return table + (mid + 1) * width;
}

} // namespace QV_SERVER_NS
