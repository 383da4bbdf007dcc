// The one shape of a row in slotmath's JSON, whatever the machine family:
// the bet ("played" on the classic machines, "bet" elsewhere), lines,
// coins a line, the return and hit rate plain and steered, the jackpot hit
// rate, and how the figures were found ("exact" over every combination,
// "spins" 0; or "simulated" over "spins" spins). A figure a family's method
// does not find is null. A family's own figures follow these keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace slotmath {

struct rowFigures {
    const char* betKey = "bet";
    long long bet = 0;
    int lines = 0, betpl = 0;
    std::optional<long double> rtp, hit, rtpSteered, hitSteered, jackpotHit;
    bool simulated = false;
    uint64_t spins = 0;            // 0 when exact
    const char* format = "%.15Lg"; // how the family writes its figures
};

// The row as a JSON object; `more` (", \"key\": value" pairs) is added
// before the closing brace.
std::string rowJson(const rowFigures& r, const std::string& more = std::string());

// One figure in the row's format, for a family's own keys.
std::string figureJson(const rowFigures& r, long double value);

} // namespace slotmath
