// The kinds and modes the tool's source files register.
#include "artgen.h"

namespace artgen {

namespace {

// Function-local tables: registrars of other files run before main in any
// order, so the tables are made on first use.
std::map<std::string, kindFn>& kinds()
{
    static std::map<std::string, kindFn> table;
    return table;
}

struct mode {
    modeFn run;
    std::string usage;
};

std::map<std::string, mode>& modes()
{
    static std::map<std::string, mode> table;
    return table;
}

} // namespace

kindRegistrar::kindRegistrar(char const* name, kindFn draw)
{
    kinds()[name] = draw;
}

kindFn findKind(std::string const& name)
{
    auto it = kinds().find(name);
    return it == kinds().end() ? nullptr : it->second;
}

modeRegistrar::modeRegistrar(char const* name, modeFn run, char const* usage)
{
    modes()[name] = mode{run, usage};
}

modeFn findMode(std::string const& name)
{
    auto it = modes().find(name);
    return it == modes().end() ? nullptr : it->second.run;
}

std::string modeUsage()
{
    std::string out;
    for (auto const& [name, m] : modes())
        out += "       artgen " + name + " " + m.usage + "\n";
    return out;
}

} // namespace artgen
