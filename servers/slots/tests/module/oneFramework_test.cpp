// Both server modules in one process (offline play loads the lobby and then
// the slots server, and one host may hold both) run on one copy of the
// server framework, the shared library beside them: a framework entry found
// through either module is the same function of that library, the one this
// program runs too, and the table of hooks to the process's services (clock,
// log, profile, random draw, file writing) is one object for all of them.
// What each server keeps apart (its users, groups, connections, counters)
// lives in its own context: TwoModules (server_common_tests).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "hostproc.h"
#include "srvEnv.h"

namespace oneFramework_test_unit {

namespace {

// The shared object that holds `address`, by file name.
std::string fileOf(void const* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return "";
    std::string const path = info.dli_fname;
    return path.substr(path.rfind('/') + 1);
}

void* entryOf(auto function)
{
    return reinterpret_cast<void*>(function);
}

TEST(OneFramework, BothServerModulesRunOnTheOneFrameworkLibrary)
{
    // Opened as the module loader opens them (RTLD_NOW, local), never
    // entered: what is checked is what each module binds to.
    struct {
        char const* module;
        void* handle;
    } modules[] = {{"Hallmoot3.so", nullptr}, {"Spindrel.so", nullptr}};
    for (auto& m : modules) {
        m.handle = dlopen((exeDir() + "/" + m.module).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m.handle, nullptr) << dlerror();
    }
    // Framework entries by their linker names, and this program's own.
    struct {
        char const* what;
        char const* symbol;
        void* here;
    } const entries[] = {
        {"srvEnv()", "_ZN5qvsrv6srvEnvEv", entryOf(&qvsrv::srvEnv)},
        {"srvEnvReset()", "_ZN5qvsrv11srvEnvResetEv", entryOf(&qvsrv::srvEnvReset)},
        {"srvLog()", "_ZN5qvsrv6srvLogEPKcz", entryOf(&qvsrv::srvLog)},
        {"srvOwnServerKey()", "_ZN5qvsrv15srvOwnServerKeyB5cxx11EPKc", entryOf(&qvsrv::srvOwnServerKey)},
    };
    for (auto const& m : modules)
        for (auto const& e : entries) {
            SCOPED_TRACE(std::string(m.module) + ": " + e.what);
            void* const found = dlsym(m.handle, e.symbol);
            ASSERT_NE(found, nullptr) << "the module carries a framework of its own";
            EXPECT_EQ(found, e.here);
            EXPECT_EQ(fileOf(found), "libqv_servercommon.so");
        }
    // One table of hooks: the one this program sets is the one both
    // modules' framework calls read.
    for (auto const& m : modules) {
        SCOPED_TRACE(m.module);
        auto const hooks = reinterpret_cast<qvsrv::serverEnv& (*)()>(dlsym(m.handle, "_ZN5qvsrv6srvEnvEv"));
        ASSERT_NE(hooks, nullptr);
        EXPECT_EQ(&hooks(), &qvsrv::srvEnv());
    }
    for (auto const& m : modules)
        EXPECT_EQ(dlclose(m.handle), 0) << m.module;
}

} // namespace

} // namespace oneFramework_test_unit
