// The libraries as a program of the framework uses them: loaded by plain name
// through the module loader, polled by the main loop. Offline, a connect
// loads the server module of the service; online, the client finds the
// server host through "config.txt".
#include "hostOverTcp.h"
#include "sourceEnvironment.h"
#include "testcodec.h"

#include "mApp.h"
#include "mFile.h"
#include "mIniFile.h"
#include "mModule.h"
#include "mTimer.h"
#include "sysIFace.h"

#include <sys/resource.h>

#include <functional>

namespace library_test_unit {

// Its suite brings the framework application up itself.
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

namespace {

using testkit::loopUntil;

struct Rec : MessageListener3, ConnectionListener3 {
    virtual ~Rec() = default;
    std::vector<std::string> events;
    void onMessageReceived(std::string* text, Connection3*, unsigned long rid) override
    {
        events.push_back("text " + std::to_string(rid) + " " + *text);
    }
    int onMessageReceived(unsigned long id, void* rec, Connection3*, unsigned long rid) override
    {
        auto* r = static_cast<TestRec*>(rec);
        events.push_back("rec " + std::to_string(rid) + " " + std::to_string(id) + " " + std::to_string(r->seq));
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long rid, std::string const*) override
    {
        events.push_back("up " + std::to_string(rid));
    }
    void onConnectionFailed(int reason) override { events.push_back("failed " + std::to_string(reason)); }
    void onConnectionDropped(int reason, Connection3*, unsigned long rid) override
    {
        events.push_back("down " + std::to_string(reason) + " " + std::to_string(rid));
    }
};

// The framework application of this test program, made once.
class App : public Host {
public:
    static void SetUpTestSuite()
    {
        home = ::testing::TempDir() + "/netlibXXXXXX";
        ASSERT_NE(mkdtemp(home.data()), nullptr);
        setenv("TAVREL_HOME", home.c_str(), 1);
        setenv("NET_ECHO_MARK", (home + "/mark").c_str(), 1);
        Qor::mApp::internalInitQorva();
        self = new Qor::macModule(nullptr, nullptr, nullptr);
        Qor::mApp::app->internalSetAppModule(self, true);
        // The keys that make "#" peers trusted; the library has none of its own.
        Qor::mApp::app->setProfileString("Vorsk", "serverKeys", "Qvantorp,Marnivex");
    }
    static void TearDownTestSuite()
    {
        Qor::mApp::app->internalTerminate();
        self->release();
        Qor::mApp::internalTermQorva();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    // The echo module marks the home at its cleanup; the next test starts
    // with no mark of this one's.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove(home + "/mark", ec);
        Host::TearDown();
    }
    static std::string homeMark()
    {
        std::ifstream f(home + "/mark");
        std::string s;
        std::getline(f, s);
        return s;
    }
    static inline std::string home;
    static inline Qor::mModule* self = nullptr;
};

using NewConnection = Connection3* (*)();
using CleanupFn = void (*)();

TEST_F(App, OfflineConnectLoadsTheServerModule)
{
    Qor::mModule* net = Qor::mModule::load("Vorsk3");
    ASSERT_NE(net, nullptr);
    auto make = reinterpret_cast<NewConnection>(net->getEntryPoint("newConnection3"));
    auto cleanup = reinterpret_cast<CleanupFn>(net->getEntryPoint("Cleanup"));
    ASSERT_TRUE(make && cleanup);
    EXPECT_FALSE(Qor::mModule::findModule("NetEcho"));

    MessageFactory codec;
    Rec player, server;
    Connection3* c = make();
    c->setName("guest");
    c->setKey("password");
    c->connect("NetEcho", &player, &codec, &player, 0, 0);
    ASSERT_TRUE(loopUntil([&] { return !player.events.empty(); }));
    ASSERT_EQ(player.events[0], "up 0");
    EXPECT_TRUE(Qor::mModule::findModule("NetEcho"));
    Connection3* s = make();
    s->setName("#Lobby");
    s->setKey("Qvantorp");
    s->connect("NetEcho", &server, &codec, &server, 0, 0);
    ASSERT_TRUE(loopUntil([&] { return !server.events.empty(); }));
    ASSERT_EQ(server.events[0], "up 0");

    OwnedRec r(7, "offline");
    c->sendMessage(1055, r.get());
    c->sendMessage(new std::string("trusted?"), 0, true);
    s->sendMessage(new std::string("trusted?"), 0, true);
    ASSERT_TRUE(loopUntil([&] { return player.events.size() == 3 && server.events.size() == 2; }));
    EXPECT_EQ(player.events, (std::vector<std::string>{"up 0", "rec 0 1055 7", "text 0 no"}));
    EXPECT_EQ(server.events[1], "text 0 yes");

    // "Cleanup" ends the server module it started and every connection.
    EXPECT_EQ(homeMark(), "");
    cleanup();
    EXPECT_EQ(homeMark(), "cleanup");
    EXPECT_FALSE(Qor::mModule::findModule("NetEcho"));
    while (net->release() > 0) {
    }
}

// A program whose connections are idle sleeps in the library's poll: until
// the next due timer, or until a wake-up (what a signal sends), and spends
// next to no processor time meanwhile.
TEST_F(App, IdleMainLoopSleepsUntilATimerOrAWakeUp)
{
    Qor::mModule* net = Qor::mModule::load("Vorsk3");
    ASSERT_NE(net, nullptr);
    auto make = reinterpret_cast<NewConnection>(net->getEntryPoint("newConnection3"));
    auto cleanup = reinterpret_cast<CleanupFn>(net->getEntryPoint("Cleanup"));
    Connection3* c = make();
    struct Due : Qor::mTimer {
        explicit Due(bool* flag) : mTimer(300, false, nullptr, trezFine), fired(flag) {}
        void timerPopped(std::uint32_t) override { *fired = true; }
        bool* fired;
    };
    auto cpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    };
    for (int i = 0; i < 3; ++i)
        Qor::mApp::app->handleEvent(); // settle what the load queued
    bool fired = false;
    new Due(&fired);
    double cpu0 = cpuMs();
    auto start = std::chrono::steady_clock::now();
    int steps = 0;
    while (!fired && steps < 10000) {
        Qor::mApp::app->handleEvent();
        ++steps;
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(fired);
    EXPECT_GE(ms, 290);
    EXPECT_LT(ms, 900);   // on time, not at the end of a long sleep
    EXPECT_LT(steps, 50); // slept, did not spin
    EXPECT_LT(cpuMs() - cpu0, 100.0);
    // A wake-up ends a sleep at once; with nothing due the step then sleeps
    // its longest.
    Qor::mApp::sys->wakeUp();
    start = std::chrono::steady_clock::now();
    Qor::mApp::app->handleEvent();
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 200);
    start = std::chrono::steady_clock::now();
    Qor::mApp::app->handleEvent();
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 500);
    c->release();
    cleanup();
    while (net->release() > 0) {
    }
}

// A session that migrates on a record calls "Cleanup" and releases the
// library from inside the record handler; the poll step must survive it.
TEST_F(App, CleanupAndReleaseInsideACallback)
{
    Qor::mModule* net = Qor::mModule::load("Vorsk3");
    ASSERT_NE(net, nullptr);
    auto make = reinterpret_cast<NewConnection>(net->getEntryPoint("newConnection3"));
    auto cleanup = reinterpret_cast<CleanupFn>(net->getEntryPoint("Cleanup"));
    struct Migrating final : Rec {
        std::function<void()> onFirst;
        int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long rid) override
        {
            int r = Rec::onMessageReceived(id, rec, c, rid);
            if (onFirst) {
                auto f = std::move(onFirst);
                onFirst = nullptr;
                f();
            }
            return r;
        }
        using Rec::onMessageReceived;
    } player;
    MessageFactory codec;
    const int decodedBefore = testcodec::decodedCount, releasedBefore = testcodec::releasedCount;
    Connection3* c = make();
    c->setName("guest");
    c->connect("NetEcho", &player, &codec, &player, 0, 0);
    ASSERT_TRUE(loopUntil([&] { return !player.events.empty(); }));
    bool migrated = false;
    player.onFirst = [&] {
        c->disconnect(0);
        c->release();
        cleanup();
        while (net->release() > 0) {
        }
        migrated = true;
    };
    for (uint32_t i = 0; i < 3; ++i) {
        OwnedRec r(i, "m");
        c->sendMessage(1, r.get());
    }
    ASSERT_TRUE(loopUntil([&] { return migrated; }));
    EXPECT_EQ(player.events.size(), 2u); // the records behind it went with the library
    // The record whose handler ended everything still went back to the codec.
    EXPECT_EQ(testcodec::decodedCount - decodedBefore, 1);
    EXPECT_EQ(testcodec::releasedCount - releasedBefore, 1);
    EXPECT_EQ(homeMark(), "cleanup");
}

TEST_F(App, OnlineClientFindsTheHostThroughConfigFile)
{
    int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    ASSERT_TRUE(testkit::pointClientsAt(port));
    Qor::mModule* net = Qor::mModule::load("Vorsk3OL");
    ASSERT_NE(net, nullptr);
    auto make = reinterpret_cast<NewConnection>(net->getEntryPoint("newConnection3"));
    auto cleanup = reinterpret_cast<CleanupFn>(net->getEntryPoint("Cleanup"));
    ASSERT_TRUE(make && cleanup);
    MessageFactory codec;
    Rec player;
    Connection3* c = make();
    c->setName("guest");
    c->setKey("password");
    c->connect("NetEcho", &player, &codec, &player, 0, 0);
    EXPECT_TRUE(player.events.empty());
    ASSERT_TRUE(loopUntil([&] { return !player.events.empty(); }));
    ASSERT_EQ(player.events[0], "up 0");
    OwnedRec r(9, "online");
    c->sendMessage(8002, r.get());
    c->sendMessage(new std::string("trusted?"), 0, true);
    ASSERT_TRUE(loopUntil([&] { return player.events.size() == 3; }));
    EXPECT_EQ(player.events, (std::vector<std::string>{"up 0", "rec 0 8002 9", "text 0 no"}));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    ASSERT_TRUE(loopUntil([&] { return player.events.size() == 4; }));
    EXPECT_EQ(player.events[3], "down 1 0");
    c->disconnect(0);
    cleanup();
    while (net->release() > 0) {
    }
}

} // namespace

} // namespace library_test_unit
