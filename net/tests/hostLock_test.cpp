// One server host per data folder, and a folder that is its owner's alone:
// a second host started on the folder of a running one stops with status 1
// and says which process holds it, the first serves on; once the first is
// killed the folder is free again. Whatever the umask it was started
// with, the host's folder is 0700 and the files it writes there 0600.
#include "harness.h"
#include "hostproc.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hostLock_test_unit {

namespace {

// Runs the host on `home` to its end; its exit status and what it printed
// on either stream.
int runToEnd(const std::string& home, std::vector<std::string> args, std::string& printed)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string exe = exeDir() + "/serverhost";
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string env = "TAVREL_HOME=" + home;
    char* envp[] = {env.data(), nullptr};
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        printed.append(buf, size_t(n));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string readAll(const std::string& path)
{
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST_F(Host, ASecondHostOnTheSameFolderStopsAndTheFirstServesOn)
{
    const mode_t oldMask = umask(0);
    const int port = start({"--port", "0", "NetEcho"});
    umask(oldMask);
    ASSERT_GT(port, 0) << printed;
    const std::string prefs = dir + "/config/Tavrel";
    EXPECT_EQ(readAll(prefs + "/serverhost.lock"), std::to_string(pid) + "\n");

    std::string second;
    EXPECT_EQ(runToEnd(dir, {"--port", "0", "NetEcho"}, second), 1);
    EXPECT_NE(second.find("in use by another host"), std::string::npos) << second;
    EXPECT_NE(second.find("(process " + std::to_string(pid) + ")"), std::string::npos) << second;
    EXPECT_EQ(second.find("listening"), std::string::npos) << second;
    EXPECT_EQ(readMark(), "") << "the second host entered no module";

    // The first still answers.
    vorsk::Core core(vorsk::Mode::online);
    core.setNameServer("127.0.0.1", port);
    MessageFactory codec;
    Recorder rec;
    Connection3* c = core.newConnection();
    c->setName("bob");
    c->connect("NetEcho", &rec, &codec, &rec, 0, 0);
    EXPECT_TRUE(pumpUntil({&core}, [&] { return rec.count("up") == 1; }));
    c->disconnect(0);

    // The host's folder and files, made under an empty umask.
    struct stat st {};
    ASSERT_EQ(stat(prefs.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* name : {"serverhost.log", "serverhost.lock"}) {
        ASSERT_EQ(stat((prefs + "/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }

    // Killed, the first leaves the folder free for the next host.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    waitpid(pid, nullptr, 0);
    pid = -1;
    const int again = start({"--port", "0", "NetEcho"});
    EXPECT_GT(again, 0) << printed;
}

// The lock is the folder's own: an operator who deletes the lock file under a
// running host does not let a second one in. A host killed with -9 leaves
// its file behind; the next one takes the folder over and says so in its
// log. A host that stops cleanly leaves no lock file to tempt anyone.
TEST_F(Host, DeletingTheLockFileLetsNoSecondHostInAndAKilledHostsLockIsTakenOver)
{
    const int port = start({"--port", "0", "NetEcho"});
    ASSERT_GT(port, 0) << printed;
    const std::string prefs = dir + "/config/Tavrel";
    ASSERT_EQ(::unlink((prefs + "/serverhost.lock").c_str()), 0);

    std::string second;
    EXPECT_EQ(runToEnd(dir, {"--port", "0", "NetEcho"}, second), 1);
    EXPECT_NE(second.find("in use by another host"), std::string::npos) << second;
    EXPECT_EQ(second.find("listening"), std::string::npos) << second;

    const pid_t first = pid;
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    waitpid(pid, nullptr, 0);
    pid = -1;
    // The killed host's lock file, as one that had never been deleted.
    std::ofstream(prefs + "/serverhost.lock") << first << "\n";
    close(out);
    out = -1;
    printed.clear();
    ASSERT_GT(start({"--port", "0", "NetEcho"}), 0) << printed;
    const std::string log = readAll(prefs + "/serverhost.log");
    const size_t line = log.find("took over the data folder ");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_NE(
        log.find("/config/Tavrel from process " + std::to_string(first) + ", which ended without releasing it", line),
        std::string::npos)
        << log;

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(prefs + "/serverhost.lock"));
}

} // namespace

} // namespace hostLock_test_unit
