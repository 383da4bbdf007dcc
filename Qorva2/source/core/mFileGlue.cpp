// What the file layer takes from the application object, in one place.
#include <cstring>

#include "mApp.h"
#include "mError.h"
#include "mFile.h"
#include "mFileInternal.h"

namespace Qor {

mFileSystem* fileSys()
{
    if (mApp::fileSystem)
        return mApp::fileSystem;
    // No application object yet: a private file system, made once and kept
    // for the life of the process.
    static mFileSystem* own = mFileSystem::create();
    return own;
}

mDir* prefsDir()
{
    if (!mApp::app)
        QV_FILE_THROW("Prefs directory not set!", 0);
    return mApp::app->getPrefsDir();
}

mDir* appDir()
{
    if (!mApp::app)
        QV_FILE_THROW("App directory not set!", 0);
    return mApp::app->getAppDir();
}

mDir* appPrefsDir()
{
    if (!mApp::app)
        return nullptr;
    try {
        return mApp::app->getPrefsDir();
    } catch (mError const&) {
        return nullptr;
    }
}

std::vector<mDir*> searchDirs()
{
    if (!mApp::app || !mApp::app->getSearchList())
        return {};
    return *mApp::app->getSearchList();
}

char const* appStdEOL()
{
    return mApp::app ? mApp::app->stdEOL() : "\n";
}

void logLine(char const* text)
{
    if (mApp::app)
        mApp::app->writeLog("%s", text);
}

void throwFileError(char const* message, long value, char const* file, unsigned long line)
{
    throw QorvaError(message, static_cast<int32_t>(value), file, static_cast<uint32_t>(line), false);
}

} // namespace Qor
