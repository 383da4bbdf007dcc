// Fuzzes the lobby server's message handling: each input is a sequence of
// connections, records (raw and well-formed), raw lines, clock steps and
// drops; after it every connection is dropped and nothing may be left.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <mApp.h>
#include <mModule.h>
#include <macIFace.h>

#include "messageDriver.h"
#include "moduleEntry.h"
#include "srvEnv.h"

namespace {

Qor::testIFace* g_clock = nullptr;

void setUp()
{
    char tmpl[] = "/tmp/qvlobbyfuzzXXXXXX";
    char* dir = ::mkdtemp(tmpl);
    if (!dir)
        std::abort();
    ::setenv("TAVREL_HOME", dir, 1);
    std::string lobby = std::string(dir) + "/config/Tavrel/Lobby";
    std::filesystem::create_directories(lobby);
    std::ofstream(lobby + "/addon3Fuzz.txt")
        << "2\nFuzzGame\nmod\nFuzz\n0\n0\n\n\n0\n\n0\nOther\nmod2\nOther Game\n0\n0\n\n\n0\n\n0\n";
    Qor::mApp::internalInitQorva();
    g_clock = new Qor::testIFace(1000);
    Qor::mApp::sys = g_clock;
    Qor::mApp::app->internalSetAppModule(new Qor::macModule(nullptr, "lobbyfuzz", nullptr), true);
    lobbyServerNS::srvEnv().logLine = [](const char*) {};
    serverEntryPoint(nullptr);
    if (!lobbyServerNS::server)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (setUp(), true);
    (void)ready;
    if (!lobbydrive::drive(data, size, [](uint32_t ms) { g_clock->advance(ms); }))
        std::abort();
    return 0;
}
