// The framework application of the client tests: one a process (the
// framework makes one application object a process), started by the first
// test that asks for it and ended when the program ends. Each test's start
// gives it what a new application would have: a home with only the
// application's own folders, no profile, no log file, no quit asked, and the
// manual clock at 1000 with nothing counted.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "mApp.h"
#include "mIniFile.h"
#include "runningSession.h"
#include "macIFace.h"
#include "testApp.h"

namespace clientkit {

class processApp {
public:
    static processApp& the()
    {
        static processApp* one = new processApp;
        return *one;
    }
    // Called by the program's end (the environment below).
    void end()
    {
        app.stop();
        started = false;
    }
    void fresh()
    {
        if (!started) {
            app.start("qvclient", "client_tests", true);
            started = true;
            std::error_code ec;
            for (auto const& entry : std::filesystem::recursive_directory_iterator(app.home, ec))
                if (entry.is_directory())
                    folders.insert(entry.path());
            return;
        }
        Qor::mApp* a = Qor::mApp::app;
        a->quitRequested = false;
        // The profile goes first: it writes what is pending into the home.
        delete a->profile;
        a->profile = nullptr;
        auto* clock = static_cast<Qor::testIFace*>(Qor::mApp::sys);
        delete clock->logFile;
        clock->logFile = nullptr;
        clock->logOff = true;
        clock->setNow(1000);
        clock->wakeUps = clock->beeps = 0;
        clock->waits.clear();
        clock->alerts.clear();
        clock->launches.clear();
        clock->spawnResult = true;
        emptyHome(app.home);
    }
    testkit::TestApp app;
    bool started = false;

private:
    // Removes what the tests put in the home; the application's own folders stay.
    void emptyHome(std::filesystem::path const& folder)
    {
        std::error_code ec;
        for (auto const& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (folders.count(entry.path()) != 0)
                emptyHome(entry.path());
            else
                std::filesystem::remove_all(entry.path(), ec);
        }
    }
    std::set<std::filesystem::path> folders;
};

struct processAppEnd : ::testing::Environment {
    void TearDown() override { processApp::the().end(); }
};
inline ::testing::Environment* const appEnd = ::testing::AddGlobalTestEnvironment(new processAppEnd);

// What a test holds in place of an application of its own: start() gives
// the process's application freshened, stop() leaves it for the next test.
class TestApp {
public:
    void start(char const*, char const*, bool)
    {
        processApp::the().fresh();
        home = processApp::the().app.home;
    }
    void stop() {}
    std::string prefsPath(std::string const& rel) const { return home + "/config/Tavrel/" + rel; }
    std::string appSupportPath(std::string const& rel) const { return home + "/data/Tavrel/" + rel; }
    std::string home;
};

} // namespace clientkit
