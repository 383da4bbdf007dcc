// Clearing of the coded nine-line machines.
#include "codedLines.h"

#include <algorithm>
#include <iterator>

namespace QV_SERVER_NS {

void clearCodedLineState()
{
    nFeature1 = nFeature2 = nFeature3 = 0;
    bHighestPay = bJackpotHit = 0;
    linewithJP = -1;
    std::fill(std::begin(posSpecial3), std::end(posSpecial3), -1);
    std::fill(std::begin(g_linewon), std::end(g_linewon), 0);
    std::fill(std::begin(lineflag), std::end(lineflag), 0);
}

} // namespace QV_SERVER_NS
