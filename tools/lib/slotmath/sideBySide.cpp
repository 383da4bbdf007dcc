/*
 * Runs numbered pieces of work either one after another in the calling process or each in a forked
 * child that sends its result back through a pipe. In the forked case the parent polls the pipes
 * of the running children, collects bytes until a pipe ends, then reaps that child and decodes
 * what it sent. Results wait in a slot per piece, so ended follows the order of finishing while
 * done follows the order of the pieces.
 */
#include "sideBySide.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace slotmath {

namespace {

struct child {
    pid_t pid = -1;
    int fd = -1;
    std::size_t piece = 0;
    std::string out;
};

// The child's end: status first (4 bytes), then the text; a child that
// dies before writing them is reported by its wait status.
[[noreturn]] void runChild(int fd, std::size_t piece, sideBySide const& run)
{
    pieceResult r;
    try {
        r = run.work(piece);
    } catch (std::exception const& e) {
        r = {1, std::string("failed: ") + e.what()};
    } catch (...) {
        r = {1, "failed"};
    }
    // The status goes as raw bytes, which finish copies back into the same type; both ends are the
    // same program, so the layout agrees.
    std::string all(reinterpret_cast<char const*>(&r.status), sizeof r.status);
    all += r.text;
    std::size_t at = 0;
    while (at < all.size()) {
        ssize_t n = ::write(fd, all.data() + at, all.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(1);
        at += std::size_t(n);
    }
    // No destructors or exit handlers: they belong to the parent.
    _exit(0);
}

bool start(std::size_t piece, sideBySide const& run, std::vector<child>& running)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    std::fflush(nullptr); // nothing buffered is written twice
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        for (child const& c : running)
            ::close(c.fd);
        runChild(fds[1], piece, run);
    }
    ::close(fds[1]);
    // The parent's copy of the write end is closed by now, so children forked later cannot inherit
    // it and nothing in the parent keeps the pipe open after this child ends.
    running.push_back({pid, fds[0], piece, {}});
    return true;
}

double seconds(timeval const& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double cpuSeconds(rusage const& u)
{
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

pieceResult finish(child& c)
{
    ::close(c.fd);
    int status = 0;
    rusage used{};
    while (::wait4(c.pid, &status, 0, &used) < 0 && errno == EINTR) {
    }
    pieceResult r;
    if (WIFSIGNALED(status)) {
        r = {1, std::string("died of signal ") + std::to_string(WTERMSIG(status))};
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || c.out.size() < sizeof r.status) {
        r = {1, "ended without a result"};
    } else {
        std::memcpy(&r.status, c.out.data(), sizeof r.status);
        r.text = c.out.substr(sizeof r.status);
    }
    r.cpuSeconds = cpuSeconds(used);
    return r;
}

bool inThisProcess(std::size_t count, sideBySide const& run)
{
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        pieceResult r = run.work(i);
        ::getrusage(RUSAGE_SELF, &after);
        // RUSAGE_SELF counts from the start of the process, so the piece's share is the difference
        // of two readings.
        r.cpuSeconds = cpuSeconds(after) - cpuSeconds(before);
        ok = ok && r.status == 0;
        if (run.ended)
            run.ended(i, r, i + 1);
        if (run.done)
            run.done(i, r);
    }
    return ok;
}

} // namespace

bool runSideBySide(std::size_t count, sideBySide const& run)
{
    if (run.jobs <= 1)
        return inThisProcess(count, run);
    std::vector<pieceResult> results(count);
    std::vector<bool> ready(count, false);
    std::vector<child> running;
    std::size_t next = 0, shown = 0, endedCount = 0;
    bool ok = true;
    auto end = [&](std::size_t piece, pieceResult r) {
        ok = ok && r.status == 0;
        ++endedCount;
        if (run.ended)
            run.ended(piece, r, endedCount);
        results[piece] = std::move(r);
        ready[piece] = true;
    };
    while (shown < count) {
        while (next < count && running.size() < std::size_t(run.jobs)) {
            std::size_t piece = run.startOrder.size() == count ? run.startOrder[next] : next;
            // A piece that cannot start takes no slot in running, so its failure is recorded and
            // the loop goes straight on to the next.
            if (!start(piece, run, running))
                end(piece, {1, std::string("could not be started: ") + std::strerror(errno)});
            ++next;
        }
        if (!running.empty()) {
            std::vector<pollfd> polls;
            for (child const& c : running)
                polls.push_back({c.fd, POLLIN, 0});
            if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR)
                return false;
            // Walking down from the last index lets erase drop entry k without shifting the lower
            // ones, which must still line up with polls.
            for (std::size_t k = running.size(); k-- > 0;) {
                if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buf[65536];
                ssize_t n = ::read(running[k].fd, buf, sizeof buf);
                if (n < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
                if (n > 0) {
                    running[k].out.append(buf, std::size_t(n));
                    continue;
                }
                // Zero bytes means the child's end of the pipe is closed, so its output is
                // complete; a read error other than the two above ends the piece too.
                std::size_t piece = running[k].piece;
                pieceResult r = finish(running[k]);
                running.erase(running.begin() + long(k));
                end(piece, std::move(r));
            }
        }
        // If piece 2 ends first, its result stays in results until 0 and 1 have been shown, then
        // follows piece 1 in the same sweep.
        while (shown < count && ready[shown]) {
            if (run.done)
                run.done(shown, results[shown]);
            results[shown] = {};
            ++shown;
        }
    }
    return ok;
}

int availableCores()
{
    cpu_set_t set;
    // The affinity mask counts only the cores this process is allowed, which can be fewer than
    // those online; the online count is the fallback.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

} // namespace slotmath
