// Installations in temporary trees, the updater behind a recording hook:
// a package download leads to the updater and the marker wait, then to the
// saved request or the game; lobby updates, failures, cancels, progress;
// package names; the updater's own replacement; rename lists.
#include "runState.h"
#include "sessionKit.h"

#include <filesystem>

#include "dlgHooks.h"
#include "gameModules.h"
#include "httpDownloader.h"
#include "mEvent.h"
#include "updateFlow.h"
#include "updater.h"

namespace updater_test_unit {

using namespace sessionkit;
using testkit::advance;
namespace fs = std::filesystem;

// The arguments of each launch, in order, failed launches included. These records outlive a test,
// so SetUp clears them.
std::vector<std::vector<std::string>> launched;
// What the hook reports back; false plays an updater that does not start.
bool launchWorks = true;
bool recordLaunch(std::vector<std::string> const& args)
{
    launched.push_back(args);
    return launchWorks;
}
// What the waiting-game and statistics hooks were told, in one list, so that their order can be
// checked too.
std::vector<std::string> shown;

// Each test begins with a session that is connected and logged in, with the calls made on the way
// there already cleared, so that a test sees only what it causes itself.
class Updates : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        launched.clear();
        shown.clear();
        launchWorks = true;
        seams().launchUpdater = recordLaunch;
        run().gGameWindows.setWaitingGame = [](Client&, bool w) { shown.push_back(w ? "waiting on" : "waiting off"); };
        seams().statsPage = [](Client&, char const* html) { shown.push_back(std::string("stats ") + html); };
        startRecorded(false);
        client->onConnectionSucceeded(client->connection(), 3, nullptr);
        calls.clear();
    }
    void TearDown() override
    {
        // The real launcher goes back in place before the base fixture tears down.
        seams().launchUpdater = launchUpdater;
        SessionTest::TearDown();
    }
    std::string package(char const* name) { return app.prefsPath(std::string("Downloads/") + name); }
    // Puts the session in the state of a player who asked for game 3 and must first get its
    // package. A failed ASSERT here leaves only this helper, not the test that called it.
    void saveRequest(std::uint32_t version)
    {
        // The record is a temporary that ends with this statement, so the session has to keep a
        // copy of its own to send later.
        client->awaitPackageFor(tag_lobbyRequestGame2{3, const_cast<char*>("Test Game"), version});
        ASSERT_EQ(client->download().request, lobbyMsg::lobbyRequestGame2.wire);
        ASSERT_NE(client->download().savedRequest, nullptr);
    }
    std::vector<std::string> sentOf(char const* prefix)
    {
        std::vector<std::string> out;
        for (auto const& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }
};

// Follows one package through its stages: the download completes, the updater is launched, the
// marker is waited for, and the saved request is sent again.
TEST_F(Updates, APackageForTheRequestedGameIsInstalledThenTheRequestGoesAgain)
{
    Qor::mApp::app->setProfileString("LastPkg", "LastPkg", "Slots");
    // The version comes back in decimal when the request is sent: 0x01020005 is 16777216 + 131072
    // + 5 = 16908293.
    saveRequest(0x01020005);
    client->onDownloadComplete("Slots.Mac.SUI");
    ASSERT_EQ(launched, std::vector<std::vector<std::string>>{{package("Slots.Mac.SUI")}});
    EXPECT_EQ(client->download().installMarker, package("Slots.Mac.txt"));
    EXPECT_TRUE(client->download().updateLaunched);
    // The kind of request is cleared as soon as the updater runs; the saved record stays until it
    // has been sent again.
    EXPECT_EQ(client->download().request, 0u);
    // The marker is polled every 100 ms; nothing goes before it appears.
    advance(300);
    EXPECT_TRUE(sentOf("send 1058").empty());
    testkit::writeFile(package("Slots.Mac.txt"), "installed\n");
    // Time for two polls once the marker exists. The request must have gone exactly once by then,
    // and the wait must be over.
    advance(100);
    advance(100);
    EXPECT_EQ(sentOf("send 1058"), std::vector<std::string>{"send 1058 3 Test Game v16908293"});
    EXPECT_STREQ(Qor::mApp::app->getProfileString("LastPkg", "LastPkg", "x"), "");
    EXPECT_EQ(client->download().installWait, nullptr);
    EXPECT_EQ(client->download().savedRequest, nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"waiting on"});
}

TEST_F(Updates, AHandOverWaitsForItsPackageThenTheGameStarts)
{
    // The test holds a reference of its own to the game's library, which the loop at the end gives
    // back.
    Qor::mModule* game = Qor::mModule::load("foyerly_testgame");
    ASSERT_NE(game, nullptr);
    client->awaitPackageForHandOver("Spindrel", "foyerly_testgame", "slots1", 0x01000000);
    // The hand-over arrives before the package does, so its token has to be kept until the game
    // starts and then reach the game's services.
    client->handOverTo(nullptr, "feedfeedfeedfeedfeedfeedfeedfeed");
    client->onDownloadComplete("Slots.Mac.SUI");
    // An empty marker is enough: it is the file's presence that ends the wait, not its content.
    testkit::writeFile(package("Slots.Mac.txt"), "");
    advance(200);
    ASSERT_NE(client->game().instance, nullptr);
    EXPECT_STREQ(client->game().services.gameServiceName, "Spindrel");
    EXPECT_STREQ(client->game().services.reservationToken, "feedfeedfeedfeedfeedfeedfeedfeed");
    EXPECT_EQ(client->download().request, 0u);
    // The session ends first, so that the game is no longer in use when the loop releases the
    // library until no reference is left.
    endSession();
    while (game->release() > 0) {
    }
}

TEST_F(Updates, LaunchesAndTheirFailures)
{
    // The updater does not start: the player hears it, the request stays.
    launchWorks = false;
    client->awaitPackageForHandOver("Spindrel", "foyerly_testgame", "slots1", 1);
    client->onDownloadComplete("Slots.Mac.SUI");
    EXPECT_EQ(texts, std::vector<std::string>{"message:Failed to launch updater!"});
    // The request stays open after a failed launch and no wait for a marker begins, since no
    // updater is there to write one.
    EXPECT_EQ(client->download().request, lobbyMsg::lobbyGoToGameIx.wire);
    EXPECT_EQ(client->download().installWait, nullptr);

    // A lobby update hands over to the updater and the lobby ends.
    launchWorks = true;
    // The hook records a launch before it reports failure, so the failed one has to be cleared
    // away.
    launched.clear();
    // The quit is queued, not carried out within the call, so the test compares the queue's length
    // and looks at its last event.
    size_t queued = Qor::mEvent::evQueue->size();
    // The file name decides here: the hand-over request from above is still open, but a lobby
    // package goes to the updater with /L and no marker is waited for.
    client->onDownloadComplete("LobbyClient01020304.Mac.SUI");
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"/L", package("LobbyClient01020304.Mac.SUI")}}));
    ASSERT_EQ(Qor::mEvent::evQueue->size(), queued + 1);
    auto const* quit = dynamic_cast<Qor::mSysEvent const*>(Qor::mEvent::evQueue->back());
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->type, Qor::mSysEvent::seQuit);
}

TEST_F(Updates, FailedDownloads)
{
    // No download host: every fetch fails at once, which shows the fallback.
    lobbyClientNS::run().http.setDownloadHost("");
    saveRequest(5);
    // The name is that of a patch, so the session tries the full Slots.Mac.SUI next. The message
    // therefore names that file and gives the error of the second attempt, not the one passed in
    // here.
    client->onDownloadFailed("Slots12031205.Mac.SUI", "Unrecoverable error.\n");
    EXPECT_EQ(texts, std::vector<std::string>{
                         "message:There is no download server set up for this program.\n File that was to be "
                         "downloaded was: \"Slots.Mac.SUI\".\nPlease select another game or try again. You can also "
                         "visit the Tavrel web site to download the most current version of this game."});
    EXPECT_EQ(client->download().request, 0u);
    EXPECT_EQ(client->download().savedRequest, nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"waiting off"});

    // A lobby patch falls back to the full lobby package; when that fails
    // too, the lobby starts over after its message.
    texts.clear();
    Qor::mApp::app->setProfileString("Lobby", "downloadSite", "example.test");
    // The session reads the site from the run, not from the profile, so the changed setting has to
    // be loaded again before the message can name it.
    readDownloadSettings(run());
    client->onDownloadFailed("LobbyClient0102.Mac.SUI", "first\n");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "message:You need an updated lobby program, but the automatic update failed with error:\n"
              "There is no download server set up for this program.\n\nPlease check example.test for a "
              "newer version.\nThis application will restart after you close this message box.\n File "
              "that was to be downloaded was: \"LobbyClientNew.Mac.SUI\".");
    Client* before = client;
    // Past the half second that a restart waits.
    advance(600);
    EXPECT_NE(client, before);
}

TEST_F(Updates, CancelsStatisticsAndProgress)
{
    // A cancelled game download only leaves the waiting state.
    saveRequest(1);
    // A null name stands for a cancelled download. What follows depends on the open request: a
    // game request is dropped, while the cancelled lobby update at the end of this test starts the
    // lobby over.
    client->onDownloadComplete(nullptr);
    EXPECT_EQ(client->download().request, 0u);
    EXPECT_EQ(client->download().savedRequest, nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"waiting off"});

    // Progress goes to the lobby server, as a share of the size.
    struct {
        unsigned long request;
        char const* file;
        // The share is rounded to the nearest percent: 1 of 3 gives 33, and 999 of 1000 gives 100,
        // not 99. A size of 0 gives 0 whatever has been received, so nothing is divided by it.
        unsigned long size, received;
        std::string sent;
    } const cases[] = {
        {lobbyMsg::lobbyGoToGameIx.wire, "Slots.Mac.SUI", 3, 1, "send 1032 slots1 33"},
        {lobbyMsg::lobbyRequestGame2.wire, "Slots.Mac.SUI", 1000, 999, "send 1032 ~ 100"},
        {lobbyMsg::lobbyNeedUpgrade.wire, "LobbyClient01020304.Mac.SUI", 0, 500, "send 1032 ~ 0"},
    };
    for (auto const& c : cases) {
        // The lobby update case also starts from a saved game request; it is onDownloadBegins that
        // turns the request into an upgrade, going by the file's name.
        if (c.request == lobbyMsg::lobbyGoToGameIx.wire)
            client->awaitPackageForHandOver("Spindrel", "foyerly_testgame", "slots1", 1);
        else
            saveRequest(1);
        client->onDownloadBegins(c.file, c.size);
        ASSERT_EQ(client->download().request, c.request);
        calls.clear();
        client->onDownloadChunk(c.file, c.received);
        EXPECT_EQ(sentOf("send 1032"), std::vector<std::string>{c.sent});
    }

    // A statistics page goes to its window; one that cannot be read says so.
    shown.clear();
    client->awaitStatsPage();
    testkit::writeFile(package("LastStats.htm"), "<p>ann</p>");
    client->onDownloadComplete("LastStats.htm");
    // With the page gone from disk the second completion has nothing to read, and a built-in error
    // page goes to the same window.
    fs::remove(package("LastStats.htm"));
    client->onDownloadComplete("LastStats.htm");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "stats <p>ann</p>");
    // Only the start of the error page is compared, so the text after it may change freely.
    EXPECT_EQ(shown[1].rfind("stats <html>\n<body>\n<p><b>Sorry, but we had an error</b></p>", 0), 0u);

    // A cancelled lobby update starts the lobby over.
    client->onDownloadBegins("LobbyClient01020304.Mac.SUI", 0);
    ASSERT_EQ(client->download().request, lobbyMsg::lobbyNeedUpgrade.wire);
    Client* before = client;
    client->onDownloadComplete(nullptr);
    advance(600);
    EXPECT_NE(client, before);
}

TEST(PackageNames, PatchesAndLobbyUpdates)
{
    // A patch name has eight decimal digits right before its first dot and at least one character
    // before them; the full package is the name without the digits. The colon case guards the
    // digit test, as ':' is the character right after '9'. A leading dot fails because nothing
    // comes before it.
    struct {
        char const* file;
        bool patch;
        char const* full;
    } const cases[] = {
        {"Slots01020003.Mac.SUI", true, "Slots.Mac.SUI"},
        {"S12345678.Mac.SUI", true, "S.Mac.SUI"},
        {"12345678.Mac.SUI", false, ""},
        {"Slots0102000a.Mac.SUI", false, ""},
        {"Slots01020003", false, ""},
        {".Slots01020003.SUI", false, ""},
        {"", false, ""},
        {"Slots0102:003.Mac.SUI", false, ""},
    };
    for (auto const& c : cases) {
        std::string full;
        EXPECT_EQ(wasUpdater(c.file, full), c.patch) << c.file;
        // The full name is compared only for patches; what a refused name leaves in the string is
        // not laid down here.
        if (c.patch) {
            EXPECT_EQ(full, c.full);
        }
    }
    // LobbyClient may stand anywhere in the name, but its case counts. A null name is allowed and
    // is no lobby update.
    EXPECT_TRUE(isLobbyUpdate("LobbyClientNew.Mac.SUI"));
    EXPECT_TRUE(isLobbyUpdate("KivoLobbyClient1.SUI"));
    EXPECT_FALSE(isLobbyUpdate("lobbyclient.SUI"));
    EXPECT_FALSE(isLobbyUpdate(nullptr));
    // The marker sits beside the package, with only the last extension changed, so Mac stays in
    // the name.
    EXPECT_EQ(installMarker("/d/Slots.Mac.SUI"), "/d/Slots.Mac.txt");
}

// A bare directory tree without a session, made anew for each test and removed after it.
class InstallTree : public ::testing::Test {
protected:
    void SetUp() override { root = testkit::makeTempDir("qvinstall"); }
    void TearDown() override { fs::remove_all(root); }
    std::string at(std::string const& rel) const { return root + "/" + rel; }
    std::string root;
};

TEST_F(InstallTree, TheUpdaterReplacesItself)
{
    testkit::writeFile(at("Updater"), "old");
    testkit::writeFile(at("newUpd"), "new");
    checkUpdaterUpdate(root);
    EXPECT_EQ(testkit::readFile(at("Updater")), "new");
    EXPECT_FALSE(fs::exists(at("newUpd")));
    // With no newUpd left the second call must change nothing, so the check can be made at every
    // start.
    checkUpdaterUpdate(root);
    EXPECT_EQ(testkit::readFile(at("Updater")), "new");
}

TEST_F(InstallTree, RenameLists)
{
    // The ending shared by the error texts in this table.
    std::string const reinstall = ". Please restart your system and run the updater again.";
    struct {
        char const* what;
        // One entry is read from a list: in the CRLF case the second line has no equals sign and
        // does no harm, and the carriage return does not become part of the target's name.
        std::string list; // "" for no list file
        // The refused paths still get a source file, so the refusal must come from the check of
        // the name and not from a missing file. Games//new.SUI, for one, would open the file if it
        // were let through.
        std::vector<std::string> files;
        std::string error; // "" when it works
    } const cases[] = {
        {"no target", "Games/new.SUI=Games/slots.SUI", {"Games/new.SUI"}, ""},
        {"CRLF", "Games/new.SUI=Games/slots.SUI\r\nignored", {"Games/new.SUI"}, ""},
        {"missing list", "", {}, "Installer Error: the file ren1.ren could not be opened" + reinstall},
        {"no equals",
         "Games/new.SUI",
         {},
         "Installer Error: the file ren1.ren contains invalid information" + reinstall},
        {"empty target",
         "Games/new.SUI=",
         {},
         "Installer Error: the file ren1.ren contains invalid information" + reinstall},
        {"climbs out",
         "../x=Games/slots.SUI",
         {"../x"},
         "Installer Error: the file ren1.ren contains invalid information" + reinstall},
        {"absolute",
         "Games/new.SUI=/etc/passwd",
         {"Games/new.SUI"},
         "Installer Error: the file ren1.ren contains invalid information" + reinstall},
        {"empty part",
         "Games//new.SUI=Games/slots.SUI",
         {"Games/new.SUI"},
         "Installer Error: the file ren1.ren contains invalid information" + reinstall},
        {"no source",
         "Games/gone.SUI=Games/slots.SUI",
         {},
         "Installer Error: the file Games/gone.SUI could not be found" + reinstall},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A list that fails may stay on disk, so each case starts from an empty tree with just the
        // Lobby folder.
        fs::remove_all(root);
        fs::create_directories(at("Lobby"));
        if (!c.list.empty())
            testkit::writeFile(at("Lobby/ren1.ren"), c.list);
        for (auto const& f : c.files)
            testkit::writeFile(at(f), "bytes");
        std::string error;
        // The result and the text go together: the text stays empty when the list works and is
        // filled in when it does not.
        EXPECT_EQ(handleRename(root, "ren1.ren", error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(testkit::readFile(at("Games/slots.SUI")), "bytes");
            // A list that worked is removed, so it cannot run again at the next scan.
            EXPECT_FALSE(fs::exists(at("Lobby/ren1.ren")));
        }
    }
}

TEST_F(InstallTree, BackupsOfWhatAListReplaces)
{
    fs::create_directories(at("Lobby"));
    testkit::writeFile(at("Lobby/ren1.ren"), "new.SUI=slots.SUI\n");
    testkit::writeFile(at("new.SUI"), "new");
    testkit::writeFile(at("slots.SUI"), "old");
    // A backup name taken by something that cannot be replaced: the next.
    testkit::writeFile(at("slots.SUI.bak/keep"), "x");
    std::string error;
    // The file under slots.SUI.bak makes that name a directory that is not empty, so the old
    // package cannot be moved onto it and goes to slots.SUI.bak.bak.
    ASSERT_TRUE(handleRename(root, "ren1.ren", error)) << error;
    EXPECT_EQ(testkit::readFile(at("slots.SUI")), "new");
    EXPECT_EQ(testkit::readFile(at("slots.SUI.bak.bak")), "old");

    // Every backup name up to 200 characters taken.
    testkit::writeFile(at("Lobby/ren1.ren"), "new.SUI=slots.SUI\n");
    testkit::writeFile(at("new.SUI"), "newer");
    // The backup made above is a plain file and has to go before the loop can make a directory of
    // that name.
    fs::remove(at("slots.SUI.bak.bak"));
    // The 200 characters count the whole path with the temporary root, and each round adds four.
    for (std::string bak = at("slots.SUI.bak"); bak.size() <= 200; bak += ".bak")
        testkit::writeFile(bak + "/keep", "x");
    EXPECT_FALSE(handleRename(root, "ren1.ren", error));
    EXPECT_EQ(error,
              "Installer Error: the file slots.SUI could not be backed up. Please free some space on your "
              "hard drive and run the updater again.");
    // Without a backup nothing is replaced: the package from the first list is still in place, not
    // the newer one.
    EXPECT_EQ(testkit::readFile(at("slots.SUI")), "new");
}

// A rename list begins with ren and ends in .ren, in either case of letters. Nothing need stand
// between the two, but they may not overlap: .ren alone is too short.
TEST(RenameListNames, Recognised)
{
    EXPECT_TRUE(isRenameList("Ren.REN"));
    EXPECT_TRUE(isRenameList("ren1.ren"));
    EXPECT_FALSE(isRenameList(".ren"));
    EXPECT_FALSE(isRenameList("ren"));
    EXPECT_FALSE(isRenameList("xren1.ren"));
    EXPECT_FALSE(isRenameList("list.ren"));
}

} // namespace updater_test_unit
