// A lobby host and a slots host that trust each other by one key (made by
// `scripts/hostprofile --new-key`), with a steady flood of wrong key proofs
// at the slots host from the lobby host's own address and from many other
// loopback addresses, and a crowd of silent connections from the lobby
// host's address past all its places: every player the lobby hands over is
// still seated.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <Connection3.h>

#include "hostOverTcp.h"
#include "rawPeer.h"

namespace twoHosts_test_unit {

using testkit::loopUntil;

namespace {

using namespace wire;
using namespace slotsmodtest;

enum : unsigned long { kSeated = 8010 };

// The transport's frames, from its wire layout: u32 length (type, routing
// id and payload), u8 type, u32 routing id, payload.
std::string frame(uint8_t type, const std::string& payload)
{
    std::string f = u32(uint32_t(5 + payload.size()));
    f.push_back(char(type));
    return f + u32(0) + payload;
}

std::string handshakeText(const std::string& s)
{
    return u16(uint16_t(s.size())) + s;
}

// Guesses the slots host's key for ever from the given addresses, one
// connection at a time: hello as the lobby, the challenge read, a wrong
// proof, the refusal read. Everything is made before the fork, so the
// child only makes system calls. Each hundred guesses it writes a byte to
// `tally`.
pid_t startGuesser(int port, std::vector<sockaddr_in> from, int tally)
{
    const std::string hello = frame(1, std::string(1, '\1') + handshakeText("#Hallmoot3") + handshakeText("Spindrel"));
    const std::string proof = frame(3, std::string(32, 'g'));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    char buf[512];
    for (size_t n = 0;; ++n) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval t{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        const sockaddr_in& a = from[n % from.size()];
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
            ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
            ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == ssize_t(hello.size()) &&
            ::recv(fd, buf, sizeof buf, 0) > 0) {
            ::send(fd, proof.data(), proof.size(), MSG_NOSIGNAL);
            ::recv(fd, buf, sizeof buf, 0);
        } else {
            usleep(1000); // the host is gone or full: no spinning
        }
        ::close(fd);
        if (n % 100 == 99 && ::write(tally, "g", 1) < 0)
            _exit(0);
    }
}

// Holds `count` connections to the slots host from `from` open for ever,
// saying nothing: each one the host closes (or answers) is closed and made
// again, at most one a round of 10 ms once the crowd is up, so that the
// churn stays far below what the loopback's ports allow. Every ten rounds
// in which at least `standing` of them are open it writes 'u' to `tally`.
pid_t startCrowd(int port, sockaddr_in from, size_t count, size_t standing, int tally)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<pollfd> crowd(count, pollfd{-1, POLLIN, 0});
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    char buf[512];
    bool up = false;
    for (size_t round = 0;; ++round) {
        bool reopened = false;
        size_t open = 0;
        for (pollfd& p : crowd) {
            if (p.fd < 0 && (!up || !reopened)) {
                int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0 &&
                    ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
                    p.fd = fd;
                    reopened = true;
                } else {
                    ::close(fd);
                }
            }
            open += p.fd >= 0;
        }
        up = true;
        if (open >= standing && round % 10 == 0 && ::write(tally, "u", 1) < 0)
            _exit(0);
        ::poll(crowd.data(), crowd.size(), 10);
        for (pollfd& p : crowd) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) {
                ::close(p.fd);
                p.fd = -1;
            }
        }
    }
}

sockaddr_in loopback(int b, int c, int d)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(uint32_t(127) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d));
    return a;
}

std::string newKey()
{
    std::string key;
    if (FILE* p = popen("'" QV_SCRIPTS_DIR "/hostprofile' --new-key", "r")) {
        char line[128] = {};
        if (fgets(line, sizeof line, p))
            key = line;
        pclose(p);
    }
    while (!key.empty() && key.back() == '\n')
        key.pop_back();
    return key;
}

class TwoHosts : public SlotsOverTcp {
protected:
    void SetUp() override
    {
        SlotsOverTcp::SetUp();
        lobbyHost.init();
        key = newKey();
        for (HostProcess* h : {&host, &lobbyHost})
            testkit::writeFile(h->dir + "/config/Tavrel/serverhost.pref", "[Vorsk]\nserverKeys=" + key + "\n");
        testkit::writeFile(lobbyHost.dir + "/config/Tavrel/Lobby/addon3slots.txt",
                           "1\n100\nSpindrel\nslots_client\nTavrel Slots\n0\n1\nslots\nslots\n0\ndefault\n0\n");
    }
    void TearDown() override
    {
        for (pid_t g : crowds) {
            kill(g, SIGKILL);
            waitpid(g, nullptr, 0);
        }
        if (stood[0] >= 0)
            close(stood[0]);
        for (pid_t g : guessers) {
            kill(g, SIGKILL);
            waitpid(g, nullptr, 0);
        }
        if (tally[0] >= 0)
            close(tally[0]);
        lobbyHost.finish();
        SlotsOverTcp::TearDown();
    }
    // The slots host, and the lobby host that finds it through its own
    // "config.txt"; the slots host's profile gets `slotsPref` beside the key.
    void startSlotsHost(const std::string& slotsPref = "")
    {
        testkit::writeFile(host.dir + "/config/Tavrel/serverhost.pref",
                           "[Vorsk]\nserverKeys=" + key + "\n" + slotsPref);
        slotsPort = host.start({"--port", "0", "SpindrelTest"});
        ASSERT_GT(slotsPort, 0) << host.printed;
        testkit::writeFile(lobbyHost.dir + "/config/Tavrel/config.txt",
                           "[Server]\nnameServerURL=127.0.0.1\nnameServerPort=" + std::to_string(slotsPort) + "\n");
    }
    void startLobbyHost()
    {
        lobbyPort = lobbyHost.start({"--port", "0", "Hallmoot3"});
        ASSERT_GT(lobbyPort, 0) << lobbyHost.printed;
    }
    // Ends the lobby host at once, as a crash or a restart would: its link
    // to the slots host goes with it.
    void stopLobbyHost()
    {
        kill(lobbyHost.pid, SIGKILL);
        waitpid(lobbyHost.pid, nullptr, 0);
        lobbyHost.pid = -1;
        close(lobbyHost.out);
        lobbyHost.out = -1;
        lobbyHost.printed.clear();
    }
    // Wrong key proofs from the given addresses, `each` guessers for each list.
    void startGuessers(const std::vector<std::vector<sockaddr_in>>& lists, int each)
    {
        ASSERT_EQ(pipe2(tally, O_NONBLOCK), 0);
        for (const auto& from : lists)
            for (int i = 0; i < each; ++i)
                guessers.push_back(startGuesser(slotsPort, from, tally[1]));
        close(tally[1]);
        tally[1] = -1;
    }
    // Times each crowd stood whole so far.
    size_t crowdStoodSoFar()
    {
        char buf[256];
        ssize_t n;
        while ((n = ::read(stood[0], buf, sizeof buf)) > 0)
            stoodTimes += size_t(n);
        return stoodTimes;
    }
    // Forty hand-overs; each is seated within 2 s (on a machine so slow that
    // a lobby login, which nothing here touches, takes over a tenth of that,
    // within twenty logins).
    void expectFortySeated()
    {
        const size_t before = guessesSoFar();
        testkit::NetLibrary net;
        ASSERT_TRUE(net.load("Vorsk3OL"));
        std::vector<long> times;
        for (int i = 0; i < 40; ++i)
            times.push_back(handOver(net, "twohost" + std::to_string(i)));
        const size_t guessed = guessesSoFar();
        net.unload();
        std::string shown;
        for (long t : times)
            shown += std::to_string(t) + " ";
        std::printf("hand-over to seat (ms): %s; %zu00 wrong proofs meanwhile\n", shown.c_str(), guessed);
        EXPECT_EQ(std::count(times.begin(), times.end(), -1L), 0) << shown;
        std::sort(loginMs.begin(), loginMs.end());
        const long bound = std::max(2000L, 20 * loginMs[loginMs.size() / 2]);
        EXPECT_LE(*std::max_element(times.begin(), times.end()), bound) << shown;
        EXPECT_GT(guessed, before) << "the flood went on meanwhile";
    }
    // Guesses the slots host has been sent, in hundreds.
    size_t guessesSoFar()
    {
        char buf[256];
        ssize_t n;
        while ((n = ::read(tally[0], buf, sizeof buf)) > 0)
            hundreds += size_t(n);
        return hundreds;
    }
    // A player logs in at the lobby, asks for the slots game and brings the
    // reservation he is given to the slots host; the milliseconds from his
    // request to his seat, or -1 when he was never seated.
    long handOver(testkit::NetLibrary& net, const std::string& name)
    {
        MessageFactory lobbyCodec;
        Peer lobby(net.newConnection());
        EXPECT_TRUE(testkit::pointClientsAt(lobbyPort));
        lobby.conn->setName("player");
        lobby.conn->setKey("pw");
        const auto began = std::chrono::steady_clock::now();
        lobby.conn->connect("Hallmoot3", &lobby, &lobbyCodec, &lobby, 0, 0);
        EXPECT_TRUE(loopUntil([&] { return lobby.up || lobby.failed; }));
        tag_lobbyUser2 login{0, const_cast<char*>(name.c_str()), false, 3u << 24 | 2u << 16 | 1u << 8 | 9u, 3};
        lobby.conn->sendMessage(qvIdOf<tag_lobbyUser2>.wire, &login);
        EXPECT_TRUE(loopUntil([&] { return lobby.count(qvIdOf<tag_lobbyGameList2>.wire) > 0; }));
        const auto asked = std::chrono::steady_clock::now();
        loginMs.push_back(long(std::chrono::duration_cast<std::chrono::milliseconds>(asked - began).count()));
        tag_lobbyRequestGame2 ask{0, const_cast<char*>("x"), 0};
        lobby.conn->sendMessage(qvIdOf<tag_lobbyRequestGame2>.wire, &ask);
        const bool toldToGo =
            loopUntil([&] { return !lobby.reservation.empty() || !lobby.texts.empty(); }) && !lobby.reservation.empty();
        EXPECT_TRUE(toldToGo) << name << (lobby.texts.empty() ? "" : ": " + lobby.texts.back());
        long ms = -1;
        if (toldToGo && playersFrom) {
            if (seatFrom(*playersFrom, name, lobby.reservation))
                ms =
                    long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked)
                             .count());
        } else if (toldToGo) {
            rawCodec codec;
            Peer slots(net.newConnection());
            slots.raw = true;
            EXPECT_TRUE(testkit::pointClientsAt(slotsPort));
            slots.conn->setName("player");
            slots.conn->setKey("pw");
            slots.conn->connect("Spindrel", &slots, &codec, &slots, 0, 0);
            EXPECT_TRUE(loopUntil([&] { return slots.up || slots.failed; }));
            slots.sendRaw(8003, user3(name, lobby.reservation));
            if (loopUntil([&] { return slots.count(kSeated) > 0 || slots.dropped; }) && slots.count(kSeated) > 0)
                ms =
                    long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked)
                             .count());
            slots.conn->disconnect(0);
            slots.conn->release();
        }
        lobby.conn->disconnect(0);
        lobby.conn->release();
        return ms;
    }

    // A player's client written from the transport's wire layout, from the
    // given address: the handshake, then the reservation; whether the seat
    // came.
    bool seatFrom(const sockaddr_in& from, const std::string& name, const std::string& reservation)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to = loopback(0, 0, 1);
        to.sin_port = htons(uint16_t(slotsPort));
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd);
            return false;
        }
        fcntl(fd, F_SETFL, O_NONBLOCK);
        std::string in;
        auto send = [&](const std::string& f) {
            return ::send(fd, f.data(), f.size(), MSG_NOSIGNAL) == ssize_t(f.size());
        };
        auto next = [&](uint8_t& type, std::string& payload) {
            bool closed = false;
            auto whole = [&] { return in.size() >= 9 && in.size() >= 4 + size_t(read32(in, 0)); };
            // Waits on its own socket: the program's loop would sleep on
            // the library's sockets only.
            testwait::until(
                [&] {
                    char buf[4096];
                    ssize_t n;
                    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
                        in.append(buf, size_t(n));
                    closed = n == 0;
                    return whole() || closed;
                },
                [&] {
                    pollfd p{fd, POLLIN, 0};
                    ::poll(&p, 1, 10);
                });
            if (!whole())
                return false;
            const size_t length = read32(in, 0);
            type = uint8_t(in[4]);
            payload = in.substr(9, length - 5);
            in.erase(0, 4 + length);
            return true;
        };
        uint8_t type = 0;
        std::string payload;
        bool seated = send(frame(1, std::string(1, '\1') + handshakeText("player") + handshakeText("Spindrel"))) &&
                      next(type, payload) && type == 2 && send(frame(3, std::string(32, 'p'))) && next(type, payload) &&
                      type == 4 && !payload.empty() && payload[0] == 0 &&
                      send(frame(10, head(8003) + user3(name, reservation)));
        if (seated) {
            seated = false;
            while (!seated && next(type, payload))
                seated = type == 10 && payload.compare(0, 8, head(kSeated)) == 0;
        }
        ::close(fd);
        return seated;
    }

    HostProcess lobbyHost;
    const sockaddr_in* playersFrom = nullptr; // the players' own address at the slots host; none: the library's
    std::string key;
    int lobbyPort = 0, slotsPort = 0;
    std::vector<pid_t> guessers, crowds;
    int tally[2] = {-1, -1};
    int stood[2] = {-1, -1};
    size_t stoodTimes = 0;
    std::vector<long> loginMs; // each player's lobby login, beside the flood that goes elsewhere
    size_t hundreds = 0;
};

TEST_F(TwoHosts, WrongKeyProofsFromAnyAddressHoldUpNoHandOver)
{
    ASSERT_EQ(key.size(), 32u);
    ASSERT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    EXPECT_NE(newKey(), key) << "a fresh key each time";
    startSlotsHost();
    startLobbyHost();
    // Two guessers from the lobby host's address, two over 2,048 others.
    std::vector<sockaddr_in> many;
    for (int b = 8; b < 12; ++b)
        for (int c = 0; c < 512; ++c)
            many.push_back(loopback(b, c / 2, 1 + c % 2 * 100 + c % 97));
    startGuessers({{loopback(0, 0, 1)}, many}, 2);
    // The lobby has not reached the slots host yet: its first proof comes
    // in the middle of the flood.
    ASSERT_TRUE(testwait::until([&] { return guessesSoFar() >= 20; }, [] { usleep(10000); }));
    expectFortySeated();
}

// More silent connections from the lobby host's address than it has places
// for at the slots host (64 not yet logged in, 64 waiting, and the 16 of the
// peer lane), held open before and while the lobby makes its link, beside
// wrong proofs from that address: the lobby's link (its look-up, its proof)
// still gets through, because the slots host knows the address as a peer's,
// from the lobby's proof before the crowd came (the lobby host then starts
// again, as after a crash) or from its profile's peerAddresses.
TEST_F(TwoHosts, ACrowdFromTheLobbyHostsAddressHoldsUpNoHandOver)
{
    const struct {
        const char* what;
        std::string slotsPref;
        bool provedBefore;
    } cases[] = {
        {"the lobby proved the key before the crowd came", "", true},
        {"the slots host lists the lobby host's address", "peerAddresses=127.0.0.1\n", false},
    };
    // The players reach the slots host from an address of their own.
    const sockaddr_in players = loopback(0, 0, 2);
    playersFrom = &players;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startSlotsHost(c.slotsPref);
        startLobbyHost();
        if (c.provedBefore) {
            testkit::NetLibrary net;
            ASSERT_TRUE(net.load("Vorsk3OL"));
            ASSERT_GE(handOver(net, "before"), 0);
            net.unload();
            stopLobbyHost();
        }
        ASSERT_EQ(pipe2(stood, O_NONBLOCK), 0);
        // More than its 64 not yet logged in and 64 waiting stay open.
        crowds.push_back(startCrowd(slotsPort, loopback(0, 0, 1), 200, 129, stood[1]));
        close(stood[1]);
        stood[1] = -1;
        startGuessers({{loopback(0, 0, 1)}}, 1);
        ASSERT_TRUE(
            testwait::until([&] { return crowdStoodSoFar() > 0 && guessesSoFar() >= 2; }, [] { usleep(10000); }));
        if (c.provedBefore)
            startLobbyHost();
        const size_t stoodBefore = crowdStoodSoFar();
        expectFortySeated();
        EXPECT_GT(crowdStoodSoFar(), stoodBefore) << "the crowd still stood at the end";

        for (pid_t g : crowds) {
            kill(g, SIGKILL);
            waitpid(g, nullptr, 0);
        }
        crowds.clear();
        for (pid_t g : guessers) {
            kill(g, SIGKILL);
            waitpid(g, nullptr, 0);
        }
        guessers.clear();
        close(stood[0]);
        close(tally[0]);
        stood[0] = tally[0] = -1;
        hundreds = stoodTimes = 0;
        loginMs.clear();
        stopLobbyHost();
        kill(host.pid, SIGKILL);
        waitpid(host.pid, nullptr, 0);
        host.pid = -1;
        close(host.out);
        host.out = -1;
        host.printed.clear();
    }
}

} // namespace

} // namespace twoHosts_test_unit
