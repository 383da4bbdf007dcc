// The text displays' own formatter: a layout's format line printed with two
// script values. Scripts and the server supply the format, so it is never
// handed to the C library: at most two integer conversions are honoured
// (flags, width and precision up to 32); in money mode the first takes the
// amount text instead; anything else is printed as it stands; the result is
// at most 255 characters.
#pragma once

#include <cstdint>
#include <string>

namespace slotsClientNS {

constexpr std::size_t kDisplayTextMax = 255;

// `money` null: both conversions take p1 and p2; else the first takes the
// money text and the second p2.
std::string formatDisplayText(std::string const& format, int32_t p1, int32_t p2, char const* money);

// A whole-unit amount as a text display shows it: 1234 → "1,234",
// -1234 → "-1,234".
std::string wholeUnitsText(int32_t amount);

} // namespace slotsClientNS
