// The whole system end to end: the lobby client in its window, driven by a
// play file (foyerly_player), enters the slots game, chooses a machine,
// spins and goes back. Online it plays against the server host while a
// second player in the lobby hears its line; offline it is one process
// with the one-game list. Then the pictures it took and the per-player
// file the slots server kept are read.
#include <gtest/gtest.h>

#include <Connection3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "MessageFactory.h"
#include "hostOverTcp.h"
#include "lobbyPeer.h"
#include "lobbyServerCodec.h"
#include "playerFile.h"

extern "C" char** environ;

namespace e2e_test_unit {

using namespace lobbyServerNS;

namespace {

std::string const kSource = QV_SOURCE_DIR;

// A child program with its output in a file and its exit status.
class childProgram {
public:
    bool start(std::vector<std::string> args, std::vector<std::string> const& env, std::string const& out)
    {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            std::string name = v.substr(0, v.find('='));
            bool replaced = name == "SDL_VIDEODRIVER";
            for (auto const& mine : env)
                replaced = replaced || mine.compare(0, name.size() + 1, name + "=") == 0;
            if (!replaced)
                vars.push_back(v);
        }
        vars.insert(vars.end(), env.begin(), env.end());
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        int r = posix_spawnp(&pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        return r == 0;
    }
    // Runs `step` until the child ends; its status. The play's every wait
    // ends it at the tests' wait deadline when its event does not come; a
    // child that hangs is ended with this test by the CTest timeout.
    int wait(std::function<void()> const& step)
    {
        for (;;) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
            }
            step();
        }
    }
    ~childProgram()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    pid_t pid = -1;
};

using lobbyPeer = testkit::lobbyPeer<tag_lobbyChat, tag_lobbyReady, tag_lobbyUser2>;

std::string shotOf(std::string const& dir, char const* name)
{
    return testkit::readFile(dir + "/" + name);
}

// What must hold after either run: the pictures of the second visit equal
// those of the first (drawn from the stored record), the player's record
// holds three spins more than a new player's on machine 1001 within the
// bankroll, and no error was logged.
void checkRun(std::string const& prefs, std::string const& shots, std::string const& printed)
{
    for (char const* shot : {"floor.png", "machine.png"})
        EXPECT_FALSE(shotOf(shots, shot).empty()) << shot;
    for (auto const& [first, second] : {std::pair{"credit.png", "credit2.png"}, {"bankroll.png", "bankroll2.png"}}) {
        EXPECT_FALSE(shotOf(shots, first).empty()) << first;
        EXPECT_TRUE(shotOf(shots, first) == shotOf(shots, second)) << first << " and " << second << " in " << shots;
    }
    int version = 0, emptyNames = 0;
    std::vector<slotsServerNS::PlayerRecord> records;
    ASSERT_EQ(slotsServerNS::parsePlayerFile(testkit::readFile(prefs + "/wubrikol/druvslots.db"), version, records,
                                             emptyNames),
              slotsServerNS::playerFileState::ok);
    auto ann = std::find_if(records.begin(), records.end(), [](auto const& r) { return r.name == "ann"; });
    ASSERT_NE(ann, records.end());
    EXPECT_EQ(ann->words[slotsServerNS::pwSpins], 4) << "a new player's count is 1: three spins reached the server";
    EXPECT_EQ(ann->words[slotsServerNS::pwMachine], 1001);
    std::int64_t const credits =
        std::int64_t(ann->words[slotsServerNS::pwCredits]) * ann->words[slotsServerNS::pwDenomination];
    std::int64_t const bankroll =
        std::int64_t(ann->words[slotsServerNS::pwBillions]) * 1000000000 + ann->words[slotsServerNS::pwBankroll];
    EXPECT_GT(credits, 0);
    EXPECT_LE(credits, bankroll);
    for (std::string const& log :
         {printed, testkit::readFile(prefs + "/foyerly_player.log"), testkit::readFile(prefs + "/serverhost.log")})
        EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;
}

class E2eOnline : public testkit::HostOverTcp {
protected:
    E2eOnline() : HostOverTcp({"addon3play.txt", "", "qve2e", "client_tests"}) {}
    void SetUp() override
    {
        HostOverTcp::SetUp();
        prefs = host.dir + "/config/Tavrel";
        testkit::writeFile(prefs + "/Lobby/addon3play.txt",
                           testkit::readFile(kSource + "/content/tests/addon3play.txt"));
        testkit::writeFile(prefs + "/serverhost.pref", std::string("[Vorsk]\nlistenAddress=127.0.0.1\nserverKeys=") +
                                                           kHostKey + "\n[Vorsk Services]\nlobbyServer=Hallmoot3\n");
    }
    void TearDown() override
    {
        bob.leave();
        net.unload();
        HostOverTcp::TearDown();
    }
    // Bob in the lobby before Ann comes.
    void bobIn()
    {
        ASSERT_TRUE(net.load("Vorsk3OL"));
        ASSERT_TRUE(bob.join(net, "bob", Qor::mApp::app->getProfileString("Lobby", "connectionKey", "vintoliber"),
                             host.printed));
    }

    std::string prefs;
    testkit::NetLibrary net;
    lobbyPeer bob;
};

TEST_F(E2eOnline, AnnPlaysThreeSpinsAndComesBackToTheSameMachine)
{
    int port = startHost({"--port", "0", "Hallmoot3", "Spindrel"});
    ASSERT_GT(port, 0);
    testkit::writeFile(prefs + "/config.txt",
                       "[Server]\nnameServerURL=127.0.0.1\nnameServerPort=" + std::to_string(port) + "\n");
    bobIn();
    std::string const shots = host.dir + "/shots";
    childProgram player;
    ASSERT_TRUE(player.start({kSource + "/scripts/xvfb-exec", "-s", "-screen 0 1024x768x24",
                              exeDir() + "/foyerly_player", kSource + "/content/tests/e2e.play", "--shots", shots},
                             {"TAVREL_HOME=" + host.dir, "SDL_AUDIODRIVER=dummy"}, host.dir + "/player.txt"));
    int status = player.wait([] { Qor::mApp::app->handleEvent(); });
    std::string const printed = testkit::readFile(host.dir + "/player.txt");
    ASSERT_EQ(status, 0) << printed << host.printed;
    // The lobby line reaches the other player as a lobby chat record.
    EXPECT_EQ(qvIdOf<tag_lobbyChat>.wire, 1002u);
    EXPECT_TRUE(bob.heard("ann: hello from ann")) << ::testing::PrintToString(bob.lines);
    // The player's slots connection closed: the server saved the record.
    EXPECT_NE(testkit::readFile(prefs + "/serverhost.log").find("Got a USER3 message from \"ann\""), std::string::npos);
    checkRun(prefs, shots, printed);
}

TEST(E2eOffline, AnnPlaysAloneAndTheSecondLoginReloadsHerMachine)
{
    std::string const home = testkit::makeTempDir("qve2eoff");
    ASSERT_FALSE(home.empty());
    std::string const prefs = home + "/config/Tavrel";
    testkit::writeFile(prefs + "/Lobby/addon3slots.txt", testkit::readFile(kSource + "/content/tests/addon3slots.txt"));
    std::string const shots = home + "/shots";
    childProgram player;
    ASSERT_TRUE(
        player.start({exeDir() + "/foyerly_player", kSource + "/content/tests/e2e_offline.play", "--shots", shots},
                     {"TAVREL_HOME=" + home, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, home + "/player.txt"));
    int status = player.wait([] { usleep(20000); });
    std::string const printed = testkit::readFile(home + "/player.txt");
    ASSERT_EQ(status, 0) << printed;
    // The floor as the headless frame draws it.
    std::string const golden = kSource + "/content/tests/golden/e2e/floor.png";
    if (std::getenv("QV_GOLDEN_UPDATE"))
        testkit::writeFile(golden, shotOf(shots, "floor.png"));
    EXPECT_TRUE(shotOf(shots, "floor.png") == testkit::readFile(golden)) << "see " << shots << "/floor.png";
    checkRun(prefs, shots, printed);
    std::error_code ec;
    if (!HasFailure())
        std::filesystem::remove_all(home, ec);
}

} // namespace

} // namespace e2e_test_unit

// The online run needs a virtual X server: without Xvfb the program
// reports itself skipped (77) when asked for it with --xvfb.
int main(int argc, char** argv)
{
    std::vector<char*> args;
    bool needX = false;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--xvfb")
            needX = true;
        else
            args.push_back(argv[i]);
    }
    if (needX && std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        std::puts("Xvfb is not installed: skipped");
        return 77;
    }
    int n = int(args.size());
    args.push_back(nullptr); // the flags' parser moves the end marker too
    ::testing::InitGoogleTest(&n, args.data());
    return RUN_ALL_TESTS();
}
