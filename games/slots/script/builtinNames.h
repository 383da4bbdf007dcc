// The names and calling forms of every built-in, from builtins.def: the
// assembler's names, the tools' call printing and the client table's rows.
#pragma once

#include <cstdint>
#include <string_view>

namespace slotsvm {

enum class ArgForm : std::uint8_t { FIXED, LIST, ARRAY };

struct BuiltinInfo {
    int index;
    char const* name;
    ArgForm form;
    int args;    // argument words of a FIXED built-in
    bool result; // writes word 63
};

extern BuiltinInfo const kLibraryBuiltins[];
extern BuiltinInfo const kClientBuiltins[];
extern int const kLibraryBuiltinCount;
extern int const kClientBuiltinCount;

// Index of the named built-in, or -1.
int findLibraryBuiltin(std::string_view name);
int findClientBuiltin(std::string_view name);

} // namespace slotsvm
