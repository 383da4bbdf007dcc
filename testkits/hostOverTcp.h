// A test program's framework application beside the server host run as a
// child process, for tests that reach the built modules over TCP on loopback
// as the lobby and game clients do: the add-on file the host reads, the
// client's "config.txt" pointing at the port the host printed, and a bounded
// main loop.
#ifndef QV_TESTKITS_HOSTOVERTCP_H
#define QV_TESTKITS_HOSTOVERTCP_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <mApp.h>
#include <mIniFile.h>

#include "hostproc.h"
#include "testApp.h"
#include "testWait.h"

namespace testkit {

// Runs main-loop steps until pred holds; false when the tests' wait
// deadline (testWait.h) passed without.
inline bool loopUntil(const std::function<bool()>& pred)
{
    return testwait::until(pred, [] { Qor::mApp::app->handleEvent(); });
}

// Points the online networking library of this program at a server host on
// loopback, as a player's "config.txt" does; false when it cannot be saved.
inline bool pointClientsAt(int port)
{
    Qor::mIniFile ini("config.txt");
    ini.setStr("Server", "nameServerURL", "127.0.0.1");
    ini.setStr("Server", "nameServerPort", std::to_string(port).c_str());
    return ini.saveData();
}

// The host's add-on file (a name under its lobby folder and the text) and
// this program's tag and module name; derived fixtures pass them up.
struct HostAddon {
    const char* file;
    const char* text;
    const char* tag;
    const char* moduleName;
};

class HostOverTcp : public ::testing::Test {
public:
    // A host takes no server key shorter than 32 characters.
    static constexpr const char* kHostKey = "TestHostKey1-8c2f6a0d4e9b17356fa8";

protected:
    explicit HostOverTcp(HostAddon addon) : addon_(addon) {}

    void SetUp() override
    {
        host.init();
        writeFile(host.dir + "/config/Tavrel/Lobby/" + addon_.file, addon_.text);
        // The host's servers trust each other by a key of their host's;
        // none is built in.
        writeFile(host.dir + "/config/Tavrel/serverhost.pref", std::string("[Vorsk]\nserverKeys=") + kHostKey + "\n");
        app.start(addon_.tag, addon_.moduleName, false);
    }
    void TearDown() override
    {
        host.finish();
        app.stop();
    }
    // Starts the host with `args` and points the clients at its port; the
    // port, or 0 (after a failure) when either fails.
    int startHost(std::vector<std::string> args)
    {
        int port = host.start(std::move(args));
        if (port <= 0) {
            ADD_FAILURE() << "the host printed no port: " << host.printed;
            return 0;
        }
        if (!pointClientsAt(port)) {
            ADD_FAILURE() << "config.txt could not be saved";
            return 0;
        }
        return port;
    }
    std::string hostFile(const std::string& rel) const { return readFile(host.dir + "/config/Tavrel/" + rel); }

    HostProcess host;
    TestApp app;

private:
    HostAddon addon_;
};

} // namespace testkit

#endif
