#include "linePayMath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "linePayMachines.h"
#include "machineFactory.h"
#include "slotsPlayer.h"
#include "srvContext.h"
#include "slotsRandom.h"
#include "spinContext.h"
#include "spinTally.h"
#include "stopChances.h"

namespace slotmath {

using namespace QV_SERVER_NS;

// Respins the driver plays (4002, 4003, 8111, 8115, 8119) and picks a later request claims
// (4004, 4012) belong to the spin's return as well, as do free spins and
// what the client reports before a spin.
bool linePayPlaysThroughDriver(uint32_t id)
{
    return id == 8015 || id == 8030 || id == 8027 || id == 8019 || id == 8025 || id == 8022 || id == 8026 ||
           (id >= 4002 && id <= 4004) || id == 4012 || id == 8111 || id == 8115 || id == 8119;
}

namespace {

// What the client reports before a spin, knowing the spin's result: the
// most the server honours.
// The stack-and-grab moves that pay most on that result: some stacks, then
// grabs until one hits (a replay ends at its first collect).
void bestMoves(SlotsPlayer& p, tag_SLOTS_RESULT next, int bet, int lineCount)
{
    std::unique_ptr<SlotsMachine> scratch = machineFactory::create(8019);
    SpinContext spin;
    auto payWith = [&](int stacks) {
        scratch->UpdateSomeValues(130, 0, 0, 0, 0);
        for (int i = 0; i < 8 && stacks >= 0; ++i)
            scratch->UpdateSomeValues(i < stacks ? 131 : 132, 0, 0, 0, 0);
        spin.betpl = bet;
        spin.lines = lineCount;
        spin.nPay = 0;
        scratch->CalcResult(spin, &next);
        return spin.nPay;
    };
    payWith(-1);
    if (spin.nFeature2 <= 0)
        return;
    int best = 0;
    int32_t most = -1;
    for (int s = 0; s <= 8; ++s)
        if (int32_t pay = payWith(s); pay > most) {
            most = pay;
            best = s;
        }
    p.machine->UpdateSomeValues(130, 0, 0, 0, 0);
    for (int i = 0; i < 8; ++i)
        p.machine->UpdateSomeValues(i < best ? 131 : 132, 0, 0, 0, 0);
}

void reportBefore(SlotsPlayer& p, int bet, int lineCount)
{
    if (p.resultQueue.empty())
        return;
    const tag_SLOTS_RESULT& next = p.resultQueue.front();
    switch (p.machine->machineId) {
    case 8027: // every spore the mushrooms may allow
        p.machine->UpdateSomeValues(139, int(uint32_t(next.words[0]) % 5 + 3), 0, 0, 0);
        break;
    case 8025: // every stage at its limit
        for (int i = 0; i < 7; ++i)
            p.machine->UpdateSomeValues(134, i, brondivaxStageLimit(i, next.words[i]), 0, 0);
        break;
    case 8019:
        bestMoves(p, next, bet, lineCount);
        break;
    case 8026: // every survival round at its largest
        for (int i = 0; i < 8; ++i)
            p.machine->UpdateSomeValues(138, i, 35, 0, 0);
        break;
    case 8022: // six pick rounds at the largest amount
        for (int i = 0; i < 6; ++i)
            p.machine->UpdateSomeValues(136, 1 + i, 60, 0, 0);
        break;
    default:
        break;
    }
}

} // namespace

video2Sim simulateLinePay(uint32_t id, int bet, int lineCount, uint64_t spins, uint32_t seed)
{
    video2Sim f;
    if (spins == 0)
        return f;
    privateDataDir data;
    frameworkRandom gen(seed);
    randomSwap swap(&gen);
    sharedMeterSwap meters;
    srvContext ctx;
    auto p = std::make_unique<SlotsPlayer>(ctx.users, "slotmath", "slotmath", nullptr, 0, nullptr, nullptr, nullptr,
                                           false, nullptr, 0);
    p->setMachine(id);
    if (!p->machine || p->machine->machineId != id)
        return f;
    p->refillResults(10);
    f.betpl = bet;
    f.lines = lineCount;
    f.spins = spins;
    const long double stake = static_cast<long double>(bet) * lineCount;
    // The client's pick among the amounts dealt, uniform, apart from the
    // results' stream.
    std::mt19937 picker(seed);
    auto claim = [&]() -> int32_t {
        const std::vector<int32_t>& dealt = p->ledger.picks;
        return dealt.empty() ? 0 : dealt[std::uniform_int_distribution<size_t>(0, dealt.size() - 1)(picker)];
    };
    spinTally tally;
    for (uint64_t i = 0; i < spins; ++i) {
        // One paid spin and every free spin it leads to, as one outcome.
        long double won = 0;
        bool paid = true;
        while (paid || p->ledger.respins > 0) {
            p->setMoney({slotsServerNS::Money::cents(1000000000), 100000000, p->denomination()});
            int32_t words[5] = {110, 0, bet, lineCount, paid ? claim() : 1};
            if (!paid) {
                words[2] = p->ledger.respinBet;
                words[3] = p->ledger.respinLines;
            }
            reportBefore(*p, words[2], words[3]);
            p->CalcResult(words, 5);
            won += p->spin.nPay;
            f.top += p->spin.bHighestPay != 0;
            f.jackpots += p->spin.bJackpotHit != 0;
            paid = false;
        }
        tally.add(won / stake, won > 0);
    }
    f.rtp = tally.mean(spins);
    f.rtpError = tally.error(spins);
    f.hit = tally.hitShare(spins);
    return f;
}

} // namespace slotmath
