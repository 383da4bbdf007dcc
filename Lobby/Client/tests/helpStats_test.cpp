// The help and statistics windows on test dialog definitions: where they
// go, how small they may get, the help pages and their history, the
// missing-page text, and the statistics page offline and over HTTP.
#include "lobbyKit.h"

#include "downloadKit.h"
#include "dlgHooks.h"
#include "gameModules.h"
#include "helpStats.h"
#include "httpDownloader.h"
#include "mBuiltinDlgs.h"
#include "mEnhEditCtl.h"
#include "mHTMLHook.h"

#include <set>
#include "runState.h"
#include "updateFlow.h"

namespace helpStats_test_unit {

using namespace lobbykit;
using downloadkit::kClose;

inline std::string const kHelp = R"(
version 6
dialog id=63 x=0 y=0 w=520 h=402 attrib=0x18 text="Lobby Help"
richedit id=64 x=8 y=40 w=504 h=354 attrib=0x60
push id=27 x=8 y=10 w=70 h=22 text="Back"
push id=53 x=84 y=10 w=70 h=22 text="Forward"
push id=117 x=160 y=10 w=70 h=22 text="Find..."
push id=47 x=442 y=10 w=70 h=22 text="Close"
)";

inline std::string const kStats = R"(
version 6
dialog id=135 x=0 y=0 w=480 h=382 attrib=0x18 text="Statistics"
richedit id=10 x=8 y=10 w=464 h=330 attrib=0x60
push id=47 x=396 y=350 w=76 h=22 text="Close"
)";

std::string windowArchive;
Qor::mSuitCase* openWindows()
{
    return new Qor::mSuitCase(windowArchive.c_str());
}

// A help archive of three pages, as the help build makes it.
Bytes helpPages()
{
    std::vector<suikit::entry> e;
    for (char const* page : {"<html><body><p>zero</p></body></html>", "<html><body><p>one</p></body></html>",
                             "<html><body><p>two</p></body></html>"}) {
        std::string s = page;
        e.emplace_back(Qor::tocEntry::html, 0, 0, 0, suikit::payload(Bytes(s.begin(), s.end())));
    }
    return suikit::build(e);
}

class HelpStats : public LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        std::vector<suikit::entry> e(51, suikit::entry(Qor::tocEntry::rawData, 0, 0, 0, suikit::payload({})));
        e[36] = definition(kHelp);
        e[49] = definition(kStats);
        e[50] = definition(kMessage);
        windowArchive = app.home + "/windows.sui";
        writeArchive(windowArchive, suikit::build(e));
        seams().lobbyDlgSource = openWindows;
        Qor::mDisplay::portRect = Qor::mRect<short>(0, 0, 800, 600);
        useLobbyDialogs(run(), seams());
    }
    void TearDown() override
    {
        lobbyClientNS::run().http.cancelAll();
        LobbyTest::TearDown();
    }
    std::string viewText(Qor::mEnhEditCtl* v) { return v && v->getText() ? v->getText() : ""; }
    // The lobby hands the player over to the list's entry "Slots".
    void handOverToSlots()
    {
        tag_lobbyGameRecord2 slots{};
        slots.title = const_cast<char*>("Slots");
        client->handOverTo(&slots, "");
    }
};

TEST(WindowPlacement, SavedBoundsStayOnThePort)
{
    struct {
        Qor::mRect<int> saved;
        Qor::mRect<short> port;
        Qor::mRect<short> placed;
    } const cases[] = {
        {{0, 0, 0, 0}, {0, 0, 1024, 768}, {262, 184, 500, 400}},       // nothing saved: centred
        {{30, 40, 0, 300}, {0, 0, 1024, 768}, {262, 184, 500, 400}},   // one size 0: centred
        {{10, 20, 2000, 300}, {0, 0, 1024, 768}, {0, 20, 1024, 300}},  // too wide: cut, at 0
        {{900, 20, 300, 300}, {0, 0, 1024, 768}, {724, 20, 300, 300}}, // off the right
        {{10, 700, 300, 200}, {0, 0, 1024, 768}, {10, 568, 300, 200}}, // off the bottom
        {{-5, -9, 300, 200}, {0, 0, 1024, 768}, {0, 0, 300, 200}},     // negative positions
        {{0, 0, 0, 0}, {100, 50, 1024, 768}, {262, 184, 500, 400}},    // centring ignores the port's origin
    };
    for (auto const& c : cases) {
        Qor::mRect<short> r = placeWindow(c.saved, c.port, {500, 400});
        EXPECT_EQ(r, c.placed) << c.saved.x << "," << c.saved.y << " " << c.saved.width << "x" << c.saved.height;
    }
}

TEST(StatsAddress, FormEncodedNameAndPage)
{
    EXPECT_EQ(statsURL("stats.test", "ann b", nullptr), "stats.test/stats/Overall.php?UserName=ann+b");
    EXPECT_EQ(statsURL("h:8080", "a&b@c", "Slots"), "h:8080/stats/Slots.php?UserName=a%26b@c");
    EXPECT_EQ(statsURL("h", std::string(300, 'x').c_str(), "").size(),
              std::string("h/stats/Overall.php?UserName=").size() + 255);
}

TEST_F(HelpStats, HelpPagesHistoryAndTheMissingPage)
{
    startRecorded(false);
    // A help archive that is not there: the missing-page text, find off.
    services::doHelpDialog(true, "Lobby/NoSuchHelp.SUI", 2);
    ASSERT_NE(run().helpDlg, nullptr);
    EXPECT_EQ(viewText(run().helpDlg->getView()),
              "<html>\n<body>\n<p>Error - help file \"Lobby/NoSuchHelp.SUI\" couldn't be found.</p>\n</body>\n</html>");
    EXPECT_FALSE(run().helpDlg->getCtl(helpDialog::kFindId)->isEnabled());
    EXPECT_FALSE(run().helpDlg->getCtl(helpDialog::kBackId)->isEnabled());

    // No name: the lobby's own help, as built; the open window turns to it.
    services::doHelpDialogNL(true, nullptr, 2);
    helpDialog* window = run().helpDlg;
    EXPECT_EQ(window->getView()->getCurrentEntry(), 2);
    EXPECT_NE(viewText(window->getView()).find("<h2>Groups</h2>"), std::string::npos);
    EXPECT_TRUE(window->getCtl(helpDialog::kFindId)->isEnabled());

    writeArchive(app.prefsPath("Lobby/TestHelp.SUI"), helpPages());
    window->readFile("Lobby/TestHelp.SUI", 2);
    window->readFile("Lobby/TestHelp.SUI", 1);
    window->handleCtlEvent(window->getView(), 5);
    EXPECT_TRUE(window->getCtl(helpDialog::kBackId)->isEnabled());
    EXPECT_FALSE(window->getCtl(helpDialog::kForwardId)->isEnabled());
    window->handleCtlEvent(window->getCtl(helpDialog::kBackId), 2);
    window->handleCtlEvent(window->getView(), 5);
    EXPECT_EQ(window->getView()->getCurrentEntry(), 2);
    EXPECT_TRUE(window->getCtl(helpDialog::kForwardId)->isEnabled());

    // The smallest size: the button row plus margins.
    EXPECT_TRUE(window->validateResize({520, 68}));
    EXPECT_FALSE(window->validateResize({519, 68}));
    EXPECT_FALSE(window->validateResize({520, 67}));

    // Closing keeps where it was; the next one opens there.
    window->setFrameBounds({40, 30, 560, 420}, true);
    services::doHelpDialog(false, nullptr, 0);
    EXPECT_EQ(run().helpDlg, nullptr);
    EXPECT_EQ(Qor::mApp::app->getProfileInt("Lobby", "HelpLeft", 0), 40);
    EXPECT_EQ(Qor::mApp::app->getProfileInt("Lobby", "HelpHeight", 0), 420);
    services::doHelpDialog(true, nullptr, 0);
    ASSERT_NE(run().helpDlg, nullptr);
    EXPECT_EQ(run().helpDlg->getFrameBounds(true), Qor::mRect<short>(40, 30, 560, 420));
}

// A game's help window is titled for the game, the lobby's for the lobby,
// also when the open window is turned from one to the other.
TEST_F(HelpStats, GameHelpIsTitledForTheGame)
{
    startRecorded(false);
    handOverToSlots();
    struct step {
        bool game;
        char const* title;
    };
    for (step const& s : {step{true, "Slots Help"}, step{false, "Lobby Help"}, step{true, "Slots Help"}}) {
        if (s.game)
            services::doHelpDialogNL(true, nullptr, 1);
        else
            services::doHelpDialog(true, nullptr, 1);
        ASSERT_NE(run().helpDlg, nullptr);
        EXPECT_STREQ(run().helpDlg->getText(), s.title) << (s.game ? "game" : "lobby");
    }
    services::doHelpDialog(false, nullptr, 0);
    services::doHelpDialogNL(true, nullptr, 0);
    ASSERT_NE(run().helpDlg, nullptr);
    EXPECT_STREQ(run().helpDlg->getText(), "Slots Help");
}

// The lobby's own help as built: the contents page links each of its
// topics, every page is reached from the contents by following links and
// leads back to it, and Back and Forward retrace the way.
TEST_F(HelpStats, LobbyHelpPagesLinkEachOther)
{
    startRecorded(false);
    services::doHelpDialog(true, nullptr, 0);
    ASSERT_NE(run().helpDlg, nullptr);
    helpDialog* window = run().helpDlg;
    Qor::mEnhEditCtl* view = window->getView();
    auto linksHere = [&] {
        std::set<int> to;
        if (view->getLinks())
            for (Qor::HTMLLinkRec const* l : *view->getLinks())
                to.insert(l->entry);
        return to;
    };
    auto follow = [&](int entry) {
        for (Qor::HTMLLinkRec const* l : *view->getLinks())
            if (l->entry == entry) {
                Qor::HTMLLinkRec copy = *l;
                view->FollowLink(copy);
                window->handleCtlEvent(view, 5);
                return;
            }
        FAIL() << "no link to page " << entry;
    };
    EXPECT_EQ(linksHere(), (std::set<int>{1, 2, 3, 4})) << "the four topics of the contents";
    std::set<int> reached{0};
    std::vector<int> todo{0};
    while (!todo.empty()) {
        int at = todo.back();
        todo.pop_back();
        for (int to : [&] {
                 window->readFile(kLobbyHelpArchive, at);
                 return linksHere();
             }()) {
            window->readFile(kLobbyHelpArchive, at);
            follow(to);
            EXPECT_EQ(view->getCurrentEntry(), to) << "link from page " << at;
            EXPECT_TRUE(view->isArchivePage());
            if (to != 0) {
                EXPECT_TRUE(linksHere().count(0)) << "page " << to << " leads back to the contents";
            }
            if (reached.insert(to).second)
                todo.push_back(to);
        }
    }
    EXPECT_EQ(reached, (std::set<int>{0, 1, 2, 3, 4}));

    // Back and Forward: contents, a topic, the next topic, and back again.
    services::doHelpDialog(false, nullptr, 0);
    services::doHelpDialog(true, nullptr, 0);
    window = run().helpDlg;
    view = window->getView();
    follow(2);
    follow(3);
    EXPECT_TRUE(window->getCtl(helpDialog::kBackId)->isEnabled());
    EXPECT_FALSE(window->getCtl(helpDialog::kForwardId)->isEnabled());
    window->handleCtlEvent(window->getCtl(helpDialog::kBackId), 2);
    window->handleCtlEvent(view, 5);
    EXPECT_EQ(view->getCurrentEntry(), 2);
    window->handleCtlEvent(window->getCtl(helpDialog::kBackId), 2);
    window->handleCtlEvent(view, 5);
    EXPECT_EQ(view->getCurrentEntry(), 0);
    EXPECT_FALSE(window->getCtl(helpDialog::kBackId)->isEnabled());
    EXPECT_TRUE(window->getCtl(helpDialog::kForwardId)->isEnabled());
    window->handleCtlEvent(window->getCtl(helpDialog::kForwardId), 2);
    window->handleCtlEvent(view, 5);
    EXPECT_EQ(view->getCurrentEntry(), 2);
}

// A game's help: the lobby's port is not set while the game has the
// display, yet the window opens whole inside it and keeps a real size.
TEST_F(HelpStats, HelpForAGameOpensInsideTheGamesDisplay)
{
    startRecorded(false);
    Qor::mDisplay::portRect = Qor::mRect<short>();
    Qor::mApp::display->setSize(Qor::mSize<short>(1024, 768));
    services::doHelpDialogNL(true, nullptr, 1);
    ASSERT_NE(run().helpDlg, nullptr);
    Qor::mRect<short> r = run().helpDlg->getFrameBounds(true);
    EXPECT_GT(r.width, 0);
    EXPECT_GT(r.height, 0);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, 1024);
    EXPECT_LE(r.y + r.height, 768);
    EXPECT_EQ(run().helpDlg->getView()->getCurrentEntry(), 1);
    EXPECT_GT(run().helpDlg->getPriority(), 32100) << "above the game's own windows";
    // Find shows its dialog above the help it searches.
    run().helpDlg->handleCtlEvent(run().helpDlg->getCtl(helpDialog::kFindId), 2);
    Qor::MFindDlg* find = run().helpDlg->getView()->getFindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_GT(find->getPriority(), run().helpDlg->getPriority()) << "the Find dialog under the help window";
    delete find;
    services::doHelpDialogNL(false, nullptr, 0);
    EXPECT_EQ(Qor::mApp::app->getProfileInt("Lobby", "HelpWidth", 0), r.width);
    EXPECT_EQ(Qor::mApp::app->getProfileInt("Lobby", "HelpHeight", 0), r.height);
}

inline std::string const kLoading = "<html>\n<body>\n<p>Loading statistics, please wait.</p>\n</body>\n</html>";
inline std::string const kNotAvailable =
    "<html>\n<body>\n<p>Statistics are not available right now.</p>\n</body>\n</html>";

TEST_F(HelpStats, StatisticsOfflineAndOnline)
{
    startRecorded(false);
    handOverToSlots();
    // Offline: nothing to fetch, and the window says so at once.
    services::doStatsDialog(true, nullptr, nullptr);
    ASSERT_NE(run().statsDlg, nullptr);
    EXPECT_EQ(viewText(run().statsDlg->getView()), kNotAvailable);
    EXPECT_EQ(lobbyClientNS::run().http.queueHead(), nullptr);
    EXPECT_TRUE(run().statsDlg->validateResize({100, 200}));
    EXPECT_FALSE(run().statsDlg->validateResize({99, 200}));
    EXPECT_FALSE(run().statsDlg->validateResize({100, 199}));
    // The lobby server's text, not an archive page: archive pictures it
    // names are not shown.
    tag_lobbyStats text{const_cast<char*>("ann"), const_cast<char*>("<img src=\"Lobby/UIParts.SUI/50\">")};
    client->onMessageReceived(lobbyMsg::lobbyStats.wire, &text, client->connection(), 0);
    EXPECT_EQ(viewText(run().statsDlg->getView()), "<img src=\"Lobby/UIParts.SUI/50\">");
    EXPECT_FALSE(run().statsDlg->getView()->isArchivePage());
    sessionkit::endSession();

    // Online: the page is fetched from the statistics host.
    downloadkit::scriptedPeer peer;
    Qor::mApp::app->setProfileString("Lobby", "statsHost", peer.hostPort().c_str());
    readDownloadSettings(run());
    startRecorded(true, "ann b");
    std::string page = "<p>ann's page</p>";
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n";
    peer.script({head, kClose});
    peer.script({head + page});
    services::doStatsDialog(true, nullptr, nullptr);
    EXPECT_EQ(client->download().request, lobbyMsg::lobbyGetStats.wire);
    for (int i = 0; i < 100 && lobbyClientNS::run().http.queueHead(); ++i) {
        peer.step();
        testkit::advance(5);
    }
    ASSERT_EQ(peer.requests.size(), 2u);
    EXPECT_EQ(peer.requests[1].rfind("GET /stats/Overall.php?UserName=ann+b HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(testkit::readFile(app.prefsPath("Downloads/LastStats.htm")), page);
    ASSERT_NE(run().statsDlg, nullptr);
    EXPECT_EQ(viewText(run().statsDlg->getView()), page);
    // The page stays: the waiting ended with it.
    testkit::advance(lobbyClientNS::run().http.getTransferLimit() + 2000);
    EXPECT_EQ(viewText(run().statsDlg->getView()), page);
    Qor::mApp::app->setProfileString("Lobby", "statsHost", "");
    readDownloadSettings(run());
}

// A page that comes for a session beside the program's goes to the
// statistics window of that session's run: the program's window keeps its
// text until a page comes for its own session.
TEST_F(HelpStats, APageGoesToTheStatisticsWindowOfItsSessionsRun)
{
    startRecorded(false);
    handOverToSlots();
    services::doStatsDialog(true, nullptr, nullptr);
    ASSERT_NE(run().statsDlg, nullptr);
    programState beside;
    clientSeams edges = productSeams();
    edges.text = [](Client*, textKind, char const*) {};
    edges.loadNetLibrary = [](char const*) -> Qor::mModule* { return new sessionkit::recordingNet; };
    {
        Client bob(beside, edges, "Bob", "pw", false, nullptr, "");
        struct {
            Client* session;
            char const* page;
            std::string shown;
        } const cases[] = {
            {&bob, "<p>Bob's page</p>", kNotAvailable},
            {client, "<p>Ann's page</p>", "<p>Ann's page</p>"},
            {&bob, "<p>Bob's again</p>", "<p>Ann's page</p>"},
        };
        for (auto const& c : cases) {
            seams().statsPage(*c.session, c.page);
            EXPECT_EQ(viewText(run().statsDlg->getView()), c.shown) << c.page;
        }
        EXPECT_EQ(beside.state().statsDlg, nullptr);
        setRestarting();
    }
    program().restartDone();
}

// Where nothing answers, the window does not wait for ever: without a host
// it says so at once; a host that refuses, or one that takes the request
// and never answers, ends in the same words within the download time
// limit. The window stays for the player to close, and the lobby server's
// own text still replaces the words.
TEST_F(HelpStats, StatisticsThatNeverComeSaySo)
{
    struct {
        char const* what;
        bool host, refuse, stall;
        bool loadingFirst;
    } const cases[] = {
        {"no statistics host", false, false, false, false},
        {"a host that refuses", true, true, false, true},
        {"a host that never answers", true, false, true, true},
    };
    Qor::mApp::app->setProfileInt("Lobby", "downloadTimeLimit", 2);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        downloadkit::scriptedPeer peer;
        std::string host = c.host ? peer.hostPort() : "";
        if (c.refuse)
            host = "127.0.0.1:1";
        Qor::mApp::app->setProfileString("Lobby", "statsHost", host.c_str());
        readDownloadSettings(run());
        startRecorded(true, "ann");
        if (c.stall)
            peer.script({downloadkit::kStall});
        services::doStatsDialog(true, nullptr, nullptr);
        ASSERT_NE(run().statsDlg, nullptr);
        EXPECT_EQ(viewText(run().statsDlg->getView()), c.loadingFirst ? kLoading : kNotAvailable);
        for (int i = 0; i < 40 && viewText(run().statsDlg->getView()) == kLoading; ++i) {
            peer.step();
            testkit::advance(100);
        }
        ASSERT_NE(run().statsDlg, nullptr) << "the window stays";
        EXPECT_EQ(viewText(run().statsDlg->getView()), kNotAvailable);
        EXPECT_EQ(client->download().request, 0u);
        tag_lobbyStats text{const_cast<char*>("ann"), const_cast<char*>("<p>from the lobby</p>")};
        client->onMessageReceived(lobbyMsg::lobbyStats.wire, &text, client->connection(), 0);
        EXPECT_EQ(viewText(run().statsDlg->getView()), "<p>from the lobby</p>");
        run().statsDlg->handleCtlEvent(run().statsDlg->getCtl(statsDialog::kCloseId), 2);
        EXPECT_EQ(run().statsDlg, nullptr);
        lobbyClientNS::run().http.cancelAll();
        sessionkit::endSession();
    }
    Qor::mApp::app->setProfileString("Lobby", "statsHost", "");
    Qor::mApp::app->setProfileInt("Lobby", "downloadTimeLimit", 600);
    readDownloadSettings(run());
}

} // namespace helpStats_test_unit
