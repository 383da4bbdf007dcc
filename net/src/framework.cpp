// The library as the framework's programs load it: one transport core per
// library, polled from the main loop as an idle procedure, with the
// framework's clock, profile, log and module loader. Built twice: Vorsk3
// (in-process, VORSK_ONLINE 0) and Vorsk3OL (TCP, VORSK_ONLINE 1).
#include "auth.h"
#include "core.h"

#include "mApp.h"
#include "mEvent.h"
#include "mIniFile.h"
#include "mModule.h"
#include "mTimer.h"
#include "sysIFace.h"

#include <cerrno>
#include <cstdlib>
#include <tuple>
#include <ctime>
#include <vector>

// A server module's entry takes its optional start record; it must be
// called through exactly that type.
struct serverStartRecord;
using serverEntryFn = void (*)(serverStartRecord*);

namespace {

using namespace vorsk;

#if VORSK_ONLINE
constexpr Mode kMode = Mode::online;
#else
constexpr Mode kMode = Mode::offline;
#endif

// How long the idle procedure may wait for the network when the rest of the
// program has nothing to do (the main loop does not sleep while idle
// procedures exist, so this wait is the program's sleep). Other idle
// procedures, or a window system whose events do not wake our poll, allow
// only a short wait; alone and headless it sleeps until a socket, the next
// due timer or a wake-up (a signal) needs it.
constexpr int kQuietWaitMs = 10;
constexpr int kLongestSleepMs = 1000;

// The in-process library never listens on the network, so the only servers
// that can prove a key to it are the modules this program loads itself. A
// program without a configured key (a player's offline client) gets a random
// one for its own modules: they read it from the profile, where it is put
// before any of them is loaded.
std::string makeProcessKey(Qor::mApp& app)
{
    static const char hex[] = "0123456789abcdef";
    std::string raw = makeNonce();
    std::string key;
    for (unsigned char c : raw) {
        key += hex[c >> 4];
        key += hex[c & 15];
    }
    wipe(raw);
    app.setProfileString("Vorsk", "serverKeys", key.c_str());
    app.writeLog("Vorsk: no server key was set; this program's own modules share a new random one");
    return key;
}

// A whole number from lo to hi, or nothing when the text is none.
bool parseCount(const std::string& text, unsigned long long lo, unsigned long long hi, unsigned long long& n)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    n = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && end && *end == 0 && n >= lo && n <= hi;
}

// The settings the library runs with, read once from the program's profile.
Settings readSettings()
{
    Settings s;
    Qor::mApp* app = Qor::mApp::app;
    if (!app)
        return s;
    auto get = [app](const char* key, const char* def) {
        try {
            const char* v = app->getProfileString("Vorsk", key, def);
            return std::string(v ? v : "");
        } catch (...) {
            return std::string(def);
        }
    };
    std::string port = get("port", "7171");
    if (!parsePort(port, s.port)) {
        s.portValid = false;
        app->writeLog("Vorsk: the profile's port setting is not a port number (0-65535); nothing will listen");
    }
    s.listenAddress = get("listenAddress", "0.0.0.0");
    std::string keys = get("serverKeys", "");
    s.serverKeys = splitKeys(keys);
    wipe(keys);
    if (kMode == Mode::offline && s.serverKeys.empty())
        s.serverKeys.push_back(makeProcessKey(*app));
    s.advertiseHost = get("advertiseHost", "");
    std::string outputMB = get("hostOutputMB", "");
    if (!outputMB.empty()) {
        int mb = 0;
        if (parsePort(outputMB, mb) && mb > 0)
            s.maxHostOutput = size_t(mb) << 20;
        else
            app->writeLog("Vorsk: the profile's hostOutputMB is not a number from 1 to 65535; %d MB it is",
                          kDefaultHostOutputMB);
    }
    std::string maxSockets = get("maxSockets", "");
    unsigned long long n = 0;
    if (!maxSockets.empty()) {
        if (parseCount(maxSockets, 1, 100000000ull, n))
            s.maxSockets = size_t(n);
        else
            app->writeLog(
                "Vorsk: the profile's maxSockets is not a positive number; the descriptor limit less "
                "a reserve it is");
    }
    // The per-address caps: a count, 0 for none.
    for (auto [key, value, def] :
         {std::tuple{"maxPendingPerAddress", &s.maxPendingPerAddress, kDefaultPendingPerAddress},
          std::tuple{"maxPerAddress", &s.maxPerAddress, kDefaultPerAddress}}) {
        std::string text = get(key, "");
        if (text.empty())
            continue;
        if (parseCount(text, 0, 100000000ull, n))
            *value = size_t(n);
        else
            app->writeLog("Vorsk: the profile's %s is not a number (0: no cap); %d it is", key, int(def));
    }
    std::vector<std::string> bad;
    s.peerAddresses = splitAddresses(get("peerAddresses", ""), bad);
    for (const std::string& b : bad)
        app->writeLog("Vorsk: the profile's peerAddresses names \"%s\", which is no IPv4 address; left out", b.c_str());
    std::string silent = get("silentHandshakeMs", "");
    if (!silent.empty()) {
        if (parseCount(silent, 100, 15000, n))
            s.silentMs = uint32_t(n);
        else
            app->writeLog("Vorsk: the profile's silentHandshakeMs is not a number from 100 to 15000; %d it is",
                          int(kDefaultSilentMs));
    }
    return s;
}

struct ServerModule {
    Qor::mModule* module;
    void (*cleanup)();
};

class Glue final : public Qor::mCycleKiller {
public:
    Glue() : core(kMode, readSettings())
    {
        core.hooks.clock = [] {
            if (Qor::mApp::sys)
                return Qor::mApp::sys->now();
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
        };
        core.hooks.serviceTable = [](const std::string& service) {
            if (!Qor::mApp::app)
                return std::string();
            try {
                const char* v = Qor::mApp::app->getProfileString("Vorsk Services", service.c_str(), "");
                return std::string(v ? v : "");
            } catch (...) {
                return std::string();
            }
        };
        // The file the lobby client writes with the framework's ini files,
        // found the same way (along the search list).
        core.hooks.configString = [](const char* file, const char* section, const char* key, const char* def) {
            if (!Qor::mApp::app)
                return readIniValue(file, section, key, def);
            try {
                Qor::mIniFile ini(file);
                const char* v = ini.getStr(section, key, def);
                return std::string(v ? v : "");
            } catch (...) {
                return std::string(def ? def : "");
            }
        };
        core.hooks.log = [](const std::string& line) {
            if (Qor::mApp::app)
                Qor::mApp::app->writeLog("Vorsk: %s", line.c_str());
        };
        core.hooks.logSource = [](const std::string& source) {
            if (Qor::mApp::sys)
                Qor::mApp::sys->logSource = source;
        };
        core.hooks.startServerModule = [this](const std::string& name) { return startServerModule(name); };
    }

    void onIdle() override
    {
        Qor::sysIFace* sys = Qor::mApp::sys;
        bool quiet = (!Qor::mEvent::evQueue || Qor::mEvent::evQueue->empty()) && !Qor::mApp::sirqPendingFlag.load();
        if (!quiet || (sys && sys->inputWaiting()))
            return core.pump(0);
        if (!sys)
            return core.pump(kQuietWaitMs);
        // The program sleeps here, in one poll of the sockets, the wake-ups
        // and the window's input, until the next due timer or the next
        // call another idle procedure asks for.
        int wakeFd = sys->wakeDescriptor();
        int timeout = wakeFd >= 0 ? kLongestSleepMs : kQuietWaitMs;
        for (int32_t due : {sys->msUntilNextDue(), othersDue()})
            if (due >= 0 && due < timeout)
                timeout = int(due);
        core.pump(timeout, wakeFd);
        if (wakeFd >= 0)
            sys->clearWakeUps();
    }

    // The soonest call the other idle procedures (but the platform's timer
    // service) ask for; -1 when none asks.
    int32_t othersDue() const
    {
        auto const* idle = Qor::mApp::app ? Qor::mApp::app->getIdleList() : nullptr;
        int32_t soonest = -1;
        if (!idle)
            return soonest;
        for (Qor::mCycleKiller* p : *idle) {
            if (!p || p == this || p == Qor::mApp::sys)
                continue;
            int32_t const d = p->msUntilWork();
            if (d >= 0 && (soonest < 0 || d < soonest))
                soonest = d;
        }
        return soonest;
    }

    void attach()
    {
        if (!attached && Qor::mApp::app) {
            Qor::mApp::app->addIdleProc(this);
            attached = true;
        }
    }

    void detach()
    {
        if (attached && Qor::mApp::app)
            Qor::mApp::app->removeIdle(this);
        attached = false;
    }

    // Offline: the server module of a service, loaded and entered as a host would.
    bool startServerModule(const std::string& name)
    {
        if (!Qor::mApp::app || !Qor::mModule::isModuleName(name.c_str()))
            return false;
        Qor::mModule* m = Qor::mModule::load(name.c_str());
        if (!m)
            return false;
        auto entry = reinterpret_cast<serverEntryFn>(m->getEntryPoint("serverEntryPoint"));
        if (!entry) {
            m->release();
            return false;
        }
        modules.push_back({m, reinterpret_cast<void (*)()>(m->getEntryPoint("serverCleanupEntry"))});
        entry(nullptr);
        return true;
    }

    void cleanup()
    {
        // The servers end first, while their connections still exist.
        for (auto it = modules.rbegin(); it != modules.rend(); ++it)
            if (it->cleanup) {
                try {
                    it->cleanup();
                } catch (...) {
                    // The host is ending: the other modules still end, in order.
                    if (Qor::mApp::app)
                        Qor::mApp::app->writeLog("Vorsk: a module's cleanup failed; the others still end");
                }
            }
        // What was counted and not yet written is written now: a host that
        // stops within a minute of a flood still tells how big it was.
        core.drops.flushAll(core.hooks.log);
        core.cleanup();
        for (auto it = modules.rbegin(); it != modules.rend(); ++it)
            it->module->release();
        modules.clear();
        detach();
    }

    Core core;
    std::vector<ServerModule> modules;
    bool attached = false;
};

Glue* g_glue = nullptr;

Glue& glue()
{
    if (!g_glue)
        g_glue = new Glue;
    g_glue->attach();
    return *g_glue;
}

// Unloading without "Cleanup" must not leave the idle procedure behind.
struct Unload {
    ~Unload()
    {
        if (g_glue)
            g_glue->detach();
    }
} g_unload;

} // namespace

Connection3* Connection3::newConnection()
{
    return glue().core.newConnection();
}

void VorskUtils::clientsDisconnected(char const* serverName)
{
    glue().core.clientsDisconnected(serverName);
}

extern "C" {

VORSK_API Connection3* newConnection3()
{
    return Connection3::newConnection();
}

VORSK_API void Cleanup()
{
    // The object stays: "Cleanup" may come from inside one of our own
    // callbacks (a session that migrates on a record), whose poll step then
    // returns through it. The library is linked not to be unmapped either.
    if (g_glue)
        g_glue->cleanup();
}

// For the server host: the port to listen on (before the first listen; 0:
// any free port) and the port actually bound (0 before any listen).
VORSK_API void VorskHostSetPort(int port)
{
    glue().core.setListenPort(port);
}
VORSK_API int VorskHostBoundPort()
{
    return g_glue ? g_glue->core.boundPort() : 0;
}
}
