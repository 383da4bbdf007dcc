// Which listed machines the fidelity gate plays, and which may still lack
// a script: those the expected-missing list names. With that list gone or
// empty the catalogue is complete and a listed machine without a script
// fails like any other fault.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace scriptdesk {

// The machine ids of a list file: the number a line starts with (words
// after it are notes; other lines are ignored). A file that is not there
// lists none.
std::set<std::uint32_t> listedIds(std::string const& path);

struct ListedVerdict {
    enum class Kind { play, skip, fail } kind = Kind::fail;
    std::string line; // what mcfidelity prints instead of playing
};

// Before a machine is played: one without a shipped script skips only
// while `expectedMissing` names it and fails otherwise; one with a script
// fails while the list still names it.
ListedVerdict listedVerdict(std::uint32_t id, std::set<std::uint32_t> const& expectedMissing);

} // namespace scriptdesk
