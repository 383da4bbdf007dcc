// The lobby dialogs behind the hooks a game's start and end and the
// session's downloads call.
#pragma once

namespace lobbyClientNS {

// Points the game-window and download-progress hooks at the lobby dialogs.
void useLobbyDialogs();

} // namespace lobbyClientNS
