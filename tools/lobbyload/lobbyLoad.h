// The lobby load run: many idle guests logged into one lobby server over
// TCP, answering its pings, beside two chatters that time their own chat
// lines and keep-alives; the server host's memory and processor time are
// read from /proc while it holds the crowd.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace lobbyload {

struct LoadOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string service = "Hallmoot3";
    pid_t hostPid = 0; // the server host, for its memory and time; 0: not measured
    size_t guests = 100;
    size_t connectInFlight = 128; // handshakes under way at once
    double loginSeconds = 120;    // the crowd must be in within this
    double idleSeconds = 4;       // host time measured with every guest idle
    double chatSeconds = 8;
    uint32_t chatEveryMs = 600; // per chatter: the lobby admits 20 lines in 10 s
    uint32_t keepAliveEveryMs = 100;
    bool lobbyChat = false; // lines to the whole lobby instead of the chatters' group
    // Guests per source address: against a loopback host the crowd comes
    // from 127.2.0.1 on, this many a source, as players from many places
    // would (each within the host's per-address caps); 0: all from one.
    size_t guestsPerAddress = 100;
};

struct Figures {
    double median = 0, p99 = 0; // milliseconds
    size_t count = 0;
};

struct LoadResult {
    bool ok = false;
    std::string error;   // why the run did not finish
    size_t guests = 0;   // asked for
    size_t loggedIn = 0; // guests the lobby admitted
    size_t dropped = 0;  // connections the host closed during the run
    size_t pingsAnswered = 0;
    double rssPerClient = -1;    // host resident bytes per guest; -1: not measured
    double hostCpu = -1;         // host processor seconds per second while idle; -1: not measured
    double hostCpuChatting = -1; // the same while the chatters chat
    Figures chat, keepAlive;
};

LoadResult runLoad(const LoadOptions& options);

// The bounds an idle crowd must keep, as docs/operators.md states them: what
// one idle client costs the host, and a keep-alive's p99 beside the crowd.
constexpr double kMaxRssPerClient = 4096;
constexpr double kMaxKeepAliveP99Ms = 20;
// The bounds a finished run broke, one line each; "" when it kept them
// (`withTimes`: the keep-alive's too, else memory alone).
std::string brokenBounds(const LoadResult& r, bool withTimes);
// The figures as the tool prints them, one "name: value" per line.
std::string describe(const LoadResult& r);

// The host's resident bytes and its processor seconds so far, from /proc;
// false when the process cannot be read.
bool hostUsage(pid_t pid, double& rssBytes, double& cpuSeconds);
// Raises this process's open-file limit to the hard limit; the new limit.
size_t raiseFileLimit();

} // namespace lobbyload
