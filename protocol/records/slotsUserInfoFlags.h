// The flag word of SLOTS_USERINFO (8032): which of the record's field
// groups it reads or writes. Server, client and tools name the bits from
// here; the wire carries them as one 32-bit word.
#ifndef QV_PROTOCOL_RECORDS_SLOTSUSERINFOFLAGS_H
#define QV_PROTOCOL_RECORDS_SLOTSUSERINFOFLAGS_H

#include <cstdint>

namespace slotsUserInfoFlag {

// The form of the record: a request to read (answered with the set form)
// or a record that writes. A word with neither does nothing.
inline constexpr std::uint32_t getForm = 0x80000000u;
inline constexpr std::uint32_t setForm = 0x40000000u;

// One bit per field group, in the record's field order where it has one.
inline constexpr std::uint32_t highPay = 0x0001u;
inline constexpr std::uint32_t denomination = 0x0002u;
inline constexpr std::uint32_t credit = 0x0004u;
inline constexpr std::uint32_t bankroll = 0x0008u; // both bankroll pairs
inline constexpr std::uint32_t machineId = 0x0010u;
inline constexpr std::uint32_t artLetter = 0x0020u;
inline constexpr std::uint32_t soundFlags = 0x0040u;
inline constexpr std::uint32_t spinSpeed = 0x0080u;
inline constexpr std::uint32_t highPayWarning = 0x0100u;
inline constexpr std::uint32_t navCollapsed = 0x0200u;
inline constexpr std::uint32_t lines = 0x0400u;      // read only
inline constexpr std::uint32_t betPerLine = 0x0800u; // read only
inline constexpr std::uint32_t displayOffset = 0x1000u;
inline constexpr std::uint32_t machineDisplayOffset = 0x2000u;
inline constexpr std::uint32_t magnifyHint = 0x4000u;
inline constexpr std::uint32_t allFields = 0xFFFFu;

// Words with a meaning of their own.
// The player's money as the server holds it, sent after a refused change.
inline constexpr std::uint32_t moneyResync = setForm | denomination | credit | bankroll;
// The bankroll after a progressive jackpot.
inline constexpr std::uint32_t jackpotBankroll = setForm | bankroll;
// Every setting, or every setting but the machine field.
inline constexpr std::uint32_t askAll = getForm | allFields;
inline constexpr std::uint32_t askAllButMachine = getForm | (allFields & ~machineId);

} // namespace slotsUserInfoFlag

#endif
