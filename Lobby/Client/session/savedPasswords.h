// The passwords players asked the login dialog to keep: one file of the
// preferences folder, "Lobby/savedPasswords", readable by its owner alone
// (mode 0600 from its creation, replaced whole on every change). Entries are
// keyed by the user name without regard to case. Nothing here is logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lobbyClientNS {

inline constexpr char const* kSavedPasswordsFile = "Lobby/savedPasswords";

std::optional<std::string> savedPassword(std::string_view user);
// False when the file could not be written (the old one stays).
bool savePassword(std::string_view user, std::string_view password);
bool forgetPassword(std::string_view user);

// The file's text for a set of entries and back; names and passwords are
// stored as hexadecimal bytes, so that any byte survives the line format.
std::string encodePasswordEntry(std::string_view user, std::string_view password);
// A line that is not an entry gives nothing.
std::optional<std::pair<std::string, std::string>> decodePasswordEntry(std::string_view line);
// Every entry of the file's text in order; lines end with CR, LF or CRLF.
std::vector<std::pair<std::string, std::string>> decodePasswordFile(std::string_view text);

} // namespace lobbyClientNS
