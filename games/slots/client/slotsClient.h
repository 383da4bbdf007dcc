// The slots client's session: the edition, the session object that owns the
// connection to the slots game server and the session's state
// (slotsSession.h), the flag words' bits, the local layout whose count
// fields are reached through pointers, and the script-bound values' holding
// variables those pointers fall back to while no script binds them.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string>

#include <Connection3.h>
#include <lobbyServices.h>
#include <mError.h>

#include "discardLog.h"
#include "idleTimers.h"
#include "money.h"
#include "slotsSession.h"
#include "records/slotsUserInfoFlags.h"
#include "slotsClientCodec.h"

class MessageFactory;

namespace Qor {
class mRandom;
class mEvHandler;
} // namespace Qor

namespace slotsClientNS {

using qvMoney::Money;

using lobbyClientNS::gameClient;
using lobbyClientNS::gameClientListener;
using lobbyClientNS::lobbyServices;

// The edition the lobby's game service names (SlotsVersionInfo).
SlotsVersionInfo MakeVersionInfo(lobbyServices const* services);

// Session flags (SlotsSession::flags).
enum : uint32_t {
    sfSpritesHidden = 0x1,
    sfGotoLobby = 0x2,
    sfExitApp = 0x4,
    sfDestroying = 0x8,
    sfLoggedIn = 0x10,
    sfArtReload = 0x20,
    sfMagnifyOffered = 0x80,
    sfPayoutWarned = 0x100,
    sfTournament = 0x200,
    sfDisplaySwitch = 0x400,
};

// What the dialogue with the server waits for (SlotsSession::waitflags).
enum : uint32_t {
    wfLayout = 0x1,
    wfAllMachines = 0x4,
    wfOptions = 0x8,
    wfPlayerChose = 0x10,
    wfCasinoFloor = 0x20,
    wfHotList = 0x40,
};

// Flag words of SLOTS_USERINFO that the client sends or tests; the bits
// are named beside the record (slotsUserInfoFlags.h).
enum : uint32_t {
    uiApply = slotsUserInfoFlag::setForm,
    uiAskSettings = slotsUserInfoFlag::askAll,
    uiAskChoice = slotsUserInfoFlag::askAllButMachine,
    uiChooseNow = slotsUserInfoFlag::setForm | slotsUserInfoFlag::allFields,
    uiChooseAgain = slotsUserInfoFlag::setForm | (slotsUserInfoFlag::allFields & ~slotsUserInfoFlag::machineId),
    uiMachineId = slotsUserInfoFlag::setForm | slotsUserInfoFlag::machineId,
    uiMachineOffset = slotsUserInfoFlag::setForm | slotsUserInfoFlag::machineDisplayOffset,
    uiDisplayOffset = slotsUserInfoFlag::setForm | slotsUserInfoFlag::displayOffset,
};

// Machine-list entry flag bits.
enum : uint16_t { mlOwnOffset = 0x0010, mlTournament = 0x0100, mlFavourite = 0x8000 };

class CSlotClient;
class SessionScript;
struct clientNavigation;

extern CSlotClient* g_client;

// The built machine's layout as the client keeps it: the lists are shared
// with the received record, the three counts reached through pointers.
struct tag_SLOTS_MACHINEINFO_LOC {
    int16_t reelOverlayEntry = 0;
    int16_t reelOverlayId = 0;
    int16_t stopSoundSuitcase = 0;
    int16_t nSprites = 0;
    tag_SLOTS_SPRITEINFO* sprites = nullptr;
    int16_t MachineID = 0;
    int16_t nButtons = 0;
    tag_SLOTS_BTNINFO* buttons = nullptr;
    int16_t stopSoundEntry = 0;
    int16_t nTexts = 0;
    tag_SLOTS_TEXTSPRITEINFO* texts = nullptr;
    int16_t mismatchOffsetY[3] = {};
    int16_t nNumbers = 0;
    tag_SLOTS_NUMSPRITEINFO* numbers = nullptr;
    int16_t spinSoundSuitcase = 0;
    int16_t nBars = 0;
    tag_SLOTS_PROGRESSIVEBARINFO* bars = nullptr;
    int32_t* maxCoinsPerLine = nullptr;
    int32_t* nLines = nullptr;
    int32_t* nReels = nullptr;
    tag_SLOTS_REELINFO* reels = nullptr;
    int16_t spinSoundEntry = 0;
    int16_t payLineLayerId = 0;
    int16_t payLineLayerPriority = 0;
};
// Frees the running session's local layout (SlotsSession::machinfo).
void FreeMachineLayout();

// Holding variables of the script-bound values.
extern int32_t tempstakeValue, tempvlines, tempvbetpl, tempcredit;
extern int32_t tempmaxCoinsPerLine, tempnLines, tempnReels, tempg_nLastCredit;
extern int32_t tempg_nIdMouseDown, tempg_nIdMouseOver, tempg_nIdMouseUp;
extern char temp_artrez;
extern int32_t* g_nLastCredit;
extern int32_t* g_nIdMouseDown;
extern int32_t* g_nIdMouseOver;
extern int32_t* g_nIdMouseUp;
// The script's words for the three counts; null while no script is bound.
extern int32_t* g_nMaxCoins;
extern int32_t* g_nLines;
extern int32_t* g_nReels;

// Points every script-bound value at its holding variable, keeping its value.
void TempSaveGlobalVar();
// The same with the session whose user information moves to the holding
// variables (none for none).
void TempSaveGlobalVar(SlotsSession* session);
// Gives the holding variables their first values and points the script's
// words at them: a session starts with none of an earlier one's figures.
void StartHoldingVariables();
// Points the session's user information's value pointers at the holding
// variables when unset (the running session's in the form without one).
void BindUserinfoToHolding(SlotsSession& session);
void BindUserinfoToHolding();
// A new local layout over the received one (the record must outlive it).
tag_SLOTS_MACHINEINFO_LOC* convMACHINEINFO(tag_SLOTS_MACHINEINFO* layout);
void CopyMachinfoToLocal(tag_SLOTS_MACHINEINFO_LOC* local, tag_SLOTS_MACHINEINFO* wire);
// Fills a wire record from the local one; fields 9, 11, 18 and 21 are the
// caller's.
void CopyLocToUserinfo(tag_SLOTS_USERINFO* wire, tag_SLOTS_USERINFO_LOC* local);

// Frees the running session's machine list (SlotsSession::machinelist).
void FreeMachineList();

// Empties the session's queue of spin results.
void FlushResultBuffer();

// The session's discards of queued results, counted as the server counts
// them (discardLog.h): every choosing sent is counted; a strip switch, a
// steer or a high-pay change asks first and flushes only when it may.
slotsvm::discardLog& sessionDiscards();
// Whether one more discard may be made now; counted when it may.
bool takeDiscard();
// Counts a discard made whatever the count.
void noteDiscard();
// Whether a machine's choosing stays within the count; past it the player
// is told, and the caller leaves everything as it was. The choosing itself
// is counted when it is sent (a choosing past the count is never sent).
bool machineChoosingAllowed();
// The machine whose layout came last in this program run (0: none), kept
// past a session's end. Coming back to it (the next session's first
// machine) is no new choosing: the server counts it as none either.
uint32_t& machineLastShown();
bool choosingIsReturn(uint32_t machineId);
// The title of the boxes that say a choosing was not made.
constexpr char kChoiceTitle[] = "Machine Choice";
// The most of a server's text a message box shows.
constexpr std::size_t kServerLineMost = 255;

// A machine list the server refused (asked for too often) is asked for
// again after this long, until one comes: no player is left without one.
constexpr uint32_t kMachineListRetryMs = 10000;

// The session object: the connection's listener and the lobby's game handle.
class CSlotClient final : public MessageListener3, public ConnectionListener3, public gameClient {
public:
    CSlotClient(lobbyServices const* services, gameClientListener* listener);
    ~CSlotClient() override;

    void onMessageReceived(std::string* text, Connection3* conn, unsigned long connId) override;
    int onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long connId) override;
    void onConnectionSucceeded(Connection3* conn, unsigned long connId, std::string const* info) override;
    void onConnectionFailed(int reason) override;
    void onConnectionDropped(int reason, Connection3* conn, unsigned long connId) override;

    void afterLogin();
    void sendChat(char const* text);
    void UpdateMachineId(short machineId);
    bool OnMachineInfo(tag_SLOTS_MACHINEINFO* layout);
    // The set-up's steps after the sprites: location, magnify, title, dialogs.
    void afterBuild(int location, int locationOffset);
    void OnLayoutChanged();
    void updateBankroll();

    lobbyServices const* services;
    gameClientListener* listener;
    SlotsSession state;
    unsigned long connectionId = 0;
    MessageFactory* messageFactory = nullptr;
    bool inGroup = false;
    // The machine script; made with the session.
    std::unique_ptr<SessionScript> script;
    // The machine's navigation strip, panel and map (nav/navigation.h).
    std::unique_ptr<clientNavigation> nav;

    // The handlers of the dialogue (dialogue.cpp); each returns whether the
    // library may free the record.
    int handle(tag_SLOTS_PING& r, Connection3* conn);
    int handle(tag_SLOTS_MCHLIST& r);
    int handle(tag_SLOTS_RESULT& r);
    int handle(tag_SLOTS_ERROR& r);
    int handle(tag_SLOTS_USERINFO& r, Connection3* conn);
    int handle(tag_SLOTS_MACHINEINFO& r);

private:
    // Asks for the machine list again once its time is up, while the
    // session has none.
    class listRetry final : public CTimerListener {
    public:
        explicit listRetry(SlotsSession& s) : session(s) {}
        bool OnTimeUp(uint32_t now) override;
        SlotsSession& session;
        bool pending = false;
        bool told = false; // the player has been told once this session
    };
    void askListAgain(std::string const& text);
    listRetry machineListRetry{state};

    void releaseConnection();
    void applyUserinfo(tag_SLOTS_USERINFO const& r);
    void choiceStep(tag_SLOTS_USERINFO& r, uint32_t waitflags, Connection3* conn);
    void reply(tag_SLOTS_USERINFO& r, Connection3* conn);
    std::string addedSearchDir;
};

// Encodes one record here and hands the connection only its bytes, which
// the library copies: a frame the module made is freed by the module, never
// by the library's allocator.
int sendRecord(Connection3& conn, unsigned long id, void* record);

// Sends one record on the session's connection (nothing without one).
template <typename Record>
int clientSend(Record& record, Connection3* conn = nullptr)
{
    SlotsSession* session = currentSession();
    Connection3* c = conn ? conn : session ? session->connection() : nullptr;
    return c ? sendRecord(*c, qvIdOf<Record>.wire, &record) : 0;
}

// Sends one record on a session's connection (nothing without one).
template <typename Record>
int clientSend(SlotsSession const& session, Record& record)
{
    Connection3* c = session.connection();
    return c ? sendRecord(*c, qvIdOf<Record>.wire, &record) : 0;
}

// A SLOTS_USERINFO with the flag word, every number 0 and both strings "".
tag_SLOTS_USERINFO blankUserinfo(uint32_t flags);

// The module's entry, behind the exported gameEntryPoint: null when the game
// cannot start.
gameClient* slotsGameEntry(lobbyServices const* services, gameClientListener* listener);
// The module's clean-up, behind gameCleanupEntry; safe to run again.
void slotsGameCleanup();

// Ends the session. Inside a networking callback, a timer or an event
// handler the session is on the stack: the end is marked and a one-shot
// timer deletes the session on the next main-loop step.
void ClientShutdown(char const* reason, ...) __attribute__((format(printf, 1, 2)));
// Shows the error in the fatal-error dialog and leaves the program through
// the lobby; without a session it ends the session instead.
void ProgramShutdown(Qor::mError* error);
// Whether a session end is pending.
bool clientEndPending();

// Marks a callback on the stack for the duration of a scope, so that an end
// of the session asked inside it is deferred.
class callbackScope {
public:
    callbackScope();
    ~callbackScope();
    callbackScope(callbackScope const&) = delete;
    callbackScope& operator=(callbackScope const&) = delete;
};

// Runs a callback body: a framework error ends the program through
// ProgramShutdown, any other exception is logged with "ERROR:" first.
template <typename Body>
void guardedCallback(char const* where, Body&& body);
void reportCallbackError(char const* where, Qor::mError* error, char const* what);

template <typename Body>
void guardedCallback(char const* where, Body&& body)
{
    callbackScope scope;
    try {
        body();
    } catch (Qor::mError& e) {
        reportCallbackError(where, &e, nullptr);
    } catch (std::exception& e) {
        reportCallbackError(where, nullptr, e.what());
    } catch (...) {
        reportCallbackError(where, nullptr, "unknown exception");
    }
}

// Logs a line to the application's log when one exists.
void clientLog(char const* format, ...) __attribute__((format(printf, 1, 2)));

// Utilities.
std::string GetWindowTitle(SlotsSession const& session);
void util_ChooseMachine(int waitBits);
bool util_NextMachine(SlotsSession& session, bool backwards);
void util_ShowControlBar();
// The vertical correction for art shown on a display it was not drawn for:
// the layout's (0 for none), or the running session's built machine's.
int GetMismatchOffsetY(tag_SLOTS_MACHINEINFO_LOC const* layout, int rez, char art);
// Once a session, where the player has not turned it off: the hint that the
// built machine's magnifier shows it larger, offered when the machine's
// script names its magnifier buttons.
void OfferMagnifyHint(SlotsSession& session);
int GetMismatchOffsetY(int rez, char art);
// The vertical offset preference the player keeps for the built machine: its
// own, unless its list entry says it uses the global one; 0 without a session.
int16_t storedOffsetPreference();
int16_t storedOffsetPreference(SlotsSession const& session);

} // namespace slotsClientNS
