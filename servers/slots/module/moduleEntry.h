// The slots server module's two entry points, called by the server host (or,
// offline, by the networking library) once for every use of the module and
// once when a use ends.
#pragma once

#define SPINDREL_API __attribute__((visibility("default")))

// The host's optional start record, the same type every server module's
// entry takes; this module reads nothing from it.
struct serverStartRecord;

extern "C" {
SPINDREL_API void serverEntryPoint(serverStartRecord* startRecord);
SPINDREL_API void serverCleanupEntry();
}
