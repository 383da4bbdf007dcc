// Clearing of the coded nine-line machines.
#include "codedLines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

// Resets features, flags and line reports before the line loop, but leaves onScrItem and compete
// alone, since machines load their words there before calling payCodedLines.
void clearCodedLineState(SpinContext& spin)
{
    spin.nFeature1 = spin.nFeature2 = spin.nFeature3 = 0;
    spin.bHighestPay = spin.bJackpotHit = 0;
    spin.linewithJP = -1;
    std::fill(std::begin(spin.posSpecial3), std::end(spin.posSpecial3), -1);
    std::fill(std::begin(spin.g_linewon), std::end(spin.g_linewon), 0);
    std::fill(std::begin(spin.lineflag), std::end(spin.lineflag), 0);
}

} // namespace QV_SERVER_NS
