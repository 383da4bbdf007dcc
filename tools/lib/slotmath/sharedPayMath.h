// Machine math of the shared-pay machines: the exact return at every bet
// over every stop combination, weighted by the stored cumulative column,
// with the exact remainder distribution of the pre-drawn words the pay rules
// reduce, plainly and with the steering mixture. Jackpot rows pay no coins;
// their hit rate is shown apart. Machine 2014's ten free spins are added
// exactly: three times ten plain spins at three coins, in place of the
// trigger's own pay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sharedPayMachine.h"
#include "slotsMachine.h"
#include "slotmathCore.h"

namespace slotmath {

struct sharedBet {
    int32_t word2 = 0; // coins, lines or coins a line, as the request's word 2
    int32_t lines = 0; // word 3 of the nine-line machine; 0 elsewhere
    int32_t charge = 0;
};

struct sharedFigures {
    sharedBet bet;
    long double rtp = 0, hit = 0, jackpotHit = 0;
    long double rtpSteered = 0, hitSteered = 0;
};

// Every bet the spin driver accepts for the machine, in order.
std::vector<sharedBet> sharedBets(const QV_SERVER_NS::SlotsMachine& m);

// The chance of every stop combination, reel 0 most significant: plain
// and with the steering draw mixed in.
std::vector<long double> stopChances(const QV_SERVER_NS::SlotsMachine& m);
// The chance of each stop of one reel.
std::vector<long double> reelChances(const QV_SERVER_NS::SlotsMachine& m, int reel);
std::vector<long double> steeredChances(const QV_SERVER_NS::SlotsMachine& m, const std::vector<long double>& plain);

// Exact figures at every bet (empty for an id without a shared-pay machine).
std::vector<sharedFigures> sharedExactFigures(uint32_t id);
std::vector<sharedFigures> sharedExactFigures(QV_SERVER_NS::sharedPayMachine& m);

// The figures of a machine that pays line by line through its own routine:
// the return summed line by line from each reel's word chances at each row,
// the hit rate from the reels that decide whether a line pays, the steering
// rows walked placement by placement.
std::vector<sharedFigures> sharedLineFigures(QV_SERVER_NS::sharedPayMachine& m,
                                             const QV_SERVER_NS::ownLineRules& rules);

// `spins` plain and steered spins through the machine's result draw and
// evaluation at the bet whose word 2 is `word2` (its most lines; 0: the
// machine's most bet), which `bet` returns; no spins for a word 2 the
// machine does not take. The jackpot pays no coins, as in the exact figures.
simFigures simulateShared(uint32_t id, uint64_t spins, uint32_t seed, int word2, sharedBet& bet);

// The lines a bet plays and the coins on a line (the most on one line where
// the coins fill the lines one by one).
void betShape(uint32_t id, const sharedBet& b, int& lines, int& betpl);

std::string sharedFiguresJson(uint32_t id, const std::vector<sharedFigures>& rows);

} // namespace slotmath
