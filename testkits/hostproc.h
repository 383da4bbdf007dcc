// Starts the server host as a child process for the tests, in a folder of
// its own that serves as its TAVREL_HOME (its profile, log and add-on files
// go under dir + "/config/Tavrel").
#ifndef QV_TESTKITS_HOSTPROC_H
#define QV_TESTKITS_HOSTPROC_H

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testWait.h"

inline std::string exeDir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string p(buf, size_t(n));
    return p.substr(0, p.rfind('/'));
}

class HostProcess {
public:
    HostProcess() = default;
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
    void init()
    {
        std::string tmpl = ::testing::TempDir() + "/qvhostXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        mark = dir + "/mark";
    }
    void finish()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            close(out);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Starts the host; returns the port it prints, or 0. The test modules
    // of the networking library write their marks where `mark` says.
    int start(std::vector<std::string> args)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        std::string exe = exeDir() + "/serverhost";
        args.insert(args.begin(), exe);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"TAVREL_HOME=" + dir, "NET_ECHO_MARK=" + mark, "NET_ECHO2_MARK=" + mark + "2",
                                        "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        out = fds[0];
        fcntl(out, F_SETFL, O_NONBLOCK);
        auto const end = testwait::deadline();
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
    // Waits for the host to end; its exit status, or -1 when it had not
    // ended by the tests' wait deadline.
    int waitExit()
    {
        int st = 0;
        if (!testwait::poll([&] { return waitpid(pid, &st, WNOHANG) == pid; }, 10))
            return -1;
        pid = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    }
    std::string readMark()
    {
        std::ifstream f(mark);
        std::string s;
        std::getline(f, s);
        return s;
    }

    std::string dir, mark, printed;
    pid_t pid = -1;
    int out = -1;
};

class Host : public ::testing::Test, public HostProcess {
protected:
    void SetUp() override { init(); }
    void TearDown() override { finish(); }
};

#endif
