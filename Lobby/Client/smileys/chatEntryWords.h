// What a chat entry says when it refused a typed character, shared by every
// chat entry of the client: the lobby's two and a game's.
#pragma once

#include <string>

namespace Qor {
class mEnhEditCtl;
}

namespace lobbyClientNS {

// The line that tells why the entry's last typed character was refused: the
// line is full, or the character is none of the chat's (the chat holds the
// letters of ISO 8859-1, which the display gives every key it can).
std::string chatRefusalLine(Qor::mEnhEditCtl const& entry);

} // namespace lobbyClientNS
