// The message, payout-warning, magnify and button dialogs.
#include "messageDialogs.h"

#include <mApp.h>
#include <mButton.h>
#include <mDisplay.h>
#include <mError.h>

#include "optionsDialog.h"
#include "scriptEvents.h"
#include "slotSuitcase.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "machineLayout.h"
#include "choosing.h"
#include "clientSend.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

// Runs the small dialogs of the client and decides whether high pay may be changed. MessageBox
// refills a message that is already open instead of stacking another. The two setting dialogs
// share settingDialog, which flips one number in the session's user info and sends it, and the
// magnify dialog can open the payout warning as it closes. The dialogs close by deleting
// themselves inside their event handling, so nothing of them may be used afterwards. While the
// client is ending, no focus is given back and no payout warning opens.
bool highPayAllowed(SlotsSession const* session, bool remakesQueue)
{
    if (!session || !session->highPayOffered()) {
        MessageBox("High Pay", "This casino does not offer high pay.", "The high pay setting stays as it was.", nullptr,
                   nullptr, nullptr);
        return false;
    }
    // takeDiscard is asked only when the change remakes the queue, so other changes do not count
    // towards its limit.
    if (!remakesQueue || takeDiscard())
        return true;
    MessageBox("High Pay", "The machine's results have been changed too often in the last minute.",
               "The high pay setting stays as it was.", "Please try again in a minute.", nullptr, nullptr);
    return false;
}

} // namespace

bool highPayChangeAllowed(bool remakesQueue)
{
    return highPayAllowed(currentSession(), remakesQueue);
}

bool highPayChangeAllowed(SlotsSession const& session, bool remakesQueue)
{
    return highPayAllowed(&session, remakesQueue);
}

namespace {

constexpr int kMessageArchive = 56, kWarningArchive = 57;
constexpr uint32_t kWarningChange = slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPayWarning,
                   kMagnifyChange = slotsUserInfoFlag::setForm | slotsUserInfoFlag::magnifyHint;

bool isDialog(Qor::mLayer* ctl, Qor::mDialog2* self)
{
    return ctl == self;
}

int idOf(Qor::mLayer* ctl)
{
    // No control gives -1, which matches none of the ids tested in this code.
    return ctl ? int(ctl->getId()) : -1;
}

bool button4Enabled(Qor::mDialog2* d)
{
    Qor::mCtl* b = d->getCtl(4);
    return b && b->isEnabled();
}

} // namespace

// The comma expression makes closeTopTenForDialog run before the new message is registered.
CMsgDialog::CMsgDialog(CSlotSuitcase* archive, char const* title, char const* line1, char const* line2,
                       char const* line3, Qor::mCtl* ownerCtl)
    : Qor::mDialog2(*archive, 1, true), registration((closeTopTenForDialog(), this), true), owner(ownerCtl)
{
    closeHelpAndAbout();
    showLines(line1, line2, line3);
    setText(title ? title : "");
    setPriority(kDialogPriority);
    anchorToDisplay(0, true);
    setVisible(true);
}

CMsgDialog::~CMsgDialog()
{
    // The message leaves the register before the focus moves, so whatever the owner does on
    // getting the focus no longer finds it there.
    registration.release();
    if (owner && !clientEnding())
        owner->grabFocus();
}

void CMsgDialog::showLines(char const* line1, char const* line2, char const* line3)
{
    char const* lines[3] = {line1, line2, line3};
    for (int i = 0; i < 3; ++i) {
        Qor::mCtl* c = getCtl(uint32_t(i + 1));
        if (!c)
            continue;
        // A null or empty line hides its control and clears the text, so a reused message shows
        // nothing of the one before.
        bool shown = lines[i] && *lines[i];
        c->setVisible(shown);
        c->setText(shown ? lines[i] : "");
    }
}

void CMsgDialog::closeAndCall(bool call)
{
    // The callback is copied out because the deletion takes the member with it. It runs after the
    // message is gone, so a callback that calls MessageBox gets a new dialog.
    void (*callback)() = call ? m_lpfn : nullptr;
    delete this;
    if (callback)
        callback();
}

bool CMsgDialog::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    if (isDialog(ctl, this)) {
        // Code 1 closes with the callback and code 2 without it. While button 4 is disabled both
        // are swallowed and the message stays open.
        if ((code == 1 || code == 2) && button4Enabled(this))
            closeAndCall(code == 1);
        return true;
    }
    if (idOf(ctl) == 4) {
        if (code == 2)
            closeAndCall(true);
        return true;
    }
    return false;
}

void MessageBox(char const* title, char const* line1, char const* line2, char const* line3, Qor::mCtl* owner,
                void (*callback)())
{
    CMsgDialog* d = CMsgDialog::activeDlg();
    // Refilling keeps the owner the message was made with, and switches its button on again in
    // case it was off.
    if (d) {
        d->setVisible(true);
        d->setText(title ? title : editionTitle().c_str());
        if (Qor::mCtl* b = d->getCtl(4))
            b->setEnabled(true);
        d->showLines(line1, line2, line3);
    } else {
        d = new CMsgDialog(CSlotSuitcase::Load(kMessageArchive), title, line1, line2, line3, owner);
    }
    // This is set for a reused message too, so a null callback replaces an earlier one.
    d->m_lpfn = callback;
}

// The member pointer picks which setting the dialog edits. The address kept points into the
// session's user info, so the session must outlive the dialog.
settingDialog::settingDialog(SlotsSession& session, CSlotSuitcase* archive, int16_t tag_SLOTS_USERINFO_LOC::*value,
                             uint32_t flags)
    : Qor::mDialog2(*archive, 1, true), own(session), setting(&(session.userinfo.*value)), changeFlags(flags)
{
    // The box as the options draw theirs: whole, its words a static beside
    // it, a click anywhere on the line ticks it.
    replaceChoiceButtons(*this, {}, {1});
}

void settingDialog::apply()
{
    Qor::mCtl* box = getCtl(1);
    // The box shows the opposite of the setting: ticked stands for 0. A ticked box with the
    // setting at 0 already agrees and nothing is sent; a ticked box with the setting at 1 goes on
    // and makes it 0.
    if (!box || box->isSelected() != (*setting != 0))
        return;
    // The flags name the fields that change. They and the new value must be in place before the
    // copy below, which builds the message from them.
    own.userinfo.flags = changeFlags;
    *setting = *setting == 0 ? 1 : 0;
    tag_SLOTS_USERINFO r = blankUserinfo(0);
    CopyLocToUserinfo(&r, &own.userinfo);
    clientSend(own, r);
}

bool settingDialog::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    bool dialog = isDialog(ctl, this), button = idOf(ctl) == 2;
    if (!dialog && !button)
        return false;
    // Accepting the dialog or clicking control 2 saves the box before closing, while code 2 from
    // the dialog closes and leaves the setting alone.
    if ((dialog && code == 1) || (button && code == 2))
        apply();
    else if (!(dialog && code == 2) && !button)
        return true;
    delete this;
    return true;
}

CHighPayWarningDlg::CHighPayWarningDlg(SlotsSession& session, CSlotSuitcase* archive)
    : settingDialog(session, archive, &tag_SLOTS_USERINFO_LOC::highPayWarning, kWarningChange),
      registration(session.parts, (closeTopTenForDialog(), this), true)
{
    closeHelpAndAbout();
    // The flag is set on opening, so the session counts as warned however the dialog is closed.
    own.setFlag(sfPayoutWarned, true);
    if (Qor::mCtl* box = getCtl(1))
        box->setSelected(own.userinfo.highPayWarning == 0);
    setPriority(kDialogPriority);
    anchorToDisplay(0, true);
    setVisible(true);
}

CHighPayWarningDlg::~CHighPayWarningDlg()
{
    registration.release();
}

void CHighPayWarningDlg::open(SlotsSession& session)
{
    // One warning at a time, and none once the client is ending.
    if (activeDlg() || clientEnding())
        return;
    new CHighPayWarningDlg(session, CSlotSuitcase::Load(kWarningArchive));
}

namespace {

// The chosen machine's face: in its own archive just past its name plate,
// the row every layout ends its sprites with. Null without one.
Qor::mBitmap* machineFace(tag_SLOTS_MACHINEINFO_LOC const* layout)
{
    if (!layout || layout->nSprites <= 0 || !layout->sprites)
        return nullptr;
    const tag_SLOTS_SPRITEINFO& plate = layout->sprites[layout->nSprites - 1];
    // The face is loaded from archive 1, so the plate's entry is a usable guide only when the
    // plate comes from there too; a plate at entry 12 puts the face at 13.
    if (plate.suitcase != 1 || plate.entry < 0)
        return nullptr;
    try {
        return CSlotSuitcase::Load(1)->loadBitmap(plate.entry + 1, false);
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

} // namespace

CMagnifyDlg::CMagnifyDlg(SlotsSession& session, CSlotSuitcase* archive, bool warn)
    : settingDialog(session, archive, &tag_SLOTS_USERINFO_LOC::magnifyHint, kMagnifyChange),
      registration(session.parts, (closeTopTenForDialog(), this), true),
      warnAfter(warn)
{
    closeHelpAndAbout();
    if (Qor::mCtl* box = getCtl(1))
        box->setSelected(own.userinfo.magnifyHint == 0);
    if (Qor::mCtl* face = getCtl(4)) {
        Qor::mBitmap* picture = machineFace(own.machinfo());
        face->setTheme(Qor::mCtl::stdImgTheme); // the theme that draws a control's picture
        face->setImage(picture);
        face->setVisible(picture != nullptr);
        // The reference that came with the loaded picture is given back once the control has it;
        // without a picture the control is hidden.
        if (picture)
            picture->release();
    }
    setPriority(kDialogPriority);
    anchorToDisplay(0, true);
    setVisible(true);
}

CMagnifyDlg::~CMagnifyDlg()
{
    registration.release();
    // The warning opens after this dialog has left the register. An error is caught and logged
    // here because an exception leaving a destructor would end the program.
    if (warnAfter && !CHighPayWarningDlg::activeDlg() && !clientEnding()) {
        try {
            CHighPayWarningDlg::open(own);
        } catch (Qor::mError const& e) {
            clientLog("dialogs: no payout warning: %s", e.getMessage());
        }
    }
}

ButtonDialog::ButtonDialog(uint32_t cid, short prio, Qor::mRect<short> const& r)
    : Qor::mDialog2(cid, prio, r, nullptr, 15, Qor::mCtl::stdTheme)
{
    recordOpenDialog(this);
    setParent(Qor::mApp::display);
}

ButtonDialog::~ButtonDialog()
{
    forgetOpenDialog(this);
}

ButtonDialog* ButtonDialog::create(int width, int height, short priority)
{
    Qor::mSize<short> port = Qor::mApp::display ? Qor::mApp::display->getPortSize() : Qor::mSize<short>(0, 0);
    // Centres the dialog: 200 by 100 on a 640 by 480 display starts at 220, 190.
    Qor::mRect<short> r(short((port.width - width) / 2), short((port.height - height) / 2), short(width),
                        short(height));
    auto* d = new ButtonDialog(0xFFFFFFFFu, priority, r);
    d->setVisible(true);
    return d;
}

void ButtonDialog::AddButton(uint32_t cid, char const* caption, int x, int y, int width, int height)
{
    // The id is what the script is told when the button is pressed, so buttons of one dialog need
    // different ids.
    auto* b = new Qor::mPushButton(cid, this, 100, Qor::mRect<short>(short(x), short(y), short(width), short(height)),
                                   caption, 0, getTheme());
    b->setVisible(true);
    b->setEnabled(true);
}

bool ButtonDialog::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    // Once the client is ending, events are taken without raising anything or closing the dialog.
    if (clientEnding())
        return true;
    if (isDialog(ctl, this)) {
        if (code == 2)
            delete this;
        return true;
    }
    if (ctl && code == 2) {
        int32_t cid = int32_t(ctl->getId());
        // The event is raised before the dialog is deleted; closing by code 2 from the dialog
        // itself raises none.
        raiseScriptEvent(int32_t(slotsvm::scriptEvent::buttonDialog), cid);
        delete this;
    }
    return true;
}

} // namespace slotsClientNS
