// The server-location fetch before an online login, against a scripted
// loopback web host: the server it names reaches "config.txt" and the login
// goes on; a failed fetch says so and the login goes on with the last one.
#include "sessionKit.h"

#include "downloadKit.h"
#include "httpDownloader.h"
#include "mIniFile.h"

namespace serverLocation_test_unit {

using namespace sessionkit;
using downloadkit::kClose;
using downloadkit::scriptedPeer;

class ServerLocation : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Qor::mApp::app->setProfileString("Lobby", "serverLocationHost", peer.hostPort().c_str());
        recordingNet::recordNext();
        lobbyClientNS::run().fetchServerLocations = true;
    }
    void run()
    {
        for (int i = 0; i < 200 && lobbyClientNS::run().http.queueHead(); ++i) {
            peer.step();
            testkit::advance(5);
        }
    }
    scriptedPeer peer;
};

TEST_F(ServerLocation, TheNamedServerIsUsed)
{
    std::string file = "[tavrel]\nserver=10.1.2.3\nport=9100\n[tulk]\nserver=10.9.9.9\n";
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(file.size()) + "\r\n\r\n";
    peer.script({head, kClose});
    peer.script({head + file});
    ASSERT_TRUE(addClient(true, "ann", "pw", true));
    EXPECT_EQ(client, nullptr); // the login waits for the file
    run();
    ASSERT_EQ(peer.requests.size(), 2u);
    EXPECT_EQ(peer.requests[1].rfind("GET /serverLoc/serverLocs.txt HTTP/1.1\r\n", 0), 0u);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->isOnline());
    EXPECT_FALSE(lobbyClientNS::run().fetchServerLocations);
    // The TULK section names no port: the normal site is used, and said.
    EXPECT_EQ(texts, std::vector<std::string>{"message:Unable to find a server for TULK enabled games. You will be "
                                              "connected to the normal Tavrel games site."});
    Qor::mIniFile config("config.txt");
    EXPECT_STREQ(config.getStr("Server", "nameServerURL", ""), "10.1.2.3");
    EXPECT_STREQ(config.getStr("Server", "nameServerPort", ""), "9100");
}

TEST_F(ServerLocation, AFailedFetchUsesTheLastServer)
{
    peer.script({"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", kClose});
    ASSERT_TRUE(addClient(true, "ann", "pw", false));
    run();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(texts, std::vector<std::string>{"message:Unable to download the server location file. Attempting to "
                                              "connect to the server you last used."});
    EXPECT_FALSE(cmdLine().setServer);
}

TEST_F(ServerLocation, ACancelledFetchStillLetsTheLoginGoOn)
{
    peer.script({downloadkit::kStall});
    ASSERT_TRUE(addClient(true, "ann", "pw", false));
    for (int i = 0; i < 5; ++i) {
        peer.step();
        testkit::advance(5);
    }
    ASSERT_EQ(client, nullptr);
    lobbyClientNS::run().http.cancelAll();
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(lobbyClientNS::run().fetchServerLocations);
    EXPECT_EQ(texts, std::vector<std::string>{"message:Unable to download the server location file. Attempting to "
                                              "connect to the server you last used."});
}

} // namespace serverLocation_test_unit
