// Small routines the machine base class, the steering, the layout builders
// and the machines' bonus features share.
#pragma once

#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

// Number of set bits of the 32-bit value.
int countbits(int32_t value);
// Position (0-31) of the lowest / highest set bit; -1 for 0.
int lowestbit(int32_t value);
int highestbit(int32_t value);

// The wall clock in seconds since 1 January 1970.
uint32_t getCurTime();

// The second word (as a signed 16-bit value) of the first of count entries
// whose first word equals symbol; -1 when none does.
int GetReelSymbolIndex(int32_t symbol, const int32_t (*map)[2], int count);

// Shuffles [first, last) in place with the system's lrand48 (not g_random,
// so shuffles never disturb the order of result draws).
void Random_Shuffle(int* first, int* last);

// The row (width 16-bit values each) of a table sorted ascending by its first
// column that a key falls into: the first row whose first value is greater
// than key, the last row for a key at or above the last value, row 0 for a
// key below the first and for tables of fewer than two rows.
const int16_t* blooktable(int16_t key, const int16_t* table, int rows, int width);

} // namespace QV_SERVER_NS
