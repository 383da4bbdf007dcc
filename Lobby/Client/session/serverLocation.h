// The server-location file: before an online login that could not find its
// server, the lobby fetches "/serverLoc/serverLocs.txt" from the maker's web
// host (setting "serverLocationHost" of section "Lobby", "name[:port]";
// empty: no fetch) into "serverLocs.pref", takes the lobby server named
// there, and logs in again.
#pragma once

namespace lobbyClientNS {

// Starts the fetch; the login goes on (addClient) when it ends. False when
// there is no host to fetch from.
bool fetchServerLocations(char const* user, char const* password, bool tulk);

} // namespace lobbyClientNS
