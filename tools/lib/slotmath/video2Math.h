// Machine math of the second-series video machines: the exact part of the
// return that the line pay rows give, and the whole return simulated
// through the machine's own evaluation.
#pragma once

#include <cstdint>
#include <string>

#include "video2Data.h"

namespace slotmath {

// Per coin bet on a line at betpl coins a line: every combination of each
// reel's symbols, weighted by their node counts.
long double exactLinePart(const QV_SERVER_NS::v2Data& d, int betpl = 1);

struct video2Sim {
    int betpl = 0, lines = 0;
    uint64_t spins = 0;
    double rtp = 0, rtpError = 0, hit = 0;
    uint64_t top = 0;      // spins that reported the top award
    uint64_t jackpots = 0; // spins that hit the jackpot
};

// Plays `spins` unsteered results at betpl coins on `lines` lines.
video2Sim simulateVideo2(uint32_t id, int betpl, int lines, uint64_t spins, uint32_t seed);

// slotmath's report of a machine: every coins-per-line value (or only
// onlyBetpl) on lineCount lines (0: all), as text or one JSON object.
std::string video2Report(const QV_SERVER_NS::v2Data& d, int onlyBetpl, int lineCount, uint64_t spins, uint32_t seed,
                         bool json);

} // namespace slotmath
