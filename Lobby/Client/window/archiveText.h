// Archive texts that carry places for values ("Version %d.%d.%d"). The
// archive is data from outside the program, so its texts never reach a
// printf: only %d and %s are filled, in order, with the values given.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace lobbyClientNS {

// Replaces each %d or %s, left to right, with the next value (its text as
// given); every other '%' sequence, and any place past the last value, stays
// as it stands.
std::string fillArchiveText(std::string_view format, std::initializer_list<std::string_view> values);

} // namespace lobbyClientNS
