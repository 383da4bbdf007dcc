// The built module, loaded offline by the in-process networking library
// when a client first connects to its service, with a manual clock.
#include "moduleKit.h"

using namespace lobbymod;

namespace {

class Offline : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        home() = makeHome("qvlobbymod");
        ASSERT_FALSE(home().empty());
        ::setenv("TAVREL_HOME", home().c_str(), 1);
        Qor::mApp::internalInitQorva();
        Qor::mApp::sys = new Qor::testIFace(1000);
        self = new Qor::macModule(nullptr, "lobbymodtest", nullptr);
        Qor::mApp::app->internalSetAppModule(self, true);
        writeFile(prefsPath("Lobby/addon3Module.txt"), kAddon);
        net = Qor::mModule::load("Vorsk3");
        ASSERT_NE(net, nullptr);
        make = reinterpret_cast<Connection3* (*)()>(net->getEntryPoint("newConnection3"));
        cleanup = reinterpret_cast<void (*)()>(net->getEntryPoint("Cleanup"));
        ASSERT_TRUE(make && cleanup);
    }
    static void TearDownTestSuite()
    {
        cleanup();
        while (net->release() > 0) {
        }
        Qor::mApp::app->internalTerminate();
        self->release();
        Qor::mApp::internalTermQorva();
        std::error_code ec;
        std::filesystem::remove_all(home(), ec);
    }
    static void pump(int n = 12)
    {
        for (int i = 0; i < n; ++i)
            Qor::mApp::app->handleEvent();
    }
    static void advance(uint32_t ms)
    {
        for (; ms >= 1000; ms -= 1000) {
            static_cast<Qor::testIFace*>(Qor::mApp::sys)->advance(1000);
            pump(4);
        }
    }
    static inline Qor::mModule* self = nullptr;
    static inline Qor::mModule* net = nullptr;
    static inline Connection3* (*make)() = nullptr;
    static inline void (*cleanup)() = nullptr;
};

TEST_F(Offline, ConnectLoadsTheModuleWhichLogsUsersIn)
{
    EXPECT_FALSE(Qor::mModule::findModule("Hallmoot3"));
    Client a(make());
    a.start();
    pump();
    ASSERT_TRUE(a.up) << ::testing::PrintToString(a.got);
    EXPECT_TRUE(Qor::mModule::findModule("Hallmoot3"));
    a.login("alice");
    pump();
    EXPECT_EQ(a.got, kLoginLines);

    // A second login of the name is refused, and dropped five seconds later.
    Client b(make());
    b.start();
    pump();
    b.login("ALICE");
    pump();
    ASSERT_EQ(b.got.size(), 1u);
    EXPECT_EQ(b.got[0].rfind("text You appear to be already logged into the lobby.", 0), 0u);
    advance(4000);
    EXPECT_FALSE(b.dropped);
    advance(1000);
    EXPECT_TRUE(b.dropped);
    EXPECT_FALSE(a.dropped);
    a.conn->disconnect(0);
    a.conn->release();
    b.conn->release();
    pump();
}

} // namespace
