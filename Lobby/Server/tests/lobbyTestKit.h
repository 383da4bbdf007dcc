// The lobby server's test bench: the framework application with a manual
// clock, the server entered in-process, and lobby clients that connect to it
// through the real in-process networking library. Everything a client
// receives is kept as one line of text per record or raw line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <Connection3.h>
#include <mApp.h>
#include <macIFace.h>

#include "testApp.h"

#include "lobbyServer.h"
#include "lobbyServerCodec.h"
#include "lobbyTexts.h"
#include "moduleEntry.h"
#include "serverHelper.h"
#include "srvEnv.h"

namespace lobbytest {

using namespace lobbyServerNS;
using testkit::advance;
using testkit::pump;
using testkit::writeFile;

// One application object for the whole test program: the function is inline, so its static is
// shared by every source that includes this header, and it is built at the first call.
inline testkit::TestApp& app()
{
    static testkit::TestApp a;
    return a;
}
// The cast is unchecked, so sys must already point at a testIFace when this is called. Where this
// namespace is opened with a using directive, write lobbytest::clock(), because the bare name can
// clash with the C library's clock().
inline Qor::testIFace* clock()
{
    return static_cast<Qor::testIFace*>(Qor::mApp::sys);
}

// Captured log lines and the profile the server reads.
inline std::vector<std::string>& logLines()
{
    static std::vector<std::string> v;
    return v;
}
// The server keys of the test programs' profile (the library's and the
// server's).
constexpr const char* kTestServerKeys = "Qvantorp,Marnivex";

// Keyed by section and key joined with a slash, such as "Vorsk/serverKeys"; the profileString hook
// builds the same key when the server asks.
inline std::map<std::string, std::string>& profile()
{
    static std::map<std::string, std::string> p;
    return p;
}
inline size_t countLog(const std::string& prefix)
{
    size_t n = 0;
    // rfind starting at 0 can match only at the start of a line, so "PINGDEATH" counts "PINGDEATH:
    // User quiet ..." but not a line that mentions it further on. An empty prefix counts every
    // line.
    for (auto& l : logLines())
        n += l.rfind(prefix, 0) == 0;
    return n;
}

// Sends the server's log and profile reads to logLines() and profile(). The fixture calls it again
// before each test, so a hook that one test replaced does not carry over to the next.
inline void installHooks()
{
    srvEnv().logLine = [](const char* text) { logLines().push_back(text ? text : ""); };
    srvEnv().profileString = [](const char* section, const char* key, const char* def) {
        auto it = profile().find(std::string(section) + "/" + key);
        // The default serves for a missing key alone: a key stored with an empty value returns
        // that empty value.
        return it == profile().end() ? std::string(def ? def : "") : it->second;
    };
}

struct AppEnvironment : ::testing::Environment {
    void SetUp() override
    {
        // Starting comes first, since the calls below go through mApp::app; the hooks go in last,
        // once logging is on.
        app().start("qvlobby", "lobbytest", true);
        // The networking library trusts "#" peers by these keys; none is built in.
        Qor::mApp::app->setProfileString("Vorsk", "serverKeys", kTestServerKeys);
        Qor::mApp::app->enableLogging(true);
        installHooks();
    }
    void TearDown() override
    {
        // Runs while the application is still up; stopping that is the last step.
        Cleanup();
        app().stop();
    }
};

inline std::string prefsPath(const std::string& rel)
{
    return app().prefsPath(rel);
}
inline std::string appSupportPath(const std::string& rel)
{
    return app().appSupportPath(rel);
}

// Lines of the framework's own log (the networking library writes there).
inline size_t countFrameworkLog(const std::string& part)
{
    std::string all;
    // With the error code, a log folder that cannot be opened gives an empty loop and a count of 0
    // instead of an exception.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(prefsPath(""), ec)) {
        if (e.path().extension() != ".log")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        all.append((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    size_t n = 0;
    // Counts occurrences, not lines, so a line holding the text twice adds 2. The search resumes
    // one character further on, so overlapping matches count too: "aa" is found twice in "aaa".
    for (size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1))
        ++n;
    return n;
}

// One byte for each part, the first one highest: 3, 2, 1, 9 gives 0x03020109, so comparing two
// packed numbers compares the versions part by part. A part above 255 would spill into the one
// before it.
inline uint32_t packVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// The records take char*, so this lends the string's own buffer without a copy. The string must
// outlive the sending of the record and stay unchanged until then; the send helpers below meet
// this by sending before their parameters go away.
inline char* cs(const std::string& s)
{
    return const_cast<char*>(s.c_str());
}
// Literals stay where they are (no temporary string to outlive).
inline char* cs(const char* s)
{
    return const_cast<char*>(s);
}

// One lobby client on its own connection.
class Client final : public MessageListener3, public ConnectionListener3 {
public:
    // The connection is given this object as both listeners and the address of its codec, so
    // callbacks can arrive from here on. The final pump delivers what is already waiting, before
    // the test looks at the result.
    explicit Client(const char* connName = "player", const char* key = "pw", const char* service = "Hallmoot3")
    {
        conn = Connection3::newConnection();
        conn->setName(connName);
        conn->setKey(key);
        conn->connect(service, this, &codec, this, 0, 0);
        pump();
    }
    ~Client()
    {
        if (conn) {
            conn->disconnect(0);
            conn->release();
        }
        // What the disconnect set off is delivered here, while the members that callbacks write to
        // still exist.
        pump();
    }
    // The connection holds pointers to this object and its codec, so a copy would share one
    // connection and release it twice.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void onMessageReceived(std::string* text, Connection3*, unsigned long) override { got.push_back("text " + *text); }
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long rid) override
    {
        // Who comes and goes, and the open groups, are told to everyone in
        // the lobby; they are kept apart so that a test sees its own records.
        if (isPresence(id)) {
            // Presence returns before ids is touched, so these ids are found neither there nor in
            // got.
            presence.push_back(describe(id, rec));
            return 1;
        }
        // Kept before the ping is handled, so an unanswered ping shows up as well. describe() has
        // no arm for pings, which is why their line is just "1000".
        got.push_back(describe(id, rec));
        ids.push_back(uint32_t(id));
        qvDispatch(id, rec,
                   qvOverload{[&](tag_lobbyPing& p) {
                                  // A silent client stays connected and goes on receiving; this is
                                  // how the heartbeat tests bring about missed pings.
                                  if (!answerPings)
                                      return;
                                  // Number and send time go back unchanged, because the server
                                  // works out the ping time from the returned send time: an answer
                                  // carrying a time 14000 ms ago is booked as 14000.
                                  tag_lobbyPing back{p.pingNumber, p.sendTime};
                                  // Sent straight on the connection and not through send(), which
                                  // would pump again from inside a delivery.
                                  c->sendMessage(qvIdOf<tag_lobbyPing>.wire, &back, rid);
                              },
                              [&](tag_lobbyGameList2& r) { games = r.gameCount; }, [](qvUnhandled) {}});
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { up = true; }
    void onConnectionFailed(int reason) override { got.push_back("failed " + std::to_string(reason)); }
    void onConnectionDropped(int, Connection3*, unsigned long) override
    {
        dropped = true;
        got.push_back("dropped");
    }

    static bool isPresence(unsigned long id)
    {
        return id == lobbyMsg::lobbyUser.wire || id == lobbyMsg::lobbyUserLeft.wire ||
               id == lobbyMsg::lobbyAddGroup.wire || id == lobbyMsg::lobbyRemoveGroup.wire ||
               id == lobbyMsg::lobbyTableUpdate.wire;
    }

    // Turns a record into the line that tests compare: its id, then its fields separated by
    // spaces. Static, so that FakeConn writes the same format. A record with no arm here gives its
    // id alone.
    static std::string describe(unsigned long id, void* rec)
    {
        std::string s = std::to_string(id);
        // A null string is shown as an empty one, so the two look alike in a line.
        auto t = [](const char* p) { return std::string(p ? p : ""); };
        return qvDispatch(
            id, rec,
            qvOverload{
                [&](tag_lobbyChat& r) { return s + " " + t(r.userName) + ": " + t(r.text); },
                [&](tag_lobbyGroupChat& r) { return s + " " + t(r.userName) + ": " + t(r.text); },
                [&](tag_lobbyJoinGroup& r) { return s + " " + t(r.groupName); },
                [&](tag_lobbyLeaveGroup& r) { return s + " " + t(r.groupName); },
                [&](tag_lobbyGroupList& r) {
                    std::string d = s + " " + t(r.groupName) + " " + std::to_string(r.userCount);
                    // A colon opens the names and commas part them, so two members read "Ann Room
                    // 2:ann,cid"; an empty group ends at its 0, without a colon.
                    for (unsigned i = 0; i < r.userCount; ++i)
                        d += (i ? "," : ":") + t(r.users[i].userName);
                    return d;
                },
                [&](tag_lobbyAskJoinGroup& r) { return s + " " + t(r.groupName) + " " + t(r.userName); },
                [&](tag_lobbyReady& r) { return s + " " + std::to_string(r.ready); },
                [&](tag_lobbyError& r) { return s + " " + t(r.text) + " " + std::to_string(r.closing); },
                [&](tag_lobbyConfirmation& r) {
                    return s + " " + t(r.prompt) + " " + std::to_string(r.challengeCount) + " " +
                           std::to_string(r.askCode);
                },
                [&](tag_lobbyNeedUpgrade& r) { return s + " " + t(r.fileName) + " " + std::to_string(r.version); },
                [&](tag_lobbyGroupLeader& r) { return s + " " + t(r.groupName) + " " + std::to_string(r.leader); },
                [&](tag_lobbyDownloadServer& r) { return s + " " + t(r.serviceName) + " " + std::to_string(r.value); },
                [&](tag_lobbyChatLevel& r) { return s + " " + std::to_string(r.chatLevel); },
                [&](tag_lobbyGoToGameIx2& r) {
                    return s + " " + t(r.serviceName) + " " + t(r.moduleName) + " " + std::to_string(r.gameIndex) +
                           " " + t(r.reservationId);
                },
                [&](tag_lobbyGroupChange& r) { return s + " " + t(r.userName) + " " + std::to_string(r.joined); },
                [&](tag_lobbyGameList2& r) {
                    std::string d = s + " " + std::to_string(r.gameCount);
                    for (unsigned i = 0; i < r.gameCount; ++i)
                        d += (i ? "," : ":") + t(r.games[i].title);
                    return d;
                },
                [&](tag_lobbyNameUpdated& r) { return s + " " + t(r.userName); },
                [&](tag_lobbyUser& r) { return s + " " + t(r.userName); },
                [&](tag_lobbyUserLeft& r) { return s + " " + t(r.userName); },
                [&](tag_lobbyAddGroup& r) {
                    std::string d = s;
                    // The first name follows a space and the rest follow commas: "1011 Pair,Room".
                    // No count is shown, so an empty list is the bare id.
                    for (unsigned i = 0; i < r.groupCount; ++i)
                        d += (i ? "," : " ") + t(r.groups[i]);
                    return d;
                },
                [&](tag_lobbyRemoveGroup& r) { return s + " " + t(r.groupName); },
                // Each table's title, then its players: "+" at it, "-" gone.
                [&](tag_lobbyTableUpdate& r) {
                    std::string d = s;
                    for (long i = 0; i < r.tableCount; ++i) {
                        d += " " + t(r.tables[i].tableName) + ":";
                        for (long k = 0; k < r.tables[i].playerCount; ++k) {
                            const tag_lobbyTablePlayer& p = r.tables[i].players[k];
                            // A change that is neither of the two known values shows as "?", so it
                            // fails a comparison instead of passing for one of them.
                            d += " " + t(p.playerName) +
                                 (p.change == lobbyTable::present ? "+"
                                  : p.change == lobbyTable::gone  ? "-"
                                                                  : "?");
                        }
                    }
                    return d;
                },
                [&](tag_lobbyPlayersList& r) { return s + " " + t(r.playerName); },
                [&](tag_lobbyFoundUser& r) { return s + " " + t(r.userName) + " " + t(r.location); },
                [&](tag_lobbyFoundUser3& r) {
                    std::string const title = t(r.gameTitle);
                    // The title is added only when there is one. An empty location still leaves
                    // its space, hence the trailing blank in "1054 nobody ".
                    return s + " " + t(r.userName) + " " + t(r.location) + (title.empty() ? "" : " / " + title);
                },
                [&](qvUnhandled) { return s; }});
    }

    // A record under its id (the name must be the record's own).
    template <uint32_t N, typename R>
    void send(qvMsgId<N> id, R& rec)
    {
        // The record travels as an untyped pointer, so a wrong pairing of id and struct would
        // otherwise compile and be read with the wrong layout.
        static_assert(qvIdOf<R>.wire == N, "the id of another record");
        conn->sendMessage(id.wire, &rec, 0);
        // Pumping here lets a test call take() for the server's answer right after sending, with
        // no wait of its own.
        pump();
    }
    // A 1034 login (platform 2 by default).
    void login(const std::string& name, uint32_t version = packVersion(3, 2, 1, 9), uint16_t platform = 2)
    {
        // The braces zero the fields that are not set below.
        tag_lobbyUser2 u{};
        u.userName = cs(name);
        u.version = version;
        u.platform = platform;
        send(lobbyMsg::lobbyUser2, u);
    }
    void login5(const std::string& name, const std::string& account, uint32_t version = packVersion(3, 2, 1, 9))
    {
        // One shared, writable empty string, so that the four text fields are not null. It is
        // static and so outlives the call.
        static char e[1] = {0};
        tag_lobbyUser5 u{};
        u.userName = cs(name);
        u.version = version;
        u.platform = 3;
        u.text1 = u.text2 = u.text3 = u.text4 = e;
        u.guidName = cs(account);
        send(lobbyMsg::lobbyUser5, u);
    }
    void chat(const std::string& text)
    {
        tag_lobbyChat c{0, cs(""), cs(text)};
        send(lobbyMsg::lobbyChat, c);
    }
    // The second argument picks this overload: the message number is part of its type, so a
    // different id does not compile.
    void chat(const std::string& text, decltype(lobbyMsg::lobbyGroupChat) id)
    {
        tag_lobbyGroupChat c{0, cs(""), cs(text)};
        send(id, c);
    }
    void createGroup(const std::string& name, uint16_t max = 100, uint16_t priv = 0)
    {
        // The struct wants the private flag before the limit, the reverse of the parameters:
        // createGroup("Ann Room", 9, 1) makes a private group for 9.
        tag_lobbyCreateGroup g{cs(name), priv, 0, max};
        send(lobbyMsg::lobbyCreateGroup, g);
    }
    void join(const std::string& name)
    {
        tag_lobbyJoinGroup g{cs(name)};
        send(lobbyMsg::lobbyJoinGroup, g);
    }
    void reply(const std::string& group, const std::string& user, bool admit)
    {
        tag_lobbyReplyJoinGroup r{cs(group), cs(user), admit};
        send(lobbyMsg::lobbyReplyJoinGroup, r);
    }
    // An empty name is what a client sends when it gives up waiting for a leader's answer; with no
    // question open, the server replies with an error text.
    void leave(const std::string& name)
    {
        tag_lobbyLeaveGroup g{cs(name)};
        send(lobbyMsg::lobbyLeaveGroup, g);
    }
    void list(const std::string& name)
    {
        tag_lobbyListGroup g{cs(name)};
        send(lobbyMsg::lobbyListGroup, g);
    }
    void requestGame(uint32_t index, const std::string& options)
    {
        tag_lobbyRequestGame2 r{index, cs(options), 0};
        send(lobbyMsg::lobbyRequestGame2, r);
    }

    // Lines received since the last take().
    std::vector<std::string> take()
    {
        std::vector<std::string> v;
        // Empties got and ids together but leaves presence alone. Look for a ping in ids before
        // calling this, as it is forgotten afterwards.
        v.swap(got);
        ids.clear();
        return v;
    }

    MessageFactory codec;
    Connection3* conn = nullptr;
    std::vector<std::string> got;
    // Holds the ids of records in got. Raw text and connection events add to got alone, so the two
    // lists do not match up by index.
    std::vector<uint32_t> ids;
    std::vector<std::string> presence; // 1001, 1004, 1011 and 1012, as described
    bool up = false;
    bool dropped = false;
    bool answerPings = true;
    // Stays -1 until a game list arrives, so 0 means that an empty list was received. take() does
    // not reset it.
    int games = -1;
};

inline std::string text(lobbyTextId id)
{
    return std::string("text ") + lobbyText(id);
}

// A running server for one test; ended (and every list emptied) after it.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        logLines().clear();
        profile().clear();
        // The server reads its profile through the hook, so it needs the keys here as well as in
        // the application's own profile, where AppEnvironment puts them.
        profile()["Vorsk/serverKeys"] = kTestServerKeys;
        installHooks();
        // Called after the defaults are in place and before the server starts, so an override can
        // still change the profile or the hooks that the server starts with.
        beforeEntry();
        serverEntryPoint(nullptr);
        ASSERT_NE(server, nullptr);
        pump();
    }
    void TearDown() override
    {
        // The clients go first, so that they disconnect while there is still a server to take note
        // of it.
        clients.clear();
        // Repeated until the global is null, so the next test does not start with a server left
        // from this one.
        while (server)
            serverCleanupEntry();
        pump();
        // Files left under these folders would reach the next test. The error code keeps a failed
        // removal from throwing.
        std::error_code ec;
        std::filesystem::remove_all(prefsPath("Lobby"), ec);
        std::filesystem::remove_all(appSupportPath("Lobby"), ec);
    }
    virtual void beforeEntry() {}
    // A new client connected to the lobby.
    Client& connect()
    {
        // Held by pointer, so the references handed to tests stay valid when the vector grows.
        clients.push_back(std::make_unique<Client>());
        return *clients.back();
    }
    // A connected, logged-in client whose login lines are taken.
    Client& loggedIn(const std::string& name)
    {
        Client& c = connect();
        c.login(name);
        // Drops the login's lines and ids. The presence list keeps what the login brought, which
        // is why a test may find "1001 ann" there later.
        c.take();
        return c;
    }
    // Returns the server's own record, looked up with an empty second argument. It goes when the
    // user is dropped, so fetch it anew rather than keep the pointer.
    userDataQueue* user(const std::string& name) { return asLobbyUser(server->ctx.users.find(name, std::string())); }
    std::vector<std::unique_ptr<Client>> clients;
};

} // namespace lobbytest

namespace lobbytest {

// A connection of our own making, for callbacks the in-process library
// cannot produce (proxies and their routing ids, trusted peers): every
// record sent is encoded and decoded again, and kept as a line with its
// routing id.
class FakeConn final : public Connection3 {
public:
    // Only counted: the object belongs to the test, which can still read its lists after the
    // server has let go of it.
    void release() override { ++released; }
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 0; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 0; }
    void disconnect(unsigned long rid) override { disconnects.push_back(rid); }
    int sendMessage(std::string* text, unsigned long rid, bool own) override
    {
        sent.push_back(std::to_string(rid) + " text " + *text);
        // With own set, the text was handed over and must be freed here; the line above has
        // already copied it.
        if (own)
            delete text;
        return 1;
    }
    int sendMessage(unsigned long id, void* rec) override { return sendMessage(id, rec, 0); }
    int sendMessage(unsigned long id, void* rec, unsigned long rid) override
    {
        // The round trip through the codec shows what a peer would read, not what the caller's
        // struct held. If either half fails, 0 is returned and nothing is kept.
        std::unique_ptr<std::string> bytes(codec.encodeMessage(rec, id));
        if (!bytes)
            return 0;
        // The id as decoded, not the one passed in, decides the list and starts the line.
        unsigned long got = 0;
        void* block = codec.decodeMessage(bytes.get(), &got);
        if (!block)
            return 0;
        (Client::isPresence(got) ? presence : sent).push_back(std::to_string(rid) + " " + Client::describe(got, block));
        // The block comes as a single char array. It is freed after describe() has copied its
        // strings into the line.
        delete[] static_cast<char*>(block);
        return 1;
    }
    bool isTrusted() override { return trusted; }
    void setName(char const*) override {}
    void setKey(char const*) override {}
    void setFrameLimit(unsigned long bytes) override { frameLimits.push_back(bytes); }

    std::vector<std::string> take()
    {
        std::vector<std::string> v;
        // Empties sent alone; presence, disconnects and frameLimits go on growing for the life of
        // the object.
        v.swap(sent);
        return v;
    }

    MessageFactory codec;
    bool trusted = false;
    int released = 0;
    std::vector<unsigned long> disconnects;
    std::vector<unsigned long> frameLimits;
    std::vector<std::string> sent;
    std::vector<std::string> presence; // as the Client keeps them apart
};

} // namespace lobbytest
