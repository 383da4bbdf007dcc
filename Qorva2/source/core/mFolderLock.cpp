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

std::string holderOf(const std::string& path)
{
    int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (f < 0)
        return std::string();
    std::string pid = holderOf(f);
    ::close(f);
    return pid;
}

std::string heldBy(const std::string& what, const std::string& pid)
{
    return what + " is held by another process" + (pid.empty() ? std::string() : " (process " + pid + ")");
}

} // namespace

bool mFolderLock::take(const std::string& folder, const char* name, std::string& why)
{
    if (fd >= 0)
        return true;
    const std::string file = folder + "/" + name;
    takenOver.clear();
    // The folder first: its lock holds even when the lock file was deleted
    // under a running holder.
    int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) {
        why = "cannot open " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(d, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(d);
        if (err == EWOULDBLOCK) {
            why = heldBy(folder, holderOf(file));
            return false;
        }
        // A file system without locks on folders: the lock file alone.
        d = -1;
    }
    // O_NOFOLLOW: a link planted in the folder must not make us truncate
    // another file.
    int f = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) {
        why = "cannot open " + file + ": " + std::strerror(errno);
        if (d >= 0)
            ::close(d);
        return false;
    }
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        why = err == EWOULDBLOCK ? heldBy(file, holderOf(f)) : "cannot lock " + file + ": " + std::strerror(err);
        ::close(f);
        if (d >= 0)
            ::close(d);
        return false;
    }
    // A release empties and removes the file: an id still in it is that of
    // a process that ended while holding the folder.
    if (std::string stale = holderOf(f); !stale.empty() && stale != std::to_string(long(::getpid())))
        takenOver =
            "took over the data folder " + folder + " from process " + stale + ", which ended without releasing it";
    char text[32];
    int n = std::snprintf(text, sizeof text, "%ld\n", long(::getpid()));
    if (::ftruncate(f, 0) != 0 || ::pwrite(f, text, size_t(n), 0) != n) {
        why = "cannot write " + file + ": " + std::strerror(errno);
        ::close(f);
        if (d >= 0)
            ::close(d);
        return false;
    }
    ::fchmod(f, 0600);
    fd = f;
    folderFd = d;
    path = file;
    return true;
}

void mFolderLock::release()
{
    if (fd < 0)
        return;
    // The file goes while the folder is still locked, so that no other
    // process can take the folder and have its file removed; it is emptied
    // first, so that a stale number is never shown should the removal fail.
    [[maybe_unused]] int cleared = ::ftruncate(fd, 0);
    ::unlink(path.c_str());
    ::close(fd);
    fd = -1;
    if (folderFd >= 0)
        ::close(folderFd);
    folderFd = -1;
}

} // namespace Qor
