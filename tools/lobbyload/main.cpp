// lobbyload: a crowd of idle guests in one lobby server, and what it costs.
//   lobbyload [--clients N] [--idle S] [--chat S] [--lobby-chat] [--check]
//             [--per-address N]
//             [--port P [--host ADDR] [--pid PID] | --serverhost PATH]
// Without --port it starts its own `serverhost Hallmoot3` (the one beside
// it, or PATH) and stops it at the end. With --check it exits 1 when the
// host broke the bounds the operators' guide states for an idle crowd.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commandLine.h"
#include "hostChild.h"
#include "lobbyLoad.h"

namespace {

constexpr char const* kUsage =
    "usage: lobbyload [--clients N] [--idle SECONDS] [--chat SECONDS] [--lobby-chat] [--check]\n"
    "                 [--per-address N]\n"
    "                 [--port PORT [--host ADDRESS] [--pid HOST_PID] | --serverhost PATH]\n";

bool number(const char* s, double lo, double hi, double& out)
{
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s, &end);
    if (errno != 0 || end == s || *end != '\0' || !(v >= lo && v <= hi))
        return false;
    out = v;
    return true;
}

// Fills the options; false on a command line the tool does not take.
bool parse(int argc, char** argv, lobbyload::LoadOptions& o, std::string& serverhost, bool& check)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        double v = 0;
        if (a == "--lobby-chat")
            o.lobbyChat = true;
        else if (a == "--check")
            check = true;
        else if (a == "--per-address" && hasValue && number(argv[++i], 0, 1e6, v))
            o.guestsPerAddress = size_t(v);
        else if (a == "--clients" && hasValue && number(argv[++i], 0, 1e6, v))
            o.guests = size_t(v);
        else if (a == "--idle" && hasValue && number(argv[++i], 0, 3600, v))
            o.idleSeconds = v;
        else if (a == "--chat" && hasValue && number(argv[++i], 0.1, 3600, v))
            o.chatSeconds = v;
        else if (a == "--port" && hasValue && number(argv[++i], 1, 65535, v))
            o.port = int(v);
        else if (a == "--pid" && hasValue && number(argv[++i], 1, 1e9, v))
            o.hostPid = pid_t(v);
        else if (a == "--host" && hasValue)
            o.host = argv[++i];
        else if (a == "--serverhost" && hasValue)
            serverhost = argv[++i];
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    lobbyload::LoadOptions o;
    std::string serverhost;
    bool check = false;
    if (!parse(argc, argv, o, serverhost, check) || (o.port && !serverhost.empty()))
        return toolcli::usage(kUsage);
    lobbyload::HostChild host;
    if (o.port == 0) {
        if (serverhost.empty())
            serverhost = lobbyload::serverhostBesideMe();
        if (serverhost.empty() || !host.start(serverhost, {"Hallmoot3"})) {
            std::fprintf(stderr, "lobbyload: %s\n", serverhost.empty() ? "no serverhost" : host.error().c_str());
            return 1;
        }
        o.port = host.port();
        o.hostPid = host.pid();
    }
    lobbyload::LoadResult r = lobbyload::runLoad(o);
    std::fputs(lobbyload::describe(r).c_str(), stdout);
    const std::string broken = check && r.ok ? lobbyload::brokenBounds(r, true) : "";
    if (!broken.empty())
        std::fprintf(stdout, "bounds broken:\n%s", broken.c_str());
    return r.ok && broken.empty() ? 0 : 1;
}
