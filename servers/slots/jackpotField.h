// The amounts of jackpots and meters where they meet their 32-bit fields:
// the layout's meter start amount, the winner's jackpot record, the other
// players' jackpot note and the meters' file each carry a jackpot in one
// unsigned word. A jackpot stops growing at the largest amount that word
// holds, so every jackpot a machine pays is shown as it is paid.
#pragma once

#include <cstdint>

#include "money.h"
#include "srvNamespace.h"

namespace QV_SERVER_NS {

inline constexpr qvMoney::Money kJackpotLimit = qvMoney::Money::cents(UINT32_MAX);

// The amount in its field. Only an amount no jackpot can be (below zero or
// past kJackpotLimit) is refused, with qvMoney::moneyOverflow.
uint32_t jackpotField(qvMoney::Money amount);

} // namespace QV_SERVER_NS
