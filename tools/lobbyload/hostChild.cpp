// The child server host of a load run.
#include "hostChild.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "auth.h"

namespace lobbyload {

namespace {

// The host's servers trust each other by a key of its own: a fresh one.
std::string randomKey()
{
    std::string nonce = vorsk::makeNonce(), key;
    static const char hex[] = "0123456789abcdef";
    // The bytes are taken as unsigned, since a negative char would index outside the table. 0xA7
    // becomes "a7".
    for (unsigned char b : nonce) {
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

bool writeProfile(const std::string& dir)
{
    std::filesystem::create_directories(dir + "/config/Tavrel");
    std::ofstream f(dir + "/config/Tavrel/serverhost.pref");
    // The whole crowd comes from this one machine, its handshakes many at a
    // time: the caps on one address's connections (not yet logged in, and
    // all of them) must let them through; the host's share rule still holds.
    f << "[Vorsk]\nserverKeys=" << randomKey() << "\nmaxPendingPerAddress=0\nmaxPerAddress=0\n";
    // Flushing first brings a failed write into the stream state, which is then returned.
    return bool(f.flush());
}

} // namespace

bool HostChild::start(const std::string& program, const std::vector<std::string>& modules)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "lobbyloadXXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl holds the real folder name afterwards.
    if (!mkdtemp(tmpl.data()) || !writeProfile(tmpl)) {
        error_ = "cannot make the host's folder";
        return false;
    }
    dir_ = tmpl;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child, apart from the copy that becomes its
    // stdout.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    std::vector<std::string> args = {program, "--port", "0"};
    args.insert(args.end(), modules.begin(), modules.end());
    // The pointers lead into args, which must not change again before the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // This is the child's whole environment; nothing is inherited from the load tool.
    std::vector<std::string> env = {"TAVREL_HOME=" + dir_, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int st = posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    // With the write end closed here, read returns 0 once the child's side is gone, instead of
    // waiting on ourselves.
    out_ = fds[0];
    if (st != 0) {
        // Keeps stop() from signalling a process that never started.
        pid_ = -1;
        error_ = "cannot start " + program;
        return false;
    }
    std::string printed;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{out_, POLLIN, 0};
        poll(&p, 1, 100);
        char buf[512];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0)
            break;
        printed.append(buf, size_t(n));
        size_t at = printed.find("listening on port ");
        // The line may come in pieces. Waiting for its newline keeps a port such as 40123 from
        // being read as 401.
        if (at != std::string::npos && printed.find('\n', at) != std::string::npos) {
            // 18 is the length of "listening on port ".
            port_ = std::atoi(printed.c_str() + at + 18);
            return port_ > 0;
        }
    }
    error_ = "the host printed no port: " + printed;
    return false;
}

// Resets what it releases, so a second call, such as the destructor's, does nothing.
void HostChild::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int st = 0;
        // Up to 100 waits of 50 ms, about 5 seconds, before the kill.
        for (int i = 0; i < 100 && waitpid(pid_, &st, WNOHANG) == 0; ++i)
            usleep(50000);
        // A child already reaped in the loop gives -1 here, not 0, so its old pid is not killed.
        if (waitpid(pid_, &st, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &st, 0);
        }
        pid_ = -1;
    }
    if (out_ >= 0)
        ::close(out_);
    out_ = -1;
    if (!dir_.empty()) {
        // The error code form reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        dir_.clear();
    }
}

std::string serverhostBesideMe()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    // readlink adds no terminator, so the length is passed on.
    std::string p(buf, size_t(n));
    p = p.substr(0, p.rfind('/')) + "/serverhost";
    return access(p.c_str(), X_OK) == 0 ? p : "";
}

} // namespace lobbyload
