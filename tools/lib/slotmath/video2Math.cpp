#include "video2Math.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "linePayMath.h"
#include "machineFactory.h"
#include "placedSpin.h"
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
        auto result = m.MakeResultItem(serverRandom(), false, c1, c2, c3, n);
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

// Words lie in 1 .. kWords; the share of them a draw reducing by `modulus`
// sees as `residue`.
constexpr int64_t kWords = 2147483646;
long double residueShare(int64_t modulus, int64_t residue)
{
    const int64_t n = kWords / modulus + (residue >= 1 && residue <= kWords % modulus ? 1 : 0);
    return static_cast<long double>(n) / kWords;
}

// A machine whose line rule its pay table does not tell: 8120's wilds
// multiply the lines they stand on and its three bonus symbols pay the reveal
// bonus, drawn from the words. Each line is placed on blank strips and
// evaluated through the machine; what the same symbols pay off the line (the
// scatter) is no line's. A drawn pay counts at its mean over every remainder
// of the words the draw reads: word 0 by 11 (where the reveal stops), words
// 1 and 2 by 10 and 9 (its two multipliers), words 3 to 13 by 45 (a prize a
// position); the prizes add, so all of them at one remainder give their
// mean as well as each drawn alone.
class placedLines {
public:
    explicit placedLines(uint32_t id) : machine(id == 8120 ? placedMachine::of(id) : nullptr) {}

    bool handles() const { return machine != nullptr; }

    long double pay(const uint32_t* sym, int reels, int betpl)
    {
        placedWindow line, off;
        for (int r = 0; r < reels && r < kPlacedReels; ++r) {
            line.line[size_t(r)] = sym[r];
            (r % 2 ? off.below : off.above)[size_t(r)] = sym[r];
        }
        std::array<int32_t, kPlacedWords> a{}, b{};
        a.fill(kBase + 1);
        b.fill(kBase + 7);
        const long double scatter = static_cast<long double>(machine->evaluate(off, betpl, 1, a).pay);
        const int64_t fixed = machine->evaluate(line, betpl, 1, a).pay;
        if (fixed == machine->evaluate(line, betpl, 1, b).pay)
            return static_cast<long double>(fixed) - scatter;
        long double mean = 0;
        std::array<int32_t, kPlacedWords> x{};
        x.fill(kBase);
        for (int stop = 0; stop < 11; ++stop)
            for (int two = 0; two < 10; ++two)
                for (int three = 0; three < 9; ++three)
                    for (int prize = 0; prize < 45; ++prize) {
                        x[0] = kBase + stop;
                        x[1] = kBase + two;
                        x[2] = kBase + three;
                        for (int i = 3; i < 14; ++i)
                            x[size_t(i)] = kBase + prize;
                        const long double share = residueShare(11, stop) * residueShare(10, two) *
                                                  residueShare(9, three) * residueShare(45, prize);
                        mean += share * static_cast<long double>(machine->evaluate(line, betpl, 1, x).pay);
                    }
        return mean - scatter;
    }

private:
    static constexpr int32_t kBase = 1000 * 990 * 45; // every modulus divides it
    std::unique_ptr<placedMachine> machine;
};

} // namespace

long double exactLinePart(const v2Data& d, int betpl)
{
    placedLines placed(d.id);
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
                        const long double pay =
                            placed.handles() ? placed.pay(sym, d.reels, betpl) : linePartPay(d, sym, betpl);
                        if (pay)
                            sum += pay / betpl * a.share * b.share * c.share * e.share * f.share;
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
        auto result = m->MakeResultItem(serverRandom(), false, c1, c2, c3, n);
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
    bool perBet = false; // rows that pay by coin count change the part with the bet
    if (const v2Table* t = findV2Table(d, "payt"))
        perBet = t->words == 8;
    std::string out;
    char buf[512];
    if (!json) {
        std::snprintf(buf, sizeof buf, "machine %u %s, %d lines, %llu spins each\n%-6s %-14s %-14s %-12s %-10s\n", d.id,
                      d.name, lines, (unsigned long long)spins, "betpl", "line_part", "rtp", "rtp_se", "hit");
        out += buf;
    } else {
        std::snprintf(buf, sizeof buf,
                      "{\"machine\": %u, \"lines\": %d, \"spins\": %llu, \"line_part\": %.12Lf, \"by_betpl\": [", d.id,
                      lines, (unsigned long long)spins, part);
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
