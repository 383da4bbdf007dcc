// A client built-in group's table: its functions bound to their rows of
// builtins.def by name, so a row that moves or a misspelt name shows at once
// as a built-in that does nothing rather than as the wrong one running.
#pragma once

#include <array>
#include <cstdint>

#include "builtinNames.h"
#include "clientTable.h"
#include "scriptOps.h"

namespace slotsClientNS {

using builtinFunc = void (*)(slotsvm::ClientScript&);
struct builtinBinding {
    char const* name;
    builtinFunc run;
};

template <std::size_t N>
std::array<builtinFunc, slotsvm::kClientCount> bindBuiltins(builtinBinding const (&rows)[N])
{
    std::array<builtinFunc, slotsvm::kClientCount> t{};
    for (auto const& b : rows)
        if (int n = slotsvm::findClientBuiltin(b.name); n >= 0)
            t[std::size_t(n)] = b.run;
    return t;
}

// Runs row `index` of a bound table; false when the row is not the table's.
inline bool runBound(std::array<builtinFunc, slotsvm::kClientCount> const& t, slotsvm::ClientScript& c,
                     std::uint32_t index)
{
    if (index >= t.size() || !t[index])
        return false;
    t[index](c);
    return true;
}

} // namespace slotsClientNS
