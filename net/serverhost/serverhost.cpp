// serverhost: runs server modules. It starts the framework application
// (profile "serverhost.pref", log, folders, search list), loads each module
// named on the command line by its plain name, enters it, and runs the event
// loop with the online networking library, whose listening port also answers
// name-server look-ups for the services offered here. SIGINT or SIGTERM ends
// the loop; every module's cleanup entry runs and the program exits with 0.
//
//   serverhost [--port N] Module [Module...]
#include "Connection3.h"

#include "mApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mFile.h"
#include "mModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
void VorskHostSetPort(int port);
int VorskHostBoundPort();
}

// A server module's entry takes its optional start record; it must be
// called through exactly that type.
struct serverStartRecord;
using serverEntryFn = void (*)(serverStartRecord*);

namespace {

struct Loaded {
    std::string name;
    Qor::mModule* module;
    void (*cleanup)();
};

// A quit request (SIGINT/SIGTERM become one) ends the loop.
class QuitHandler : public Qor::mEvHandler {
public:
    bool onSysEvent(Qor::mSysEvent const& ev) override {
        if (ev.type == Qor::mSysEvent::seQuit) {
            Qor::mApp::app->shutdown(0);
            return true;
        }
        return false;
    }
};

int usage() {
    std::fprintf(stderr, "usage: serverhost [--port N] Module [Module...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int port = -1;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            long p = std::strtol(argv[++i], &end, 10);
            if (!end || *end || p < 0 || p > 65535) return usage();
            port = int(p);
        } else if (argv[i][0] == '-') {
            return usage();
        } else {
            if (!Qor::mModule::isModuleName(argv[i])) {
                std::fprintf(stderr, "serverhost: not a module name: %s\n", argv[i]);
                return 2;
            }
            names.push_back(argv[i]);
        }
    }
    if (names.empty()) return usage();

    std::vector<Loaded> loaded;
    Qor::mModule* self = nullptr;
    int status = 0;
    try {
        Qor::mApp::internalInitQorva();
        self = new Qor::macModule(nullptr, nullptr, nullptr);
        Qor::mApp::app->internalSetAppModule(self, true);
        Qor::mApp::app->enableLogging(true);
        Qor::mApp::app->writeLog("serverhost starting");
        if (port >= 0) VorskHostSetPort(port);

        QuitHandler quit;
        Qor::mEvent::addHandler(quit);

        for (auto& n : names) {
            Qor::mModule* m = Qor::mModule::load(n.c_str());
            auto entry = m ? reinterpret_cast<serverEntryFn>(m->getEntryPoint("serverEntryPoint")) : nullptr;
            if (!entry) {
                std::fprintf(stderr, "serverhost: cannot load server module %s\n", n.c_str());
                Qor::mApp::app->writeLog("ERROR: cannot load server module %s", n.c_str());
                if (m) m->release();
                status = 1;
                break;
            }
            loaded.push_back({n, m, reinterpret_cast<void (*)()>(m->getEntryPoint("serverCleanupEntry"))});
            entry(nullptr);
            Qor::mApp::app->writeLog("server module %s entered", n.c_str());
        }

        if (status == 0) {
            std::string logPath = std::string(Qor::mApp::app->getPrefsDir()->getPath()) + "/serverhost.log";
            int bound = VorskHostBoundPort();
            if (bound) {
                std::printf("serverhost: listening on port %d\n", bound);
                std::printf("serverhost: log %s\n", logPath.c_str());
                std::fflush(stdout);
                while (Qor::mApp::app->handleEvent()) {
                }
            } else {
                // A host nobody can reach is of no use: say so and stop.
                std::fprintf(stderr, "serverhost: not listening (port in use?); log %s\n", logPath.c_str());
                Qor::mApp::app->writeLog("ERROR: no server module could listen");
                status = 1;
            }
        }

        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
            if (it->cleanup) it->cleanup();
            Qor::mApp::app->writeLog("server module %s cleaned up", it->name.c_str());
        }
        Cleanup();
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) it->module->release();
        loaded.clear();
        Qor::mEvent::remHandler(quit);
        Qor::mApp::app->writeLog("serverhost stopped");
        Qor::mApp::app->internalTerminate();
        self->release();
        Qor::mApp::internalTermQorva();
    } catch (Qor::mError const& e) {
        std::fprintf(stderr, "serverhost: %s\n", e.getMessage());
        return 1;
    }
    return status;
}
