// The few networking-library calls the server framework makes itself.
#pragma once

#include <cstdint>
#include <string>

#include "messageIds.h"
#include "srvNamespace.h"

class Connection3;
class MessageCodec;

namespace qvsrv {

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

// The address a connection came from, from the text the networking library
// gives with a new connection ("name@host:port"): the host, without the
// port.
std::string srvPeerHost(const std::string& info);

// One record for many users (a chat line to the lobby or a group): encoded
// at its first send, and those bytes go to every later recipient. The
// record must not change while the object lives.
class srvSharedRecord {
public:
    srvSharedRecord(MessageCodec* c, uint32_t id, void* r) : codec(c), messageId(id), record(r) {}
    template <typename Record>
    srvSharedRecord(MessageCodec* c, Record* r) : srvSharedRecord(c, static_cast<uint32_t>(qvIdOf<Record>.wire), r)
    {
    }
    bool sendTo(Connection3* connection, uint32_t routingID);
    // How many times the record was encoded (0 or 1; the tests' witness).
    int encodings() const { return encoded; }

private:
    MessageCodec* codec;
    uint32_t messageId;
    void* record;
    std::string bytes;
    int encoded = 0;
};

} // namespace qvsrv
