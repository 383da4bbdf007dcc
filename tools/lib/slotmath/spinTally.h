// The running sums of a simulation: each spin's return per unit staked,
// from which come the mean return, its standard error and the share of
// spins that paid.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace slotmath {

struct spinTally {
    long double sum = 0, sumSq = 0;
    uint64_t hits = 0;

    void add(long double x, bool paid = false)
    {
        sum += x;
        sumSq += x * x;
        hits += paid;
    }
    double mean(uint64_t n) const { return double(sum / n); }
    double error(uint64_t n) const
    {
        long double m = sum / n, var = sumSq / n - m * m;
        return double(std::sqrt(std::max<long double>(var, 0) / n));
    }
    double hitShare(uint64_t n) const { return double(hits) / double(n); }
};

} // namespace slotmath
