// Asking the lobby for a game and what the game-list handling starts: the
// two steps a test replaces to see what would run or be fetched.
#pragma once

namespace lobbyClientNS {

class Client;
class downloadListener;

// True for an archive name a server may give for game buttons: relative,
// each '/'-part a plain name.
bool isSafeArchiveName(char const* name);

} // namespace lobbyClientNS
