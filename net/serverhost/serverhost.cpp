// serverhost: runs server modules. It starts the framework application
// (profile "serverhost.pref", log, folders, search list), loads each module
// named on the command line by its plain name, enters it, and runs the event
// loop with the online networking library, whose listening port also answers
// name-server look-ups for the services offered here. SIGINT or SIGTERM ends
// the loop; every module's cleanup entry runs and the program exits with 0.
//
//   serverhost [--port N] Module [Module...]
#include "Connection3.h"
#include "commandLine.h"
#include "vorskKeys.h"
#include "vorskPort.h"

#include "mApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mFile.h"
#include "mFolderLock.h"
#include "mModule.h"
#include "macIFace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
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
    bool onSysEvent(Qor::mSysEvent const& ev) override
    {
        if (ev.type == Qor::mSysEvent::seQuit) {
            Qor::mApp::app->shutdown(0);
            return true;
        }
        return false;
    }
};

constexpr char kUsage[] =
    "usage: serverhost [--port N] Module [Module...]\n"
    "  Loads each server module by its plain name (Hallmoot3, Spindrel) and serves it\n"
    "  until SIGINT or SIGTERM; settings in serverhost.pref of the preferences folder.\n"
    "  --port N  the listening port, 0-65535 (0: any free port, printed at start)\n";

int usage()
{
    return toolcli::usage(kUsage);
}

// Outside text for a message: bytes that are not printable as \xNN.
std::string shown(const std::string& text)
{
    std::string out;
    for (unsigned char c : text.substr(0, 64)) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(char(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return text.size() > 64 ? out + "..." : out;
}

// The command line: the port (-1: the profile's) and the module names.
// Returns -1 when it is usable, else the exit status.
int parseArgs(int argc, char** argv, int& port, std::vector<std::string>& names)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            if (!vorsk::parsePort(argv[++i], port)) {
                std::fprintf(stderr, "serverhost: --port takes a port number (0-65535), not \"%s\"\n",
                             shown(argv[i]).c_str());
                return 1;
            }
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
    return names.empty() ? usage() : -1;
}

// The profile's port, checked here so that a wrong value stops the host
// instead of binding some other port.
bool profilePort(int& port)
{
    std::string text = Qor::mApp::app->getProfileString("Vorsk", "port", "7171");
    if (vorsk::parsePort(text, port))
        return true;
    std::string dir = Qor::mApp::app->getPrefsDir()->getPath();
    std::fprintf(stderr,
                 "serverhost: the port setting in %s/serverhost.pref ([Vorsk] port=%s) is not a port number "
                 "(0-65535)\n",
                 dir.c_str(), shown(text).c_str());
    Qor::mApp::app->writeLog("ERROR: the profile's port setting is not a port number");
    return false;
}

// A short or plain server key could be guessed over the network: the host
// does not start with one. The keys themselves are never shown.
bool serverKeysStrong()
{
    std::string list = Qor::mApp::app->getProfileString("Vorsk", "serverKeys", "");
    size_t shortOnes = vorsk::shortServerKeys(list);
    size_t plainOnes = vorsk::plainServerKeys(list);
    std::fill(list.begin(), list.end(), '\0');
    if (shortOnes == 0 && plainOnes == 0)
        return true;
    std::string dir = Qor::mApp::app->getPrefsDir()->getPath();
    if (shortOnes == 0) {
        std::fprintf(stderr,
                     "serverhost: %zu of the server keys in %s/serverhost.pref ([Vorsk] serverKeys) %s too plain to "
                     "be random (fewer than %zu different characters, a repeated pattern or a run); give each a "
                     "random key such as `od -An -tx1 -N16 /dev/urandom | tr -d ' \\n'`\n",
                     plainOnes, dir.c_str(), plainOnes == 1 ? "is" : "are", vorsk::kMinDistinctKeyCharacters);
        Qor::mApp::app->writeLog("ERROR: a server key is too plain to be random; not starting");
        return false;
    }
    std::fprintf(stderr,
                 "serverhost: %zu of the server keys in %s/serverhost.pref ([Vorsk] serverKeys) %s shorter than %zu "
                 "characters (128 bits as hex digits); give each a random key such as "
                 "`od -An -tx1 -N16 /dev/urandom | tr -d ' \\n'`\n",
                 shortOnes, dir.c_str(), shortOnes == 1 ? "is" : "are", vorsk::kMinServerKeyLength);
    Qor::mApp::app->writeLog("ERROR: a server key is shorter than %zu characters; not starting",
                             vorsk::kMinServerKeyLength);
    return false;
}

// The log's rotation size ([Log] rotateMB), read before the first line is
// written.
void readLogSettings()
{
    auto* sys = dynamic_cast<Qor::macIFace*>(Qor::mApp::sys);
    std::string text = Qor::mApp::app->getProfileString("Log", "rotateMB", "");
    if (!sys || text.empty())
        return;
    int mb = 0;
    if (vorsk::parsePort(text, mb) && mb >= 1 && mb <= 4095)
        sys->logRotateBytes = uint64_t(mb) << 20;
    else
        std::fprintf(stderr, "serverhost: [Log] rotateMB is not a number from 1 to 4095; %llu MB it is\n",
                     static_cast<unsigned long long>(sys->logRotateBytes >> 20));
}

// Loads and enters each module in order; false at the first that fails.
bool loadModules(const std::vector<std::string>& names, std::vector<Loaded>& loaded)
{
    for (auto& n : names) {
        Qor::mModule* m = Qor::mModule::load(n.c_str());
        auto entry = m ? reinterpret_cast<serverEntryFn>(m->getEntryPoint("serverEntryPoint")) : nullptr;
        if (!entry) {
            std::fprintf(stderr, "serverhost: cannot load server module %s\n", n.c_str());
            Qor::mApp::app->writeLog("ERROR: cannot load server module %s", n.c_str());
            if (m)
                m->release();
            return false;
        }
        loaded.push_back({n, m, reinterpret_cast<void (*)()>(m->getEntryPoint("serverCleanupEntry"))});
        entry(nullptr);
        Qor::mApp::app->writeLog("server module %s entered", n.c_str());
    }
    return true;
}

// Runs the event loop until a quit request; 1 when nothing listens.
int serve()
{
    std::string logPath = std::string(Qor::mApp::app->getPrefsDir()->getPath()) + "/serverhost.log";
    int bound = VorskHostBoundPort();
    if (!bound) {
        // A host nobody can reach is of no use: say so and stop.
        std::fprintf(stderr, "serverhost: not listening (port in use?); log %s\n", logPath.c_str());
        Qor::mApp::app->writeLog("ERROR: no server module could listen");
        return 1;
    }
    std::printf("serverhost: listening on port %d\n", bound);
    std::printf("serverhost: log %s\n", logPath.c_str());
    std::fflush(stdout);
    while (Qor::mApp::app->handleEvent()) {
    }
    return 0;
}

// Every module's cleanup (last entered first), the library's, then unloading.
void unloadModules(std::vector<Loaded>& loaded)
{
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        if (it->cleanup)
            it->cleanup();
        Qor::mApp::app->writeLog("server module %s cleaned up", it->name.c_str());
    }
    Cleanup();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        it->module->release();
    loaded.clear();
}

// Every client holds a descriptor: the soft open-file limit goes up to the
// hard one before the library sizes its socket cap from it.
void raiseFileLimit()
{
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0)
        return;
    rlim_t soft = rl.rlim_cur;
    if (rl.rlim_cur != rl.rlim_max) {
        rlimit raised = rl;
        raised.rlim_cur = rl.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            rl = raised;
    }
    auto text = [](rlim_t v) { return v == RLIM_INFINITY ? std::string("unlimited") : std::to_string(v); };
    Qor::mApp::app->writeLog("open-file limit: %s (was %s), hard limit %s", text(rl.rlim_cur).c_str(),
                             text(soft).c_str(), text(rl.rlim_max).c_str());
}

// One host per data folder: a second one would replace the first's money
// files under it. Taken before any module opens a file; the folder and what
// the host writes in it are its owner's alone.
bool lockDataFolder(Qor::mFolderLock& lock)
{
    std::string dir = Qor::mApp::app->getPrefsDir()->getPath();
    ::chmod(dir.c_str(), 0700);
    std::string why;
    if (lock.take(dir, "serverhost.lock", why))
        return true;
    std::fprintf(stderr, "serverhost: the data folder %s is in use by another host (%s); stopping\n", dir.c_str(),
                 why.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever the caller's mask: money, keys and chat logs are not for
    // other users of the machine.
    ::umask(077);
    int port = -1;
    std::vector<std::string> names;
    if (int st = parseArgs(argc, argv, port, names); st >= 0)
        return st;

    std::vector<Loaded> loaded;
    int status = 0;
    try {
        Qor::mApp::internalInitQorva();
        Qor::mModule* self = new Qor::macModule(nullptr, nullptr, nullptr);
        Qor::mApp::app->internalSetAppModule(self, true);
        Qor::mFolderLock folderLock;
        if (!lockDataFolder(folderLock)) {
            Qor::mApp::app->internalTerminate();
            self->release();
            Qor::mApp::internalTermQorva();
            return 1;
        }
        readLogSettings();
        Qor::mApp::app->enableLogging(true);
        ::chmod((std::string(Qor::mApp::app->getPrefsDir()->getPath()) + "/serverhost.log").c_str(), 0600);
        Qor::mApp::app->writeLog("serverhost starting");
        if (!folderLock.tookOver().empty())
            Qor::mApp::app->writeLog("%s", folderLock.tookOver().c_str());
        raiseFileLimit();
        QuitHandler quit;
        Qor::mEvent::addHandler(quit);
        if ((port < 0 && !profilePort(port)) || !serverKeysStrong()) {
            status = 1;
        } else {
            VorskHostSetPort(port);
            status = loadModules(names, loaded) ? serve() : 1;
        }
        unloadModules(loaded);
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
