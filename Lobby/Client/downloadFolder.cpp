/*
 * Turns a download's name into a path below the preferences folder and replaces the file there. An
 * empty path carries failure from downloadFolder to storeDownload, which then writes nothing.
 */
#include "downloadListener.h"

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

std::string downloadPath(const char* name)
{
    if (!name || !Qor::mFSEntry::isPlainName(name))
        return {};
    std::string folder = downloadFolder();
    // An empty folder has to stay empty: with the name added it would be a path in the working
    // directory.
    return folder.empty() ? folder : folder + name;
}

bool storeDownload(const char* name, std::string const& bytes, std::string& why)
{
    std::string path = downloadPath(name);
    if (path.empty()) {
        why = "not a plain file name";
        return false;
    }
    return Qor::replaceFile(path, bytes, why);
}

} // namespace lobbyClientNS
