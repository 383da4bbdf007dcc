// A shared-pay machine's rulebook as symbolRoles reads it: its wilds with
// their factors and its mask rows as pay-table rows. Apart from the other
// families because the rulebook's row type shares its name with the video
// engine's.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "symbolRoles.h"

namespace slotmath {

struct sharedPayRules {
    std::vector<std::pair<uint32_t, int>> wilds;  // mask, factor
    std::vector<payRowView> rows;
};

// False for a machine without a rulebook.
bool sharedPayRulesOf(uint32_t machineId, sharedPayRules& out);

} // namespace slotmath
