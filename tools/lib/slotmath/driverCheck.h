// The smoke check of a second-series machine through the server's spin
// driver: random bets (some off the machine's limits), steering on and off,
// owed respins claimed as a client would and claims nobody owes, with the
// money held against an account of its own after every spin.
#pragma once

#include <cstdint>
#include <string>

namespace slotmath {

struct driverCheckReport {
    bool offered = false; // the factory makes the machine
    uint64_t spins = 0, refused = 0, respins = 0, steered = 0;
    std::string fault; // the first thing that went wrong; empty when none
};

driverCheckReport checkThroughDriver(uint32_t id, uint64_t spins, uint32_t seed);

} // namespace slotmath
