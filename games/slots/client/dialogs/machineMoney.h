// The money rules of the machine-selection dialog as plain functions: the
// stakes table, reading and filtering the bankroll text, comparing money
// texts, keeping the caret over the same digits, choosing the stakes item
// and the credits limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotsClientNS {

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
    int32_t units = 0;      // cents below 10^9
    int32_t billions = 0;   // multiples of 10^9 cents
    bool hadDollar = false;
};
bankrollValue parseBankroll(std::string const& text);

// Compares two money texts by their digits; negative, 0 or positive.
int CompareBankroll(std::string const& a, std::string const& b);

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

// The most credits the bankroll allows at the stake, raised to cover what
// is already in the machine when the bankroll does.
int32_t creditLimit(bankrollValue const& b, int32_t stake, int64_t inMachineCents);

} // namespace slotsClientNS
