// Machine math of the shared-pay machine whose reels are too long to walk
// every stop combination (five reels of forty): a line's pay depends only on
// the five words it crosses, the reels stop independently, so each line's
// expected pay is a sum over word combinations weighted by each reel's
// chance of showing a word at the line's row. The hit rate needs the lines
// together: it walks the stops of the leading reels that decide whether a
// line pays at all. Steered results are walked placement by placement.
#include <algorithm>
#include <map>

#include "sharedPayMath.h"
#include "spinContext.h"
#include "stopChances.h"

namespace slotmath {

using namespace QV_SERVER_NS;

namespace {

constexpr int kReels = 5;

struct lineModel {
    const sharedPayMachine& m;
    const ownLineRules& rules;
    int nodes[kReels] = {};
    std::vector<uint32_t> words[kReels]; // distinct words of each reel
    std::vector<int> at[kReels][3];      // word index of each stop at row 0, 1, 2
    std::vector<long double> chance[kReels];
    size_t combos = 1, stride[kReels] = {}; // word-index combinations, reel 0 most significant
    std::vector<std::vector<int32_t>> pay;  // [betpl - 1][combination]

    lineModel(const sharedPayMachine& machine, const ownLineRules& r) : m(machine), rules(r)
    {
        for (int k = 0; k < kReels; ++k) {
            nodes[k] = m.reelNodeCounts[k];
            chance[k] = reelChances(m, k);
            std::map<uint32_t, int> index;
            for (int i = 0; i < nodes[k]; ++i)
                index.emplace(m.getReelSymbol(k, i), 0);
            for (auto& [w, ix] : index) {
                ix = int(words[k].size());
                words[k].push_back(w);
            }
            static const int offset[3] = {0, -1, 1};
            for (int row = 0; row < 3; ++row)
                for (int i = 0; i < nodes[k]; ++i)
                    at[k][row].push_back(index[m.getReelSymbol(k, i + offset[row])]);
        }
        for (int k = kReels - 1; k >= 0; --k) {
            stride[k] = combos;
            combos *= words[k].size();
        }
        for (int32_t b = 1; b <= m.maxCoins; ++b) {
            pay.emplace_back(combos);
            for (size_t c = 0; c < combos; ++c) {
                int32_t w[kReels];
                for (int k = 0; k < kReels; ++k)
                    w[k] = int32_t(words[k][c / stride[k] % words[k].size()]);
                SpinContext spin;
                pay.back()[c] = rules.payLine(spin, w[0], w[1], w[2], w[3], w[4], b);
            }
        }
    }

    // Expected pay of line L at betpl b.
    long double expected(int L, int b) const
    {
        std::vector<long double> d[kReels];
        for (int k = 0; k < kReels; ++k) {
            d[k].assign(words[k].size(), 0);
            for (int i = 0; i < nodes[k]; ++i)
                d[k][size_t(at[k][rules.rows[L][k]][size_t(i)])] += chance[k][size_t(i)];
        }
        long double e = 0;
        for (size_t c = 0; c < combos; ++c) {
            long double p = 1;
            for (int k = 0; k < kReels && p > 0; ++k)
                p *= d[k][c / stride[k] % words[k].size()];
            e += p * pay[size_t(b - 1)][c];
        }
        return e;
    }

    // The fewest leading reels whose words decide whether a line pays at b.
    int decidingReels(int b) const
    {
        for (int lead = 1; lead < kReels; ++lead) {
            size_t block = stride[lead - 1];
            bool decided = true;
            for (size_t c = 0; c < combos && decided; c += block) {
                bool first = pay[size_t(b - 1)][c] != 0;
                for (size_t t = 1; t < block && decided; ++t)
                    decided = (pay[size_t(b - 1)][c + t] != 0) == first;
            }
            if (decided)
                return lead;
        }
        return kReels;
    }

    // The chance that the first paying line is f (index lines: none pays).
    std::vector<long double> firstPaying(int b) const
    {
        const int lead = decidingReels(b);
        std::vector<long double> first(size_t(rules.lines) + 1, 0);
        std::vector<int> stop(size_t(lead), 0);
        while (true) {
            long double p = 1;
            for (int k = 0; k < lead; ++k)
                p *= chance[k][size_t(stop[size_t(k)])];
            int f = rules.lines;
            for (int L = 0; L < rules.lines && p > 0; ++L) {
                size_t c = 0;
                for (int k = 0; k < lead; ++k)
                    c += stride[k] * size_t(at[k][rules.rows[L][k]][size_t(stop[size_t(k)])]);
                if (pay[size_t(b - 1)][c] != 0) {
                    f = L;
                    break;
                }
            }
            first[size_t(f)] += p;
            int k = lead - 1;
            while (k >= 0 && ++stop[size_t(k)] == nodes[k])
                stop[size_t(k--)] = 0;
            if (k < 0)
                break;
        }
        return first;
    }
};

} // namespace

std::vector<sharedFigures> sharedLineFigures(sharedPayMachine& m, const ownLineRules& rules)
{
    lineModel model(m, rules);
    const int lines = rules.lines, bets = m.maxCoins;
    // Steered results: the pay of the first l lines and whether one paid.
    std::vector<long double> steerPay(size_t(bets * lines), 0), steerHit(size_t(bets * lines), 0);
    walkSteeredRows(m, [&](size_t index, long double chance) {
        int stops[kReels];
        for (int k = kReels - 1; k >= 0; --k) {
            stops[k] = int(index % size_t(model.nodes[k]));
            index /= size_t(model.nodes[k]);
        }
        for (int b = 1; b <= bets; ++b) {
            long double sum = 0;
            bool any = false;
            for (int L = 0; L < lines; ++L) {
                size_t c = 0;
                for (int k = 0; k < kReels; ++k)
                    c += model.stride[k] * size_t(model.at[k][rules.rows[L][k]][size_t(stops[k])]);
                int32_t p = model.pay[size_t(b - 1)][c];
                sum += p;
                any |= p != 0;
                steerPay[size_t((b - 1) * lines + L)] += chance * sum;
                steerHit[size_t((b - 1) * lines + L)] += any ? chance : 0;
            }
        }
    });
    const long double plainShare = plainShareOfSteering(m);
    std::vector<sharedFigures> rows;
    for (int b = 1; b <= bets; ++b) {
        std::vector<long double> first = model.firstPaying(b);
        long double pay = 0, hit = 0;
        for (int l = 1; l <= lines; ++l) {
            pay += model.expected(l - 1, b);
            hit += first[size_t(l - 1)];
            sharedFigures f;
            f.bet = {b, l, b * l};
            f.rtp = pay / f.bet.charge;
            f.hit = hit;
            f.rtpSteered = (plainShare * pay + steerPay[size_t((b - 1) * lines + l - 1)]) / f.bet.charge;
            f.hitSteered = plainShare * hit + steerHit[size_t((b - 1) * lines + l - 1)];
            rows.push_back(f);
        }
    }
    return rows;
}

} // namespace slotmath
