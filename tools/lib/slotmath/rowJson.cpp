/*
 * Builds one result row as a single JSON object by joining strings, printing each figure through
 * the row's own format.
 */
#include "rowJson.h"

#include <cstdio>

namespace slotmath {

std::string figureJson(const rowFigures& r, long double value)
{
    char buf[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format must take one long double, as %.15Lg does; longer output is cut at 63 characters.
    std::snprintf(buf, sizeof buf, r.format, value);
#pragma GCC diagnostic pop
    return buf;
}

std::string rowJson(const rowFigures& r, const std::string& more)
{
    // An absent figure becomes a bare null, so its key stays present.
    auto figure = [&](const std::optional<long double>& v) { return v ? figureJson(r, *v) : std::string("null"); };
    return std::string("{\"") + r.betKey + "\": " + std::to_string(r.bet) + ", \"lines\": " + std::to_string(r.lines) +
           ", \"betpl\": " + std::to_string(r.betpl) + ", \"rtp\": " + figure(r.rtp) + ", \"hit\": " + figure(r.hit) +
           ", \"rtp_steered\": " + figure(r.rtpSteered) + ", \"hit_steered\": " + figure(r.hitSteered) +
           ", \"jackpot_hit\": " + figure(r.jackpotHit) + ", \"spins\": " + std::to_string(r.spins) +
           ", \"method\": \"" + (r.simulated ? "simulated" : "exact") + "\"" + more + "}";
}

} // namespace slotmath
