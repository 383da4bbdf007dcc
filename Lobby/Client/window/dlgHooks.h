// The lobby dialogs and windows behind the hooks a game's start and end,
// the game services and the session's downloads call. They are the hooks'
// defaults; tests put recorders in their place.
#pragma once

#include "gameModules.h"
#include "updateFlow.h"

namespace lobbyClientNS {

class Client;
struct clientSeams;
struct runState;

gameWindowHooks lobbyGameWindows();
downloadProgressHooks lobbyDownloadProgress();
// A statistics page arrived for the session: into the statistics window its
// run has open.
void showStatsPage(Client& session, char const* html);
// Points the run's game-window and download-progress hooks and the edges'
// statistics page back at the lobby's dialogs and windows.
void useLobbyDialogs(runState& run, clientSeams& edges);

} // namespace lobbyClientNS
