// The server host as a separate program: it loads a server module by name,
// serves clients over TCP (its port answers the name-server look-up too), and
// stops cleanly on SIGTERM after running the module's cleanup.
#include "harness.h"
#include "hostproc.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace vorsk;

TEST_F(Host, ServesAModuleAndStopsOnSigterm) {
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
    } who[] = {{"#Tester", "Marnivex", "yes"}, {"bob", "Marnivex", "no"}, {"#Tester", "Qvantorp", "yes"}};
    std::vector<std::unique_ptr<Client>> clients;
    for (auto& w : who) {
        auto c = std::make_unique<Client>();
        c->conn = core.newConnection();
        c->conn->setName(w.name);
        c->conn->setKey(w.key);
        c->conn->connect("NetEcho", &c->rec, &codec, &c->rec, 0, 0);
        clients.push_back(std::move(c));
    }
    ASSERT_TRUE(pumpUntil({&core}, [&] {
        for (auto& c : clients)
            if (c->rec.count("up") != 1) return false;
        return true;
    }, 10000));
    for (size_t i = 0; i < clients.size(); ++i) {
        auto& c = clients[i];
        OwnedRec r(uint32_t(i), "over tcp");
        c->conn->sendMessage(42, r.get());
        c->conn->sendMessage(new std::string("trusted?"), 0, true);
        c->conn->sendMessage(new std::string("~!@text"), 0, true);
    }
    ASSERT_TRUE(pumpUntil({&core}, [&] {
        for (auto& c : clients)
            if (c->rec.events.size() < 4) return false;
        return true;
    }, 10000));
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
    ASSERT_TRUE(pumpUntil({&core}, [&] { return none.count("failed") == 1; }, 10000));
    EXPECT_EQ(none.events[0], "failed 1");

    EXPECT_EQ(readMark(), "");
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    EXPECT_EQ(readMark(), "cleanup");
    // The host logged its run, and no key is in its log.
    std::ifstream logFile(dir + "/config/Tavrel/serverhost.log");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("serverhost stopped"), std::string::npos) << log;
    EXPECT_EQ(log.find("Marnivex"), std::string::npos);
    EXPECT_EQ(log.find("Qvantorp"), std::string::npos);
    // The clients see the host go.
    EXPECT_TRUE(pumpUntil({&core}, [&] {
        for (auto& c : clients)
            if (c->rec.count("down") != 1) return false;
        return true;
    }, 10000));
}

TEST_F(Host, SecondHostOnABusyPortStops) {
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

TEST_F(Host, RefusesUnknownModulesAndBadNames) {
    EXPECT_EQ(start({"--port", "0", "NoSuchModule"}), 0);
    EXPECT_EQ(waitExit(), 1);
    EXPECT_EQ(start({"../evil"}), 0);
    EXPECT_EQ(waitExit(), 2);
}

} // namespace

namespace {

// One host holding two servers: both are found through its one port, and a
// server reaches the other inside the host, trusted by its server key.
TEST_F(Host, TwoModulesInOneHost) {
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
    ASSERT_TRUE(pumpUntil({&core}, [&] { return one.count("up") == 1 && two.count("up") == 1; }, 10000));
    a->sendMessage(new std::string("to one"), 0, true);
    b->sendMessage(new std::string("peer?"), 0, true);
    ASSERT_TRUE(pumpUntil({&core}, [&] { return one.count("text") == 1 && two.count("text") == 1; }, 10000));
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
