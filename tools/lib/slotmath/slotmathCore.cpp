/*
 * Works out a slot machine's return and hit chance in two ways: exactly, by weighing the pay of
 * every three-reel stop combination by its chance, and by playing seeded random spins. The exact
 * path builds a plain and a steered chance array under one shared index and sums the pays over
 * both in a single pass. The simulated path plays a plain pass and then a steered one through the
 * machine's own draw and evaluation.
 */
#include "slotmathCore.h"

#include "stopChances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "allMachines.h"
#include "machineFactory.h"
#include "rowJson.h"
#include "slotsRandom.h"
#include "spinContext.h"
#include "spinTally.h"

namespace slotmath {

using namespace QV_SERVER_NS;

namespace {

constexpr int kN = kClassicNodes;
constexpr int kCombos = kN * kN * kN;

std::vector<long double> plainStopChances(const classicDesign& d)
{
    long double p[kClassicReels][kN];
    for (int r = 0; r < kClassicReels; ++r) {
        const ReelNode* reel = d.strips + r * kN;
        // The last node's cumulative weight serves as the reel's total, so a stop of weight 3 on a
        // reel that ends at 60 has chance 0.05.
        long double total = reel[kN - 1].cumWeight;
        for (int i = 0; i < kN; ++i)
            p[r][i] = reel[i].weight / total;
    }
    std::vector<long double> out(kCombos);
    for (int a = 0; a < kN; ++a)
        for (int b = 0; b < kN; ++b)
            for (int c = 0; c < kN; ++c)
                out[(a * kN + b) * kN + c] = p[0][a] * p[1][b] * p[2][c];
    return out;
}

} // namespace

int maxPlayed(const classicDesign& d)
{
    return d.payLines > 1 ? d.payLines : d.maxCoins;
}

std::vector<long double> steeredStopChances(const classicDesign& d)
{
    classicMachine m(d);
    // steeredChances adds the steered rows' chances onto this array by index, so both must number
    // the combinations alike, first reel most significant.
    return steeredChances(m, plainStopChances(d));
}

std::vector<playedFigures> exactFigures(const classicDesign& d, int onlyPlayed)
{
    std::vector<long double> plain = plainStopChances(d);
    std::vector<long double> steered = steeredStopChances(d);
    std::vector<playedFigures> rows;
    int first = onlyPlayed > 0 ? onlyPlayed : 1, last = onlyPlayed > 0 ? onlyPlayed : maxPlayed(d);
    for (int p = first; p <= last; ++p) {
        playedFigures f;
        f.played = p;
        long double square = 0, squareSteered = 0;
        for (int k = 0; k < kCombos; ++k) {
            // Undoes the index of plainStopChances: with 22 stops a reel, stops 1, 2, 3 have index
            // (1 * 22 + 2) * 22 + 3 = 531, which splits back into 1, 2 and 3.
            int stops[kClassicReels] = {k / (kN * kN), (k / kN) % kN, k % kN};
            int32_t pay = classicEvaluate(d, stops, p).pay;
            if (pay <= 0)
                continue;
            long double x = static_cast<long double>(pay) / p;
            f.rtp += plain[k] * x;
            f.hit += plain[k];
            square += plain[k] * x * x;
            f.rtpSteered += steered[k] * x;
            f.hitSteered += steered[k];
            squareSteered += steered[k] * x * x;
        }
        // Variance is the mean square less the squared mean; a sole pay of 10 per coin at chance
        // 0.1 gives 10 - 1 = 9, so a spread of 3. Rounding could push a tiny difference below
        // zero, hence the floor before the root.
        f.spread = std::sqrt(std::max<long double>(square - f.rtp * f.rtp, 0));
        f.spreadSteered = std::sqrt(std::max<long double>(squareSteered - f.rtpSteered * f.rtpSteered, 0));
        rows.push_back(f);
    }
    return rows;
}

simFigures simulateSpins(SlotsMachine& m, uint64_t spins, uint32_t seed, int charge,
                         const std::function<void(SpinContext&)>& bet)
{
    simFigures f;
    f.played = charge;
    f.spins = spins;
    if (spins == 0 || charge < 1)
        return f;
    frameworkRandom gen(seed);
    randomSwap swap(&gen);
    int c1 = 0, c2 = 0, c3 = 0, n = 0;
    SpinContext spin;
    for (int steer = 0; steer < 2; ++steer) {
        spinTally tally;
        for (uint64_t i = 0; i < spins; ++i) {
            auto result = m.MakeResultItem(serverRandom(), steer == 1, c1, c2, c3, n);
            // The same spin object is used throughout, so the last spin's pay is cleared before
            // the bet is written and the result evaluated.
            spin.nPay = spin.bHighestPay = spin.bJackpotHit = 0;
            bet(spin);
            m.CalcResult(spin, result.get());
            tally.add(static_cast<long double>(spin.nPay) / charge, spin.nPay > 0);
            if (steer && spin.bHighestPay)
                ++f.topSteered;
        }
        (steer ? f.rtpSteered : f.rtp) = tally.mean(spins);
        (steer ? f.rtpSteeredError : f.rtpError) = tally.error(spins);
        (steer ? f.hitSteered : f.hit) = tally.hitShare(spins);
    }
    return f;
}

simFigures simulate(uint32_t machineId, uint64_t spins, uint32_t seed, int bet)
{
    registerAllMachines();
    const classicDesign* d = findClassicDesign(machineId);
    if (!d || spins == 0)
        return {};
    std::unique_ptr<SlotsMachine> m = machineFactory::create(machineId);
    const int played = bet > 0 ? bet : maxPlayed(*d);
    return simulateSpins(*m, spins, seed, played, [played](SpinContext& spin) { spin.played = played; });
}

std::string figuresJson(const classicDesign& d, const std::vector<playedFigures>& rows)
{
    std::string s = "{\"machine\": " + std::to_string(d.id) + ", \"max_played\": " + std::to_string(maxPlayed(d)) +
                    ", \"by_played\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const playedFigures& f = rows[i];
        rowFigures r;
        r.betKey = "played";
        r.bet = f.played;
        // Coins on one-line machines, lines on the others.
        r.lines = d.payLines > 1 ? f.played : 1;
        r.betpl = d.payLines > 1 ? 1 : f.played;
        r.rtp = f.rtp;
        r.hit = f.hit;
        r.rtpSteered = f.rtpSteered;
        r.hitSteered = f.hitSteered;
        r.jackpotHit = 0; // no classic machine carries a jackpot
        s += (i ? ", " : "") + rowJson(r);
    }
    return s + "]}";
}

} // namespace slotmath
