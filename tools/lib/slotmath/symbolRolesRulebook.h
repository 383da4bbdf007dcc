// A shared-pay machine's rulebook as symbolRoles reads it: its wilds with
// their factors and its mask rows as pay-table rows. Apart from the other
// families because the rulebook's row type shares its name with the video
// engine's; the second series' data tables likewise.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "symbolRoles.h"

namespace slotmath {

struct sharedPayRules {
    std::vector<std::pair<uint32_t, int>> wilds; // mask, factor
    std::vector<payRowView> rows;
};

// False for a machine without a rulebook.
bool sharedPayRulesOf(uint32_t machineId, sharedPayRules& out);

// The pay rows of a second-series or line-pay machine's data tables, added
// to `rows`; none for a machine without such data.
void video2PayRows(uint32_t machineId, std::vector<payRowView>& rows);

// The bits whose runs open a feature-prize machine's prize (its second
// table's rows); 0 for any other machine.
uint32_t featurePrizeBits(uint32_t machineId);

} // namespace slotmath
