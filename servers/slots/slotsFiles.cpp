/*
 * Finds, reads, replaces and clears up files in one data folder. The folder and the scratch flag
 * are shared by the whole file without a lock, and paths are built from them at each call, so
 * setSlotsDataDir belongs before the other calls. Failures come back as return values, with the
 * system's reason in why where a caller can use it.
 */
#include "slotsFiles.h"

#include <mSafeSave.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

std::string dataDir = "wubrikol";
bool scratchDir = false;

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool exists(const std::string& path)
{
    // lstat does not follow links, so a link to nowhere still counts as a name in use.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

void setSlotsDataDir(const std::string& dir, bool scratch)
{
    // An empty folder name would turn "name" into "/name", at the root of the file system.
    dataDir = dir.empty() ? std::string(".") : dir;
    scratchDir = scratch;
}

bool slotsDataIsScratch()
{
    return scratchDir;
}

const std::string& slotsDataDir()
{
    return dataDir;
}

std::string slotsDataPath(const char* name)
{
    return dataDir + "/" + name;
}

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
    // The spare byte lets the read that finds the end run without growing the buffer: a 100-byte
    // file gets 101 bytes, the first read can take 100 and the next returns 0. It also keeps the
    // size above zero, so doubling works.
    out.resize(expect + 1);
    size_t have = 0;
    for (;;) {
        if (have == out.size())
            out.resize(out.size() * 2);
        ssize_t n = ::read(fd, &out[have], out.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The reason is taken before close, which may change errno.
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
    return Qor::replaceFile(path, bytes, why, mode, !scratchDir);
}

namespace {

// "<name>.tmp.<digits>.<digits>.<8 hex digits>", with a name before it.
bool saveLeftoverName(const std::string& n)
{
    // The last ".tmp." counts, so the name before it may contain one too. "a.tmp.12.3.0a1b2c3d"
    // leaves "12.3.0a1b2c3d", with its dots at 2 and 4.
    size_t at = n.rfind(".tmp.");
    if (at == std::string::npos || at == 0)
        return false;
    std::string tail = n.substr(at + 5);
    size_t dot1 = tail.find('.'), dot2 = dot1 == std::string::npos ? dot1 : tail.find('.', dot1 + 1);
    if (dot2 == std::string::npos)
        return false;
    auto all = [](const std::string& t, const char* set) {
        return !t.empty() && t.find_first_not_of(set) == std::string::npos;
    };
    std::string hex = tail.substr(dot2 + 1);
    return all(tail.substr(0, dot1), "0123456789") && all(tail.substr(dot1 + 1, dot2 - dot1 - 1), "0123456789") &&
           hex.size() == 8 && all(hex, "0123456789abcdef");
}

} // namespace

size_t removeSaveLeftovers()
{
    DIR* d = ::opendir(dataDir.c_str());
    if (!d)
        return 0;
    // Names are gathered first, so that the folder does not change while it is being read.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if (saveLeftoverName(e->d_name))
            names.push_back(e->d_name);
    ::closedir(d);
    size_t removed = 0;
    for (const std::string& n : names) {
        std::string path = slotsDataPath(n.c_str());
        struct stat st;
        // Only plain files: anything else is not a save's.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            srvLog("removed %s, left by a save that was cut short", path.c_str());
        } else {
            srvLog("ERROR: could not remove %s, left by a save that was cut short: %s", path.c_str(),
                   std::strerror(errno));
        }
    }
    return removed;
}

std::string moveAside(const std::string& path)
{
    for (int i = 0; i < 1000; ++i) {
        // Tries ".bad", then ".bad1" up to ".bad999". The check for a free name matters because
        // rename replaces an existing file.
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
