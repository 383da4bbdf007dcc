/*
 * Plays random requests through SlotsPlayer::CalcResult and checks what the driver did with the
 * stake, the ledger and the queue. checkThroughDriver sets up the seeded generator, starts a
 * checker and calls spin until one fails or the count is reached. A spin builds a request from the
 * player's ledger, predicts from the limits and that ledger whether it may be played, and compares
 * this with what happened. The expected credits and cents are carried from spin to spin and must
 * match the player's.
 */
#include "driverCheck.h"

#include <memory>
#include <random>

#include "slotsPlayer.h"
#include "srvContext.h"
#include "spinContext.h"
#include "spinGroups.h"
#include "stopChances.h"
#include "video2Machine.h"

namespace slotmath {

using namespace QV_SERVER_NS;

namespace {

constexpr size_t kQueue = 10;
// Put in spin.nPay before CalcResult; finding it there afterwards means the request was refused
// without an evaluation.
constexpr int32_t kNotEvaluated = -7777777;

struct request {
    // Word 2 is the coins per line, word 3 the lines, and word 4 a respin claim or a pick.
    int32_t words[5] = {110, 0, 0, 0, 0};
    bool claim = false; // word 4 asks for an owed respin
};

class checker {
public:
    checker(uint32_t machineId, uint32_t seed) : id(machineId), draw(seed) {}

    bool start(driverCheckReport& out)
    {
        p = std::make_unique<SlotsPlayer>(ctx.users, "slotmath", "slotmath", nullptr, 0, nullptr, nullptr, nullptr,
                                          false, nullptr, 0);
        p->setMachine(id);
        out.offered = p->machine && p->machine->machineId == id;
        if (!out.offered)
            return false;
        p->refillResults(int(kQueue));
        refill();
        return true;
    }

    // One request and everything that must hold after it; false with the
    // fault written when something does not.
    bool spin(uint64_t i, driverCheckReport& out)
    {
        if (i % 1000 == 0)
            refill();
        p->bHighPay = coin(4);
        out.steered += p->bHighPay != 0;
        request r = next();
        // Copied before CalcResult, because a claim must be judged by what was owed when the
        // request was made, and a refusal must leave that respin count as it was.
        const featureLedger owedBefore = p->ledger;
        if (!stopsInRange(p->resultQueue.front()))
            return fail(out, i, "a queued result stops off its strip");
        const int32_t counter = p->resultCounter;
        p->spin.nPay = kNotEvaluated;
        if (!p->CalcResult(r.words, 5))
            return fail(out, i, "the driver ignored a full request");
        bool evaluated = p->spin.nPay != kNotEvaluated;
        bool mayPlay = withinLimits(r) && (!r.claim || owes(owedBefore, r));
        if (evaluated != mayPlay)
            return fail(out, i,
                        evaluated ? "a request off the limits or the ledger was played"
                                  : "a request inside the limits was refused");
        if (!evaluated) {
            ++out.refused;
            if (p->ledger.respins != owedBefore.respins)
                return fail(out, i, "a refused request used an owed respin");
            return money(out, i, 0, 0, false) && queueKept(out, i);
        }
        out.respins += r.claim;
        int64_t charge = r.claim ? 0 : int64_t(r.words[2]) * r.words[3];
        // A step of one is a plain spin; a bigger one is taken as feature rounds, which changes
        // where money() expects a large win.
        bool rounds = p->resultCounter - counter > 1;
        if (p->spin.nPay < 0)
            return fail(out, i, "a negative pay");
        const windowRowArrays rows = rowArraysOf(*p->machine);
        for (int k = 0; k < 5; ++k)
            if ((rows.special && (p->spin.posSpecial[k] < -1 || p->spin.posSpecial[k] > 2)) ||
                (rows.special2 && (p->spin.posSpecial2[k] < -1 || p->spin.posSpecial2[k] > 2)))
                return fail(out, i, "a position row outside -1..2");
        return money(out, i, charge, p->spin.nPay, rounds) && queueKept(out, i);
    }

private:
    bool coin(int oneIn) { return std::uniform_int_distribution<int>(0, oneIn - 1)(draw) == 0; }
    int32_t between(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(draw); }

    // Mostly honest requests; now and then a bet or line count off the
    // machine, a respin nobody owes, or an owed one at another stake.
    request next()
    {
        const SlotsMachine& m = *p->machine;
        const int32_t perLine = m.coinsPerLine > 0 ? m.coinsPerLine : m.maxCoins;
        request r;
        // With perLine 3 the wide draw covers -1 to 5, so -1, 0, 4 and 5 fall off the limits while
        // 1 to 3 can still come up.
        r.words[2] = coin(20) ? between(-1, perLine + 2) : between(1, perLine);
        r.words[3] = coin(20) ? between(-1, m.payLines + 2) : between(1, m.payLines);
        const bool respins = spinGroupOf(id) == spinGroup::videoRespin;
        if (respins && p->ledger.respins > 0 && !coin(10)) {
            r.words[2] = p->ledger.respinBet;
            r.words[3] = p->ledger.respinLines;
            // The remainder plus one stays within 1..perLine but differs from the owed bet when
            // perLine is above 1: with perLine 5, bet 5 becomes 1 and bet 2 becomes 3. Such a
            // claim is inside the limits and must be refused by the ledger.
            if (coin(20))
                r.words[2] = p->ledger.respinBet % perLine + 1;
            r.words[4] = 1;
        } else if (respins && coin(20)) {
            r.words[4] = 1;
        } else if (spinGroupOf(id) == spinGroup::videoPick && !p->ledger.picks.empty() && !coin(5)) {
            r.words[4] = p->ledger.picks[size_t(between(0, int32_t(p->ledger.picks.size()) - 1))];
        } else if (spinGroupOf(id) == spinGroup::videoPick && coin(10)) {
            r.words[4] = between(1, 100000);
        }
        // A pick also travels in word 4 but is charged like a normal spin, so it must not count as
        // a claim.
        r.claim = respins && r.words[4] != 0;
        return r;
    }

    bool withinLimits(const request& r) const
    {
        const SlotsMachine& m = *p->machine;
        const int32_t perLine = m.coinsPerLine > 0 ? m.coinsPerLine : m.maxCoins;
        return r.words[2] >= 1 && r.words[2] <= perLine && r.words[3] >= 1 && r.words[3] <= m.payLines &&
               (r.claim || int64_t(r.words[2]) * r.words[3] <= p->credit());
    }

    static bool owes(const featureLedger& l, const request& r)
    {
        return l.respins > 0 && r.words[2] == l.respinBet && r.words[3] == l.respinLines;
    }

    bool stopsInRange(const tag_SLOTS_RESULT& r) const
    {
        const SlotsMachine& m = *p->machine;
        for (int k = 0; k < 5; ++k) {
            // Positions past the machine's last reel have one valid stop, 0.
            int32_t n = k < m.reelCount ? m.reelNodeCounts[k] : 1;
            if (r.stops[k] < 0 || r.stops[k] >= n)
                return false;
        }
        return true;
    }

    void refill()
    {
        // The account is read back from the player after the money is set, so both start equal.
        p->setMoney({slotsServerNS::Money::cents(900000000), 100000000, p->denomination()});
        credits = p->credit();
        cents = p->bankrollCents();
    }

    // The account: a charge leaves the credits; a win goes to the credits,
    // or to the bankroll alone when it is large or the top award and no
    // feature rounds ran; a jackpot adds its amount to the bankroll.
    bool money(driverCheckReport& out, uint64_t i, int64_t charge, int64_t pay, bool rounds)
    {
        const int64_t denom = p->denomination();
        bool jackpot = pay > 0 && p->spin.bJackpotHit != 0;
        // A pay of 2499 can still go to the credits. With charge 5, pay 2500, denomination 25, no
        // rounds and no jackpot, the cents rise by 2495 * 25 = 62375 while the credits fall by 5;
        // with rounds the credits rise by 2495 instead.
        bool toBankroll = jackpot || ((pay > 2499 || p->spin.bHighestPay != 0) && !rounds);
        cents += (pay - charge) * denom + (jackpot ? p->spin.nJackpot.inCents() : 0);
        credits += -charge + (toBankroll ? 0 : pay);
        if (p->bankrollCents() != cents)
            return fail(out, i, "the bankroll differs from the account");
        if (p->credit() != credits)
            return fail(out, i, "the credits differ from the account");
        return true;
    }

    bool queueKept(driverCheckReport& out, uint64_t i)
    {
        return p->resultQueue.size() == kQueue || fail(out, i, "the queue of results changed its length");
    }

    bool fail(driverCheckReport& out, uint64_t i, const char* what)
    {
        out.fault = "spin " + std::to_string(i + 1) + ": " + what;
        return false;
    }

    uint32_t id;
    std::mt19937 draw;
    // Declared before p, so the player is destroyed while these lists still exist.
    srvContext ctx; // the player's lists
    std::unique_ptr<SlotsPlayer> p;
    int64_t credits = 0, cents = 0;
};

} // namespace

driverCheckReport checkThroughDriver(uint32_t id, uint64_t spins, uint32_t seed)
{
    driverCheckReport out;
    privateDataDir data;
    frameworkRandom gen(seed);
    randomSwap swap(&gen);
    sharedMeterSwap meters;
    checker c(id, seed);
    if (!c.start(out))
        return out;
    for (uint64_t i = 0; i < spins; ++i) {
        if (!c.spin(i, out))
            return out;
        // Counts the spins that held, refused ones included; the spin that fails is left out.
        ++out.spins;
    }
    return out;
}

} // namespace slotmath
