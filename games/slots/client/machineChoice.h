// PLAY in the machine-selection dialog, split in two: what the player's
// choice means is worked out from the dialog's fields and the settings the
// dialog opened with, without touching anything; the session then applies
// the outcome to its record, its queue and the server.
#pragma once

#include <cstdint>

#include "money.h"
#include "records/slotsUserInfoFlags.h"

namespace slotsClientNS {

struct SlotsSession;

using qvMoney::Money;

// The player's settings as they were when the dialog opened.
struct userinfoSnapshot {
    uint32_t flags = 0;
    int16_t highPay = 0;
    int32_t denomination = 0, credit = 0;
    Money bankroll;
    int16_t machineId = 0;
};

// What the dialog's fields say when PLAY is pressed.
struct machineChoiceInput {
    int16_t highPay = 0;       // any non-zero value is on
    int32_t stake = 0;         // cents a credit
    Money bankroll;            // the bankroll field, parsed
    Money previousBankroll;    // the last bankroll the field accepted
    int32_t credits = 0;       // the coins-in field
    int32_t machineId = 0;     // the selected machine, as the list gives it
    bool machineShown = false; // the selected machine is the one built
};

// Record change bits of the settings a choice sends.
enum : uint32_t {
    ccHighPay = slotsUserInfoFlag::highPay,
    ccDenomination = slotsUserInfoFlag::denomination,
    ccCredits = slotsUserInfoFlag::credit,
    ccBankroll = slotsUserInfoFlag::bankroll,
    ccMachine = slotsUserInfoFlag::machineId,
};

enum class machineVerdict {
    play,               // the choice stands
    bankrollAboveLimit, // the field goes back to `shownLimit`
    creditsNotPlayable, // the bankroll cannot pay the credits at the stake
};

struct machineDecision {
    machineVerdict verdict = machineVerdict::play;
    uint32_t change = 0;       // cc* bits
    int16_t highPay = 0;       // 0 or 1
    int16_t highPayBefore = 0; // what stays when the change may not be made
    int32_t stake = 0;
    Money bankroll;
    int32_t credits = 0;
    int32_t machineId = 0;
    bool machineShown = false;
    // bankrollAboveLimit: the most the field may hold.
    Money shownLimit;
    // creditsNotPlayable: the credits the bankroll pays at the stake, at
    // most 400; 0 when it pays none.
    int32_t creditsOffered = 0;
};

// The bankroll above which a player may not raise it in the dialog.
constexpr Money kBankrollRaiseLimit = Money::cents(Money::kBillion);
// The most credits a refused choice offers instead.
constexpr int32_t kOfferedCreditsMost = 400;

machineDecision evaluateMachineChoice(machineChoiceInput const& in, userinfoSnapshot const& opened);

// Applies a decision to the session: the record's settings, the queue of
// results, the server. A refused decision only leaves its change bits in the
// record. A choice the session may not make now (too many discards, high pay
// not offered) is told to the player; answers whether the choice went
// through and the dialog may close.
bool applyMachineChoice(SlotsSession& s, machineDecision const& decision);

} // namespace slotsClientNS
