// The records the client sends the slots game server, on a session's
// connection.
#pragma once

#include <cstdint>

#include "slotsClientCodec.h"
#include "slotsSession.h"

class Connection3;

namespace slotsClientNS {

// Encodes one record here and hands the connection only its bytes, which
// the library copies: a frame the module made is freed by the module, never
// by the library's allocator.
int sendRecord(Connection3& conn, unsigned long id, void* record);

// Sends one record on the running session's connection (nothing without one).
template <typename Record>
int clientSend(Record& record, Connection3* conn = nullptr)
{
    SlotsSession* session = currentSession();
    Connection3* c = conn ? conn : session ? session->connection() : nullptr;
    return c ? sendRecord(*c, qvIdOf<Record>.wire, &record) : 0;
}

// Sends one record on a session's connection (nothing without one).
template <typename Record>
int clientSend(SlotsSession const& session, Record& record)
{
    Connection3* c = session.connection();
    return c ? sendRecord(*c, qvIdOf<Record>.wire, &record) : 0;
}

// Sends the player's chat line on the session's connection, signed with the
// player's name from the session's lobby services (nothing for an empty line).
void sendChat(SlotsSession const& session, char const* line);

// Tells the server the machine the session's player has in front of him
// (0: none), and runs the main meter while one is there.
void UpdateMachineId(SlotsSession& session, short machineId);

// A SLOTS_USERINFO with the flag word, every number 0 and both strings "".
tag_SLOTS_USERINFO blankUserinfo(uint32_t flags);
// Fills a wire record from the local one; fields 9, 11, 18 and 21 are the
// caller's.
void CopyLocToUserinfo(tag_SLOTS_USERINFO* wire, tag_SLOTS_USERINFO_LOC* local);

} // namespace slotsClientNS
