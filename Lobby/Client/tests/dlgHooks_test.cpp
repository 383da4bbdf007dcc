// The hooks of the session's downloads and of a game's start and end, with
// the lobby dialogs behind them.
#include <gtest/gtest.h>

#include <memory>

#include "dialogKit.h"
#include "dlgGroup.h"
#include "dlgHooks.h"
#include "dlgSession.h"
#include "gameModules.h"
#include "mModule.h"
#include "runState.h"
#include "updateFlow.h"

namespace dlgHooks_test_unit {

using namespace lobbyClientNS;

namespace {

class Hooks : public dialogkit::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // This comes after the base SetUp, which puts the dialog source and the recording display
        // in place for the dialogs the hooks open.
        useLobbyDialogs(run(), seams());
    }
};

// The program starts with the lobby's dialogs behind every hook, before
// anything points them there (each test runs in a process of its own).
class DefaultHooks : public dialogkit::DialogTest {};

// Nothing here calls useLobbyDialogs, so the dialogs that open show what run() and seams() hold
// from the start.
TEST_F(DefaultHooks, AreTheLobbysDialogs)
{
    session();
    client->onConnectionBegins("Slots.pkg");
    EXPECT_NE(client->dialogs().kept<dlProgress>(), nullptr);
    EXPECT_TRUE(run().gGameWindows.showGameEndDialog(*client, gameEndDialog::askReconnect));
    EXPECT_NE(showing<askReconnectDlg>(), nullptr);
    seams().statsPage(*client, "<p>page</p>"); // no statistics window: nothing to show it in
    run().gGameWindows.displayDialog(*client, true, false);
    EXPECT_NE(client->dialogs().kept<setDisplay>(), nullptr);
}

// The status text follows the session's calls in order: the connection first, then a download of
// 4000 bytes, then a chunk of 1000, which reads as 1000 of 4000.
TEST_F(Hooks, ADownloadShowsItsProgressAndTheNextOneOpensAgain)
{
    session();
    client->onConnectionBegins("Slots.pkg");
    ASSERT_NE(client->dialogs().kept<dlProgress>(), nullptr);
    EXPECT_EQ(ctlText(*client->dialogs().kept<dlProgress>(), dlProgress::kStatusId), "Connecting to download site...");
    client->onDownloadBegins("Slots.pkg", 4000);
    client->onDownloadChunk("Slots.pkg", 1000);
    EXPECT_EQ(ctlText(*client->dialogs().kept<dlProgress>(), dlProgress::kStatusId), "Received 1000 of 4000 bytes.");
    // The player cancels: the dialog goes, and a later download shows one again.
    dlProgress* d = client->dialogs().kept<dlProgress>();
    auto saved = seams().cancelDownload;
    // The replacement answers the cancel at once by reporting the download complete with null, so
    // the dialog is closed from within its own button event and d may not be used once the press
    // returns. The saved hook goes back before the next download.
    seams().cancelDownload = [](Client* s) { s->onDownloadComplete(nullptr); };
    press(d, dlProgress::kCancelId);
    seams().cancelDownload = saved;
    EXPECT_EQ(client->dialogs().kept<dlProgress>(), nullptr);
    EXPECT_EQ(count<dlProgress>(), 0);
    client->onConnectionBegins("Slots.pkg");
    EXPECT_NE(client->dialogs().kept<dlProgress>(), nullptr);
}

// Each hook acts for the session that calls it: a session beside the
// running one gets its own dialogs, and the running one none of them.
TEST_F(Hooks, EachOpensTheDialogsOfTheSessionThatAsks)
{
    struct {
        char const* what;
        void (*act)(Client&);
        bool (*shows)(Client&);
    } const cases[] = {
        {"download progress", [](Client& s) { s.onConnectionBegins("Slots.pkg"); },
         [](Client& s) { return s.dialogs().kept<dlProgress>() != nullptr; }},
        {"display settings", [](Client& s) { s.run().gGameWindows.displayDialog(s, true, false); },
         [](Client& s) { return s.dialogs().kept<setDisplay>() != nullptr; }},
        {"chat preferences",
         [](Client& s) {
             s.run().gGameWindows.chatPrefDialog(s, true, false, nullptr, nullptr, false, false, false, false);
         },
         [](Client& s) { return s.dialogs().kept<chatPref>() != nullptr; }},
        {"the question after a game, in the session's list of open dialogs",
         [](Client& s) { s.run().gGameWindows.showGameEndDialog(s, gameEndDialog::askReconnect); },
         [](Client& s) { return s.dialogs().openCount() == 1; }},
    };
    // The session under test is the one made inside the loop; this one is there to show that none
    // of the dialogs lands with it.
    Client* running = session();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        sessionkit::recordingNet::recordNext();
        // Each pass builds a new session on the same program and seams. Its list of dialogs starts
        // empty, so an openCount() of 1 means the dialog just opened.
        auto beside = std::make_unique<Client>(program(), seams(), "Bob", "pw", true, nullptr, "");
        c.act(*beside);
        EXPECT_TRUE(c.shows(*beside));
        EXPECT_FALSE(c.shows(*running));
        // Ending the second session must leave the client pointer on the running one.
        beside.reset();
        EXPECT_EQ(client, running);
    }
}

TEST_F(Hooks, AGameStartClosesTheSessionDialogsAndItsEndAsks)
{
    session();
    openLobbyDialog<getConfirmation>(client, nullptr);
    openLobbyDialog<inactiveTimeOut>(client);
    showSystemMessage(client, "hello");
    // closeLobbyDialogs takes away the three dialogs opened above. The display and chat dialogs,
    // which a game can also open, are taken away by closeGameWindows further down.
    run().gGameWindows.closeLobbyDialogs(*client);
    EXPECT_EQ(client->dialogs().kept<getConfirmation>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<inactiveTimeOut>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<systemMessage>(), nullptr);
    EXPECT_EQ(showing<Qor::mDialog2>(), nullptr);

    run().gGameWindows.displayDialog(*client, true, true);
    run().gGameWindows.chatPrefDialog(*client, true, false, nullptr, nullptr, false, false, false, false);
    EXPECT_NE(client->dialogs().kept<setDisplay>(), nullptr);
    EXPECT_NE(client->dialogs().kept<chatPref>(), nullptr);
    run().gGameWindows.closeGameWindows(*client);
    EXPECT_EQ(client->dialogs().kept<setDisplay>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<chatPref>(), nullptr);

    EXPECT_TRUE(run().gGameWindows.showGameEndDialog(*client, gameEndDialog::askReconnect));
    EXPECT_NE(showing<askReconnectDlg>(), nullptr);
    EXPECT_TRUE(run().gGameWindows.showGameEndDialog(*client, gameEndDialog::tellMigrate));
    ASSERT_NE(showing<tellMigrateDlg>(), nullptr);
    EXPECT_EQ(showing<tellMigrateDlg>()->getId(), tellMigrateDlg::kAfterGameDialogId);
    // With this source the question cannot open, and the hook tells its caller so by returning
    // false.
    seams().lobbyDlgSource = lobbykit::noDialogs;
    EXPECT_FALSE(run().gGameWindows.showGameEndDialog(*client, gameEndDialog::askReconnect));
}

// A real game module's end through the session: the lobby's own dialogs
// ask, and the lobby waits for the player's answer instead of reconnecting.
TEST_F(Hooks, AGamesEndOpensTheLobbysQuestionOrNotice)
{
    Qor::mModule* module = Qor::mModule::load("foyerly_testgame");
    ASSERT_NE(module, nullptr);
    // The entry points are looked up by name and nothing checks their types, so these casts have
    // to match the module's functions exactly.
    auto setMode = reinterpret_cast<void (*)(int)>(module->getEntryPoint("testgame_setMode"));
    auto endGame = reinterpret_cast<void (*)()>(module->getEntryPoint("testgame_end"));
    setMode(0);
    struct {
        char const* what;
        bool seat, migration;
        bool asks, tells;
    } const cases[] = {
        {"a seat kept", true, false, true, false},
        {"a migration", false, true, false, true},
        {"neither", false, false, false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        session();
        client->startChildGame("foyerly_testgame", "Spindrel");
        ASSERT_NE(client->game().instance, nullptr);
        testkit::advance(2);
        // The services are called before the game ends because the session chooses by what they
        // left: a reservation brings the question, a migration the notice, and neither of them a
        // reconnect.
        if (c.seat)
            services::setReservationString("seat|4|");
        if (c.migration)
            services::migrateUser("10.0.0.2", "9001", "ticket");
        endGame();
        EXPECT_EQ(showing<askReconnectDlg>() != nullptr, c.asks);
        EXPECT_EQ(count<tellMigrateDlg>(), c.tells ? 1 : 0);
        if (c.tells) {
            EXPECT_EQ(showing<tellMigrateDlg>()->getId(), tellMigrateDlg::kAfterGameDialogId);
        }
        // A reconnect may be pending only when no dialog opened; one pending beside a dialog would
        // go ahead without the player's answer.
        EXPECT_EQ(client->reconnectPending(), !c.asks && !c.tells);
        testkit::advance(2);
        // The session ends before the display is cleared, in the order TearDown uses too, and the
        // next case then opens a session of its own.
        sessionkit::endSession();
        shown.clear();
    }
    // release returns the number of uses left, so the loop repeats until the module has none.
    while (module->release() > 0) {
    }
}

// A game's chat-preferences service hands the dialog its own callback and
// flags: the first form two flags and the first callback, the second form
// four flags and the second callback.
struct heard {
    int level = -1, calls = 0;
    bool flag1 = false, flag2 = false;
};
// The callbacks below are lambdas without captures, so they leave what they hear in this global.
heard gHeard;

TEST_F(Hooks, AGamesChatPreferencesCallTheGamesCallbackWithItsFlags)
{
    session();
    gHeard = {};
    // The old count is read before the assignment replaces the whole struct, so a callback called
    // twice would show as 2.
    services::doChatPrefDialog(true, true, true, [](int level, bool f1) {
        gHeard = {level, gHeard.calls + 1, f1, false};
    });
    ASSERT_NE(client->dialogs().kept<chatPref>(), nullptr);
    EXPECT_TRUE(client->dialogs().kept<chatPref>()->getCtl(chatPref::kOption1)->isVisible());
    EXPECT_FALSE(client->dialogs().kept<chatPref>()->getCtl(chatPref::kOption2)->isVisible());
    // With kEverybody selected, apply reports level 2 and hands back the flag given in the call
    // above.
    client->dialogs().kept<chatPref>()->getCtl(chatPref::kEverybody)->setSelected(true);
    client->dialogs().kept<chatPref>()->apply();
    EXPECT_EQ(gHeard.calls, 1);
    EXPECT_EQ(gHeard.level, 2);
    EXPECT_TRUE(gHeard.flag1);
    // A false first argument closes the open dialog instead of showing one, and the null callback
    // is not needed for that.
    services::doChatPrefDialog(false, false, false, nullptr);
    EXPECT_EQ(client->dialogs().kept<chatPref>(), nullptr);

    gHeard = {};
    // The callback has to hear false for its first flag and true for its second; as they differ, a
    // swapped pair would be noticed.
    services::doChatPrefDialogExNL(true, true, false, true, true, [](int level, bool f1, bool f2) {
        gHeard = {level, gHeard.calls + 1, f1, f2};
    });
    ASSERT_NE(client->dialogs().kept<chatPref>(), nullptr);
    EXPECT_TRUE(client->dialogs().kept<chatPref>()->getCtl(chatPref::kOption2)->isVisible());
    client->dialogs().kept<chatPref>()->apply();
    EXPECT_EQ(gHeard.calls, 1);
    EXPECT_FALSE(gHeard.flag1);
    EXPECT_TRUE(gHeard.flag2);
}

} // namespace

} // namespace dlgHooks_test_unit
