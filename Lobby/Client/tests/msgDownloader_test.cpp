// The message downloader over the in-process networking library, against a
// scripted "downloadServer" in the same process: what it asks, what it
// acknowledges, when it cancels, and what its owner hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "client.h"
#include "downloadKit.h"
#include "lobbyClientCodec.h"
#include "mModule.h"
#include "msgDownloader.h"
#include "clientApp.h"
#include "sessionKit.h"

namespace msgDownloader_test_unit {

using namespace lobbyClientNS;
using downloadkit::recordingListener;

// The download server: writes down what it hears, one line each, and keeps
// the connection and routing id of the last client so that the test can
// answer.
class scriptedServer final : public MessageListener3, public ConnectionListener3 {
public:
    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    // The line starts with the record's wire id and goes on with the fields named below, so a file
    // request reads "101 2 1 want.bin"; a record without a case of its own leaves just its id.
    int onMessageReceived(unsigned long id, void* record, Connection3* c, unsigned long rid) override
    {
        conn = c;
        client = rid;
        std::string line = std::to_string(id);
        qvDispatch(
            id, record,
            qvOverload{
                [&](tag_downloadGetFile& r) {
                    line += " " + std::to_string(r.head) + " " + std::to_string(r.variant) + " " + r.fileName;
                },
                [&](tag_downloadValidateChunk& r) {
                    line += " " + std::to_string(r.transferId) + " " + std::to_string(r.chunkIndex);
                },
                [&](tag_downloadSuccess& r) { line += " " + std::to_string(r.transferId); },
                [&](tag_downloadCancel& r) { line += " " + std::to_string(r.transferId); },
                [&](tag_downloadPing& r) { line += " " + std::to_string(r.value1) + " " + std::to_string(r.value2); },
                [](qvUnhandled) {}});
        heard.push_back(line);
        // 1 says that the record was not kept; its fields have been copied into the line by now.
        return 1;
    }
    void onConnectionSucceeded(Connection3* c, unsigned long rid, std::string const*) override
    {
        conn = c;
        client = rid;
        ++connections;
    }
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {}

    // Announces transfer 7, the number that comes back in the client's acknowledgements. The name
    // given here, not the one asked for, is the one the file is stored under.
    void begin(std::uint32_t size, std::uint16_t chunk, char const* name = "f.bin")
    {
        tag_downloadBegin r{7, size, chunk, const_cast<char*>(name)};
        conn->sendMessage(downloadMsg::downloadBegin.wire, &r, client);
    }
    // Takes the bytes by value so that the record can point at writable data that lives until the
    // send returns. The length goes out as 16 bits, so a chunk must stay below 65536 bytes.
    void chunk(std::uint16_t index, std::string bytes)
    {
        tag_downloadFileChunk r{7, 0, index, std::uint16_t(bytes.size()),
                                reinterpret_cast<std::uint8_t*>(bytes.data())};
        conn->sendMessage(downloadMsg::downloadFileChunk.wire, &r, client);
    }

    std::vector<std::string> heard;
    // Null until the first client connects or sends, so a test pumps before it calls begin() or
    // chunk().
    Connection3* conn = nullptr;
    unsigned long client = 0;
    int connections = 0;
};

class MsgDownloadTest : public ::testing::Test {
protected:
    // An offline session on the in-process library, as a player's: the
    // downloader takes its connections from the session's library. The
    // session's own connect is met by a lobby that hears nothing, and closed.
    void SetUp() override
    {
        app.start("qvmsgdl", "client_tests", true);
        // Client is built from these seams further down, so they are set back to the product's
        // first.
        lobbyClientNS::seams() = productSeams();
        library = Qor::mModule::load("Vorsk3");
        ASSERT_NE(library, nullptr);
        listening = connect();
        // The service must be listening before a downloader connects, since downloads find it by
        // this name.
        ASSERT_EQ(listening->listen("downloadServer", &server, 0, &codec, &server), 1);
        lobby = connect();
        // A second server object takes the session's own connect, which keeps it out of server's
        // lines and connection count.
        ASSERT_EQ(lobby->listen("Hallmoot3", &quiet, 0, &codec, &quiet), 1);
        client = new Client(program(), seams(), "Ann", "", false, nullptr, "");
        // Both sides must share one library, or the session's connections would not reach the
        // servers above.
        ASSERT_EQ(client->netLibrary(), library);
        // With false the library stays loaded for the downloads; NoServiceOrNoLibrary passes true
        // to let it go as well.
        client->cleanupNetworking(false);
    }
    void TearDown() override
    {
        // Deleting the head has to take it off the session's queue, which is what ends this loop;
        // it is done while the session still exists.
        while (client->msgDownloads())
            delete client->msgDownloads();
        // A test may have released these itself and left null behind. They go before the library
        // that made them.
        for (Connection3* c : {listening, lobby})
            if (c)
                c->release();
        sessionkit::endSession();
        library->release();
        app.stop();
    }
    // Looks the factory up by name in the loaded library; the caller owns the connection and must
    // release it.
    Connection3* connect() { return reinterpret_cast<Connection3* (*)()>(library->getEntryPoint("newConnection3"))(); }
    std::string stored(char const* name) { return testkit::readFile(app.prefsPath(std::string("Downloads/") + name)); }

    clientkit::TestApp app;
    MessageFactory codec;
    scriptedServer server;
    Connection3* listening = nullptr;
    scriptedServer quiet;
    Connection3* lobby = nullptr;
    Qor::mModule* library = nullptr;
    recordingListener listener;
};

TEST_F(MsgDownloadTest, FetchesInChunksAndAcknowledgesEach)
{
    // The false after the name becomes variant 1 in the request; the next test passes true and
    // gets variant 2.
    ASSERT_TRUE(downloader::append(*client, "want.bin", false, &listener, false));
    testkit::pump();
    EXPECT_EQ(server.heard, std::vector<std::string>{"101 2 1 want.bin"});
    tag_downloadPing ping{5, 6};
    server.conn->sendMessage(downloadMsg::downloadPing.wire, &ping, server.client);
    // Ten bytes in chunks of four make three chunks, 0 to 2, of 4, 4 and 2 bytes.
    server.begin(10, 4);
    server.chunk(0, "abcd");
    server.chunk(0, "abcd"); // repeated: ignored
    server.chunk(1, "efgh");
    server.chunk(2, "ij");
    testkit::pump();
    // The ping comes back with its own values as 100, each new chunk is acknowledged once as 108
    // with transfer and index, and 105 closes the transfer. The repeated chunk 0 adds no second
    // "108 7 0".
    EXPECT_EQ(server.heard,
              (std::vector<std::string>{"101 2 1 want.bin", "100 5 6", "108 7 0", "108 7 1", "108 7 2", "105 7"}));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"begins want.bin 10", "complete want.bin"}));
    // The running total, 4 + 4 + 2, and not the size of the last chunk.
    EXPECT_EQ(listener.lastChunk, 10u);
    EXPECT_EQ(stored("f.bin"), "abcdefghij");
    // The finished file is expected to leave the queue only once time has moved on.
    testkit::advance(2);
    EXPECT_EQ(client->msgDownloads(), nullptr);
}

TEST_F(MsgDownloadTest, EndingsAndWhatTheOwnerHears)
{
    struct {
        char const* what;
        void (*script)(scriptedServer&);
        std::string lastHeard;
        std::string lastCall;
    } const cases[] = {
        {"short chunk before the end",
         [](scriptedServer& s) {
             // Only the last chunk may be shorter than four bytes; three bytes with seven still to
             // come are bad data, answered with the cancel, 106.
             s.begin(10, 4);
             s.chunk(0, "abc");
         },
         "106 7", "failed x: The download server sent bad data."},
        {"past the size",
         [](scriptedServer& s) {
             // After the first four bytes two are left, so a second chunk of four would make eight
             // of six.
             s.begin(6, 4);
             s.chunk(0, "abcd");
             s.chunk(1, "efgh");
         },
         "106 7", "failed x: The download server sent bad data."},
        {"empty file",
         [](scriptedServer& s) {
             // A size of 0 still takes one chunk, an empty one, to complete.
             s.begin(0, 4);
             s.chunk(0, "");
         },
         "105 7", "complete x"},
        {"server names a path", [](scriptedServer& s) { s.begin(4, 4, "../../evil"); }, "106 7",
         "failed x: The downloaded file could not be kept."},
        {"not found",
         [](scriptedServer& s) {
             // The owner is told about x, the name it asked for, although the server names another
             // file. The client sends no answer, so its request stays the last line heard.
             tag_downloadFileNotFound r{const_cast<char*>("other.bin")};
             s.conn->sendMessage(downloadMsg::downloadFileNotFound.wire, &r, s.client);
         },
         "101 2 2 x", "failed x: File was not available for download."},
        {"dropped",
         [](scriptedServer& s) {
             // The transfer has begun when the connection goes, and no cancel can follow over it.
             s.begin(10, 4);
             s.conn->disconnect(s.client);
         },
         "101 2 2 x", "failed x: Connection to the download server was dropped."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        server.heard.clear();
        listener = recordingListener();
        ASSERT_TRUE(downloader::append(*client, "x", true, &listener, false));
        // Lets the downloader connect and ask first; the scripts answer over the connection this
        // leaves in server.
        testkit::pump();
        c.script(server);
        testkit::pump();
        ASSERT_FALSE(server.heard.empty());
        EXPECT_EQ(server.heard.back(), c.lastHeard);
        ASSERT_FALSE(listener.calls.empty());
        EXPECT_EQ(listener.calls.back(), c.lastCall);
        // Clears the ended file from the queue, so that the next case starts at its head.
        testkit::advance(2);
        EXPECT_EQ(client->msgDownloads(), nullptr);
    }
    // The refused path must not leave content under its last part in the downloads folder either.
    EXPECT_EQ(stored("evil"), "");
}

TEST_F(MsgDownloadTest, TwoFilesInTurnEachOnItsOwnConnection)
{
    recordingListener second;
    ASSERT_TRUE(downloader::append(*client, "one", false, &listener, false));
    ASSERT_TRUE(downloader::append(*client, "two", false, &second, false));
    testkit::pump();
    // The second file waits in the queue and has not asked for anything yet.
    EXPECT_EQ(server.heard, std::vector<std::string>{"101 2 1 one"});
    server.begin(2, 4, "one");
    server.chunk(0, "11");
    testkit::pump();
    // Moving time on lets the first file leave the queue; the pump after it carries the second
    // one's connect and request.
    testkit::advance(2);
    testkit::pump();
    EXPECT_EQ(server.heard.back(), "101 2 1 two");
    server.begin(2, 4, "two");
    server.chunk(0, "22");
    testkit::pump();
    EXPECT_EQ(listener.calls.back(), "complete one");
    EXPECT_EQ(second.calls.back(), "complete two");
    EXPECT_EQ(server.connections, 2);
    EXPECT_EQ(stored("one"), "11");
    EXPECT_EQ(stored("two"), "22");
}

TEST_F(MsgDownloadTest, NoServiceOrNoLibrary)
{
    // Releasing the listener leaves the service name unanswered. The fresh connection never
    // listens; it just gives the later release something to work on.
    listening->release();
    listening = connect();
    ASSERT_TRUE(downloader::append(*client, "x", false, &listener, false));
    testkit::pump();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"failed x: Connection to the download server failed."});
    testkit::advance(2);

    // A session that let its library go fetches nothing.
    for (Connection3** c : {&listening, &lobby})
        std::exchange(*c, nullptr)->release();
    client->cleanupNetworking(true);
    // Without a library the call itself reports false, for a plain name as for a path, and nothing
    // is queued.
    EXPECT_FALSE(downloader::append(*client, "x", false, &listener, false));
    EXPECT_FALSE(downloader::append(*client, "../x", false, &listener, false));
    EXPECT_EQ(client->msgDownloads(), nullptr);
}

// Two sessions side by side: each fetches over its own library, as its own
// player, in a queue of its own, and the end of one ends its files only.
TEST_F(MsgDownloadTest, EachSessionFetchesOverItsOwnLibraryInItsOwnQueue)
{
    std::vector<std::string> calls;
    sessionkit::recordingNet::log = &calls;
    // Has to come before Bob's session is built, so that the recording library goes to him; the
    // fixture's session already holds the real one.
    sessionkit::recordingNet::recordNext();
    auto* bob = new Client(program(), seams(), "Bob", "", false, nullptr, "");
    ASSERT_NE(bob->netLibrary(), nullptr);
    ASSERT_NE(bob->netLibrary(), library);
    // Leaves out what Bob's own lobby connect logged, so that the calls below are the download's
    // alone.
    calls.clear();
    recordingListener bobs;
    ASSERT_TRUE(downloader::append(*bob, "bob.bin", false, &bobs, false));
    ASSERT_TRUE(downloader::append(*client, "ann.bin", false, &listener, false));
    testkit::pump();
    EXPECT_EQ(server.heard, std::vector<std::string>{"101 2 1 ann.bin"}) << "Bob's file goes over his own library";
    EXPECT_EQ(calls, (std::vector<std::string>{"setName Bob", "setKey " + connectionKey(), "connect downloadServer"}));
    ASSERT_NE(client->msgDownloads(), nullptr);
    ASSERT_NE(bob->msgDownloads(), nullptr);
    EXPECT_NE(client->msgDownloads(), bob->msgDownloads()) << "each file heads its own session's queue";

    calls.clear();
    delete bob;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "release"), 2) << "the lobby's and the file's connection";
    EXPECT_NE(Qor::mApp::app, nullptr);
    ASSERT_NE(client, nullptr) << "the running session stays";
    ASSERT_NE(client->msgDownloads(), nullptr);
    server.begin(3, 4, "ann.bin");
    server.chunk(0, "ann");
    testkit::pump();
    EXPECT_EQ(listener.calls.back(), "complete ann.bin");
    EXPECT_EQ(stored("ann.bin"), "ann");
    // Bob's owner hears nothing, not even a failure, when the session is deleted with its file
    // under way.
    EXPECT_EQ(bobs.calls, std::vector<std::string>{});
    // The log points at a local vector and must not outlive it.
    sessionkit::recordingNet::log = nullptr;
}

} // namespace msgDownloader_test_unit
