// The names players are known by, as the lobby issues them: which names are
// guests' (never saved, so a player holding one would lose money), which a
// player may choose, and how a name looks to a reader. The lobby server
// refuses a login by these rules, the server framework tells guests apart by
// them, and the lobby client's login tells the player before connecting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lobbyNames {

// The longest name a player may choose, in characters (bytes of ISO
// 8859-1): the same where it is typed (the login dialog, the command line)
// and where the lobby checks it, and short enough that every list of
// players shows it whole.
inline constexpr std::size_t kMaxChosenName = 20;

// A guest's name: "Guest", an optional "~", then digits, in any case and with
// spaces anywhere ("Guest~12", "guest 7", "GUEST12", "Gu est5").
bool isGuestName(std::string_view name);

// Why a name a player chose cannot be used (none when it can).
enum class nameFault {
    none,
    empty,
    tooLong,
    control,   // a control character, a no-break space or a soft hyphen
    spacing,   // a space at either end, or two in a row
    reserved,  // the system's own or staff names, or the servers' guest names
    guestLike, // a guest's name, which would never be saved
};

// The rule for a name a player chooses: 1 to maxBytes bytes of ISO 8859-1
// text without control characters (C0 and C1), no-break spaces or soft
// hyphens, no space at either end and no two in a row, not a reserved name
// (compared by look: "System", "QX Office", "QX Admin", "Hallmoot3"; any "QX "
// staff name; a "#" or "Guest~" name) and not a guest's name.
nameFault chosenNameFault(std::string_view name, std::size_t maxBytes);

// How a name looks to a reader: one case, no accents, the letters and
// digits people mistake for each other as one (I, l, 1; O, 0), no spaces or
// punctuation. Names of the same look are the same name to people.
std::string nameLook(std::string_view name);

} // namespace lobbyNames
