// Records per second and mean round-trip time of small records echoed over
// loopback, for 1 and 100 clients, each beside a plain TCP echo of the same
// frame bytes measured in the same run (counters ratio_rps and ratio_rtt).
#include "core.h"
#include "testcodec.h"
#include "testWait.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <unordered_map>
#include <vector>

namespace {

using namespace vorsk;
using Clock = std::chrono::steady_clock;

// Answers from inside the callback with the same id and rid, so the round trip holds no queue or
// delay added by the benchmark's own server side.
struct Echo final : MessageListener3, ConnectionListener3 {
    void onMessageReceived(std::string* t, Connection3* c, unsigned long rid) override { c->sendMessage(t, rid); }
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long rid) override
    {
        c->sendMessage(id, rec, rid);
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override {}
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {}
};

// One sink is shared by all clients. BM_Echo resets got and roundStart for each round, while
// rttSum grows over the whole run and is divided by the record count at the end.
struct Sink final : MessageListener3, ConnectionListener3 {
    size_t up = 0, got = 0;
    Clock::time_point roundStart;
    double rttSum = 0;
    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    int onMessageReceived(unsigned long, void*, Connection3*, unsigned long) override
    {
        ++got;
        // Measured from the start of the round, not from this client's own send, so with 100
        // clients the time spent sending for the others counts too. plainEcho measures the same
        // way, which keeps the two comparable.
        rttSum += std::chrono::duration<double, std::micro>(Clock::now() - roundStart).count();
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { ++up; }
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {}
};

struct Result {
    double rps = 0, rttUs = 0;
};

// The same frames through plain sockets: one echo server, n clients, each
// round every client sends one frame and waits for it to come back.
Result plainEcho(int n, const std::string& frame, int rounds)
{
    int lfd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(lfd, 1024);
    socklen_t len = sizeof a;
    // The address was bound with port 0; this writes the port the system chose back into a, which
    // the connects below use.
    getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> cl, sv;
    int one = 1;
    for (int i = 0; i < n; ++i) {
        int c = socket(AF_INET, SOCK_STREAM, 0);
        // On loopback a blocking connect completes through the listen backlog before accept is
        // called, so one thread can do both. Accepting straight after each connect also pairs
        // cl[i] with sv[i].
        connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Without this, small frames could be held back to be merged with later ones, and the
        // round trip would measure that wait.
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int s = accept(lfd, nullptr, nullptr);
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        cl.push_back(c);
        sv.push_back(s);
    }
    // The server ends take slots 0 to n-1 and the client ends n to 2n-1: with n = 100, client 3 is
    // slot 103.
    std::vector<pollfd> fds(size_t(2 * n));
    std::vector<size_t> pending(static_cast<size_t>(n));
    char buf[65536];
    double rtt = 0;
    auto t0 = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
            send(cl[size_t(i)], frame.data(), frame.size(), 0);
            pending[size_t(i)] = frame.size();
        }
        int left = n;
        while (left > 0) {
            for (int i = 0; i < n; ++i) {
                fds[size_t(i)] = {sv[size_t(i)], POLLIN, 0};
                // A client whose frame is fully back asks for no events, so it is not read or
                // counted again in this round.
                fds[size_t(n + i)] = {cl[size_t(i)], short(pending[size_t(i)] ? POLLIN : 0), 0};
            }
            // A zero timeout makes this a busy loop, like the pump(0) calls in BM_Echo, so neither
            // side pays for sleeping and waking.
            poll(fds.data(), fds.size(), 0);
            for (int i = 0; i < n; ++i) {
                if (fds[size_t(i)].revents & POLLIN) {
                    // Echoes whatever bytes have come, without looking for frame borders; the
                    // client side counts bytes, so a split frame does no harm.
                    ssize_t k = recv(sv[size_t(i)], buf, sizeof buf, 0);
                    if (k > 0)
                        send(sv[size_t(i)], buf, size_t(k), 0);
                }
                if (fds[size_t(n + i)].revents & POLLIN) {
                    ssize_t k = recv(cl[size_t(i)], buf, sizeof buf, 0);
                    // The client is done when its count reaches zero: a 40-byte frame arriving as
                    // 24 and 16 bytes goes 40, 16, 0. The min keeps the unsigned count from
                    // wrapping below zero.
                    if (k > 0 && (pending[size_t(i)] -= std::min(pending[size_t(i)], size_t(k))) == 0) {
                        --left;
                        rtt += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                    }
                }
            }
        }
    }
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    for (int f : cl)
        close(f);
    for (int f : sv)
        close(f);
    close(lfd);
    // Both figures are per record, not per round: 100 clients over 50 rounds make 5000 records.
    return {double(n) * rounds / secs, rtt / (double(n) * rounds)};
}

// Each iteration is one round: every client sends one record, then both cores are pumped in this
// thread until all n replies are back.
void BM_Echo(benchmark::State& state)
{
    const int n = int(state.range(0));
    Core server(Mode::online), client(Mode::online);
    server.setListenPort(0);
    // Every client comes from loopback at once, none logged in yet.
    server.settings.maxPendingPerAddress = size_t(n);
    MessageFactory codec;
    Echo echo;
    Sink sink;
    Connection3* l = server.newConnection();
    l->listen("bench", &echo, 0, &codec, &echo);
    client.setNameServer("127.0.0.1", server.boundPort());
    std::vector<Connection3*> conns;
    for (int i = 0; i < n; ++i) {
        Connection3* c = client.newConnection();
        c->setName("b");
        c->connect("bench", &sink, &codec, &sink, 0, 0);
        conns.push_back(c);
    }
    if (!testwait::until([&] { return sink.up == size_t(n); },
                         [&] {
                             server.pump(0);
                             client.pump(0);
                         })) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return is needed to keep the loop and the divisions by records from being reached.
        state.SkipWithError("not every client connected");
        client.cleanup();
        server.cleanup();
        return;
    }
    OwnedRec rec(1, "small record");
    // The record is encoded with the same codec and id as in the timed loop, then framed, to give
    // the plain echo its bytes. The encoded string is the caller's to delete.
    std::string* enc = codec.encodeMessage(rec.get(), 1059);
    std::string frame;
    appendFrame(frame, fRecord, 0, *enc);
    delete enc;

    size_t records = 0;
    auto t0 = Clock::now();
    for (auto _ : state) {
        // Both are set before the first send, since replies are counted and timed against them as
        // soon as the cores are pumped.
        sink.got = 0;
        sink.roundStart = Clock::now();
        for (Connection3* c : conns)
            c->sendMessage(1059, rec.get());
        while (sink.got < size_t(n)) {
            server.pump(0);
            client.pump(0);
        }
        records += size_t(n);
    }
    // Taken before the plain echo runs, so its time does not count in the rate.
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    Result mine{double(records) / secs, sink.rttSum / double(records)};
    // At least 50 rounds, so that a run of very few iterations still has a usable mean to compare
    // with: 1 iteration gives 50 rounds, 2000 give 2000.
    Result plain = plainEcho(n, frame, int(std::max<int64_t>(50, state.iterations())));
    state.counters["records_per_s"] = mine.rps;
    state.counters["rtt_us"] = mine.rttUs;
    state.counters["plain_records_per_s"] = plain.rps;
    state.counters["plain_rtt_us"] = plain.rttUs;
    // The two ratios read in opposite directions: half the plain rate gives ratio_rps 0.5, while
    // twice the plain round trip gives ratio_rtt 2.
    state.counters["ratio_rps"] = mine.rps / plain.rps;
    state.counters["ratio_rtt"] = mine.rttUs / plain.rttUs;
    // Called while the codec, echo and sink still exist; they are declared after the cores and so
    // are destroyed before them.
    client.cleanup();
    server.cleanup();
}

// Wall time decides the iteration count and the reported time, which is for a whole round of n
// records, not for a single one.
BENCHMARK(BM_Echo)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
