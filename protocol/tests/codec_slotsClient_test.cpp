// The slots client's catalogue: exactly its 78 ids, round trips of each,
// and the same bytes as the slots server's table for every one of them.
#include "slotsClientCodec.h"
#include "codecTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace slotsClientNS;

namespace slotsServerNS {
// Declared by hand so that the server's codec can be called beside the client's. The signatures
// must follow the definitions; C++ linkers generally do not notice a differing return type.
std::string* qvEncodeMessage(void* record, unsigned long id);
void* qvDecodeMessage(std::string* data, unsigned long* id);
} // namespace slotsServerNS

namespace {

// Takes ownership of the encoder's string and turns a null result into "<null>", so a refusal can
// be compared like any other text.
std::string encode(void* record, unsigned long id)
{
    std::unique_ptr<std::string> s(qvEncodeMessage(record, id));
    return s ? *s : std::string("<null>");
}

TEST(SlotsClientCodec, KnowsExactlyItsIds)
{
    size_t n = 0;
    qvCodecTable(&n);
    ASSERT_EQ(n, 78u);
    // The three ranges hold 29 + 6 + 43 = 78 ids.
    EXPECT_EQ(qvTableIds(), qvIdRanges({{400, 428}, {700, 705}, {8000, 8042}}));

    tag_SLOTS_SETCREDIT credit{500};
    // 0x1F53 is 8019 and 0x01F4 is 500. The explicit length 12 is needed because the literal
    // contains zero bytes.
    EXPECT_EQ(encode(&credit, 8019), std::string("wKzR\x00\x00\x1F\x53\x00\x00\x01\xF4", 12));
    int dummy = 0;
    EXPECT_EQ(encode(&dummy, 429), "<null>");
    std::string rating = std::string("wKzR\x00\x00\x01\xAD", 8) + std::string(40, '\0');
    unsigned long id = 0;
    EXPECT_EQ(qvDecodeMessage(&rating, &id), nullptr);
    // The id is reported even when the message is refused.
    EXPECT_EQ(id, 429u);
}

TEST(SlotsClientCodec, EveryIdRoundTripsAndMatchesTheServer)
{
    ASSERT_EQ(qvTestTable().size(), 78u);
    for (const qvTestEntry& e : qvTestTable()) {
        qvFiller f(e.id * 31 + 7);
        std::vector<char> rec(e.size + 1);
        e.fill(rec.data(), f);
        std::string wire = encode(rec.data(), e.id);
        ASSERT_NE(wire, "<null>") << e.name;
        unsigned long id = 0;
        qvBlock back(qvDecodeMessage(&wire, &id));
        ASSERT_NE(back, nullptr) << e.name;
        if (e.id != gameServerMsg::lobbyGameKeepAlive) {
            EXPECT_EQ(e.diff(rec.data(), back.get()), "") << e.name;
        }
        qvBlock server(slotsServerNS::qvDecodeMessage(&wire, &id));
        ASSERT_NE(server, nullptr) << e.name;
        std::unique_ptr<std::string> again(slotsServerNS::qvEncodeMessage(server.get(), id));
        ASSERT_NE(again, nullptr) << e.name;
        // The server re-encodes under the id it decoded itself, so the id has to match as well as
        // the fields.
        EXPECT_EQ(*again, wire) << e.name;
    }
}

} // namespace
