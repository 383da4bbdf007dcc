/*
 * Turns the control events of the session's dialogs into calls on the session, the display service
 * or a game's callback. The constructors fill the controls, record the dialog with the session and
 * show it; from then on events reach onEvent through the sessionDlg base, except in the idle
 * warning, which handles them itself. The two settings dialogs share one onEvent and differ in
 * apply. A dialog ends by deleting itself or by a call that makes the session delete it, so
 * whatever is needed from its controls or members has to be read before that.
 */
#include "dlgSession.h"

#include <algorithm>
#include <string>

#include "archiveText.h"
#include "client.h"
#include "gameModules.h"
#include "httpDownloader.h"
#include "mDisplay.h"
#include "panelLayers.h"
#include "runState.h"

namespace lobbyClientNS {

namespace {

} // namespace

// The transfer is cancelled before the session hears of its end, which is reported with a null
// argument. Without a session there is no run and so no download to stop.
void cancelRunningDownload(Client* session)
{
    if (!session)
        return;
    session->run().http.cancelCurrent();
    session->onDownloadComplete(nullptr);
}

// --- the confirmation-code prompt --------------------------------------------------------

getConfirmation::getConfirmation(Qor::mSuitCase* archive, Client* s, char const* prompt)
    : sessionDlg(s, *archive, dlgEntry::confirmCode, true), held(s)
{
    // A null or empty prompt leaves the text the archive gave the control.
    if (prompt && *prompt)
        setCtlText(*this, kPromptId, prompt);
    limitEntry(*this, kCodeId, kCodeLength);
    held.hold(this);
    showLobbyDialog(*this);
}

void getConfirmation::onEvent(std::uint32_t from, int code)
{
    dlgAnswer const answer = answerOf(from, kDialogId, kOkId, kQuitId, code);
    if (answer == dlgAnswer::yes) {
        // Cut to kCodeLength once more, whatever the control holds. The copy is sent before
        // closing, because closeAndRedraw deletes the dialog and its controls.
        std::string const typed = ctlText(*this, kCodeId).substr(0, kCodeLength);
        if (session)
            session->sendConfirmation(typed.c_str());
        closeAndRedraw();
    } else if (answer == dlgAnswer::no) {
        quit();
    }
}

// --- settings dialogs ------------------------------------------------------------------------

settingsDlg::settingsDlg(Client* s, Qor::mSuitCase* archive, int entry, std::uint32_t dialog, std::uint32_t ok,
                         std::uint32_t cancel)
    : sessionDlg(s, *archive, entry, false), dialogId(dialog), okId(ok), cancelId(cancel)
{
}

// apply runs before close, as it reads controls that go with the dialog. A "no" skips apply and
// only closes; any other event, such as a click on a radio button, leaves the dialog open.
void settingsDlg::onEvent(std::uint32_t from, int code)
{
    dlgAnswer const answer = answerOf(from, dialogId, okId, cancelId, code);
    if (answer == dlgAnswer::yes)
        apply();
    if (answer != dlgAnswer::none)
        close();
}

// --- display settings ----------------------------------------------------------------------

namespace {

// Ties a radio button to the display mode and size it stands for. The rez value also serves as a
// bit to test against the display's sets of sizes.
struct rezButton {
    std::uint32_t id;
    std::int32_t mode, rez;
};
// The order applying reads them in: the last selected wins.
constexpr rezButton kRezButtons[] = {
    {setDisplay::kFull640, Qor::mDisplay::modeFullScreen, Qor::mDisplay::rez640x480},
    {setDisplay::kWindow640, Qor::mDisplay::modeWindow, Qor::mDisplay::rez640x480},
    {setDisplay::kFull800, Qor::mDisplay::modeFullScreen, Qor::mDisplay::rez800x600},
    {setDisplay::kWindow800, Qor::mDisplay::modeWindow, Qor::mDisplay::rez800x600},
    {setDisplay::kFull1024, Qor::mDisplay::modeFullScreen, Qor::mDisplay::rez1024x768},
    {setDisplay::kWindow1024, Qor::mDisplay::modeWindow, Qor::mDisplay::rez1024x768},
};

// Tests from the largest size down, so a set with both 640x480 and 800x600 gives 800. A set with
// none of the three gives 0.
int largestWidth(std::uint32_t set)
{
    return (set & Qor::mDisplay::rez1024x768)  ? 1024
           : (set & Qor::mDisplay::rez800x600) ? 800
           : (set & Qor::mDisplay::rez640x480) ? 640
                                               : 0;
}

} // namespace

setDisplay::setDisplay(bool noLobby, Qor::mSuitCase* archive, Client* s)
    : settingsDlg(s, archive, dlgEntry::display, kDialogId, kOkId, kCancelId), held(s)
{
    if (s)
        s->run().mrc.setWithoutLobby(noLobby);
    held.hold(this);
    showLobbyDialog(*this);
    offerChoices();
}

// Disables the sizes the display does not offer, moves the star between labels and selects the
// button of the current state. Without a display the controls stay as the archive made them.
void setDisplay::offerChoices()
{
    Qor::mDisplay* d = Qor::mApp::display;
    if (!d)
        return;
    std::uint32_t const full = d->rezEqualsScreen, window = d->rezFits;
    for (rezButton const& b : kRezButtons) {
        std::uint32_t const set = b.mode == Qor::mDisplay::modeFullScreen ? full : window;
        if (!(set & std::uint32_t(b.rez)))
            enableCtl(*this, b.id, false);
    }
    // When the largest window does not fit, its label is written plain and exactly one other label
    // gets the star. The chain tries larger sizes first and, at 800x600, the window before full
    // screen. With full screen up to 800 and windows up to 640, the first two tests fail and the
    // full-screen 800x600 label is starred.
    if (!(window & Qor::mDisplay::rez1024x768)) {
        setCtlText(*this, kWindow1024, "1024x768");
        int const fullMax = largestWidth(full), windowMax = largestWidth(window);
        if (fullMax == 1024)
            setCtlText(*this, kFull1024, "1024x768*");
        else if (windowMax == 800)
            setCtlText(*this, kWindow800, "800x600*");
        else if (fullMax == 800)
            setCtlText(*this, kFull800, "800x600*");
        else if (windowMax == 640)
            setCtlText(*this, kWindow640, "640x480*");
        else
            setCtlText(*this, kFull640, "640x480*");
    }
    // A size other than 640x480 or 800x600 counts as 1024x768 here.
    bool const fullScreen = d->getMode() == Qor::mDisplay::modeFullScreen;
    std::uint32_t const current = d->rez == Qor::mDisplay::rez640x480   ? (fullScreen ? kFull640 : kWindow640)
                                  : d->rez == Qor::mDisplay::rez800x600 ? (fullScreen ? kFull800 : kWindow800)
                                                                        : (fullScreen ? kFull1024 : kWindow1024);
    if (Qor::mCtl* c = getCtl(current))
        c->setSelected(true);
}

void setDisplay::apply()
{
    Qor::mDisplay* d = Qor::mApp::display;
    if (!d)
        return;
    std::int32_t const previousMode = d->getMode(), previousRez = d->rez;
    // Starting from the display's own state means that with no button selected nothing differs,
    // and the switch below is not reached.
    std::int32_t mode = previousMode, rez = previousRez;
    for (rezButton const& b : kRezButtons)
        if (ctlSelected(*this, b.id)) {
            mode = b.mode;
            rez = b.rez;
        }
    if (mode == previousMode && rez == previousRez)
        return;
    // The service's switch asks the player to keep it.
    services::switchDisplay(static_cast<Qor::mDisplay::displayMode>(mode), static_cast<Qor::mDisplay::displayRez>(rez));
}

// --- download progress ---------------------------------------------------------------------

dlProgress::dlProgress(Qor::mSuitCase* archive, Client* s, unsigned long bytes, char const* label)
    : sessionDlg(s, *archive, dlgEntry::progress, false), total(bytes)
{
    progress = new progBar(this, kBarId, std::uint32_t(total), 0);
    if (label)
        setCtlText(*this, kLabelId, label);
    if (session)
        session->dialogs().keep(this);
    showLobbyDialog(*this);
}

// Only the dialog the session still keeps reports its end; one already replaced or let go leaves
// the slot alone. The slot is emptied first, so that progressDialogGone does not find a dialog
// that is being destroyed.
dlProgress::~dlProgress()
{
    if (session && session->dialogs().kept<dlProgress>() == this) {
        session->dialogs().keep<dlProgress>(nullptr);
        session->progressDialogGone();
    }
}

// With a total of 2000, a call with 500 writes "Received 500 of 2000 bytes."
void dlProgress::setProgress(unsigned long received)
{
    progress->setCurrentSize(std::uint32_t(received));
    std::string const line = "Received " + std::to_string(received) + " of " + std::to_string(total) + " bytes.";
    setCtlText(*this, kStatusId, line.c_str());
}

// Writes to the status line, the same control setProgress writes to, so the next progress report
// replaces this text. The label given to the constructor stays. Null clears the line.
void dlProgress::setLabel(char const* line)
{
    setCtlText(*this, kStatusId, line ? line : "");
}

// The status line keeps its old total until the next setProgress.
void dlProgress::setRange(unsigned long bytes)
{
    total = bytes;
    progress->setRange(std::uint32_t(bytes));
}

void dlProgress::onEvent(std::uint32_t from, int code)
{
    if (!isClick(from, kCancelId, code))
        return;
    // The session pointer is copied because cancelDownload may lead to this dialog's deletion,
    // after which no member may be read. The check below uses only the copy and the dialog's
    // address.
    Client* s = session;
    if (s)
        s->seams().cancelDownload(s);
    // The session may have closed the dialog while hearing of the cancel.
    if (!s || s->dialogs().kept<dlProgress>() == this)
        close();
}

// --- chat preferences ----------------------------------------------------------------------

chatPref::chatPref(bool, Qor::mSuitCase* archive, Client* s, lobbyClientNS::chatPrefCallback callback,
                   chatPrefCallbackEx callbackEx, bool show1, bool option1, bool show2, bool option2)
    : settingsDlg(s, archive, dlgEntry::chatPrefs, kDialogId, kOkId, kCancelId),
      levelCallback(callback),
      levelCallbackEx(callbackEx),
      showOption1(show1),
      showOption2(show2),
      held(s)
{
    struct {
        std::uint32_t id;
        bool shown, state;
    } const boxes[] = {{kOption1, show1, option1}, {kOption2, show2, option2}};
    for (auto const& b : boxes)
        if (Qor::mCtl* c = getCtl(b.id)) {
            if (b.shown)
                c->setSelected(b.state);
            else
                c->setVisible(false);
        }
    // Has to follow the loop above, since it measures which controls are still visible.
    closeHiddenBand();
    held.hold(this);
    if (session) {
        std::uint32_t const level = session->chatLevel();
        // A level other than 0, 1 or 2 gives 0 here, and no radio button is selected.
        std::uint32_t const radio = level == 0 ? kNobody : level == 1 ? kTable : level == 2 ? kEverybody : 0;
        if (Qor::mCtl* c = radio ? getCtl(radio) : nullptr)
            c->setSelected(true);
    }
    showLobbyDialog(*this);
}

// Options a game does not offer are hidden; the buttons move up over the
// band they leave, and the dialog ends below the buttons.
void chatPref::closeHiddenBand()
{
    Qor::mCtl* ok = getCtl(kOkId);
    Qor::mCtl* cancel = getCtl(kCancelId);
    if (!ok)
        return;
    // The lowest bottom edge among the visible parts, in the dialog's coordinates.
    int above = 0;
    for (std::uint32_t part : {kGroupId, kOption1, kOption2})
        if (Qor::mCtl* c = getCtl(part); c && c->isVisible())
            above = std::max(above, c->getBounds().y + c->getBounds().height);
    int const gap = 12;
    // If the visible parts end at 150 and OK sits at 190, the shift is 190 - (150 + 12) = 28: both
    // buttons rise by 28 and the dialog gets 28 shorter. With no visible part, or no spare room,
    // the layout stays.
    int const shift = ok->getBounds().y - (above + gap);
    if (above == 0 || shift <= 0)
        return;
    for (Qor::mCtl* c : {ok, cancel})
        if (c)
            c->setPosition(Qor::mPoint<short>(c->getBounds().x, short(c->getBounds().y - shift)));
    Qor::mSize<short> const now = getContentSize();
    setContentSize(Qor::mSize<short>(now.width, short(now.height - shift)));
}

void chatPref::apply()
{
    // Everything but Nobody and Everybody counts as level 1, also when no radio button is
    // selected.
    int const level = ctlSelected(*this, kNobody) ? 0 : ctlSelected(*this, kEverybody) ? 2 : 1;
    // An option that was not offered is reported as false, whatever its hidden box holds.
    bool const option1 = showOption1 && ctlSelected(*this, kOption1);
    bool const option2 = showOption2 && ctlSelected(*this, kOption2);
    // Only one callback is called, and the plain one wins if both were given. The second option
    // reaches only the extended one. The session hears the level in either case.
    if (levelCallback)
        levelCallback(level, option1);
    else if (levelCallbackEx)
        levelCallbackEx(level, option1, option2);
    tellSession(level);
}

void chatPref::tellSession(int level)
{
    if (session)
        session->setChatPreferences(level);
}

// --- idle warning and about box ----------------------------------------------------------

inactiveTimeOut::inactiveTimeOut(Qor::mSuitCase* archive, Client* s)
    : lobbyDlg(s, archive, dlgEntry::idle, false), session(s)
{
    showLobbyDialog(*this);
    if (session)
        session->dialogs().keep(this);
}

inactiveTimeOut::~inactiveTimeOut()
{
    if (session)
        session->dialogs().forget(this);
}

// Unlike the sessionDlg dialogs, this one does not count each event as activity: only Return or a
// click on OK does, and Escape leaves the warning up. After the session call or the delete the
// dialog may be gone, so nothing of it is used on the way out.
bool inactiveTimeOut::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    std::uint32_t const from = ctlId(ctl);
    if (!isReturn(from, kDialogId, code) && !isClick(from, kOkId, code))
        return true;
    // The session's activity closes the warning.
    if (session)
        session->setLastUserEventTime();
    else
        delete this;
    return true;
}

aboutBox::aboutBox(Qor::mSuitCase* archive, Client* s) : sessionDlg(s, archive, dlgEntry::about, true), held(s)
{
    // The control's archive text is the pattern for the version line, so it is read before the
    // filled line overwrites it.
    std::string const format = ctlText(*this, kVersionId);
    programVersion const v = clientVersion();
    std::string const line = fillArchiveText(
        format, {std::to_string(v.majorNumber), std::to_string(v.minorNumber), std::to_string(v.revision)});
    setCtlText(*this, kVersionId, line.c_str());
    held.hold(this);
    showLobbyDialog(*this);
}

void aboutBox::onEvent(std::uint32_t from, int code)
{
    // Return, Escape and OK all close the box alike, as there is nothing to choose.
    if (isDismiss(from, kDialogId, kOkId, code))
        closeAndRedraw();
}

} // namespace lobbyClientNS
