// An honest login's time on a quiet host and on one holding 5,000 hostile
// connections (from 100 addresses, half of them logged in, half through the
// handshake and silent since), measured in the same run: counter
// ratio_login is the second over the first, and should stay under 2.
//
// A login here is what the library does for one: the name-server look-up,
// the connection to the service and its handshake, one record to the server,
// which accepts the login (raises the frame limit) and answers.
#include "auth.h"
#include "core.h"
#include "testcodec.h"
#include "wire.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using namespace vorsk;
using Clock = std::chrono::steady_clock;

// The server: accepts every login at its first line and answers it.
struct Server final : MessageListener3, ConnectionListener3 {
    size_t up = 0;
    void onMessageReceived(std::string* t, Connection3* c, unsigned long rid) override
    {
        c->setFrameLimit(0);
        c->sendMessage(t, rid);
    }
    int onMessageReceived(unsigned long, void*, Connection3*, unsigned long) override { return 1; }
    // Every other connection is logged in at once: the crowd holds both kinds.
    void onConnectionSucceeded(Connection3* c, unsigned long, std::string const*) override
    {
        if (++up % 2)
            c->setFrameLimit(0);
    }
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {}
};

struct Player final : MessageListener3, ConnectionListener3 {
    bool up = false, in = false, failed = false;
    void onMessageReceived(std::string*, Connection3*, unsigned long) override { in = true; }
    int onMessageReceived(unsigned long, void*, Connection3*, unsigned long) override { return 1; }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { up = true; }
    void onConnectionFailed(int) override { failed = true; }
    void onConnectionDropped(int, Connection3*, unsigned long) override { failed = true; }
};

template <class Pred>
bool pumpUntil(Core& a, Core& b, Pred pred, int ms = 10000)
{
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        a.pump(0);
        b.pump(1);
    }
    return true;
}

// Mean seconds of `n` honest logins, one after another.
double honestLogins(Core& server, Core& client, int n)
{
    MessageFactory codec;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        Player p;
        Connection3* c = client.newConnection();
        c->setName("honest");
        auto t0 = Clock::now();
        c->connect("svc", &p, &codec, &p, 0, 0);
        pumpUntil(server, client, [&] { return p.up || p.failed; });
        c->sendMessage(new std::string("login"), 0, true);
        pumpUntil(server, client, [&] { return p.in || p.failed; });
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        if (p.failed)
            return -1;
        c->disconnect(0);
        c->release();
        for (int k = 0; k < 5; ++k)
            server.pump(0), client.pump(0);
    }
    return total / n;
}

// A raw connection from `from` that goes through the handshake as a player.
int hostile(int port, const std::string& from)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in b{};
    b.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &b.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0)
        return ::close(fd), -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return ::close(fd), -1;
    fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string hello;
    hello.push_back(char(kProtocolVersion));
    putStr(hello, "guest");
    putStr(hello, "svc");
    std::string f;
    appendFrame(f, fHello, 0, hello);
    if (::send(fd, f.data(), f.size(), MSG_NOSIGNAL) != ssize_t(f.size()))
        return ::close(fd), -1;
    return fd;
}

// Reads a challenge from fd when it came and answers it; true once answered.
bool answerChallenge(int fd, FrameReader& in)
{
    char buf[512];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0)
        in.append(buf, size_t(n));
    uint8_t type;
    uint32_t rid;
    std::string payload;
    if (in.next(type, rid, payload) != FrameReader::gotFrame || type != fChallenge)
        return false;
    std::string f;
    appendFrame(f, fProof, 0, makeProof("", payload, "guest", "svc"));
    return ::send(fd, f.data(), f.size(), MSG_NOSIGNAL) == ssize_t(f.size());
}

void BM_HonestLoginBesideHostileConnections(benchmark::State& state)
{
    rlimit rl{};
    getrlimit(RLIMIT_NOFILE, &rl);
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
    const int hostiles = int(state.range(0));
    Core server(Mode::online);
    Core client(Mode::online);
    server.setListenPort(0);
    Server srv;
    MessageFactory codec;
    Connection3* l = server.newConnection();
    l->setName("#Svc");
    l->listen("svc", &srv, 0, &codec, &srv);
    client.setNameServer("127.0.0.1", server.boundPort());
    const int logins = 100;
    honestLogins(server, client, 10); // warm
    double quiet = 0, busy = 0;
    std::vector<int> fds;
    for (auto _ : state) {
        quiet = honestLogins(server, client, logins);
        // The hostile crowd: 50 from each address, each through the handshake.
        size_t upBefore = srv.up;
        for (int i = 0; i < hostiles; i += 50) {
            std::vector<int> batch;
            std::vector<FrameReader> readers;
            const std::string from =
                "127.0." + std::to_string(1 + i / 50 / 250) + "." + std::to_string(2 + (i / 50) % 250);
            for (int k = 0; k < 50 && i + k < hostiles; ++k) {
                int fd = hostile(server.boundPort(), from);
                if (fd < 0) {
                    state.SkipWithError("a hostile connection could not be made");
                    return;
                }
                batch.push_back(fd);
                readers.emplace_back(kMaxHandshakeFrame);
            }
            std::vector<bool> answered(batch.size(), false);
            size_t left = batch.size();
            pumpUntil(server, client, [&] {
                for (size_t k = 0; k < batch.size(); ++k)
                    if (!answered[k] && answerChallenge(batch[k], readers[k]))
                        answered[k] = true, --left;
                return left == 0;
            });
            fds.insert(fds.end(), batch.begin(), batch.end());
        }
        pumpUntil(server, client, [&] { return srv.up >= upBefore + size_t(hostiles); });
        busy = honestLogins(server, client, logins);
        state.SetIterationTime(quiet + busy);
        for (int fd : fds)
            ::close(fd);
        fds.clear();
        pumpUntil(
            server, client, [&] { return server.socketCount() == 0; }, 20000);
    }
    if (quiet <= 0 || busy <= 0) {
        state.SkipWithError("a login failed");
        return;
    }
    state.counters["quiet_ms"] = quiet * 1000;
    state.counters["hostile_ms"] = busy * 1000;
    state.counters["hostile_open"] = double(hostiles);
    state.counters["ratio_login"] = busy / quiet;
}

BENCHMARK(BM_HonestLoginBesideHostileConnections)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
