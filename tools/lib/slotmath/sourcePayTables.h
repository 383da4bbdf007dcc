// A first-series machine's source file may list the pay tables of several
// machines at once (3003's beside 3018's and 3021's; 3017's table beside
// 3012 and 3015, which count their lines and read no table at all). Which of
// them a machine plays is asked of its own evaluation.
#pragma once

#include <cstdint>
#include <vector>

#include "placedSpin.h"

namespace slotmath {

// Per pay table its source lists (in the source's order), whether the
// machine pays at least half of its rows as the table reads them: each row
// placed on one line (the lowest of `every`'s bits each reel names there)
// pays what the table's first row made by that line pays. Empty for a
// machine whose source lists no pay table.
std::vector<bool> sourceTablesPlayed(uint32_t machineId, placedMachine& m, uint32_t every);

} // namespace slotmath
