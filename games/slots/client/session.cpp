// The session object's life: entry, construction and connection, the end of
// the session from every path, and the order in which everything is freed.
#include <MessageFactory.h>
#include <mApp.h>
#include <mDisplay.h>
#include <mFile.h>
#include <mIniFile.h>
#include <mModule.h>
#include <mRandom.h>
#include <mSoundMgr.h>
#include <mTimer.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "clientFiles.h"
#include "clientSound.h"
#include "sessionScript.h"
#include "machineBuild.h"
#include "navigation.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "builtinGroups.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "machineLayout.h"
#include "clientSend.h"
#include "sessionEnd.h"
#include "scriptWords.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "tourRecords.h"

namespace slotsClientNS {

CSlotClient* g_client = nullptr;
namespace {
SlotsSession* g_heldSession = nullptr;
}

SlotsSession* currentSession()
{
    return g_client ? &g_client->state : g_heldSession;
}

heldSession::heldSession(SlotsSession& s) : previous(std::exchange(g_heldSession, &s)) {}
heldSession::~heldSession()
{
    g_heldSession = previous;
}

SlotsSession::SlotsSession()
{
    // The art letter is the process's: only a session that starts while none
    // runs takes it over, from its first value.
    if (!currentSession()) {
        temp_artrez = '8';
        CSlotSprite::g_artrez = &temp_artrez;
    }
}

SlotsSession::~SlotsSession()
{
    {
        // What the parts free reaches its session as every caller does.
        heldSession self(*this);
        parts.clear();
    }
    freeMachineList();
    freeMachineLayout();
}

void SlotsSession::freeMachineLayout()
{
    machineLayout.reset();
    layoutBlock.reset();
}

void SlotsSession::setMachineLayout(std::unique_ptr<tag_SLOTS_MACHINEINFO_LOC> layout)
{
    machineLayout = std::move(layout);
}

std::unique_ptr<tag_SLOTS_MACHINEINFO_LOC> SlotsSession::takeMachineLayout()
{
    return std::move(machineLayout);
}

tag_SLOTS_USERINFO_LOC* currentUserinfo()
{
    SlotsSession* s = currentSession();
    return s ? &s->userinfo : nullptr;
}

tag_SLOTS_MACHINEINFO_LOC* currentMachinfo()
{
    SlotsSession const* s = currentSession();
    return s ? s->machinfo() : nullptr;
}

void SlotsSession::freeMachineList()
{
    replaceMachineList(nullptr);
}

std::unique_ptr<char[]> SlotsSession::replaceMachineList(tag_SLOTS_MCHLIST* decoded)
{
    curmach_node = nullptr;
    return std::exchange(machineListBlock, std::unique_ptr<char[]>(reinterpret_cast<char*>(decoded)));
}

lobbyClientNS::lobbyServices const* sessionServices()
{
    SlotsSession const* s = currentSession();
    return s ? s->services : nullptr;
}

std::string editionTitle()
{
    SlotsSession const* s = currentSession();
    return s ? s->version_info.title : std::string();
}

tag_SLOTS_MCHLISTNODE* currentMachineEntry()
{
    SlotsSession const* s = currentSession();
    return s ? s->builtEntry() : nullptr;
}

SlotsSession& session()
{
    SlotsSession* s = currentSession();
    if (!s)
        throw std::logic_error("the slots session was reached while none runs");
    return *s;
}

bool sessionHasFlag(uint32_t bits)
{
    SlotsSession const* s = currentSession();
    return s && s->hasFlag(bits);
}

void setSessionFlag(uint32_t bits, bool on)
{
    if (SlotsSession* s = currentSession())
        s->setFlag(bits, on);
}

void SlotsSession::queueResult(tag_SLOTS_RESULT const& r)
{
    nextSpinResultId = r.number + 1;
    spinResults.push_back(r);
}

void SlotsSession::dropOldestResult()
{
    if (!spinResults.empty())
        spinResults.pop_front();
}

std::deque<tag_SLOTS_RESULT> queuedResults()
{
    SlotsSession const* s = currentSession();
    return s ? s->results() : std::deque<tag_SLOTS_RESULT>{};
}

tag_SLOTS_RESULT const* oldestResult()
{
    SlotsSession const* s = currentSession();
    return s ? s->oldestResult() : nullptr;
}

void dropOldestResult()
{
    if (SlotsSession* s = currentSession())
        s->dropOldestResult();
}

unsigned sessionRandom(unsigned n)
{
    SlotsSession* s = currentSession();
    return s && s->random ? s->random->rand(n) : Qor::mRandom::nextValue(n);
}

namespace {

sessionSeams g_defaultSeams;
sessionSeams* g_seams = nullptr;

int g_callbackDepth = 0;

// Deletes the session on the next main-loop step, after the callback that
// asked for the end has returned.
class endTimer final : public Qor::mTimer {
public:
    explicit endTimer(CSlotClient* c) : Qor::mTimer(1, false, nullptr), client(c) {}
    void timerPopped(uint32_t) override;
    CSlotClient* client;
};

void endTimer::timerPopped(uint32_t)
{
    if (g_client && g_client == client) {
        client->state.takeEndTimer();
        CSlotClient* c = g_client;
        g_client = nullptr;
        callbackScope scope;
        delete c;
    }
}

void cancelEndTimer(SlotsSession& s)
{
    if (Qor::mTimer* t = s.takeEndTimer()) {
        if (!t->isFiring())
            t->cancel();
    }
}

} // namespace

sessionSeams& seams()
{
    return g_seams ? *g_seams : g_defaultSeams;
}
void setSeams(sessionSeams* s)
{
    g_seams = s;
}

bool sessionSeams::initDisplay(bool loggedIn)
{
    (void)loggedIn; // the sprite display reads the session's logged-in flag itself
    Qor::mDisplay* d = clientDisplay();
    if (!d)
        return false;
    try {
        // InitDisplay's false says nothing needed changing: the display is
        // as wanted, which is success here.
        CSlotSprite::InitDisplay(d->mode, d->rez);
    } catch (Qor::mError const& e) {
        clientLog("the sprite display could not be set up: %s", e.errorText().c_str());
        return false;
    }
    return true;
}

void sessionSeams::topTenUpdate(tag_SLOTS_TNMT_RECORDSWPOS const& list)
{
    TourRecord::UpdateTopTen(&list);
}

callbackScope::callbackScope()
{
    ++g_callbackDepth;
}
callbackScope::~callbackScope()
{
    --g_callbackDepth;
}

bool clientEndPending()
{
    SlotsSession const* s = currentSession();
    return s && s->endsSoon();
}

void clientLog(char const* format, ...)
{
    if (!Qor::mApp::app)
        return;
    char line[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    Qor::mApp::app->writeLog("%s", line);
}

void ClientShutdown(char const* reason, ...)
{
    if (reason) {
        char text[1024];
        va_list ap;
        va_start(ap, reason);
        std::vsnprintf(text, sizeof text, reason, ap);
        va_end(ap);
        clientLog("%s", text);
    }
    if (!g_client || g_client->state.hasFlag(sfDestroying))
        return;
    if (g_callbackDepth > 0 && Qor::mApp::sys) {
        if (!g_client->state.endsSoon())
            g_client->state.setEndTimer(new endTimer(g_client));
        return;
    }
    CSlotClient* c = g_client;
    g_client = nullptr;
    delete c;
}

void ProgramShutdown(Qor::mError* error)
{
    if (error && Qor::mApp::app)
        Qor::mApp::app->fatalDialog(error->errorText(nullptr, true, true).c_str());
    if (g_client && g_client->services && g_client->services->goAway)
        g_client->services->goAway();
    else
        ClientShutdown(nullptr);
}

void reportCallbackError(char const* where, Qor::mError* error, char const* what)
{
    if (!error)
        clientLog("ERROR: %s: %s", where, what ? what : "unknown exception");
    ProgramShutdown(error);
}

CSlotClient::CSlotClient(lobbyServices const* s, gameClientListener* l) : gameClient(l), services(s), listener(l)
{
    g_client = this;
    state.services = services;
    state.version_info = MakeVersionInfo(services);
    // Until the server's settings come or a script binds them, the figures
    // are the holding variables'.
    BindUserinfoToHolding(state);
    uint32_t seed = 1;
    try {
        seed = Qor::mTimer::getCurTime();
    } catch (Qor::mError const& e) {
        clientLog("No clock for the session's seed (%s): it starts from 1", e.getMessage());
    }
    state.random = std::make_unique<Qor::mRandom>(seed);
    state.parts.navigation = std::make_unique<clientNavigation>(state);
    auto make = services && services->netModule
                    ? reinterpret_cast<Connection3* (*)()>(services->netModule->getEntryPoint("newConnection3"))
                    : nullptr;
    Connection3* conn = make ? make() : nullptr;
    if (!conn) {
        g_client = nullptr;
        throw Qor::mAppError("Wrong Vorsk library.", 0, "slotclient", 238, false);
    }
    state.connectedBy(conn);
    try {
        script = std::make_unique<SessionScript>(state, services);
        messageFactory = new MessageFactory;
        conn->setName(services->userName ? services->userName : "");
        // The key proves the player to the server: it goes to the library
        // and nowhere else.
        conn->setKey(services->netKey ? services->netKey : "");
        conn->connect(services->gameServiceName ? services->gameServiceName : "", this, messageFactory, this, 0, 0);
        if (!state.version_info.dataDir.empty() && Qor::mApp::app) {
            Qor::mDir dir(state.version_info.dataDir.c_str());
            AddSearchDirectory(dir);
            // The folder as it was found: a relative name may resolve to
            // another folder by the time it is taken off the list.
            addedSearchDir = dir.getPath() ? dir.getPath() : state.version_info.dataDir;
        }
        SetDataDir(state, state.version_info.dataDir.c_str());
        initProfile(state);
        if (services->onlinePlay)
            seams().showChat(state, true);
    } catch (...) {
        // The connection knows this object: it must not outlive it.
        releaseConnection();
        if (!addedSearchDir.empty() && Qor::mApp::app) {
            try {
                Qor::mApp::app->removeSearchDirectory(Qor::mDir(addedSearchDir.c_str()));
            } catch (Qor::mError const&) {
                // The start's own failure is the one reported; a folder that will
                // not come off the list only stays searched.
            }
        }
        cleanupProfile(state);
        // The navigation goes before the script and the session.
        state.parts.navigation.reset();
        g_client = nullptr;
        throw;
    }
}

void CSlotClient::releaseConnection()
{
    if (Connection3* c = state.giveUpConnection()) {
        c->disconnect(connectionId);
        c->release();
    }
    delete messageFactory;
    messageFactory = nullptr;
}

CSlotClient::~CSlotClient()
{
    state.setFlag(sfDestroying);
    // The parts taken down below reach the session as every other caller
    // does, to the end of this body, whoever let go of the client first.
    heldSession self(state);
    cancelEndTimer(state);
    endScreenSessionBuiltins();
    // The script's words go with it: the shared figures move back first.
    script.reset();
    if (!addedSearchDir.empty() && Qor::mApp::app) {
        try {
            Qor::mApp::app->removeSearchDirectory(Qor::mDir(addedSearchDir.c_str()));
        } catch (Qor::mError const&) {
            // A folder no longer on the list leaves nothing to undo.
        }
    }
    SetDataDir(state, nullptr);
    if (Qor::mApp::sound) {
        Qor::mApp::sound->stopAllSounds();
        stopLobbySound(state.parts);
    }
    if (listener) {
        gameClientListener* l = listener;
        listener = nullptr;
        l->deletionCallback(this);
    }
    state.freeMachineList();
    seams().sessionEnding(state);
    if (g_client == this)
        g_client = nullptr;
    machineTeardown(state);
    state.freeMachineLayout();
    state.standings.clear();
    releaseConnection();
    slotsGameCleanup();
    CSlotSuitcase::DeleteAll();
    cleanupProfile(state);
    // The navigation goes last, after the rest of the session's end, before
    // the script's words and the session.
    state.parts.navigation.reset();
}

void CSlotClient::onConnectionSucceeded(Connection3* conn, unsigned long connId, std::string const*)
{
    guardedCallback("onConnectionSucceeded", [&] {
        state.connectedBy(conn);
        connectionId = connId;
        // The seat the lobby reserved is found by the token; without one the
        // server makes the player a guest.
        char empty[1] = "";
        char const* token = services->reservationToken;
        bool reserved = token && *token;
        tag_SLOTS_USER3 login{};
        login.number = 0;
        login.userName = const_cast<char*>(services->userName ? services->userName : "");
        login.groupName = empty;
        login.guidName = reserved ? login.userName : empty;
        login.reservationId = reserved ? const_cast<char*>(token) : empty;
        login.text6 = empty;
        login.text7 = empty;
        login.flag = false;
        login.text9 = empty;
        clientSend(state, login);
        state.setFlag(sfLoggedIn);
        afterLogin();
    });
}

void CSlotClient::afterLogin()
{
    tag_SLOTS_REQMCHLIST ask{};
    ask.value = 0;
    clientSend(state, ask);
    state.await(wfCasinoFloor);
    tag_SLOTS_USERINFO info = blankUserinfo(uiAskSettings);
    clientSend(state, info);
    if (!seams().initDisplay(true))
        ClientShutdown(nullptr);
}

void CSlotClient::onConnectionFailed(int)
{
    guardedCallback("onConnectionFailed", [] { ClientShutdown(nullptr); });
}

void CSlotClient::onConnectionDropped(int, Connection3*, unsigned long)
{
    guardedCallback("onConnectionDropped", [] { ClientShutdown(nullptr); });
}

void CSlotClient::OnLayoutChanged()
{
    navigationLayoutChanged();
}

void CSlotClient::updateBankroll()
{
    seams().showControlBar();
}

gameClient* slotsGameEntry(lobbyServices const* services, gameClientListener* listener)
{
    try {
        std::srand(unsigned(Qor::mTimer::getCurTime()));
    } catch (Qor::mError const&) {
        // Without a clock the standard sequence keeps its own first seed.
    }
    if (!seams().initDisplay(false))
        return nullptr;
    try {
        auto* c = new CSlotClient(services, listener);
        return c;
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

void slotsGameCleanup()
{
    seams().moduleCleanup();
    machineModuleCleanup();
}

} // namespace slotsClientNS
