// Refusals of the slots server that its parts outside the server object
// count: each kind reaches the log at most once a minute with its count
// (flushed by the server's heartbeat).
#pragma once

#include "srvDropLog.h"

namespace QV_SERVER_NS {

// Requests to throw queued results away and make new ones, over the
// player's allowance.
srvDropLog& ignoredRemakes();
// Machine-list requests over a connection's rate.
srvDropLog& machineListDrops();

} // namespace QV_SERVER_NS
