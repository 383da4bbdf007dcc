// The tables of a table update (lobbyTableUpdate, 1056): the table named
// "~" is the lobby itself, any other a game, named by its title; each
// player's change says whether he is at the table or has left it. Server
// and client name them from here.
#ifndef QV_PROTOCOL_RECORDS_LOBBYTABLES_H
#define QV_PROTOCOL_RECORDS_LOBBYTABLES_H

#include <cstdint>

namespace lobbyTable {

inline constexpr char const* lobbyName = "~";

// A player's change (lobbyTablePlayer::change).
inline constexpr std::uint16_t present = 0;
inline constexpr std::uint16_t seated = 2;
inline constexpr std::uint16_t gone = 4;

} // namespace lobbyTable

#endif
