// The session's dialogs from the program's archive: the archive-text
// filler, the display settings against what the display offers, the chat
// preferences and their callbacks, the confirmation prompt, the about box,
// the idle warning and the download progress, each with the records it
// sends as the codec encodes them.
#include <gtest/gtest.h>

#include "archiveText.h"
#include "blowfish.h"
#include "clientApp.h"
#include "dialogKit.h"
#include "dlgSession.h"
#include "gameModules.h"
#include "panelLayers.h"
#include "runState.h"

namespace dlgSession_test_unit {

using namespace lobbyClientNS;
using dialogkit::decoded;

namespace {

// Both conversions draw on one list of ready-made strings, taken in the order of the places, so
// the letter does not have to fit the value: "%s in %s" with "Slots" and "Lobby" and "%d.%d.%d"
// with "3", "2", "1" are filled the same way.
TEST(ArchiveText, OnlyPercentDAndPercentSAreFilledInOrder)
{
    // A doubled percent is no escape here. In "%n%x%5d%%s" the first percent of the pair is copied
    // and the "%s" after it takes "A", which gives "%n%x%5d%A". A percent at the very end of the
    // text, as in "100%", is copied too.
    struct {
        char const* format;
        std::initializer_list<std::string_view> values;
        char const* expected;
    } const cases[] = {
        {"Version %d.%d.%d", {"3", "2", "1"}, "Version 3.2.1"},
        {"%s in %s", {"Slots", "Lobby"}, "Slots in Lobby"},
        // A place with no value left stays as written.
        {"%d of %d", {"5"}, "5 of %d"},
        // Other conversions never read a value: no %n, no %x, no width.
        {"%n%x%5d%%s", {"A"}, "%n%x%5d%A"},
        {"100%", {"x"}, "100%"},
        // A value is copied, never read as a format itself.
        {"<%s>", {"%s%n"}, "<%s%n>"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(fillArchiveText(c.format, c.values), c.expected) << c.format;
}

// Adds nothing to the shared fixture and only gives these tests a suite name of their own. The
// display `shown`, the record list `wire` and the press() and showing() helpers come from the
// base.
class SessionDialogs : public dialogkit::DialogTest {};

// Full-screen set, window set, the display's mode and resolution: which
// buttons are disabled, their texts, the selected one.
TEST_F(SessionDialogs, DisplaySettingsOfferWhatTheDisplayCanShow)
{
    using D = setDisplay;
    // `full` and `window` are bit sets of sizes: 1 is 640x480, 2 is 800x600 and 4 is 1024x768, so
    // 3 leaves out the largest. `mode` is 1 for full screen and 2 for a window, and `rez` uses the
    // same size bits. Row two, mode 1 with rez 4, therefore opens with the full-screen 1024x768
    // button selected.
    struct {
        std::uint32_t full, window;
        int mode, rez;
        std::vector<std::uint32_t> disabled;
        // The star after a size depends on both sets. With 7 and 7 neither 1024x768 button has
        // one, while with 7 and 3 the full-screen one does. Only the buttons whose text matters to
        // the row are listed.
        std::vector<std::pair<std::uint32_t, char const*>> texts;
        // The selection follows the current mode and size even where that button is disabled: the
        // last row has both sets empty and still expects the 640x480 window button selected.
        std::uint32_t selected;
    } const cases[] = {
        {7,
         7,
         2,
         2,
         {},
         {{D::kWindow1024, "1024x768"}, {D::kFull1024, "1024x768"}, {D::kWindow800, "800x600"}},
         D::kWindow800},
        {7, 3, 1, 4, {D::kWindow1024}, {{D::kWindow1024, "1024x768"}, {D::kFull1024, "1024x768*"}}, D::kFull1024},
        {3,
         3,
         2,
         1,
         {D::kFull1024, D::kWindow1024},
         {{D::kWindow800, "800x600*"}, {D::kFull1024, "1024x768"}},
         D::kWindow640},
        {3, 1, 1, 2, {D::kFull1024, D::kWindow1024, D::kWindow800}, {{D::kFull800, "800x600*"}}, D::kFull800},
        {1,
         1,
         2,
         1,
         {D::kFull800, D::kFull1024, D::kWindow800, D::kWindow1024},
         {{D::kWindow640, "640x480*"}},
         D::kWindow640},
        {0,
         0,
         2,
         1,
         {D::kFull640, D::kFull800, D::kFull1024, D::kWindow640, D::kWindow800, D::kWindow1024},
         {{D::kFull640, "640x480*"}, {D::kWindow1024, "1024x768"}},
         D::kWindow640},
    };
    session();
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.full) + "/" + std::to_string(c.window));
        // The display's values are set before the dialog is opened, because its buttons are
        // checked as they stand right after opening, with nothing pressed in between.
        shown.rezEqualsScreen = c.full;
        shown.rezFits = c.window;
        shown.mode = c.mode;
        shown.rez = c.rez;
        auto* d = openLobbyDialogNL<setDisplay>(false, client);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(client->dialogs().kept<setDisplay>(), d);
        for (std::uint32_t id :
             {D::kFull640, D::kFull800, D::kFull1024, D::kWindow640, D::kWindow800, D::kWindow1024}) {
            // A button missing from the row's list must be enabled, so the check fails both for a
            // button wrongly disabled and for one wrongly left on.
            bool const off = std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
            EXPECT_EQ(d->getCtl(id)->isEnabled(), !off) << id;
            EXPECT_EQ(d->getCtl(id)->isSelected(), id == c.selected) << id;
        }
        for (auto const& [id, text] : c.texts)
            EXPECT_EQ(ctlText(*d, id), text) << id;
        // Cancel has to release the session's pointer to the dialog and leave the display alone.
        // It also clears the way for the next row, which opens the same kind of dialog again.
        press(d, D::kCancelId);
        EXPECT_EQ(client->dialogs().kept<setDisplay>(), nullptr);
        EXPECT_TRUE(shown.switches.empty());
    }
}

// Whether the display settings stand without the lobby window is kept by
// the confirmer of the run of the session that opened them.
TEST_F(SessionDialogs, DisplaySettingsTellTheConfirmerOfTheirSessionsRun)
{
    session();
    // A second run beside the program's own. It is declared before `bob`, who is built on it, so
    // it is destroyed after him.
    programState beside;
    // A copy of the seams, so the network loader replaced on the next line affects only the
    // session built from it and not the fixture's own.
    clientSeams edges = seams();
    edges.loadNetLibrary = [](char const*) -> Qor::mModule* { return new sessionkit::recordingNet; };
    {
        Client bob(beside, edges, "Bob", "pw", false, nullptr, "");
        struct {
            Client* session;
            bool noLobby;
            // The expected flag of each run's confirmer after the row: `programs` for the run of
            // `client`, `besides` for the run of `bob`. The rows build on each other. The flag
            // outlives its dialog, so the true set for `client` in row two must still stand in row
            // three, when `bob` sets his own back to false.
            bool programs, besides;
        } const cases[] = {
            {&bob, true, false, true},
            {client, true, true, true},
            {&bob, false, true, false},
        };
        for (auto const& c : cases) {
            auto* d = openLobbyDialogNL<setDisplay>(c.noLobby, c.session);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(run().mrc.withoutLobby(), c.programs);
            EXPECT_EQ(beside.state().mrc.withoutLobby(), c.besides);
            // Closed through the session that opened it, since the dialog is kept there and not in
            // the run.
            c.session->dialogs().close<setDisplay>();
        }
        // The restart is declared while `bob` still exists and is ended only after the block has
        // destroyed him, so his teardown takes place during a restart.
        setRestarting();
    }
    program().restartDone();
}

TEST_F(SessionDialogs, DisplaySettingsSwitchToTheLastSelectedChoice)
{
    // A switch is recorded as mode, size and a third number that is 0 throughout: {1, 4, 0} is
    // full screen at 1024x768 and {2, 1, 0} a window at 640x480. An empty list means that OK must
    // not touch the display.
    struct {
        std::vector<std::uint32_t> selected;
        bool byReturn;
        std::vector<std::array<int, 3>> switches;
    } const cases[] = {
        {{setDisplay::kFull1024}, false, {{1, 4, 0}}},
        {{setDisplay::kWindow640}, true, {{2, 1, 0}}},
        // The current setting switches nothing.
        {{setDisplay::kWindow800}, false, {}},
        {{}, false, {}},
    };
    session();
    // With all three size bits in both sets no choice is disabled, so what happens depends on the
    // selection alone.
    shown.rezEqualsScreen = shown.rezFits = 7;
    for (auto const& c : cases) {
        shown.switches.clear();
        auto* d = openLobbyDialogNL<setDisplay>(true, client);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(run().mrc.withoutLobby());
        // Opening selects the button of the current setting. The six choices are cleared by id
        // first, otherwise the row with no selection would really be testing the current one.
        for (std::uint32_t id : {55, 56, 54, 141, 142, 140})
            d->getCtl(id)->setSelected(false);
        for (std::uint32_t id : c.selected)
            d->getCtl(id)->setSelected(true);
        // The code is read together with its sender: 1 from the dialog's own id is Return, 2 from
        // the OK button is a click. Both must apply the choice and close the dialog.
        press(d, c.byReturn ? setDisplay::kDialogId : setDisplay::kOkId, c.byReturn ? 1 : 2);
        EXPECT_EQ(client->dialogs().kept<setDisplay>(), nullptr);
        EXPECT_EQ(shown.switches, c.switches);
        // A switch asks the player to keep the new size.
        verifyRes* asking = showing<verifyRes>();
        // The confirmation may appear only after a real switch, so the rows with an empty list
        // also prove that none is shown.
        EXPECT_EQ(asking != nullptr, !c.switches.empty());
        // Removed by hand so that it is not found again in the next row. Where no switch was made
        // the pointer is null and the delete does nothing.
        delete asking;
    }
}

// A definition with a radio group per mode: two buttons can be selected.
std::string const kTwoGroups = R"(
version 6
dialog id=43 x=0 y=0 w=300 h=160 text="Display"
group id=200 x=0 y=0 w=140 h=100 {
  radio id=55 x=4 y=4 w=100 h=16 text="640x480"
  radio id=56 x=4 y=24 w=100 h=16 text="800x600"
  radio id=54 x=4 y=44 w=100 h=16 text="1024x768"
}
group id=201 x=150 y=0 w=140 h=100 {
  radio id=141 x=4 y=4 w=100 h=16 text="640x480"
  radio id=142 x=4 y=24 w=100 h=16 text="800x600"
  radio id=140 x=4 y=44 w=100 h=16 text="1024x768"
}
push id=92 x=10 y=120 w=60 h=20 text="OK"
)";

// The order meant is that of the choices by size, not the order in which they were selected. In
// the last row full-screen 1024x768 is selected first and the 800x600 window second, and {1, 4, 0}
// still wins.
TEST_F(SessionDialogs, OfTwoSelectedChoicesTheLaterInOrderWins)
{
    struct {
        std::uint32_t first, second;
        std::array<int, 3> wins;
    } const cases[] = {
        {setDisplay::kFull640, setDisplay::kWindow1024, {2, 4, 0}},
        {setDisplay::kWindow640, setDisplay::kFull800, {1, 2, 0}},
        {setDisplay::kFull1024, setDisplay::kWindow800, {1, 4, 0}},
    };
    // The dialog is found by its place in the archive, so entry 29 holds the definition and the
    // entries before it are empty fillers that keep the numbering right.
    std::vector<suikit::entry> e(30, suikit::entry(Qor::tocEntry::rawData, 0, 0, 0, suikit::payload({})));
    e[29] = lobbykit::definition(kTwoGroups);
    lobbykit::writeArchive(lobbykit::dialogArchivePath, suikit::build(e));
    session();
    // Set before the first dialog is opened, so that the settings dialog is built from the
    // two-group archive just written and not from the usual source.
    seams().lobbyDlgSource = lobbykit::openTestDialogs;
    shown.rezEqualsScreen = shown.rezFits = 7;
    // The current setting becomes the 640x480 window, which wins in none of the rows. A winner
    // equal to the current setting would switch nothing and leave nothing to compare. It is also
    // the {2, 1, 0} that comes back after each switch.
    shown.rez = Qor::mDisplay::rez640x480;
    for (auto const& c : cases) {
        shown.switches.clear();
        auto* d = openLobbyDialogNL<setDisplay>(false, client);
        ASSERT_NE(d, nullptr);
        // The two buttons belong to different groups in every row. Within one group, selecting the
        // second radio button would clear the first.
        d->getCtl(c.first)->setSelected(true);
        d->getCtl(c.second)->setSelected(true);
        press(d, setDisplay::kOkId);
        // This archive has no confirmation: the old size comes back at once.
        EXPECT_EQ(shown.switches, (std::vector<std::array<int, 3>>{c.wins, {2, 1, 0}}));
    }
}

TEST(SwitchDisplayService, TheResolutionIsClampedAndOnlyKnownSizesPass)
{
    // The number is first brought into the range 1 to 32 and then checked: 0 and -5 become 1, 64
    // becomes 32, and 16 passes unchanged. 3 is already in range but is no known size, so nothing
    // is switched.
    struct {
        int rez;
        std::vector<std::array<int, 3>> switches;
    } const cases[] = {{3, {}}, {0, {{2, 1, 0}}}, {-5, {{2, 1, 0}}}, {64, {{2, 32, 0}}}, {16, {{2, 16, 0}}}};
    clientkit::TestApp app;
    app.start("qvclient", "client_tests", true);
    dialogkit::recordingDisplay shown;
    // The real display is put aside because the recording one is a local object. The global
    // pointer must not outlast it.
    Qor::mDisplay* real = Qor::mApp::display;
    Qor::mApp::display = &shown;
    shown.confirmer = nullptr; // what is asked is the confirmation's own test
    Client* saved = client;
    client = reinterpret_cast<Client*>(&shown); // any session will do: only its presence is read
    for (auto const& c : cases) {
        shown.switches.clear();
        services::switchDisplay(Qor::mDisplay::modeWindow, static_cast<Qor::mDisplay::displayRez>(c.rez));
        EXPECT_EQ(shown.switches, c.switches) << c.rez;
    }
    // Both globals are put back before the application stops, so its shutdown meets the real
    // display and not the recorder or the pointer that was cast from it.
    client = saved;
    Qor::mApp::display = real;
    app.stop();
}

// -1 stands for "not called", as the levels reported by the dialog start at 0.
int gameLevel = -1, gameLevelEx = -1;
bool gameOption = false;
// The dialog takes plain function pointers, which cannot carry state, so the callbacks leave what
// they were given in the globals above.
void firstCallback(int level, bool option)
{
    gameLevel = level;
    gameOption = option;
}
// Both option arguments are ignored. `gameOption` therefore stays false when this one is called,
// whatever the dialog passed.
void secondCallback(int level, bool, bool)
{
    gameLevelEx = level;
}

TEST_F(SessionDialogs, ChatPreferencesSetTheLevelAndTellTheGame)
{
    // Levels 0, 1 and 2 belong to the buttons 28, 49 and 110. Level 5 has no button, so nothing is
    // selected on opening, and confirming with no button selected applies level 1.
    struct {
        int level;
        std::uint32_t radio;  // the one selected on opening
        std::uint32_t choose; // 0: clear every level button
        int applied;
    } const cases[] = {{0, 28, 110, 2}, {1, 49, 28, 0}, {2, 110, 49, 1}, {5, 0, 0, 1}};
    session();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.level);
        wire->sent.clear();
        client->setChatPreferences(c.level);
        // Cleared a second time because setting the level may itself send a record, and the count
        // below must cover only what the dialog sends.
        wire->sent.clear();
        auto* d = openLobbyDialogNL<chatPref>(false, client, nullptr, nullptr, false, false, false, false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(client->dialogs().kept<chatPref>(), d);
        for (std::uint32_t id : {28u, 49u, 110u})
            EXPECT_EQ(d->getCtl(id)->isSelected(), id == c.radio) << id;
        // From the lobby the game's options stay hidden.
        EXPECT_FALSE(d->getCtl(chatPref::kOption1)->isVisible());
        EXPECT_FALSE(d->getCtl(chatPref::kOption2)->isVisible());
        // A `choose` of 0 matches none of the three ids, so this one loop covers both choosing a
        // button and clearing them all.
        for (std::uint32_t id : {28u, 49u, 110u})
            d->getCtl(id)->setSelected(id == c.choose);
        press(d, chatPref::kOkId);
        EXPECT_EQ(client->dialogs().kept<chatPref>(), nullptr);
        EXPECT_EQ(client->chatLevel(), std::uint32_t(c.applied));
        // Exactly one record is allowed: the level kept in the session and the level told to the
        // lobby must come from the same single change.
        ASSERT_EQ(wire->sent.size(), 1u);
        decoded<tag_lobbyChatLevel> r(wire->sent[0]);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r->chatLevel, c.applied);
    }
    // Escape changes nothing.
    auto* d = openLobbyDialogNL<chatPref>(false, client, nullptr, nullptr, false, false, false, false);
    wire->sent.clear();
    // Code 2 from the dialog's own id is Escape, whereas 2 from a button is a click. The list was
    // emptied after the opening, so anything in it would come from the Escape.
    press(d, chatPref::kDialogId, 2);
    EXPECT_TRUE(wire->sent.empty());
}

TEST_F(SessionDialogs, ChatPreferencesCallTheGamesFirstCallbackElseItsSecond)
{
    session();
    // The second callback is a fallback. The first row supplies both and expects only the first to
    // be called, which leaves -1 in `gameLevelEx`. In the second row the false option comes from
    // secondCallback, which does not record it.
    struct {
        chatPrefCallback first;
        chatPrefCallbackEx second;
        bool show1, ticked1;
        int expectFirst, expectSecond;
        bool expectOption;
    } const cases[] = {
        {firstCallback, secondCallback, true, true, 2, -1, true},
        {nullptr, secondCallback, true, true, -1, 2, false},
        // A hidden option is reported false whatever its box holds.
        {firstCallback, nullptr, false, true, 2, -1, false},
    };
    for (auto const& c : cases) {
        // Reset for each row, or a value from the row before could pass for a call that was never
        // made.
        gameLevel = gameLevelEx = -1;
        gameOption = false;
        auto* d = openLobbyDialogNL<chatPref>(false, client, c.first, c.second, c.show1, c.ticked1, true, false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getCtl(chatPref::kOption1)->isVisible(), c.show1);
        d->getCtl(chatPref::kOption1)->setSelected(c.ticked1);
        // The same level, 2, is chosen in each row, so the rows differ only in the callbacks and
        // in the option.
        d->getCtl(chatPref::kEverybody)->setSelected(true);
        d->getCtl(chatPref::kTable)->setSelected(false);
        press(d, chatPref::kDialogId, 1);
        EXPECT_EQ(gameLevel, c.expectFirst);
        EXPECT_EQ(gameLevelEx, c.expectSecond);
        EXPECT_EQ(gameOption, c.expectOption);
        EXPECT_EQ(client->chatLevel(), 2u);
    }
}

TEST_F(SessionDialogs, TheConfirmationPromptSendsTheCodeOnce)
{
    // `sent` is the code as it stands in the decoded record. An empty code is sent as it is, and
    // of the fourteen characters typed in the last row the first ten arrive.
    struct {
        char const* typed;
        bool byReturn;
        char const* sent;
    } const cases[] = {{"ABC123", true, "ABC123"}, {"", false, ""}, {"12345678901234", false, "1234567890"}};
    session();
    for (auto const& c : cases) {
        wire->sent.clear();
        // The lobby's challenge, enciphered with the player's password,
        // asks for the code from the player's e-mail.
        char const plain[] = {1, 2, 3};
        std::vector<unsigned char> bytes(12);
        // The buffer starts with 12 bytes for 3 plain ones, as the enciphered form can be longer.
        // The returned length then cuts it to what the challenge must carry.
        bytes.resize(std::size_t(encryptData(plain, 3, reinterpret_cast<char*>(bytes.data()), "pw")));
        tag_lobbyConfirmation challenge{const_cast<char*>("Type the code from your e-mail."),
                                        static_cast<mUShort>(bytes.size()), bytes.data(), true};
        client->onMessageReceived(lobbyMsg::lobbyConfirmation.wire, &challenge, client->connection(), 0);
        EXPECT_TRUE(wire->sent.empty()) << "the answer waits for the code";
        // The answer to the challenge is held by the session while the prompt is open. It goes out
        // in the same record as the code, after which nothing may be held any more.
        EXPECT_TRUE(client->challengeAnswerHeld());
        auto* d = client->dialogs().kept<getConfirmation>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ctlText(*d, getConfirmation::kPromptId), "Type the code from your e-mail.");
        d->getCtl(getConfirmation::kCodeId)->setText(c.typed);
        press(d, c.byReturn ? getConfirmation::kDialogId : getConfirmation::kOkId, c.byReturn ? 1 : 2);
        EXPECT_EQ(client->dialogs().kept<getConfirmation>(), nullptr);
        ASSERT_EQ(wire->sent.size(), 1u);
        decoded<tag_lobbyAuthentication> r(wire->sent[0]);
        ASSERT_TRUE(r.ok());
        EXPECT_STREQ(r->code, c.sent);
        // The three plain bytes come back as the answer, which shows that the challenge was
        // deciphered with the player's password. The last byte stands for the rest.
        ASSERT_EQ(r->answerCount, 3u);
        EXPECT_EQ(r->answer[2], 3);
        EXPECT_FALSE(client->challengeAnswerHeld());
    }
    // The field itself takes ten characters at most.
    auto* d = openLobbyDialog<getConfirmation>(client, nullptr);
    auto* field = dynamic_cast<Qor::mEnhEditCtl*>(d->getCtl(getConfirmation::kCodeId));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getTextLimit(), 10);
    // Without a text from the lobby, here a null pointer, the prompt shows its built-in wording.
    EXPECT_EQ(ctlText(*d, getConfirmation::kPromptId), "Please enter the confirmation code you were given.");
    delete d;
}

TEST_F(SessionDialogs, QuittingTheConfirmationPromptEndsTheProgram)
{
    // Each turn starts a session of its own, because quitting ends the session and leaves `client`
    // null.
    for (bool escape : {false, true}) {
        session();
        openLobbyDialog<getConfirmation>(client, nullptr);
        ASSERT_NE(client->dialogs().kept<getConfirmation>(), nullptr);
        press(client->dialogs().kept<getConfirmation>(), escape ? getConfirmation::kDialogId : getConfirmation::kQuitId,
              2);
        EXPECT_EQ(client, nullptr);
        EXPECT_EQ(showing<getConfirmation>(), nullptr);
        EXPECT_TRUE(Qor::mApp::app->isQuitRequested());
        // The application outlives the session, so the request is taken back. Otherwise the second
        // turn would find it already set and prove nothing.
        Qor::mApp::app->quitRequested = false;
    }
}

TEST_F(SessionDialogs, TheAboutBoxShowsTheVersion)
{
    // The test program carries the program's version in its resources.
    session();
    // Way 0 clicks OK, way 1 is Return and way 2 is Escape. The last two come from the dialog's
    // own id and differ only in their code, 1 or 2.
    for (int way = 0; way < 3; ++way) {
        client->showAboutBox();
        aboutBox* d = client->dialogs().kept<aboutBox>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ctlText(*d, aboutBox::kVersionId), "Version 3.2.1");
        // One dialog is open, not two, in each turn: the box closed in the turn before must have
        // left the count.
        EXPECT_EQ(client->dialogs().openCount(), 1u);
        EXPECT_TRUE(Qor::mDialog::hasModalDialog());
        press(d, way == 0 ? aboutBox::kOkId : aboutBox::kDialogId, way == 2 ? 2 : (way == 1 ? 1 : 2));
        EXPECT_EQ(client->dialogs().kept<aboutBox>(), nullptr);
        EXPECT_EQ(client->dialogs().openCount(), 0u);
    }
}

TEST_F(SessionDialogs, AnyActivityAnswersTheIdleWarning)
{
    session();
    auto* w = openLobbyDialog<inactiveTimeOut>(client);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(client->dialogs().kept<inactiveTimeOut>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<inactiveTimeOut>(), w);
    // Time moves on between the opening and the answer, so a last activity equal to the current
    // time can only come from the press.
    testkit::advance(5000);
    press(w, inactiveTimeOut::kOkId);
    EXPECT_EQ(client->dialogs().kept<inactiveTimeOut>(), nullptr);
    EXPECT_EQ(showing<inactiveTimeOut>(), nullptr);
    EXPECT_EQ(client->lastActivity(), Qor::mTimer::getCurTime());
    // Activity in another dialog closes it too.
    openLobbyDialog<inactiveTimeOut>(client);
    // No button is pressed in this half. Opening the about box is enough to count as activity and
    // take the warning away.
    client->showAboutBox();
    EXPECT_EQ(showing<inactiveTimeOut>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<inactiveTimeOut>(), nullptr);
}

Client* cancelledFor = nullptr;
// Takes the place of the cancelling function in the seams and notes the session it was called for,
// so no real transfer is needed.
void noteCancel(Client* s)
{
    cancelledFor = s;
}

TEST_F(SessionDialogs, TheProgressDialogCountsBytesAndCancels)
{
    session();
    auto* d = openLobbyDialog<dlProgress>(client, 1000ul, "Downloading Slots");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(client->dialogs().kept<dlProgress>(), d);
    ASSERT_NE(d->bar(), nullptr);
    EXPECT_EQ(d->getCtl(dlProgress::kBarId), d->bar());
    EXPECT_EQ(ctlText(*d, dlProgress::kLabelId), "Downloading Slots");
    d->setProgress(500);
    EXPECT_EQ(ctlText(*d, dlProgress::kStatusId), "Received 500 of 1000 bytes.");
    // 500 of 1000 bytes fill half of the bar's inner width.
    EXPECT_EQ(d->bar()->filled(), d->bar()->innerWidth() / 2);
    // The total may change while the dialog is open, as when the real size becomes known later.
    // The next status text must use the new one.
    d->setRange(2000);
    d->setProgress(2000);
    EXPECT_EQ(ctlText(*d, dlProgress::kStatusId), "Received 2000 of 2000 bytes.");
    d->setLabel("Connecting to download site...");
    // setLabel() writes to the status line, the one that shows the byte counts, and not to the
    // label given on opening.
    EXPECT_EQ(ctlText(*d, dlProgress::kStatusId), "Connecting to download site...");
    auto saved = seams().cancelDownload;
    seams().cancelDownload = noteCancel;
    press(d, dlProgress::kCancelId);
    // The seam is put back right after the press, before any check, so the replacement is in force
    // for this one press only.
    seams().cancelDownload = saved;
    EXPECT_EQ(cancelledFor, client);
    EXPECT_EQ(client->dialogs().kept<dlProgress>(), nullptr);
    EXPECT_EQ(showing<dlProgress>(), nullptr);
}

TEST_F(SessionDialogs, RemoveDisplayDlgClosesEveryDialogAndClearsItsField)
{
    session();
    openLobbyDialogNL<setDisplay>(false, client);
    openLobbyDialogNL<chatPref>(false, client, nullptr, nullptr, false, false, false, false);
    client->showAboutBox();
    openLobbyDialog<dlProgress>(client, 10ul, nullptr);
    // Opened last on purpose: opening another dialog after it would count as activity and close it
    // before removeDisplayDlg() is reached.
    openLobbyDialog<inactiveTimeOut>(client);
    // The pointers are of unrelated types, so they are cast to void* to fit one list. This first
    // pass makes sure that the dialogs were really open, without which the null checks below would
    // pass for nothing.
    for (void* p : {static_cast<void*>(client->dialogs().kept<setDisplay>()),
                    static_cast<void*>(client->dialogs().kept<chatPref>()),
                    static_cast<void*>(client->dialogs().kept<aboutBox>()),
                    static_cast<void*>(client->dialogs().kept<dlProgress>())})
        EXPECT_NE(p, nullptr);
    client->removeDisplayDlg();
    for (void* p : {static_cast<void*>(client->dialogs().kept<setDisplay>()),
                    static_cast<void*>(client->dialogs().kept<chatPref>()),
                    static_cast<void*>(client->dialogs().kept<aboutBox>()),
                    static_cast<void*>(client->dialogs().kept<dlProgress>()),
                    static_cast<void*>(client->dialogs().kept<inactiveTimeOut>())})
        EXPECT_EQ(p, nullptr);
    EXPECT_EQ(client->dialogs().openCount(), 0u);
    // Looks on the display itself for any dialog of this base class, since clearing the session's
    // fields alone would not prove that the windows are gone.
    EXPECT_EQ(showing<Qor::mDialog2>(), nullptr);
}

} // namespace

} // namespace dlgSession_test_unit
