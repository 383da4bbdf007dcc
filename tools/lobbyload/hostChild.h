// A server host started by the load tool itself: a child `serverhost` in a
// folder of its own (its TAVREL_HOME), on a free port of loopback.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lobbyload {

class HostChild {
public:
    HostChild() = default;
    HostChild(const HostChild&) = delete;
    HostChild& operator=(const HostChild&) = delete;
    ~HostChild() { stop(); }
    // Starts `program` with the modules named; false (with `error` set) when
    // it did not print its port in time.
    bool start(const std::string& program, const std::vector<std::string>& modules);
    // SIGTERM, then the exit; the folder goes too.
    void stop();
    pid_t pid() const { return pid_; }
    int port() const { return port_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string dir_, error_;
};

// The serverhost beside this program, or "" when there is none.
std::string serverhostBesideMe();

} // namespace lobbyload
