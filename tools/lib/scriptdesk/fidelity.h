// The fidelity gate of a machine script: the machine played through its
// script on a desk against the slots server of this process, every spin
// compared with what the server did, and the same requests replayed on a
// second server whose spin words a spin does not set hold junk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace scriptdesk {

class MachineRun;

struct FidelityOptions {
    int results = 300; // random bets, over every request shape the machine takes
    // Steered results: rows 0 to steered - 1, or the pay entries in turn on
    // a machine that steers by them (every entry in a full run of 100).
    int steered = 100;
    std::uint32_t seed = 1;
    // Called after each spin, before the comparisons (the gate's own tests
    // put faults in through it).
    std::function<void(MachineRun&, int spin)> afterSpin;
};

struct FidelityReport {
    bool ok = false;
    std::string problem; // the first difference, with the spin that showed it
    int spins = 0, wins = 0, rounds = 0, bankrollWins = 0;
    int bonuses = 0; // bonuses the player played on the client
    long long paid = 0, staked = 0;
};

FidelityReport checkFidelity(std::uint32_t machineId, FidelityOptions const& options);

} // namespace scriptdesk
