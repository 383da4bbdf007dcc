// Asking the lobby for a game (the game start and the downloads it needs go
// through seams(), session/clientSeams.h).
#pragma once

namespace lobbyClientNS {

class Client;
class downloadListener;

// True for an archive name a server may give for game buttons: relative,
// each '/'-part a plain name.
bool isSafeArchiveName(char const* name);

} // namespace lobbyClientNS
