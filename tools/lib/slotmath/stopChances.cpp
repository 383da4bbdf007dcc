#include "stopChances.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "linePayMachines.h"
#include "slotsFiles.h"

namespace slotmath {

using namespace QV_SERVER_NS;

sharedMeterSwap::sharedMeterSwap()
{
    plukMeter was = swapPlukMeter({});
    credits_ = was.creditCount;
    firecrackers_ = was.firecrackers;
}

sharedMeterSwap::~sharedMeterSwap()
{
    swapPlukMeter({credits_, firecrackers_});
}

privateDataDir::privateDataDir() : saved_(slotsDataDir()), savedScratch_(slotsDataIsScratch())
{
    char tmpl[] = "/tmp/slotmathXXXXXX";
    if (mkdtemp(tmpl))
        dir_ = tmpl;
    // Without a folder of its own the files go to a subfolder no server
    // uses, rather than into the server's data beside the program.
    // Removed at the end, so its saves need not reach the disk.
    setSlotsDataDir(dir_.empty() ? std::string("slotmath-scratch") : dir_ + "/wubrikol", !dir_.empty());
}

privateDataDir::~privateDataDir()
{
    setSlotsDataDir(saved_, savedScratch_);
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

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
            return 1; // placements never ask for the raw state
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

// One reel's placement: the stop it lands on, the used symbols after it and
// the chance of that pair. A reel's draws depend only on the row's words and
// the symbols earlier reels used, so each (reel, used) is walked once per row
// and equal outcomes are merged.
struct reelOutcome {
    int stop;
    int32_t used;
    long double chance;
};

class rowPlacement {
public:
    rowPlacement(const SlotsMachine& m, const int32_t* words, int reels, const steeredSink& out)
        : m_(m), words_(words), reels_(reels), out_(out)
    {
    }
    void spread(long double weight) { place(0, 0, 0, weight); }

private:
    const std::vector<reelOutcome>& outcomes(int reel, int32_t usedBefore)
    {
        auto key = std::make_pair(reel, usedBefore);
        auto it = memo_.find(key);
        if (it != memo_.end())
            return it->second;
        std::map<std::pair<int, int32_t>, long double> merged;
        do {
            int32_t used = usedBefore;
            int stop = m_.getPositionRand(paths_, reel, words_, used);
            merged[{stop, used}] += paths_.chance();
        } while (paths_.next());
        std::vector<reelOutcome> list;
        for (const auto& [k, p] : merged)
            list.push_back({k.first, k.second, p});
        return memo_.emplace(key, std::move(list)).first->second;
    }
    void place(int reel, int32_t used, size_t index, long double chance)
    {
        if (reel == reels_) {
            out_(index, chance);
            return;
        }
        for (const reelOutcome& o : outcomes(reel, used))
            place(reel + 1, o.used, index * size_t(m_.reelNodeCounts[reel]) + size_t(o.stop), chance * o.chance);
    }

    const SlotsMachine& m_;
    const int32_t* words_;
    int reels_;
    const steeredSink& out_;
    pathRandom paths_;
    std::map<std::pair<int, int32_t>, std::vector<reelOutcome>> memo_;
};

} // namespace

long double plainShareOfSteering(const SlotsMachine& m)
{
    long double plainShare = 1;
    for (int row = 0; row < 100 && row < m.steerRows; ++row)
        plainShare -= rowChance(row);
    return plainShare;
}

void walkSteeredRows(const SlotsMachine& m, const steeredSink& sink)
{
    int reels = std::min<int>(m.reelCount, 5);
    for (int row = 0; row < 100 && row < m.steerRows; ++row) {
        rowPlacement placement(m, m.steerTable + size_t(row) * m.reelCount, reels, sink);
        placement.spread(rowChance(row));
    }
}

std::vector<long double> steeredChances(const SlotsMachine& m, const std::vector<long double>& plain)
{
    std::vector<long double> out = plain;
    const long double plainShare = plainShareOfSteering(m);
    for (long double& p : out)
        p *= plainShare;
    walkSteeredRows(m, [&out](size_t index, long double chance) { out[index] += chance; });
    return out;
}

} // namespace slotmath
