// The built module, loaded offline by the in-process networking library
// when a client first connects to its service, with a manual clock.
#include "moduleKit.h"

namespace offline_test_unit {

using namespace lobbymod;

namespace {

class Offline : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        app.start("qvlobbymod", "lobbymodtest", true);
        writeFile(app.prefsPath("Lobby/addon3Module.txt"), kAddon);
        ASSERT_TRUE(net.load("Vorsk3"));
    }
    static void TearDownTestSuite()
    {
        net.unload();
        app.stop();
    }
    static Connection3* make() { return net.newConnection(); }

    static inline testkit::TestApp app;
    static inline testkit::NetLibrary net;
};

using testkit::advance;
using testkit::pump;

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
    EXPECT_EQ(b.got[0].rfind("text That user name is in use in the lobby now.", 0), 0u);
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

} // namespace offline_test_unit
