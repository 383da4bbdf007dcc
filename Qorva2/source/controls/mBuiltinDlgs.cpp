// The built-in dialogs of the framework's dialog archive: find, the notice
// that a search found nothing more, and the display-mode confirmation with
// its countdown. The framework's default confirmer is connected here.
#include "mBuiltinDlgs.h"

#include <memory>
#include <string>

#include "mButton.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"
#include "mError.h"
#include "mModule.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

constexpr int kFindEntry = 2;
constexpr int kFindDoneEntry = 3;
constexpr int kConfirmEntry = 4;

// The ids the definitions give their controls.
enum : std::uint32_t {
    idClose = 1,
    idForward = 3,
    idFindDialog = 4,
    idFindButton = 6,
    idSearchText = 14,
    idDoneDialog = 5,
    idDoneOK = 7,
    idRevert = 1,
    idKeep = 7,
    idConfirmDialog = 8,
    idMessage = 12
};

std::uint32_t idOf(mLayer* l)
{
    return l ? l->getId() : 0;
}

// Every control of the layer, the buttons inside a group too, takes the
// theme.
void themeControls(mCompLayer* layer, mTheme* theme)
{
    for (mLayer* l = layer->getFirstChild(); l; l = l->getNext()) {
        if (auto* c = dynamic_cast<mCtl*>(l))
            c->setTheme(theme);
        if (auto* group = dynamic_cast<mGroupCtl*>(l))
            themeControls(group, theme);
    }
}

// The dialog takes the look of the field it serves, every label and button
// of it: a control left out shows its text in another font.
void giveTheme(mDialog* dlg, mTheme* theme)
{
    if (!theme)
        return;
    dlg->setTheme(theme);
    themeControls(dlg, theme);
}

void makeConfirmDialog(mSuitCase& archive, std::int32_t oldMode, std::int32_t oldRez)
{
    new mRezConfirmDlg(archive, oldMode, oldRez);
}

// The display layer shows the confirmation through this hook.
struct confirmLink {
    confirmLink() { qorRezConfirm::makeDialog = &makeConfirmDialog; }
} linked;

} // namespace

mSuitCase* openBuiltinDialogs()
{
    mModule* qorva = mApp::app ? mApp::app->getQorva() : nullptr;
    mIMemFile* res = qorva ? qorva->loadResource(mModule::resSuitCase, 30) : nullptr;
    if (!res)
        QORVA_THROW("Qorva Resource missing!", 0, false);
    return new mSuitCase(res);
}

// --- find ------------------------------------------------------------------------------------------

MFindDlg::MFindDlg(mSuitCase& archive, mEnhEditCtl* e, mTheme* th)
    : mDialog(idFindDialog, 0, mRect<short>(0, 0, 10, 10), "", 0, th, nullptr, mColorSpec(), nullptr, true), edit(e)
{
    populateFromSCase(archive, kFindEntry, false);
    giveTheme(this, th);
    searchText = getCtl(idSearchText);
    forward = dynamic_cast<mRadioButton*>(getCtl(idForward));
    if (forward)
        forward->setSelected(true);
    if (searchText)
        setFocus(searchText);
    setVisible(true);
}

MFindDlg::~MFindDlg()
{
    if (edit)
        edit->FindClosed();
}

void MFindDlg::DoFind()
{
    if (!searchText || !edit)
        return;
    std::string wanted = searchText->getText();
    if (wanted.empty())
        return;
    bool ahead = forward && forward->getSelected() == forward;
    if (ahead)
        edit->FindNext(wanted, true);
    else
        edit->FindPrev(wanted, true);
}

bool MFindDlg::handleCtlEvent(mLayer* ctl, int code)
{
    std::uint32_t from = idOf(ctl);
    if ((ctl == this && code == 1) || (from == idFindButton && ctl != this)) {
        DoFind();
    } else if ((ctl == this && code == 2) || (from == idClose && ctl != this)) {
        // The edit forgets the dialog before it goes.
        if (edit)
            edit->FindClosed();
        edit = nullptr;
        delete this;
    }
    return true;
}

// --- find done ---------------------------------------------------------------------------------------

MFindDoneDlg::MFindDoneDlg(mSuitCase& archive, mTheme* th)
    : mDialog(idDoneDialog, 0, mRect<short>(0, 0, 10, 10), "", 0, th, nullptr, mColorSpec(), nullptr, true)
{
    populateFromSCase(archive, kFindDoneEntry, false);
    giveTheme(this, th);
    setVisible(true);
}

bool MFindDoneDlg::handleCtlEvent(mLayer* ctl, int code)
{
    if ((ctl == this && code == 1) || (ctl != this && idOf(ctl) == idDoneOK))
        delete this;
    return true;
}

// --- display-mode confirmation ------------------------------------------------------------------

mRezConfirmDlg::mRCtimer::mRCtimer(mRezConfirmDlg* d) : mTimer(1000, true, nullptr), dlg(d) {}

void mRezConfirmDlg::mRCtimer::timerPopped(std::uint32_t)
{
    dlg->tick();
}

mRezConfirmDlg::mRezConfirmDlg(mSuitCase& archive, std::int32_t mode, std::int32_t rez)
    : mDialog(idConfirmDialog, 0, mRect<short>(0, 0, 10, 10), "", 0, nullptr, nullptr, mColorSpec(), nullptr, true),
      oldMode(mode),
      oldRez(rez)
{
    populateFromSCase(archive, kConfirmEntry, false);
    message = getCtl(idMessage);
    timer = new mRCtimer(this);
    tick();
    setVisible(true);
}

mRezConfirmDlg::~mRezConfirmDlg()
{
    // Deferred while the timer is firing: the countdown may end the dialog.
    if (timer)
        timer->cancel();
    timer = nullptr;
}

void mRezConfirmDlg::tick()
{
    --secondsLeft;
    if (secondsLeft > 0) {
        if (message) {
            std::string s = "This dialog will self-destruct in " + std::to_string(secondsLeft) + " second" +
                            (secondsLeft == 1 ? "" : "s") + ".";
            message->setText(s.c_str());
        }
        return;
    }
    mCtl* revert = getCtl(idRevert);
    handleCtlEvent(revert ? static_cast<mLayer*>(revert) : nullptr, 2);
}

bool mRezConfirmDlg::handleCtlEvent(mLayer* ctl, int code)
{
    std::uint32_t from = ctl == this ? idConfirmDialog : idOf(ctl);
    bool timedOut = !ctl && code == 2;
    bool back = timedOut || (code == 2 && (from == idRevert || from == idConfirmDialog));
    bool keep = (from == idKeep && code == 2) || (from == idConfirmDialog && code == 1);
    if (back) {
        if (mApp::display)
            mApp::display->switchDisplay(oldMode, oldRez, false);
        delete this;
    } else if (keep) {
        delete this;
    }
    return true;
}

} // namespace Qor
