// The module's two entry points, called by the server host (or, offline,
// by the networking library) once for every use of the module and once when
// a use ends.
#pragma once

#include <cstdint>

// Optional start record: word 0 must be 0; word 1 names the module.
struct serverStartRecord {
    uint32_t zero;
    const char* moduleName;
};

#define HALLMOOT_API __attribute__((visibility("default")))

extern "C" {
HALLMOOT_API void serverEntryPoint(serverStartRecord* record);
HALLMOOT_API void serverCleanupEntry();
}
