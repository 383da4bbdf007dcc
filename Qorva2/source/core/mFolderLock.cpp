#include "mFolderLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qor {

namespace {

// The holder's process id as it wrote it, or "" when unreadable.
std::string holderOf(int fd)
{
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return std::string();
    std::string text(buf, size_t(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::string();
    return text;
}

} // namespace

bool mFolderLock::take(const std::string& folder, const char* name, std::string& why)
{
    if (fd >= 0)
        return true;
    const std::string path = folder + "/" + name;
    // O_NOFOLLOW: a link planted in the folder must not make us truncate
    // another file.
    int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            std::string pid = holderOf(f);
            why = path + " is held by another process" + (pid.empty() ? std::string() : " (process " + pid + ")");
        } else {
            why = "cannot lock " + path + ": " + std::strerror(err);
        }
        ::close(f);
        return false;
    }
    char text[32];
    int n = std::snprintf(text, sizeof text, "%ld\n", long(::getpid()));
    if (::ftruncate(f, 0) != 0 || ::pwrite(f, text, size_t(n), 0) != n) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        ::close(f);
        return false;
    }
    ::fchmod(f, 0600);
    fd = f;
    return true;
}

void mFolderLock::release()
{
    if (fd < 0)
        return;
    // The id goes first, so that a stale number is never shown for a free
    // folder; closing drops the lock.
    [[maybe_unused]] int cleared = ::ftruncate(fd, 0);
    ::close(fd);
    fd = -1;
}

} // namespace Qor
