// What the client's built-in groups share: a row bound by its name in
// builtins.def, the table of a group's rows by index, the argument words,
// the result word, and checked reads and writes of words at script
// addresses.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "builtinNames.h"
#include "clientTable.h"
#include "scriptOps.h"

namespace slotsClientNS {

using builtinFunc = void (*)(slotsvm::ClientScript&);
struct builtinBinding {
    char const* name;
    builtinFunc run;
};
using builtinTable = std::array<builtinFunc, slotsvm::kClientCount>;

// A group's rows placed at their indices (rows whose names are unknown stay empty).
template <std::size_t N>
builtinTable bindBuiltins(builtinBinding const (&rows)[N])
{
    builtinTable t{};
    for (auto const& b : rows) {
        int n = slotsvm::findClientBuiltin(b.name);
        if (n >= 0)
            t[std::size_t(n)] = b.run;
    }
    return t;
}

// Runs row `index` of a group's table; false when the group has no such row.
inline bool runBuiltin(builtinTable const& table, slotsvm::ClientScript& c, std::uint32_t index)
{
    if (index >= table.size() || !table[index])
        return false;
    table[index](c);
    return true;
}

inline std::int32_t argWord(slotsvm::ClientScript& c, int i)
{
    return c.vm.reg(i);
}
inline void setResult(slotsvm::ClientScript& c, std::int32_t v)
{
    c.vm.setReg(slotsvm::kResultRegister, v);
}

// Up to `most` words at a script address, as many as lie in its block.
inline std::vector<std::int32_t> wordsAt(slotsvm::ClientScript& c, std::uint32_t address, std::size_t most)
{
    slotsvm::Ref r = c.vm.toLocal(address);
    std::size_t n = std::min(most, r.room() / 4);
    std::vector<std::int32_t> out(n);
    if (std::uint8_t const* p = r.span(4 * n))
        for (std::size_t i = 0; i < n; ++i)
            out[i] = std::int32_t(slotsvm::le32(p + 4 * i));
    return out;
}

// Writes a word at a script address; false (nothing written) outside script memory.
inline bool putWordAt(slotsvm::ClientScript& c, std::uint32_t address, std::int32_t v)
{
    std::uint8_t* p = c.vm.toLocal(address).span(4);
    if (!p)
        return false;
    slotsvm::putLe32(p, std::uint32_t(v));
    return true;
}

} // namespace slotsClientNS
