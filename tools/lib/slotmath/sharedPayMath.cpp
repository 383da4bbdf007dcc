#include "sharedPayMath.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "paySheetRulebook.h"
#include "payRules.h"
#include "rowJson.h"
#include "sharedPayMachine.h"
#include "sharedPayTables.h"
#include "slotmathCore.h"
#include "spinContext.h"
#include "stopChances.h"

namespace slotmath {

using namespace QV_SERVER_NS;

namespace {

// Every pre-drawn word lies in 1 .. kWords.
constexpr int64_t kWords = 2147483646;
// Word bases: each is a multiple of the moduli some machines reduce by, and a
// word of residue r above it reduces like r under each of them. A machine
// takes the first base that all its draws divide.
constexpr int32_t kBases[] = {1081080000, 2000000000};
int32_t g_base = kBases[0];

struct baseMismatch {};

// The words w of 1 .. kWords with lo <= w mod m < hi.
int64_t wordsIn(int32_t m, int32_t lo, int32_t hi)
{
    int64_t q = kWords / m, rem = kWords % m;
    int64_t n = int64_t(hi - lo) * q;
    // Residues 1 .. rem occur once more.
    int64_t a = std::max<int64_t>(lo, 1), b = std::min<int64_t>(hi - 1, rem);
    return n + (b >= a ? b - a + 1 : 0);
}

// What the draws of one evaluation reduced each input word to.
struct wordSeen {
    int32_t SpinContext::*source = nullptr;
    int32_t modulus = 0, lo = 0, hi = 0;
};
wordSeen g_seen[2];

void observe(int32_t SpinContext::*source, int32_t modulus, int32_t lo, int32_t hi)
{
    for (wordSeen& s : g_seen) {
        if (s.source != source)
            continue;
        if (g_base % modulus != 0)
            throw baseMismatch{};
        if (s.modulus == 0) {
            s.modulus = modulus;
            s.lo = lo;
            s.hi = hi;
        } else if (s.modulus == modulus) {
            s.lo = std::max(s.lo, lo);
            s.hi = std::min(s.hi, hi);
        } else {
            // Another modulus on the same word: step one remainder at a time.
            s.hi = s.lo + 1;
        }
    }
}

struct outcome {
    long double pay = 0, hit = 0, jackpot = 0, trigger = 0;
};

void setBet(SpinContext& spin, const sharedPayClass& c, const sharedBet& b)
{
    spin.played = spin.lines = spin.betpl = 0;
    switch (c.bet) {
    case betWord::played:
        spin.played = b.word2;
        break;
    case betWord::lines:
        spin.lines = b.word2;
        break;
    case betWord::betpl:
        spin.betpl = b.word2;
        break;
    case betWord::betplLines:
        spin.betpl = b.word2;
        spin.lines = b.lines;
        break;
    }
}

void evaluateOnce(SpinContext& spin, sharedPayMachine& m, tag_SLOTS_RESULT& r)
{
    spin.nPay = spin.bHighestPay = spin.bJackpotHit = 0;
    for (wordSeen& w : g_seen)
        w.modulus = 0;
    m.CalcResult(spin, &r);
}

// The expected outcome of one stop combination over the words that matter.
// `word` walks the machine's input words; each residue interval the rules
// distinguish is evaluated once and weighted by its share of all words.
void evaluateWords(SpinContext& spin, sharedPayMachine& m, tag_SLOTS_RESULT& r, int word, long double chance,
                   outcome& out)
{
    if (word == 2 || !g_seen[word].source) {
        if (word < 2)
            return evaluateWords(spin, m, r, word + 1, chance, out);
        evaluateOnce(spin, m, r);
        out.pay += chance * spin.nPay;
        out.hit += spin.nPay > 0 ? chance : 0;
        out.jackpot += spin.bJackpotHit ? chance : 0;
        out.trigger += m.machineId == 2014 && spin.nRespin == 10 ? chance : 0;
        return;
    }
    for (int32_t residue = 0;;) {
        r.words[word] = g_base + residue;
        // Which remainders do this word's draws lump with this one?
        evaluateOnce(spin, m, r);
        wordSeen seen = g_seen[word];
        if (seen.modulus == 0)
            return evaluateWords(spin, m, r, word + 1, chance, out);
        int32_t hi = std::max(seen.hi, residue + 1);
        long double share = (long double)(wordsIn(seen.modulus, residue, hi)) / kWords;
        evaluateWords(spin, m, r, word + 1, chance * share, out);
        residue = hi;
        if (residue >= seen.modulus)
            return;
    }
}

struct observerScope {
    observerScope() { g_drawObserver = observe; }
    ~observerScope() { g_drawObserver = nullptr; }
};

// Expected outcomes of every stop combination at one bet.
std::vector<outcome> outcomes(sharedPayMachine& m, const sharedBet& b, const std::vector<long double>& reach)
{
    const int reels = std::min<int>(m.reelCount, 5);
    std::vector<outcome> out(reach.size());
    observerScope listen;
    g_seen[0].source = inputGlobal(m.machineClass().word0);
    g_seen[1].source = inputGlobal(m.machineClass().word1);
    for (size_t k = 0; k < reach.size(); ++k) {
        if (reach[k] <= 0)
            continue;
        tag_SLOTS_RESULT r{};
        size_t rest = k;
        for (int reel = reels - 1; reel >= 0; --reel) {
            r.stops[reel] = int16_t(rest % size_t(m.reelNodeCounts[reel]));
            rest /= size_t(m.reelNodeCounts[reel]);
        }
        for (int32_t& w : r.words)
            w = g_base;
        SpinContext spin;
        setBet(spin, m.machineClass(), b);
        evaluateWords(spin, m, r, 0, 1, out[k]);
    }
    return out;
}

std::vector<sharedFigures> figuresAtBase(sharedPayMachine& machine);

} // namespace

std::vector<sharedBet> sharedBets(const SlotsMachine& m)
{
    std::vector<sharedBet> bets;
    const sharedPayClass* c = findSharedPayClass(m.machineId);
    if (!c)
        return bets;
    if (c->bet == betWord::betplLines) {
        for (int32_t p = 1; p <= m.maxCoins; ++p)
            for (int32_t l = 1; l <= c->lines; ++l)
                bets.push_back({p, l, p * l});
        return bets;
    }
    int32_t most = c->bet == betWord::lines ? c->lines : c->maxBet;
    for (int32_t p = 1; p <= most; ++p)
        bets.push_back({p, 0, p});
    return bets;
}

std::vector<long double> reelChances(const SlotsMachine& m, int r)
{
    int n = m.reelNodeCounts[r];
    const ReelNode* strip = m.reelStrips + size_t(r) * size_t(m.reelCapacity);
    // The stored cumulative column decides: node i takes the draws from the
    // highest earlier total up to its own, below the last node's.
    long double total = strip[n - 1].cumWeight;
    std::vector<long double> p(size_t(n), 0);
    int32_t reached = 0;
    for (int i = 0; i < n; ++i) {
        int32_t top = std::min<int32_t>(strip[i].cumWeight, strip[n - 1].cumWeight);
        if (top > reached) {
            p[size_t(i)] = (top - reached) / total;
            reached = top;
        }
    }
    return p;
}

std::vector<long double> stopChances(const SlotsMachine& m)
{
    const int reels = std::min<int>(m.reelCount, 5);
    std::vector<long double> out(1, 1.0L);
    for (int r = 0; r < reels; ++r) {
        std::vector<long double> p = reelChances(m, r);
        std::vector<long double> next;
        next.reserve(out.size() * p.size());
        for (long double a : out)
            for (long double b : p)
                next.push_back(a * b);
        out.swap(next);
    }
    return out;
}

std::vector<sharedFigures> sharedExactFigures(uint32_t id)
{
    const sharedPayClass* c = findSharedPayClass(id);
    const sharedPayData* d = findSharedPayData(id);
    if (!c || !d || !c->payout)
        return {};
    // The jackpot's amount is no coins; leaving its step out keeps the math
    // from restarting (and saving) the server's jackpots.
    sharedPayClass plain = *c;
    plain.jackpot = false;
    sharedPayMachine m(plain, *d);
    return sharedExactFigures(m);
}

simFigures simulateShared(uint32_t id, uint64_t spins, uint32_t seed, int word2, sharedBet& bet)
{
    const sharedPayClass* c = findSharedPayClass(id);
    const sharedPayData* d = findSharedPayData(id);
    if (!c || !d || !c->payout)
        return {};
    // The jackpot's amount is no coins, as in the exact figures.
    sharedPayClass plain = *c;
    plain.jackpot = false;
    sharedPayMachine m(plain, *d);
    const std::vector<sharedBet> bets = sharedBets(m);
    bet = {};
    for (const sharedBet& b : bets)
        if (word2 <= 0 || b.word2 == word2)
            bet = b;
    if (bet.charge < 1)
        return {};
    const sharedBet b = bet;
    return simulateSpins(m, spins, seed, b.charge, [&plain, b](SpinContext& spin) { setBet(spin, plain, b); });
}

std::vector<sharedFigures> sharedExactFigures(sharedPayMachine& machine)
{
    for (int32_t base : kBases) {
        g_base = base;
        try {
            return figuresAtBase(machine);
        } catch (const baseMismatch&) {
            // The figures do not hold at this base: try the next
        }
    }
    g_base = kBases[0];
    throw std::runtime_error("a draw reduces by a modulus no word base of the machine math divides");
}

namespace {

std::vector<sharedFigures> figuresAtBase(sharedPayMachine& machine)
{
    std::vector<sharedFigures> rows;
    sharedPayMachine* m = &machine;
    const uint32_t id = m->machineId;
    // Too many stop combinations to walk: summed line by line instead.
    if (const ownLineRules* own = ownLineRulesOf(id))
        return sharedLineFigures(machine, *own);
    std::vector<long double> plain = stopChances(*m);
    std::vector<long double> steered = steeredChances(*m, plain);
    std::vector<long double> reach(plain.size());
    for (size_t k = 0; k < plain.size(); ++k)
        reach[k] = plain[k] + steered[k];
    // 2014's free spins are ten plain spins at three coins, paid three times.
    long double freeSpinValue = 0;
    if (freeSpinRule free; sharedFreeSpins(id, free)) {
        std::vector<outcome> at = outcomes(*m, {free.coins, 0, free.coins}, reach);
        long double one = 0;
        for (size_t k = 0; k < plain.size(); ++k)
            one += plain[k] * at[k].pay;
        // A free spin that triggers again pays its row and no more spins.
        freeSpinValue = free.times * free.spins * one;
    }
    for (const sharedBet& b : sharedBets(*m)) {
        std::vector<outcome> o = outcomes(*m, b, reach);
        sharedFigures f;
        f.bet = b;
        for (size_t k = 0; k < plain.size(); ++k) {
            long double pay = o[k].pay;
            if (o[k].trigger > 0)
                pay += o[k].trigger * (freeSpinValue - 30);
            f.rtp += plain[k] * pay;
            f.hit += plain[k] * o[k].hit;
            f.jackpotHit += plain[k] * o[k].jackpot;
            f.rtpSteered += steered[k] * pay;
            f.hitSteered += steered[k] * o[k].hit;
        }
        f.rtp /= b.charge;
        f.rtpSteered /= b.charge;
        rows.push_back(f);
    }
    return rows;
}

} // namespace

void betShape(uint32_t id, const sharedBet& b, int& lines, int& betpl)
{
    const sharedPayClass* c = findSharedPayClass(id);
    int machineLines = c ? c->lines : 1;
    lines = 1;
    betpl = b.word2;
    if (!c)
        return;
    switch (c->bet) {
    case betWord::lines:
        lines = b.word2;
        betpl = 1;
        break;
    case betWord::betpl:
        lines = machineLines;
        break;
    case betWord::betplLines:
        lines = b.lines;
        break;
    case betWord::played:
        // The coins fill the lines one by one: as many lines as coins, up
        // to the machine's, and at most this many coins on one of them.
        lines = std::max(1, std::min<int>(b.word2, machineLines));
        betpl = (b.word2 + lines - 1) / lines;
        break;
    }
}

std::string sharedFiguresJson(uint32_t id, const std::vector<sharedFigures>& rows)
{
    std::string s = "{\"machine\": " + std::to_string(id) + ", \"by_bet\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const sharedFigures& f = rows[i];
        rowFigures r;
        r.bet = f.bet.word2;
        betShape(id, f.bet, r.lines, r.betpl);
        r.rtp = f.rtp;
        r.hit = f.hit;
        r.rtpSteered = f.rtpSteered;
        r.hitSteered = f.hitSteered;
        r.jackpotHit = f.jackpotHit;
        s += (i ? ", " : "") + rowJson(r);
    }
    return s + "]}";
}

} // namespace slotmath
