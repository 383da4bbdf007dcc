/*
 * Passes chat-level changes to a database connection, or keeps them encoded in a bounded queue
 * when they cannot be sent. The constructor obtains the connection object at once, and the
 * destructor disconnects and releases it.
 */
#include "dbListener.h"

#include "slotsResult.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

dbListener::dbListener(Connection3* (*obtain)()) : obtainConnection(obtain)
{
    initiateConnection();
}

dbListener::~dbListener()
{
    if (connection) {
        connection->disconnect(connectionId);
        connection->release();
    }
}

void dbListener::initiateConnection()
{
    if (connecting)
        return;
    connecting = true;
    if (!connection && obtainConnection)
        connection = obtainConnection();
}

bool dbListener::sendMessage(unsigned long id, void* record)
{
    if (!connection || !connected)
        return false;
    return connection->sendMessage(id, record) != 0;
}

void dbListener::updateChatLevel(const char* name, unsigned short level)
{
    // The record needs a writable character pointer, hence the copy; a null name becomes an empty
    // one.
    std::string copy = name ? name : "";
    tag_slotsDBChatLevel rec{0, 0, copy.data(), level};
    if (sendMessage(slotsDbMsg::slotsDBChatLevel.wire, &rec))
        return;
    std::unique_ptr<std::string> message;
    try {
        message.reset(qvEncode(rec));
    } catch (...) {
        // A change that cannot be encoded is dropped, and the caller sees no exception.
        return;
    }
    if (!message)
        return;
    if (pending.size() >= kPendingLimit) {
        pending.pop_front();
        srvLog("WARNING: database link holds %zu unsent messages; the oldest was dropped", kPendingLimit);
    }
    pending.push_back(std::move(message));
    initiateConnection();
}

} // namespace QV_SERVER_NS
