// The few networking-library calls the server framework makes itself.
#pragma once

#include <cstdint>
#include <string>

#include "messageIds.h"
#include "srvNamespace.h"

class Connection3;

namespace QV_SERVER_NS {

// Closes the connection's own peer (routing id 0) and releases the object.
void srvDisconnectAndRelease(Connection3* connection);
// Raw text to a routing id; with flag true the library takes the text.
bool srvSendText(Connection3* connection, std::string* text, uint32_t routingID, bool flag);
// A record to a routing id.
bool srvSendRecord(Connection3* connection, uint32_t messageId, void* record, uint32_t routingID);
// A record to a routing id, under the record's own id.
template <typename Record>
bool srvSendRecord(Connection3* connection, Record* record, uint32_t routingID)
{
    return srvSendRecord(connection, static_cast<uint32_t>(qvIdOf<Record>.wire), record, routingID);
}

} // namespace QV_SERVER_NS
