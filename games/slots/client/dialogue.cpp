// The client's side of the conversation with the slots game server: each
// record the server sends, the user information it applies and the choice
// of a machine that follows, and what the client sends in return.
#include <MessageFactory.h>
#include <mApp.h>
#include <mEvent.h>
#include <mFile.h>
#include <mSafeSave.h>
#include <mTimer.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "clientFiles.h"
#include "clientSound.h"
#include "coinPlate.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "clientMachineList.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "machineLayout.h"
#include "choosing.h"
#include "clientSend.h"
#include "sessionEnd.h"
#include "clientUtil.h"
#include "scriptWords.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "textFold.h"
#include "reelSeam.h"
#include "scriptEvents.h"
#include "spriteUtil.h"
#include "tourRecords.h"

namespace slotsClientNS {

namespace {

// The empty text of a record the client sends; the codec only reads it.
char* emptyText()
{
    return const_cast<char*>("");
}

constexpr size_t kChatLine = 4096;
constexpr size_t kJackpotLine = 1024;
constexpr char kGroupPrefix[] = "(Group) ";

// The text as the fixed line buffers hold it: cut before the terminator.
std::string cut(std::string text, size_t buffer)
{
    if (text.size() > buffer - 1)
        text.resize(buffer - 1);
    return text;
}

std::string text(char const* s)
{
    return s ? s : "";
}

bool online(lobbyServices const* services)
{
    return services && services->onlinePlay;
}

uint32_t nowOrZero()
{
    try {
        return Qor::mTimer::getCurTime();
    } catch (Qor::mError const&) {
        return 0;
    }
}

// The received layout, copied through the codec into `keep` so that the
// client's local layout can share its lists after the library frees the
// received block.
tag_SLOTS_MACHINEINFO* keepLayout(tag_SLOTS_MACHINEINFO& r, std::unique_ptr<char[]>& keep)
{
    std::unique_ptr<std::string> bytes(qvEncode(r));
    if (!bytes)
        return nullptr;
    unsigned long id = 0;
    std::unique_ptr<char[]> block(static_cast<char*>(qvDecodeMessage(bytes.get(), &id)));
    if (!block || id != qvIdOf<tag_SLOTS_MACHINEINFO>.wire)
        return nullptr;
    keep = std::move(block);
    return reinterpret_cast<tag_SLOTS_MACHINEINFO*>(keep.get());
}

// The machine script the layout carries, stored where the search path finds
// it; folder and code were checked when the machine list arrived.
void storeScript(tag_SLOTS_MCHLISTNODE const& m, tag_SLOTS_MACHINEINFO const& r)
{
    Qor::mDir* prefs = Qor::mApp::app ? Qor::mApp::app->getPrefsDir() : nullptr;
    if (!prefs || !prefs->getPath() || !r.scriptData)
        return;
    // The server names both parts: each must stay one plain name, whatever
    // the list check let through.
    auto plain = [](char const* n) { return n && *n && *n != '.' && Qor::mFSEntry::isPlainName(n); };
    if (!plain(m.classes[0].pack) || !plain(m.code))
        return;
    std::string rel = std::string(m.classes[0].pack) + "/" + m.code + ".mcb";
    if (rel.size() > 255)
        return;
    std::string why;
    std::string bytes(reinterpret_cast<char const*>(r.scriptData), size_t(r.scriptLength));
    if (!Qor::replaceFile(std::string(prefs->getPath()) + "/" + rel, bytes, why))
        clientLog("The machine script %s could not be stored: %s", rel.c_str(), why.c_str());
}

// Archives opened from another pack's folder: an id names a different file
// in each pack, so a machine of a new pack must not find the old one's. The
// old pack is the one the last machine was built from: the selection
// dialog moves the data folder to the chosen pack before the layout comes.
void unloadOtherPacks(SlotsSession& s, std::string const& pack)
{
    sessionParts& p = s.parts;
    std::string previous = p.builtPack.empty() ? s.dataDir() : p.builtPack;
    p.builtPack = pack;
    std::map<short, CSlotSuitcase*>& opened = p.suitcases;
    if (previous.empty() || previous == pack)
        return;
    std::string old = previous + "/";
    for (auto it = opened.begin(); it != opened.end();) {
        CSlotSuitcase* sc = it->second;
        if (sc != p.lobbyAudioSC && sc->path.rfind(old, 0) == 0) {
            delete sc;
            it = opened.erase(it);
        } else {
            ++it;
        }
    }
}

// The chat records; each is dropped while the chat window is closed.
struct seamsChat {
    int user(tag_SLOTS_USER& r);
    int line(char const* sender, char const* words);
    int left(tag_SlotsUserLeft& r);
    int list(tag_SlotsUserList& r);
    int join(tag_SlotsJoinGroup& r, bool& inGroup);
    int leave(bool& inGroup);
    int members(tag_SlotsGroupList& r);
    int addGroups(tag_SlotsAddGroup& r);
    int removeGroup(tag_SlotsRemoveGroup& r, bool inGroup);
};

// The bankroll the server sent, put in the script's words. No bankroll the
// server keeps is past a pair of words in normal form; a record's pair that
// is (two words far out of their ranges) leaves the last bankroll shown.
void showSentBankroll(tag_SLOTS_USERINFO_LOC& u, Money sent)
{
    if (sent.fitsWords())
        u.setBankroll(sent);
}

} // namespace

void FreeMachineLayout()
{
    if (SlotsSession* s = currentSession())
        s->freeMachineLayout();
}

tag_SLOTS_USERINFO blankUserinfo(uint32_t flags)
{
    tag_SLOTS_USERINFO r{};
    r.flags = flags;
    r.text1 = emptyText();
    r.text2 = emptyText();
    return r;
}

int GetMismatchOffsetY(int rez, char art)
{
    return GetMismatchOffsetY(currentMachinfo(), rez, art);
}

int GetMismatchOffsetY(tag_SLOTS_MACHINEINFO_LOC const* layout, int rez, char art)
{
    if (!layout)
        return 0;
    bool large = rez == 4 || rez == 8 || rez == 16 || rez == 32;
    if (large && art == '8')
        return layout->mismatchOffsetY[0];
    if (large && art == '6')
        return layout->mismatchOffsetY[1];
    if (rez == 2 && art == '6')
        return layout->mismatchOffsetY[2];
    return 0;
}

int sendRecord(Connection3& conn, unsigned long id, void* record)
{
    // Every choosing, however it was asked, discards the queue: one past
    // the server's count would leave the client waiting for a layout that
    // never comes, so it is not sent. Coming back to the machine last shown
    // discards nothing, on either side.
    if (id == qvIdOf<tag_SLOTS_REQMCHARTWORK>.wire &&
        !choosingIsReturn(static_cast<tag_SLOTS_REQMCHARTWORK*>(record)->machineId) && !takeDiscard())
        return 0;
    std::unique_ptr<std::string> bytes(MessageFactory().encodeMessage(record, id));
    return bytes ? conn.sendEncoded(id, record, *bytes, 0) : 0;
}

int CSlotClient::onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long)
{
    int result = 1;
    guardedCallback("onMessageReceived", [&] {
        seamsChat chat;
        result =
            qvDispatch(id, record,
                       qvOverload{
                           [&](tag_SLOTS_TNMT_RECORDSWPOS& r) {
                               seams().topTenUpdate(r);
                               return 1;
                           },
                           [&](tag_SLOTS_PING& r) { return handle(r, conn); },
                           [&](tag_SLOTS_USER& r) { return chat.user(r); },
                           [&](tag_SlotsChat& r) { return chat.line(r.sender, r.text); },
                           [&](tag_SlotsGroupChat& r) { return chat.line(r.sender, r.text); },
                           [&](tag_SlotsUserLeft& r) { return chat.left(r); },
                           [&](tag_SlotsUserList& r) { return chat.list(r); },
                           [&](tag_SlotsJoinGroup& r) { return chat.join(r, inGroup); },
                           [&](tag_SlotsLeaveGroup&) { return chat.leave(inGroup); },
                           [&](tag_SlotsGroupList& r) { return chat.members(r); },
                           [&](tag_SlotsAddGroup& r) { return chat.addGroups(r); },
                           [&](tag_SlotsRemoveGroup& r) { return chat.removeGroup(r, inGroup); },
                           [&](tag_SLOTS_SETCREDIT& r) {
                               BindUserinfoToHolding(state);
                               state.userinfo.setCredit(int32_t(r.credit));
                               return 1;
                           },
                           [&](tag_SLOTS_MCHLIST& r) {
                               // Once stored, the record is the client's even if a later
                               // step fails.
                               result = 0;
                               return handle(r);
                           },
                           [&](tag_SLOTS_RESULT& r) { return handle(r); },
                           [&](tag_SLOTS_ERROR& r) { return handle(r); },
                           [&](tag_SLOTS_JPSTARTTIME& r) {
                               if (state.machinfo() && r.machineId == state.machinfo()->MachineID) {
                                   state.jackpotStartTime = nowOrZero();
                                   if (seams().hasMeter())
                                       seams().meterJackpot(r);
                               }
                               return 1;
                           },
                           [&](tag_SLOTS_SOME1ELSEJP& r) {
                               if (state.machinfo() && r.machineId == state.machinfo()->MachineID) {
                                   state.jackpotStartTime = nowOrZero();
                                   if (seams().hasMeter()) {
                                       seams().meterOtherJackpot(r);
                                       if (seams().chatOpen())
                                           seams().chatText(cut(text(r.winner) + " hit Jackpot!", kJackpotLine) + "\n");
                                   }
                               }
                               return 1;
                           },
                           [&](tag_SLOTS_MACHINEINFO& r) { return handle(r); },
                           [&](tag_SLOTS_USERINFO& r) { return handle(r, conn); },
                           [&](qvUnhandled) { return 1; },
                       });
    });
    return result;
}

int seamsChat::user(tag_SLOTS_USER& r)
{
    if (!seams().chatOpen())
        return 1;
    if (!r.userName || !*r.userName) {
        seams().chatClearPlayers();
        return 1;
    }
    seams().chatAddName(r.userName, r.userName && startsWithFolded(r.userName, "(Group)"));
    return 1;
}

int seamsChat::line(char const* sender, char const* words)
{
    if (seams().chatOpen())
        seams().chatText(cut(text(sender) + ": " + text(words), kChatLine) + "\n");
    return 1;
}

// The server's words to this player alone (a chat line it did not pass on,
// a squelch, money paused): a line of the chat, where he reads the table's
// talk; with no chat the log keeps them.
void CSlotClient::onMessageReceived(std::string* words, Connection3*, unsigned long)
{
    guardedCallback("onMessageReceived", [&] {
        if (!words || words->empty())
            return;
        if (seams().chatOpen())
            seams().chatText(cut(*words, kChatLine) + "\n");
        else {
            std::string line = cut(*words, kChatLine);
            for (char& c : line)
                if (static_cast<unsigned char>(c) < 0x20)
                    c = ' ';
            clientLog("The server said: %s", line.c_str());
        }
    });
}

int seamsChat::left(tag_SlotsUserLeft& r)
{
    if (seams().chatOpen())
        seams().chatRemoveName(text(r.userName));
    return 1;
}

int seamsChat::list(tag_SlotsUserList& r)
{
    if (!seams().chatOpen())
        return 1;
    for (uint16_t i = 0; i < r.count; ++i)
        seams().chatAddName(text(r.users[i].userName), false);
    return 1;
}

int seamsChat::join(tag_SlotsJoinGroup& r, bool& inGroup)
{
    if (!seams().chatOpen())
        return 1;
    seams().chatClearPlayers();
    inGroup = true;
    seams().chatGroupButtons(true, r.groupName ? r.groupName : "");
    return 1;
}

int seamsChat::leave(bool& inGroup)
{
    if (!seams().chatOpen())
        return 1;
    seams().chatClearPlayers();
    inGroup = false;
    seams().chatGroupButtons(false, nullptr);
    return 1;
}

int seamsChat::members(tag_SlotsGroupList& r)
{
    if (!seams().chatOpen())
        return 1;
    std::string t = cut("Members of group \"" + text(r.groupName) + "\":", kChatLine) + "\n";
    for (uint16_t i = 0; i < r.count; ++i)
        t += cut("     " + text(r.users[i].userName), kChatLine) + "\n";
    seams().chatText(t + "\n");
    return 1;
}

int seamsChat::addGroups(tag_SlotsAddGroup& r)
{
    if (!seams().chatOpen())
        return 1;
    for (uint16_t i = 0; i < r.count; ++i)
        seams().chatAddName(kGroupPrefix + text(r.groups[i].name), true);
    return 1;
}

int seamsChat::removeGroup(tag_SlotsRemoveGroup& r, bool inGroup)
{
    if (!seams().chatOpen())
        return 1;
    seams().chatRemoveName(kGroupPrefix + text(r.groupName));
    seams().chatGroupButtons(inGroup, nullptr);
    return 1;
}

int CSlotClient::handle(tag_SLOTS_PING& r, Connection3* conn)
{
    clientSend(r, conn);
    return 1;
}

int CSlotClient::handle(tag_SLOTS_MCHLIST& r)
{
    CheckMachineNames(&r);
    RemoveNonExistentMachinesFromList(&r);
    // The previous list is kept until an open selection dialog has moved to
    // this one: its list items point into it.
    std::unique_ptr<char[]> previous = state.replaceMachineList(&r);
    for (uint16_t i = 0; i < r.count; ++i)
        r.machines[i].flags = uint16_t(r.machines[i].flags & ~mlFavourite);
    Wubrik5CheckMachineList(state);
    NameMachines(state);
    // The game's window is the game's from the start: before a machine is
    // built (offline, the casino floor) it is named by the game.
    if (!state.machinfo())
        seams().setWindowTitle(GetWindowTitle(state));
    bool favouritesOnly = state.favouritesOnly();
    SyncHotList(state, false, &favouritesOnly);
    state.setFavouritesOnly(favouritesOnly);
    seams().machineListReplaced(state);
    return 0;
}

int CSlotClient::handle(tag_SLOTS_RESULT& r)
{
    if (!state.expectsResult(r.number)) {
        ClientShutdown("Unexpected packet received from server: %i", int(r.number));
        return 1;
    }
    state.queueResult(r);
    return 1;
}

int CSlotClient::handle(tag_SLOTS_MACHINEINFO& r)
{
    // The half-built machine is never drawn: the display waits until the
    // set-up is over, also when it ends in an error.
    struct heldDisplay {
        heldDisplay()
        {
            if (Qor::mDisplay* d = clientDisplay())
                d->holdUpdates(true);
        }
        ~heldDisplay() { seams().resumeDisplayUpdate(); }
        heldDisplay(heldDisplay const&) = delete;
        heldDisplay& operator=(heldDisplay const&) = delete;
    } held;
    OnMachineInfo(&r);
    ClientSoundMgr::startLobbySound(state);
    if (state.machinfo() && !seams().startRT()) {
        seams().resumeDisplayUpdate();
        // The player chooses again once the box is confirmed.
        seams().messageBox("Fatal Error", nullptr, "Failed to load the scripts needed for the machine.", nullptr,
                           [] { util_ChooseMachine(4); });
    }
    OnLayoutChanged();
    return 1;
}

bool CSlotClient::OnMachineInfo(tag_SLOTS_MACHINEINFO* received)
{
    int locationOffset = 0;
    int location = getMachineLocation(locationOffset, displaySizeNow().height, spriteBoundsById);
    if (!state.awaits(wfLayout))
        return true;
    state.arrived(wfLayout);
    tag_SLOTS_MCHLISTNODE* entry = GetMachineDesc(state, received->MachineID);
    if (!entry) {
        ClientShutdown(nullptr);
        return true;
    }
    if (state.machinfo())
        seams().scriptEvent(int(slotsvm::scriptEvent::machineLeaving), state.machinfo()->MachineID);
    seams().freeAnimators();
    state.parts.suitcaseNames.clear();
    unloadOtherPacks(state, entry->classes[0].pack);
    SetDataDir(state, entry->classes[0].pack);
    state.userinfo.machineId = received->MachineID;
    machineLastShown() = uint32_t(uint16_t(received->MachineID));
    if (received->scriptLength > 0)
        storeScript(*entry, *received);
    TempSaveGlobalVar(state);
    if (state.machinfo())
        reels().rememberStops(state, received->MachineID);
    ClientSoundMgr::StopAllSoundsExceptAmbient(state);
    seams().closeAbout();
    reels().clearWins();
    state.flushResults();
    CSlotSuitcase::Unload(1);
    CSlotSuitcase::Unload(9);
    state.setMachineLayout(nullptr);
    tag_SLOTS_MACHINEINFO* layout = keepLayout(*received, state.layoutBlock);
    if (!layout) {
        ClientShutdown(nullptr);
        return true;
    }
    state.setMachineLayout(std::unique_ptr<tag_SLOTS_MACHINEINFO_LOC>(convMACHINEINFO(state, layout)));
    state.setBuiltEntry(entry);
    if (entry->flags & mlTournament)
        state.setFlag(sfTournament);
    seams().buildMachine(*layout);
    if (state.hasFlag(sfTournament))
        CSlotSprite::TourEnable(false);
    afterBuild(location, locationOffset);
    return true;
}

void CSlotClient::afterBuild(int location, int locationOffset)
{
    // Where the player's kept offset and the art's place for this window
    // put the machine (what its script asks for at its start; in a window
    // taller than the art, its middle).
    CSlotSprite::SetOffset(mpoint<short>(CSlotSprite::GetOffset().x, short(storedOffsetPreference(state) +
                                                                           GetMismatchOffsetY(2, currentArtLetter()))),
                           0, 0, false);
    setMachineLocation(location, locationOffset, displaySizeNow().height, spriteBoundsById,
                       [](int dy) { util_OffsetDisplay(false, 0, dy); });
    seams().updateMagnify();
    UpdateMachineId(state, state.machinfo()->MachineID);
    util_ShowControlBar();
    seams().setWindowTitle(GetWindowTitle(state));
    fitWindowToColumn();
    if (seams().chatFrameWidth() > 0)
        CSlotSprite::SetOffset(CSlotSprite::GetOffset(), 0, 0, true);
    if (state.machinfo()->MachineID >= 5000 && state.machinfo()->MachineID <= 5999 && state.inputHandler()) {
        Qor::mSysEvent e(Qor::mSysEvent::seDisplayChanged, nullptr);
        state.inputHandler()->onSysEvent(e);
    }
    // The magnify hint waits for a machine that has the magnifier it names
    // (OfferMagnifyHint): a machine without one offers nothing to click.
    if (state.userinfo.highPay != 0 && state.userinfo.highPayWarning != 0 && !state.hasFlag(sfPayoutWarned))
        seams().openPayoutWarning(state);
}

void OfferMagnifyHint(SlotsSession& state)
{
    if (state.userinfo.magnifyHint == 0 || state.hasFlag(sfMagnifyOffered))
        return;
    state.setFlag(sfMagnifyOffered);
    if (state.version_info.edition != 32 && state.version_info.edition < 256)
        seams().openMagnifyDialog(state, false);
}

void UpdateMachineId(SlotsSession& session, short machineId)
{
    tag_SLOTS_USERINFO r = blankUserinfo(uiMachineId);
    r.machineId = machineId;
    clientSend(session, r);
    if (seams().hasMeter())
        seams().meterRun(machineId != 0);
}

void sendChat(SlotsSession const& session, char const* line)
{
    if (!line || !*line)
        return;
    lobbyServices const* services = session.services;
    tag_SlotsChat r{};
    r.kind = 0;
    r.value = 0;
    r.sender = const_cast<char*>(services && services->userName ? services->userName : "");
    r.text = const_cast<char*>(line);
    clientSend(session, r);
}

void CSlotClient::sendChat(char const* line)
{
    slotsClientNS::sendChat(state, line);
}

int CSlotClient::handle(tag_SLOTS_USERINFO& r, Connection3* conn)
{
    uint32_t waitflags = state.awaited();
    applyUserinfo(r);
    choiceStep(r, waitflags, conn);
    return 1;
}

void CSlotClient::applyUserinfo(tag_SLOTS_USERINFO const& r)
{
    namespace uif = slotsUserInfoFlag;
    uint32_t f = r.flags;
    if (!(f & uiApply))
        return;
    BindUserinfoToHolding(state);
    tag_SLOTS_USERINFO_LOC& u = state.userinfo;
    if (f & uif::highPay) {
        u.highPay = r.highPay;
        state.setHighPayOffered(r.highPayOffered);
    }
    if (f & uif::denomination) {
        u.setDenomination(r.denomination);
        showCoinPlate();
    }
    if ((f & uif::credit) && r.credit >= 0 && r.credit != u.credit()) {
        u.setCredit(r.credit);
        seams().scriptEvent(int(slotsvm::scriptEvent::creditChanged), 0);
    }
    if (f & uif::bankroll) {
        bool second = u.highPay != 0 && online(services);
        u.sentBankroll = Money::fromWords(r.bankroll, r.billions);
        u.sentBankroll2 = Money::fromWords(r.bankroll2, r.billions2);
        showSentBankroll(u, second ? u.sentBankroll2 : u.sentBankroll);
    }
    if (f & uif::machineId)
        u.machineId = r.machineId;
    if (f & uif::artLetter) // the art choice stores the letter when art of it exists
        seams().setArtPref(char(r.artLetter & 0xFF));
    if (f & uif::soundFlags)
        u.soundFlags = r.soundFlags;
    if (f & uif::spinSpeed)
        u.spinSpeed = r.spinSpeed;
    if (f & uif::highPayWarning)
        u.highPayWarning = r.highPayWarning;
    if (f & uif::magnifyHint)
        u.magnifyHint = r.magnifyHint;
    if (f & uif::navCollapsed)
        u.navCollapsed = r.navCollapsed;
    if (f & uif::lines)
        u.setLines(r.lines);
    if (f & uif::betPerLine)
        u.setBetPerLine(r.betPerLine);
    bool ownOffset = state.builtEntry() && (state.builtEntry()->flags & mlOwnOffset);
    if (f & uif::displayOffset) {
        u.displayOffset = r.displayOffset;
        if (!state.machinfo() || ownOffset)
            seams().setOffsetY(r.displayOffset + GetMismatchOffsetY(state.machinfo(), 2, currentArtLetter()));
    }
    if (f & uif::machineDisplayOffset) {
        u.machineDisplayOffset = r.machineDisplayOffset;
        if (state.machinfo() && !ownOffset)
            seams().setOffsetY(r.machineDisplayOffset + GetMismatchOffsetY(state.machinfo(), 2, currentArtLetter()));
    }
    // Every bankroll the server sends (resync, jackpot, answers) is shown,
    // once the fields it carries are in place.
    if (f & uif::bankroll)
        util_ShowControlBar();
}

int CSlotClient::handle(tag_SLOTS_ERROR& r)
{
    // A fatal error is followed by the server closing the connection. A
    // choosing the server refused (its clock ahead of ours) sends no
    // layout: the player stays at the machine, or chooses again. Before any
    // machine list came, a refusal is the list's: it is asked for again.
    if (r.fatal)
        return 1;
    std::string text = r.text ? r.text : "";
    if (text.size() > kServerLineMost)
        text.resize(kServerLineMost);
    if (!state.awaits(wfLayout)) {
        if (!state.machinelist())
            askListAgain(text);
        return 1;
    }
    state.arrived(wfLayout);
    void (*chooseAgain)() = [] { util_ChooseMachine(4); };
    seams().messageBox(kChoiceTitle, nullptr, text.c_str(), nullptr, state.machinfo() ? nullptr : chooseAgain);
    return 1;
}

void CSlotClient::askListAgain(std::string const& text)
{
    if (!std::exchange(machineListRetry.told, true))
        seams().messageBox(kChoiceTitle, nullptr, text.c_str(), nullptr, nullptr);
    if (!std::exchange(machineListRetry.pending, true))
        setTimer(kMachineListRetryMs, &machineListRetry);
}

bool CSlotClient::listRetry::OnTimeUp(uint32_t)
{
    // Asked again at every period until a list comes: the server answers
    // the first request over its rate and ignores the rest of its minute.
    if (!session.machinelist() && session.connection()) {
        tag_SLOTS_REQMCHLIST ask{};
        clientSend(session, ask);
        return true;
    }
    pending = false;
    return false;
}

void CSlotClient::reply(tag_SLOTS_USERINFO& r, Connection3* conn)
{
    tag_SLOTS_USERINFO back = r;
    back.flags = uiAskSettings;
    back.text1 = emptyText();
    back.text2 = emptyText();
    clientSend(back, conn);
}

void CSlotClient::choiceStep(tag_SLOTS_USERINFO& r, uint32_t w, Connection3* conn)
{
    if (w & (wfAllMachines | wfCasinoFloor | wfHotList)) {
        if (r.credit > 0)
            *state.words.g_nLastCredit = r.credit;
        if (!state.machinelist() || seams().machineDialogOpen())
            return;
        if (r.flags != uiChooseNow && r.flags != uiChooseAgain) {
            reply(r, conn);
            return;
        }
        state.arrived(wfAllMachines | wfCasinoFloor | wfHotList);
        uint16_t count = state.machinelist()->count;
        if (w & wfPlayerChose)
            state.arrived(wfPlayerChose);
        else if (online(services) && count > 0 && (count == 1 || r.machineId == 0))
            r.machineId = int16_t(state.machinelist()->machines[0].machineId);
        BindUserinfoToHolding(state);
        // The coins go in only when the whole bankroll, both its words, pays
        // for their worth: billions of cents need not cover every worth, and
        // a negative bankroll covers none.
        int32_t credit = state.userinfo.credit();
        Money cost = state.userinfo.creditWorth();
        if (r.machineId != 0 && GetMachineDesc(state, r.machineId) && credit != 0 &&
            cost <= state.userinfo.bankroll() &&
            (choosingIsReturn(uint32_t(r.machineId)) || machineChoosingAllowed())) {
            state.await(wfLayout);
            tag_SLOTS_REQMCHARTWORK ask{};
            ask.machineId = uint32_t(r.machineId);
            ask.layoutArg = uint32_t(slotsGetFileVersion(state, r.machineId));
            clientSend(ask, conn);
            return;
        }
        seams().openChoiceDialog(state, (w & wfAllMachines) ? choiceDialog::allMachines
                                        : (w & wfHotList)   ? choiceDialog::hotList
                                                            : choiceDialog::casinoFloor);
        return;
    }
    if ((w & wfOptions) && !seams().optionsDialogOpen()) {
        if (r.flags & slotsUserInfoFlag::allFields) {
            state.arrived(wfOptions);
            seams().openOptionsDialog(state);
        } else {
            reply(r, conn);
        }
    }
}

} // namespace slotsClientNS
