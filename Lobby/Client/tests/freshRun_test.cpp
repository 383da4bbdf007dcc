// A fresh run starts with none of the previous run's values: each value a
// run keeps is made through the program's own operation, then a new run
// begins and finds it gone (its windows closed, its settings read anew).
#include "loginDialog.h"
#include "lobbyKit.h"
#include "runState.h"

#include <functional>

#include "httpDownloader.h"
#include "mApp.h"
#include "packageInfo.h"
#include "splash.h"

namespace freshRun_test_unit {

using namespace lobbykit;

namespace {

// Takes the text by value because the parser wants a pointer to a string it may change. Each call
// gives it a copy of its own.
void parse(std::string line)
{
    processCmdLineArg(&line);
}

// The options of the run in force, looked up anew after each fresh run.
cmdLineOptions& opts()
{
    return cmdLine();
}

// This hook and the next do nothing. Only their addresses matter: a run that still holds one of
// them has kept the previous run's hooks.
void noWait(Client&, bool) {}
void noOpen(Client&, char const*) {}

// One value a run can keep. `make` sets it in the run in force and `held` tells whether that run
// has it. `held` is asked both before and after the change of run, so it must look the run up on
// each call and not hold on to a reference.
struct kept {
    char const* what;
    std::function<void()> make;
    std::function<bool()> held;
};

class FreshRun : public LobbyTest {
protected:
    std::vector<kept> values()
    {
        // Worked out here and captured by value below, because the functions are called after
        // values() has returned and its locals are gone.
        std::string const unreadableSplash = app.prefsPath(kSplashPath);
        return {
            {"collected arguments", [] { collectCmdLineArg("/q"); }, [] { return opts().g_cmdLine != nullptr; }},
            {"parsing begun",
             [] {
                 // The event goes through a handler made for this call only, so `appHandler` of
                 // the run is not set along the way and remains a separate row.
                 myEvHandler h;
                 h.onSysEvent(Qor::mSysEvent(static_cast<Qor::mSysEvent::sysEventType>(kCmdLineComplete), nullptr));
             },
             [] { return opts().noMoreCmdLineArgs; }},
            {"/u= /s", [] { parse("/u=Ann /s"); }, [] { return opts().clP != nullptr; }},
            {"/g=", [] { parse("/g=Vorsk"); }, [] { return opts().g_gameName != nullptr; }},
            {"/r=", [] { parse("/r=seat"); }, [] { return opts().g_reservationID[0] != 0; }},
            {"/k=", [] { parse("/k=ticket"); }, [] { return !opts().gAuthTicket.empty(); }},
            {"/m=", [] { parse("/m=lobby7"); }, [] { return !opts().gOwningLobby.empty(); }},
            {"/kivo", [] { parse("/kivo /u=Ann /p=pw"); },
             [] { return opts().doKIVO || !opts().gUserName.empty() || !opts().gPassword.empty(); }},
            {"/v=", [] { parse("/v=10.0.0.1"); }, [] { return opts().setServer || opts().serverURL[0]; }},
            {"/t=", [] { parse("/t=9100"); }, [] { return opts().setPort || opts().serverPort[0]; }},
            {"/q", [] { parse("/q"); }, [] { return opts().g_Quiet; }},
            {"/tulkd", [] { parse("/tulkd"); }, [] { return opts().doTULK || opts().noPICO; }},
            {"media centre", [] { opts().gWinMediaCenter = true; }, [] { return opts().gWinMediaCenter; }},
            {"login screen", [] { askOnline(); },
             [] { return run().conline || run().loginBg || run().bigBox || loginBigBox(); }},
            {"login under way", [] { run().pendingLoginName = "Ann"; }, [] { return !run().pendingLoginName.empty(); }},
            {"splash",
             [unreadableSplash] {
                 // The file exists but cannot be read as an archive. The start event must then
                 // still leave splash state in the run, which is what the row checks.
                 testkit::writeFile(unreadableSplash, "not an archive");
                 myEvHandler h;
                 h.onSysEvent(Qor::mSysEvent(Qor::mSysEvent::seStarted, nullptr));
             },
             [] { return run().spl || run().splashUp || !run().splashList.empty() || !run().scanBase.empty(); }},
            {"scan without the program's folder", [] { run().gScanAppFolder = false; },
             [] { return !run().gScanAppFolder; }},
            {"game windows hooks", [] { run().gGameWindows.setWaitingGame = noWait; },
             [] { return run().gGameWindows.setWaitingGame == noWait; }},
            {"download progress hooks", [] { run().gDownloadProgress.open = noOpen; },
             [] { return run().gDownloadProgress.open == noOpen; }},
            {"a game's failure text", [] { services::setFailureMessage("no tables"); },
             [] { return run().failureMsg.has_value(); }},
            {"smiley pictures", [] { loadSmileys(run().smileys); },
             [] { return run().smileys.users != 0 || smileyByName(run().smileys, "smiley3") != nullptr; }},
            {"button title font", [] { run().buttonFnt = Qor::mFont2::create(1, 9, 800, 1000); },
             [] { return run().buttonFnt != nullptr; }},
            {"display confirmation without the lobby", [] { run().mrc.setWithoutLobby(true); },
             [] { return run().mrc.withoutLobby(); }},
            {"event handler", [] { run().appHandler = new myEvHandler; }, [] { return run().appHandler != nullptr; }},
            {"download host", [] { lobbyClientNS::run().http.setDownloadHost("127.0.0.1:9"); },
             [] { return !lobbyClientNS::run().http.getDownloadHost().empty(); }},
            {"transfer limit", [] { lobbyClientNS::run().http.setTransferLimit(5000); },
             [] { return lobbyClientNS::run().http.getTransferLimit() != hdownloader::kDefaultTransferLimit; }},
            {"HTTP downloads",
             [] {
                 // The host is set again here because the fresh run before this row has dropped
                 // it. It is a loopback address, so the test asks no outside server.
                 lobbyClientNS::run().http.setDownloadHost("127.0.0.1:9");
                 lobbyClientNS::run().http.append("Lobby/Buttons.SUI", nullptr, true, nullptr);
             },
             [] {
                 // The file may still wait in the queue or already be the current download, and
                 // either one counts as kept.
                 return lobbyClientNS::run().http.queueHead() != nullptr ||
                        lobbyClientNS::run().http.currDownload() != nullptr;
             }},
            {"a reservation held", [] { Client::saveReservationString("seat", "Ann"); },
             [] { return heldReservation() != nullptr || run().reservationRefresh != nullptr; }},
            {"the lobby not found", [] { run().locateFailureTold = run().fetchServerLocations = true; },
             [] { return run().locateFailureTold || run().fetchServerLocations; }},
            {"settings read once",
             [] {
                 // The profile belongs to the application and outlasts the run. So the test values
                 // are written, read once into the run, and then replaced in the profile.
                 Qor::mApp::app->setProfileString("Lobby", "statsHost", "stats.test:80");
                 Qor::mApp::app->setProfileString("Lobby", "downloadSite", "example.test");
                 readDownloadSettings(run());
                 // From here on the test values exist only in what the run remembers. As long as
                 // `held` still sees them the run has not read again; a fresh run finds the values
                 // written here and reports false.
                 Qor::mApp::app->setProfileString("Lobby", "statsHost", "");
                 Qor::mApp::app->setProfileString("Lobby", "downloadSite", "the Tavrel web site");
             },
             [] { return !statsHost(run()).empty() || std::string(downloadSite(run())) != "the Tavrel web site"; }},
        };
    }
};

TEST_F(FreshRun, StartsWithNoneOfThePreviousRunsValues)
{
    // The list is built once and used across many runs, which works because its functions look up
    // the run only when called.
    for (kept const& v : values()) {
        SCOPED_TRACE(v.what);
        // Each row starts from a fresh run too, so a value left by the row before cannot make this
        // one look held.
        sessionkit::endSession();
        v.make();
        // Proves that the value was really set. Without it a `make` that did nothing would let the
        // final check pass.
        ASSERT_TRUE(v.held()) << "the run keeps it";
        sessionkit::endSession();
        EXPECT_FALSE(v.held()) << "a fresh run still holds it";
    }
}

// The display's layers, not counting the places a deleted layer leaves
// until the next drawing.
int layersShown()
{
    int n = 0;
    for (Qor::mLayer* l = Qor::mApp::display->getFirstChild(); l; l = l->getNext())
        if (!dynamic_cast<Qor::placeHolderSprite*>(l))
            ++n;
    return n;
}

// The run's windows close with it: the login screen and the splash leave
// the display.
TEST_F(FreshRun, ClosesThePreviousRunsWindows)
{
    // Begins with a fresh run so that the count taken next holds no window left by an earlier run,
    // only layers that belong to the display anyway.
    startFreshRun();
    int const before = layersShown();
    testkit::writeFile(app.prefsPath(kSplashPath), "not an archive");
    myEvHandler h;
    // The start event brings up the splash and askOnline() the login screen. Both are checked to
    // be there, or the comparison at the end would compare two displays that never changed.
    h.onSysEvent(Qor::mSysEvent(Qor::mSysEvent::seStarted, nullptr));
    askOnline();
    ASSERT_NE(run().spl, nullptr);
    ASSERT_NE(run().conline, nullptr);
    EXPECT_GT(layersShown(), before);
    startFreshRun();
    // Compared with the count from before and not with zero, since other layers may rightly stay
    // on the display.
    EXPECT_EQ(layersShown(), before);
}

} // namespace

} // namespace freshRun_test_unit
