// The session against the built lobby module, loaded offline by the
// in-process networking library, on the manual clock.
#include "loginDialog.h"
#include "runState.h"
#include "sessionKit.h"

#include "mApp.h"

namespace lobby_test_unit {

using namespace sessionkit;
using testkit::advance;
using testkit::pump;

namespace {

using OfflineLobby = SessionTest;

// Finds a wire id anywhere among the recorded messages. Order and number are checked separately,
// from the positions and with std::count.
bool seen(unsigned long id)
{
    return std::find(records.begin(), records.end(), id) != records.end();
}

TEST_F(OfflineLobby, LogsInAnswersPingsAndStays)
{
    ASSERT_TRUE(addClient(false, "Ann", "", false));
    ASSERT_NE(client, nullptr);
    // The lobby's answers are delivered by pumping, so the records are looked at only after this.
    pump();
    ASSERT_TRUE(seen(lobbyMsg::lobbyReady.wire))
        << ::testing::PrintToString(records) << ::testing::PrintToString(texts);
    EXPECT_FALSE(seen(lobbyMsg::lobbyNeedUpgrade.wire)) << "the version from the program's resources";
    // Gives the position of an id's first record. An id that was not recorded gives
    // records.size(), a position behind all the recorded ones.
    auto order = [](unsigned long id) { return std::find(records.begin(), records.end(), id) - records.begin(); };
    EXPECT_LT(order(lobbyMsg::lobbyReady.wire), order(lobbyMsg::lobbyChatLevel.wire));
    EXPECT_LT(order(lobbyMsg::lobbyChatLevel.wire), order(lobbyMsg::lobbyGameList2.wire));
    EXPECT_EQ(client->chatLevel(), 1u);
    EXPECT_EQ(Qor::mApp::app->getProfileString("Lobby", "username", ""), std::string("Ann"));

    // The session pings every 5000 ms: none at 4999, the first at 5000, and the third at 15000
    // after another 10000.
    EXPECT_EQ(client->revPingsSent(), 0u);
    advance(4999);
    EXPECT_EQ(client->revPingsSent(), 0u);
    advance(1);
    EXPECT_EQ(client->revPingsSent(), 1u);
    advance(10000);
    EXPECT_EQ(client->revPingsSent(), 3u);

    // Three more minutes must pass without a message to the player or the loss of the connection.
    advance(180000);
    ASSERT_NE(client, nullptr);
    EXPECT_NE(client->connection(), nullptr);
    EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
    EXPECT_GT(std::count(records.begin(), records.end(), lobbyMsg::lobbyPing.wire), 4);
}

TEST_F(OfflineLobby, RejectedLoginsRestartTheLoginOnce)
{
    // The names go straight to addClient(), past the login dialog and its limit of 20 characters,
    // so that it is the lobby that refuses them.
    struct {
        std::string name;
    } const cases[] = {{std::string(64, 'n')}, {"#server"}};
    for (auto const& c : cases) {
        // The previous case left a message, one ask and a running restart; all three are reset so
        // that each case counts from zero.
        texts.clear();
        asks = 0;
        program().restartDone();
        ASSERT_TRUE(addClient(false, c.name.c_str(), "", false)) << c.name;
        pump();
        EXPECT_EQ(texts, std::vector<std::string>{"message:Your user name or password was incorrect."}) << c.name;
        ASSERT_NE(client, nullptr);
        // The session outlives the refusal by 500 ms: still there at 499, gone one later. The 2000
        // ms after that show that the login is asked for once, not again and again.
        advance(499);
        EXPECT_NE(client, nullptr);
        advance(1);
        EXPECT_EQ(client, nullptr) << c.name;
        EXPECT_TRUE(program().restarting());
        EXPECT_EQ(asks, 1);
        advance(2000);
        EXPECT_EQ(asks, 1);
        EXPECT_FALSE(Qor::mApp::app->isQuitRequested());
    }
}

TEST_F(OfflineLobby, CommandLineLogins)
{
    struct {
        char const* line;
        bool session;
        bool online;
        bool dialog;
    } const cases[] = {
        {"/u=Ann /s", true, false, false},
        {"/u=Ann /o", false, false, true},            // online needs a password: the dialog's turn
        {"/u=Ann /p=pw /o /kivo", true, true, false}, // the edition logs in at once, without the dialog
        {"/s", false, false, true},
    };
    for (auto const& c : cases) {
        endSession();
        std::string line = c.line;
        processCmdLineArg(&line);
        program().beginRestart();
        // True for both outcomes, a session started at once or a dialog shown, so the two lines
        // below tell them apart.
        EXPECT_TRUE(askOnline()) << c.line;
        EXPECT_EQ(client != nullptr, c.session) << c.line;
        EXPECT_EQ(run().conline != nullptr, c.dialog) << c.line;
        // Only the command-line record logs in before the login step, which
        // ends a restart.
        bool const commandLine = c.session && !c.online;
        EXPECT_EQ(program().restarting(), commandLine) << c.line;
        if (client) {
            EXPECT_EQ(client->isOnline(), c.online) << c.line;
            EXPECT_EQ(cmdLine().clP, nullptr) << "the record is used once: " << c.line;
        }
        program().restartDone();
    }
}

} // namespace

} // namespace lobby_test_unit
