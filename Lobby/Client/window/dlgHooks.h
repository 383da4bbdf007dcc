// The lobby dialogs and windows behind the hooks a game's start and end,
// the game services and the session's downloads call. They are the hooks'
// defaults; tests put recorders in their place.
#pragma once

#include "gameModules.h"
#include "updateFlow.h"

namespace lobbyClientNS {

gameWindowHooks lobbyGameWindows();
downloadProgressHooks lobbyDownloadProgress();
// A statistics page arrived: into the open statistics window.
void showStatsPage(char const* html);
// Points the game-window, download-progress and statistics-page hooks back
// at the lobby's dialogs and windows.
void useLobbyDialogs();

} // namespace lobbyClientNS
