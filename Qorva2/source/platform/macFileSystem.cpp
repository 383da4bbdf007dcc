// The POSIX file system: native paths (the framework path is the POSIX path),
// catalog queries, folders, renaming, enumeration, file types, the file copy
// and the user's preferences and application-support folders.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "macFile.h"
#include "mError.h"
#include "mUtil.h"

namespace Qor {

mFileSystem* mFileSystem::create()
{
    return new macFileSystem();
}

macFileSystem::macFileSystem() = default;
macFileSystem::~macFileSystem() = default;

void* macFileSystem::getMethod(uint32_t id)
{
    if (id == kFileInfoMethod)
        return reinterpret_cast<void*>(&macFileSystem::getFileInfo);
    return nullptr;
}

std::string macFileSystem::nativePath(char const* path)
{
    return path ? std::string(path) : std::string();
}

std::string macFileSystem::nativeToQorva(char const* native)
{
    return native ? std::string(native) : std::string();
}

bool macFileSystem::isAbsolutePath(char const* text)
{
    return text && text[0] == '/';
}

char const* macFileSystem::getNativePathSep()
{
    return "/";
}

char const* macFileSystem::getNativeDriveSep()
{
    return "/";
}

int macFileSystem::pathCompare(char const* a, char const* b)
{
    return std::strcmp(a ? a : "", b ? b : "");
}

namespace {

// Catalog query: false when the item (or a folder on its way) is missing,
// true with the item's status when found; other failures throw "File error".
bool catInfo(char const* native, struct stat& st)
{
    if (!native || !*native)
        return false;
    if (::stat(native, &st) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    QORVA_THROW("File error", macResultCode(errno), false);
}

bool itemMissing(char const* native)
{
    struct stat st;
    return ::lstat(native, &st) != 0 && errno == ENOENT;
}

} // namespace

bool macFileSystem::fileExists(char const* native, bool& isFolder)
{
    struct stat st;
    if (!catInfo(native, st))
        return false;
    isFolder = S_ISDIR(st.st_mode);
    return true;
}

bool macFileSystem::createDirectory(char const* native)
{
    if (!native || !*native)
        return false;
    return ::mkdir(native, 0777) == 0;
}

bool macFileSystem::deleteFile(char const* native)
{
    if (!native || !*native)
        return false;
    if (::unlink(native) == 0)
        return true;
    if (errno == EISDIR || errno == EPERM)
        return ::rmdir(native) == 0;
    return false;
}

bool macFileSystem::deleteDir(char const* native)
{
    return deleteFile(native);
}

bool macFileSystem::rename(char const* from, char const* to)
{
    if (!from || !to || !*from || !*to)
        return false;
    struct stat st;
    if (::lstat(from, &st) != 0 || !itemMissing(to))
        return false;
    // The item keeps its folder and takes the last node of the second path.
    std::string src(from);
    while (src.size() > 1 && src.back() == '/')
        src.pop_back();
    std::string toName(to);
    while (toName.size() > 1 && toName.back() == '/')
        toName.pop_back();
    size_t cut = toName.rfind('/');
    if (cut != std::string::npos)
        toName = toName.substr(cut + 1);
    if (toName.empty() || toName == "." || toName == "..")
        return false;
    size_t slash = src.rfind('/');
    std::string dest = slash == std::string::npos ? toName : src.substr(0, slash + 1) + toName;
    // Never replace an existing item.
    if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (!itemMissing(dest.c_str()))
        return false;
    return ::rename(src.c_str(), dest.c_str()) == 0;
}

bool macFileSystem::isTopLevel(char const* path)
{
    // The only volume a POSIX system has is its root.
    return path && (std::strcmp(path, "/") == 0 || std::strcmp(path, "//") == 0);
}

bool macFileSystem::iterateDirectory(mDir const& dir, mDirIterator& it, void* data)
{
    if (!dir.getPath())
        return true;
    std::string native = nativePath(dir.getPath());
    DIR* d = ::opendir(native.c_str());
    if (!d)
        return true;
    int dfd = ::dirfd(d);
    bool result = true;
    while (struct dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        // Symbolic links are listed as files, so that a recursive removal
        // deletes the link and never walks into what it points at.
        bool folder = false;
        if (e->d_type == DT_DIR) {
            folder = true;
        } else if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                folder = S_ISDIR(st.st_mode);
        }
        bool goOn;
        if (folder) {
            mDir entry(dir, e->d_name);
            goOn = it.callBack(entry, data);
        } else {
            mFile entry(dir, e->d_name);
            goOn = it.callBack(entry, data);
        }
        if (!goOn) {
            result = false;
            break;
        }
    }
    ::closedir(d);
    return result;
}

std::string macFileSystem::getFileType(char const* path)
{
    if (!path)
        return std::string();
    std::string native = nativePath(path);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0)
        return std::string();
    char type[5] = {0, 0, 0, 0, 0};
    ssize_t n = ::getxattr(native.c_str(), kTypeAttr, type, 4);
    if (n == 4 && (type[0] || type[1] || type[2] || type[3]))
        return std::string(type); // ends early at a zero byte
    return mFileSystem::getFileType(path);
}

bool macFileSystem::getFileInfo(char const* path, mFileInfo& info)
{
    if (!path)
        return false;
    std::string native = path;
    struct stat st;
    if (!catInfo(native.c_str(), st))
        return false; // the record is left as it was
    info.writable = ::access(native.c_str(), W_OK) == 0;
    struct tm t;
    time_t when = st.st_mtime;
    if (::localtime_r(&when, &t)) {
        // The time-zone name is not written.
        info.modTime.tm_sec = t.tm_sec;
        info.modTime.tm_min = t.tm_min;
        info.modTime.tm_hour = t.tm_hour;
        info.modTime.tm_mday = t.tm_mday;
        info.modTime.tm_mon = t.tm_mon;
        info.modTime.tm_year = t.tm_year;
        info.modTime.tm_wday = t.tm_wday;
        info.modTime.tm_yday = t.tm_yday;
        info.modTime.tm_isdst = t.tm_isdst;
        info.modTime.tm_gmtoff = 0;
    }
    info.valid = true;
    info.isFolder = S_ISDIR(st.st_mode);
    info.size = info.isFolder ? 0 : static_cast<uint32_t>(st.st_size);
    return true;
}

// ---------------------------------------------------------------------------
// Copying a file: into "<target>.tmp" first, renamed over the target once
// the whole data is written, so that a failed copy never leaves a partial
// target behind. Every failure is a false result.

bool mFileSystem::CopyAFile(mFile& from, mFile& to)
{
    if (!from.getPath() || !to.getPath())
        return false;
    std::string src = nativePath(from.getPath());
    std::string dst = nativePath(to.getPath());
    struct stat st;
    if (::stat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;

    mDir* up = to.getParent();
    if (!up)
        return false;
    try {
        mDir folder(*up);
        if (!folder.createIfNeeded())
            return false;
    } catch (mError const&) {
        return false;
    }

    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string tmp = dst + ".tmp";
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(in, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        ssize_t done = 0;
        while (done < got) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(got - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (ok) {
        // The copy keeps the source's type and gets the framework's creator.
        char type[4];
        if (::getxattr(src.c_str(), kTypeAttr, type, 4) == 4)
            ::fsetxattr(out, kTypeAttr, type, 4, 0);
        ::fsetxattr(out, kCreatorAttr, "Tvrk", 4, 0);
        ok = ::fsync(out) == 0;
    }
    if (::close(out) != 0)
        ok = false;
    if (ok)
        ok = ::rename(tmp.c_str(), dst.c_str()) == 0;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

// ---------------------------------------------------------------------------
// Application folders: "$XDG_CONFIG_HOME/Tavrel" (default ~/.config/Tavrel)
// and "$XDG_DATA_HOME/Tavrel" (default ~/.local/share/Tavrel). TAVREL_HOME
// moves both under one root: "$TAVREL_HOME/config/Tavrel" and
// "$TAVREL_HOME/data/Tavrel".

namespace {

std::string absoluteFrom(char const* text)
{
    std::string p = text;
    if (p.empty() || p[0] == '/')
        return p;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd))
        return std::string();
    return std::string(cwd) + "/" + p;
}

std::string homeFolder()
{
    char const* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    struct passwd pw;
    struct passwd* res = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_dir)
        return res->pw_dir;
    return std::string();
}

// The user's base folder of one kind: config (prefs) or data (app support).
std::string userBase(bool prefs)
{
    char const* root = std::getenv("TAVREL_HOME");
    if (root && *root) {
        std::string r = absoluteFrom(root);
        if (r.empty())
            return r;
        return r + (prefs ? "/config" : "/data");
    }
    char const* xdg = std::getenv(prefs ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') // relative XDG values are to be ignored
        return xdg;
    std::string home = homeFolder();
    if (home.empty())
        return home;
    return home + (prefs ? "/.config" : "/.local/share");
}

mDir* targetDir(bool prefs)
{
    std::string base = userBase(prefs);
    if (base.empty())
        return nullptr;
    try {
        mDir* dir = new mDir((base + "/Tavrel").c_str());
        if (!dir->createIfNeeded()) {
            delete dir;
            return nullptr;
        }
        return dir;
    } catch (mError const&) {
        return nullptr;
    }
}

} // namespace

mDir* mFileSystem::GetPrefsDir()
{
    return targetDir(true);
}

mDir* mFileSystem::GetAppSupportDir()
{
    return targetDir(false);
}

} // namespace Qor
