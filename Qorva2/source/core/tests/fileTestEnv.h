// Shared set-up of the file-layer tests: a private temporary root (moved in
// through TAVREL_HOME), an application object with the preferences,
// application-support and application folders inside it, and a platform
// interface with a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "mApp.h"
#include "mFile.h"
#include "macIFace.h"

namespace qvtest {

inline std::string& tempRoot()
{
    static std::string root;
    return root;
}

// Writes raw bytes to a native path (test fixture helper).
inline void putFile(std::string const& path, std::string const& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string getFile(std::string const& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline bool pathExists(std::string const& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

inline std::string prefs()
{
    return Qor::mApp::app->getPrefsDir()->getPath();
}
inline std::string appSupport()
{
    return Qor::mApp::app->getAppSupportDir()->getPath();
}
inline std::string appFolder()
{
    return Qor::mApp::app->getAppDir()->getPath();
}

inline Qor::testIFace* manualClock()
{
    return static_cast<Qor::testIFace*>(Qor::mApp::sys);
}

class FileEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qvfilesXXXXXX";
        char* dir = ::mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        tempRoot() = dir;
        ::setenv("TAVREL_HOME", dir, 1);
        Qor::mApp::internalInitQorva();
        Qor::mApp* app = Qor::mApp::app;
        Qor::mApp::sys = new Qor::testIFace(1000);
        app->prefsDir = Qor::mApp::fileSystem->GetPrefsDir();
        app->appSupportDir = Qor::mApp::fileSystem->GetAppSupportDir();
        app->appDir = new Qor::mDir((tempRoot() + "/app").c_str());
        app->appDir->createIfNeeded();
        app->addSearchDirectory(*app->prefsDir);
        app->addSearchDirectory(*app->appSupportDir);
        app->addSearchDirectory(*app->appDir);
    }

    void TearDown() override
    {
        Qor::mApp::app->internalTerminate();
        Qor::mApp::internalTermQorva();
        std::string cmd = "rm -rf '" + tempRoot() + "'";
        (void)!std::system(cmd.c_str());
    }
};

} // namespace qvtest
