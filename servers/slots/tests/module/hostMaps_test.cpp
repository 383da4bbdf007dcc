// A server process maps no display, sound, picture or font library: the
// server host with the shipped lobby and slots modules, a player connected
// to each, is looked at through its /proc/<pid>/maps, which also shows what
// was loaded at run time (a plug-in or a library opened by name), not only
// what the programs name as their dependencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <Connection3.h>

#include "hostOverTcp.h"
#include "rawPeer.h"

namespace hostMaps_test_unit {

using namespace lobbyServerNS;
using testkit::loopUntil;
using namespace slotsmodtest;

namespace {

// The file names of the shared objects mapped into process `pid`, each once
// (the mappings of one file lie side by side).
std::vector<std::string> mappedLibraries(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(maps, line)) {
        std::size_t const slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        std::string const name = line.substr(line.rfind('/') + 1);
        if (name.find(".so") != std::string::npos && (names.empty() || names.back() != name))
            names.push_back(name);
    }
    return names;
}

// Libraries a server has no use for: the window system and its drawing, the
// sound devices, the picture and font decoders, the sound codecs, and the
// framework library that brings them (the base is all a server needs).
constexpr char const* kClientOnly[] = {
    "libQorva21.", "libSDL",     "libX11",    "libXext", "libXcursor",  "libXrandr", "libXi.",
    "libxcb",      "libwayland", "libGL",     "libEGL",  "libOpenGL",   "libvulkan", "libdrm",
    "libgbm",      "libasound",  "libpulse",  "libjack", "libpipewire", "libsndio",  "libfreetype",
    "libjpeg",     "libpng",     "libvorbis", "libogg",  "libspeex",
};

std::vector<std::string> clientOnlyIn(std::vector<std::string> const& mapped)
{
    std::vector<std::string> found;
    for (std::string const& name : mapped)
        for (char const* prefix : kClientOnly)
            if (name.rfind(prefix, 0) == 0)
                found.push_back(name);
    return found;
}

TEST_F(SlotsOverTcp, AServerMapsNoDisplaySoundPictureOrFontLibrary)
{
    ASSERT_GT(startHost({"--port", "0", "Hallmoot3", "Spindrel"}), 0);
    // A player reaches both servers, so that what they load on their
    // first connections is mapped as well.
    testkit::NetLibrary net;
    ASSERT_TRUE(net.load("Vorsk3OL"));
    MessageFactory lobbyCodec;
    rawCodec slotsCodec;
    Peer lobby(net.newConnection()), slots(net.newConnection());
    slots.raw = true;
    struct {
        Peer* peer;
        char const* service;
        MessageCodec* codec;
    } const ends[] = {{&lobby, "Hallmoot3", &lobbyCodec}, {&slots, "Spindrel", &slotsCodec}};
    for (auto const& e : ends) {
        e.peer->conn->setName("player");
        e.peer->conn->setKey("pw");
        e.peer->conn->connect(e.service, e.peer, e.codec, e.peer, 0, 0);
        ASSERT_TRUE(loopUntil([&] { return e.peer->up || e.peer->failed; })) << host.printed;
        ASSERT_TRUE(e.peer->up) << e.service << ": " << host.printed;
    }

    std::vector<std::string> const mapped = mappedLibraries(host.pid);
    std::string const all = ::testing::PrintToString(mapped);
    // The look is real: the host's own framework, the server framework both
    // modules share and the modules are there.
    for (char const* needed : {"libqv_base.so", "libqv_servercommon.so", "Vorsk3OL.so", "Hallmoot3.so", "Spindrel.so"})
        EXPECT_NE(std::find(mapped.begin(), mapped.end(), needed), mapped.end()) << needed << " in " << all;
    EXPECT_EQ(clientOnlyIn(mapped), std::vector<std::string>()) << all;
}

} // namespace

} // namespace hostMaps_test_unit
