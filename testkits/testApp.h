// The framework application of a test program, under a temporary home of
// its own (TAVREL_HOME), optionally on a manual clock; the files a test
// writes for it; and the networking library loaded by name, as programs
// load it.
#ifndef QV_TESTKITS_TESTAPP_H
#define QV_TESTKITS_TESTAPP_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include <mApp.h>
#include <mModule.h>
#include <macIFace.h>

class Connection3;

namespace testkit {

// A new empty folder under /tmp, or "" when none could be made.
inline std::string makeTempDir(const char* tag)
{
    std::string tmpl = std::string("/tmp/") + tag + "XXXXXX";
    char* dir = ::mkdtemp(tmpl.data());
    return dir ? std::string(dir) : std::string();
}

// Writes `text` as the whole file, making its folders.
inline void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The application object for one test program (or suite). start() makes the
// home and brings the framework up; stop() takes it down and removes the home.
class TestApp {
public:
    // `manualClock`: the millisecond clock starts at 1000 and moves only by advance().
    void start(const char* tag, const char* moduleName, bool manualClock)
    {
        home = makeTempDir(tag);
        ASSERT_FALSE(home.empty());
        ::setenv("TAVREL_HOME", home.c_str(), 1);
        Qor::mApp::internalInitQorva();
        if (manualClock)
            Qor::mApp::sys = new Qor::testIFace(1000);
        self = new Qor::macModule(nullptr, moduleName, nullptr);
        Qor::mApp::app->internalSetAppModule(self, true);
    }
    void stop()
    {
        if (!self)
            return;
        Qor::mApp::app->internalTerminate();
        self->release();
        self = nullptr;
        Qor::mApp::internalTermQorva();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }

    std::string prefsPath(const std::string& rel) const { return home + "/config/Tavrel/" + rel; }
    std::string appSupportPath(const std::string& rel) const { return home + "/data/Tavrel/" + rel; }

    std::string home;
    Qor::mModule* self = nullptr;
};

// A few main-loop steps: the networking library delivers what callbacks
// posted on the next pump, so a request and its answers need several.
inline void pump(int steps = 12)
{
    for (int i = 0; i < steps; ++i)
        Qor::mApp::app->handleEvent();
}

// Moves the manual clock on in steps of at most one second, letting every
// timer run as it would.
inline void advance(uint32_t ms)
{
    auto* clock = static_cast<Qor::testIFace*>(Qor::mApp::sys);
    while (ms > 0) {
        uint32_t step = ms > 1000 ? 1000 : ms;
        clock->advance(step);
        ms -= step;
        pump(4);
    }
}

// The networking library ("Vorsk3" in-process, "Vorsk3OL" over TCP) loaded
// by name, never linked, so that the two cannot interpose on each other.
class NetLibrary {
public:
    bool load(const char* name)
    {
        module = Qor::mModule::load(name);
        if (!module)
            return false;
        make = reinterpret_cast<Connection3* (*)()>(module->getEntryPoint("newConnection3"));
        cleanup = reinterpret_cast<void (*)()>(module->getEntryPoint("Cleanup"));
        return make && cleanup;
    }
    void unload()
    {
        if (!module)
            return;
        if (cleanup)
            cleanup();
        while (module->release() > 0) {
        }
        module = nullptr;
    }
    Connection3* newConnection() { return make(); }

private:
    Qor::mModule* module = nullptr;
    Connection3* (*make)() = nullptr;
    void (*cleanup)() = nullptr;
};

} // namespace testkit

#endif
