// The server framework lives in namespace qvsrv, compiled once (the library
// qv_servercommon). Each server's own code lives in a namespace of its own,
// QV_SERVER_NS (lobbyServerNS, slotsServerNS), beside its message records,
// and sees the framework's names there. Each server module links its own
// copy of the framework and hides its symbols, so that two modules loaded
// into one process (the offline lobby client holds the lobby and the slots
// server) never share or collide on the framework's process-wide lists and
// counters.
#pragma once

namespace qvsrv {
}

#ifndef QV_SERVER_NS
#define QV_SERVER_NS qvsrv
#endif

namespace QV_SERVER_NS {
using namespace qvsrv;
}
