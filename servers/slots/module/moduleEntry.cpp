// Starts and ends the one server object of the module: the settings, the
// data folder (locked for this process alone), the random generator, the
// machines, the progressive start times, the listening connection and the
// heartbeat, which also brings a money journal that failed back.
#include "moduleEntry.h"

#include <MessageFactory.h>
#include <mApp.h>
#include <mError.h>
#include <mFile.h>
#include <mFolderLock.h>
#include <mIniFile.h>
#include <mTimer.h>

#include <cstdlib>
#include <set>
#include <sys/stat.h>

#include "allMachines.h"
#include "choosingLimits.h"
#include "leaverSaves.h"
#include "machineFactory.h"
#include "moneyJournal.h"
#include "progressiveJackpot.h"
#include "resultStreams.h"
#include "slotsFiles.h"
#include "slotsPlayer.h"
#include "slotsRandom.h"
#include "slotsServer.h"
#include "srvEnv.h"

using namespace slotsServerNS;

#ifdef SPINDREL_TEST_MACHINES
void registerTestMachines();
#endif

namespace {

Server* server = nullptr;
uint32_t usecount = 0;
MessageFactory* factory = nullptr;
slotsSettings settings;
// The data folder is this process's while held: a second server on it
// would replace the money files under the first.
Qor::mFolderLock folderLock;
// The files hold what the last run journalled: the server may play on them.
bool filesCurrent = false;

// Each distinct failure of the heartbeat is logged once.
void heartbeatError(const std::string& text)
{
    static std::set<std::string> seen;
    if (seen.insert(text).second)
        srvLog("ERROR: the heartbeat failed: %s", text.c_str());
}

// The journal is applied to the files and started afresh past this size
// (about half a million spins).
constexpr size_t kJournalCheckpoint = size_t(32) << 20;

class heartbeatTimer final : public Qor::mTimer {
public:
    heartbeatTimer() : Qor::mTimer(1000, true, nullptr) {}
    void timerPopped(uint32_t now) override
    {
        if (!server)
            return;
        try {
            server->heartBeat(now);
            // Every player's whole state goes in first: a record lost in the
            // failure may be missing from the journal.
            if (journalDown() && journalTryResume() && !SlotsPlayer::journalEveryPlayer(server->ctx.users))
                srvLog("ERROR: the money journal failed again as it came back");
            checkpointJournal(kJournalCheckpoint);
            saveChoosings(srvEnv().curTime(), false);
        } catch (Qor::mError& e) {
            heartbeatError(e.getMessage() ? e.getMessage() : "framework error");
        } catch (std::exception& e) {
            heartbeatError(e.what());
        } catch (...) {
            heartbeatError("unknown exception");
        }
    }
};

heartbeatTimer* heartbeat = nullptr;

// The loss was accepted for one start: the setting goes back to 0, so that
// the next damage stops the start again rather than being taken silently.
void clearAcceptJournalLoss()
{
    bool saved = false;
    if (Qor::mApp::app) {
        Qor::mApp::app->setProfileString("SlotsServ", "acceptJournalLoss", "0");
        Qor::mIniFile* prefs = Qor::mApp::app->getAppPrefsX();
        saved = prefs && prefs->saveData();
    }
    if (saved)
        srvLog("acceptJournalLoss in [SlotsServ] set back to 0: the next damaged journal stops the start again");
    else
        srvLog("ERROR: could not set acceptJournalLoss in [SlotsServ] back to 0; set it to 0 by hand");
}

slotsSettings readSettings()
{
    slotsSettings s;
    s.allowSteering = srvEnv().profileString("SlotsServ", "allowSteering", "0") == "1";
    s.supportAddress = srvEnv().profileString("SlotsServ", "supportAddress", s.supportAddress.c_str());
    s.serverKey = srvOwnServerKey("SlotsServ");
    readOperatorSettings(s, [](const char* key) { return srvEnv().profileString("SlotsServ", key, ""); });
    return s;
}

// "wubrikol" in the preferences folder holds the server's own files.
std::string dataFolder()
{
    std::string base = ".";
    if (Qor::mApp::app && Qor::mApp::app->prefsDir && Qor::mApp::app->prefsDir->getPath())
        base = Qor::mApp::app->prefsDir->getPath();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string dir = base + "/wubrikol";
    ::mkdir(dir.c_str(), 0700);
    // Money and chat are the owner's alone, also in a folder an older run made.
    ::chmod(dir.c_str(), 0700);
    return dir;
}

// The secret every result is made from, and a generator of the same kind
// keyed afresh for the draws that are not results.
void startRandom()
{
    resultSecret secret{};
    std::string why;
    if (!loadOrCreateSecret(slotsDataPath("results.key"), secret, why)) {
        srvLog("ERROR: the results key %s cannot be used: %s", slotsDataPath("results.key").c_str(), why.c_str());
        QORVA_THROW("The slots service cannot be offered.", 0, false);
    }
    setResultSecret(secret);
    resultSecret drawKey{};
    if (!systemRandomBytes(drawKey.data(), drawKey.size()))
        QORVA_THROW("The slots service cannot be offered.", 0, false);
    delete g_random;
    g_random = new keyedRandom(drawKey, "draws");
    // The bonus screens' shuffles use the system's generator: seeded from the
    // same source, so that their order cannot be known from the start.
    unsigned short shuffleSeed[3] = {0, 0, 0};
    systemRandomBytes(reinterpret_cast<uint8_t*>(shuffleSeed), sizeof shuffleSeed);
    seed48(shuffleSeed);
}

void startServer()
{
    settings = readSettings();
    setSlotsDataDir(dataFolder());
    std::string why;
    if (!folderLock.take(slotsDataDir(), "spindrel.lock", why)) {
        srvLog("ERROR: the slots data folder %s is in use by another server: %s", slotsDataDir().c_str(), why.c_str());
        QORVA_THROW("The slots service cannot be offered: its data folder is in use.", 0, false);
    }
    if (!folderLock.tookOver().empty())
        srvLog("%s", folderLock.tookOver().c_str());
    removeSaveLeftovers();
    startRandom();
    // Money the last run journalled reaches the files before anyone loads
    // them; files that cannot be brought up to date are never played on.
    const bool acceptLoss = srvEnv().profileString("SlotsServ", "acceptJournalLoss", "0") == "1";
    if (acceptLoss) {
        srvLog(
            "WARNING: acceptJournalLoss=1 in [SlotsServ]: this start takes a damaged money journal over "
            "without what the damage lost");
        consoleLine(
            "** Spindrel: WARNING: acceptJournalLoss=1: a damaged money journal is taken over without "
            "what it lost\n");
    }
    if (!replayJournal(acceptLoss))
        QORVA_THROW("The slots service cannot be offered: the money journal could not be replayed.", 0, false);
    if (acceptLoss)
        clearAcceptJournalLoss();
    filesCurrent = true;
    // A journal that cannot be opened refuses money changes until the
    // heartbeat opens it.
    openJournal();
    machineFactory::clear();
    registerAllMachines();
#ifdef SPINDREL_TEST_MACHINES
    registerTestMachines();
#endif
    loadProgressiveJackpots();
    loadChoosings(srvEnv().curTime());
    serverLinks links;
    links.newConnection = &Connection3::newConnection;
    links.clientsDisconnected = &VorskUtils::clientsDisconnected;
    server = new Server(settings, links);
    factory = new MessageFactory;
    if (!server->startListening(factory))
        QORVA_THROW("The slots service cannot be offered.", 0, false);
    heartbeat = new heartbeatTimer;
}

void stopServer()
{
    if (heartbeat) {
        heartbeat->cancel();
        heartbeat = nullptr;
    }
    delete server;
    server = nullptr;
    delete factory;
    factory = nullptr;
    // A start that did not get the folder leaves another server's files
    // alone; one whose replay was refused leaves the journal for the operator.
    if (filesCurrent) {
        flushLeaverSaves();
        saveChoosings(srvEnv().curTime(), true);
        // Every player is saved now; the journal's contents go to the files.
        closeJournal();
        replayJournal();
    }
    filesCurrent = false;
    folderLock.release();
    clearResultSecret();
    delete g_random;
    g_random = nullptr;
}

} // namespace

extern "C" void serverEntryPoint(serverStartRecord*)
{
    if (server) {
        ++usecount;
        return;
    }
    usecount = 0;
    try {
        startServer();
        usecount = 1;
    } catch (Qor::mError& e) {
        srvLog("Failed to create a server object - %s", e.getMessage() ? e.getMessage() : "");
        stopServer();
    } catch (...) {
        srvLog("Failed to create a Server object.");
        stopServer();
    }
}

extern "C" void serverCleanupEntry()
{
    if (usecount > 0)
        --usecount;
    if (usecount == 0 && server)
        stopServer();
}
