#include "slotsFiles.h"

#include <mSafeSave.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QV_SERVER_NS {

namespace {

std::string dataDir = "wubrikol";

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

void setSlotsDataDir(const std::string& dir) { dataDir = dir.empty() ? std::string(".") : dir; }

const std::string& slotsDataDir() { return dataDir; }

std::string slotsDataPath(const char* name) { return dataDir + "/" + name; }

fileRead readWholeFile(const std::string& path, std::string& out, std::string& why)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return fileRead::missing;
        why = errnoText("open");
        return fileRead::failed;
    }
    // Sized once from the file's length; a file that grows meanwhile is
    // still read to its end.
    struct stat st;
    size_t expect = ::fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    out.resize(expect + 1);
    size_t have = 0;
    for (;;) {
        if (have == out.size())
            out.resize(out.size() * 2);
        ssize_t n = ::read(fd, &out[have], out.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = errnoText("read");
            ::close(fd);
            out.clear();
            return fileRead::failed;
        }
        if (n == 0)
            break;
        have += size_t(n);
    }
    out.resize(have);
    ::close(fd);
    return fileRead::ok;
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string& why, unsigned mode)
{
    return Qor::replaceFile(path, bytes, why, mode);
}

std::string moveAside(const std::string& path)
{
    for (int i = 0; i < 1000; ++i) {
        std::string name = path + ".bad" + (i ? std::to_string(i) : std::string());
        if (exists(name))
            continue;
        if (::rename(path.c_str(), name.c_str()) != 0)
            return std::string();
        return name;
    }
    return std::string();
}

} // namespace QV_SERVER_NS
