// Session built-ins: leaving for another machine, the lobby's help and
// display dialogs, the about box and options, magnified art, the script's
// pop-up menu and button dialog, message boxes, and the credit and
// denomination the script changes (the server checks every change it is
// sent against the money it holds).
#include <mPopup.h>
#include <mError.h>
#include <mStream.h>
#include <mSuitCase.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <lobbyServices.h>

#include "aboutDialog.h"
#include "coinPlate.h"
#include "dialogCommon.h"
#include "builtinBinding.h"
#include "scriptSession.h"
#include "builtinCaches.h"
#include "builtinGroups.h"
#include "floorDialog.h"
#include "messageDialogs.h"
#include "numSprite.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "machineLayout.h"
#include "choosing.h"
#include "clientSend.h"
#include "clientUtil.h"
#include "scriptWords.h"
#include "slotsSession.h"

namespace slotsClientNS {

// The script's pop-up menu and the two magnifier buttons.

namespace {

using slotsvm::ClientScript;
using slotsvm::HandleKind;

constexpr short kMenuArchive = 59;
constexpr int kMostCredit = 99999, kResetCredit = 400, kMostPairs = 50;
constexpr uint32_t kCreditReset = slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit,
                   kDenomChange = kCreditReset | slotsUserInfoFlag::denomination;
constexpr int32_t kSteer = 140;

int32_t w(ClientScript& c, int i)
{
    return argWord(c, i);
}

// The lobby's services the session's script came with; none for a script
// that is not a session's.
lobbyServices const* services(ClientScript const& c)
{
    SlotsSession const* s = sessionOf(c);
    return s ? s->services : nullptr;
}

void sendMoney(SlotsSession& s, uint32_t flags)
{
    s.userinfo.flags = flags;
    tag_SLOTS_USERINFO r = blankUserinfo(flags);
    CopyLocToUserinfo(&r, &s.userinfo);
    r.flags = flags;
    char empty[] = "";
    r.text1 = r.text2 = empty;
    clientSend(r);
}

bool tournamentMachine(ClientScript const& c)
{
    SlotsSession const* s = sessionOf(c);
    return s && s->builtEntry() && (s->builtEntry()->flags & mlTournament);
}

void ChooseMachine(ClientScript&)
{
    util_ChooseMachine(4);
}
void ChooseMachineLobby(ClientScript&)
{
    util_ChooseMachine(32);
}
void WhichLobbyOccurrence(ClientScript& c)
{
    if (SlotsSession* s = sessionOf(c))
        setResult(c, DRUVLobbyDlg::GetWhichLobbyOccurrence(*s));
}
void NextMachine(ClientScript& c)
{
    SlotsSession* s = sessionOf(c);
    setResult(c, s && util_NextMachine(*s, w(c, 1) != 0) ? 1 : 0);
}
void IsTournamentMachine(ClientScript& c)
{
    setResult(c, tournamentMachine(c) ? 1 : 0);
}
void LaunchAboutDialog(ClientScript&)
{
    showAboutDialog(true);
}
void LaunchHelpDlg(ClientScript& c)
{
    if (SlotsSession* s = sessionOf(c))
        LaunchHelpDlgIndex(*s, services(c), w(c, 1));
}

void ChooseResolution(ClientScript& c)
{
    if (lobbyServices const* s = services(c); s && s->doDisplayDialogNL)
        s->doDisplayDialogNL(true);
}

void ShowPrefDlg(ClientScript& c)
{
    SlotsSession* s = sessionOf(c);
    if (!s)
        return;
    s->await(wfOptions);
    tag_SLOTS_USERINFO r = blankUserinfo(uiAskChoice);
    clientSend(r);
}

void MagnifyArtwork(ClientScript& c)
{
    SlotsSession* s = sessionOf(c);
    if (!s)
        return;
    s->parts.caches->idMagnify = w(c, 2);
    s->parts.caches->idUnmagnify = w(c, 3);
    if (CSlotSprite::Find(short(w(c, 2))) && CSlotSprite::Find(short(w(c, 3))))
        OfferMagnifyHint(*s);
    int32_t mode = w(c, 1);
    if (mode == 0) {
        UpdateMagnify(*s, false);
        return;
    }
    char now = currentArtLetter();
    char target = 0;
    if (mode > 0)
        target = now == '6' ? '8' : 0;
    else
        target = now == '1' ? '8' : now == '8' ? '6' : 0;
    UpdateMagnify(*s, true);
    CSlotSprite::setArtPref(target, true, true);
}

void PopupMenu(ClientScript& c)
{
    builtinCaches* b = cachesOf(c);
    if (!b)
        return;
    CSlotSuitcase* archive = nullptr;
    try {
        archive = CSlotSuitcase::Load(kMenuArchive);
    } catch (Qor::mError const&) {
        return;
    }
    // A second menu replaces the first rather than leaving it on the screen.
    Qor::mPopup*& menu = b->menu;
    delete menu;
    menu = nullptr;
    try {
        menu = new Qor::mPopup(*archive, 1, nullptr);
    } catch (Qor::mError const&) {
        return;
    }
    int32_t flags = w(c, 1);
    uint32_t place = (flags & 1) ? 0x11 : (flags & 2) ? 0x12 : 0x13;
    Qor::mSize<short> d = displaySizeNow();
    int32_t x = w(c, 3), y = w(c, 4);
    if (x < 0) {
        x = 0;
        place = (place & ~0x03u) | 0x01;
    } else if (x >= d.width) {
        x = d.width - 1;
        place = (place & ~0x03u) | 0x02;
    }
    if (y < 0)
        y = 0;
    else if (y >= d.height)
        place = (place & ~0x30u) | 0x20;
    if (lobbyServices const* s = services(c); s && s->onlinePlay)
        menu->setItemText(2, "Return to Lobby|^ + X  ");
    menu->showMenu(place, Qor::mPoint<short>(short(x), short(y)));
}

ButtonDialog* dialogArg(ClientScript& c, int i)
{
    int32_t h = w(c, i);
    auto* d = h ? static_cast<ButtonDialog*>(c.handles.find(uint32_t(h), HandleKind::dialog)) : nullptr;
    // The dialog deletes itself when a button is clicked.
    return d && d == ButtonDialog::activeDlg() ? d : nullptr;
}

// The handle of the last dialog made (builtinCaches::dialogHandle): one
// dialog, one live handle, so that a new dialog at a freed one's address is
// not reached through the old.
void CreateDialog(ClientScript& c)
{
    // The dialog is one of the session's open dialogs.
    builtinCaches* b = cachesOf(c);
    if (!b) {
        setResult(c, 0);
        return;
    }
    // The previous dialog goes without telling the script (no event 21).
    delete ButtonDialog::activeDlg();
    uint32_t& handle = b->dialogHandle;
    if (handle)
        c.handles.remove(handle);
    ButtonDialog* d = ButtonDialog::create(w(c, 1), w(c, 2), short(w(c, 3)));
    handle = c.handles.add(HandleKind::dialog, d);
    setResult(c, int32_t(handle));
}

void AddDialogButton(ClientScript& c)
{
    ButtonDialog* d = dialogArg(c, 1);
    std::string caption;
    if (d && stringAt(c, uint32_t(w(c, 3)), caption))
        d->AddButton(uint32_t(w(c, 2)), caption.c_str(), w(c, 4), w(c, 5), w(c, 6), w(c, 7));
}

void AdjustBet(ClientScript&)
{
    seams().messageBox("Bet incorrect", nullptr, "Please adjust your bet.", nullptr, nullptr);
}

void AlertAttendant(ClientScript& c)
{
    if (w(c, 1) == 0) {
        if (CMsgDialog::activeDlg())
            CMsgDialog::activeDlg()->setVisible(false);
        return;
    }
    delete CMsgDialog::activeDlg();
    if (w(c, 2) != 0)
        return;
    std::string text = "Winner paid " + Money::cents(w(c, 4)).format(true, true, true) + ".";
    text.resize(std::min<size_t>(text.size(), 255));
    seams().messageBox("Bankroll updated", nullptr, text.c_str(), "Added to player bankroll.", nullptr);
    if (CMsgDialog::activeDlg())
        if (Qor::mCtl* button = CMsgDialog::activeDlg()->getCtl(4))
            button->setEnabled(w(c, 3) != 0);
}

void checkCredit(SlotsSession& s)
{
    BindUserinfoToHolding();
    if (s.userinfo.credit() <= kMostCredit)
        return;
    s.userinfo.setCredit(kResetCredit);
    sendMoney(s, kCreditReset);
    std::string line = "The coins in the machine have been reset to " + std::to_string(s.userinfo.credit()) +
                       (s.userinfo.credit() == 1 ? " credit." : " credits.");
    seams().messageBox("Maximum Credits", "This machine has paid out its maximum credits.", line.c_str(),
                       "Click Select Machine to change coins in to another value", nullptr);
}

void CheckCredit(ClientScript& c)
{
    if (SlotsSession* s = sessionOf(c))
        checkCredit(*s);
}

// The next pair after the present denomination (cycling) whose value gives
// at least one credit; -1 when none does.
int nextDenomination(std::vector<int32_t> const& a, int n, int32_t present, Money worth)
{
    int cur = 0;
    for (int i = 0; i < n; ++i)
        if (a[size_t(3 + 2 * i)] == present)
            cur = i;
    for (int k = 0; k < n; ++k) {
        int i = (cur + 1 + k) % n;
        int32_t value = a[size_t(3 + 2 * i)], entry = a[size_t(4 + 2 * i)];
        // A pair of value 0 can give no credit count: it is skipped.
        if (entry == -1 || value == 0)
            continue;
        int64_t credit = worth.inCents() / value;
        if (credit > 0 && credit <= INT32_MAX)
            return i;
    }
    return -1;
}

void ChangeDenom(ClientScript& c)
{
    std::vector<int32_t> a;
    SlotsSession* session = sessionOf(c);
    if (!session || !c.argumentArray(a) || a.size() < 5)
        return;
    BindUserinfoToHolding();
    int n = std::min(int(a.size() - 3) / 2, kMostPairs);
    CSlotSprite* denomSprite = CSlotSprite::Find(short(a[1]));
    if (denomSprite && tournamentMachine(c))
        denomSprite->setVisible(false);
    SlotsSession& s = *session;
    Money worth = s.userinfo.creditWorth();
    int i = nextDenomination(a, n, s.userinfo.denomination(), worth);
    if (i < 0)
        return;
    int32_t value = a[size_t(3 + 2 * i)], entry = a[size_t(4 + 2 * i)];
    s.userinfo.setCredit(int32_t(worth.inCents() / value));
    s.userinfo.setDenomination(value);
    showCoinPlate();
    sendMoney(s, kDenomChange);
    if (denomSprite)
        denomSprite->SetBitmap(short(a[0]), short(entry), nullptr, false);
    checkCredit(s);
    if (auto* credit = dynamic_cast<CNumSprite*>(CSlotSprite::Find(short(a[2]))))
        credit->ShowNumber(s.userinfo.credit(), true, 0, 0);
}

void OffsetCheat(ClientScript& c)
{
    // A steer the server does not take (steering not offered, or past its
    // count of discards) would leave the queue empty: it is not made at
    // all, and the old setting stays.
    if (w(c, 1) != 0) {
        SlotsSession const* s = sessionOf(c);
        if (!s || !s->highPayOffered() || !takeDiscard())
            return;
        FlushResultBuffer();
    }
    c.host.sendScriptMessage({kSteer, w(c, 1)});
}

void IsDebug(ClientScript& c)
{
    setResult(c, 0);
}

// Whether the script may discard the queue now (7003's strip switch); the
// discard is counted when it may.
void DiscardAllowed(ClientScript& c)
{
    setResult(c, takeDiscard() ? 1 : 0);
}

constexpr builtinBinding kSessionBuiltins[] = {
    {"ChooseMachine", ChooseMachine},
    {"ChooseMachineLobby", ChooseMachineLobby},
    {"WhichLobbyOccurrence", WhichLobbyOccurrence},
    {"NextMachine", NextMachine},
    {"IsTournamentMachine", IsTournamentMachine},
    {"LaunchAboutDialog", LaunchAboutDialog},
    {"LaunchHelpDlg", LaunchHelpDlg},
    {"ChooseResolution", ChooseResolution},
    {"ShowPrefDlg", ShowPrefDlg},
    {"MagnifyArtwork", MagnifyArtwork},
    {"PopupMenu", PopupMenu},
    {"CreateDialog", CreateDialog},
    {"AddDialogButton", AddDialogButton},
    {"AdjustBet", AdjustBet},
    {"AlertAttendant", AlertAttendant},
    {"CheckCredit", CheckCredit},
    {"ChangeDenom", ChangeDenom},
    {"OffsetCheat", OffsetCheat},
    {"DiscardAllowed", DiscardAllowed},
    {"IsDebug", IsDebug},
};

void enableButton(int32_t id, bool on)
{
    if (CSlotSprite* s = CSlotSprite::Find(short(id)))
        s->Enable(on);
}

} // namespace

void UpdateMagnify(SlotsSession& s, bool disableBoth)
{
    builtinCaches const* b = s.parts.caches.get();
    tag_SLOTS_MACHINEINFO_LOC const* layout = s.machinfo();
    if (!b || b->idMagnify == 0 || (layout && layout->MachineID >= 5000 && layout->MachineID <= 5999))
        return;
    bool magnify = false, reduce = false;
    if (!disableBoth) {
        char now = currentArtLetter();
        char const* name = s.builtEntry() ? s.builtEntry()->code : nullptr;
        magnify = now == '6' && CSlotSuitcase::IsArtworkAvailable('8', name, false, nullptr);
        reduce = now == '8' && CSlotSuitcase::IsArtworkAvailable('6', name, false, nullptr);
    }
    enableButton(b->idMagnify, magnify);
    enableButton(b->idUnmagnify, reduce);
}

void LaunchHelpDlgIndex(SlotsSession const& session, lobbyServices const* s, int page)
{
    if (!s || !s->doHelpDialogNL)
        return;
    // Help on a machine opens the machine's own pays, from where the pay
    // tables' index and the help's contents are a link away.
    static char const kPayPages[] = "paytablesa.sui";
    if (tag_SLOTS_MACHINEINFO_LOC const* layout = session.machinfo(); page == 0 && layout) {
        int machinePage = -1;
        try {
            Qor::mSuitCase pays(kPayPages);
            machinePage = machinePayPage(pays, uint32_t(layout->MachineID));
        } catch (Qor::mError const& e) {
            clientLog("The pay tables %s could not be read: %s", kPayPages, e.errorText().c_str());
        }
        if (machinePage > 0) {
            s->doHelpDialogNL(true, kPayPages, machinePage);
            return;
        }
    }
    // Help comes from the client's own help archive, by this name only.
    static char const kHelp[] = "helpa.sui";
    try {
        Qor::mInputFile probe(kHelp, true);
    } catch (Qor::mError const& e) {
        clientLog("The help file %s could not be opened: %s", kHelp, e.errorText().c_str());
        return;
    }
    s->doHelpDialogNL(true, kHelp, page);
}

uint32_t sessionSeams::popupMenuId()
{
    builtinCaches const* b = currentCaches();
    return b && b->menu ? b->menu->getId() : 0;
}
int sessionSeams::popupSelected()
{
    builtinCaches const* b = currentCaches();
    return b && b->menu ? b->menu->getSelectedIndex() : -1;
}
void sessionSeams::deletePopupMenu()
{
    if (builtinCaches* b = currentCaches())
        delete std::exchange(b->menu, nullptr);
}
void sessionSeams::updateMagnify()
{
    if (SlotsSession* s = currentSession())
        UpdateMagnify(*s, false);
}
void sessionSeams::openHelp(int page)
{
    if (SlotsSession* s = currentSession())
        LaunchHelpDlgIndex(*s, s->services, page);
}

bool callSessionBuiltin(ClientScript& c, uint32_t index)
{
    static builtinTable const table = bindBuiltins(kSessionBuiltins);
    return runBuiltin(table, c, index);
}

void releaseScriptHandles(ClientScript& c)
{
    if (builtinCaches* b = cachesOf(c); b && b->dialogHandle) {
        c.handles.remove(b->dialogHandle);
        b->dialogHandle = 0;
    }
    releaseBitmapHandles(c);
}

void endScreenSessionBuiltins()
{
    builtinCaches* b = currentCaches();
    if (!b)
        return;
    delete std::exchange(b->menu, nullptr);
    delete ButtonDialog::activeDlg();
    b->idMagnify = b->idUnmagnify = 0;
    DeleteAllTranslucentLayers(*b);
    FreeLayers(*b);
}

} // namespace slotsClientNS
