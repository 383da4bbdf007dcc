// The server-location file: before an online login that could not find its
// server, the lobby fetches "/serverLoc/serverLocs.txt" from the maker's web
// host (setting "serverLocationHost" of section "Lobby", "name[:port]";
// empty: no fetch) into "serverLocs.pref", takes the lobby server named
// there, and logs in again.
#pragma once

namespace lobbyClientNS {

struct runState;
struct clientSeams;

// Starts the fetch on the run's downloads; the file's server goes into the
// run's command line, what goes wrong is said through the edges, and the
// login goes on (addClient) when the fetch ends. False when there is no
// host to fetch from.
bool fetchServerLocations(runState& run, clientSeams& edges, char const* user, char const* password, bool tulk);

} // namespace lobbyClientNS
