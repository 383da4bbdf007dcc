/*
 * Shows the lobby's notices and puts a question to the player after a display switch. The dialogs
 * are built from the archive that openLobbyDlgSuitcase returns, and the function that opened it
 * deletes it once the constructor has returned or thrown an mError. A switch runs from
 * switchAndConfirm to the display's confirmer; where that is a myRezConfirm, a verifyRes goes up,
 * passes timer ticks and button presses to its rezConfirmation, and deletes itself when the
 * question is settled. If the question cannot be shown, the previous mode and resolution are set
 * again at once.
 */
#include "lobbyDialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client.h"
#include "dlgBase.h"
#include "mApp.h"
#include "mError.h"
#include "mDisplay.h"
#include "mModule.h"
#include "mStatic.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "runState.h"

namespace lobbyClientNS {

namespace {

char const* const kLobby = "Lobby";
constexpr short kLobbyArchive = 101;

constexpr std::size_t kMaxShownMessage = 1024;
constexpr int kScreenMargin = 8;

} // namespace

// A null app, a null module and a missing resource all end in the same throw, so a normal return
// is never null.
Qor::mSuitCase* programArchive()
{
    Qor::mModule* self = Qor::mApp::app ? Qor::mApp::app->getAppModule() : nullptr;
    Qor::mIMemFile* res = self ? self->loadResource(Qor::mModule::resSuitCase, kLobbyArchive) : nullptr;
    if (!res)
        QORVA_THROW("The lobby dialog archive is not installed", 0, false);
    // The archive owns the stream from here on.
    return new Qor::mSuitCase(res);
}

void raiseLobbyDialog(Qor::mDialog2& dialog)
{
    if (dialog.getPriority() < kLobbyDialogPriority)
        dialog.setPriority(kLobbyDialogPriority);
}

Qor::mSuitCase* NewLobbyDlgSuitcase()
{
    return seams().lobbyDlgSource();
}

Qor::mSuitCase* openLobbyDlgSuitcase()
{
    try {
        return NewLobbyDlgSuitcase();
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

namespace {

// A message box is as tall as its text: the text field grows to the lines
// the text takes, and the dialog with it (the controls under the text move
// down), as far as the display has room.
void growToText(Qor::mDialog2& dialog, std::uint32_t textId)
{
    auto* text = dynamic_cast<Qor::mStaticCtl*>(dialog.getCtl(textId));
    if (!text)
        return;
    Qor::mRect<short> const was = text->getBounds();
    int grow = text->textHeight() - was.height;
    if (grow <= 0)
        return;
    if (Qor::mDisplay* d = Qor::mApp::display) {
        // Room is what the display has left beside the frame and a margin above and below: a port
        // 600 high and a frame 200 high leave 600 - 200 - 16 = 384, so a text that needs 500 more
        // gets 384. A dialog already too tall gives a negative room, which counts as 0 so that the
        // box never shrinks.
        int const room = d->getPortSize().height - dialog.getFrameSize(true).height - 2 * kScreenMargin;
        grow = std::min(grow, std::max(room, 0));
    }
    // Taken from the bounds before the resize: controls that start at or below the old bottom edge
    // move down by grow, while those beside the text stay where they are.
    short const below = short(was.y + was.height);
    for (Qor::mLayer* c = dialog.getFirstChild(); c; c = c->getNext()) {
        Qor::mRect<short> const r = c->getBounds();
        if (c != text && r.y >= below)
            c->setPosition(Qor::mPoint<short>(r.x, short(r.y + grow)));
    }
    text->setSize(Qor::mSize<short>(was.width, short(was.height + grow)));
    Qor::mSize<short> const frame = dialog.getFrameSize(false);
    dialog.setFrameSize(Qor::mSize<short>(frame.width, short(frame.height + grow)), false);
    dialog.anchorToDisplay(0, true);
}

} // namespace

// The order matters: the text must be set before growToText measures it, and the size must be
// final before the dialog is shown. A null message leaves the control's own text in place. The
// session is told last, when the dialog is fully built.
systemMessage::systemMessage(Qor::mSuitCase* archive, Client* s, char const* message, bool, int entry)
    : sessionDlg(s, *archive, entry, false)
{
    if (message)
        if (Qor::mCtl* c = getCtl(kTextId))
            c->setText(message);
    growToText(*this, kTextId);
    showLobbyDialog(*this);
    if (session)
        session->systemMessageUp(true, this);
}

systemMessage::~systemMessage()
{
    // Which one went: the player closing the waiting notice ends the wait.
    if (session)
        session->systemMessageUp(false, this);
}

void systemMessage::onEvent(std::uint32_t from, int code)
{
    if (isDismiss(from, kDialogId, kOkId, code))
        closeAndRedraw();
}

bool showSystemMessage(Client* session, char const* text)
{
    Qor::mSuitCase* archive = openLobbyDlgSuitcase();
    if (!archive)
        return false;
    // Server text: a message box shows the first 1,024 bytes, however long
    // the record.
    std::string const shown = text ? std::string(text, ::strnlen(text, kMaxShownMessage)) : std::string();
    // Null text is passed on as null so that the control keeps its own text, whereas an empty
    // string would replace it. A constructor that throws is only logged and the result is still
    // true; false is kept for an archive that did not open.
    try {
        new systemMessage(archive, session, text ? shown.c_str() : nullptr, false, dlgEntry::message);
    } catch (Qor::mError const& e) {
        Qor::mApp::app->writeLog("The system message could not be shown: %s", e.getMessage());
    }
    delete archive;
    redrawDisplay();
    return true;
}

class verifyRes::verifyTimer : public Qor::mTimer {
public:
    explicit verifyTimer(verifyRes* d) : mTimer(1000, true, nullptr), dlg(d) {}
    // This call may delete the dialog, whose destructor cancels this very timer while it is still
    // running, so nothing may touch dlg after it.
    void timerPopped(std::uint32_t now) override { dlg->timerPopped(now); }

private:
    verifyRes* dlg;
};

// The class declares countdown before confirm, so the control is already looked up when confirm's
// initialiser reads its text; swapping the two members would read an unset pointer. A missing
// control or null text gives an empty string.
verifyRes::verifyRes(bool, Qor::mSuitCase* archive, std::int32_t newRez, std::int32_t previousMode,
                     std::int32_t previousRez)
    : mDialog2(*archive, dlgEntry::rezConfirm, false),
      countdown(getCtl(kTextId)),
      confirm(*this, countdown && countdown->getText() ? countdown->getText() : "", Qor::mTimer::getCurTime(), newRez,
              previousMode, previousRez)
{
    raiseLobbyDialog(*this);
    if (Qor::mDisplay* d = Qor::mApp::display) {
        Qor::mSize<short> const port = d->getPortSize();
        Qor::mSize<short> const frameSize = getFrameSize(true);
        setFramePos(Qor::mPoint<short>(short(port.width / 2 - frameSize.width / 2),
                                       short(port.height / 2 - frameSize.height / 2)),
                    true);
    }
    setVisible(true);
    // Created last because the timer holds a bare pointer to the dialog, and a constructor that
    // throws earlier runs no destructor to cancel it.
    timer = new verifyTimer(this);
}

verifyRes::~verifyRes()
{
    if (timer)
        timer->cancel();
    timer = nullptr;
}

void verifyRes::timerPopped(std::uint32_t now)
{
    if (!confirm.tick(now))
        delete this;
}

bool verifyRes::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    dlgAnswer const answer = answerOf(ctlId(ctl), kDialogId, kKeepId, kRevertId, code);
    if (answer == dlgAnswer::yes)
        confirm.keep();
    else if (answer == dlgAnswer::no)
        confirm.revert();
    else
        return true;
    // The dialog may go only after keep or revert has returned, since confirm is its member and
    // has it as host. After the delete, no member may be used.
    delete this;
    return true;
}

std::string verifyRes::profileString(char const* key)
{
    return Qor::mApp::app->getProfileString(kLobby, key, "");
}

void verifyRes::setProfileString(char const* key, char const* value)
{
    Qor::mApp::app->setProfileString(kLobby, key, value);
}

void verifyRes::switchDisplay(std::int32_t mode, std::int32_t rez)
{
    if (Qor::mApp::display)
        Qor::mApp::display->switchDisplay(mode, rez, false);
}

void verifyRes::showCountdown(std::string const& line)
{
    if (countdown)
        countdown->setText(line.c_str());
}

void myRezConfirm::confirmRezChange(std::int32_t newRez, std::int32_t previousMode, std::int32_t previousRez)
{
    // The mark is looked up by resolution alone, so another mode at a kept resolution raises no
    // question. A missing entry reads as an empty string and the player is asked.
    if (std::string(Qor::mApp::app->getProfileString(kLobby, rezOkKey(newRez).c_str(), "")).starts_with('1'))
        return;
    Qor::mSuitCase* archive = openLobbyDlgSuitcase();
    bool asked = false;
    if (archive) {
        try {
            new verifyRes(withoutLobby_, archive, newRez, previousMode, previousRez);
            // Set only after the constructor has returned, so a thrown error, like a null archive,
            // leaves it false and leads to the switch back below.
            asked = true;
        } catch (Qor::mError const& e) {
            Qor::mApp::app->writeLog("The display confirmation could not be shown: %s", e.getMessage());
        }
        delete archive;
    }
    // Nobody can answer: the new resolution must not stay unconfirmed.
    if (!asked && Qor::mApp::display)
        Qor::mApp::display->switchDisplay(previousMode, previousRez, false);
}

void switchAndConfirm(std::int32_t mode, std::int32_t rez)
{
    Qor::mDisplay* d = Qor::mApp::display;
    if (!d)
        return;
    // Both values must be read before the switch, because afterwards the display reports the new
    // ones and there would be nothing to go back to.
    std::int32_t const previousMode = d->getMode(), previousRez = d->rez;
    d->switchDisplay(mode, rez, false);
    d = Qor::mApp::display;
    if (!d || (mode == previousMode && rez == previousRez))
        return;
    // The display may have stepped down to a size that fits: that one is asked about.
    std::int32_t const shown = d->rez && d->rez != previousRez ? d->rez : rez;
    // With 640x480 before, 1024 requested and 800x600 reached, the question is about 800x600; a
    // reading of zero or of the old resolution leaves the requested one. Without a confirmer the
    // switch stands unasked.
    if (d->confirmer)
        d->confirmer->confirmRezChange(shown, previousMode, previousRez);
}

void mediaCenterTimer::timerPopped(std::uint32_t)
{
    Qor::mDisplay* d = Qor::mApp::display;
    if (!d)
        return;
    Qor::mApp* app = Qor::mApp::app;
    std::int32_t const mode = mceMode(app->getProfileString(kLobby, "fullscreenMCE", "1"));
    // The default follows the current resolution: on an 800x600 display a profile without the
    // entry yields "800". Whatever is neither 640x480 nor 800x600 yields "1024".
    char const* fallback = d->rez == Qor::mDisplay::rez640x480   ? "640"
                           : d->rez == Qor::mDisplay::rez800x600 ? "800"
                                                                 : "1024";
    std::int32_t const rez = mceResolution(app->getProfileString(kLobby, "resolutionMCE", fallback));
    switchAndConfirm(mode, rez);
}

} // namespace lobbyClientNS
