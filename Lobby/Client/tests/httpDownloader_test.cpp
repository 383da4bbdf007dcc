// The HTTP downloader on the manual clock against a scripted loopback peer:
// the three ways a body is framed, replies cut anywhere, the failures and
// their texts, the requests on the wire, the queue, and fixURL.
#include <gtest/gtest.h>

#include <cstring>

#include "downloadKit.h"
#include "httpDownloader.h"
#include "clientApp.h"

namespace httpDownloader_test_unit {

using namespace downloadkit;
using lobbyClientNS::hdownloader;
using lobbyClientNS::httpDownloads;

// Serves both as a reply to HEAD, which has no body, and as the start of GET replies that go on to
// deliver less than the promised 5000 bytes.
std::string const kHead200 = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n";

// The letters run through the alphabet and start again, so a lost, doubled or swapped piece shows
// up in a comparison, unless the shift is a multiple of 26. With n = 5000 the last index is 4999,
// which leaves 7, so the text ends in "h".
std::string bodyOf(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char('a' + i % 26);
    return s;
}

// One queue, one scripted peer and one recording listener for each test. A download takes two
// connections, a HEAD and then a GET, so a test scripts the peer twice for every file it expects
// to arrive.
class HttpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.start("qvhttp", "client_tests", true);
        http.setDownloadHost(peer.hostPort());
    }
    void TearDown() override
    {
        // The queue holds bare pointers to listeners, so it is emptied while they and the app
        // still exist.
        http.cancelAll();
        http.setDownloadHost("");
        app.stop();
    }
    // Steps of 5 ms, the peer acting before each, until the queue is empty.
    void run(int maxSteps = 400)
    {
        // The bound keeps a transfer that hangs from looping for ever: 400 steps are 2 s on the
        // manual clock. Running out of steps is not reported here, so callers judge by queueHead()
        // or by what the listener heard.
        for (int i = 0; i < maxSteps && http.queueHead(); ++i) {
            peer.step();
            testkit::advance(5);
        }
    }
    std::string stored(char const* name) { return testkit::readFile(app.prefsPath(std::string("Downloads/") + name)); }
    // The form in which the listener records a failure; the file name is fixed because the failure
    // tests all ask for pkg.SUI.
    std::string failedWith(char const* text) { return std::string("failed pkg.SUI: ") + text; }

    clientkit::TestApp app;
    httpDownloads http;
    scriptedPeer peer;
    recordingListener listener;
};

TEST_F(HttpDownloadTest, BodiesFramedEveryWayArriveWhole)
{
    std::string body = bodyOf(5000);
    std::string get = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n";
    // 26 letters are 1a in hexadecimal. The first chunked case sends the "1" at the end of one
    // piece and the "a" at the start of the next, so a reader that takes the size line before its
    // line end has come would see a chunk of 1 byte.
    std::string alpha = bodyOf(26);
    struct {
        char const* what;
        std::string head;
        // What the GET connection sends, in order. "length, in pieces" cuts the 5000 bytes into 1,
        // 3000 and 1999 with an empty piece between, and "header split" cuts inside the header
        // itself.
        std::vector<std::string> pieces;
        std::string expect;
        // False for the chunked cases: such a transfer is expected to report no progress, only its
        // beginning and its end.
        bool chunks;        // onDownloadChunk heard
        // 0 where the HEAD reply names no Content-Length; the download must go ahead all the same
        // and report "begins pkg.SUI 0".
        unsigned long size; // as the HEAD reply gave it
    } const cases[] = {
        {"length, one packet", kHead200, {get + body}, body, true, 5000},
        {"length, in pieces",
         kHead200,
         {get, body.substr(0, 1), "", body.substr(1, 3000), body.substr(3001)},
         body,
         true,
         5000},
        {"length, header split",
         kHead200,
         {get.substr(0, 20), get.substr(20, 7), get.substr(27) + body},
         body,
         true,
         5000},
        {"chunked, size line cut",
         "HTTP/1.1 200 OK\r\n\r\n",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1", "a\r\n" + alpha + "\r\n", "0\r\n\r\n"},
         alpha,
         false,
         0},
        {"chunked, extensions",
         "HTTP/1.1 200 OK\r\n\r\n",
         {"HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n3;x=1\r\nabc\r\n2 ; y\r\nde\r\n0;z\r\n\r\n"},
         "abcde",
         false,
         0},
        {"closed by the server",
         "HTTP/1.1 200 OK\r\n\r\n",
         {"HTTP/1.1 200 OK\r\n\r\n" + alpha, kClose},
         alpha,
         true,
         0},
        {"LF line ends",
         "HTTP/1.0 200 OK\nContent-Length: 3\n\n",
         {"HTTP/1.0 200 OK\nContent-Length: 3\n\nxyz"},
         "xyz",
         true,
         3},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The calls pile up in the listener, so it is emptied for each case. Assigning in place
        // keeps the address that append() is given.
        listener = recordingListener();
        // The first script answers the HEAD connection and the second the GET, so their order
        // matters.
        peer.script({c.head, kClose});
        peer.script(c.pieces);
        ASSERT_TRUE(http.append("pkg.SUI", &listener, true, nullptr));
        run();
        std::string begins = "begins pkg.SUI " + std::to_string(c.size);
        // Comparing the whole list also rules out doubled calls and a failure reported after
        // completion.
        EXPECT_EQ(listener.calls, (std::vector<std::string>{"connecting pkg.SUI", begins, "complete pkg.SUI"}));
        EXPECT_EQ(stored("pkg.SUI"), c.expect);
        EXPECT_EQ(listener.chunkCalls > 0, c.chunks);
        if (c.chunks) {
            // The last value heard equals the size of the whole body even when it came in several
            // pieces, so the listener gets a running total and not the size of each piece.
            EXPECT_EQ(listener.lastChunk, c.expect.size());
        }
    }
}

TEST_F(HttpDownloadTest, FailuresSayWhatWentWrong)
{
    std::string host = "\"" + peer.hostPort() + "\"";
    std::string notFound = "Unrecoverable error - file not found on the download server " + host + ".\n";
    // Promises 5000 bytes and delivers 1000, so whatever follows, a stall or a close, hits a
    // transfer that is under way.
    std::string part = kHead200 + bodyOf(1000);
    // Too few bytes, such as 1000 of 5000, count as bad data, and too many, such as 20 for 10, as
    // corrupt data. The length from the HEAD reply still binds when the GET reply names none, as
    // the last two cases show. A HEAD reply that can't be understood gives the same text as a
    // missing file.
    struct {
        char const* what;
        // An empty get means that the download has to fail on the HEAD reply, before a second
        // connection is made.
        std::vector<std::string> head, get;
        std::string text;
        // 26000 lies just beyond the 25 s the downloader waits between bytes.
        int wait; // ms of silence after the script
    } const cases[] = {
        {"404 to HEAD", {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", kClose}, {}, notFound, 0},
        {"404 to GET", {kHead200, kClose}, {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"}, notFound, 0},
        {"not HTTP", {"SSH-2.0 hello\r\n\r\n", kClose}, {}, notFound, 0},
        {"stall after data",
         {kHead200, kClose},
         {part, kStall},
         "Unrecoverable error - timed out while receiving file from the download server.\n",
         26000},
        {"chunked stall after data",
         {"HTTP/1.1 200 OK\r\n\r\n"},
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", kStall},
         "Unrecoverable error - timed out while receiving file from the download server.\n",
         26000},
        {"early close",
         {kHead200, kClose},
         {part, kClose},
         "Unrecoverable error - the download server sent bad data.\n",
         0},
        {"close inside a chunk",
         {"HTTP/1.1 200 OK\r\n\r\n"},
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc", kClose},
         "Unrecoverable error - the download server sent bad data.\n",
         0},
        {"bad chunk size",
         {"HTTP/1.1 200 OK\r\n\r\n"},
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
         "Unrecoverable error - the download server sent bad data.\n",
         0},
        {"past the length",
         {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n"},
         {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n" + bodyOf(20)},
         "Unrecoverable error - the download server sent corrupt data.\n",
         0},
        {"endless header", {"HTTP/1.1 200 OK\r\n" + std::string(17000, 'x')}, {}, notFound, 0},
        {"version not a digit", {"HTTP/1.x 200 OK\r\nContent-Length: 0\r\n\r\n", kClose}, {}, notFound, 0},
        {"status with a letter", {"HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n", kClose}, {}, notFound, 0},
        {"status of four digits", {"HTTP/1.1 2000 OK\r\nContent-Length: 0\r\n\r\n", kClose}, {}, notFound, 0},
        {"compressed chunks",
         {"HTTP/1.1 200 OK\r\n\r\n"},
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
         "Unrecoverable error - the download server sent bad data.\n",
         0},
        {"closed short of the HEAD length",
         {kHead200, kClose},
         {"HTTP/1.1 200 OK\r\n\r\n" + bodyOf(1000), kClose},
         "Unrecoverable error - the download server sent bad data.\n",
         0},
        {"closed past the HEAD length",
         {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n"},
         {"HTTP/1.1 200 OK\r\n\r\n" + bodyOf(20), kClose},
         "Unrecoverable error - the download server sent corrupt data.\n",
         0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        listener = recordingListener();
        peer.script(c.head);
        // Where the HEAD already fails, no GET comes to use up a second script, so none is set.
        if (!c.get.empty())
            peer.script(c.get);
        ASSERT_TRUE(http.append("pkg.SUI", &listener, true, nullptr));
        // 60 steps are 300 ms, enough to play the script but far below the time limits.
        run(60);
        if (c.wait) {
            // The transfer must still be open here, which shows that the silence to come ends it
            // and not the data already sent.
            ASSERT_NE(http.queueHead(), nullptr);
            testkit::advance(c.wait);
        }
        ASSERT_EQ(http.queueHead(), nullptr);
        // Guards the back() below, which is undefined on an empty vector.
        ASSERT_FALSE(listener.calls.empty());
        EXPECT_EQ(listener.calls.back(), failedWith(c.text.c_str()));
        // Bytes that came before the failure, 1000 in some cases, must not be left under the
        // file's name.
        EXPECT_EQ(stored("pkg.SUI"), "");
    }
}

// A host that drips one byte every 20 s never trips the 25 s wait between
// bytes; the transfer's own limit ends it all the same. With a limit of
// 60 s the transfer fails after the third drip, not after the last.
TEST_F(HttpDownloadTest, ADrippingHostIsCutOffAtTheTransferLimit)
{
    std::vector<std::string> drip{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"};
    // One letter a piece, so the promised 100 bytes would take about 2000 s to arrive at 20 s
    // each.
    for (int i = 0; i < 100; ++i)
        drip.push_back("x");
    http.setTransferLimit(60000);
    peer.script({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", kClose});
    peer.script(drip);
    ASSERT_TRUE(http.append("pkg.SUI", &listener, true, nullptr));
    // 50 ms for the HEAD exchange and the second connection, before the slow part begins.
    for (int i = 0; i < 10; ++i) {
        peer.step();
        testkit::advance(5);
    }
    int drips = 0;
    for (; drips < 100 && http.queueHead(); ++drips) {
        peer.step();
        // The short advance lets the client take the byte just sent; the long one then passes 20 s
        // of silence, which is below the 25 s limit.
        testkit::advance(5);
        testkit::advance(20000);
    }
    http.setTransferLimit(hdownloader::kDefaultTransferLimit);
    EXPECT_EQ(http.queueHead(), nullptr);
    // Each round takes 20.005 s, so three rounds make 60.015 s and pass the 60 s limit. The fourth
    // is slack; with the wait between bytes alone the count would go far beyond it.
    EXPECT_LE(drips, 4);
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls.back(),
              failedWith("Unrecoverable error - timed out while receiving file from the download server.\n"));
    // Shows that body bytes had arrived, so it was a live transfer that was cut off and not a
    // failed connection.
    EXPECT_GT(listener.lastChunk, 0u);
    EXPECT_EQ(stored("pkg.SUI"), "");
}

TEST_F(HttpDownloadTest, ConnectionFailures)
{
    // A port nobody listens on: the peer's own, closed.
    std::string closed = peer.hostPort();
    ::close(peer.listenFd);
    // The peer gets a fresh socket in place of the closed one, so its descriptor stays valid. The
    // new socket is not listening, so a connection to the old port is refused.
    peer.listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    struct {
        std::string host;
        std::string text;
    } const cases[] = {
        {closed, "Unrecoverable error connecting to the download server \"" + closed +
                     "\". Please make sure you're connected to the Internet.\n"},
        {"", "There is no download server set up for this program.\n"},
        {"no host:80",
         "Could not find the download server \"no host:80\". Please make sure you're correctly "
         "connected to the Internet.\n"},
    };
    // An unreachable port, an empty host and a name that can't be looked up each have their own
    // text. The result of append() is not looked at, since the listener's last call decides.
    for (auto const& c : cases) {
        listener = recordingListener();
        http.setDownloadHost(c.host);
        http.append("pkg.SUI", &listener, true, nullptr);
        run(4000);
        ASSERT_EQ(http.queueHead(), nullptr) << c.host;
        EXPECT_EQ(listener.calls.back(), failedWith(c.text.c_str()));
    }
}

TEST_F(HttpDownloadTest, RequestsOnTheWire)
{
    peer.script({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", kClose});
    peer.script({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"});
    // The URL given to append() sets what is requested, while the first argument only names the
    // stored file. The query is already encoded and must go out as it is: a second encoding would
    // turn %26 into %2526.
    std::string url = "http://" + peer.hostPort() + "/stats/Overall.php?UserName=ann+b%26c";
    http.append("LastStats.htm", &listener, true, url.c_str());
    run();
    std::string host = "Host: " + peer.hostPort() + "\r\n";
    ASSERT_EQ(peer.requests.size(), 2u);
    // HTTP/1.1 keeps a connection open unless told otherwise, so each request asks for the close;
    // the GET then comes on a connection of its own.
    EXPECT_EQ(peer.requests[0],
              "HEAD /stats/Overall.php?UserName=ann+b%26c HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
    EXPECT_EQ(peer.requests[1],
              "GET /stats/Overall.php?UserName=ann+b%26c HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
    EXPECT_EQ(stored("LastStats.htm"), "hi");
}

TEST_F(HttpDownloadTest, QueueOneAtATime)
{
    // Four scripts in the order the queue will use them: HEAD and GET for the first file, then for
    // the second.
    for (char const* body : {"one", "two"}) {
        std::string len = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n";
        peer.script({len, kClose});
        peer.script({len + body});
    }
    ASSERT_TRUE(http.append("a.SUI", &listener, true, nullptr));
    // The file in transfer again: no second transfer, but a second listener
    // hears this one; another file waits its turn.
    recordingListener second;
    // The name matches the file in transfer despite its letter case, and a listener already on it
    // is not added twice: the list below holds each call for a.SUI once.
    ASSERT_TRUE(http.append("A.sui", &listener, true, nullptr));
    ASSERT_TRUE(http.append("A.sui", &second, true, nullptr));
    ASSERT_TRUE(http.append("b.SUI", &listener, true, nullptr));
    // Names a server could use to reach outside the download folder.
    for (char const* bad : {"../x", "/etc/passwd", "", "a//b", "a/../b"})
        EXPECT_FALSE(http.append(bad, &listener, true, nullptr)) << bad;
    run();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"connecting a.SUI", "begins a.SUI 3", "complete a.SUI",
                                                        "connecting b.SUI", "begins b.SUI 3", "complete b.SUI"}));
    // No "connecting" here: that call was made while the first append() ran, before this listener
    // joined.
    EXPECT_EQ(second.calls, (std::vector<std::string>{"begins a.SUI 3", "complete a.SUI"}));
    EXPECT_EQ(stored("a.SUI"), "one");
    EXPECT_EQ(stored("b.SUI"), "two");
    // Two connections for each of the two files. A separate transfer for A.sui would have raised
    // the count.
    EXPECT_EQ(peer.accepted, 4u);
}

// A listener told of the cancel asks again at once, as an owner that still
// needs the file would.
class askingAgain : public recordingListener {
public:
    // Keeps a reference, so the queue has to outlive this listener.
    explicit askingAgain(httpDownloads& q) : queue(q) {}
    void onDownloadCancelled(const char* file) override
    {
        recordingListener::onDownloadCancelled(file);
        // Asks again once only. Without the count, each later cancel would put c.SUI back and the
        // queue could not be emptied. The append() runs inside the queue's own cancel, so the
        // queue must allow being changed during the callback.
        if (again-- > 0)
            queue.append("c.SUI", this, true, nullptr);
    }
    httpDownloads& queue;
    int again = 1;
};

TEST_F(HttpDownloadTest, CancelsTellEveryListenerAndNothingAfter)
{
    // The peer takes the connection and stays silent, so a.SUI is still in transfer when the
    // cancel comes.
    peer.script({kStall});
    recordingListener second;
    http.append("a.SUI", &listener, true, nullptr);
    http.append("a.SUI", &second, true, nullptr);
    http.append("b.SUI", &listener, true, nullptr);
    run(10);
    EXPECT_TRUE(http.cancelAll());
    EXPECT_EQ(http.queueHead(), nullptr);
    EXPECT_EQ(http.currDownload(), nullptr);
    // With nothing in transfer there is nothing to cancel, and the call says so.
    EXPECT_FALSE(http.cancelCurrent());
    // 30 s go past the 25 s wait between bytes, so a timer left behind by the cancelled transfer
    // would show up as an extra call.
    testkit::advance(30000);
    // b.SUI was still waiting and had not connected, yet its listener is told of the cancel as
    // well.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"connecting a.SUI", "cancelled a.SUI", "cancelled b.SUI"}));
    EXPECT_EQ(second.calls, std::vector<std::string>{"cancelled a.SUI"});

    // cancelCurrent drops the transfer and starts the next one.
    listener = recordingListener();
    http.append("a.SUI", &listener, true, nullptr);
    http.append("b.SUI", &listener, true, nullptr);
    EXPECT_TRUE(http.cancelCurrent());
    // No steps were run in between, so the start of a.SUI was reported from within append() and
    // that of b.SUI from within cancelCurrent().
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"connecting a.SUI", "cancelled a.SUI", "connecting b.SUI"}));
    http.cancelAll();

    // A file asked for again while the queue is cancelled is fetched.
    askingAgain asker(http);
    http.append("a.SUI", &asker, true, nullptr);
    http.cancelAll();
    // c.SUI was added while cancelAll() was at work, so it must be neither swept away with the
    // rest nor left idle: it is already the current download.
    ASSERT_NE(http.queueHead(), nullptr);
    EXPECT_EQ(http.currDownload(), http.queueHead());
    EXPECT_EQ(asker.calls, (std::vector<std::string>{"connecting a.SUI", "cancelled a.SUI", "connecting c.SUI"}));
    // The asker lives on this function's stack, so the queue has to let go of it before the test
    // returns. Its one repeat is used up, so this time the queue stays empty.
    http.cancelAll();
    EXPECT_EQ(http.queueHead(), nullptr);
}

// Two owners' queues side by side: the same file asked of each is fetched
// twice, each from its own host, each transfer held, limited and cancelled
// by its own queue.
TEST_F(HttpDownloadTest, QueuesSideBySideKeepTheirOwnTransfersHostsAndLimits)
{
    httpDownloads other;
    scriptedPeer otherPeer;
    recordingListener otherListener;
    other.setDownloadHost(otherPeer.hostPort());
    // Only the second queue gets the short limit; the first keeps the default, which is checked
    // below.
    other.setTransferLimit(2000);
    peer.script({kStall});
    otherPeer.script({kStall});
    ASSERT_TRUE(http.append("pkg.SUI", &listener, true, nullptr));
    ASSERT_TRUE(other.append("pkg.SUI", &otherListener, true, nullptr));
    // 500 ms, enough for both to connect but still within the second queue's 2 s.
    for (int i = 0; i < 100; ++i) {
        peer.step();
        otherPeer.step();
        testkit::advance(5);
    }
    ASSERT_NE(http.currDownload(), nullptr);
    ASSERT_NE(other.currDownload(), nullptr);
    EXPECT_NE(http.currDownload(), other.currDownload());
    EXPECT_EQ(http.getDownloadHost(), peer.hostPort());
    EXPECT_EQ(http.getTransferLimit(), hdownloader::kDefaultTransferLimit);
    EXPECT_EQ(peer.accepted, 1u);
    EXPECT_EQ(otherPeer.accepted, 1u);

    // The other queue's limit ends its transfer alone.
    for (int i = 0; i < 400 && other.queueHead(); ++i) {
        peer.step();
        otherPeer.step();
        testkit::advance(5);
    }
    // The loop above adds up to 2 s to the 500 ms already passed, which takes this transfer beyond
    // its limit of 2000 ms.
    EXPECT_EQ(other.queueHead(), nullptr);
    ASSERT_FALSE(otherListener.calls.empty());
    EXPECT_EQ(otherListener.calls.back(),
              failedWith("Unrecoverable error - timed out while receiving file from the download server.\n"));
    EXPECT_NE(http.currDownload(), nullptr);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"connecting pkg.SUI"});

    // A cancel of one queue tells its own listeners only.
    otherPeer.script({kStall});
    ASSERT_TRUE(other.append("pkg.SUI", &otherListener, true, nullptr));
    // Cleared after append(), which has already reported "connecting", so that anything heard from
    // here on comes from a cancel.
    otherListener = recordingListener();
    EXPECT_TRUE(http.cancelAll());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"connecting pkg.SUI", "cancelled pkg.SUI"}));
    EXPECT_NE(other.currDownload(), nullptr);
    EXPECT_EQ(otherListener.calls, std::vector<std::string>{});
    // The second listener is destroyed before its queue when the test returns, so the queue is
    // emptied first.
    other.cancelAll();
    EXPECT_EQ(otherListener.calls, std::vector<std::string>{"cancelled pkg.SUI"});
}

TEST(FixURL, FormEncodes)
{
    struct {
        char const* text;
        // The room in the output including the terminator: "ab&" becomes five characters, so 6
        // holds it whole, while 5 leaves "ab%2". A cut can thus fall inside an escape, and the
        // result true is what tells the caller.
        int size;
        char const* out;
        bool cut;
    } const cases[] = {
        {"a b&c", 64, "a+b%26c", false}, {"*-.@_Az09", 64, "*-.@_Az09", false},
        {"\xE9/", 64, "%E9%2F", false},  {"", 64, "", false},
        {"abcdef", 4, "abc", true},      {"ab&", 5, "ab%2", true},
        {"ab&", 6, "ab%26", false},
    };
    for (auto const& c : cases) {
        char out[64];
        // Filled with letters, so that a missing terminator makes the comparison fail instead of
        // being hidden by zeros already there.
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(hdownloader::fixURL(c.text, out, c.size), c.cut) << c.text;
        EXPECT_STREQ(out, c.out) << c.text;
    }
}

TEST(SplitHostPort, NamesAndPorts)
{
    struct {
        char const* text;
        // A port is optional and defaults to 80; one that is given must be all digits and lie
        // between 1 and 65535.
        bool ok;
        char const* host;
        unsigned port;
    } const cases[] = {
        {"example.test", true, "example.test", 80},
        {"10.0.0.1:8080", true, "10.0.0.1", 8080},
        {":80", false, "", 0},
        {"a:0", false, "", 0},
        {"a:70000", false, "", 0},
        {"a:8x", false, "", 0},
        {"a b", false, "", 0},
    };
    for (auto const& c : cases) {
        std::string host;
        // 70000 would wrap to 4464 in these 16 bits, so the range has to be checked before the
        // value is narrowed.
        std::uint16_t port = 0;
        EXPECT_EQ(lobbyClientNS::splitHostPort(c.text, host, port), c.ok) << c.text;
        // Host and port are compared on success only; what a refused text leaves in them is not
        // laid down here.
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

} // namespace httpDownloader_test_unit
