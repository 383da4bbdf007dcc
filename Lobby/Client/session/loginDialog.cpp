/*
 * Runs the login dialog, the backdrop behind it and the list of remembered names. Return or a
 * button goes through handleCtlEvent to onlineLogin or offlineLogin, then through typedName, which
 * checks the name, to logIn, which calls addClient and deletes the dialog. The name waits in
 * run().pendingLoginName and joins the list only when rememberLoginName is called with the same
 * name. Dialog and backdrop are reached through pointers in run(), which are null while there is
 * none.
 */
#include "loginDialog.h"

#include <strings.h>

#include <algorithm>
#include <optional>
#include <string>

#include "backdrop.h"
#include "dlgLife.h"
#include "lobbyDialogs.h"
#include "login.h"
#include "mApp.h"
#include "mComboCtl.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"
#include "mError.h"
#include "mLatin1.h"
#include "mSprite.h"
#include "mSuitCase.h"
#include "panelLayers.h"
#include "playerNames.h"
#include "program.h"
#include "runState.h"
#include "savedPasswords.h"
#include "screenNames.h"

namespace lobbyClientNS {

static_assert(kMaxLoginText == lobbyNames::kMaxChosenName, "one bound for names, typed or checked");

namespace {

char const* const kLobby = "Lobby";
// The escapes are ISO 8859-1 bytes, the encoding of the program's text. A hex digit placed right
// after one would be read as part of it.
char const* const kLettersHeld =
    "it holds letters (accented ones too, such as \xE9 and \xEB), digits, spaces and "
    "signs, the characters of Western European languages.";

std::string userKey(int n)
{
    return "user" + std::to_string(n);
}

// The list is stored as user1, user2 and so on without a count: the first empty value ends it, so
// addUser and removeUser must leave no gap.
std::string remembered(int n)
{
    return Qor::mApp::app->getProfileString(kLobby, userKey(n).c_str(), "");
}

void setRemembered(int n, char const* name)
{
    Qor::mApp::app->setProfileString(kLobby, userKey(n).c_str(), name);
}

bool sameName(std::string const& a, char const* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

void limitText(Qor::mCtl* c, int limit)
{
    if (auto* edit = dynamic_cast<Qor::mEnhEditCtl*>(c))
        edit->setTextLimit(limit);
}

} // namespace

bool checkOnline::validateName(std::string& name)
{
    std::string kept;
    // Unsigned, as accented letters would be negative in a signed char and fall under the test for
    // control characters. Leading spaces and control characters go, inner and trailing spaces
    // stay: "  Anna B " becomes "Anna B ".
    for (unsigned char c : name) {
        // The substitute for a character without a byte stays, so that the
        // name rule refuses it in words.
        if ((c < 32 && c != static_cast<unsigned char>(Qor::kNoLatin1Char)) || (c == ' ' && kept.empty()))
            continue;
        kept += char(c);
    }
    name = kept;
    return !name.empty();
}

void checkOnline::addUser(char const* name)
{
    for (int n = 1;; ++n) {
        std::string const v = remembered(n);
        if (v.empty()) {
            setRemembered(n, name);
            return;
        }
        if (sameName(v, name))
            return;
    }
}

void checkOnline::removeUser(char const* name)
{
    int n = 1;
    for (;; ++n) {
        std::string const v = remembered(n);
        if (v.empty())
            return;
        if (sameName(v, name))
            break;
    }
    // Each later name moves down one slot until an empty value has been copied. Removing user2
    // from A, B, C writes C to user2 and an empty value to user3.
    for (;; ++n) {
        std::string const next = remembered(n + 1);
        setRemembered(n, next.c_str());
        if (next.empty())
            return;
    }
}

checkOnline::checkOnline(Qor::mSuitCase* archive)
    : mDialog2(*archive, loginId::offlineEntry, false), offlineOK(true), onlineForm(false)
{
    setUp();
}

checkOnline::checkOnline(Qor::mSuitCase* archive, bool offline)
    : mDialog2(*archive, loginId::onlineEntry, false), offlineOK(offline), onlineForm(true)
{
    if (!offlineOK)
        if (Qor::mCtl* c = getCtl(loginId::playOffline))
            c->setVisible(false);
    setUp();
}

void checkOnline::setUp()
{
    run().conline = this;
    raiseLobbyDialog(*this);
    anchorToDisplay(0, true);
    Qor::mApp* app = Qor::mApp::app;
    std::string const user = app->getProfileString(kLobby, "username", "");
    if (auto* combo = dynamic_cast<Qor::mComboCtl*>(getCtl(loginId::userName))) {
        combo->setText(user.c_str());
        limitText(combo->getEdit(), int(kMaxLoginText));
        combo->setAttrib(Qor::mComboCtl::caNoCompletion);
        for (int n = 1;; ++n) {
            std::string const v = remembered(n);
            if (v.empty())
                break;
            combo->insert(std::uint32_t(n), v.c_str(), nullptr, -1);
        }
    }
    if (onlineForm) {
        Qor::mCtl* field = getCtl(loginId::password);
        limitText(field, int(kMaxLoginText));
        fillPassword(user.c_str());
        if (field && !user.empty())
            setFocus(field);
    }
    setVisible(true);
}

// A password of the older layout sits in clear text in the profile: it
// fills the field once, moves into the saved-password file and leaves the
// profile.
void checkOnline::fillPassword(char const* user)
{
    Qor::mApp* app = Qor::mApp::app;
    bool const keep = app->getProfileString(kLobby, "savepw", "0")[0] == '1';
    std::string const legacy = app->getProfileString(kLobby, "passwd", "");
    std::optional<std::string> saved;
    if (!legacy.empty()) {
        // The old entry is cleared whether or not it could be saved; when saving failed, the
        // saved-password file is asked below.
        if (keep && *user && savePassword(user, legacy))
            saved = legacy;
        app->setProfileString(kLobby, "passwd", "");
    }
    if (!keep || !*user)
        return;
    if (!saved)
        saved = savedPassword(user);
    if (!saved)
        return;
    // The box is ticked only when a password was found. Left clear, the next online login turns
    // saving off and forgets the password.
    if (Qor::mCtl* box = getCtl(loginId::savePassword))
        box->setSelected(true);
    if (Qor::mCtl* field = getCtl(loginId::password))
        field->setText(saved->substr(0, kMaxLoginText).c_str());
}

checkOnline::~checkOnline()
{
    // Another dialog may have registered itself since; its pointer must stay.
    if (run().conline == this)
        run().conline = nullptr;
}

std::string checkOnline::passwordText()
{
    Qor::mCtl* field = onlineForm ? getCtl(loginId::password) : nullptr;
    char const* typed = field ? field->getText() : nullptr;
    return std::string(typed ? typed : "").substr(0, kMaxLoginText);
}

bool checkOnline::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    std::uint32_t const from = ctlId(ctl);
    bool const self = from == loginId::offlineDialog || from == loginId::onlineDialog;
    if (self && code == dlgCode::returnKey) {
        // A typed password means the player wants to play online; without
        // one Return plays offline where that is installed.
        if (onlineForm && (!passwordText().empty() || !offlineOK))
            onlineLogin();
        else
            offlineLogin();
    } else if ((self && code == dlgCode::escape) || isClick(from, loginId::quit, code)) {
        delete this;
        preShutdown();
        Qor::mApp::app->shutdown(0);
    } else if (isClick(from, loginId::playOnline, code)) {
        onlineLogin();
    } else if (isClick(from, loginId::playOffline, code)) {
        offlineLogin();
    } else if (isClick(from, loginId::forgetUser, code)) {
        forgetUser();
    } else if (code == Qor::mEnhEditCtl::evRefused && (from == loginId::userName || from == loginId::password)) {
        sayRefusal(from);
    }
    // The dialog may be deleted by now, through logIn or quit, so no member may be touched here.
    return true;
}

// A character the field does not take is refused in words, once until the
// field's text changes.
void checkOnline::sayRefusal(std::uint32_t field)
{
    Qor::mCtl* c = getCtl(field);
    auto* combo = dynamic_cast<Qor::mComboCtl*>(c);
    Qor::mEnhEditCtl* edit = combo ? combo->getEdit() : dynamic_cast<Qor::mEnhEditCtl*>(c);
    if (!edit)
        return;
    std::string const what = field == loginId::userName ? "user name" : "password";
    std::string const typed = edit->getText() ? edit->getText() : "";
    std::string line;
    if (edit->lastRefusal() == Qor::mEnhEditCtl::rfFull)
        line = "A " + what + " has at most " + std::to_string(kMaxLoginText) + " characters.";
    else
        line = edit->refusedCharacterText() + " cannot be part of a " + what + ": " + kLettersHeld;
    // A repeated key on unchanged text stays silent, but a different refused character makes a
    // different line and is told. The line names the field, so one record serves both fields.
    if (line == lastRefusal && typed == refusedText)
        return;
    lastRefusal = line;
    refusedText = typed;
    showErrorMessage(line.c_str());
}

void rememberLoginName(char const* listed)
{
    if (!listed || run().pendingLoginName.empty() || !sameName(run().pendingLoginName, listed))
        return;
    // The spelling the player typed is stored, not the listed one. Clearing it makes later calls
    // do nothing until the next login.
    checkOnline::addUser(run().pendingLoginName.c_str());
    run().pendingLoginName.clear();
}

// Returns an empty string for a good name and strips the name in place. Stripping comes first, so
// leading spaces do not count towards the length.
std::string loginNameProblem(std::string& name)
{
    if (!checkOnline::validateName(name))
        return "Your user name was invalid.";
    if (name.size() > kMaxLoginText)
        return "Your user name was too long. A user name has at most " + std::to_string(kMaxLoginText) + " characters.";
    // What the lobby would refuse is refused here, before a connection, in
    // words that state the rules the name follows.
    return loginNameRefusal(name, kMaxLoginText);
}

bool checkOnline::typedName(std::string& name)
{
    Qor::mCtl* combo = getCtl(loginId::userName);
    name = combo && combo->getText() ? combo->getText() : "";
    std::string const problem = loginNameProblem(name);
    if (problem.empty())
        return true;
    // A refused login keeps no password in its field: it is typed again
    // with the name put right.
    if (Qor::mCtl* field = onlineForm ? getCtl(loginId::password) : nullptr)
        field->setText("");
    showErrorMessage(problem.c_str());
    return false;
}

// The name is checked before the password: the first complaint is about
// the first field.
bool checkOnline::onlineLogin()
{
    std::string name;
    if (!typedName(name))
        return false;
    std::string const password = passwordText();
    Qor::mCtl* box = getCtl(loginId::savePassword);
    Qor::mApp* app = Qor::mApp::app;
    // The choice is stored before the password is looked at, so it holds even when the login stops
    // below. An empty field with the box ticked leaves the stored password alone; a clear box
    // forgets it.
    if (box && box->isSelected()) {
        app->setProfileString(kLobby, "savepw", "1");
        if (!password.empty())
            savePassword(name, password);
    } else {
        app->setProfileString(kLobby, "savepw", "0");
        forgetPassword(name);
    }
    if (password.empty()) {
        showErrorMessage("You must enter a password to play online.");
        return false;
    }
    return logIn(true, name, password);
}

bool checkOnline::offlineLogin()
{
    std::string name;
    // A refused name stops here with the dialog still open. The saved-password choice is not
    // touched by an offline login.
    return typedName(name) && logIn(false, name, passwordText());
}

bool checkOnline::logIn(bool online, std::string const& name, std::string const& password)
{
    // Remembered once the lobby has taken it (rememberLoginName).
    run().pendingLoginName = name;
    // The result is not looked at: the dialog closes either way. Name and password belong to the
    // caller and are not members, so they outlast the deletion; callers must touch no member after
    // this returns.
    addClient(online, name.c_str(), password.c_str(), false);
    delete this;
    redrawDisplay();
    return true;
}

void checkOnline::forgetUser()
{
    auto* combo = dynamic_cast<Qor::mComboCtl*>(getCtl(loginId::userName));
    std::string const name = combo && combo->getText() ? combo->getText() : "";
    if (name.empty())
        return;
    int const at = combo->itemPosition(name.c_str(), -1, false, false);
    if (at >= 0) {
        combo->removeItem(at);
        auto const& items = combo->getList()->getItems();
        // The neighbour is selected next: with three items and the last (2) removed, min(2, 1)
        // picks position 1. selectItem takes an id, not a position, so the id is read from the
        // item.
        if (!items.empty())
            combo->selectItem(items[std::size_t(std::min<int>(at, int(items.size()) - 1))]->id);
    }
    removeUser(name.c_str());
    forgetPassword(name);
}

namespace {

// The frame round the login area: below the banner, above the bottom bar,
// 12 pixels in from the sides.
Qor::mRect<short> loginAreaRect()
{
    // Needs run().loginBg. The rectangle is x, y, width, height: on an 800 by 600 display with a
    // 60 pixel banner and a 30 pixel bar, top is 66 and the size 776 by 493, so the frame ends at
    // 559, 11 pixels above the bar.
    Qor::mRect<short> const port = Qor::mApp::display->getPortRect();
    int const top = (run().loginBg->bannerLeft ? run().loginBg->bannerLeft->getBounds().height : 0) + 6;
    return Qor::mRect<short>(12, short(top), short(port.width - 24),
                             short(port.height - top - 11 - run().loginBg->bottomBarHeight));
}

} // namespace

bool buildLoginBackdrop()
{
    // A former backdrop goes first, so a failure below leaves none and both pointers null.
    deleteLoginBackdrop();
    Qor::mSuitCase* tiles = nullptr;
    try {
        tiles = new Qor::mSuitCase(kBgTilesArchive);
    } catch (Qor::mError const& e) {
        Qor::mApp::app->writeLog("No login backdrop: %s", e.getMessage());
        return false;
    }
    run().loginBg = new backdrop;
    run().loginBg->build(*tiles, 3);
    // loginAreaRect reads the banner and bar heights, so the frame can only be made after these
    // steps.
    run().loginBg->placeBanner(run().loginBg->defaultBannerEnd());
    run().bigBox = new myGameContainerCtl(12345, Qor::mApp::display, 20, loginAreaRect(), Qor::mColorSpec(0xFF000000u),
                                          tiles, bgEntry::frameBase, 0);
    run().bigBox->setVisible(true);
    delete tiles;
    return true;
}

void repositionLoginScreen()
{
    if (!run().loginBg || !Qor::mApp::display)
        return;
    run().loginBg->placeBanner(run().loginBg->defaultBannerEnd());
    run().loginBg->placeBottomBar(run().loginBg->bottomBarHeight);
    if (run().bigBox) {
        // Worked out afresh once banner and bar have been placed, as the area lies between them.
        run().bigBox->setBounds(loginAreaRect());
        run().bigBox->reposition();
    }
    if (run().conline)
        run().conline->anchorToDisplay(0, true);
}

void deleteLoginBackdrop()
{
    // Deleting null is harmless and the pointers are cleared, so this may be called repeatedly,
    // with or without a backdrop.
    delete run().bigBox;
    run().bigBox = nullptr;
    delete run().loginBg;
    run().loginBg = nullptr;
}

// The pointer is borrowed: null without a backdrop, and no longer valid after deleteLoginBackdrop.
myGameContainerCtl* loginBigBox()
{
    return run().bigBox;
}

} // namespace lobbyClientNS
