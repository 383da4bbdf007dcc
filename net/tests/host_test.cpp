// The server host as a separate program: it loads a server module by name,
// serves clients over TCP (its port answers the name-server look-up too), and
// stops cleanly on SIGTERM after running the module's cleanup.
#include "harness.h"
#include "hostproc.h"
#include "rawPeer.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace host_test_unit {

extern char** environ;

namespace {

using namespace vorsk;

void writePref(const std::string& home, const std::string& text)
{
    std::filesystem::create_directories(home + "/config/Tavrel");
    std::ofstream(home + "/config/Tavrel/serverhost.pref") << text;
}

// The host's profile for the tests whose servers trust "#" peers: no key is
// built in, and a host takes none shorter than 32 characters. NetEcho proves
// the first when it reaches another server.
constexpr const char* kKeyA = "Qvantorp-6b1f0e93c2d84a57b9e0f1a2";
constexpr const char* kKeyB = "Marnivex-d07c4e1a95b3f8260c7e4d19";
const std::string kKeyedPref = std::string("[Vorsk]\nserverKeys=") + kKeyA + "," + kKeyB + "\n";

TEST_F(Host, ServesAModuleAndStopsOnSigterm)
{
    writePref(dir, kKeyedPref);
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    EXPECT_NE(printed.find("serverhost.log"), std::string::npos);

    Core core(Mode::online);
    core.setNameServer("127.0.0.1", port);
    MessageFactory codec;
    struct Client {
        Recorder rec;
        Connection3* conn;
    };
    const struct {
        const char* name;
        const char* key;
        const char* trusted;
    } who[] = {{"#Tester", kKeyB, "yes"}, {"bob", kKeyB, "no"}, {"#Tester", kKeyA, "yes"}};
    std::vector<std::unique_ptr<Client>> clients;
    for (auto& w : who) {
        auto c = std::make_unique<Client>();
        c->conn = core.newConnection();
        c->conn->setName(w.name);
        c->conn->setKey(w.key);
        c->conn->connect("NetEcho", &c->rec, &codec, &c->rec, 0, 0);
        clients.push_back(std::move(c));
    }
    ASSERT_TRUE(pumpUntil(
        {&core},
        [&] {
            for (auto& c : clients)
                if (c->rec.count("up") != 1)
                    return false;
            return true;
        },
        10000));
    for (size_t i = 0; i < clients.size(); ++i) {
        auto& c = clients[i];
        OwnedRec r(uint32_t(i), "over tcp");
        c->conn->sendMessage(42, r.get());
        c->conn->sendMessage(new std::string("trusted?"), 0, true);
        c->conn->sendMessage(new std::string("~!@text"), 0, true);
    }
    ASSERT_TRUE(pumpUntil(
        {&core},
        [&] {
            for (auto& c : clients)
                if (c->rec.events.size() < 4)
                    return false;
            return true;
        },
        10000));
    for (size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> expect = {"up 0", "rec 0 42 " + std::to_string(i) + " over tcp",
                                           std::string("text 0 ") + who[i].trusted, "text 0 ~!@text"};
        EXPECT_EQ(clients[i]->rec.events, expect);
    }
    // A service the host does not offer.
    Recorder none;
    Connection3* n = core.newConnection();
    n->setName("bob");
    n->connect("Hallmoot3", &none, &codec, &none, 0, 0);
    ASSERT_TRUE(pumpUntil({&core}, [&] { return none.count("failed") == 1; }));
    EXPECT_EQ(none.events[0], "failed 1");

    EXPECT_EQ(readMark(), "");
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    EXPECT_EQ(readMark(), "cleanup");
    // The host logged its run, and no key is in its log.
    std::ifstream logFile(dir + "/config/Tavrel/serverhost.log");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("serverhost stopped"), std::string::npos) << log;
    EXPECT_EQ(log.find(kKeyA), std::string::npos);
    EXPECT_EQ(log.find(kKeyB), std::string::npos);
    // The clients see the host go.
    EXPECT_TRUE(pumpUntil(
        {&core},
        [&] {
            for (auto& c : clients)
                if (c->rec.count("down") != 1)
                    return false;
            return true;
        },
        10000));
}

TEST_F(Host, SecondHostOnABusyPortStops)
{
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    HostProcess second;
    second.init();
    EXPECT_EQ(second.start({"--port", std::to_string(port), "NetEcho"}), 0);
    EXPECT_EQ(second.waitExit(), 1);
    EXPECT_EQ(second.readMark(), "cleanup"); // its module was still cleaned up
    second.finish();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
}

TEST_F(Host, RefusesUnknownModulesAndBadNames)
{
    EXPECT_EQ(start({"--port", "0", "NoSuchModule"}), 0);
    EXPECT_EQ(waitExit(), 1);
    EXPECT_EQ(start({"../evil"}), 0);
    EXPECT_EQ(waitExit(), 2);
}

} // namespace

namespace {

// One host holding two servers: both are found through its one port, and a
// server reaches the other inside the host, trusted by its server key.
TEST_F(Host, TwoModulesInOneHost)
{
    writePref(dir, kKeyedPref);
    int port = start({"--port", "0", "NetEcho", "NetEcho2"});
    ASSERT_GT(port, 0) << printed;
    vorsk::Core core(vorsk::Mode::online);
    core.setNameServer("127.0.0.1", port);
    MessageFactory codec;
    Recorder one, two;
    Connection3* a = core.newConnection();
    a->setName("carol");
    a->connect("NetEcho", &one, &codec, &one, 0, 0);
    Connection3* b = core.newConnection();
    b->setName("carol");
    b->connect("NetEcho2", &two, &codec, &two, 0, 0);
    ASSERT_TRUE(pumpUntil({&core}, [&] { return one.count("up") == 1 && two.count("up") == 1; }));
    a->sendMessage(new std::string("to one"), 0, true);
    b->sendMessage(new std::string("peer?"), 0, true);
    ASSERT_TRUE(pumpUntil({&core}, [&] { return one.count("text") == 1 && two.count("text") == 1; }));
    EXPECT_EQ(one.events.back(), "text 0 to one");
    EXPECT_EQ(two.events.back(), "text 0 peer yes");
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    EXPECT_EQ(readMark(), "cleanup");
    std::ifstream f(mark + "2");
    std::string s;
    std::getline(f, s);
    EXPECT_EQ(s, "cleanup");
}

} // namespace

namespace {

// Processor time (user and system) a process has used so far, in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) { // fields 14 and 15: utime, stime
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// An idle host sleeps until a socket, a timer or a signal needs it; a client
// that sends one record a second costs it next to nothing.
TEST_F(Host, IdleHostSleeps)
{
    int port = start({"--port", "0", "Hallmoot3"});
    ASSERT_GT(port, 0) << printed;
    // Start-up work is done once the host's processor time stops moving
    // for a fifth of a second (however long a busy machine makes it take).
    double c0 = cpuSeconds(pid);
    ASSERT_TRUE(testwait::poll(
        [&] {
            usleep(200000);
            double const now = cpuSeconds(pid);
            return std::exchange(c0, now) == now;
        },
        0));
    sleep(3);
    double idle = cpuSeconds(pid) - c0;
    EXPECT_LT(idle, 0.1);

    Core core(Mode::online);
    core.setNameServer("127.0.0.1", port);
    MessageFactory codec;
    Recorder rec;
    Connection3* c = core.newConnection();
    c->setName("idler");
    c->connect("Hallmoot3", &rec, &codec, &rec, 0, 0);
    ASSERT_TRUE(pumpUntil({&core}, [&] { return rec.count("up") == 1; }));
    c0 = cpuSeconds(pid);
    for (uint32_t i = 0; i < 3; ++i) {
        OwnedRec r(i, "tick");
        ASSERT_EQ(c->sendMessage(42, r.get()), 1);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end)
            core.pump(50);
    }
    double busy = cpuSeconds(pid) - c0;
    EXPECT_LT(busy, 0.2);
    EXPECT_EQ(rec.count("down"), 0u);
    std::printf("host processor time over 3 s: idle %.3f s, one record a second %.3f s\n", idle, busy);
    RecordProperty("idleCpuSeconds", std::to_string(idle));
    RecordProperty("oneRecordASecondCpuSeconds", std::to_string(busy));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
}

// Only the keys of the host's settings make a "#" peer trusted: not the
// lobby's own listening key, which is public.
TEST_F(Host, OnlyConfiguredServerKeysAreTrusted)
{
    const std::string k1 = "K1-the-only-key-of-this-host-0123456789";
    writePref(dir, "[Vorsk]\nserverKeys=" + k1 + "\n");
    int port = start({"--port", "0", "Hallmoot3"});
    ASSERT_GT(port, 0) << printed;
    Core core(Mode::online);
    core.setNameServer("127.0.0.1", port);
    MessageFactory codec;
    auto open = [&](Recorder& r, const char* name, const char* key) {
        Connection3* c = core.newConnection();
        c->setName(name);
        c->setKey(key);
        c->connect("Hallmoot3", &r, &codec, &r, 0, 0);
        EXPECT_TRUE(pumpUntil({&core}, [&] { return r.count("up") + r.count("failed") == 1; }));
        return c;
    };
    Recorder withDefault, withK1, player;
    open(withDefault, "#X", kKeyA);
    EXPECT_EQ(withDefault.events, std::vector<std::string>{"failed 4"});
    Connection3* proxy = open(withK1, "#X", k1.c_str());
    ASSERT_EQ(withK1.events, std::vector<std::string>{"up 0"});
    proxy->sendMessage(new std::string("PROXYMARK"), 0, true);
    // The same marker from a peer that proved nothing ends its connection.
    Connection3* bob = open(player, "bob", "");
    ASSERT_EQ(player.events, std::vector<std::string>{"up 0"});
    bob->sendMessage(new std::string("PROXYMARK"), 0, true);
    ASSERT_TRUE(pumpUntil({&core}, [&] { return player.count("down") == 1; }));
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end)
        core.pump(20);
    EXPECT_EQ(withK1.count("down"), 0u);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
}

// A port that is no port number stops the host with status 1, whether it
// comes from the command line or from the profile; it never binds some
// other port.
TEST_F(Host, RefusesAPortThatIsNoPortNumber)
{
    const char* bad[] = {"abc", "70000", "-1", "7171x", "71 71", "0x1F"};
    auto reap = [&] { // a host that wrongly went on running
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    };
    for (const char* p : bad) {
        SCOPED_TRACE(p);
        writePref(dir, std::string("[Vorsk]\nport=") + p + "\n");
        if (out >= 0)
            close(out);
        printed.clear();
        EXPECT_EQ(start({"NetEcho"}), 0) << printed;
        EXPECT_EQ(waitExit(), 1);
        reap();
        EXPECT_EQ(printed.find("listening"), std::string::npos);
        if (out >= 0)
            close(out);
        printed.clear();
        EXPECT_EQ(start({"--port", p, "NetEcho"}), 0) << printed;
        EXPECT_EQ(waitExit(), 1);
        reap();
    }
}

} // namespace

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

size_t linesWith(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A plain TCP socket to the host, from 127.0.0.1.
int dial(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

// Whether the host closes the socket within ms.
bool closedWithin(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return false;
    char c;
    return ::recv(fd, &c, 1, 0) <= 0;
}

// A server key under 128 bits (32 hex digits), or one too plain to be
// random, could be guessed over the network: the host stops with status 1
// before it listens, and its log says why without showing the key.
TEST_F(Host, RefusesServerKeysShorterThan128BitsOrPlain)
{
    const std::string hex32 = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    const struct {
        const char* what;
        std::string keys;
        bool starts;
    } cases[] = {
        {"a two-character key", "z7", false},
        {"31 hex digits", hex32.substr(0, 31), false},
        {"a good key and a short one", hex32 + ",z7", false},
        {"32 hex digits", hex32, true},
        {"two good keys with an empty entry between", std::string(kKeyA) + ",," + hex32, true},
        {"no key (it trusts no peer)", "", true},
        {"32 a's", std::string(32, 'a'), false},
        {"a good key and a word four times", hex32 + ",passwordpasswordpasswordpassword", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writePref(dir, "[Vorsk]\nserverKeys=" + c.keys + "\n");
        if (out >= 0)
            close(out);
        out = -1;
        printed.clear();
        int port = start({"--port", "0", "NetEcho"});
        if (c.starts) {
            EXPECT_GT(port, 0) << printed;
            if (pid > 0)
                kill(pid, SIGTERM);
            EXPECT_EQ(waitExit(), 0);
        } else {
            EXPECT_EQ(port, 0) << printed;
            EXPECT_EQ(waitExit(), 1);
        }
        if (pid > 0) { // a host that wrongly went on running
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    std::string log = slurp(dir + "/config/Tavrel/serverhost.log");
    EXPECT_EQ(linesWith(log, "ERROR: a server key is shorter than 32 characters"), 3u) << log;
    EXPECT_EQ(linesWith(log, "ERROR: a server key is too plain to be random"), 2u) << log;
    EXPECT_EQ(log.find("password"), std::string::npos);
    EXPECT_EQ(log.find("z7"), std::string::npos);
    EXPECT_EQ(log.find(hex32.substr(0, 31)), std::string::npos);
}

// Guessing keys against a running host: every guess is checked and refused,
// the right key passes at once after any number of them, and the host's log
// holds one line of them however many came.
TEST_F(Host, KeyGuessesNeverHoldUpTheRightKeyAndAreLoggedOnceAMinute)
{
    writePref(dir, kKeyedPref);
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    Core core(Mode::online);
    core.setNameServer("127.0.0.1", port);
    MessageFactory codec;
    auto attempt = [&](const char* key) {
        Recorder r;
        Connection3* c = core.newConnection();
        c->setName("#Guesser");
        c->setKey(key);
        c->connect("NetEcho", &r, &codec, &r, 0, 0);
        EXPECT_TRUE(pumpUntil({&core}, [&] { return r.count("up") + r.count("failed") == 1; }));
        c->disconnect(0);
        c->release();
        return r.events.empty() ? std::string() : r.events[0];
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(attempt("guess"), "failed 4") << round << " " << i;
        EXPECT_EQ(attempt(kKeyA), "up 0") << "after " << 40 * (round + 1) << " guesses";
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    std::string log = slurp(dir + "/config/Tavrel/serverhost.log");
    EXPECT_EQ(linesWith(log, "rejected a server key proof ("), 1u) << log;
    // The count not yet written when the host stopped is written at the stop.
    EXPECT_EQ(linesWith(log, "rejected a server key proof: 119 more before the stop"), 1u) << log;
    EXPECT_EQ(log.find(kKeyA), std::string::npos);
}

// The profile's cap on connections from one address that have not logged in,
// and its short time for a connection that says nothing: one past the cap
// waits for a place and, silent too, goes as soon as it has one.
TEST_F(Host, OneAddressIsCappedAndItsSilentConnectionsGoSoon)
{
    writePref(dir, kKeyedPref + "maxPendingPerAddress=3\nsilentHandshakeMs=300\n");
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    // Every handshake's own time runs from its accept, after t0.
    auto const t0 = std::chrono::steady_clock::now();
    int held[3];
    for (int& fd : held)
        fd = dial(port);
    int over = dial(port);
    for (int fd : held) {
        EXPECT_TRUE(closedWithin(fd, testwait::budgetMs())) << "silent";
        ::close(fd);
    }
    EXPECT_TRUE(closedWithin(over, testwait::budgetMs())) << "past the cap: it waited, then was silent in its place";
    ::close(over);
    // Closed by the profile's 300 ms once it had a place, not by the 5 s a
    // host without the setting gives a silent connection, nor by the
    // handshake time it waited under.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << "before the default silent time";
    // The places are free again: a client is served.
    Core core(Mode::online);
    core.setNameServer("127.0.0.1", port);
    MessageFactory codec;
    Recorder r;
    Connection3* c = core.newConnection();
    c->setName("later");
    c->connect("NetEcho", &r, &codec, &r, 0, 0);
    EXPECT_TRUE(pumpUntil({&core}, [&] { return r.count("up") == 1; }));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    std::string log = slurp(dir + "/config/Tavrel/serverhost.log");
    EXPECT_EQ(linesWith(log, "maxPendingPerAddress"), 0u) << "none turned away: " << log;
    EXPECT_EQ(linesWith(log, "closed a connection that sent nothing in time ("), 1u) << log;
    EXPECT_EQ(linesWith(log, "closed a connection that sent nothing in time: 3 more before the stop"), 1u) << log;
}

// The profile's rotation size: a log that the next line would take past it
// becomes serverhost.log.1 whole, and the host goes on in a new file.
TEST_F(Host, TheLogRotatesAtTheProfilesSize)
{
    const std::string logPath = dir + "/config/Tavrel/serverhost.log";
    std::string old;
    while (old.size() < (1u << 20) - 100)
        old += std::string(99, 'o') + "\n";
    const struct {
        const char* what;
        const char* setting;
        bool rotated;
    } cases[] = {{"rotateMB=1", "[Log]\nrotateMB=1\n", true}, {"the default of 64 MB", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(logPath + ".1");
        writePref(dir, kKeyedPref + c.setting);
        std::ofstream(logPath, std::ios::binary | std::ios::trunc) << old;
        if (out >= 0)
            close(out);
        out = -1;
        printed.clear();
        ASSERT_GT(start({"--port", "0", "NetEcho"}), 0) << printed;
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        EXPECT_EQ(waitExit(), 0);
        std::string now = slurp(logPath), before = slurp(logPath + ".1");
        EXPECT_NE(now.find("serverhost stopped"), std::string::npos);
        if (c.rotated) {
            // The old lines whole, and the first of this run as far as they fit.
            EXPECT_TRUE(before.rfind(old, 0) == 0) << before.size() << " bytes in serverhost.log.1";
            EXPECT_LE(before.size(), 1u << 20);
            EXPECT_LT(now.size(), 64u << 10);
            EXPECT_EQ(now.find("ooooo"), std::string::npos);
        } else {
            EXPECT_FALSE(std::filesystem::exists(logPath + ".1"));
            EXPECT_TRUE(now.rfind(old, 0) == 0) << now.size() << " bytes in serverhost.log";
        }
    }
}

// One address cannot fill a host: logged in or not, past maxPerAddress its
// connections are turned away at once, while another address still gets in.
TEST_F(Host, OneAddressCannotFillTheHost)
{
    writePref(dir, "[Vorsk]\nmaxPerAddress=4\nmaxPendingPerAddress=0\n");
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    Core idle(Mode::online); // the raw peers pump it while they wait
    std::vector<std::unique_ptr<nettest::RawPeer>> in;
    for (int i = 0; i < 4; ++i) {
        in.push_back(std::make_unique<nettest::RawPeer>(idle, port, "127.0.0.2"));
        ASSERT_EQ(in.back()->handshake("guest", "", "NetEcho"), 0);
    }
    nettest::RawPeer over(idle, port, "127.0.0.2");
    EXPECT_TRUE(over.closedByPeer());
    nettest::RawPeer elsewhere(idle, port, "127.0.0.3");
    EXPECT_EQ(elsewhere.handshake("bob", "", "NetEcho"), 0);
    in[0].reset();
    usleep(200000);
    nettest::RawPeer next(idle, port, "127.0.0.2");
    EXPECT_EQ(next.handshake("guest", "", "NetEcho"), 0) << "a place came free";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    EXPECT_EQ(linesWith(slurp(dir + "/config/Tavrel/serverhost.log"), "(maxPerAddress)"), 1u);
}

// A crowd behind one address: past its cap of connections not yet logged
// in, a newcomer waits (its look-up and its connection to the service
// alike) and gets in once a place frees, rather than being turned away.
TEST_F(Host, PastThePendingCapAClientWaitsForAPlace)
{
    writePref(dir, "[Vorsk]\nmaxPendingPerAddress=2\n");
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    Core core(Mode::online);
    core.setNameServer("127.0.0.1", port);
    auto a = std::make_unique<nettest::RawPeer>(core, port, "127.0.0.1");
    nettest::RawPeer b(core, port, "127.0.0.1");
    usleep(100000);
    MessageFactory codec;
    Recorder rec;
    Connection3* c = core.newConnection();
    c->setName("carol");
    c->connect("NetEcho", &rec, &codec, &rec, 0, 0);
    EXPECT_FALSE(pumpUntil(
        {&core}, [&] { return !rec.events.empty(); }, 1000))
        << "it waits";
    a.reset();
    ASSERT_TRUE(pumpUntil(
        {&core}, [&] { return !rec.events.empty(); }, 10000));
    EXPECT_EQ(rec.events[0], "up 0");
    c->disconnect(0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
}

// One client cannot push the events of others out of the log: the lines it
// causes are cut short and limited to its share a minute, the rest told in
// one line; a rejected key proof from another address before its flood is
// still in the log or its rotations after it.
TEST_F(Host, AFloodFromOneClientPushesNoOtherEventOutOfTheLog)
{
    writePref(dir, kKeyedPref + "[Log]\nrotateMB=1\n");
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    Core idle(Mode::online);
    {
        nettest::RawPeer guesser(idle, port, "127.0.0.3");
        ASSERT_EQ(guesser.handshake("#Marker", "not-the-key", "NetEcho"), vorskKeyRejected);
    }
    nettest::RawPeer flood(idle, port, "127.0.0.2");
    ASSERT_EQ(flood.handshake("flooder", "", "NetEcho"), 0);
    const std::string junk(4000, '\x01');
    std::string frames;
    for (int i = 0; i < 3000; ++i)
        appendFrame(frames, fText, 0, "log " + junk);
    ASSERT_TRUE(flood.sendAll(frames));
    nettest::RawPeer echo(idle, port, "127.0.0.4");
    ASSERT_EQ(echo.handshake("later", "", "NetEcho"), 0);
    echo.sendFrame(fText, 0, "log after the flood");
    usleep(500000);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    const std::string logPath = dir + "/config/Tavrel/serverhost.log";
    std::string all;
    for (const char* suffix : {".3", ".2", ".1", ""})
        all += slurp(logPath + suffix);
    EXPECT_EQ(linesWith(all, "rejected a server key proof (#Marker from 127.0.0.3:"), 1u);
    EXPECT_EQ(linesWith(all, "NetEcho: a client says after the flood"), 1u);
    EXPECT_EQ(linesWith(all, "NetEcho: a client says \x01"), 20u) << "its share of a minute";
    EXPECT_EQ(linesWith(all, "more bytes cut]"), 20u);
    EXPECT_EQ(linesWith(all, "2980 more log lines like these from 127.0.0.2 left out"), 1u) << "told at the stop";
    EXPECT_LT(all.size(), size_t(64) << 10);
}

// Clients spread over many addresses, each within its own share, cannot
// push the events of others out of the log either: all outside addresses
// together write a bounded number of lines a minute, the rest told in one
// line; a rejected key proof from before the flood is still in the log or
// its rotations after it.
TEST_F(Host, AFloodFromManyAddressesPushesNoOtherEventOutOfTheLog)
{
    writePref(dir, kKeyedPref + "[Log]\nrotateMB=1\n");
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    Core idle(Mode::online);
    {
        nettest::RawPeer guesser(idle, port, "127.0.0.3");
        ASSERT_EQ(guesser.handshake("#Marker", "not-the-key", "NetEcho"), vorskKeyRejected);
    }
    // Each flooder's hello, proof (a player's is not checked) and its share
    // of lines in one write, without waiting for the host's answers.
    std::string hello, bytes;
    hello.push_back(char(kProtocolVersion));
    putStr(hello, "flooder");
    putStr(hello, "NetEcho");
    appendFrame(bytes, fHello, 0, hello);
    appendFrame(bytes, fProof, 0, std::string(kMacSize, 'p'));
    const std::string junk(4000, '\x01');
    for (int i = 0; i < 22; ++i)
        appendFrame(bytes, fText, 0, "log " + junk);
    appendFrame(bytes, fText, 0, "done"); // echoed once all before it was read
    std::vector<int> flooders;
    const int kAddresses = 1600;
    for (int i = 0; i < kAddresses; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        from.sin_addr.s_addr =
            htonl(uint32_t(127) << 24 | uint32_t(8 + i / 400) << 16 | uint32_t(i % 400 / 2) << 8 | uint32_t(1 + i % 2));
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        flooders.push_back(fd);
    }
    const std::string logPath = dir + "/config/Tavrel/serverhost.log";
    // Every flooder's lines were read: each got its last text back.
    for (int fd : flooders) {
        std::string got;
        ASSERT_TRUE(testwait::until(
            [&] {
                char buf[256];
                ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0)
                    got.append(buf, size_t(n));
                return got.size() >= 4 && got.compare(got.size() - 4, 4, "done") == 0;
            },
            [] { usleep(1000); }));
        ::close(fd);
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    std::string all;
    for (const char* suffix : {".3", ".2", ".1", ""})
        all += slurp(logPath + suffix);
    EXPECT_EQ(linesWith(all, "rejected a server key proof (#Marker from 127.0.0.3:"), 1u) << "the event stayed";
    EXPECT_LE(linesWith(all, "NetEcho: a client says \x01"), 240u) << "the outside's share of a minute";
    EXPECT_EQ(linesWith(all, "caused by outside addresses left out"), 1u) << "told at the stop";
    EXPECT_LT(all.size(), size_t(256) << 10);
}

} // namespace

} // namespace host_test_unit
