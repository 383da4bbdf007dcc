// What the server framework takes from its surroundings: the millisecond
// clock, the log, the profile, the screen-name ini file, the random
// generator, the wall clock and the writing of text files. Each is a
// replaceable hook; the defaults go through the framework library. Tests
// swap in a controllable clock, a captured log and in-memory files.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "srvNamespace.h"

namespace qvsrv {

struct serverEnv {
    // Millisecond clock, unsigned 32-bit, wrapping.
    uint32_t (*curTime)();
    // Appends one formatted line to the application's log.
    void (*logLine)(const char* text);
    // Profile text of section/key, or def when missing.
    std::string (*profileString)(const char* section, const char* key, const char* def);
    // Integer of an ini file's key, or def; may throw when the file cannot be read.
    int (*iniInt)(const char* fileName, const char* section, const char* key, int def);
    // One full-range draw (1 .. 2^31-2) of the framework's random generator.
    uint32_t (*random)();
    // Seconds since the epoch.
    time_t (*wallTime)();
    // Creates (or empties) the file and writes each line ended by LF; a
    // relative name lands in the preferences folder. Throws on failure.
    void (*writeTextFile)(const std::string& name, const std::vector<std::string>& lines);
};

// The hooks in use (initially the framework defaults).
serverEnv& srvEnv();
// Puts the framework defaults back.
void srvEnvReset();

// The key a server module proves to the other servers of the system: its
// own setting (profile section `section`, key "serverKey"), else the first of
// the host's server keys ("Vorsk", "serverKeys"), so that one key set for the
// host is enough for its servers to trust each other. Empty when neither is
// set: there is no built-in key, and such a server proves nothing.
std::string srvOwnServerKey(const char* section);

// printf-style log line through srvEnv().logLine.
void srvLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace qvsrv
