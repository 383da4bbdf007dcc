// Child processes and the tour's home folders (see programs.h).
#include "programs.h"

#include "testWait.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern "C" char** environ;

namespace playertour {

namespace fs = std::filesystem;

// args[0] must be a path, since posix_spawn does not search PATH. The child reads from /dev/null
// and writes both its outputs to `out`, which is emptied first.
bool child::start(std::vector<std::string> const& args, std::vector<std::string> const& env, std::string const& out,
                  int keepFd)
{
    if (args.empty())
        return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of descriptor 1: it makes errors share that open file and its
    // position, so the two streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    (void)keepFd; // inherited: the tour opens it without close-on-exec
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // The '=' stays in the name, so that "HOME=" does not match "HOMEDIR=x". With "DISPLAY=:5"
        // in `env`, an inherited "DISPLAY=:0" is left out and the child sees the name once.
        std::string const name = v.substr(0, v.find('=') + 1);
        bool replaced = false;
        for (auto const& mine : env)
            replaced = replaced || mine.compare(0, name.size(), name) == 0;
        if (!replaced)
            vars.push_back(v);
    }
    vars.insert(vars.end(), env.begin(), env.end());
    // posix_spawn takes pointers to writable text, hence the copy. The pointers stay good because
    // neither argCopy nor vars changes after they are taken, and each list must end with a null.
    std::vector<std::string> argCopy = args;
    std::vector<char*> argv, envp;
    for (auto& a : argCopy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    int const r = posix_spawn(&id, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (r != 0)
        id = -1;
    return r == 0;
}

double child::cpuSeconds() const
{
    if (id <= 0)
        return -1;
    std::string const stat = readFile("/proc/" + std::to_string(id) + "/stat");
    // The fields after the program's name, which ends with the last ')'.
    std::size_t const end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream in(stat.substr(end + 1));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    long const ticks = ::sysconf(_SC_CLK_TCK);
    // The fields count clock ticks: 250 and 50 at 100 ticks a second make 3 seconds.
    return ticks > 0 ? double(utime + stime) / double(ticks) : -1;
}

// Asking also collects a child that has ended. The id is then forgotten, so that no later signal
// reaches another process given the same number, and the exit status is dropped: a finish() after
// that returns -1.
bool child::running()
{
    if (id <= 0)
        return false;
    int st = 0;
    if (waitpid(id, &st, WNOHANG) == id) {
        id = -1;
        return false;
    }
    return true;
}

// Gives the exit code, 128 for a child ended by a signal, and -1 when there is none or the
// deadline passes. In that last case the child is left running.
int child::finish()
{
    auto const end = testwait::deadline();
    while (id > 0) {
        int st = 0;
        if (waitpid(id, &st, WNOHANG) == id) {
            id = -1;
            return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
        }
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

bool child::catches(int sig)
{
    if (!running())
        return false;
    std::istringstream in(readFile("/proc/" + std::to_string(id) + "/status"));
    std::string line;
    // SigCgt is a hexadecimal mask of the signals that have a handler, with signal n at bit n - 1.
    // Where SIGUSR1 is 10, that is bit 9, the mask 200.
    while (std::getline(in, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

void child::signal(int sig)
{
    // A child that ends right after this test keeps its process number until it is waited for, so
    // the signal cannot reach a stranger.
    if (running())
        kill(id, sig);
}

// Asks with SIGTERM, looks every 20 ms until the deadline, then kills. The waitpid after SIGKILL
// may block, as that signal cannot be caught, and it leaves no zombie behind.
void child::stop()
{
    if (!running())
        return;
    kill(id, SIGTERM);
    auto const end = testwait::deadline();
    while (std::chrono::steady_clock::now() < end) {
        if (!running())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(id, SIGKILL);
    waitpid(id, nullptr, 0);
    id = -1;
}

int freePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    // The address was zeroed, so the port asked for is 0 and the kernel picks a free one, which
    // getsockname reads back. The socket is closed before the return: the port was free when asked
    // for but is not reserved. A failure gives 0.
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// With -displayfd the server picks a free display number itself and writes it, with a newline, to
// the pipe once it is ready. Reading it is therefore also the wait for the start: "7" and a
// newline become ":7", and an empty string means failure.
std::string startXvfb(child& xvfb, int width, int height, std::string const& log)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    // Only the read end is closed in the child; the write end has to survive the exec, as its
    // number stands in the arguments.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string const screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    bool const started = xvfb.start(
        {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
        {}, log, fds[1]);
    // This copy must be closed before reading. Otherwise the pipe would still have a writer after
    // Xvfb died, and the wait would last its full time instead of ending at once.
    close(fds[1]);
    std::string number;
    if (started) {
        pollfd p{fds[0], POLLIN, 0};
        char buf[16];
        // The number may come in pieces, so reading goes on until the newline. The time limit
        // starts anew for each piece.
        while (poll(&p, 1, testwait::budgetMs()) > 0) {
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, std::size_t(n));
            if (number.find('\n') != std::string::npos)
                break;
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    return number.empty() ? std::string() : ":" + number;
}

// A file that cannot be opened reads as empty, with no error. Reading to the end of the stream
// also suits /proc, whose files report a size of 0.
std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(std::string const& path, std::string const& bytes)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

// Each call makes a new folder, so players under one parent do not share settings. An empty string
// means the folder could not be made.
std::string makeHome(std::string const& parent, std::string const& sourceDir, int port, int width, bool offline)
{
    std::error_code ec;
    fs::create_directories(parent, ec);
    std::string pattern = parent + "/home-XXXXXX";
    // mkdtemp writes the chosen letters over the X's in place, so it needs the string's own
    // buffer, and `pattern` holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        return {};
    std::string const home = pattern, prefs = home + "/config/Tavrel";
    fs::create_directories(prefs + "/Lobby", ec);
    fs::create_directories(home + "/data/Tavrel", ec);
    // A random server key of this host's own, as scripts/hostprofile makes one.
    std::string key;
    {
        std::ifstream rnd("/dev/urandom", std::ios::binary);
        char const* hex = "0123456789abcdef";
        // Sixteen random bytes become 32 hex digits, the high half first: the byte 167 is written
        // as "a7".
        for (int i = 0; i < 16; ++i) {
            unsigned char b = static_cast<unsigned char>(rnd.get());
            key += hex[b >> 4];
            key += hex[b & 15];
        }
    }
    std::string const pref = prefs + "/serverhost.pref";
    writeFile(pref, "[Vorsk]\nlistenAddress=127.0.0.1\nserverKeys=" + key + "\nport=" + std::to_string(port) +
                        "\n[Vorsk Services]\nlobbyServer=Hallmoot3\n");
    // The file holds the server key, so only its owner may read or write it.
    chmod(pref.c_str(), 0600);
    // Offline play gets no name server file at all; online, the client is pointed at the same
    // local port as the server above.
    if (!offline)
        writeFile(prefs + "/config.txt",
                  "[Server]\nnameServerURL=127.0.0.1\nnameServerPort=" + std::to_string(port) + "\n");
    writeFile(prefs + "/Lobby/addon3slots.txt", readFile(sourceDir + "/content/tests/addon3slots.txt"));
    // The resolution is a code, not a size: a width of 800 writes 2 and 1024 writes 4.
    writeFile(prefs + "/Foyerly.pref", "[Lobby]\nQuiet=1\nfullscreen=0\nresolution=" +
                                           std::string(width >= 1024 ? "4" : "2") + "\nsoundenabled=0\n");
    return home;
}

std::string exeDir()
{
    std::error_code ec;
    // Taken from the running program's own link, so it does not depend on the folder the tour was
    // started from. player::start looks for the client in this folder.
    return fs::read_symlink("/proc/self/exe", ec).parent_path().string();
}

} // namespace playertour
