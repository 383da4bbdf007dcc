// The server host as a separate program: it loads a server module by name,
// serves clients over TCP (its port answers the name-server look-up too), and
// stops cleanly on SIGTERM after running the module's cleanup.
#include "harness.h"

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

std::string exeDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, size_t(n));
    return p.substr(0, p.rfind('/'));
}

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "/nethostXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        mark = dir + "/mark";
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
    // Starts the host; returns the port it prints.
    int start(std::vector<std::string> args) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        std::string exe = exeDir() + "/serverhost";
        args.insert(args.begin(), exe);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"TAVREL_HOME=" + dir, "NET_ECHO_MARK=" + mark, "SDL_VIDEODRIVER=dummy",
                                        "SDL_AUDIODRIVER=dummy"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        out = fds[0];
        fcntl(out, F_SETFL, O_NONBLOCK);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{out, POLLIN, 0};
            poll(&p, 1, 100);
            char buf[512];
            ssize_t n = read(out, buf, sizeof buf);
            if (n > 0) printed.append(buf, size_t(n));
            if (n == 0) break;
            size_t at = printed.find("listening on port ");
            if (at != std::string::npos && printed.find("log ", at) != std::string::npos)
                return std::atoi(printed.c_str() + at + 18);
        }
        return 0;
    }
    // Waits for the host to end; its exit status, or -1.
    int waitExit() {
        for (int i = 0; i < 200; ++i) {
            int st = 0;
            pid_t r = waitpid(pid, &st, WNOHANG);
            if (r == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
            }
            usleep(50000);
        }
        return -1;
    }
    std::string readMark() {
        std::ifstream f(mark);
        std::string s;
        std::getline(f, s);
        return s;
    }

    std::string dir, mark, printed;
    pid_t pid = -1;
    int out = -1;
};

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
    // The clients see the host go.
    EXPECT_TRUE(pumpUntil({&core}, [&] {
        for (auto& c : clients)
            if (c->rec.count("down") != 1) return false;
        return true;
    }, 10000));
}

TEST_F(Host, RefusesUnknownModulesAndBadNames) {
    EXPECT_EQ(start({"--port", "0", "NoSuchModule"}), 0);
    EXPECT_EQ(waitExit(), 1);
    EXPECT_EQ(start({"../evil"}), 0);
    EXPECT_EQ(waitExit(), 2);
}

} // namespace
