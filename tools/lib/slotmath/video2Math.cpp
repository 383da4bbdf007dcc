#include "video2Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "linePayMath.h"
#include "machineFactory.h"
#include "rowJson.h"
#include "slotsRandom.h"
#include "spinContext.h"
#include "spinTally.h"
#include "stopChances.h"
#include "video2Machine.h"

namespace slotmath {

using namespace QV_SERVER_NS;

namespace {

struct symbolCount {
    uint32_t symbol;
    long double share;
};

std::vector<symbolCount> reelShares(const v2Data& d, int r)
{
    // A reel the machine lacks is met by every mask of its rows.
    if (r >= d.reels)
        return {{0xFFFFFFFFu, 1.0L}};
    std::map<uint32_t, int> counts;
    int n = d.nodes[r];
    for (int k = 0; k < n; ++k)
        ++counts[d.strips[size_t(r) * size_t(d.stride) + size_t(k)].symbol];
    std::vector<symbolCount> out;
    for (auto [s, c] : counts)
        out.push_back({s, static_cast<long double>(c) / n});
    return out;
}

// The respins a spin granted, taken at once as a client takes them, each
// possibly granting more; what they pay together.
int64_t playOwedRespins(SpinContext& spin, SlotsMachine& m, int bet, int lineCount, int32_t owed)
{
    int64_t won = 0;
    int c1 = 0, c2 = 0, c3 = 0, n = 0;
    for (int played = 0; owed > 0 && played < 100000; ++played, --owed) {
        auto result = m.MakeResultItem(false, c1, c2, c3, n);
        spin.betpl = bet;
        spin.lines = lineCount;
        spin.respin = 1;
        spin.nPay = spin.bHighestPay = spin.bJackpotHit = 0;
        if (m.machineId == 8004) {
            int held[6] = {0, 0, 0, 0, 0, 0};
            m.CalcRespinResult(spin, result.get(), held);
        } else {
            m.CalcResult(spin, result.get());
        }
        won += spin.nPay;
        owed += std::max(m.respinsGranted(spin, true), 0);
    }
    return won;
}

} // namespace

long double exactLinePart(const v2Data& d, int betpl)
{
    std::vector<symbolCount> reels[kV2Reels];
    for (int r = 0; r < kV2Reels; ++r)
        reels[r] = reelShares(d, r);
    long double sum = 0;
    uint32_t sym[kV2Reels];
    for (const auto& a : reels[0])
        for (const auto& b : reels[1])
            for (const auto& c : reels[2])
                for (const auto& e : reels[3])
                    for (const auto& f : reels[4]) {
                        sym[0] = a.symbol, sym[1] = b.symbol, sym[2] = c.symbol, sym[3] = e.symbol, sym[4] = f.symbol;
                        int32_t pay = linePartPay(d, sym, betpl);
                        if (pay)
                            sum += static_cast<long double>(pay) / betpl * a.share * b.share * c.share * e.share * f.share;
                    }
    return sum;
}

video2Sim simulateVideo2(uint32_t id, int bet, int lineCount, uint64_t spins, uint32_t seed)
{
    if (linePayPlaysThroughDriver(id))
        return simulateLinePay(id, bet, lineCount, spins, seed);
    video2Sim f;
    std::unique_ptr<SlotsMachine> m = machineFactory::create(id);
    if (!m || m->machineId != id || spins == 0)
        return f;
    frameworkRandom gen(seed);
    randomSwap swap(&gen);
    sharedMeterSwap meters;
    f.betpl = bet;
    f.lines = lineCount;
    f.spins = spins;
    SpinContext spin;
    int c1 = 0, c2 = 0, c3 = 0, n = 0;
    const long double stake = static_cast<long double>(bet) * lineCount;
    spinTally tally;
    for (uint64_t i = 0; i < spins; ++i) {
        auto result = m->MakeResultItem(false, c1, c2, c3, n);
        spin.betpl = bet;
        spin.lines = lineCount;
        spin.respin = 0;
        spin.nPay = spin.bHighestPay = spin.bJackpotHit = 0;
        m->CalcResult(spin, result.get());
        int64_t won = spin.nPay;
        f.top += spin.bHighestPay != 0;
        f.jackpots += spin.bJackpotHit != 0;
        won += playOwedRespins(spin, *m, bet, lineCount, m->respinsGranted(spin, false));
        tally.add(won / stake, won > 0);
    }
    f.rtp = tally.mean(spins);
    f.rtpError = tally.error(spins);
    f.hit = tally.hitShare(spins);
    return f;
}

namespace {

// The whole return simulated; the steered play is not.
rowFigures video2Row(const video2Sim& f, int betpl, int lines, uint64_t spins)
{
    rowFigures r;
    r.format = "%.9Lf";
    r.bet = static_cast<long long>(betpl) * lines;
    r.lines = lines;
    r.betpl = betpl;
    r.rtp = f.rtp;
    r.hit = f.hit;
    r.jackpotHit = spins ? static_cast<long double>(f.jackpots) / spins : 0;
    r.simulated = true;
    r.spins = spins;
    return r;
}

std::string linePartJson(long double part, const video2Sim& f)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, ", \"line_part\": %.12Lf, \"rtp_se\": %.9f", part, f.rtpError);
    return buf;
}

} // namespace

// One machine's return at each coins-per-line value (or the one asked) on
// all its lines (or those asked): the exact line part and the simulated
// whole, as text or JSON.
std::string video2Report(const v2Data& d, int onlyBetpl, int lineCount, uint64_t spins, uint32_t seed, bool json)
{
    int lines = lineCount > 0 ? lineCount : d.lines;
    long double part = exactLinePart(d);
    bool perBet = false;  // rows that pay by coin count change the part with the bet
    if (const v2Table* t = findV2Table(d, "payt"))
        perBet = t->words == 8;
    std::string out;
    char buf[512];
    if (!json) {
        std::snprintf(buf, sizeof buf, "machine %u %s, %d lines, %llu spins each\n%-6s %-14s %-14s %-12s %-10s\n",
                      d.id, d.name, lines, (unsigned long long)spins, "betpl", "line_part", "rtp", "rtp_se", "hit");
        out += buf;
    } else {
        std::snprintf(buf, sizeof buf, "{\"machine\": %u, \"lines\": %d, \"spins\": %llu, \"line_part\": %.12Lf, \"by_betpl\": [",
                      d.id, lines, (unsigned long long)spins, part);
        out += buf;
    }
    for (int b = 1; b <= d.coinsPerLine; ++b) {
        if (onlyBetpl > 0 && b != onlyBetpl)
            continue;
        video2Sim f = simulateVideo2(d.id, b, lines, spins, seed);
        if (perBet)
            part = exactLinePart(d, b);
        if (json) {
            out += (out.back() == '[' ? "" : ", ") + rowJson(video2Row(f, b, lines, spins), linePartJson(part, f));
            continue;
        }
        std::snprintf(buf, sizeof buf, "%-6d %-14.10Lf %-14.10f %-12.8f %-10.6f\n", b, part, f.rtp, f.rtpError, f.hit);
        out += buf;
    }
    if (json)
        out += "]}";
    return out;
}

} // namespace slotmath
