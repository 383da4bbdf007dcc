// The names machines go by (machineNames.h).
#include "machineNames.h"

#include <map>

namespace machinenames {

std::string machineName(std::string_view title, std::uint32_t id, bool shared)
{
    std::string name(title);
    if (shared)
        name += " (machine " + std::to_string(id) + ")";
    return name;
}

std::vector<std::string> distinctNames(std::vector<listedMachine> const& machines)
{
    std::map<std::string_view, int> carriers;
    // Counting runs to the end before any name is built, since a title early in the list may be
    // repeated only later. The keys view the caller's titles, which must stay alive meanwhile.
    for (listedMachine const& m : machines)
        ++carriers[m.title];
    std::vector<std::string> names;
    names.reserve(machines.size());
    for (listedMachine const& m : machines)
        names.push_back(machineName(m.title, m.id, carriers[m.title] > 1));
    return names;
}

} // namespace machinenames
