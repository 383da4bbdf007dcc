// How often a player may throw the results made in advance away (choose a
// machine, switch 7003's strips, steer): ten times a minute. The count
// belongs to the player, not to a login: a named player's by the name, a
// guest's by the address it connects from, so that logging in again gives
// no new allowance. The counts of the last minute are kept in the data
// folder ("druvslots.choices") and read again at start, so a restart of the
// host gives none either.
#pragma once

#include <cstdint>
#include <string>

#include "srvNamespace.h"

class Connection3;

namespace QV_SERVER_NS {

enum : uint32_t { kChoosingsPerWindow = 10, kChoosingWindowMs = 60000 };

// The address a connection came from, taken from the text the networking
// library gives with a new connection ("name@host:port"); forgotten when
// the connection goes. Empty for a connection not noted.
void noteConnectionAddress(Connection3* conn, const std::string& info);
void forgetConnectionAddress(Connection3* conn);
const std::string& connectionAddress(Connection3* conn);

// Whom a count belongs to: "name:KEY" for a named player, "address:HOST"
// for a guest.
std::string choosingOwner(const std::string& normGuidName, bool guest, Connection3* conn);

// One more choosing of the owner at `now` (the server's clock); false,
// nothing counted, when the owner has had its ten in the last minute.
bool choosingAllowed(const std::string& owner, uint32_t now);

// The file of the counts: read at start (a damaged file is moved aside and
// logged), written whole (temporary file, flushed, renamed) when they
// changed, at most every few seconds and at stop.
void loadChoosings(uint32_t now);
void saveChoosings(uint32_t now, bool force);
// Forgets every count (a start, and the tests).
void clearChoosings();

} // namespace QV_SERVER_NS
