// What each symbol bit of a machine is to a player, worked out from the
// rules the server plays (never named per machine): the wild (and what it
// multiplies by), scatters and feature triggers that pay no line, the
// symbols whose runs open a feature prize (bonus), cherries
// that pay alone, bars of a mixed-bar group, the top-paying symbol, the
// blank. The art tools draw a bit's motif from its role.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotmath {

struct symbolRole {
    uint32_t mask = 0;
    std::string role; // "wild", "scatter", "bonus", "cherry", "bar", "seven", "nine", "top", "symbol", "blank"
    int times = 0;    // a wild's multiplier (2 for "2X"); 0 for none
    int bars = 0;     // a bar's count of bars (1, 2, 3)
    int rank = 0;     // by its own best pay, 1 the highest; 0 for a bit that pays nothing alone
    // A double-height symbol standing on one node: 1 covers the row above it
    // as well, -1 the row below; 0 a symbol of one row.
    int reach = 0;
};

// A row of a machine's generic pay table: per reel the bits it accepts (-1:
// anything), whether the symbols may stand off the line, and its pay.
struct payRowView {
    int32_t masks[5];
    bool anywhere;
    double pay;
};

// `bits`: the symbol bits the machine's strips show (single bits or the
// blank). Families whose rules this cannot read yet get "symbol" roles
// ranked by nothing, and the blank.
std::vector<symbolRole> symbolRoles(uint32_t machineId, const std::string& title, const std::vector<uint32_t>& bits,
                                    const std::vector<payRowView>& table = {});

} // namespace slotmath
