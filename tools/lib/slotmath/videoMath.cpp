#include "videoMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>


#include "machineFactory.h"
#include "rowJson.h"
#include "slotsPlayer.h"
#include "slotsRandom.h"
#include "spinContext.h"
#include "spinTally.h"
#include "stopChances.h"
#include "videoFamily.h"

namespace slotmath {

using namespace QV_SERVER_NS;

namespace {


using distribution = std::vector<std::pair<uint32_t, long double>>;

distribution reelDistribution(const ReelNode* strips, int stride, int nodes, int reel)
{
    std::map<uint32_t, long double> p;
    const ReelNode* r = strips + size_t(reel) * size_t(stride);
    long double total = nodes > 0 ? r[nodes - 1].cumWeight : 0;
    for (int i = 0; i < nodes && total > 0; ++i)
        p[r[i].symbol] += r[i].weight / total;
    return {p.begin(), p.end()};
}

} // namespace

long double videoLineReturn(uint32_t id)
{
    const videoMachineEntry* e = findVideoMachine(id);
    const videoClass* c = findVideoClass(id);
    videoTables t = mainVideoTables(id);
    if (!e || !e->linePay || !c || !t.strips)
        return -1;
    distribution d[kVideoReels];
    for (int r = 0; r < kVideoReels; ++r)
        d[r] = r < c->reels ? reelDistribution(t.strips, c->stride, c->nodes[r], r) : distribution{{0u, 1.0L}};
    SpinContext asked;
    long double sum = 0;
    uint32_t s[kVideoReels];
    for (const auto& [s0, p0] : d[0])
        for (const auto& [s1, p1] : d[1])
            for (const auto& [s2, p2] : d[2])
                for (const auto& [s3, p3] : d[3])
                    for (const auto& [s4, p4] : d[4]) {
                        s[0] = s0, s[1] = s1, s[2] = s2, s[3] = s3, s[4] = s4;
                        int32_t pay = e->linePay(asked, s);
                        if (pay)
                            sum += pay * p0 * p1 * p2 * p3 * p4;
                    }
    return sum;
}

namespace {

// A band asks for the same line return once per line count, bet and choice;
// it depends on the machine alone (the line rule sees only the symbols it is
// given), so it is worked out once per machine.
double lineReturnOnce(uint32_t id)
{
    static std::map<uint32_t, double> known;
    auto it = known.find(id);
    if (it == known.end())
        it = known.emplace(id, double(videoLineReturn(id))).first;
    return it->second;
}

} // namespace

std::vector<int> videoChoices(uint32_t id)
{
    if (id == 3002 || id == 3009 || id == 2045 || id == 2047)
        return {0, 2, 4};
    if (id == 3004)
        return {1, 2, 3};
    if (id == 7003)
        return {0, 1};  // the strip set
    return {};
}

namespace {

// The request word that carries the choice, as the spin driver stores it.
void setChoice(SpinContext& spin, uint32_t id, int choice)
{
    if (choice < 0)
        return;
    if (id == 3004)
        spin.selectedP = choice;
    else
        spin.spinbtn = choice;
}

} // namespace

bool videoPlaysThroughDriver(uint32_t id)
{
    return id == 3012 || id == 3015 || id == 3017 || id == 7001 || id == 7002 || id == 7003;
}

namespace {

videoFigures simulateThroughDriver(videoFigures f, uint64_t spins, uint32_t seed, bool withSteered)
{
    frameworkRandom gen(seed);
    randomSwap swap(&gen);
    const long double stake = static_cast<long double>(f.betpl) * f.lines;
    spinTally total[2];
    for (int steer = 0; steer < (withSteered ? 2 : 1); ++steer) {
        auto p = std::make_unique<SlotsPlayer>("slotmath", "slotmath", nullptr, 0, nullptr, nullptr, nullptr, false,
                                               nullptr, 0);
        p->bHighPay = steer;
        p->setMachine(f.id);
        if (p->machine && f.id == 7003 && f.choice >= 0)
            p->machine->ReloadReelStrip(f.choice);
        p->refillResults(10);
        for (uint64_t i = 0; i < spins; ++i) {
            p->credit = 100000000;
            p->setBankroll(1000000000);
            p->setnBillioncents(0);
            int32_t words[10] = {110, 0, f.betpl, f.lines, f.choice < 0 ? 0 : f.choice, 0, 0, 0, 0, 0};
            p->CalcResult(words, 10);
            f.jackpots += p->spin.bJackpotHit != 0 && !steer;
            total[steer].add(p->spin.nPay / stake, p->spin.nPay > 0);
        }
    }
    f.rtp = total[0].mean(spins);
    f.rtpError = total[0].error(spins);
    f.hit = total[0].hitShare(spins);
    f.rest = f.rtp - f.lineRtp;
    f.restError = f.rtpError;
    if (withSteered) {
        f.rtpSteered = total[1].mean(spins);
        f.rtpSteeredError = total[1].error(spins);
        f.hitSteered = total[1].hitShare(spins);
    }
    return f;
}

} // namespace

videoFigures simulateVideo(uint32_t id, int lineCount, int bet, uint64_t spins, uint32_t seed, int choice,
                           bool withSteered)
{
    // Progressive hits and the machine's leaving save start times: into a
    // folder of the run's own, made before the machine so it outlives it.
    privateDataDir data;
    videoFigures f;
    f.lines = lineCount;
    f.betpl = bet;
    f.choice = choice;
    std::unique_ptr<SlotsMachine> m = machineFactory::create(id);
    if (!m || m->machineId != id || spins == 0 || lineCount < 1 || bet < 1)
        return f;
    f.spins = spins;
    f.lineRtp = lineReturnOnce(id);
    f.id = id;
    if (videoPlaysThroughDriver(id)) {
        m.reset();
        return simulateThroughDriver(f, spins, seed, withSteered);
    }
    frameworkRandom gen(seed);
    randomSwap swap(&gen);
    const long double stake = static_cast<long double>(bet) * lineCount;
    int c1 = 0, c2 = 0, c3 = 0, n = 0;
    spinTally rest, steered, linePart;
    SpinContext spin;
    for (int steer = 0; steer < (withSteered ? 2 : 1); ++steer) {
        for (uint64_t i = 0; i < spins; ++i) {
            auto result = m->MakeResultItem(steer == 1, c1, c2, c3, n);
            spin.betpl = bet;
            spin.lines = lineCount;
            setChoice(spin, id, choice);
            spin.nPay = spin.bHighestPay = spin.bJackpotHit = 0;
            m->CalcResult(spin, result.get());
            if (steer) {
                steered.add(spin.nPay / stake, spin.nPay > 0);
                continue;
            }
            f.jackpots += spin.bJackpotHit != 0;
            int64_t linePays = 0;
            for (int32_t w : spin.g_linewon)
                linePays += w;
            rest.add((spin.nPay - linePays) / stake, spin.nPay > 0);
            linePart.add(linePays / stake);
        }
    }
    f.rest = rest.mean(spins);
    f.restError = rest.error(spins);
    f.rtp = f.lineRtp + f.rest;
    f.rtpError = f.restError;
    f.hit = rest.hitShare(spins);
    f.lineSimulated = linePart.mean(spins);
    f.lineSimulatedError = linePart.error(spins);
    if (withSteered) {
        f.rtpSteered = steered.mean(spins);
        f.rtpSteeredError = steered.error(spins);
        f.hitSteered = steered.hitShare(spins);
    }
    return f;
}

std::vector<videoFigures> videoBand(uint32_t id, uint64_t spins, uint32_t seed)
{
    std::vector<videoFigures> out;
    const videoClass* c = findVideoClass(id);
    if (!c)
        return out;
    int perLineMax = c->maxBet / std::max<int>(c->lines, 1);
    std::vector<int> choices = videoChoices(id);
    if (choices.empty())
        choices.push_back(-1);
    for (int choice : choices)
        for (int bet : {1, perLineMax}) {
            for (int l = 1; l <= c->lines; ++l)
                out.push_back(simulateVideo(id, l, bet, spins, seed + uint32_t(l), choice));
            if (perLineMax == 1)
                break;
        }
    return out;
}

std::string videoJson(uint32_t id, const std::vector<videoFigures>& rows)
{
    std::string s = "{\"machine\": " + std::to_string(id) + ", \"by_bet\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const videoFigures& f = rows[i];
        rowFigures r;
        r.format = "%.9Lg";
        r.bet = static_cast<long long>(f.lines) * f.betpl;
        r.lines = f.lines;
        r.betpl = f.betpl;
        r.rtp = f.rtp;
        r.hit = f.hit;
        r.rtpSteered = f.rtpSteered;
        r.hitSteered = f.hitSteered;
        r.jackpotHit = f.spins ? static_cast<long double>(f.jackpots) / f.spins : 0;
        r.simulated = true;
        r.spins = f.spins;
        std::string own = ", \"choice\": " + std::to_string(f.choice) + ", \"line_rtp\": " + figureJson(r, f.lineRtp) +
                          ", \"rtp_se\": " + figureJson(r, f.rtpError) + ", \"rtp_steered_se\": " +
                          figureJson(r, f.rtpSteeredError) + ", \"jackpots\": " + std::to_string(f.jackpots);
        s += (i ? ", " : "") + rowJson(r, own);
    }
    return s + "]}";
}

} // namespace slotmath
