// The built-in rows of builtins.def as tables.
#include "builtinNames.h"

#include "scriptOps.h"

namespace slotsvm {

namespace {
// Expands the rows of builtins.def into a library table and a client table, and looks built-ins up
// in them by exact name. The static asserts stop the build when a table's row count and its
// constant differ.
constexpr bool WORD = true;
constexpr bool NONE = false;
} // namespace

BuiltinInfo const kLibraryBuiltins[] = {
#define LIB(index, name, form, args, result) {index, #name, ArgForm::form, args, result},
#include "builtins.def"
};

BuiltinInfo const kClientBuiltins[] = {
#define CLIENT(index, name, form, args, result) {index, #name, ArgForm::form, args, result},
#include "builtins.def"
};

int const kLibraryBuiltinCount = sizeof kLibraryBuiltins / sizeof kLibraryBuiltins[0];
int const kClientBuiltinCount = sizeof kClientBuiltins / sizeof kClientBuiltins[0];
static_assert(sizeof kLibraryBuiltins / sizeof kLibraryBuiltins[0] == kLibraryCount);
static_assert(sizeof kClientBuiltins / sizeof kClientBuiltins[0] == kClientCount);

namespace {
// Returns the row's place in the table, not its index field, so the rows must stand in index order
// from 0 for the two to agree.
int find(BuiltinInfo const* table, int n, std::string_view name)
{
    for (int i = 0; i < n; ++i)
        if (name == table[i].name)
            return i;
    return -1;
}
} // namespace

int findLibraryBuiltin(std::string_view name)
{
    return find(kLibraryBuiltins, kLibraryBuiltinCount, name);
}
int findClientBuiltin(std::string_view name)
{
    return find(kClientBuiltins, kClientBuiltinCount, name);
}

} // namespace slotsvm
