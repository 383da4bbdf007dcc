// The server framework is compiled into every server module, each in the
// module's own namespace, so that two modules loaded into one process (the
// offline lobby client holds the lobby and the slots server) never share or
// collide on the framework's process-wide lists and counters.
//
// A module compiles these sources with QV_SERVER_NS set to its namespace
// (see qv_server_common() in this folder's CMakeLists.txt); the plain static
// library used by the tests takes the default below.
#pragma once

#ifndef QV_SERVER_NS
#define QV_SERVER_NS qvsrv
#endif
