// A client and a server exchanging records and raw text, in one process and
// over TCP: order, ownership, failures, trust and closing.
#include "harness.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

namespace {

using vorsk::Core;

class Pair : public PairFixture {};

// A server core listening on a loopback port and a client core of its own,
// one codec for both.
class TcpPair : public ::testing::Test {
protected:
    TcpPair()
    {
        srvCore.setListenPort(0);
        srvCore.settings.serverKeys = vorsk::splitKeys("Qvantorp"); // the fixture's; none is built in
    }
    bool listen(const char* service, Recorder& rec)
    {
        return srvCore.newConnection()->listen(service, &rec, 0, &codec, &rec) == 1;
    }
    // A client connection asking for `service`; the client finds the server
    // through the name server it is told of, or through its configuration.
    Connection3* connect(const char* service, Recorder& rec, const char* name = "p")
    {
        Connection3* c = core.newConnection();
        c->setName(name);
        c->connect(service, &rec, &codec, &rec, 0, 0);
        return c;
    }
    void findServerAt(const char* host) { core.setNameServer(host, srvCore.boundPort()); }
    bool until(const std::function<bool()>& pred) { return pumpUntil({&srvCore, &core}, pred); }

    Core srvCore{vorsk::Mode::online}, core{vorsk::Mode::online};
    MessageFactory codec;
};

TEST_P(Pair, RecordsAndTextBothWaysInOrder)
{
    Recorder srv, cli;
    srv.echo = true;
    Connection3* l = listen("svc", srv);
    Connection3* c = connect("svc", cli);
    EXPECT_TRUE(cli.events.empty()); // connect returns before any callback
    ASSERT_TRUE(until([&] { return cli.count("up") == 1; }));
    ASSERT_EQ(srv.up.size(), 1u);
    EXPECT_NE(srv.up[0], l); // each client has a connection object of its own
    // The info texts describe the peer: who connected, and where the service is.
    EXPECT_EQ(srv.infos[0].rfind("player@", 0), 0u) << srv.infos[0];
    EXPECT_EQ(cli.infos[0].rfind("svc@", 0), 0u) << cli.infos[0];

    // Records of several ids and text lines, interleaved; the server echoes all.
    std::vector<std::string> expect;
    for (uint32_t i = 0; i < 30; ++i) {
        if (i % 3 == 2) {
            std::string t = "~!$line " + std::to_string(i);
            std::string* owned = new std::string(t);
            EXPECT_EQ(c->sendMessage(owned, 0, true), 1);
            expect.push_back("text 0 " + t);
        } else {
            OwnedRec r(i, "payload" + std::to_string(i));
            unsigned long id = 1000 + i % 7;
            EXPECT_EQ(c->sendMessage(id, r.get()), 1);
            r.get()->seq = 999999; // the record was encoded before the call returned
            expect.push_back("rec 0 " + std::to_string(id) + " " + std::to_string(i) + " payload" + std::to_string(i));
        }
    }
    std::string keep = "caller keeps this";
    EXPECT_EQ(c->sendMessage(&keep, 0), 1);
    EXPECT_EQ(keep, "caller keeps this");
    expect.push_back("text 0 caller keeps this");

    ASSERT_TRUE(until([&] { return cli.events.size() == expect.size() + 1; }));
    std::vector<std::string> got(cli.events.begin() + 1, cli.events.end());
    EXPECT_EQ(got, expect);
    std::vector<std::string> atServer(srv.events.begin() + 1, srv.events.end());
    EXPECT_EQ(atServer, expect);
    c->disconnect(0);
    c->release();
    l->release();
}

TEST_P(Pair, UnknownIdsAreNotSentAndUnknownBytesNotDelivered)
{
    Recorder srv, cli;
    Connection3* l = listen("svc", srv);
    Connection3* c = connect("svc", cli);
    ASSERT_TRUE(until([&] { return cli.count("up") == 1 && srv.count("up") == 1; }));
    OwnedRec r(1, "x");
    EXPECT_EQ(c->sendMessage(12345, r.get()), 0); // the codec knows no such id
    EXPECT_EQ(c->sendMessage(5, r.get()), 1);
    ASSERT_TRUE(until([&] { return srv.count("rec") == 1; }));
    EXPECT_EQ(srv.events.back(), "rec 0 5 1 x");
    c->release();
    l->release();
}

// A codec as a loadable module builds it: its blocks come from an allocator
// of its own (malloc here, which the global array delete must never see).
// It counts what it made and takes back only blocks it made, once each.
class ModuleCodec final : public MessageCodec {
public:
    std::set<void*> live;
    int made = 0, stray = 0;

    ~ModuleCodec()
    {
        for (void* b : live)
            std::free(b);
    }
    std::string* encodeMessage(void* record, unsigned long id) override { return inner.encodeMessage(record, id); }
    void* decodeMessage(std::string* data, unsigned long* id) override
    {
        auto* rec = static_cast<TestRec*>(inner.decodeMessage(data, id));
        if (!rec)
            return nullptr;
        size_t size = sizeof(TestRec) + rec->length;
        void* block = std::malloc(size);
        std::memcpy(block, rec, size);
        inner.releaseMessage(rec);
        live.insert(block);
        ++made;
        return block;
    }
    void releaseMessage(void* record) override
    {
        if (!live.erase(record)) {
            ++stray;
            return;
        }
        std::free(record);
    }

private:
    MessageFactory inner;
};

// A block the handler keeps is its own; every other one goes back to the
// codec that decoded it, never to the library's allocator.
TEST_P(Pair, KeptRecordsBelongToTheHandler)
{
    ModuleCodec module;
    Recorder srv, cli;
    srv.keepRecords = 2;
    srv.keptCodec = &module;
    Connection3* l = listen("svc", srv, "Qvantorp", &module);
    Connection3* c = connect("svc", cli);
    ASSERT_TRUE(until([&] { return cli.count("up") == 1; }));
    for (uint32_t i = 0; i < 3; ++i) {
        OwnedRec r(i, "k");
        c->sendMessage(7, r.get());
    }
    ASSERT_TRUE(until([&] { return srv.count("rec") == 3; }));
    ASSERT_EQ(srv.kept.size(), 2u);
    EXPECT_EQ(reinterpret_cast<TestRec*>(srv.kept[1])->seq, 1u);
    EXPECT_EQ(module.made, 3);
    EXPECT_EQ(module.live, std::set<void*>(srv.kept.begin(), srv.kept.end()));
    for (char* k : srv.kept)
        module.releaseMessage(k);
    srv.kept.clear();
    EXPECT_TRUE(module.live.empty());
    EXPECT_EQ(module.stray, 0);
    c->release();
    l->release();
}

TEST_P(Pair, ServiceNobodyOffersIsUnreachable)
{
    Recorder srv, cli;
    Connection3* l = listen("svc", srv);
    Connection3* c = connect("nobody", cli);
    ASSERT_TRUE(until([&] { return cli.count("failed") == 1; }));
    EXPECT_EQ(cli.events, std::vector<std::string>{"failed 1"});
    EXPECT_TRUE(srv.events.empty());
    c->release();
    l->release();
}

struct KeyCase {
    const char* name;
    const char* key;
    const char* outcome; // "failed 3", "failed 4", "trusted", "untrusted"
};

TEST_P(Pair, NamesKeysAndTrust)
{
    const KeyCase cases[] = {
        {"#Lobby", "Qvantorp", "trusted"}, // the first configured key
        {"#Lobby", "Marnivex", "trusted"}, // the second
        {"#Lobby", "wrong", "failed 4"},   // a server name needs a server key
        {"#Lobby", "", "failed 4"},
        {"alice", "secret", "untrusted"},   // players are never trusted ...
        {"alice", "Qvantorp", "untrusted"}, // ... not even with a server key as password
        {"", "x", "failed 3"},              // no name
        {"bad\nname", "x", "failed 3"},     // control characters
        {"0123456789012345678901234567890123456789012345678901234567890123", "x", "failed 3"}, // 64 bytes
    };
    Recorder srv;
    Connection3* l = listen("svc", srv, "ListenKey");
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " / " + k.key);
        Recorder cli;
        size_t before = srv.up.size();
        Connection3* c = connect("svc", cli, k.name, k.key);
        ASSERT_TRUE(
            until([&] { return cli.count("failed") == 1 || (cli.count("up") == 1 && srv.up.size() > before); }));
        std::string outcome = cli.events[0];
        if (outcome == "up 0")
            outcome = srv.up.back()->isTrusted() ? "trusted" : "untrusted";
        EXPECT_EQ(outcome, k.outcome);
        EXPECT_FALSE(c->isTrusted()); // trust is about the peer the server sees
        c->release();
    }
    // The key a listening connection was given is no trust anchor: only the
    // configured server keys are.
    Recorder cli;
    Connection3* c = connect("svc", cli, "#Slots", "ListenKey");
    ASSERT_TRUE(until([&] { return cli.count("failed") == 1; }));
    EXPECT_EQ(cli.events[0], "failed 4");
    EXPECT_EQ(srv.up.size(), 4u);
    c->release();
    l->release();
}

// No key is built in: a host configured with none trusts no peer, whatever
// it proves, not even the keys that used to be built in.
TEST_P(Pair, WithoutServerKeysNoPeerIsTrusted)
{
    server->settings = vorsk::Settings();
    if (GetParam() == Setup::tcp)
        server->setListenPort(0);
    Recorder srv;
    Connection3* l = listen("svc", srv, "Qvantorp");
    for (const char* key : {"Qvantorp", "Marnivex", "", "anything"}) {
        SCOPED_TRACE(key);
        Recorder cli;
        Connection3* c = connect("svc", cli, "#Lobby", key);
        ASSERT_TRUE(until([&] { return cli.count("failed") == 1; }));
        EXPECT_EQ(cli.events[0], "failed 4");
        c->release();
    }
    EXPECT_TRUE(srv.up.empty());
    l->release();
}

TEST_P(Pair, ConfiguredServerKeysReplaceTheBuiltInOnes)
{
    server->settings.serverKeys = vorsk::splitKeys("NewKey1,NewKey2");
    Recorder srv;
    // Listening under a built-in key does not make that key trusted again.
    Connection3* l = listen("svc", srv, "Qvantorp");
    Recorder a, b;
    Connection3* ca = connect("svc", a, "#Lobby", "Qvantorp");
    ASSERT_TRUE(until([&] { return a.count("failed") == 1; }));
    EXPECT_EQ(a.events[0], "failed 4");
    Connection3* cb = connect("svc", b, "#Lobby", "NewKey2");
    ASSERT_TRUE(until([&] { return b.count("up") == 1 && srv.up.size() == 1; }));
    EXPECT_TRUE(srv.up[0]->isTrusted());
    ca->release();
    cb->release();
    l->release();
}

TEST_P(Pair, DisconnectReportsTheDropToThePeerOnly)
{
    Recorder srv, cli;
    Connection3* l = listen("svc", srv);
    Connection3* c = connect("svc", cli);
    ASSERT_TRUE(until([&] { return cli.count("up") == 1 && srv.up.size() == 1; }));
    // A last text before the disconnect still arrives, then the drop.
    c->sendMessage(new std::string("bye"), 0, true);
    c->disconnect(0);
    EXPECT_EQ(c->sendMessage(new std::string("after"), 0, true), 0);
    ASSERT_TRUE(until([&] { return srv.count("down") == 1; }));
    EXPECT_EQ(srv.events[srv.events.size() - 2], "text 0 bye");
    EXPECT_EQ(srv.events.back(), "down 1 0");
    for (int i = 0; i < 5; ++i)
        for (auto* k : cores)
            k->pump(0);
    EXPECT_EQ(cli.count("down"), 0u); // the caller runs its own drop handling
    c->release();

    // The server side closes: the client hears of it; the server does not.
    Recorder cli2;
    Connection3* c2 = connect("svc", cli2);
    ASSERT_TRUE(until([&] { return cli2.count("up") == 1 && srv.up.size() == 2; }));
    srv.up[1]->sendMessage(new std::string("~!$go away"), 0, true);
    srv.up[1]->disconnect(0);
    ASSERT_TRUE(until([&] { return cli2.count("down") == 1; }));
    EXPECT_EQ(cli2.events[1], "text 0 ~!$go away");
    EXPECT_EQ(srv.count("down"), 1u);
    c2->release();
    l->release();
}

TEST_P(Pair, EverythingSentBeforeADisconnectArrives)
{
    Recorder srv, cli;
    Connection3* l = listen("svc", srv);
    Connection3* c = connect("svc", cli);
    ASSERT_TRUE(until([&] { return cli.count("up") == 1 && srv.up.size() == 1; }));
    srv.up[0]->setFrameLimit(0); // a logged-in client: past the small output bound before a login
    // Far more than the socket buffers hold; the client keeps talking meanwhile.
    OwnedRec big(0, std::string(60000, 'z'));
    for (uint32_t i = 0; i < 100; ++i) {
        big.get()->seq = i;
        ASSERT_EQ(srv.up[0]->sendMessage(77, big.get()), 1);
    }
    srv.up[0]->disconnect(0);
    for (int i = 0; i < 50; ++i)
        c->sendMessage(new std::string("still here"), 0, true);
    ASSERT_TRUE(until([&] { return cli.count("down") == 1; }));
    ASSERT_EQ(cli.count("rec"), 100u);
    EXPECT_EQ(cli.events[100].substr(0, 12), "rec 0 77 99 ");
    EXPECT_EQ(cli.events.back(), "down 1 0");
    c->release();
    l->release();
}

TEST_P(Pair, ReleaseInsideCallbacks)
{
    Recorder srv, cli;
    srv.echo = true;
    Connection3* l = listen("svc", srv);
    Connection3* c = connect("svc", cli);
    // The client releases its connection from inside the first record; the
    // records behind it must not reach anybody.
    cli.onRecord = [&](Connection3* conn) {
        conn->disconnect(0);
        conn->release();
        c = nullptr;
    };
    ASSERT_TRUE(until([&] { return cli.count("up") == 1; }));
    for (uint32_t i = 0; i < 5; ++i) {
        OwnedRec r(i, "r");
        c->sendMessage(1, r.get());
    }
    ASSERT_TRUE(until([&] { return srv.count("down") == 1; }));
    EXPECT_EQ(cli.count("rec"), 1u);
    EXPECT_EQ(c, nullptr);
    // The server releasing its listening connection closes its clients silently.
    Recorder cli2;
    Connection3* c2 = connect("svc", cli2);
    ASSERT_TRUE(until([&] { return cli2.count("up") == 1 && srv.up.size() == 2; }));
    size_t srvEvents = srv.events.size();
    l->release();
    ASSERT_TRUE(until([&] { return cli2.count("down") == 1; }));
    EXPECT_EQ(srv.events.size(), srvEvents);
    c2->release();
}

TEST_P(Pair, CleanupDisposesEverythingWithoutCallbacks)
{
    Recorder srv, cli;
    listen("svc", srv);
    connect("svc", cli);
    ASSERT_TRUE(until([&] { return cli.count("up") == 1 && srv.up.size() == 1; }));
    size_t a = srv.events.size(), b = cli.events.size();
    for (auto* k : cores)
        k->cleanup();
    EXPECT_EQ(server->connectionCount(), 0u);
    EXPECT_EQ(client->connectionCount(), 0u);
    EXPECT_EQ(server->socketCount(), 0u);
    for (auto* k : cores)
        k->pump(0);
    EXPECT_EQ(srv.events.size(), a);
    EXPECT_EQ(cli.events.size(), b);
}

TEST_P(Pair, SecondListenOnOneServiceIsRefused)
{
    Recorder srv;
    Connection3* l = listen("svc", srv);
    Connection3* l2 = server->newConnection();
    EXPECT_EQ(l2->listen("svc", &srv, 0, &serverCodec, &srv), 0);
    EXPECT_EQ(l2->listen("../evil", &srv, 0, &serverCodec, &srv), 0);
    l2->release();
    l->release();
}

INSTANTIATE_TEST_SUITE_P(Transports, Pair, ::testing::Values(Setup::inProcess, Setup::tcp),
                         [](const auto& row) { return row.param == Setup::inProcess ? "InProcess" : "Tcp"; });

TEST(InProcess, ConnectStartsTheServerModuleOfTheService)
{
    Core core(vorsk::Mode::offline);
    MessageFactory codec;
    const int decodedBefore = testcodec::decodedCount;
    Recorder srv, cli;
    srv.echo = true;
    std::vector<std::string> started;
    core.hooks.startServerModule = [&](const std::string& module) {
        started.push_back(module);
        if (module != "Hallmoot3")
            return false;
        Connection3* l = core.newConnection();
        l->setName("#Hallmoot3");
        l->listen("Hallmoot3", &srv, 0, &codec, &srv);
        return true;
    };
    Connection3* c = core.newConnection();
    c->setName("guest");
    c->connect("Hallmoot3", &cli, &codec, &cli, 0, 0);
    EXPECT_TRUE(started.empty()); // not inside connect
    ASSERT_TRUE(pumpUntil({&core}, [&] { return cli.count("up") == 1; }));
    EXPECT_EQ(started, std::vector<std::string>{"Hallmoot3"});
    OwnedRec r(4, "hi");
    c->sendMessage(1022, r.get());
    ASSERT_TRUE(pumpUntil({&core}, [&] { return cli.count("rec") == 1; }));
    EXPECT_EQ(cli.events.back(), "rec 0 1022 4 hi");
    EXPECT_EQ(testcodec::decodedCount - decodedBefore, 2); // both sides decoded bytes through the codec

    // A module that does not exist: unreachable, and tried again next time.
    Connection3* d = core.newConnection();
    d->setName("guest");
    Recorder cli2;
    d->connect("Nope", &cli2, &codec, &cli2, 0, 0);
    ASSERT_TRUE(pumpUntil({&core}, [&] { return cli2.count("failed") == 1; }));
    EXPECT_EQ(cli2.events[0], "failed 1");
    EXPECT_EQ(started.back(), "Nope");
}

TEST(Tcp, UnreachableNameServerFails)
{
    Core core(vorsk::Mode::online);
    // A port nobody listens on: take a free one and close it again.
    Core probe(vorsk::Mode::online);
    probe.setListenPort(0);
    Recorder dummy;
    MessageFactory codec;
    Connection3* l = probe.newConnection();
    l->listen("x", &dummy, 0, &codec, &dummy);
    int port = probe.boundPort();
    probe.cleanup();
    core.setNameServer("127.0.0.1", port);
    Recorder cli;
    Connection3* c = core.newConnection();
    c->setName("p");
    c->connect("lobbyServer", &cli, &codec, &cli, 0, 0);
    ASSERT_TRUE(pumpUntil({&core}, [&] { return cli.count("failed") == 1; }));
    EXPECT_EQ(cli.events[0], "failed 1");
}

TEST(Tcp, HandshakeTimesOutOnTheClock)
{
    uint32_t fake = 1000;
    Core srvCore(vorsk::Mode::online);
    srvCore.setListenPort(0);
    // A server that accepts sockets but whose pump never runs the handshake:
    // only its listening socket exists.
    Recorder dummy;
    MessageFactory codec;
    Connection3* l = srvCore.newConnection();
    l->listen("svc", &dummy, 0, &codec, &dummy);
    Core core(vorsk::Mode::online);
    core.hooks.clock = [&] { return fake; };
    core.setNameServer("127.0.0.1", srvCore.boundPort());
    Recorder cli;
    Connection3* c = core.newConnection();
    c->setName("p");
    c->connect("svc", &cli, &codec, &cli, 0, 0);
    for (int i = 0; i < 20; ++i)
        core.pump(1);
    EXPECT_TRUE(cli.events.empty());
    fake += core.limits.handshakeMs + 1;
    ASSERT_TRUE(pumpUntil({&core}, [&] { return cli.count("failed") == 1; }));
    EXPECT_EQ(cli.events[0], "failed 2");
}

} // namespace

namespace {

TEST_F(TcpPair, NameServerComesFromConfigFile)
{
    Recorder srv, cli;
    srv.echo = true;
    ASSERT_TRUE(listen("lobbyServer", srv));
    std::string path = ::testing::TempDir() + "/net_config.txt";
    {
        std::ofstream f(path);
        f << "[Other]\r\nnameServerPort=1\r\n[Server]\r\nnameServerURL=http://127.0.0.1/ns\r\nnameServerPort="
          << srvCore.boundPort() << "\r\n";
    }
    std::vector<std::string> asked;
    core.hooks.configString = [&](const char* file, const char* section, const char* key, const char* def) {
        asked.push_back(std::string(file) + ":" + section + ":" + key);
        return vorsk::readIniValue(path, section, key, def);
    };
    Connection3* c = connect("lobbyServer", cli);
    ASSERT_TRUE(until([&] { return cli.count("up") == 1; }));
    EXPECT_EQ(asked, (std::vector<std::string>{"config.txt:Server:nameServerURL", "config.txt:Server:nameServerPort"}));
    c->sendMessage(new std::string("hello"), 0, true);
    ASSERT_TRUE(until([&] { return cli.count("text") == 1; }));
    EXPECT_EQ(cli.events.back(), "text 0 hello");
}

TEST(IniValue, BoundedReads)
{
    std::string path = ::testing::TempDir() + "/net_ini.txt";
    {
        std::ofstream f(path);
        f << "[Server]\nnameServerURL = example.org\n" << std::string(10000, 'x') << "\nnameServerPort=99\n";
    }
    EXPECT_EQ(vorsk::readIniValue(path, "Server", "nameServerURL", "d"), "example.org");
    EXPECT_EQ(vorsk::readIniValue(path, "Server", "nameServerPort", "d"), "99");
    EXPECT_EQ(vorsk::readIniValue(path, "Server", "missing", "d"), "d");
    EXPECT_EQ(vorsk::readIniValue(path + ".none", "Server", "nameServerURL", "d"), "d");
}

} // namespace

#include "auth.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pair_test_unit {

namespace {

// A fake server that records what a connecting client sends: a player's
// password must not reach it in any form, a server name's key only as a proof.
TEST(Tcp, PlayerKeyNeverLeavesTheProcess)
{
    int lfd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    listen(lfd, 8);
    socklen_t len = sizeof a;
    getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    int port = ntohs(a.sin_port);
    const struct {
        const char* name;
        const char* key;
        const char* proofKey;
    } cases[] = {{"alice", "hunter2", ""}, {"#Lobby", "Qvantorp", "Qvantorp"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Core core(vorsk::Mode::online);
        core.setNameServer("127.0.0.1", port);
        MessageFactory codec;
        Recorder cli;
        Connection3* c = core.newConnection();
        c->setName(k.name);
        c->setKey(k.key);
        c->connect("svc", &cli, &codec, &cli, 0, 0);
        std::string seen; // every byte the client sent, over both sockets
        auto serve = [&](const std::function<void(int, vorsk::FrameReader&)>& talk) {
            int fd = -1;
            ASSERT_TRUE(pumpUntil({&core}, [&] {
                fd = accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK);
                return fd >= 0;
            }));
            vorsk::FrameReader in(4096);
            talk(fd, in);
            close(fd);
        };
        auto next = [&](int fd, vorsk::FrameReader& in, uint8_t& type, std::string& payload) {
            uint32_t rid;
            return pumpUntil({&core}, [&] {
                char buf[512];
                ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n > 0) {
                    seen.append(buf, size_t(n));
                    in.append(buf, size_t(n));
                }
                return in.next(type, rid, payload) == vorsk::FrameReader::gotFrame;
            });
        };
        auto reply = [](int fd, uint8_t type, const std::string& payload) {
            std::string f;
            vorsk::appendFrame(f, type, 0, payload);
            ASSERT_EQ(send(fd, f.data(), f.size(), MSG_NOSIGNAL), ssize_t(f.size()));
        };
        serve([&](int fd, vorsk::FrameReader& in) { // the name server
            uint8_t type;
            std::string p;
            ASSERT_TRUE(next(fd, in, type, p));
            ASSERT_EQ(type, vorsk::fLookup);
            std::string r(1, '\1');
            vorsk::putStr(r, "127.0.0.1");
            vorsk::putBE16(r, uint16_t(port));
            reply(fd, vorsk::fLookupReply, r);
        });
        serve([&](int fd, vorsk::FrameReader& in) { // the service
            uint8_t type;
            std::string p;
            ASSERT_TRUE(next(fd, in, type, p));
            ASSERT_EQ(type, vorsk::fHello);
            std::string nonce = vorsk::makeNonce();
            reply(fd, vorsk::fChallenge, nonce);
            ASSERT_TRUE(next(fd, in, type, p));
            ASSERT_EQ(type, vorsk::fProof);
            EXPECT_EQ(p, vorsk::makeProof(k.proofKey, nonce, k.name, "svc"));
            std::string w(1, '\0');
            vorsk::putStr(w, "svc@fake");
            reply(fd, vorsk::fWelcome, w);
            ASSERT_TRUE(pumpUntil({&core}, [&] { return cli.count("up") == 1; }));
        });
        EXPECT_EQ(seen.find(k.key), std::string::npos);
        c->release();
    }
    close(lfd);
}

} // namespace

namespace {

TEST(InProcess, ProfileMapsServicesToModules)
{
    Core core(vorsk::Mode::offline);
    core.hooks.serviceTable = [](const std::string& service) {
        if (service == "lobby")
            return std::string("Hallmoot3");
        if (service == "evil")
            return std::string("../x");
        return std::string();
    };
    std::vector<std::string> started;
    core.hooks.startServerModule = [&](const std::string& module) {
        started.push_back(module);
        return false;
    };
    MessageFactory codec;
    for (const char* service : {"lobby", "evil", "plain"}) {
        Recorder cli;
        Connection3* c = core.newConnection();
        c->setName("p");
        c->connect(service, &cli, &codec, &cli, 0, 0);
        ASSERT_TRUE(pumpUntil({&core}, [&] { return cli.count("failed") == 1; }));
        c->release();
    }
    EXPECT_EQ(started, (std::vector<std::string>{"Hallmoot3", "evil", "plain"}));
}

} // namespace

namespace {

TEST_F(TcpPair, HostNamesResolveToTheIPv4Listener)
{
    Recorder srv, cli;
    ASSERT_TRUE(listen("svc", srv));
    findServerAt("localhost");
    connect("svc", cli);
    ASSERT_TRUE(until([&] { return cli.count("up") + cli.count("failed") == 1; }));
    EXPECT_EQ(cli.events[0], "up 0");
}

} // namespace

namespace {

TEST_F(TcpPair, HostTableAnswersOtherServiceNames)
{
    srvCore.hooks.serviceTable = [](const std::string& service) {
        return service == "lobbyServer" ? std::string("Hallmoot3") : std::string();
    };
    Recorder srv, cli, other;
    ASSERT_TRUE(listen("Hallmoot3", srv));
    findServerAt("127.0.0.1");
    Connection3* c = core.newConnection();
    c->setName("#Lobby");
    c->setKey("Qvantorp");
    c->connect("lobbyServer", &cli, &codec, &cli, 0, 0);
    connect("downloadServer", other);
    ASSERT_TRUE(until([&] { return cli.count("up") == 1 && srv.up.size() == 1 && other.events.size() == 1; }));
    EXPECT_TRUE(srv.up[0]->isTrusted()); // the proof was made for the name the client asked for
    EXPECT_EQ(other.events[0], "failed 1");
}

} // namespace

} // namespace pair_test_unit
