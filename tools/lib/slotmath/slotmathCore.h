// Machine math: the exact return of a classic machine over every stop
// combination, plain and with outcome steering, and the same figures
// simulated through the server's own result draw and evaluation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classicMachine.h"
#include "spinContext.h"

namespace slotmath {

using QV_SERVER_NS::classicDesign;

struct playedFigures {
    int played = 0;
    long double rtp = 0, hit = 0;               // per coin bet; chance that something pays
    long double rtpSteered = 0, hitSteered = 0; // the same with high pay on
    long double spread = 0, spreadSteered = 0;  // standard deviation of one spin's pay per coin
};

// Exact figures at every bet from 1 to the machine's most (or only at
// `onlyPlayed` when it is positive).
std::vector<playedFigures> exactFigures(const classicDesign& d, int onlyPlayed = 0);

// The chance of each stop combination (s0 * 22 + s1) * 22 + s2 on a steered
// result: the tier mixture of the steering draw over the machine's rows, each
// row placed by the real symbol placement under every start it may draw.
std::vector<long double> steeredStopChances(const classicDesign& d);

struct simFigures {
    int played = 0;
    uint64_t spins = 0;
    double rtp = 0, rtpError = 0, hit = 0;
    double rtpSteered = 0, rtpSteeredError = 0, hitSteered = 0;
    uint64_t topSteered = 0; // steered spins that hit the top award
};

// Plays `spins` results of each kind through the machine the factory makes.
simFigures simulate(uint32_t machineId, uint64_t spins, uint32_t seed, int played);

// Plays `spins` results of each kind (plain, then steered) through a
// machine, `bet` writing the bet words of each spin, the pays per `charge`
// coins staked.
simFigures simulateSpins(QV_SERVER_NS::SlotsMachine& m, uint64_t spins, uint32_t seed, int charge,
                         const std::function<void(QV_SERVER_NS::SpinContext&)>& bet);

// The most a spin may bet: coins on one-line machines, lines on the others.
int maxPlayed(const classicDesign& d);

std::string figuresJson(const classicDesign& d, const std::vector<playedFigures>& rows);

} // namespace slotmath
