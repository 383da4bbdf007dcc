#include "srvConnection.h"

#include <Connection3.h>

namespace QV_SERVER_NS {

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

} // namespace QV_SERVER_NS
