#include "srvContext.h"

namespace qvsrv {

srvContext::~srvContext()
{
    // A user leaving its group and a group telling its members it is gone
    // both need the other list whole, and a record may still name its
    // connection: the order of the servers' own shutdown.
    connections.freeAll();
    users.freeAll();
    groups.freeAll();
    lobbies.freeAll();
    helper.cleanupChatFiltering();
}

} // namespace qvsrv
