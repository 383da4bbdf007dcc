// The built module in the server host, reached over TCP on loopback through
// the online networking library, as a lobby client reaches it.
#include "moduleKit.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mIniFile.h>

using namespace lobbymod;

extern char** environ;

namespace {

std::string exeDir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string p(buf, size_t(n));
    return p.substr(0, p.rfind('/'));
}

class OverTcp : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostHome = makeHome("qvlobbyhost");
        ASSERT_FALSE(hostHome.empty());
        writeFile(hostHome + "/config/Tavrel/Lobby/addon3Module.txt", kAddon);
        home() = makeHome("qvlobbytcp");
        ::setenv("TAVREL_HOME", home().c_str(), 1);
        Qor::mApp::internalInitQorva();
        self = new Qor::macModule(nullptr, "lobbytcptest", nullptr);
        Qor::mApp::app->internalSetAppModule(self, true);
    }
    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            close(out);
        Qor::mApp::app->internalTerminate();
        self->release();
        Qor::mApp::internalTermQorva();
        std::error_code ec;
        std::filesystem::remove_all(home(), ec);
        std::filesystem::remove_all(hostHome, ec);
    }
    // Starts "serverhost --port 0 Hallmoot3"; returns the port it prints.
    int startHost()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return 0;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        std::string exe = exeDir() + "/serverhost";
        std::vector<std::string> args = {exe, "--port", "0", "Hallmoot3"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"TAVREL_HOME=" + hostHome, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        out = fds[0];
        if (rc != 0)
            return 0;
        fcntl(out, F_SETFL, O_NONBLOCK);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{out, POLLIN, 0};
            poll(&p, 1, 100);
            char buf[512];
            ssize_t n = read(out, buf, sizeof buf);
            if (n > 0)
                printed.append(buf, size_t(n));
            if (n == 0)
                break;
            size_t at = printed.find("listening on port ");
            if (at != std::string::npos && printed.find("log ", at) != std::string::npos)
                return std::atoi(printed.c_str() + at + 18);
        }
        return 0;
    }
    bool loopUntil(const std::function<bool()>& pred)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Qor::mApp::app->handleEvent();
        }
        return true;
    }

    std::string hostHome, printed;
    pid_t pid = -1;
    int out = -1;
    Qor::mModule* self = nullptr;
};

TEST_F(OverTcp, LoginThroughTheServerHost)
{
    int port = startHost();
    ASSERT_GT(port, 0) << printed;
    {
        Qor::mIniFile ini("config.txt");
        ini.setStr("Server", "nameServerURL", "127.0.0.1");
        ini.setStr("Server", "nameServerPort", std::to_string(port).c_str());
        ASSERT_TRUE(ini.saveData());
    }
    Qor::mModule* net = Qor::mModule::load("Vorsk3OL");
    ASSERT_NE(net, nullptr);
    auto make = reinterpret_cast<Connection3* (*)()>(net->getEntryPoint("newConnection3"));
    auto cleanup = reinterpret_cast<void (*)()>(net->getEntryPoint("Cleanup"));
    ASSERT_TRUE(make && cleanup);
    {
        Client a(make());
        a.start();
        ASSERT_TRUE(loopUntil([&] { return a.up || !a.got.empty(); })) << printed;
        ASSERT_TRUE(a.up) << ::testing::PrintToString(a.got);
        a.login("tcpuser");
        ASSERT_TRUE(loopUntil([&] { return a.got.size() >= 3; }));
        EXPECT_EQ(a.got, kLoginLines);

        Client b(make());
        b.start();
        ASSERT_TRUE(loopUntil([&] { return b.up; }));
        b.login("TcpUser");
        ASSERT_TRUE(loopUntil([&] { return !b.got.empty(); }));
        EXPECT_EQ(b.got[0].rfind("text You appear to be already logged into the lobby.", 0), 0u);
        a.conn->disconnect(0);
        a.conn->release();
        b.conn->disconnect(0);
        b.conn->release();
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int st = 0;
    for (int i = 0; i < 200 && waitpid(pid, &st, WNOHANG) != pid; ++i)
        usleep(50000);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    pid = -1;
    cleanup();
    while (net->release() > 0) {
    }
    std::ifstream log(hostHome + "/config/Tavrel/serverhost.log");
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("PINGSTAT: user \"tcpuser\""), std::string::npos) << all;
}

} // namespace
