// Starts the framework application once per test program, headless, with a
// manual clock (Qor::testIFace) and the user folders under a fresh temporary
// TAVREL_HOME. One application object per process: a test program makes it
// once, in a global environment.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "mApp.h"
#include "mDisplay.h"
#include "mModule.h"
#include "macIFace.h"

namespace coretest {

inline std::string& home()
{
    static std::string h;
    return h;
}

inline Qor::mModule*& programModule()
{
    static Qor::mModule* m = nullptr;
    return m;
}

inline Qor::testIFace* clock()
{
    return static_cast<Qor::testIFace*>(Qor::mApp::sys);
}

inline void makeHome()
{
    char tmpl[] = "/tmp/qvcoreXXXXXX";
    char* dir = ::mkdtemp(tmpl);
    ASSERT_NE(nullptr, dir);
    home() = dir;
    ::setenv("TAVREL_HOME", dir, 1);
}

// Creates the application object and a test platform interface; with `bind`
// also binds a module for the running program named `name`.
inline void startApp(bool bind, char const* name, Qor::testIFace* (*makeSys)() = nullptr)
{
    makeHome();
    Qor::mApp::internalInitQorva();
    Qor::mApp::sys = makeSys ? makeSys() : new Qor::testIFace(1000);
    if (bind) {
        programModule() = new Qor::macModule(nullptr, name, nullptr);
        Qor::mApp::app->internalSetAppModule(programModule(), true);
    }
}

inline void stopApp()
{
    if (Qor::mApp::app) {
        Qor::mApp::app->internalTerminate();
        if (programModule()) {
            programModule()->release();
            programModule() = nullptr;
        }
        Qor::mApp::internalTermQorva();
    }
    std::error_code ec;
    if (!home().empty())
        std::filesystem::remove_all(home(), ec);
}

struct AppEnvironment : ::testing::Environment {
    AppEnvironment(bool b, char const* n, Qor::testIFace* (*m)() = nullptr) : bind(b), name(n), makeSys(m) {}
    void SetUp() override { startApp(bind, name, makeSys); }
    void TearDown() override { stopApp(); }
    bool bind;
    char const* name;
    Qor::testIFace* (*makeSys)();
};

inline std::string prefsPath(char const* file)
{
    return home() + "/config/Tavrel/" + file;
}

} // namespace coretest
