// The start-up scan of the Lobby folders and the splash it finds: played
// when listed, gone after seven seconds or at a release or a key, and the
// login it starts unless the program is quitting.
#include <gtest/gtest.h>

#include <filesystem>

#include "lobbyKit.h"
#include "msaWriter.h"
#include "program.h"
#include "runState.h"
#include "splash.h"

namespace splash_test_unit {

using namespace lobbyClientNS;

namespace {

// An archive animation of one 30 x 10 picture shown by one frame.
std::string splashArchive()
{
    msa::control c;
    c.width = 30;
    c.height = 10;
    msa::frame f;
    f.entries = {{1, 0, 0}};
    c.frames = {f};
    msa::bytes blob = c.write();
    std::vector<suikit::entry> e;
    e.emplace_back(std::uint16_t(12), 0, 0, 0, suikit::Bytes(blob.begin(), blob.end()));
    suikit::Bytes px;
    // One 16-bit value for each pixel, 300 in all, to match the 30 x 10 given with the picture's
    // entry below.
    for (int k = 0; k < 30 * 10; ++k)
        suikit::le16(px, 0x1234);
    e.emplace_back(std::uint16_t(1), 0, 30, 10, suikit::payload(px));
    suikit::Bytes b = suikit::build(e);
    return std::string(b.begin(), b.end());
}

class Splash : public lobbykit::LobbyTest {
protected:
    void SetUp() override { LobbyTest::SetUp(); }
    // Feeds the started event to a handler that lives only for this call. What the start leaves
    // behind is read from run() and program(), so a test can use a new handler for each event.
    void start()
    {
        myEvHandler h;
        h.onSysEvent(Qor::mSysEvent(Qor::mSysEvent::seStarted, nullptr));
    }
    // Has to come before start(), since the scan made at the started event is what lists the file.
    void placeSplash(std::string const& rel = kSplashPath) { testkit::writeFile(app.prefsPath(rel), splashArchive()); }
};

TEST_F(Splash, AListedSplashPlaysCentredForSevenSeconds)
{
    placeSplash();
    // A second splash file in the other scanned folder: the list must still hold one entry after
    // the start.
    testkit::writeFile(app.appSupportPath("Lobby/TAVRELSPLASHCOMP.msa"), "x");
    start();
    EXPECT_EQ(run().splashList.size(), 1u);
    ASSERT_NE(run().spl, nullptr);
    EXPECT_TRUE(run().splashUp);
    ASSERT_NE(run().spl->anim(), nullptr);
    // The middle of an 800 x 600 area: (800 - 30) / 2 = 385 and (600 - 10) / 2 = 295.
    EXPECT_EQ(run().spl->getBounds(), Qor::mRect<short>(385, 295, 30, 10));
    // The two steps bracket the seven seconds: still up at 6999 ms, gone by 7001 ms. The login
    // must not be asked for until the splash goes.
    testkit::advance(6999);
    EXPECT_NE(run().spl, nullptr);
    EXPECT_EQ(sessionkit::asks, 0);
    testkit::advance(2);
    EXPECT_EQ(run().spl, nullptr);
    EXPECT_FALSE(run().splashUp);
    EXPECT_EQ(sessionkit::asks, 1);
    EXPECT_TRUE(program().loginAsked());
}

TEST_F(Splash, AReleaseOrAKeyDismissesItAndStartsTheLogin)
{
    placeSplash();
    struct {
        char const* way;
        void (*dismiss)();
    } const cases[] = {
        {"mouse",
         [] {
             run().spl->handleMouse(Qor::mMouseEvent(Qor::mMouseEvent::meLeftUp, Qor::mEvent::mbNone,
                                                     Qor::mEvent::kqNone, 5, 5, false, run().spl));
         }},
        {"key",
         [] {
             myEvHandler h;
             h.onKbdEvent(Qor::mKbdEvent(true, true, Qor::mKbdEvent::vkSpace, Qor::mEvent::kqNone, 0, nullptr));
             // The first key event leaves the splash up; the second, which differs only in its
             // second flag, takes it down.
             ASSERT_NE(run().spl, nullptr);
             h.onKbdEvent(Qor::mKbdEvent(true, false, Qor::mKbdEvent::vkSpace, Qor::mEvent::kqNone, 0, nullptr));
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.way);
        // The splash file stays on disk between the cases, but the run and the count of logins
        // must start afresh, or the second case would see what the first left.
        startFreshRun();
        sessionkit::asks = 0;
        start();
        ASSERT_NE(run().spl, nullptr);
        // The press is taken by the splash, yet does not dismiss it; only the release does.
        EXPECT_TRUE(run().spl->handleMouse(Qor::mMouseEvent(Qor::mMouseEvent::meLeftDown, Qor::mEvent::mbLeft,
                                                            Qor::mEvent::kqNone, 5, 5, false, run().spl)));
        ASSERT_NE(run().spl, nullptr);
        c.dismiss();
        EXPECT_EQ(run().spl, nullptr);
        EXPECT_EQ(sessionkit::asks, 1);
        // The command line then finds the login already asked.
        myEvHandler h;
        h.onSysEvent(Qor::mSysEvent(static_cast<Qor::mSysEvent::sysEventType>(kCmdLineComplete), nullptr));
        EXPECT_EQ(sessionkit::asks, 1);
    }
}

TEST_F(Splash, AQuitDuringTheSplashStartsNoLogin)
{
    placeSplash();
    start();
    ASSERT_NE(run().spl, nullptr);
    // Shutdown has to begin before the splash goes, because the splash going is what would start
    // the login.
    program().beginShutdown();
    run().spl->goAway(true);
    EXPECT_EQ(run().spl, nullptr);
    EXPECT_EQ(sessionkit::asks, 0);
}

TEST_F(Splash, NoFileOrAQuietStartShowsNone)
{
    // With the scan switched off the list stays empty. The quiet start further down does scan and
    // list the file, but shows nothing.
    run().gScanAppFolder = false;
    start();
    run().gScanAppFolder = true;
    EXPECT_TRUE(run().splashList.empty());
    EXPECT_EQ(run().spl, nullptr);
    placeSplash();
    cmdLine().g_Quiet = true;
    start();
    EXPECT_EQ(run().splashList.size(), 1u);
    EXPECT_EQ(run().spl, nullptr);
}

TEST_F(Splash, AnUnreadableSplashGoesAtOnce)
{
    placeSplash();
    testkit::writeFile(app.prefsPath(kSplashPath), "not an archive");
    start();
    ASSERT_NE(run().spl, nullptr);
    // The splash object is made even though its archive gives no animation. It goes at the next
    // millisecond instead of after seven seconds, and the login still follows.
    EXPECT_EQ(run().spl->anim(), nullptr);
    testkit::advance(1);
    EXPECT_EQ(run().spl, nullptr);
    EXPECT_EQ(sessionkit::asks, 1);
}

TEST_F(Splash, RenameListsRunInTheScanUntilOneFails)
{
    // Names in a list count from the folder above Lobby, so this one renames a to b beside the
    // Lobby folder, not inside it.
    testkit::writeFile(app.prefsPath("Lobby/ren1.REN"), "a=b\n");
    testkit::writeFile(app.prefsPath("a"), "A");
    placeSplash();
    iterateLobbyDirectory();
    EXPECT_EQ(testkit::readFile(app.prefsPath("b")), "A");
    EXPECT_FALSE(std::filesystem::exists(app.prefsPath("Lobby/ren1.REN")));
    EXPECT_EQ(run().splashList.size(), 1u);
    EXPECT_FALSE(program().startFailed());

    // A list that fails shows its text, marks the start as failed and stops
    // the scan before the next folder.
    testkit::writeFile(app.prefsPath("Lobby/ren2.ren"), "gone=x\n");
    // This list is valid and would rename c to d. That c is still there afterwards shows that the
    // failure in the preferences folder kept the scan from reaching this one.
    testkit::writeFile(app.appSupportPath("Lobby/ren3.ren"), "c=d\n");
    testkit::writeFile(app.appSupportPath("c"), "C");
    iterateLobbyDirectory();
    EXPECT_TRUE(program().startFailed());
    EXPECT_EQ(sessionkit::texts, std::vector<std::string>{"message:Installer Error: the file gone could not be "
                                                          "found. Please restart your system and run the updater "
                                                          "again."});
    EXPECT_TRUE(std::filesystem::exists(app.appSupportPath("c")));
    start();
    EXPECT_EQ(run().spl, nullptr);
}

} // namespace

} // namespace splash_test_unit
