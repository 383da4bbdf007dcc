// The options dialog.
#include "optionsDialog.h"

#include <mApp.h>
#include <mDisplay.h>
#include <mError.h>
#include <mSlider.h>
#include <mSoundMgr.h>
#include <mSuitCase.h>

#include "clientFiles.h"
#include "clientSound.h"
#include "floorDialog.h"
#include "hoverButton.h"
#include "listPainting.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "playSettings.h"
#include "slotSuitcase.h"
#include "clientUtil.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Builds the options dialog from an archive, shows the session's current settings on its controls
// and writes them back on OK. The constructor swaps the archive's plain controls for the button
// and list classes here, then selects them from own.userinfo, the sound manager, the profile and
// the display. Control events come through handleCtlEvent, which refills the size list, closes the
// dialog or runs OnOK. OnOK hands the play settings to applyPlaySettings first, then sets the
// sound, the profile and last the display. The lobby and machine dialogs are hidden while this one
// lives, and its destructor shows them again.
displayEntry const displayEntries[8] = {{0, 0, "Custom", 0},
                                        {800, 600, " 800 x  600", 2},
                                        {1024, 768, "1024 x  768", 4},
                                        {1280, 1024, "1280 x 1024", 16},
                                        {1600, 1200, "1600 x 1200", 32},
                                        {1280, 800, "1280 x  800", 64},
                                        {1440, 900, "1440 x  900", 128},
                                        {1680, 1050, "1680 x 1050", 256}};

namespace {

constexpr int kDefinition = 13;
// The size codes the lobby's display service switches to (640x480 to
// 1600x1200); it turns any other into one of these, so only these are offered.
constexpr uint32_t kServiceSizes = 1 | 2 | 4 | 8 | 16 | 32;

bool muted()
{
    // Without a sound manager the client counts as not muted.
    return Qor::mApp::sound && (Qor::mApp::sound->userSettings & Qor::mSoundMgr::userSoundOff);
}

void setMuted(bool on)
{
    if (!Qor::mApp::sound)
        return;
    // Only the one bit changes, so the other user settings in the word are kept; the cast takes
    // the int result back to 16 bits.
    if (on)
        Qor::mApp::sound->userSettings = uint16_t(Qor::mApp::sound->userSettings | Qor::mSoundMgr::userSoundOff);
    else
        Qor::mApp::sound->userSettings = uint16_t(Qor::mApp::sound->userSettings & ~Qor::mSoundMgr::userSoundOff);
}

} // namespace

uint32_t displayMask(bool fullScreen)
{
    // Without a display no size fits. The window list then holds just the "Custom" row, as
    // displayFullScreen also answers false.
    if (!Qor::mApp::display)
        return 0;
    return fullScreen ? Qor::mApp::display->rezEqualsScreen : Qor::mApp::display->rezFits;
}

bool displayFullScreen()
{
    return Qor::mApp::display && Qor::mApp::display->getMode() == Qor::mDisplay::modeFullScreen;
}

// Copies id, priority, bounds, attributes and theme, but neither the text nor the selected state;
// whoever swaps the buttons must select them afterwards.
myRadioButton::myRadioButton(Qor::mRadioButton& r)
    : Qor::mRadioButton(r.getId(), nullptr, r.getPriority(), r.getBounds(), "", r.getAttrib(), r.getTheme())
{
}

int myRadioButton::internalHitTest(Qor::mPoint<short> const& p)
{
    return getBounds().hasPoint(p) ? 1 : 0;
}

my2StateButton::my2StateButton(Qor::m2StateButton& r)
    : Qor::m2StateButton(r.getId(), nullptr, r.getPriority(), r.getBounds(), "", r.getAttrib(), r.getTheme())
{
}

int my2StateButton::internalHitTest(Qor::mPoint<short> const& p)
{
    return getBounds().hasPoint(p) ? 1 : 0;
}

void my2StateButton::internalUpdate(Qor::mBitmap& target, Qor::mPoint<short> const& origin,
                                    Qor::mRect<short> const& area)
{
    // The part of the box inside the area to be redrawn; when nothing is left the clip is not
    // pushed, so push and pop stay paired.
    Qor::mRect<short> const r = drawnPart(area);
    if (r.isEmpty())
        return;
    target.pushClip(r);
    render(target, origin, r);
    target.popClip();
}

bool my2StateButton::render(Qor::mBitmap& target, Qor::mPoint<short> const& offset, Qor::mRect<short> const& clip)
{
    Qor::mRect<short> const b = getBounds();
    // The box stands one pixel in from the left and is centred in height: in bounds 20 high it
    // starts (20 - 14) / 2 = 3 pixels down.
    short const x = short(offset.x + b.x + 1), y = short(offset.y + b.y + (b.height - kBoxSide) / 2);
    auto fill = [&](int left, int top, int w, int h, uint32_t argb) {
        Qor::mRect<short> r{short(left), short(top), short(w), short(h)};
        // Each rectangle is cut to the clip before it is filled, so a partial redraw leaves the
        // pixels around it alone.
        r &= clip;
        if (!r.isEmpty())
            target.fill(Qor::mColorSpec(argb), r);
    };
    uint32_t const ink = isEnabled() ? 0xFF1A1A1Au : 0xFF8C8C8Cu;
    fill(x, y, kBoxSide, kBoxSide, ink);
    // White over the inked square, two pixels in on each side: a 14 pixel box keeps a 2 pixel rim
    // round a 10 pixel field.
    fill(x + 2, y + 2, kBoxSide - 4, kBoxSide - 4, 0xFFFFFFFFu);
    if (isSelected()) {
        // The mark: down from the left to the foot, then up to the right,
        // three pixels thick.
        for (int i = 0; i <= 3; ++i)
            fill(x + 3 + i, y + 6 + i, 2, 3, ink);
        // Starts at x + 6, the column where the first stroke ends, so the two strokes overlap at
        // the foot and the mark has no gap.
        for (int i = 0; i <= 5; ++i)
            fill(x + 6 + i, y + 8 - i, 2, 3, ink);
    }
    return true;
}

OptionsListBox::OptionsListBox(Qor::mTheme* look, Qor::mBitmap* wide, Qor::mBitmap* narrow)
    : Qor::mListCtl(2, nullptr, 0, Qor::mRect<short>(0, 0, 10, 10), 0, look), bar(wide), narrowBar(narrow)
{
    // One reference for each bar that is there, given back in the destructor; the caller keeps and
    // releases its own.
    for (Qor::mBitmap* b : {bar, narrowBar})
        if (b)
            b->addRef();
}

OptionsListBox::~OptionsListBox()
{
    for (Qor::mBitmap* b : {bar, narrowBar})
        if (b)
            b->release();
}

bool OptionsListBox::calcItemSize(Qor::mLItem*, Qor::mSize<short>& measured)
{
    // Rows are all as large as the wide bar, or 150 x 18 when that picture is missing.
    measured = bar ? bar->getSize() : Qor::mSize<short>(150, 18);
    return true;
}

bool OptionsListBox::renderItem(Qor::mBitmap& target, Qor::mRect<short>& r, Qor::mLItem* item, bool)
{
    Qor::mRect<short> row = r;
    // With the scroll bar showing, a row gives up two pixels of width and takes the narrow bar; if
    // just that picture is missing, the wide one serves.
    bool scrolling = getScrollBar() && getScrollBar()->isVisible();
    if (scrolling)
        row.width = short(row.width - 2);
    // A row without an item has no text or selection to read, so it is filled and left.
    if (!item) {
        target.fill(Qor::mColorSpec(0x00FFFFFFu), row);
        return true;
    }
    uint32_t ink = paintRow(target, row, item->isSelected(), scrolling && narrowBar ? narrowBar : bar, 0);
    // The ink comes from paintRow, so the text colour goes with the background that was just
    // painted, selected or not.
    drawRowText(target, row, 2, item->text.c_str(), ink, getFont());
    return true;
}

void replaceChoiceButtons(Qor::mDialog& dialog, std::initializer_list<uint32_t> radios,
                          std::initializer_list<uint32_t> boxes)
{
    // The new button is fully built from the old one before it is plugged in under the same id, so
    // nothing of the old one is read after that. Ids that are missing or belong to another kind of
    // control are passed over.
    for (uint32_t cid : radios)
        if (auto* old = dynamic_cast<Qor::mRadioButton*>(dialog.getCtl(cid)))
            (new myRadioButton(*old))->plugIn(&dialog);
    for (uint32_t cid : boxes)
        if (auto* old = dynamic_cast<Qor::m2StateButton*>(dialog.getCtl(cid)))
            (new my2StateButton(*old))->plugIn(&dialog);
}

settingsDialog::settingsDialog(SlotsSession& session, CSlotSuitcase& archive, int definition)
    : Qor::mDialog2(archive, definition, true), own(session)
{
}

bool settingsDialog::selected(uint32_t cid)
{
    Qor::mCtl* c = getCtl(cid);
    return c && c->isSelected();
}

bool settingsDialog::enabled(uint32_t cid)
{
    Qor::mCtl* c = getCtl(cid);
    return c && c->isEnabled();
}

void settingsDialog::select(uint32_t cid, bool on)
{
    if (Qor::mCtl* c = getCtl(cid))
        c->setSelected(on);
}

void settingsDialog::enable(uint32_t cid, bool on)
{
    if (Qor::mCtl* c = getCtl(cid))
        c->setEnabled(on);
}

// The comma expression closes the top ten before this dialog is registered. Lists and buttons are
// replaced before anything is selected, because the new controls do not take over the state of the
// old ones.
CSlotOptionsDlg::CSlotOptionsDlg(SlotsSession& session, CSlotSuitcase* archive)
    : settingsDialog(session, *archive, kDefinition), registration(session.parts, (closeTopTenForDialog(), this), true)
{
    closeHelpAndAbout();
    quietAndAnnounce(dlgOptionsEvent);
    ensureBackground(own.parts);
    if (DRUVLobbyDlg::activeDlg())
        DRUVLobbyDlg::activeDlg()->setVisible(false);
    if (CMachineDlg::activeDlg())
        CMachineDlg::activeDlg()->setVisible(false);
    convertToHover(*this, 34, *archive, 3, 2);
    convertToHover(*this, 36, *archive, 11, 10);
    if (Qor::mCtl* placeholder = getCtl(2)) {
        Qor::mBitmap* wide = nullptr;
        Qor::mBitmap* narrow = nullptr;
        // The wide bar is loaded first: if it fails, both stay null; if only the narrow one fails,
        // the wide one is still used.
        try {
            wide = archive->loadBitmap(6, false);
            narrow = archive->loadBitmap(7, false);
        } catch (Qor::mError const&) {
            // The list draws its rows without the bar pictures it lacks.
        }
        auto* list = new OptionsListBox(placeholder->getTheme(), wide, narrow);
        // The list took references of its own, so those from loading are given back here; without
        // this the pictures would outlive the list.
        for (Qor::mBitmap* b : {wide, narrow})
            if (b)
                b->release();
        // The list carries id 2 like the placeholder, which is how fillListBox and OnOK find it.
        list->plugIn(this);
        list->setAttrib(0x4);
    }
    replaceChoiceButtons(*this, {14, 16, 15, 10, 11, 1, 3, 13, 12}, {17, 18, 20, 19, 8, 9});

    // Box 20 stands for bits 1 and 2 together (3 in optionsDialogControls), so a record with only
    // bit 1 is filled up to match what OK would write.
    if (own.userinfo.soundFlags & 1) {
        select(20);
        own.userinfo.soundFlags = int16_t(own.userinfo.soundFlags | 2);
    }
    select(17, (own.userinfo.soundFlags & 8) != 0);
    select(18, (own.userinfo.soundFlags & 4) != 0);
    // Muting disables the three sound boxes but leaves their marks, so OnOK still stores the
    // choices and they return when the sound does.
    if (muted()) {
        select(19);
        for (uint32_t cid : {20u, 18u, 17u})
            enable(cid, false);
    }
    select(own.userinfo.highPay ? 12 : 13);
    select(8, own.userinfo.highPayWarning != 0);
    select(9, !own.userinfo.navCollapsed);
    // Button 10 is the default; 11 is selected over it when the profile holds 1. OnOK reads only
    // 11.
    select(10);
    select(own.userinfo.spinSpeed == 0 ? 16 : own.userinfo.spinSpeed == 2 ? 14 : 15);
    select(displayFullScreen() ? 1 : 3);
    if (slotsGetProfileInt(own, GetSlotsClientName(), "useFavorites", 0) == 1)
        select(11);
    // Comes after the mode button is set and asks the same question, so the list shows the sizes
    // of the mode that is selected.
    fillListBox(displayFullScreen());
    setPriority(kDialogPriority);
    setVisible(true);
    anchorToDisplay(0, true);
}

CSlotOptionsDlg::~CSlotOptionsDlg()
{
    registration.release();
    raiseScriptEvent(evDialogClosed, dlgOptionsEvent);
    if (DRUVLobbyDlg::activeDlg())
        DRUVLobbyDlg::activeDlg()->setVisible(true);
    if (CMachineDlg::activeDlg())
        CMachineDlg::activeDlg()->setVisible(true);
    // The background is shared with the lobby and the machine, so it goes only when neither of
    // them is open.
    if (!DRUVLobbyDlg::activeDlg() && !CMachineDlg::activeDlg())
        deleteBackground(own.parts);
}

void CSlotOptionsDlg::OnLayoutChanged()
{
    anchorToDisplay(0, true);
    fitBackground(backgroundSprite(own.parts));
}

// Expects an empty list. Item ids count up from 0 while the item's data holds its row in
// displayEntries, so skipped sizes do not upset the lookup in OnOK.
void CSlotOptionsDlg::fillListBox(bool fullScreen)
{
    auto* list = dynamic_cast<Qor::mList*>(getCtl(2));
    if (!list)
        return;
    // The mask leaves bits 2, 4, 16 and 32 of the table, so the rows from 1280 x 800 on are not
    // offered, even when the display could show them.
    uint32_t mask = displayMask(fullScreen) & kServiceSizes;
    Qor::mSize<short> now = Qor::mApp::display ? Qor::mApp::display->getPortSize() : Qor::mSize<short>(0, 0);
    displayRow = 0;
    // Finds the row of the present size. At 1024 x 768 with bit 4 in the mask it is 2; at 1280 x
    // 800 none matches and it stays 0.
    for (int r = 1; r < 8; ++r)
        if ((mask & displayEntries[r].rezBit) && displayEntries[r].width == now.width &&
            displayEntries[r].height == now.height) {
            displayRow = r;
            break;
        }
    uint32_t nextId = 0;
    int toSelect = -1;
    // "Custom" stands for a present size that is not in the list, and only for the mode now in
    // use. Its data is null, which OnOK reads as row 0 and so leaves the display alone.
    if (displayRow == 0 && fullScreen == displayFullScreen()) {
        list->insert(nextId, displayEntries[0].text, nullptr, -1);
        toSelect = int(nextId++);
    }
    for (int r = 1; r < 8; ++r) {
        if (!(mask & displayEntries[r].rezBit))
            continue;
        list->insert(nextId, displayEntries[r].text, reinterpret_cast<void*>(std::intptr_t(r)), -1);
        if (r == displayRow)
            toSelect = int(nextId);
        ++nextId;
    }
    if (toSelect >= 0)
        list->selectItem(uint32_t(toSelect));
}

bool CSlotOptionsDlg::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    if (ctl == this) {
        if (code == 1) {
            bool warn = false;
            OnOK(warn);
            // `warn` says that the payout warning setting changed; the box opens only if it is now
            // on and high pay is too. This must precede the delete, as it reads `own`.
            if (warn && own.userinfo.highPay && own.userinfo.highPayWarning)
                CHighPayWarningDlg::open(own);
            util_ShowControlBar();
            // From here on no member may be touched. The lobby is asked for its layout after the
            // delete, when the destructor has already made it visible again.
            delete this;
            if (DRUVLobbyDlg::activeDlg())
                DRUVLobbyDlg::activeDlg()->OnLayoutChanged();
        } else if (code == 2) {
            delete this;
        }
        return true;
    }
    switch (ctl ? ctl->getId() : 0) {
    case 1:
    case 3:
        // Emptied from the front, as each removal moves the next item to position 0; otherwise the
        // sizes of both modes would stand in one list.
        if (auto* list = dynamic_cast<Qor::mList*>(getCtl(2)))
            while (!list->getItems().empty())
                list->removeItem(0);
        fillListBox(ctl->getId() == 1);
        return false;
    case 19:
        for (uint32_t cid : {20u, 18u, 17u})
            enable(cid, !selected(19));
        return false;
    case 34:
        if (code == 2)
            delete this;
        return true;
    case 36:
        // Same as confirming the dialog: the call deletes this object, so its answer is returned
        // at once.
        return handleCtlEvent(this, 1);
    default:
        return false;
    }
}

// The answer is true on every path; what the caller needs comes back in showWarning.
bool CSlotOptionsDlg::OnOK(bool& showWarning)
{
    playSettings const settings =
        readPlaySettings(optionsDialogControls, [this](uint32_t ctl) { return selected(ctl); });
    showWarning = applyPlaySettings(own, settings);
    // The lobby sound asks the option bits just set.
    if (selected(19)) {
        setMuted(true);
        if (Qor::mApp::sound)
            Qor::mApp::sound->stopAllSounds();
        stopLobbySound(own.parts);
    } else {
        setMuted(false);
        if (selected(17))
            ClientSoundMgr::startLobbySound(own);
        else
            stopLobbySound(own.parts);
    }
    slotsWriteProfileInt(own, GetSlotsClientName(), "useFavorites", selected(11) ? 1 : 0);

    auto* list = dynamic_cast<Qor::mList*>(getCtl(2));
    // The selected id is checked against the list before its data is read, since after a change of
    // mode there may be no selection; row 0 then means no change of size.
    uint32_t sel = list ? list->getSelected() : 0;
    int row =
        list && list->itemPosition(sel, -1) >= 0 ? int(reinterpret_cast<std::intptr_t>(list->getItemData(sel))) : 0;
    bool full = selected(1);
    // The display is switched only for a real size that differs in mode or row from the present
    // one. Full screen with row 2 calls initDisplay(1, 4); the same row in the mode already shown
    // does nothing.
    if (!(full == displayFullScreen() && row == displayRow) && row > 0 && row < 8 && displayEntries[row].rezBit)
        hooks(own.parts).initDisplay(full ? 1 : 2, int(displayEntries[row].rezBit));
    hooks(own.parts).navUpdateSettings();
    return true;
}

} // namespace slotsClientNS
