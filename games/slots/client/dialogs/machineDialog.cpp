// The machine-selection dialog: opening, control events, the stakes, the
// bankroll and credits fields, and the machine art.
#include <lobbyServices.h>

#include "machineDialog.h"

#include <mAnimStream2.h>
#include <mApp.h>
#include <mBitmap.h>
#include <mFont.h>
#include <mSprite.h>
#include <mComboCtl.h>
#include <mDialog.h>
#include <mEditCtl.h>
#include <mError.h>
#include <mNumEdit.h>
#include <mSuitCase.h>

#include <algorithm>

#include "clientFiles.h"
#include "floorDialog.h"
#include "hoverButton.h"
#include "listPainting.h"
#include "messageDialogs.h"
#include "slotSuitcase.h"
#include "clientMachineList.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "clientSend.h"
#include "sessionEnd.h"
#include "scriptWords.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

constexpr int kDefinition = 34;
constexpr uint32_t kViewerId = 34264;
// Upper bound of the credits field, applied to the opening value and again whenever a larger
// number is typed.
constexpr int32_t kMaxCredits = 50000;

struct artRow {
    int machineId, split;
};
// Searched by machine id, so the order of rows does not matter: 8103 stands after 8108 and has
// split 9. The splits run from 1 to 20, and showArt adds 20 to one of them to get the split played
// when that machine is left.
constexpr artRow gChooseMachineAnimMap[20] = {{8101, 1},  {8110, 2},  {8102, 3},  {8104, 4},  {8105, 5},
                                              {8106, 6},  {8107, 7},  {8108, 8},  {8103, 9},  {8109, 10},
                                              {8117, 11}, {8118, 12}, {8120, 13}, {8119, 14}, {8113, 15},
                                              {8114, 16}, {8112, 17}, {8111, 18}, {8115, 19}, {8116, 20}};

// A button's control id with the numbers of its two pictures in the statics archive.
struct hoverRow {
    uint32_t cid;
    int press, hover;
};
constexpr hoverRow kHoverButtons[] = {{1, 25, 36}, {2, 26, 37}, {4, 28, 39}, {7, 29, 40}, {8, 27, 38}};

// Whether the session has a machine built, and its id (0 for none).
bool machineLoaded(SlotsSession const& s)
{
    return s.machinfo() != nullptr;
}

int loadedMachineId(SlotsSession const& s)
{
    return s.machinfo() ? s.machinfo()->MachineID : 0;
}

} // namespace

// Machine 8103 gives 9; an id with no row, such as 8150, gets the generic art.
int machineArtSplit(int machineId)
{
    for (artRow const& r : gChooseMachineAnimMap)
        if (r.machineId == machineId)
            return r.split;
    return kGenericArtSplit;
}

// Asks for the choice and marks the session as waiting for the options; no dialog is opened here.
void requestOptions(SlotsSession& s)
{
    tag_SLOTS_USERINFO r = blankUserinfo(uiAskChoice);
    clientSend(s, r);
    s.await(wfOptions);
}

void leaveProgram()
{
    // The flag is set before goAway is called, so whatever that call runs already finds the exit
    // under way.
    setSessionFlag(sfExitApp, true);
    if (sessionServices() && sessionServices()->goAway)
        sessionServices()->goAway();
}

// Plays `first` at once and leaves `target` for when the timer pops. With `first` below 1 nothing
// plays in the meantime.
MachineArtTimer::MachineArtTimer(CMachineDlg* d, Qor::mAnimStream2* v, int t, int first, uint32_t delay)
    : Qor::mTimer(delay, false, nullptr, trezFine), dialog(d), viewer(v), target(t)
{
    PlaySplit(viewer, first);
}

// Starts the art of the chosen machine, then reports to the dialog that this timer is done, since
// the dialog holds a pointer to it for cancelling.
void MachineArtTimer::timerPopped(uint32_t)
{
    PlaySplit(viewer, target);
    dialog->forgetArtTimer(this);
}

CMachineDlg::CMachineDlg(SlotsSession& session, CSlotSuitcase* archive, tag_SLOTS_MCHLIST* machineList,
                         bool startInHotList)
    : Qor::mDialog2(*archive, kDefinition, true),
      registration(session.parts, (closeTopTenForDialog(), this), true),
      own(session),
      list(machineList)
{
    closeHelpAndAbout();
    quietAndAnnounce(dlgMachineEvent);
    ensureBackground(own.parts);
    ConvertPushButtons();

    // The user info is bound first and then copied, so the snapshot holds the values at opening.
    // Sync later measures a typed bankroll against the one saved here.
    BindUserinfoToHolding(own);
    g_userinfoSnapshot.flags = own.userinfo.flags;
    g_userinfoSnapshot.highPay = own.userinfo.highPay;
    g_userinfoSnapshot.denomination = own.userinfo.denomination();
    g_userinfoSnapshot.credit = own.userinfo.credit();
    g_userinfoSnapshot.bankroll = own.userinfo.bankroll();
    g_userinfoSnapshot.machineId = own.userinfo.machineId;
    denomination = int16_t(own.userinfo.denomination());
    // Comes after the snapshot, which therefore keeps the earlier machine id. The destructor
    // passes the loaded machine's id back.
    UpdateMachineId(own, 0);

    if (Qor::mCtl* stakes = getCtl(11))
        stakes->setAttrib(0x1);
    if (auto* credits = dynamic_cast<Qor::mNumEdit*>(getCtl(5))) {
        credits->setMin(0);
        credits->setMax(kMaxCredits);
        // The player's present credit comes first, then the last credit remembered in the
        // session's words, then 0. The field shows it clamped while creditsAtOpening keeps it as
        // it was: 60000 shows as 50000 but is remembered as 60000.
        int32_t c =
            own.userinfo.credit() ? own.userinfo.credit() : (own.words.g_nLastCredit ? *own.words.g_nLastCredit : 0);
        credits->setValue(std::clamp(c, 0, kMaxCredits));
        creditsAtOpening = c;
        // Its digits stand on white as every field a player types in does
        // (on the dialog's grey they would look disabled).
        if (Qor::mEditCtl* digits = credits->getEdit())
            digits->setColor(Qor::mColorSpec(0xFFFFFFFFu));
    }
    // Sync falls back to this amount when it refuses a bankroll, so it must be set before the
    // first Sync.
    previousBankroll = g_userinfoSnapshot.bankroll;
    if (auto* bankroll = dynamic_cast<Qor::mEnhEditCtl*>(getCtl(3))) {
        bankroll->setTextLimit(16);
        bankroll->setAttrib(0x1);
        bankroll->setText(previousBankroll.format(true, true, true).c_str());
    }

    // Control 6 of the definition lends its theme to the real list. Without it listBox stays null,
    // which the methods using the list have to test for.
    if (Qor::mCtl* placeholder = getCtl(6)) {
        listBox = new CMachineListbox(this, placeholder->getTheme());
        listBox->plugIn(this);
        listBox->setAttrib(0x4);
    }
    // toggleTabs flips the flag, so it is set to the opposite of the wanted list first; the call
    // then fills the list and sets the tabs.
    m_bInHotList = !startInHotList;
    toggleTabs();
    anchorToDisplay(0, true);

    // In online play the bankroll is for display: its field is disabled and moved down 8, and the
    // button that resets it is hidden.
    if (sessionServices() && sessionServices()->onlinePlay) {
        if (Qor::mCtl* bankroll = getCtl(3)) {
            bankroll->setEnabled(false);
            Qor::mPoint<short> p = bankroll->getPosition();
            bankroll->setPosition(Qor::mPoint<short>(p.x, short(p.y + 8)));
        }
        if (Qor::mCtl* reset = getCtl(8))
            reset->setVisible(false);
        tag_SLOTS_MCHLISTNODE* current = GetMachineDesc(own, own.userinfo.machineId);
        // A tournament machine also locks the stakes and the credits.
        if (current && (current->flags & mlTournament)) {
            if (Qor::mCtl* c = getCtl(11))
                c->setEnabled(false);
            if (Qor::mCtl* c = getCtl(5))
                c->setEnabled(false);
        }
    }
    // The same condition as in cancel(), which does nothing while the user info has no machine.
    if (Qor::mCtl* close = getCtl(4))
        close->setEnabled(own.userinfo.machineId != 0);
    setPriority(kDialogPriority);
    // Shown last, when the controls have their values and states.
    setVisible(true);
}

CMachineDlg::~CMachineDlg()
{
    registration.release();
    // The timer holds pointers to this dialog and its viewer, so it must not pop after they are
    // gone.
    if (artTimer) {
        artTimer->cancel();
        artTimer = nullptr;
    }
    // The close is announced to scripts only when the player left without choosing and the client
    // goes on. A loaded machine from 3000 to 3999 is reported as the classic machines dialog.
    if (!clientEnding() && !machineChosen) {
        int cid = loadedMachineId(own);
        raiseScriptEvent(evDialogClosed,
                         cid >= 3000 && cid <= 3999 ? slotsvm::scriptEvent::classicMachinesDialog : dlgMachineEvent);
    }
    if (machineLoaded(own))
        UpdateMachineId(own, short(loadedMachineId(own)));
    hooks(own.parts).deleteCoins();
    // After a choice the background stays up, unless the client is ending.
    if (clientEnding() || !machineChosen)
        deleteBackground(own.parts);
}

// An archive that fails to open costs all the hover looks but not the dialog. A missing picture
// affects just its own button, which convertToHover leaves as it was.
void CMachineDlg::ConvertPushButtons()
{
    try {
        Qor::mSuitCase statics("DRUVSlots/UI2_statics.sui");
        for (hoverRow const& r : kHoverButtons)
            convertToHover(*this, r.cid, statics, r.press, r.hover);
    } catch (Qor::mError const& e) {
        clientLog("The machine dialog's buttons stay plain: %s", e.getMessage());
    }
}

void CMachineDlg::OnLayoutChanged()
{
    anchorToDisplay(0, true);
    fitBackground(backgroundSprite(own.parts));
}

void CMachineDlg::ListReplaced(tag_SLOTS_MCHLIST* replacement)
{
    // The choice is remembered by machine id and read before Init refills the rows, because the
    // entry pointers come from the list being replaced.
    tag_SLOTS_MCHLISTNODE* was = selectedEntry();
    uint32_t keep = was ? was->machineId : 0;
    list = replacement;
    if (!listBox)
        return;
    listBox->forgetClicks();
    listBox->Init();
    auto const& items = listBox->getItems();
    // With nothing selected before, `keep` is 0 and the loop does not run. A row that is already
    // selected is not moved to again.
    for (std::size_t i = 0; keep && i < items.size(); ++i) {
        auto const* e = static_cast<tag_SLOTS_MCHLISTNODE const*>(items[i]->data);
        if (e && e->machineId == keep && listBox->getSelected() != items[i]->id) {
            listBox->moveTo(int(i));
            break;
        }
    }
    UpdateTabs();
}

// Null without a list box or a selection; an item id of 0 means that none is selected.
tag_SLOTS_MCHLISTNODE* CMachineDlg::selectedEntry()
{
    if (!listBox)
        return nullptr;
    uint32_t sel = listBox->getSelected();
    return sel ? static_cast<tag_SLOTS_MCHLISTNODE*>(listBox->getItemData(sel)) : nullptr;
}

bool CMachineDlg::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    // Events of the dialog itself: code 1 accepts and code 2 cancels.
    if (ctl == this) {
        if (code == 1)
            return OnOK(), true;
        bool consumed = false;
        if (code == 2)
            cancel(consumed);
        return consumed;
    }
    // cancel() may delete the dialog, so its answer goes into a local that can still be returned
    // without touching a member.
    bool consumed = false;
    switch (ctl ? ctl->getId() : 0) {
    case 1:
        requestOptions(own);
        return false;
    case 2:
        leaveProgram();
        return false;
    case 3:
        if (code == 1)
            filterBankroll();
        return true;
    case 4:
        if (code == 2)
            cancel(consumed);
        return consumed;
    case 5: {
        // Setting the value below can raise an event for this same control; the flag makes that
        // inner event return at once.
        if (code == 5 || code == 6 || code == 9 || m_bInNumEditUpdate)
            return true;
        auto* credits = dynamic_cast<Qor::mNumEdit*>(getCtl(5));
        if (credits && credits->getValue() > kMaxCredits) {
            m_bInNumEditUpdate = true;
            credits->setValue(kMaxCredits);
            m_bInNumEditUpdate = false;
        }
        return true;
    }
    case 6:
        if (code == 2)
            machineSelected();
        return code == 2;
    case 7:
        if (code == 2)
            OnOK();
        return code == 2;
    case 8:
        if (code == 2) {
            // The reset gives 2500000 cents, the largest bankroll Sync accepts from a player who
            // had less. It is written before Sync, which works out the credit limit from the
            // field.
            setBankroll(Money::cents(2500000).format(true, true, true));
            if (auto* credits = dynamic_cast<Qor::mNumEdit*>(getCtl(5)))
                credits->setValue(400);
            Sync(8);
        }
        return code == 2;
    case 9:
    case 10:
        // The shown list's own tab changes nothing.
        if (m_bInHotList == (ctl->getId() == 9))
            toggleTabs();
        else
            UpdateTabs();
        return false;
    case 11:
        // Stakes changed: the credits follow the new stake.
        if (code == 2 || code == 1)
            Sync(11);
        return false;
    default:
        return false;
    }
}

// Four outcomes: without a machine in the user info nothing happens; with one that is not built
// the client shuts down; with credit in it the dialog just closes; with no credit it acts as PLAY
// does.
void CMachineDlg::cancel(bool& consumed)
{
    consumed = false;
    if (own.userinfo.machineId == 0)
        return;
    consumed = true;
    if (!machineLoaded(own)) {
        ClientShutdown("the player left the machine choice");
        return;
    }
    if (own.userinfo.credit() != 0) {
        // `consumed` is already set, and callers must not use the dialog after this.
        delete this;
        return;
    }
    OnOK();
}

void CMachineDlg::toggleTabs()
{
    m_bInHotList = !m_bInHotList;
    // Runs after the flip and before Init, so that the rows are refilled for the list now wanted.
    SyncHotList(own, true, &m_bInHotList);
    if (listBox) {
        listBox->Init();
        listBox->grabFocus();
    }
    UpdateTabs();
}

void CMachineDlg::UpdateTabs()
{
    bool anyHot = false;
    // A null list counts as having no favourites.
    for (uint16_t i = 0; list && i < list->count; ++i)
        anyHot = anyHot || (list->machines[i].flags & mlFavourite);
    // The tab of the list shown stands pressed; a tab is greyed only where
    // it leads nowhere (the favourites while none is marked).
    if (Qor::mCtl* all = getCtl(9)) {
        all->setEnabled(true);
        all->setSelected(!m_bInHotList);
    }
    if (Qor::mCtl* hot = getCtl(10)) {
        // The favourites tab stays enabled while its list is shown, even if the last mark has just
        // been removed.
        hot->setEnabled(m_bInHotList || anyHot);
        hot->setSelected(m_bInHotList);
    }
}

void CMachineDlg::filterBankroll()
{
    Qor::mCtl* field = getCtl(3);
    if (!field)
        return;
    std::string shown = field->getText() ? field->getText() : "";
    std::string kept = filterBankrollText(shown);
    // The field is rewritten only if filtering changed the text or it exceeds 120 characters, so
    // acceptable typing is not disturbed. A text of 130 characters is rewritten even when its
    // first 120 pass unchanged.
    if (kept != shown.substr(0, std::min<std::size_t>(shown.size(), 120)) || shown.size() > 120)
        field->setText(kept.c_str());
}

int CMachineDlg::getStakeValue()
{
    Qor::mCtl* stakes = getCtl(11);
    return stakeValueOf(stakes && stakes->getText() ? stakes->getText() : "");
}

int32_t CMachineDlg::getCredit()
{
    auto* credits = dynamic_cast<Qor::mNumEdit*>(getCtl(5));
    return credits ? credits->getValue() : 0;
}

bankrollValue CMachineDlg::getBankroll()
{
    Qor::mCtl* field = getCtl(3);
    return parseBankroll(field && field->getText() ? field->getText() : "");
}

// Leaves an equal text alone. Otherwise the caret is carried over from its place in the old text,
// so reformatting while the player types does not throw it elsewhere; a selection is dropped.
void CMachineDlg::setBankroll(std::string const& shown)
{
    auto* field = dynamic_cast<Qor::mEnhEditCtl*>(getCtl(3));
    if (!field)
        return;
    std::string old = field->getText() ? field->getText() : "";
    if (old == shown)
        return;
    int start = 0, length = 0;
    field->getSelect(start, length);
    field->setText(shown.c_str());
    field->setSelect(caretForNewText(old, shown, start), 0);
}

// Brings stake, credits and bankroll into agreement, in that order, because the credit limit
// depends on the stake and on the accepted bankroll. `changedCtl` tells which control started it,
// and 11 alone rescales the credits.
void CMachineDlg::Sync(int changedCtl)
{
    // Writing the fields below can raise events that lead back here; the inner call returns
    // without doing anything.
    if (inSync)
        return;
    inSync = true;
    int32_t stake = getStakeValue();
    int32_t credits = getCredit();
    // The credits keep their worth and are rounded up to whole credits of the new stake: 101
    // credits at 25 are worth 2525, and at 100 become (100 + 2525 - 1) / 100 = 26.
    if (changedCtl == 11 && stake != previousStake) {
        // A first stake has nothing to rescale from.
        if (previousStake > 0)
            credits = (stake + previousStake * credits - 1) / stake;
        previousStake = int16_t(stake);
    } else if (previousStake == 0) {
        previousStake = int16_t(stake);
    }
    // A bankroll raised above what the player had and above the opening
    // bankroll of a new player goes back to the last one accepted.
    bankrollValue b = getBankroll();
    // Both conditions must hold. With 1000000 at opening, a typed 2000000 is accepted, but 3000000
    // is replaced by the previous amount.
    if (b.amount > g_userinfoSnapshot.bankroll && b.amount > Money::cents(2500000))
        b.amount = previousBankroll;
    setBankroll(b.amount.format(true, true, true));
    previousBankroll = b.amount;
    // What is already in the machine goes into the limit along with the bankroll.
    Money inMachine = own.userinfo.creditWorth();
    int32_t limit = creditLimit(b, stake, inMachine);
    if (auto* field = dynamic_cast<Qor::mNumEdit*>(getCtl(5))) {
        // The limit wins over the rescaled number; a field that already shows the right value is
        // not written again.
        if (credits > limit)
            field->setValue(limit);
        else if (credits != field->getValue())
            field->setValue(credits);
    }
    inSync = false;
}

void CMachineDlg::refillStakes(uint32_t mask)
{
    auto* stakes = dynamic_cast<Qor::mComboCtl*>(getCtl(11));
    if (!stakes)
        return;
    // The present stake has to be read before the list is emptied. It is the selected item if that
    // is still in the list, else the first item, else an empty text.
    std::string remembered;
    uint32_t sel = stakes->getSelected();
    if (sel > 1000 && stakes->itemPosition(sel, -1) >= 0 && stakes->getItemText(sel))
        remembered = stakes->getItemText(sel);
    else if (!stakes->getList()->getItems().empty())
        remembered = stakes->getList()->getItems().front()->text;
    while (!stakes->getList()->getItems().empty())
        stakes->removeItem(0);
    std::vector<stakeRow const*> rows = offeredStakes(mask);
    for (stakeRow const* r : rows)
        stakes->insert(uint32_t(r->itemId), r->text, nullptr, -1);
    // A negative result means no stake could be picked, and the selection is then left alone.
    int pick = chooseStake(rows, denomination, remembered);
    if (pick >= 0)
        stakes->selectItem(uint32_t(rows[std::size_t(pick)]->itemId));
    // Control 3 stands for the bankroll here, so this call checks the credits against the limit
    // without rescaling them.
    Sync(3);
}

void CMachineDlg::machineSelected()
{
    tag_SLOTS_MCHLISTNODE* entry = selectedEntry();
    if (!entry) {
        UpdateTabs();
        return;
    }
    uint32_t mask = entry->flags & kStakeBits;
    // Machines that offer the same stakes share a mask, so moving between them keeps the stake the
    // player picked.
    if (mask != stakesMask) {
        stakesMask = mask;
        refillStakes(mask);
    }
    UpdateTabs();
    // The art comes before the caption, because showCaption needs the viewer that showArt creates.
    showArt(int(entry->machineId));
    showCaption(MachineName(own, *entry));
}

// Most machines share the generic art: the title under it tells which one
// the preview stands for, and changes with every choice.
void CMachineDlg::showCaption(std::string const& wanted)
{
    // Without a viewer, as when its file could not be loaded, there is no caption either.
    if (!viewer)
        return;
    if (caption && wanted == captionText)
        return;
    captionText = wanted;
    Qor::mFont* face = listBox && listBox->getFont() ? listBox->getFont() : Qor::mDialog::internalDefaultFont();
    // The band stands in the free row under the art, across the right-hand
    // column (from the "Stakes:" label to the stakes' right edge), just
    // above PLAY.
    Qor::mCtl* label = getCtl(20);
    Qor::mCtl* stakes = getCtl(11);
    Qor::mCtl* play = getCtl(7);
    if (!label || !stakes || !play)
        return;
    short left = label->getPosition().x, right = short(stakes->getPosition().x + stakes->getSize().width);
    // The band is the font height plus 4 and ends 6 above PLAY: with a font 13 high and PLAY at
    // 300 it is 17 high and starts at 277.
    short h = short(face ? face->getHeight() + 4 : 0);
    Qor::mRect<short> art(left, short(play->getPosition().y - h - 6), short(right - left), h);
    // The text box is inset by 4 at the sides and 2 at top and bottom, so a band no larger than
    // these margins has no room for text.
    if (!face || art.width <= 8 || h <= 4)
        return;
    Qor::mBitmap* band = nullptr;
    try {
        band = Qor::mBitmap::create(Qor::mSize<short>(art.width, h), Qor::mColorSpec(0x00000000u),
                                    Qor::mBitmap::pf32Bit, nullptr);
    } catch (Qor::mError const&) {
        return;
    }
    std::string shown = fitRowText(*face, wanted, art.width - 8);
    band->pushFont(face);
    band->setTextColor(Qor::mColorSpec(0xFF000000u));
    Qor::mRect<short> box(4, 2, short(art.width - 8), short(h - 4));
    band->textOut(shown.c_str(), box, Qor::mBitmap::tjCentre, false, 0);
    band->popFont();
    // The sprite is made once, one priority above the viewer; later titles just exchange its
    // bitmap.
    if (!caption) {
        caption = new Qor::mSprite(kViewerId + 1, band, nullptr);
        caption->setParent(this);
        caption->setPriority(short(viewer->getPriority() + 1));
        caption->setVisible(true);
    } else {
        caption->setBitmap(band, nullptr);
    }
    // Drops the reference from create(), now that the sprite has been given the band.
    band->release();
    caption->setPosition(Qor::mPoint<short>(art.x, art.y));
}

void CMachineDlg::showArt(int machineId)
{
    // The viewer is made on the first choice and shifted once. If loading fails, currentSplit is
    // unchanged and the next choice tries again.
    if (!viewer) {
        try {
            viewer = new Qor::mAnimStream2("DRUVSlots/UI2_viewer.MSA", this, kViewerId, 500, false);
        } catch (Qor::mError const&) {
            viewer = nullptr;
            return;
        }
        Qor::mPoint<short> p = viewer->getPosition();
        viewer->setPosition(Qor::mPoint<short>(short(p.x - 39), short(p.y - 29)));
    }
    int target, firstSplit;
    // Ids outside 8100 to 8199 get the generic art without a look at the table; an id inside the
    // range may still get it when it has no row.
    if (machineId < 8100 || machineId > 8199) {
        if (currentSplit == kGenericArtSplit)
            return;
        target = kGenericArtSplit;
        firstSplit = currentSplit >= 1 ? currentSplit + 20 : currentSplit;
    } else {
        target = machineArtSplit(machineId);
        if (target == currentSplit)
            return;
        // The art being left plays its own closing split first: going from 8102 (split 3) to 8105
        // (split 5) plays 23 and then 5. When no art was shown, the value stays below 1 and
        // PlaySplit skips it.
        firstSplit = currentSplit == kGenericArtSplit ? kGenericClosingSplit
                     : currentSplit >= 1              ? currentSplit + 20
                                                      : currentSplit;
        viewer->setVisible(true);
    }
    // A pending change would fire after this one: it goes first.
    if (artTimer)
        artTimer->cancel();
    // With nothing to close the delay is 0; otherwise the closing split gets 133 before the target
    // starts.
    artTimer = new MachineArtTimer(this, viewer, target, firstSplit, firstSplit >= 1 ? 133 : 0);
    // Recorded at once and not when the timer pops, so a quick further choice closes the art
    // chosen last.
    currentSplit = target;
}

} // namespace slotsClientNS
