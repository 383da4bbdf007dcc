// How often a player may throw the results made in advance away (choose a
// machine, switch 7003's strips, steer): ten times a minute. The count
// belongs to the player, not to a login: a named player's by the name, so
// that logging in again gives no new allowance. A guest, who has no name
// that outlives his login, has ten of his own while he is here, and the
// guests behind one address share a larger count of the address's, so that
// one guest never spends another's and a guest who comes back again and
// again under new names still meets a bound. The counts of the last minute
// are kept in the data folder ("druvslots.choices") and read again at
// start, so a restart of the host gives none either.
#pragma once

#include <cstdint>
#include <string>

#include "srvNamespace.h"

class Connection3;

namespace QV_SERVER_NS {

enum : uint32_t {
    kChoosingsPerWindow = 10,
    // All the guests behind one address together: ten guests' worth.
    kAddressChoosingsPerWindow = 100,
    kChoosingWindowMs = 60000
};

// The address a connection came from, taken from the text the networking
// library gives with a new connection ("name@host:port"); forgotten when
// the connection goes. Empty for a connection not noted.
void noteConnectionAddress(Connection3* conn, const std::string& info);
void forgetConnectionAddress(Connection3* conn);
const std::string& connectionAddress(Connection3* conn);

// Whom the counts of a choosing belong to: the player's own ("name:KEY"
// for a named player, "guest:NAME@HOST" for a guest, by the name he has
// while he is here) and, for a guest, his address's ("address:HOST").
struct choosingOwners {
    std::string own, address;
};
choosingOwners choosingOwnersOf(const std::string& normGuidName, const std::string& normName, bool guest,
                                Connection3* conn);

// One more choosing at `now` (the server's clock); false, nothing counted,
// when the player has had his ten in the last minute or his address its
// hundred.
bool choosingAllowed(const choosingOwners& owners, uint32_t now);
// The same for a named player's own count alone.
bool choosingAllowed(const std::string& owner, uint32_t now);

// The file of the counts: read at start (a damaged file is moved aside and
// logged), written whole (temporary file, flushed, renamed) when they
// changed, at most every few seconds and at stop.
void loadChoosings(uint32_t now);
void saveChoosings(uint32_t now, bool force);
// Forgets every count (a start, and the tests).
void clearChoosings();

} // namespace QV_SERVER_NS
