// Jackpot amounts in their 32-bit fields.
#include "jackpotField.h"

#include <optional>

namespace QV_SERVER_NS {

uint32_t jackpotField(qvMoney::Money amount)
{
    std::optional<uint32_t> field = amount.toUint32();
    if (!field)
        throw qvMoney::moneyOverflow("jackpot amount " + amount.format(true, true, true) + " outside its field");
    return *field;
}

} // namespace QV_SERVER_NS
