// The names people are known by on both servers, decided in one place: which
// names are guests' (never saved, so a player holding one would lose money),
// which a user may choose, and how long a chat line may be.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "srvNamespace.h"

namespace qvsrv {

// A guest's name: "Guest", an optional "~", then digits, in any case and with
// spaces anywhere ("Guest~12", "guest 7", "GUEST12", "Gu est5").
bool srvIsGuestName(std::string_view name);

// Why a name a user chose cannot be used (none when it can).
enum class srvNameFault {
    none,
    empty,
    tooLong,
    control,   // a control character, a no-break space or a soft hyphen
    spacing,   // a space at either end, or two in a row
    reserved,  // the system's own or staff names, or the servers' guest names
    guestLike, // a guest's name, which would never be saved
};

// The rule for a name a user chooses: 1 to maxBytes bytes of ISO 8859-1 text
// without control characters (C0 and C1), no-break spaces or soft hyphens,
// no space at either end and no two in a row, not a reserved name (compared
// without spaces and case: "System", "QX Office", "QX Admin", "Hallmoot3";
// any "QX " staff name; a "Guest~" name) and not a guest's name.
srvNameFault srvChosenNameFault(std::string_view name, size_t maxBytes);

// How a name looks to a reader: one case, no accents, the letters and
// digits people mistake for each other as one (I, l, 1; O, 0), no spaces or
// punctuation. Names of the same look are the same name to people.
std::string srvNameLook(std::string_view name);

// A name as it is kept: spaces cut from both ends and runs of spaces made one.
std::string srvTrimmedName(std::string_view name);

// A chat line as it is relayed: control characters dropped (a tab becomes a
// space) and spaces cut from its end. Its bound is counted on this text.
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
