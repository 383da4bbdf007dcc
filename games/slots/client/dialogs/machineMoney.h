// The money rules of the machine-selection dialog as plain functions: the
// stakes table, reading and filtering the bankroll text, keeping the caret
// over the same digits, choosing the stakes item and the credits limit.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "money.h"

namespace slotsClientNS {

using qvMoney::Money;

struct stakeRow {
    char const* text;
    int16_t cents;
    int16_t itemId;
    uint32_t maskBit;
};
extern stakeRow const stakes_info[10];
constexpr uint16_t kStakeBits = 0x7E0F;

// The text with "$" kept only in front and otherwise only "0123456789,.",
// cut after 120 characters.
std::string filterBankrollText(std::string const& text);

struct bankrollValue {
    Money amount;
    bool hadDollar = false;
};
// The most a bankroll holds: the largest amount a pair of words carries.
constexpr Money kMostBankroll = Money::fromWords(int32_t(Money::kBillion - 1), INT32_MAX);

// The amount of a bankroll text; a text with a character other than digits,
// "," and one "." after its first digit reads as 0. A longer number reads as
// kMostBankroll.
bankrollValue parseBankroll(std::string const& text);

// Where the caret goes when `next` replaces `old` with the caret at `caret`.
int caretForNewText(std::string const& old, std::string const& next, int caret);

// The rows a machine offers (its mask), in table order.
std::vector<stakeRow const*> offeredStakes(uint32_t mask);
// Which offered row to select: the last with the current cents, else the
// first with the remembered text, else the last below the current cents,
// else the first; -1 when none is offered.
int chooseStake(std::vector<stakeRow const*> const& rows, int currentCents, std::string const& rememberedText);
// The cents of the row with this text; 5 when no row has it.
int stakeValueOf(std::string const& text);

// The whole credits of `stake` cents an amount pays (0 for a negative amount
// or no stake), and the credits that cover it, a part credit counting whole.
int64_t creditsPaid(Money amount, int32_t stake);
int64_t creditsCovering(Money amount, int32_t stake);

// The most credits the bankroll allows at the stake, raised to cover what
// is already in the machine when the bankroll does (at most a word of credits).
int32_t creditLimit(bankrollValue const& b, int32_t stake, Money inMachine);

} // namespace slotsClientNS
