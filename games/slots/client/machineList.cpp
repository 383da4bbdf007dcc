// The machine list the server sends, the checks that keep only machines
// whose files are here, the holding variables of the script-bound values
// and the client's local copies of the server's records.
#include <mApp.h>
#include <mFile.h>
#include <mTimer.h>

#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "clientFiles.h"
#include "machineNames.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "clientMachineList.h"
#include "clientLog.h"
#include "machineLayout.h"
#include "choosing.h"
#include "clientSend.h"
#include "scriptWords.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Trims the server's machine list in place, looks machines up in it and gives them names to show.
// It also moves values between the script's variables, the session's holding words and the
// server's records. CheckMachineNames has to run before RemoveNonExistentMachinesFromList, which
// reads an entry's first class without testing it. Functions that fetch the current session
// themselves accept that there is none. The discard log and the last shown machine belong to the
// process, not to a session.
char temp_artrez = '8';
char* CSlotSprite::g_artrez = &temp_artrez;

namespace {

bool fileExists(std::string const& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name that may become part of a path: plain and not hidden.
bool usableName(char const* name)
{
    return name && *name && *name != '.' && Qor::mFSEntry::isPlainName(name);
}

// Keeps the entries `keep` accepts, in order.
template <typename Keep>
void keepEntries(tag_SLOTS_MCHLIST* list, Keep keep)
{
    // The write position never passes the read position, so no entry is overwritten before it is
    // tested. Of four entries with the second refused, entries 2 and 3 move to 1 and 2 and the
    // count becomes 3.
    uint16_t kept = 0;
    for (uint16_t i = 0; i < list->count; ++i)
        if (keep(list->machines[i]))
            list->machines[kept++] = list->machines[i];
    list->count = kept;
}

} // namespace

void FreeMachineList()
{
    if (SlotsSession* s = currentSession())
        s->freeMachineList();
}

void TempSaveGlobalVar()
{
    if (SlotsSession* s = currentSession()) {
        TempSaveGlobalVar(*s);
        return;
    }
    // The letter is read through the old pointer before the pointer moves; a null pointer keeps
    // the letter held last.
    temp_artrez = CSlotSprite::g_artrez ? *CSlotSprite::g_artrez : temp_artrez;
    CSlotSprite::g_artrez = &temp_artrez;
}

void FlushResultBuffer()
{
    if (SlotsSession* s = currentSession())
        s->flushResults();
}

slotsvm::discardLog& sessionDiscards()
{
    // Kept past a session's end: the server may keep the player's count
    // across a reconnection, and the times expire by themselves.
    static slotsvm::discardLog log;
    return log;
}

// Returned by reference so that a caller can also set it; 0 stands for no machine, which
// choosingIsReturn refuses.
uint32_t& machineLastShown()
{
    static uint32_t machine = 0;
    return machine;
}

bool choosingIsReturn(uint32_t machineId)
{
    return machineId != 0 && machineId == machineLastShown();
}

bool takeDiscard()
{
    return sessionDiscards().take(Qor::mTimer::getCurTime());
}
void noteDiscard()
{
    sessionDiscards().note(Qor::mTimer::getCurTime());
}

tag_SLOTS_MCHLISTNODE* GetMachineDesc(int machineId)
{
    SlotsSession const* s = currentSession();
    return s ? GetMachineDesc(*s, machineId) : nullptr;
}

// The answer points into the list itself. Filtering the list later shifts its entries, so a
// pointer kept across that may show another machine.
tag_SLOTS_MCHLISTNODE* GetMachineDesc(SlotsSession const& session, int machineId)
{
    tag_SLOTS_MCHLIST* list = session.machinelist();
    if (!list)
        return nullptr;
    for (uint16_t i = 0; i < list->count; ++i)
        if (int(list->machines[i].machineId) == machineId)
            return &list->machines[i];
    return nullptr;
}

void CheckMachineNames(tag_SLOTS_MCHLIST* list)
{
    if (!list || !list->machines)
        return;
    uint16_t before = list->count;
    keepEntries(list, [](tag_SLOTS_MCHLISTNODE& m) {
        // The order matters: classes[0] is read only after the count and the pointer show that it
        // exists.
        return usableName(m.code) && m.classCount >= 1 && m.classes && usableName(m.classes[0].pack);
    });
    if (list->count != before)
        clientLog("WARNING: %u machine(s) with an unusable code or folder left out of the machine list",
                  unsigned(before - list->count));
    for (uint16_t i = 0; i < list->count; ++i)
        for (char* c = list->machines[i].code; *c; ++c)
            *c = char(std::tolower(static_cast<unsigned char>(*c)));
}

void RemoveNonExistentMachinesFromList(tag_SLOTS_MCHLIST* list)
{
    // Without an application the list stays as it is, but an application without a search list
    // empties it below.
    if (!list || !list->machines || !Qor::mApp::app)
        return;
    auto const* dirs = Qor::mApp::app->getSearchList();
    keepEntries(list, [dirs](tag_SLOTS_MCHLISTNODE& m) {
        if (!dirs)
            return false;
        for (Qor::mDir* d : *dirs) {
            if (!d || !d->getPath())
                continue;
            std::string path = d->getPath();
            if (path.empty() || path.back() != '/')
                path += '/';
            path += std::string(m.classes[0].pack) + "/" + m.code;
            // The 6 leaves room for the longest ending, a letter and .sui, and a terminator: a
            // path of 1018 characters passes, one of 1019 moves on to the next directory.
            if (path.size() + 6 > 1024 || !fileExists(path + ".mcb"))
                continue;
            // One of the three art files is enough, but it must lie in the same directory as the
            // .mcb file.
            for (char letter : {'8', '1', '6'})
                if (fileExists(path + letter + ".sui"))
                    return true;
        }
        return false;
    });
}

void Wubrik5CheckMachineList(SlotsSession& session)
{
    if (session.version_info.edition != 32 || !session.machinelist())
        return;
    keepEntries(session.machinelist(), [](tag_SLOTS_MCHLISTNODE& m) {
        return CSlotSuitcase::IsArtworkAvailable('8', m.code, false, nullptr);
    });
}

void NameMachines(SlotsSession& session)
{
    // Cleared before the list is looked at, so that no names of an earlier list remain when there
    // is none.
    session.machineNames.clear();
    tag_SLOTS_MCHLIST const* list = session.machinelist();
    if (!list || !list->machines)
        return;
    std::vector<machinenames::listedMachine> listed;
    for (uint16_t i = 0; i < list->count; ++i)
        listed.push_back(
            {uint32_t(list->machines[i].machineId), list->machines[i].title ? list->machines[i].title : ""});
    // The names are matched to the machines by position, so the answer must keep the order of the
    // titles given. If an id is listed twice, its last name stays.
    std::vector<std::string> const names = machinenames::distinctNames(listed);
    for (std::size_t i = 0; i < listed.size(); ++i)
        session.machineNames[listed[i].id] = names[i];
}

std::string MachineName(SlotsSession const& session, tag_SLOTS_MCHLISTNODE const& entry)
{
    auto named = session.machineNames.find(entry.machineId);
    if (named != session.machineNames.end())
        return named->second;
    return entry.title ? entry.title : "";
}

void BindUserinfoToHolding()
{
    if (SlotsSession* s = currentSession())
        BindUserinfoToHolding(*s);
}

void BindUserinfoToHolding(SlotsSession& session)
{
    if (session.userinfo.wordsBound())
        return;
    scriptWords& w = session.words;
    session.userinfo.bindWords({&w.tempstakeValue, &w.tempvlines, &w.tempvbetpl, nullptr, nullptr, &w.tempcredit});
}

void TempSaveGlobalVar(SlotsSession& s)
{
    scriptWords& w = s.words;
    w.g_nIdMouseDown = &w.tempg_nIdMouseDown;
    w.g_nIdMouseOver = &w.tempg_nIdMouseOver;
    w.g_nIdMouseUp = &w.tempg_nIdMouseUp;
    w.g_nLastCredit = &w.tempg_nLastCredit;
    temp_artrez = CSlotSprite::g_artrez ? *CSlotSprite::g_artrez : temp_artrez;
    CSlotSprite::g_artrez = &temp_artrez;
    // With these null, convMACHINEINFO falls back to the session's own words for the three counts.
    w.g_nMaxCoins = nullptr;
    w.g_nLines = nullptr;
    w.g_nReels = nullptr;
    // Binds first, so that the copying below has words to read through even if the script never
    // bound its own.
    BindUserinfoToHolding(s);
    userWords live = s.userinfo.boundWords();
    // Both members are references, so setting a pointer in the loop changes the local set of
    // words; the record sees nothing of it until bindWords at the end.
    struct {
        int32_t*& live;
        int32_t& hold;
    } const bound[] = {
        {live.denomination, w.tempstakeValue},
        {live.lines, w.tempvlines},
        {live.betPerLine, w.tempvbetpl},
        {live.credit, w.tempcredit},
    };
    for (auto const& b : bound) {
        // The value is taken before the pointer moves: a script word holding 25 leaves 25 in the
        // holding word. A setting already on its holding word just copies onto itself.
        b.hold = *b.live;
        b.live = &b.hold;
    }
    // The bankroll leaves the script's words as one amount.
    live.bankroll = live.billions = nullptr;
    s.userinfo.bindWords(live);
}

tag_SLOTS_MACHINEINFO_LOC* convMACHINEINFO(SlotsSession& session, tag_SLOTS_MACHINEINFO* layout)
{
    scriptWords& w = session.words;
    auto* local = new tag_SLOTS_MACHINEINFO_LOC;
    // These three pointers must be set before CopyMachinfoToLocal, which writes the counts through
    // them. When the script has bound a variable, the count therefore lands directly in it.
    local->maxCoinsPerLine = w.g_nMaxCoins ? w.g_nMaxCoins : &w.tempmaxCoinsPerLine;
    local->nLines = w.g_nLines ? w.g_nLines : &w.tempnLines;
    local->nReels = w.g_nReels ? w.g_nReels : &w.tempnReels;
    CopyMachinfoToLocal(local, layout);
    return local;
}

void CopyMachinfoToLocal(tag_SLOTS_MACHINEINFO_LOC* l, tag_SLOTS_MACHINEINFO* w)
{
    l->reelOverlayEntry = w->reelOverlayEntry;
    l->reelOverlayId = w->reelOverlayId;
    l->stopSoundSuitcase = w->stopSoundSuitcase;
    l->nSprites = w->nSprites;
    l->sprites = w->sprites;
    l->MachineID = w->MachineID;
    l->nButtons = w->nButtons;
    l->buttons = w->buttons;
    l->stopSoundEntry = w->stopSoundEntry;
    l->nTexts = w->nTexts;
    l->texts = w->texts;
    std::memcpy(l->mismatchOffsetY, w->mismatchOffsetY, sizeof l->mismatchOffsetY);
    l->nNumbers = w->nNumbers;
    l->numbers = w->numbers;
    l->spinSoundSuitcase = w->spinSoundSuitcase;
    l->nBars = w->nBars;
    l->bars = w->bars;
    *l->maxCoinsPerLine = w->maxCoinsPerLine;
    *l->nLines = w->nLines;
    *l->nReels = w->nReels;
    l->reels = w->reels;
    l->spinSoundEntry = w->spinSoundEntry;
    l->payLineLayerId = w->payLineLayerId;
    l->payLineLayerPriority = w->payLineLayerPriority;
}

void CopyLocToUserinfo(tag_SLOTS_USERINFO* w, tag_SLOTS_USERINFO_LOC* l)
{
    w->flags = l->flags;
    w->magnifyHint = l->magnifyHint;
    w->highPay = l->highPay;
    w->displayOffset = l->displayOffset;
    w->machineDisplayOffset = l->machineDisplayOffset;
    w->denomination = l->denomination();
    w->credit = l->credit();
    // The record carries the amount as a pair of words.
    qvMoney::Money::words bankroll = l->bankroll().toWords();
    // An amount of 2,500,000,000 cents goes out as 500,000,000 units and 2 billions. If the amount
    // does not fit the pair, toWords throws and leaves the record filled only up to the credit.
    w->bankroll = bankroll.units;
    w->billions = bankroll.billions;
    w->machineId = l->machineId;
    w->artLetter = l->artLetter;
    w->soundFlags = l->soundFlags;
    w->spinSpeed = l->spinSpeed;
    w->highPayWarning = l->highPayWarning;
    w->navCollapsed = l->navCollapsed;
    w->lines = l->lines();
    w->betPerLine = l->betPerLine();
}

} // namespace slotsClientNS
