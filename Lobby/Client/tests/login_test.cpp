// The login screen with the modules a test installs: which form shows, what
// Return and the buttons do, the messages for a missing password and a bad
// name, the remembered names, and the saved password with its file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cmdLine.h"
#include "lobbyKit.h"
#include "mDialog.h"
#include "lobbyDialogs.h"
#include "mComboCtl.h"
#include "mIniFile.h"
#include "mLatin1.h"
#include "runState.h"
#include "savedPasswords.h"

namespace login_test_unit {

using namespace lobbyClientNS;
using lobbykit::ctl;
using sessionkit::texts;

namespace {

// A missing key reads as an empty string, so the tests use "" for a name or setting that is not
// there.
std::string profile(char const* key)
{
    return Qor::mApp::app->getProfileString("Lobby", key, "");
}
void setProfile(char const* key, char const* value)
{
    Qor::mApp::app->setProfileString("Lobby", key, value);
}

class Login : public lobbykit::LobbyTest {
protected:
    // Asks for the login and gives back the dialog it shows.
    checkOnline* ask()
    {
        // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void;
        // a test that wants to stop on null checks the result itself. The fixture does not own the
        // dialog: a login or a delete ends it, and run().conline is null from then on.
        EXPECT_TRUE(askOnline());
        EXPECT_NE(run().conline, nullptr);
        return run().conline;
    }
    // A null password leaves the password field as it stands, while an empty string clears it.
    void type(checkOnline* d, char const* name, char const* password = nullptr)
    {
        ctl(d, loginId::userName)->setText(name);
        if (password)
            ctl(d, loginId::password)->setText(password);
    }
    // Calls the dialog's handler directly, as for a pressed button. Return is sent in the same
    // way, but with the dialog itself as the control and event 1.
    void press(checkOnline* d, std::uint32_t id) { d->handleCtlEvent(ctl(d, id), 2); }
    // The lobby lists a player (its record as the session receives it).
    void listed(char const* name)
    {
        // The record takes a plain char pointer, hence the cast. Both the record and the name it
        // points to need to last only for the call below.
        tag_lobbyUser user{0, const_cast<char*>(name), false, 0};
        ASSERT_NE(client, nullptr);
        client->onMessageReceived(qvIdOf<tag_lobbyUser>.wire, &user, client->connection(), 5);
    }
    // Whether "Lobby/reservations.pref" has a section for the user.
    static bool reservationSection(char const* user)
    {
        // Opens the file anew on each call. The section counts as present when it has a "time"
        // entry; the null default tells a missing entry from an empty one.
        Qor::mIniFile file("Lobby/reservations.pref");
        return file.getStr(user, "time", nullptr) != nullptr;
    }
    // A key typed into the focused field as the display routes it.
    static void typeKey(char c)
    {
        // The event points at the parameter c, which lives until this function returns, long
        // enough for the display to handle the key.
        Qor::mApp::display->handleKbd(Qor::mKbdEvent(true, false, Qor::mKbdEvent::vkNone, Qor::mEvent::kqNone, 1, &c));
    }
    void returnKey(checkOnline* d) { d->handleCtlEvent(d, 1); }
};

TEST_F(Login, TheFormFollowsTheInstalledLibraries)
{
    // Two rules are behind the table: "Vorsk3OL" brings the online form, and "Hallmoot3" with
    // "Vorsk3" brings the offline button. With all three installed the player gets both.
    struct {
        std::set<std::string> modules;
        bool online;
        bool offlineButton;
    } const cases[] = {
        {{"Hallmoot3", "Vorsk3"}, false, true},
        {{"Hallmoot3", "Vorsk3", "Vorsk3OL"}, true, true},
        {{"Vorsk3OL"}, true, false},
    };
    for (auto const& c : cases) {
        lobbykit::installed = c.modules;
        checkOnline* d = ask();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->onlineForm, c.online);
        EXPECT_EQ(d->getId(), c.online ? loginId::onlineDialog : loginId::offlineDialog);
        EXPECT_EQ(ctl(d, loginId::playOffline)->isVisible(), c.offlineButton);
        EXPECT_NE(loginBigBox(), nullptr);
        // Deleting the dialog also clears run().conline, so the next case gets a dialog of its
        // own.
        delete d;
        EXPECT_EQ(run().conline, nullptr);
    }
}

TEST_F(Login, ReturnLogsInOfflineWheneverOfflinePlayIsPossible)
{
    for (auto const& modules :
         {std::set<std::string>{"Hallmoot3", "Vorsk3"}, std::set<std::string>{"Hallmoot3", "Vorsk3", "Vorsk3OL"}}) {
        lobbykit::installed = modules;
        // The round before left "Ann" here, which would hide a name remembered too early.
        setProfile("user1", "");
        checkOnline* d = ask();
        type(d, "  Ann");
        // Called before Return, because it applies to the session that Return is about to make.
        recordNextSession();
        returnKey(d);
        EXPECT_EQ(run().conline, nullptr);
        ASSERT_NE(client, nullptr);
        EXPECT_FALSE(client->isOnline());
        EXPECT_STREQ(client->playerName(), "Ann");
        // The two entries are written at different times: "username" at the login, "user1" only
        // when the lobby lists the player, which listed() plays here.
        EXPECT_EQ(profile("username"), "Ann");
        EXPECT_EQ(profile("user1"), "") << "remembered once the lobby takes the name";
        listed("Ann");
        EXPECT_EQ(profile("user1"), "Ann");
        EXPECT_EQ(loginBigBox(), nullptr);
        sessionkit::endSession();
    }
}

TEST_F(Login, ReturnPlaysOnlineWhenAPasswordIsTyped)
{
    // A typed password decides for online play. Without one, Return falls back to offline play
    // where its libraries are installed; with only "Vorsk3OL" there is nothing to fall back to and
    // the player is told why.
    struct {
        std::set<std::string> modules;
        char const* password;
        bool online;         // the session Return makes
        char const* message; // or the reason it makes none
    } const cases[] = {
        {{"Hallmoot3", "Vorsk3", "Vorsk3OL"}, "secret", true, nullptr},
        {{"Hallmoot3", "Vorsk3", "Vorsk3OL"}, "", false, nullptr},
        {{"Vorsk3OL"}, "secret", true, nullptr},
        {{"Vorsk3OL"}, "", false, "message:You must enter a password to play online."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.password) + (c.modules.size() == 1 ? " online only" : " both"));
        lobbykit::installed = c.modules;
        texts.clear();
        checkOnline* d = ask();
        type(d, "Ann", c.password);
        recordNextSession();
        returnKey(d);
        // A refused login leaves the dialog up and makes no session, so this branch deletes the
        // dialog itself before the next case.
        if (c.message) {
            EXPECT_EQ(texts, std::vector<std::string>{c.message});
            EXPECT_EQ(run().conline, d);
            EXPECT_EQ(client, nullptr);
            delete d;
            continue;
        }
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->isOnline(), c.online);
        EXPECT_TRUE(client->passwordIs(c.password));
        sessionkit::endSession();
    }
}

TEST_F(Login, TheNameIsCheckedBeforeThePassword)
{
    checkOnline* d = ask();
    // All three names are empty once cleaned: spaces at the front and control characters are
    // dropped. The password is empty too, so the message shows which check comes first.
    for (char const* name : {"", "  ", "\x01"}) {
        texts.clear();
        type(d, name, "");
        press(d, loginId::playOnline);
        EXPECT_EQ(texts, std::vector<std::string>{"message:Your user name was invalid."}) << name;
    }
    texts.clear();
    type(d, "abcdefghijklmnopqrstu", "");
    // A limit of 0 lifts the field's own bound, so that the 21 letters typed next reach the check
    // in full.
    ctl<Qor::mComboCtl>(d, loginId::userName)->getEdit()->setTextLimit(0);
    type(d, "abcdefghijklmnopqrstu", "");
    press(d, loginId::playOnline);
    EXPECT_EQ(texts, std::vector<std::string>{"message:Your user name was too long. A user name has at most 20 "
                                              "characters."});
    EXPECT_EQ(run().conline, d);
}

TEST_F(Login, RefusedLoginsLeaveTheDialogUpWithTheReason)
{
    struct {
        char const* name;
        char const* password;
        std::uint32_t button;
        char const* message;
    } const cases[] = {
        {"Ann", "", loginId::playOnline, "message:You must enter a password to play online."},
        {"\x01\x02  \x1f", nullptr, loginId::playOffline, "message:Your user name was invalid."},
        {"   ", "pw", loginId::playOnline, "message:Your user name was invalid."},
    };
    checkOnline* d = ask();
    // The field takes 20 characters; the check behind it holds without.
    auto* combo = ctl<Qor::mComboCtl>(d, loginId::userName);
    combo->getEdit()->setTextLimit(0);
    // Both buttons go through the same length check, although the password typed here would be
    // enough for online play.
    for (std::uint32_t button : {loginId::playOffline, loginId::playOnline}) {
        texts.clear();
        type(d, "abcdefghijklmnopqrstu", "pw");
        press(d, button);
        EXPECT_EQ(texts, std::vector<std::string>{"message:Your user name was too long. A user name has at most 20 "
                                                  "characters."});
        EXPECT_EQ(run().conline, d);
    }
    // One dialog serves all the cases, as a refusal leaves it usable; the messages are cleared so
    // that each case sees only its own.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.message);
        texts.clear();
        type(d, c.name, c.password);
        press(d, c.button);
        EXPECT_EQ(texts, std::vector<std::string>{c.message});
        EXPECT_EQ(run().conline, d);
        EXPECT_EQ(client, nullptr);
    }
    // Twenty characters are still a name.
    type(d, "abcdefghijklmnopqrst", "");
    // The letters a to t are exactly 20, the longest name allowed, and the player's name must
    // arrive uncut.
    recordNextSession();
    press(d, loginId::playOffline);
    ASSERT_NE(client, nullptr);
    EXPECT_STREQ(client->playerName(), "abcdefghijklmnopqrst");
}

// A refused login keeps no password in its field, whichever button sent it.
TEST_F(Login, ARefusedLoginClearsThePassword)
{
    checkOnline* d = ask();
    // "Guest5" is refused for the name alone, so the password is cleared even though nothing was
    // wrong with it.
    for (std::uint32_t button : {loginId::playOnline, loginId::playOffline}) {
        type(d, "Guest5", "secret");
        press(d, button);
        EXPECT_EQ(run().conline, d);
        EXPECT_STREQ(ctl(d, loginId::password)->getText(), "") << button;
    }
    delete d;
}

TEST_F(Login, ANameTheLobbyWouldRefuseIsRefusedWithTheFieldsRules)
{
    // These names survive the cleaning and are refused afterwards. "Ann " is one: cleaning drops
    // spaces at the front but keeps those at the end, so the player is told about the space
    // instead of getting another name. The byte 1A also stays, while 01 is dropped, and gets a
    // reason of its own.
    struct {
        char const* name;
        char const* reason;
    } const cases[] = {
        {"Guest5", "\"Guest\" and a number is a guest's name"},
        {"System", "it is a name of the system or its staff"},
        {"QX Helper", "it is a name of the system or its staff"},
        {"Ann  Lee", "it has a space at an end or two spaces in a row"},
        {"Ann ", "it has a space at an end or two spaces in a row"},
        {"#hash", "it begins with \"#\""},
        {"Zo\x85", "it holds a character no one could see"},
        {"\x1Aukasz", "it holds a character outside the letters of Western European languages"},
    };
    checkOnline* d = ask();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        texts.clear();
        type(d, c.name, "pw");
        press(d, loginId::playOnline);
        ASSERT_EQ(texts.size(), 1u);
        // With 0 as the position, rfind() tries only the start of the text, so this asks whether
        // the message begins with the reason.
        EXPECT_EQ(texts[0].rfind(std::string("message:That user name cannot be used: ") + c.reason + ".", 0), 0u)
            << texts[0];
        EXPECT_NE(texts[0].find("A user name has 1 to 20 characters"), std::string::npos) << "the field's bound";
        EXPECT_EQ(run().conline, d);
        EXPECT_EQ(client, nullptr);
        EXPECT_EQ(profile("user1"), "");
    }
    delete d;
}

TEST_F(Login, ANameTheLobbyRefusedIsNotRememberedNorReserved)
{
    checkOnline* d = ask();
    type(d, "Zed", "pw");
    // The session does start under "Zed", as the name passes the dialog's rules; what is missing
    // is the lobby's listing.
    recordNextSession();
    press(d, loginId::playOnline);
    ASSERT_NE(client, nullptr);
    // The lobby refuses the name: its text, then the connection goes, and
    // the session with it; the lobby never listed "Zed".
    sessionkit::endSession();
    EXPECT_EQ(profile("user1"), "");
    // The reservation waits for the listing just as the remembered name does, so no section may
    // exist for a name the lobby never took.
    EXPECT_FALSE(reservationSection("Zed"));
}

TEST_F(Login, TheNameFieldRefusesInWordsWhatItCannotHold)
{
    checkOnline* d = ask();
    auto* edit = ctl<Qor::mComboCtl>(d, loginId::userName)->getEdit();
    type(d, "Zo");
    // The key goes to whatever has the focus. The caret is put behind the two letters with nothing
    // selected, so the next character is added at the end.
    edit->grabFocus();
    edit->setSelect(2, 0);
    texts.clear();
    // A letter of ISO 8859-1 is a letter of a name.
    typeKey('\xEB');
    EXPECT_STREQ(edit->getText(), "Zo\xEB");
    EXPECT_TRUE(texts.empty());
    // A character without a byte reaches the field as the substitute: said
    // once, not dropped in silence.
    typeKey(Qor::kNoLatin1Char);
    // The second refused key must not bring a second message: the list below holds one text for
    // both.
    typeKey(Qor::kNoLatin1Char);
    EXPECT_STREQ(edit->getText(), "Zo\xEB");
    EXPECT_EQ(texts, std::vector<std::string>{"message:That character cannot be part of a user name: it holds "
                                              "letters (accented ones too, such as \xE9 and \xEB), digits, spaces "
                                              "and signs, the characters of Western European languages."});
    type(d, "abcdefghijklmnopqrst");
    edit->grabFocus();
    // The field is full and nothing is selected, so the next key would be the twenty-first
    // character and not a replacement.
    edit->setSelect(20, 0);
    texts.clear();
    typeKey('u');
    EXPECT_STREQ(edit->getText(), "abcdefghijklmnopqrst");
    EXPECT_EQ(texts, std::vector<std::string>{"message:A user name has at most 20 characters."});
    delete d;
}

// A message box over the login dialog, closed by its OK: the dialog has the
// keyboard again (its title not greyed) and the field that had the keys has
// them, so that typing goes on there without a click.
TEST_F(Login, AClosedMessageBoxGivesTheFieldItsKeysBack)
{
    checkOnline* d = ask();
    auto* edit = ctl<Qor::mComboCtl>(d, loginId::userName)->getEdit();
    type(d, "Ann");
    edit->grabFocus();
    edit->setSelect(3, 0);
    // The rounds below check that this state comes back, so it has to hold before the first box
    // opens.
    ASSERT_EQ(Qor::mDialog::activeDlg, d);
    // The fixture's own text function only records messages in texts. The product's one is put in
    // place so that a real box opens and takes the keyboard.
    seams().text = productSeams().text;
    // Two rounds, because the focus given back by the first box must also be in order for the
    // second one to take and return.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        press(d, loginId::playOnline); // no password: a real message box
        auto* box = dynamic_cast<systemMessage*>(Qor::mDialog::activeDlg);
        ASSERT_NE(box, nullptr) << "the box has the keyboard while it is up";
        EXPECT_FALSE(d->isSelected());
        box->handleCtlEvent(box->getCtl(systemMessage::kOkId), 2);
        EXPECT_EQ(Qor::mDialog::activeDlg, d);
        EXPECT_TRUE(d->isSelected()) << "the title is drawn active";
        EXPECT_EQ(Qor::mApp::display->getKbdFocus(), d);
        // The dialog's focus child is the combo, although the focus was put on the edit field
        // inside it.
        EXPECT_EQ(d->getFocusChild(), ctl<Qor::mCtl>(d, loginId::userName));
    }
    // The caret also survived both boxes: the letter lands behind "Ann", where it was set before
    // them.
    typeKey('e');
    EXPECT_STREQ(edit->getText(), "Anne") << "typed into the field that had the keys";
    delete d;
}

// A name from the command line follows the rule of a typed one: the one
// bound and the same refusals in words, and the login dialog asks instead
// of a login under a name clipped or refused later.
TEST_F(Login, ACommandLineNameFollowsTheTypedNamesRule)
{
    // The third name has 32 characters and must be refused as too long, not cut to 20 and used.
    // The second has exactly 20 and passes.
    struct {
        char const* name;
        char const* said; // empty: logged in under the name
    } const cases[] = {
        {"Zo\xEB", ""},
        {"abcdefghijklmnopqrst", ""},
        {"abcdefghijklmnopqrstuvwxyz012345", "Your user name was too long. A user name has at most 20 characters."},
        {"\x1Aukasz", "That user name cannot be used: it holds a character outside the letters"},
        {"Guest5", "That user name cannot be used: \"Guest\" and a number"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        texts.clear();
        // An offline record needs no password, so the name alone decides the outcome.
        cmdLine().clP = std::make_unique<cmdLineLogin>();
        cmdLine().clP->user = c.name;
        cmdLine().clP->online = false;
        recordNextSession();
        EXPECT_TRUE(askOnline());
        if (!*c.said) {
            ASSERT_NE(client, nullptr);
            EXPECT_STREQ(client->playerName(), c.name);
            EXPECT_TRUE(texts.empty());
            sessionkit::endSession();
            continue;
        }
        // A refused name gives one message, which first says that the name came from the command
        // line and then gives the same reason as for a typed one.
        EXPECT_EQ(client, nullptr);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(
            texts[0].rfind(std::string("message:The user name given on the command line was not used. ") + c.said, 0),
            0u)
            << texts[0];
        ASSERT_NE(run().conline, nullptr) << "the login dialog asks instead";
        // Removed by hand, so that the next case begins without a dialog on the screen.
        delete run().conline;
    }
}

TEST_F(Login, NamesAreCleanedBeforeTheyAreKept)
{
    // validateName() changes the string in place and returns whether anything is left. It drops
    // leading spaces and bytes below 20 hex, and keeps trailing spaces, 7F and the bytes from 80
    // up: "A", 01, "n", tab, "n", space becomes "Ann " with its space.
    struct {
        char const* typed;
        char const* kept;
        bool valid;
    } const cases[] = {
        {"  Ann", "Ann", true}, {"A\x01n\tn ", "Ann ", true}, {" \xe9x", "\xe9x", true},
        {"\x7f", "\x7f", true}, {"   ", "", false},           {"\x80\xff", "\x80\xff", true},
    };
    for (auto const& c : cases) {
        std::string s = c.typed;
        EXPECT_EQ(checkOnline::validateName(s), c.valid) << c.typed;
        EXPECT_EQ(s, c.kept);
    }
}

TEST_F(Login, RememberedNamesIgnoreCaseAndCloseTheirGaps)
{
    // The third call finds "Ann" in spite of the case and adds nothing; the first spelling stays.
    checkOnline::addUser("Ann");
    checkOnline::addUser("Bob");
    checkOnline::addUser("ANN");
    EXPECT_EQ(profile("user1"), "Ann");
    EXPECT_EQ(profile("user2"), "Bob");
    EXPECT_EQ(profile("user3"), "");
    // Removing user1 moves "Bob" up from user2, so the numbered entries stay without a gap.
    // Removing a name that is not in the list changes nothing.
    checkOnline::removeUser("aNN");
    EXPECT_EQ(profile("user1"), "Bob");
    EXPECT_EQ(profile("user2"), "");
    checkOnline::removeUser("Cyd");
    EXPECT_EQ(profile("user1"), "Bob");
}

TEST_F(Login, TheComboListsTheRememberedNamesAndForgetsOne)
{
    // The names and the password are stored before ask(), since the dialog fills its fields when
    // it is made.
    setProfile("username", "Bob");
    for (char const* n : {"Ann", "Bob", "Cyd"})
        checkOnline::addUser(n);
    ASSERT_TRUE(savePassword("Bob", "secret"));
    checkOnline* d = ask();
    auto* combo = ctl<Qor::mComboCtl>(d, loginId::userName);
    ASSERT_NE(combo, nullptr);
    EXPECT_STREQ(combo->getText(), "Bob");
    EXPECT_EQ(combo->getItemText(2), std::string("Bob"));
    EXPECT_EQ(combo->getEdit()->getTextLimit(), 20);
    // Forgetting a user reaches three places: the combo's list, the numbered names in the profile,
    // where "Cyd" moves up to user2, and the saved password.
    press(d, loginId::forgetUser);
    EXPECT_EQ(combo->itemPosition("Bob", -1, false, false), -1);
    EXPECT_EQ(profile("user1"), "Ann");
    EXPECT_EQ(profile("user2"), "Cyd");
    EXPECT_EQ(profile("user3"), "");
    EXPECT_FALSE(savedPassword("Bob"));
}

TEST_F(Login, ASavedPasswordComesBackWithItsBoxSelected)
{
    setProfile("username", "Ann");
    setProfile("savepw", "1");
    // Saved under "ann" and found for "Ann": the names of saved passwords ignore case too.
    ASSERT_TRUE(savePassword("ann", "secret"));
    checkOnline* d = ask();
    EXPECT_TRUE(ctl(d, loginId::savePassword)->isSelected());
    EXPECT_STREQ(ctl(d, loginId::password)->getText(), "secret");
    delete d;

    // Without "savepw" nothing is filled in.
    setProfile("savepw", "0");
    // The password is still in its file at this point; the setting alone keeps it out of the
    // field.
    d = ask();
    EXPECT_FALSE(ctl(d, loginId::savePassword)->isSelected());
    EXPECT_STREQ(ctl(d, loginId::password)->getText(), "");
}

TEST_F(Login, ALegacyPasswordFillsTheFieldMovesAndLeavesTheProfile)
{
    setProfile("username", "Ann");
    setProfile("savepw", "1");
    // An older entry in the profile itself. Showing the dialog is enough to move it: the password
    // is then found by savedPassword() and the profile's entry is empty.
    setProfile("passwd", "old-secret");
    checkOnline* d = ask();
    EXPECT_STREQ(ctl(d, loginId::password)->getText(), "old-secret");
    EXPECT_TRUE(ctl(d, loginId::savePassword)->isSelected());
    EXPECT_EQ(profile("passwd"), "");
    EXPECT_EQ(savedPassword("Ann"), std::optional<std::string>("old-secret"));
    // Writes the profile to disk first, because the next line searches the file and not the
    // settings in memory.
    Qor::mApp::app->getAppPrefsX()->saveData();
    EXPECT_EQ(testkit::readFile(app.prefsPath("client_tests.pref")).find("old-secret"), std::string::npos);
}

TEST_F(Login, TheSaveBoxKeepsOrDropsThePasswordInAnOwnerOnlyFile)
{
    // The order matters: the first case stores the password, so the second shows that a login with
    // the box off removes one already kept.
    struct {
        bool box;
        char const* savepw;
        bool kept;
    } const cases[] = {{true, "1", true}, {false, "0", false}};
    lobbykit::installed = {"Vorsk3OL"};
    for (auto const& c : cases) {
        checkOnline* d = ask();
        // The password has an equals sign, which also separates the two halves of an entry in the
        // file, and a byte above 7F; both must come back unchanged.
        type(d, "Ann", "pw-=x\xe9");
        ctl(d, loginId::savePassword)->setSelected(c.box);
        recordNextSession();
        press(d, loginId::playOnline);
        ASSERT_NE(client, nullptr);
        EXPECT_TRUE(client->isOnline());
        EXPECT_EQ(profile("savepw"), c.savepw);
        EXPECT_EQ(savedPassword("ANN").has_value(), c.kept);
        if (c.kept) {
            EXPECT_EQ(*savedPassword("ann"), "pw-=x\xe9");
        }
        struct stat st {};
        ASSERT_EQ(::stat(app.prefsPath(kSavedPasswordsFile).c_str(), &st), 0);
        // The mask keeps the permission bits: reading and writing for the owner, nothing for
        // others. The file still exists with the same mode after the password was dropped.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(testkit::readFile(app.prefsPath(kSavedPasswordsFile)).find("pw-"), std::string::npos);
        sessionkit::endSession();
    }
}

TEST_F(Login, SavedPasswordLinesThatAreNotEntriesAreSkipped)
{
    // An entry is a name and a password in hex digits around an equals sign, and lines may end in
    // CR, LF or both. Here "616e6e=7077" gives "pw" for "ann", while "zz" is not hex, "=41" has no
    // name and "bob" has no equals sign.
    testkit::writeFile(app.prefsPath(kSavedPasswordsFile),
                       "[passwords]\r\nzz=00\r\n=41\n616e6e=7077\r616e6e3d=\nbob\n");
    EXPECT_EQ(savedPassword("Ann"), std::optional<std::string>("pw"));
    // An empty password is still an entry, so the result holds an empty string, unlike the missing
    // one for "bob".
    EXPECT_EQ(savedPassword("ann="), std::optional<std::string>(""));
    EXPECT_FALSE(savedPassword("bob"));
    // The characters that would break a line or split it wrongly survive the way there and back,
    // since both halves are encoded.
    EXPECT_EQ(decodePasswordEntry(encodePasswordEntry("a=b", "\n\r")),
              (std::optional<std::pair<std::string, std::string>>({"a=b", "\n\r"})));
}

TEST_F(Login, WithoutTheApplicationNoPasswordIsReadOrWritten)
{
    // At the program's end the application is gone before the last window.
    ASSERT_TRUE(savePassword("ann", "pw"));
    // Kept to be put back by hand below. The checks in between are EXPECT and not ASSERT, because
    // a fatal one would leave the test with the application still null.
    Qor::mApp* const running = Qor::mApp::app;
    Qor::mApp::app = nullptr;
    EXPECT_FALSE(savePassword("bob", "pw2"));
    forgetPassword("ann"); // finds nothing to forget, writes nothing
    EXPECT_FALSE(savedPassword("ann"));
    Qor::mApp::app = running;
    // With the application back, the stored password is unchanged and "bob" was not added, so the
    // calls in between left the file as it was.
    EXPECT_EQ(savedPassword("ann"), std::optional<std::string>("pw"));
    EXPECT_FALSE(savedPassword("bob"));
}

TEST_F(Login, EscapeAndQuitEndTheProgram)
{
    checkOnline* d = ask();
    // Event 2 on the dialog itself stands for Escape, as event 1 stands for Return. It closes the
    // dialog and starts the program's end, with no session made.
    d->handleCtlEvent(d, 2);
    EXPECT_EQ(run().conline, nullptr);
    EXPECT_TRUE(program().shuttingDown());
}

TEST_F(Login, WithoutTheDialogArchiveNoDialogIsShown)
{
    // Replaced before the login is asked for, since the dialog is built from this source.
    // askOnline() then returns false, which is why ask(), which expects true, is not used here.
    seams().lobbyDlgSource = lobbykit::noDialogs;
    EXPECT_FALSE(askOnline());
    EXPECT_EQ(run().conline, nullptr);
}

TEST_F(Login, TheInstantMessagingEditionGetsTheOrdinaryLogin)
{
    // The argument is processed before the login is asked for, as at a program start, and must not
    // change which form appears.
    std::string line = "/tulk";
    processCmdLineArg(&line);
    checkOnline* d = ask();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->onlineForm);
}

TEST_F(Login, TheServerLocationFetchIsSkippedWithoutAHost)
{
    // The login clears the flag even though nothing can be fetched, so the fetch is not tried
    // again later, and the player gets no message about it.
    run().fetchServerLocations = true;
    recordNextSession();
    ASSERT_TRUE(addClient(true, "Ann", "pw", false));
    EXPECT_FALSE(run().fetchServerLocations);
    EXPECT_TRUE(texts.empty());
}

} // namespace

} // namespace login_test_unit
