// The lobby client's codec: frames worked out by hand, the ids it knows, its
// decode-block hints, and a round trip of every record through the codec
// object its connections use.
#include "lobbyClientCodec.h"
#include "tests/codecTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include "wireBytes.h"

namespace codec_test_unit {

using namespace lobbyClientNS;

namespace {

// Shared by encode() and decode(), so the tests that follow go through the same codec object.
MessageFactory factory;

// The codec returns a string the caller must delete, or null for an id it does not know. Null
// becomes "<null>", which cannot be mistaken for a frame, since frames begin with 77 4B 7A 52.
std::string encode(void* record, unsigned long id)
{
    std::unique_ptr<std::string> s(factory.encodeMessage(record, id));
    return s ? *s : std::string("<null>");
}

// Takes a copy because decodeMessage wants a string it may change. The id is cleared first, so a
// refused frame cannot show the id of an earlier one. Pointers into the record hold only while the
// returned qvBlock lives.
qvBlock decode(std::string bytes, unsigned long& id)
{
    id = 0;
    return qvBlock(factory.decodeMessage(&bytes, &id));
}

std::string hex(std::string const& s)
{
    std::string out;
    // Room for two digits, the blank and the terminator.
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

char* cs(char const* s)
{
    return const_cast<char*>(s);
}

TEST(ClientCodec, GoldenFrames)
{
    // Numbers go highest byte first: 0x03020109 is sent as 03 02 01 09. A text is a two-byte
    // length, its characters and a zero, so "Ann" is 00 03 41 6E 6E 00 and an empty text is three
    // zeros.
    tag_lobbyKeepAlive keep{};
    tag_lobbyUser4 login{0, cs("Ann"), false, 0x03020109, 2, cs(""), cs(""), cs(""), cs("")};
    tag_downloadValidateChunk ack{7, 2};
    struct {
        char const* what;
        void* record;
        unsigned long id;
        std::string bytes;
    } const cases[] = {
        {"keep-alive", &keep, lobbyMsg::lobbyKeepAlive.wire,
         wire::bytes({0x77, 0x4B, 0x7A, 0x52, 0x00, 0x00, 0x04, 0x23})},
        {"login", &login, lobbyMsg::lobbyUser4.wire,
         wire::bytes({0x77, 0x4B, 0x7A, 0x52, 0x00, 0x00, 0x04, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x03, 0x41, 0x6E, 0x6E, 0x00, 0x00, 0x03, 0x02, 0x01, 0x09, 0x00, 0x02, 0,
                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0})},
        {"chunk ack", &ack, downloadMsg::downloadValidateChunk.wire,
         wire::bytes({0x77, 0x4B, 0x7A, 0x52, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00, 0x07, 0x00, 0x02})},
    };
    // Each frame is checked both ways: the record must give these bytes, and the bytes must decode
    // to a record that encodes to them again.
    for (auto const& c : cases) {
        std::string got = encode(c.record, c.id);
        EXPECT_EQ(hex(got), hex(c.bytes)) << c.what;
        unsigned long id = 0;
        qvBlock back = decode(c.bytes, id);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(id, c.id) << c.what;
        EXPECT_EQ(encode(back.get(), id), c.bytes) << c.what;
    }
    // 8 for the head, 4 for the first number, 6 for "Ann", 1 for the flag, 4 and 2 for the
    // numbers, and 4 times 3 for the empty texts make 37.
    EXPECT_EQ(encode(&login, lobbyMsg::lobbyUser4.wire).size(), 37u);
}

TEST(ClientCodec, KnowsTheDownloadAndLobbyIdsOnly)
{
    EXPECT_EQ(qvTableIds(), qvIdRanges({{100, 109}, {1000, 1047}, {1049, 1062}}));
    tag_lobbyPing ping{1, 2};
    // These ids lie right beside the known ranges; 1048 is the gap between two of them.
    for (unsigned long id : {99ul, 110ul, 999ul, 1048ul, 1063ul}) {
        EXPECT_EQ(encode(&ping, id), "<null>") << id;
        unsigned long got = 0;
        // The 40 zero bytes give the frame a body, so the unknown id is what has to get it
        // refused.
        EXPECT_EQ(decode(wire::head(static_cast<uint32_t>(id)) + std::string(40, '\0'), got), nullptr) << id;
    }
    std::string badMagic = encode(&ping, lobbyMsg::lobbyPing.wire);
    // Changes one byte of the magic in an otherwise good frame.
    badMagic[2] = 'Z';
    unsigned long id = 0;
    EXPECT_EQ(decode(badMagic, id), nullptr);
}

TEST(ClientCodec, DecodeBlockHints)
{
    size_t n = 0;
    qvCodecEntry const* table = qvCodecTable(&n);
    auto hint = [](uint32_t id) -> uint32_t {
        switch (id) {
        case 100:
        case 1000:
            return 16;
        case 101:
        case 102:
        case 109:
        case 1053:
            return 256;
        case 103:
            return 1048;
        case 1001:
        case 1002:
        case 1003:
        case 1004:
        case 1034:
        case 1051:
            return 512;
        case 1043:
        case 1055:
        case 1061:
            return 768;
        case 1005:
        case 1006:
        case 1007:
        case 1008:
        case 1009:
        case 1010:
        case 1011:
        case 1052:
            return 1024;
        case 1013:
        case 1057:
            return 3072;
        default:
            // An id not listed above must have 0 in the table, so giving it a capacity there means
            // adding it here.
            return 0;
        }
    };
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(table[i].initialCapacity, hint(table[i].id)) << table[i].id;
    // A chunk of 1,000 bytes fits the first block whole.
    EXPECT_LE(sizeof(tag_downloadFileChunk) + 1000, 1048u);
}

TEST(ClientCodec, ChunksShortFramesAndGrownBlocks)
{
    unsigned long id = 0;
    // Ends just before the data length, which each case below adds for itself.
    std::string head = wire::head(103) + wire::u32(5) + wire::u32(6) + wire::u16(1);
    qvBlock empty = decode(head + wire::u16(0), id);
    ASSERT_NE(empty, nullptr);
    auto* e = static_cast<tag_downloadFileChunk*>(empty.get());
    EXPECT_EQ(e->dataLength, 0);
    qvBlock full = decode(head + wire::u16(1000) + std::string(1000, '\x5A'), id);
    ASSERT_NE(full, nullptr);
    auto* f = static_cast<tag_downloadFileChunk*>(full.get());
    // An ASSERT, because the checks below index up to data[999].
    ASSERT_EQ(f->dataLength, 1000);
    EXPECT_EQ(f->data[0], 0x5A);
    EXPECT_EQ(f->data[999], 0x5A);

    // Cut right after the id: zeros and empty texts.
    qvBlock cut = decode(wire::head(1042), id);
    ASSERT_NE(cut, nullptr);
    auto* g = static_cast<tag_lobbyGoToGameIx2*>(cut.get());
    EXPECT_STREQ(g->serviceName, "");
    EXPECT_EQ(g->gameIndex, 0);
    EXPECT_STREQ(g->reservationId, "");

    // 1042 carries the seat reservation behind the index.
    std::string go =
        wire::head(1042) + wire::str("Slots") + wire::str("slots_client") + wire::u32(100003) + wire::str("seat-9");
    qvBlock gb = decode(go, id);
    ASSERT_NE(gb, nullptr);
    // 100003 does not fit in 16 bits, so an index cut to two bytes would show.
    EXPECT_EQ(static_cast<tag_lobbyGoToGameIx2*>(gb.get())->gameIndex, 100003);
    EXPECT_STREQ(static_cast<tag_lobbyGoToGameIx2*>(gb.get())->reservationId, "seat-9");

    // A game list past its first 3,072-byte block decodes after restarts.
    std::string list = wire::head(1057) + wire::u16(40);
    // The texts of the 40 entries, with their terminators, come to 3,510 bytes, which is more than
    // the first block holds.
    for (int i = 0; i < 40; ++i)
        list += wire::u32(static_cast<uint32_t>(i)) + wire::str(std::string(60, 'S')) + wire::str("mod") +
                wire::u32(1) + wire::u32(2) + wire::str("pkg") + wire::str("Title " + std::to_string(i)) +
                wire::str("arch") + wire::u32(3) + wire::str("opts") + wire::bytes({0});
    qvBlock games = decode(list, id);
    ASSERT_NE(games, nullptr);
    EXPECT_EQ(id, 1057u);
    auto* gl = static_cast<tag_lobbyGameList2*>(games.get());
    ASSERT_EQ(gl->gameCount, 40);
    // The last entry is decoded after the block has grown, so its title shows that the larger
    // block was filled correctly.
    EXPECT_STREQ(gl->games[39].title, "Title 39");
}

TEST(ClientCodec, EveryIdRoundTrips)
{
    for (const qvTestEntry& e : qvTestTable()) {
        // The number depends on the id alone, so a failing record can be filled the same way
        // again: id 1000 gives 17003.
        qvFiller f(e.id * 17 + 3);
        // The extra byte keeps data() pointing at real storage even if a record's size were 0.
        std::vector<char> rec(e.size + 1);
        e.fill(rec.data(), f);
        std::string wireForm = encode(rec.data(), e.id);
        ASSERT_NE(wireForm, "<null>") << e.name;
        unsigned long id = 0;
        qvBlock back = decode(wireForm, id);
        ASSERT_NE(back, nullptr) << e.name;
        EXPECT_EQ(id, e.id);
        // A keep-alive frame is just the 8-byte head, as GoldenFrames shows, so no field comes
        // back to compare.
        if (e.id != lobbyMsg::lobbyKeepAlive) {
            EXPECT_EQ(e.diff(rec.data(), back.get()), "") << e.name;
        }
        // Encoding the decoded record again must give the same bytes, which covers the keep-alive
        // too.
        EXPECT_EQ(encode(back.get(), id), wireForm) << e.name;
    }
}

} // namespace

} // namespace codec_test_unit
