#include "srvConnection.h"

#include <Connection3.h>
#include <MessageFactory.h>

#include <memory>

namespace qvsrv {

void srvDisconnectAndRelease(Connection3* connection)
{
    if (!connection)
        return;
    connection->disconnect(0);
    connection->release();
}

bool srvSendText(Connection3* connection, std::string* text, uint32_t routingID, bool flag)
{
    if (!connection)
        return false;
    return connection->sendMessage(text, routingID, flag) != 0;
}

bool srvSendRecord(Connection3* connection, uint32_t messageId, void* record, uint32_t routingID)
{
    if (!connection)
        return false;
    return connection->sendMessage(messageId, record, routingID) != 0;
}

bool srvSharedRecord::sendTo(Connection3* connection, uint32_t routingID)
{
    if (!connection)
        return false;
    if (encoded == 0 && codec) {
        ++encoded;
        std::unique_ptr<std::string> made(codec->encodeMessage(record, messageId));
        if (made)
            bytes = std::move(*made);
    }
    // Bytes that could not be made leave the record to each connection's own
    // codec, which reports the failure as a refused send.
    if (bytes.empty())
        return connection->sendMessage(messageId, record, routingID) != 0;
    return connection->sendEncoded(messageId, record, bytes, routingID) != 0;
}

std::string srvPeerHost(const std::string& info)
{
    // The host is between the last '@' and the last ':' (a port of digits).
    size_t at = info.rfind('@');
    std::string host = at == std::string::npos ? info : info.substr(at + 1);
    size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find_first_not_of("0123456789", colon + 1) == std::string::npos)
        host.resize(colon);
    return host;
}

} // namespace qvsrv
