// Machine math of the video machines: the exact line return from each
// reel's symbol distribution through the machine's own line rule, and the
// rest of the return (scatters, features) simulated through the machine the
// factory makes, at a chosen line count and bet a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotmath {

// The exact pay of a line per coin bet on it, plain stops, averaged over the
// first `lineCount` lines (0: all): each reel's row of a line shows the
// symbol its distance from the stop gives, the stop drawn by the strip's
// weights. `choice` picks the strip set where the machine's choice does
// (7003's). -1 for an id without a line rule or strips.
long double videoLineReturn(uint32_t machineId, int lineCount = 0, int choice = -1);

struct videoFigures {
    uint32_t id = 0;
    int lines = 0, betpl = 0;
    int choice = -1; // the player's choice of the machine's feature; -1: it has none
    uint64_t spins = 0;
    double lineRtp = 0;             // exact, per coin
    double rest = 0, restError = 0; // simulated scatters and features, per coin
    // The line part as the spins paid it; machines played through the spin
    // driver (respins, free games) give their whole return in rtp instead.
    double lineSimulated = 0, lineSimulatedError = 0;
    double rtp = 0, rtpError = 0;               // lineRtp + rest
    double rtpSteered = 0, rtpSteeredError = 0; // simulated in full with high pay on
    double hit = 0, hitSteered = 0;             // shares of spins that paid, plain and steered
    uint64_t jackpots = 0;                      // hits counted apart from the return
};

// With steered false the high-pay play is left out (its figures stay 0).
videoFigures simulateVideo(uint32_t machineId, int lines, int betpl, uint64_t spins, uint32_t seed, int choice = -1,
                           bool steered = true);

// The valid choices a machine's spin request carries (the reel of 3002 and
// 3009, the bonus game of 3004) or its reload request (7003's strip set);
// empty for machines without one.
std::vector<int> videoChoices(uint32_t machineId);
// The choices that are the reel (0 up) a spin request sends a feature to
// (3002, 3009, 2045, 2047); empty for the others.
std::vector<int> videoReelChoices(uint32_t machineId);

// Machines whose spins go on in the spin driver (respins, free games,
// meters): they are simulated through a player of the server.
bool videoPlaysThroughDriver(uint32_t machineId);

// Every line count at one coin a line and at the most coins a line, for
// each valid choice.
std::vector<videoFigures> videoBand(uint32_t machineId, uint64_t spins, uint32_t seed);

std::string videoJson(uint32_t machineId, const std::vector<videoFigures>& rows);

} // namespace slotmath
