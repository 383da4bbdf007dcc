// The bits of the session's flag word, of what the dialogue with the server
// waits for, of the SLOTS_USERINFO flag words the client sends and of a
// machine-list entry's flags.
#pragma once

#include <cstdint>

#include "records/slotsUserInfoFlags.h"

namespace slotsClientNS {

// Session flags (SlotsSession::hasFlag).
enum : uint32_t {
    sfSpritesHidden = 0x1,
    sfGotoLobby = 0x2,
    sfExitApp = 0x4,
    sfDestroying = 0x8,
    sfLoggedIn = 0x10,
    sfArtReload = 0x20,
    sfMagnifyOffered = 0x80,
    sfPayoutWarned = 0x100,
    sfTournament = 0x200,
    sfDisplaySwitch = 0x400,
};

// What the dialogue with the server waits for (SlotsSession::awaits).
enum : uint32_t {
    wfLayout = 0x1,
    wfAllMachines = 0x4,
    wfOptions = 0x8,
    wfPlayerChose = 0x10,
    wfCasinoFloor = 0x20,
    wfHotList = 0x40,
};

// Flag words of SLOTS_USERINFO that the client sends or tests; the bits
// are named beside the record (slotsUserInfoFlags.h).
enum : uint32_t {
    uiApply = slotsUserInfoFlag::setForm,
    uiAskSettings = slotsUserInfoFlag::askAll,
    uiAskChoice = slotsUserInfoFlag::askAllButMachine,
    uiChooseNow = slotsUserInfoFlag::setForm | slotsUserInfoFlag::allFields,
    uiChooseAgain = slotsUserInfoFlag::setForm | (slotsUserInfoFlag::allFields & ~slotsUserInfoFlag::machineId),
    uiMachineId = slotsUserInfoFlag::setForm | slotsUserInfoFlag::machineId,
    uiMachineOffset = slotsUserInfoFlag::setForm | slotsUserInfoFlag::machineDisplayOffset,
    uiDisplayOffset = slotsUserInfoFlag::setForm | slotsUserInfoFlag::displayOffset,
};

// Machine-list entry flag bits.
enum : uint16_t { mlOwnOffset = 0x0010, mlTournament = 0x0100, mlFavourite = 0x8000 };

} // namespace slotsClientNS
