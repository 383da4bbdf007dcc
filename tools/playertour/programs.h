// The programs a tour runs, each a child process with its output in a file:
// an Xvfb of its own, the server host and the lobby clients, and the home
// folder they share (profiles, game list, the name server's address).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace playertour {

class child {
public:
    child() = default;
    ~child() { stop(); }
    child(child const&) = delete;
    child& operator=(child const&) = delete;

    // Starts args[0] (a path) with the environment plus `env` ("NAME=value",
    // replacing a variable of the same name), standard output and error into
    // `out`; `keepFd` stays open in the child (Xvfb's -displayfd).
    bool start(std::vector<std::string> const& args, std::vector<std::string> const& env, std::string const& out,
               int keepFd = -1);
    bool running();
    // SIGTERM, then SIGKILL when it has not ended by the wait deadline
    // (testWait.h); waits for the end.
    void stop();
    // Waits for the end until the wait deadline; its exit status, or -1
    // when it still runs.
    int finish();
    // Whether the program has a handler of its own for the signal (so that
    // sending it does not end the program).
    bool catches(int sig);
    // Sends a signal while it runs.
    void signal(int sig);
    pid_t pid() const { return id; }
    // The processor time (user and system) the program has used so far, in
    // seconds; -1 when it cannot be read.
    double cpuSeconds() const;

private:
    pid_t id = -1;
};

// A free TCP port on 127.0.0.1 (asked of the system, then released).
int freePort();

// An Xvfb of WIDTHxHEIGHTx24 on a display number the server chooses itself;
// its name (":N") once it is up, empty when it did not start.
std::string startXvfb(child& xvfb, int width, int height, std::string const& log);

// A fresh home under `parent`, set up as scripts/run sets one up: the server
// host's loopback profile with a random server key, "config.txt" naming
// 127.0.0.1:`port`, the one-game list and the lobby client's profile at the
// display size. Its path, or empty.
std::string makeHome(std::string const& parent, std::string const& sourceDir, int port, int width, bool offline);

std::string readFile(std::string const& path);
bool writeFile(std::string const& path, std::string const& bytes);

// The folder of the running program.
std::string exeDir();

} // namespace playertour
