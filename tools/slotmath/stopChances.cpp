#include "stopChances.h"

#include <algorithm>

namespace slotmath {

using namespace QV_SERVER_NS;

namespace {

// Walks every path of draws a placement can take: each draw returns the
// value its path fixes, new draws start at 0, and next() moves to the
// following path in depth-first order. The path's chance is the product of
// 1/n over its draws.
class pathRandom final : public slotsRandom {
public:
    std::vector<unsigned> choice, limit;
    size_t depth = 0;

    unsigned int rand(unsigned int n) override
    {
        if (n == 0)
            return 1;  // placements never ask for the raw state
        if (depth == choice.size()) {
            choice.push_back(0);
            limit.push_back(n);
        }
        limit[depth] = n;
        return choice[depth++] % n;
    }
    long double chance() const
    {
        long double p = 1;
        for (size_t i = 0; i < depth; ++i)
            p /= limit[i];
        return p;
    }
    bool next()
    {
        choice.resize(depth);
        limit.resize(depth);
        depth = 0;
        while (!choice.empty()) {
            if (++choice.back() < limit.back())
                return true;
            choice.pop_back();
            limit.pop_back();
        }
        return false;
    }
};

// The chance that the steering draw picks `row` (rows past the table keep
// their random stops, so their share stays with the plain draw).
long double rowChance(int row)
{
    const long double steered = 5.0L / 6.0L;
    if (row == 0)
        return (1.0L / 15000) * steered;
    if (row <= 33)
        return (14999.0L / 15000) * (1.0L / 1500) * steered / 33;
    if (row <= 66)
        return (14999.0L / 15000) * (1499.0L / 1500) * (1.0L / 45) * steered / 33;
    return (1.0L / 6) / 33;
}

} // namespace

std::vector<long double> steeredChances(const SlotsMachine& m, const std::vector<long double>& plain)
{
    std::vector<long double> out = plain;
    int reels = std::min<int>(m.reelCount, 5);
    long double plainShare = 1;
    for (int row = 0; row < 100 && row < m.steerRows; ++row)
        plainShare -= rowChance(row);
    for (long double& p : out)
        p *= plainShare;
    pathRandom paths;
    randomSwap swap(&paths);
    for (int row = 0; row < 100 && row < m.steerRows; ++row) {
        const int32_t* words = m.steerTable + size_t(row) * m.reelCount;
        long double w = rowChance(row);
        do {
            int32_t used = 0;
            size_t index = 0;
            for (int r = 0; r < reels; ++r)
                index = index * size_t(m.reelNodeCounts[r]) + size_t(m.getPositionRand(r, words, used));
            out[index] += w * paths.chance();
        } while (paths.next());
    }
    return out;
}

} // namespace slotmath
