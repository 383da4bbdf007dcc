// The same catalogue compiled as other programs compile it: the lobby
// client's records in lobbyClientNS with the lobby family only, and a
// global-namespace instance with records shaped like the slots families
// (16-bit signed counts, arrays inside array elements). Both sit beside the
// lobby server's instance that the library carries.
#include "MessageFactory.h"
#include "codecBase.h"
#include "lobbyServerCodec.h"
#include "wireBytes.h"
#undef QV_CODEC_NS_OPEN
#undef QV_CODEC_NS_CLOSE
#undef QV_CODEC_NSQ
#undef QV_CODEC_RECORDS
#undef QV_CODEC_IDS

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// ---- the lobby client's instance, beside the server's
#define QV_CODEC_NS_OPEN namespace lobbyClientNS {
#define QV_CODEC_NS_CLOSE }
#define QV_CODEC_NSQ lobbyClientNS::
#define QV_CODEC_RECORDS(R) QV_RECORDS_SHARED(R) QV_RECORDS_LOBBY(R)
#define QV_CODEC_IDS(M) QV_IDS_LOBBY(M)
#include "codecInstance.h"
#include "codecInstance.inc"
#undef QV_CODEC_NS_OPEN
#undef QV_CODEC_NS_CLOSE
#undef QV_CODEC_NSQ
#undef QV_CODEC_RECORDS
#undef QV_CODEC_IDS

// ---- a global-namespace instance with slots-shaped records
#define QV_REC_sampleClassInfo QV_F(cString, code) QV_F(cString, pack) QV_A(mULong, values, 2)
#define QV_REC_sampleNode   \
    QV_F(mULong, machineId) \
    QV_F(cString, title) QV_F(mUShort, flags) QV_VR(mShort, sampleClassInfo, classCount, classes)
#define QV_REC_sampleList QV_VR(mUShort, sampleNode, nodeCount, nodes)
#define QV_REC_sampleWords QV_V(mShort, mLong, wordCount, words)
#define QV_REC_sampleResult QV_F(mLong, number) QV_A(mShort, stops, 5) QV_A(mLong, words, 20)
#define QV_CODEC_NS_OPEN
#define QV_CODEC_NS_CLOSE
#define QV_CODEC_NSQ ::
#define QV_CODEC_RECORDS(R) R(sampleClassInfo) R(sampleNode) R(sampleList) R(sampleWords) R(sampleResult)
#define QV_CODEC_IDS(M) M(9021, sampleList, 0) M(9031, sampleWords, 0) M(9023, sampleResult, 0)
#include "codecInstance.h"
#include "codecInstance.inc"

namespace {

using namespace wire;

struct Frame {
    std::unique_ptr<std::string> s;
    std::string str() const { return s ? *s : std::string("<null>"); }
};

TEST(ClientInstance, KnowsOnlyTheLobbyFamily)
{
    size_t n = 0;
    qvCodecEntry const* table = lobbyClientNS::qvCodecTable(&n);
    EXPECT_EQ(n, 63u);
    EXPECT_EQ(table[0].id, 1000u);
    EXPECT_EQ(table[n - 1].id, 1063u);

    int dummy = 0;
    EXPECT_EQ(lobbyClientNS::qvEncodeMessage(&dummy, 422), nullptr);
    std::string head422 = bytes({'w', 'K', 'z', 'R', 0, 0, 1, 0xA6});
    unsigned long id = 0;
    EXPECT_EQ(lobbyClientNS::qvDecodeMessage(&head422, &id), nullptr);
    EXPECT_EQ(id, 422u);
}

TEST(ClientInstance, DispatchesOnlyItsOwnRecords)
{
    // The client's records are types of their own with the same ids; an id of
    // a family the client does not speak goes to its fallback even when the
    // handler has an overload for the server's record of that id.
    static_assert(qvIdOf<lobbyClientNS::tag_lobbyUser>.wire == qvIdOf<lobbyServerNS::tag_lobbyUser>.wire);
    auto handler = qvOverload{[](lobbyClientNS::tag_lobbyUser& r) { return std::string("client ") + r.userName; },
                              [](lobbyServerNS::tag_lobbyUserInfo3&) { return std::string("server 422"); },
                              [](qvUnhandled m) { return "fallback " + std::to_string(m.id); }};
    char name[] = "ab";
    lobbyClientNS::tag_lobbyUser login{0, name, false, 1};
    lobbyServerNS::tag_lobbyUserInfo3 info{};
    EXPECT_EQ(lobbyClientNS::qvDispatch(lobbyMsg::lobbyUser.wire, &login, handler), "client ab");
    EXPECT_EQ(lobbyClientNS::qvDispatch(gameServerMsg::lobbyUserInfo3.wire, &info, handler), "fallback 422");
    EXPECT_EQ(lobbyServerNS::qvDispatch(gameServerMsg::lobbyUserInfo3.wire, &info, handler), "server 422");
}

TEST(ClientInstance, SpeaksTheSameBytesAsTheServer)
{
    char name[] = "ab";
    lobbyClientNS::tag_lobbyUser login{0, name, false, 0x03020109};
    Frame client{std::unique_ptr<std::string>(lobbyClientNS::qvEncodeMessage(&login, 1001))};
    EXPECT_EQ(client.str(), bytes({'w', 'K', 'z', 'R', 0, 0, 3, 0xE9, 0, 0, 0, 0, 0, 2, 0x61, 0x62, 0, 0, 3, 2, 1, 9}));

    // The server's codec object reads it, and its answer reads back here.
    MessageFactory server;
    unsigned long id = 0;
    std::unique_ptr<char[]> block(static_cast<char*>(server.decodeMessage(client.s.get(), &id)));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(id, 1001u);
    Frame again{std::unique_ptr<std::string>(server.encodeMessage(block.get(), 1001))};
    EXPECT_EQ(again.str(), client.str());

    std::unique_ptr<char[]> mine(static_cast<char*>(lobbyClientNS::qvDecodeMessage(again.s.get(), &id)));
    ASSERT_NE(mine, nullptr);
    auto* r = reinterpret_cast<lobbyClientNS::tag_lobbyUser*>(mine.get());
    EXPECT_STREQ(r->userName, "ab");
    EXPECT_EQ(r->version, 0x03020109u);
}

TEST(GlobalInstance, NestedArraysAndSignedCounts)
{
    char c1[] = "C1", p1[] = "P1", t1[] = "one", t2[] = "";
    tag_sampleClassInfo classes[2] = {{c1, p1, {1, 2}}, {p1, c1, {3, 4}}};
    tag_sampleNode nodes[2] = {{7, t1, 0x8001, 2, classes}, {8, t2, 0, 0, nullptr}};
    tag_sampleList list{2, nodes};
    Frame f{std::unique_ptr<std::string>(::qvEncodeMessage(&list, 9021))};
    ASSERT_NE(f.s, nullptr);
    // count, node 1 with its two classes, node 2 with none
    std::string body = f.str().substr(8);
    EXPECT_EQ(body.substr(0, 2), bytes({0, 2}));
    EXPECT_EQ(body.size(), 2u + (4 + 6 + 2 + 2 + 2 * (5 + 5 + 8)) + (4 + 3 + 2 + 2));

    unsigned long id = 0;
    std::unique_ptr<char[]> block(static_cast<char*>(::qvDecodeMessage(f.s.get(), &id)));
    ASSERT_NE(block, nullptr);
    auto* back = reinterpret_cast<tag_sampleList*>(block.get());
    ASSERT_EQ(back->nodeCount, 2);
    EXPECT_STREQ(back->nodes[0].title, "one");
    ASSERT_EQ(back->nodes[0].classCount, 2);
    EXPECT_STREQ(back->nodes[0].classes[1].code, "P1");
    EXPECT_EQ(back->nodes[0].classes[1].values[1], 4u);
    EXPECT_EQ(back->nodes[1].classCount, 0);

    // A negative 16-bit count fails the message; so does a negative one on
    // the sending side.
    std::string bad = bytes({'w', 'K', 'z', 'R', 0, 0, 0x23, 0x47, 0xFF, 0xFF, 0, 0, 0, 1});
    EXPECT_THROW(::qvDecodeMessage(&bad, &id), tag_codecFailure);
    tag_sampleWords words{-1, nullptr};
    EXPECT_EQ(::qvEncodeMessage(&words, 9031), nullptr);

    mLong w[3] = {1, -2, 3};
    tag_sampleWords ok{3, w};
    Frame wf{std::unique_ptr<std::string>(::qvEncodeMessage(&ok, 9031))};
    EXPECT_EQ(wf.str().substr(8), bytes({0, 3, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 3}));
}

} // namespace
