// Where downloads land: under "Downloads/" of the preferences folder, at a
// relative path of plain names, so that no name a server gives can reach
// another folder.
#include "downloadListener.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "mApp.h"
#include "mError.h"
#include "mFile.h"
#include "mSafeSave.h"

namespace lobbyClientNS {

std::string downloadFolder()
{
    if (!Qor::mApp::app)
        return {};
    try {
        return std::string(Qor::mApp::app->getPrefsDir()->getPath()) + "/Downloads/";
    } catch (Qor::mError const&) {
        return {};
    }
}

bool isRelativePlainPath(const char* name)
{
    if (!name || !*name || *name == '/')
        return false;
    for (char const* part = name;;) {
        char const* slash = std::strchr(part, '/');
        std::size_t const n = slash ? std::size_t(slash - part) : std::strlen(part);
        if (!Qor::mFSEntry::isPlainName(part, n))
            return false;
        if (!slash)
            return true;
        part = slash + 1;
    }
}

std::string downloadPath(const char* name)
{
    if (!isRelativePlainPath(name))
        return {};
    std::string folder = downloadFolder();
    return folder.empty() ? folder : folder + name;
}

bool storeDownload(const char* name, std::string const& bytes, std::string& why)
{
    std::string path = downloadPath(name);
    if (path.empty()) {
        why = "not a relative path of plain names";
        return false;
    }
    // Each folder on the way is made. Below the download folder (which the
    // player may have linked elsewhere) each must be a real folder: a link
    // there would carry the file out of it.
    std::size_t const base = downloadFolder().size() - 1;
    for (std::size_t at = base; at != std::string::npos; at = path.find('/', at + 1)) {
        std::string const folder = path.substr(0, at);
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            why = "cannot make " + folder + ": " + std::strerror(errno);
            return false;
        }
        struct stat st {};
        if (at != base && (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
            why = folder + " is not a folder";
            return false;
        }
    }
    return Qor::replaceFile(path, bytes, why);
}

} // namespace lobbyClientNS
