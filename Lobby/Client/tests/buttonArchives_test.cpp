// A game list names button archives by relative paths ("Lobby/....SUI"): a
// missing one is fetched by the shipped HTTP downloader from a loopback
// peer, lands under the download folder at that path (made safely, never
// through a link), and the next list finds it there. Names that would leave
// the folder are refused before anything is asked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "downloadKit.h"
#include "gameKit.h"
#include "httpDownloader.h"

namespace button_archives_test_unit {

using namespace gamekit;
using downloadkit::kClose;

class ButtonArchives : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        seams().queueDownload = savedQueue; // the program's own downloader
        lobbyClientNS::run().http.setDownloadHost(peer.hostPort());
    }
    void TearDown() override
    {
        lobbyClientNS::run().http.cancelAll();
        lobbyClientNS::run().http.setDownloadHost("");
        GameTest::TearDown();
    }
    void run()
    {
        for (int i = 0; i < 400 && lobbyClientNS::run().http.queueHead(); ++i) {
            peer.step();
            testkit::advance(5);
        }
    }
    // The peer answers HEAD and GET with the bytes.
    void serve(std::string const& bytes)
    {
        std::string const head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n";
        peer.script({head, kClose});
        peer.script({head + bytes});
    }
    bool asked(std::string const& line) const
    {
        for (auto const& r : peer.requests)
            if (r.rfind(line, 0) == 0)
                return true;
        return false;
    }

    downloadkit::scriptedPeer peer;
    downloadkit::recordingListener listener;
    game const cards = [] {
        game g; // a group header with its own pictures 7, 8 and 9
        g.id = 10;
        g.title = "Cards";
        g.isGroup = true;
        g.archive = "Lobby/GameButtonsCards.SUI";
        g.image = 7;
        return g;
    }();
};

TEST_F(ButtonArchives, AMissingArchiveIsFetchedToItsPathAndUsedNextTime)
{
    session();
    auto const archive = lobbykit::pictures({{7, 48, 48}, {8, 48, 48}, {9, 48, 48}});
    std::string const bytes(archive.begin(), archive.end());
    serve(bytes);
    deliverList({cards});
    EXPECT_EQ(client->games().buttons, 0) << "no button this time";
    run();
    EXPECT_TRUE(asked("HEAD /Lobby/GameButtonsCards.SUI HTTP/1.1")) << ::testing::PrintToString(peer.requests);
    EXPECT_TRUE(asked("GET /Lobby/GameButtonsCards.SUI HTTP/1.1"));
    EXPECT_EQ(testkit::readFile(app.prefsPath("Downloads/Lobby/GameButtonsCards.SUI")), bytes);
    deliverList({cards});
    EXPECT_EQ(client->games().buttons, 1);
}

TEST_F(ButtonArchives, NamesThatLeaveTheDownloadFolderAreRefused)
{
    for (char const* name : {"../x.SUI", "/tmp/x.SUI", "Lobby//x.SUI", "Lobby/../x.SUI", "Lobby/", "", "a/./b"}) {
        EXPECT_FALSE(lobbyClientNS::run().http.append(name, &listener, true, nullptr)) << name;
        EXPECT_TRUE(downloadPath(name).empty()) << name;
    }
    run();
    EXPECT_EQ(peer.accepted, 0u);
    EXPECT_TRUE(listener.calls.empty());
    // A path of plain names is a name like any other.
    EXPECT_TRUE(lobbyClientNS::run().http.append("Lobby/ok.SUI", &listener, true, nullptr));
    EXPECT_FALSE(downloadPath("Lobby/ok.SUI").empty());
}

TEST_F(ButtonArchives, AFolderThatIsALinkIsNotWrittenThrough)
{
    std::string const outside = app.home + "/outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(app.prefsPath("Downloads"));
    ASSERT_EQ(::symlink(outside.c_str(), app.prefsPath("Downloads/Lobby").c_str()), 0);
    serve("bytes");
    ASSERT_TRUE(lobbyClientNS::run().http.append("Lobby/GameButtonsCards.SUI", &listener, true, nullptr));
    run();
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls.back().rfind("failed Lobby/GameButtonsCards.SUI", 0), 0u)
        << ::testing::PrintToString(listener.calls);
    EXPECT_FALSE(std::filesystem::exists(outside + "/GameButtonsCards.SUI"));
}

} // namespace button_archives_test_unit
