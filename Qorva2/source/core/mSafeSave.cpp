#include "mSafeSave.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qor {

namespace {

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= size_t(n);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A temporary name no other writer of the same file uses: two processes
// (or two saves in one) never open, unlink or rename each other's file.
// The name is created exclusively, so a clash only costs another draw.
int createTemp(const std::string& path, unsigned mode, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint32_t salt = 0;
        if (::getrandom(&salt, sizeof salt, GRND_NONBLOCK) != sizeof salt)
            salt = uint32_t(attempt) * 2654435761u;
        char tail[48];
        std::snprintf(tail, sizeof tail, ".tmp.%ld.%u.%08x", long(::getpid()), counter.fetch_add(1), unsigned(salt));
        temp = path + tail;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool replaceFile(const std::string& path, const std::string& bytes, std::string& why, unsigned mode, bool flush)
{
    std::string folder = folderOf(path);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        why = errnoText("mkdir");
        return false;
    }
    // Created afresh with mode, never inheriting looser bits from a file
    // that was there before.
    std::string temp;
    int fd = createTemp(path, mode, temp);
    if (fd < 0) {
        why = errnoText("open");
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok)
        why = errnoText("write");
    else if (flush && ::fsync(fd) != 0) {
        why = errnoText("fsync");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = errnoText("close");
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        why = errnoText("rename");
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (flush)
        syncFolder(folder);
    return true;
}

} // namespace Qor
