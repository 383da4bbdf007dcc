// Counting a line of bar machines: each symbol falls into the first class
// whose bits it has (wild, low, middle and high bar, low symbol, top symbol),
// and a table of pays per coin, one column per number of wilds, is tested in
// a fixed order. Doubling-wild, double-height and multiplying-wild machines
// share the order and differ in their classes and pay columns.
#pragma once

#include "classicMachine.h"

namespace QV_SERVER_NS {

struct barCounts {
    int wild = 0, low = 0, middle = 0, high = 0, bars = 0, lowSymbol = 0, top = 0;
};

// The bits of each class, tested in this order.
struct barClasses {
    uint32_t wild, low, middle, high, lowSymbol, top;
};

inline barCounts countBars(const uint32_t* m, const barClasses& k)
{
    barCounts c;
    for (int r = 0; r < kClassicReels; ++r) {
        uint32_t s = m[r];
        if (s & k.wild)
            ++c.wild;
        else if (s & k.low)
            ++c.low, ++c.bars;
        else if (s & k.middle)
            ++c.middle, ++c.bars;
        else if (s & k.high)
            ++c.high, ++c.bars;
        else if (s & k.lowSymbol)
            ++c.lowSymbol;
        else if (s & k.top)
            ++c.top;
    }
    return c;
}

// Pay per coin beside 0, 1 or 2 wilds, row by row: top symbols, high bars,
// middle bars, low symbols or low bars, any bars or all but one low symbol,
// one low symbol. 0 marks a row that is not tested for that many wilds.
using barTable = int32_t[6][3];

// A wild doubles the pay for each wild beside two symbols of a class.
inline constexpr barTable kDoublingTimes = {{80, 160, 320}, {40, 80, 160}, {25, 50, 100},
                                            {10, 20, 40},   {5, 10, 0},    {2, 0, 0}};

// The first row that holds for the line's wilds; 0 when none does.
inline int32_t barPay(const barCounts& c, const barTable& times)
{
    int w = c.wild, n = 3 - w;
    const bool holds[6] = {c.top == n,
                           c.high == n,
                           c.middle == n,
                           c.lowSymbol == n || c.low == n,
                           c.bars == n || c.lowSymbol == n - 1,
                           c.lowSymbol == 1};
    for (int k = 0; k < 6; ++k)
        if (times[k][w] != 0 && holds[k])
            return times[k][w];
    return 0;
}

} // namespace QV_SERVER_NS
