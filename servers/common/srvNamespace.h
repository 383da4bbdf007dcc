// The server framework lives in namespace qvsrv, compiled once (the library
// qv_servercommon). Each server's own code lives in a namespace of its own,
// QV_SERVER_NS (lobbyServerNS, slotsServerNS), beside its message records,
// and sees the framework's names there. The framework's lists and counters
// belong to each server's context (srvContext.h), not to the framework.
#pragma once

namespace qvsrv {
}

#ifndef QV_SERVER_NS
#define QV_SERVER_NS qvsrv
#endif

namespace QV_SERVER_NS {
using namespace qvsrv;
}
