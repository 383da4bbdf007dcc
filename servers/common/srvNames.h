// The names people are known by on both servers, decided in one place (the
// lobby's rules, playerNames.h), how a name is kept and how long a chat line
// may be.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "playerNames.h"
#include "srvNamespace.h"

namespace qvsrv {

// The lobby's rules for players' names (Lobby/Common/playerNames.h), under
// the framework's names.
using srvNameFault = lobbyNames::nameFault;

inline bool srvIsGuestName(std::string_view name)
{
    return lobbyNames::isGuestName(name);
}

inline srvNameFault srvChosenNameFault(std::string_view name, size_t maxBytes)
{
    return lobbyNames::chosenNameFault(name, maxBytes);
}

inline std::string srvNameLook(std::string_view name)
{
    return lobbyNames::nameLook(name);
}

// A name as it is kept: spaces cut from both ends and runs of spaces made one.
std::string srvTrimmedName(std::string_view name);

// A chat line as it is relayed: control characters dropped, C0, DEL and the
// C1 range 0x80-0x9F (a tab becomes a space), every ISO 8859-1 letter kept
// (0xA0-0xFF), and spaces cut from its end. Its bound is counted on this text.
std::string srvCleanChatLine(std::string_view text);

// The chat bounds both servers take from their settings.
struct srvChatBounds {
    enum : size_t { kDefaultLineBytes = 512, kDefaultWindowBytes = 4096, kMostBytes = 1u << 20 };
    size_t lineBytes = kDefaultLineBytes;     // one line, after cleaning
    size_t windowBytes = kDefaultWindowBytes; // one sender's lines in the rate window
};

// Reads a byte bound setting: a whole number from `least` to `most`; anything
// else leaves `value` as it is and returns false (an empty text keeps it
// too, and is no fault), so that the caller can warn.
bool srvReadByteBound(const std::string& text, size_t least, size_t most, size_t& value);

} // namespace qvsrv
