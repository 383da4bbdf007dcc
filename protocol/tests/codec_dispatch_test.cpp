// Typed ids and the typed dispatch of the lobby server's instance: every id
// reaches the overload of its own record, everything else the fallback, and
// a record encoded by its type travels under its id.
#include "codecTestSupport.h"
#include "wireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace lobbyServerNS;

namespace {

using namespace wire;

// The typed names and the record types agree on the ids.
static_assert(qvIdOf<tag_lobbyChat>.wire == lobbyMsg::lobbyChat.wire);
static_assert(qvIdOf<tag_DBPlayerRating>.wire == gameServerMsg::DBPlayerRating.wire);
// A typed id compares directly with a plain number, so the names can be pinned to their wire
// values at compile time.
static_assert(lobbyMsg::lobbyPing == 1000ul && !(lobbyMsg::lobbyPing == 1001ul));
// A typed id does not turn into an unsigned long by itself, so a caller that needs the plain
// number, such as the dispatch calls below, has to read .wire.
static_assert(!std::is_convertible_v<decltype(lobbyMsg::lobbyPing), unsigned long>);

// Every id of the table, filled, encoded and decoded, reaches the overload of
// a record whose own id is that id, with the decoded block itself.
TEST(Dispatch, EveryIdReachesItsOwnRecord)
{
    size_t n = 0;
    qvCodecEntry const* table = qvCodecTable(&n);
    // An empty table would skip the loop and let the test pass without checking anything.
    ASSERT_GT(n, 0u);
    MessageFactory factory;
    for (size_t i = 0; i < n; ++i) {
        uint32_t const id = table[i].id;
        qvTestEntry const* t = qvTestFind(id);
        ASSERT_NE(t, nullptr) << id;
        qvFiller f(id);
        // The buffer starts zeroed, and the extra byte keeps it at one byte or more even for a
        // record of size 0.
        std::unique_ptr<char[]> record(new char[t->size + 1]());
        t->fill(record.get(), f);
        std::unique_ptr<std::string> frame(factory.encodeMessage(record.get(), id));
        ASSERT_NE(frame, nullptr) << id;
        unsigned long got = 0;
        // got receives the id read from the frame, and the dispatch below runs on it rather than
        // on the loop's id, so the id has to survive the trip as well.
        qvBlock block(factory.decodeMessage(frame.get(), &got));
        ASSERT_NE(block, nullptr) << id;

        // routedTo, handed and diff start with values the checks below reject, so a dispatch that
        // never enters the record overload cannot pass by default.
        unsigned long routedTo = 0;
        void const* handed = nullptr;
        size_t size = 0;
        std::string diff = "not compared";
        // qvDispatch returns what the chosen overload returns: false from the generic lambda, true
        // from the fallback. For a qvUnhandled argument C++ prefers the non-template lambda over
        // auto&, so the generic one cannot swallow the fallback.
        bool fallback =
            qvDispatch(got, block.get(),
                       qvOverload{[&](auto& r) {
                                      using R = std::remove_cvref_t<decltype(r)>;
                                      // The id comes from the static type the dispatcher picked,
                                      // not from the number it was given, so a wrong type for an
                                      // id shows up in the comparison.
                                      routedTo = qvIdOf<R>.wire;
                                      handed = &r;
                                      // A C++ struct without members still has sizeof 1, while the
                                      // table gives such a record size 0.
                                      size = std::is_empty_v<R> ? 0 : sizeof(R);
                                      diff = qvDiff(&r, static_cast<R const*>(static_cast<void const*>(record.get())));
                                      return false;
                                  },
                                  [&](qvUnhandled) { return true; }});
        EXPECT_FALSE(fallback) << id;
        EXPECT_EQ(routedTo, id);
        EXPECT_EQ(handed, block.get()) << id;
        EXPECT_EQ(size, table[i].recordSize) << id;
        EXPECT_EQ(diff, "") << id;
    }
}

// A handler that says which overload ran.
struct Routes {
    std::string seen;
    // Set only by the fallback; it stays null when a record overload runs.
    void* block = nullptr;

    int operator()(tag_lobbyPing& r)
    {
        seen = "ping " + std::to_string(r.pingNumber);
        return 1;
    }
    int operator()(tag_lobbyChat& r)
    {
        seen = std::string("chat ") + r.text;
        return 2;
    }
    int operator()(tag_lobbyKeepAlive&)
    {
        seen = "keep-alive";
        return 3;
    }
    int operator()(tag_userDBGetUserInfo& r)
    {
        seen = std::string("user info ") + r.guidName;
        return 4;
    }
    // A const reference binds to the decoded record too, so a handler that only reads may declare
    // its overload this way.
    int operator()(tag_lobbyUsersOK const& r)
    {
        seen = "users ok " + std::to_string(r.refNumber);
        return 5;
    }
    // Returns 0, which no record overload does, so the tests can tell a fallback by the result
    // alone.
    int operator()(qvUnhandled m)
    {
        seen = "fallback " + std::to_string(m.id);
        block = m.record;
        return 0;
    }
};

TEST(Dispatch, EachIdToItsOverloadTheRestToTheFallback)
{
    char text[] = "hello", guid[] = "g1", none[] = "";
    tag_lobbyPing ping{7, 9};
    tag_lobbyChat chat{1, none, text};
    tag_lobbyKeepAlive alive{};
    tag_userDBGetUserInfo info{0, 0, guid};
    tag_lobbyUsersOK ok{42};
    tag_lobbyUser user{0, text, false, 1};
    tag_lobbyGroupChat groupChat{1, none, text};

    struct Case {
        char const* what;
        std::string frame;
        int result;
        char const* seen;
    };
    // Each frame is copied out of a temporary unique_ptr that frees the encoder's string. Routes
    // has no overload for 1001 or 1003; lobbyGroupChat is filled just like the chat record, so a
    // choice made by field shape instead of by type would return 2 here, not 0.
    Case const cases[] = {
        {"ping", *std::unique_ptr<std::string>(qvEncode(ping)), 1, "ping 7"},
        {"chat", *std::unique_ptr<std::string>(qvEncode(chat)), 2, "chat hello"},
        {"record without fields", *std::unique_ptr<std::string>(qvEncode(alive)), 3, "keep-alive"},
        {"another family", *std::unique_ptr<std::string>(qvEncode(info)), 4, "user info g1"},
        {"overload by const reference", *std::unique_ptr<std::string>(qvEncode(ok)), 5, "users ok 42"},
        {"known id without overload", *std::unique_ptr<std::string>(qvEncode(user)), 0, "fallback 1001"},
        {"same fields as chat, other record", *std::unique_ptr<std::string>(qvEncode(groupChat)), 0, "fallback 1003"},
    };
    MessageFactory factory;
    for (Case const& c : cases) {
        // decodeMessage takes a pointer to a non-const string and the cases are const, so it works
        // on a copy.
        std::string frame = c.frame;
        unsigned long id = 0;
        qvBlock block(factory.decodeMessage(&frame, &id));
        ASSERT_NE(block, nullptr) << c.what;
        // A fresh handler for each case keeps the text and block of an earlier dispatch from
        // satisfying this one.
        Routes routes;
        EXPECT_EQ(qvDispatch(id, block.get(), routes), c.result) << c.what;
        EXPECT_EQ(routes.seen, c.seen) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(routes.block, block.get()) << c.what;
        }
    }
}

TEST(Dispatch, UnknownIdsAndNullBlocksGoToTheFallback)
{
    tag_lobbyPing ping{7, 9};
    struct Case {
        char const* what;
        unsigned long id;
        void* record;
    };
    // The first four cases pass a real record, so the id alone must cause the fallback; the last
    // has a known id, so the null pointer alone must. With a 64-bit unsigned long, 0x100000000 +
    // 1000 is 4294968296; cut to 32 bits it would be 1000 and reach the ping overload.
    Case const cases[] = {
        {"gap inside the lobby family", 1048, &ping},
        {"family this program does not speak", 8000, &ping},
        {"id 0", 0, &ping},
        {"above 32 bits", 0x100000000ul + lobbyMsg::lobbyPing.wire, &ping},
        {"null block of a known id", lobbyMsg::lobbyPing.wire, nullptr},
    };
    for (Case const& c : cases) {
        Routes routes;
        EXPECT_EQ(qvDispatch(c.id, c.record, routes), 0) << c.what;
        EXPECT_EQ(routes.seen, "fallback " + std::to_string(c.id)) << c.what;
        // The fallback receives the caller's pointer unchanged, null included.
        EXPECT_EQ(routes.block, c.record) << c.what;
    }
}

// A record encoded by its type carries its id in the frame head: one record
// of each family, against bytes worked out by hand.
TEST(Dispatch, RecordsEncodeUnderTheirOwnIds)
{
    tag_lobbyKeepAlive keepAlive{};
    tag_lobbyGameKeepAlive gameKeepAlive{};
    tag_authPing authPing{1, 2};
    tag_zbResult result{3, 4, -1};
    tag_olUserDBPing olPing{0x0102};
    char guid[] = "ab";
    tag_userDBValidateUser validate{0, 0, guid};
    struct Case {
        char const* what;
        std::unique_ptr<std::string> frame;
        std::string expected;
    };
    // A frame starts with four letters and the id as four bytes, high byte first: 4, 0x23 is 4 *
    // 256 + 35 = 1059. Fields follow in the same byte order, so -1 is four 0xFF bytes. A string is
    // a two-byte length without the terminator, the characters, then a zero: "ab" gives 0, 2, 'a',
    // 'b', 0.
    Case const cases[] = {
        {"lobby", std::unique_ptr<std::string>(qvEncode(keepAlive)), bytes({'w', 'K', 'z', 'R', 0, 0, 4, 0x23})},
        {"lobby to game server", std::unique_ptr<std::string>(qvEncode(gameKeepAlive)),
         bytes({'w', 'K', 'z', 'R', 0, 0, 1, 0xAC})},
        {"authentication", std::unique_ptr<std::string>(qvEncode(authPing)),
         bytes({'w', 'K', 'z', 'R', 0, 0, 3, 0x84, 0, 0, 0, 1, 0, 0, 0, 2})},
        {"reports", std::unique_ptr<std::string>(qvEncode(result)),
         bytes({'w', 'K', 'z', 'R', 0, 0, 4, 0xBA, 0, 0, 0, 3, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"online user database", std::unique_ptr<std::string>(qvEncode(olPing)),
         bytes({'w', 'K', 'z', 'R', 0, 0, 1, 0xFC, 1, 2})},
        {"user database", std::unique_ptr<std::string>(qvEncode(validate)),
         bytes({'w', 'K', 'z', 'R', 0, 0, 0, 0xCA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 'a', 'b', 0})},
    };
    for (Case const& c : cases) {
        ASSERT_NE(c.frame, nullptr) << c.what;
        EXPECT_EQ(*c.frame, c.expected) << c.what;
    }

    // A record that cannot be encoded still gives no frame.
    tag_lobbyUserList broken{2, nullptr};
    // The record claims two elements but its array pointer is null, so the encoder has to refuse
    // it instead of reading through the pointer.
    EXPECT_EQ(std::unique_ptr<std::string>(qvEncode(broken)), nullptr);
}

} // namespace
