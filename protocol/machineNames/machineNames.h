// The name a machine goes by where a player picks it. Several machines may
// carry one title (three machines are "Grundel Vasko"); each of those is
// named with its number too, so that no two names a player reads side by
// side are alike, and a machine is named the same on the machine list, the
// casino floor, the window's title and the pay tables' index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace machinenames {

struct listedMachine {
    std::uint32_t id = 0;
    std::string_view title;
};

// A machine's name when `shared` (another listed machine carries its title):
// "TITLE (machine ID)"; else the title alone.
std::string machineName(std::string_view title, std::uint32_t id, bool shared);

// The name of each machine of a list, in the list's order: the titles that
// more than one machine of the list carries are shared.
std::vector<std::string> distinctNames(std::vector<listedMachine> const& machines);

} // namespace machinenames
