// The slots game server's catalogue: golden bytes of the slots records,
// round trips of every id, the ids it shares with the lobby server, and
// crafted counts that must fail inside the decode-block limit.
#include "slotsServerCodec.h"
#include "codecTestSupport.h"
#include "wireBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace slotsServerNS;

namespace lobbyServerNS {
// The lobby codec has functions of the same names as the slots codec, so they are declared here in
// their own namespace and called fully qualified. The using directive above brings in only the
// slots set.
qvCodecEntry const* qvCodecTable(size_t* count);
std::string* qvEncodeMessage(void* record, unsigned long id);
void* qvDecodeMessage(std::string* data, unsigned long* id);
} // namespace lobbyServerNS

namespace {

using namespace wire;

// The codec returns a heap string that the caller owns, so a unique_ptr holds it while it is
// copied out. A null result becomes the text "<null>", which a test can compare and print like a
// message.
std::string encode(void* record, unsigned long id)
{
    std::unique_ptr<std::string> s(qvEncodeMessage(record, id));
    return s ? *s : std::string("<null>");
}

// The decoded block, or null for a null result or a failure.
qvBlock decode(std::string data, unsigned long* id)
{
    // The codec takes a non-const pointer, hence the by-value copy of data. A throw and a null
    // result both end as an empty block, so a test that expects null accepts either way of
    // failing.
    try {
        return qvBlock(qvDecodeMessage(&data, id));
    } catch (...) {
        return qvBlock();
    }
}

// The records hold plain char* fields while the tests fill them from literals. The cast only
// satisfies the type: nothing may write through the result.
char* text(const char* t)
{
    return const_cast<char*>(t);
}

// Pins the bytes in both directions: each record must encode to the written-out message, and that
// message must decode to a block that encodes to the same bytes again.
TEST(SlotsServerCodec, GoldenBytes)
{
    // 500 is 0x01F4 and the id 8019 is 0x1F53, each sent as four big-endian bytes. The first case
    // below spells out its whole message by hand, so it does not lean on head() or u32().
    tag_SLOTS_SETCREDIT credit{500};
    tag_lobbyGameKeepAlive keepAlive{};
    tag_SLOTS_RESULT result{};
    result.number = 7;
    // The values need both bytes of a word (400) and the sign (-1, which must come out as 0xFFFF).
    int16_t stops[5] = {1, 2, 3, 400, -1};
    for (int i = 0; i < 5; ++i)
        result.stops[i] = stops[i];
    // The first word has four different bytes, 01 02 03 00, so a wrong byte order would show.
    for (int i = 0; i < 20; ++i)
        result.words[i] = 0x01020300 + i;
    std::string resultBody = u32(7) + u16(1) + u16(2) + u16(3) + u16(400) + u16(0xFFFF);
    for (int i = 0; i < 20; ++i)
        resultBody += u32(0x01020300 + uint32_t(i));

    // Fields left unset here must still appear as zeros in their places, because the expected body
    // keeps its full length and order whatever the values are.
    tag_SLOTS_USERINFO info{};
    info.flags = 0x4000FFFF;
    info.magnifyHint = 1;
    info.denomination = 25;
    info.credit = 400;
    info.bankroll = 2500000;
    info.billions = 3;
    info.soundFlags = 15;
    info.navCollapsed = true;
    info.lines = 9;
    info.text1 = text("");
    info.text2 = text("");
    // Each empty text takes three bytes, a zero 16-bit length and a closing NUL, which brings the
    // 56 bytes of numbers and flags to the 62 checked below.
    std::string infoBody = u32(0x4000FFFF) + u16(1) + u16(0) + u16(0) + u16(0) + u32(25) + u32(400) + u32(2500000) +
                           u32(0) + u32(3) + u32(0) + u16(0) + u16(0) + u16(15) + u16(0) + u16(0) + bytes({1, 0}) +
                           u32(9) + u32(0) + str("") + str("");

    // MachineID is the fifth 16-bit word of the body. The counts stay zero, so no nested records
    // follow the fixed part.
    tag_SLOTS_MACHINEINFO layout{};
    layout.MachineID = 1001;
    std::string layoutBody = u16(0) + u16(0) + u16(0) + u16(0) + u16(1001) + u16(0) + u16(0) + u16(0) + u16(0) +
                             u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u32(0) + u32(0) + u32(0) + u16(0) + u16(0) +
                             u16(0) + u32(0);

    tag_slotsDBChatLevel level{0, 0, text("Ann"), 3};
    tag_SLOTS_USER user{0, text("Ann")};
    tag_SlotsChat chat{0, 0, text("Bo"), text("hi")};
    tag_SLOTS_MCHLIST emptyList{};
    // The list points to the node and the node to this class record, each with a count of 1. On
    // the wire they lie inline in that order, without pointers.
    tag_SLOTS_SCINFO sc{text("ZOBBLEKINS2"), text("wubrik1"), {0, 0}};
    tag_SLOTS_MCHLISTNODE node{1001, text("ZobKin2"), text("Zobble Kins - 2 Coin"), 0x9F, 1, &sc};
    tag_SLOTS_MCHLIST oneList{1, &node};
    // The -2 must travel as 0xFFFFFFFE, and the count sent before the words is 16 bits wide.
    mLong words[3] = {110, 0, -2};
    tag_SLOTS_SCRIPTMSG script{3, words};
    tag_SLOTS_JPSTARTTIME jp{2044, 0, 150000, 987654};
    // Jackpot amounts past 2^31 - 1 cents in their unsigned words.
    tag_SLOTS_JPSTARTTIME bigJp{2004, 0, 1000000000, 4294967295u};
    // 2500000000 is 0x9502F900, above the signed limit of 2147483647; the expected message lists
    // those four bytes one by one.
    tag_SLOTS_SOME1ELSEJP bigOther{2004, 2500000000u, text("Ann")};

    // The record is untyped, as in the codec: the id alone selects the layout, so a row must pair
    // an id with the struct that belongs to it.
    struct Case {
        const char* what;
        void* record;
        unsigned long id;
        std::string expect;
    } cases[] = {
        {"8019 credit 500", &credit, 8019, bytes({0x77, 0x4B, 0x7A, 0x52, 0, 0, 0x1F, 0x53, 0, 0, 0x01, 0xF4})},
        {"428 has no body", &keepAlive, 428, head(428)},
        {"8023 body of 94 bytes", &result, 8023, head(8023) + resultBody},
        {"8032 body of 62 bytes", &info, 8032, head(8032) + infoBody},
        {"empty 8030 body of 50 bytes", &layout, 8030, head(8030) + layoutBody},
        {"305 Ann, level 3", &level, 305, head(305) + u32(0) + u32(0) + bytes({0, 3, 'A', 'n', 'n', 0, 0, 3})},
        {"8002", &user, 8002, head(8002) + u32(0) + str("Ann")},
        {"8005", &chat, 8005, head(8005) + bytes({0}) + u32(0) + str("Bo") + str("hi")},
        {"empty machine list", &emptyList, 8021, head(8021) + u16(0)},
        {"one machine", &oneList, 8021,
         head(8021) + u16(1) + u32(1001) + str("ZobKin2") + str("Zobble Kins - 2 Coin") + u16(0x9F) + u16(1) +
             str("ZOBBLEKINS2") + str("wubrik1") + u32(0) + u32(0)},
        {"script words", &script, 8031, head(8031) + u16(3) + u32(110) + u32(0) + u32(0xFFFFFFFE)},
        {"jackpot reset", &jp, 8024, head(8024) + u16(2044) + u32(0) + u32(150000) + u32(987654)},
        {"jackpot past a signed word", &bigJp, 8024,
         head(8024) + u16(2004) + u32(0) + u32(1000000000) + bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"another's jackpot past a signed word", &bigOther, 8025,
         head(8025) + u16(2004) + bytes({0x95, 0x02, 0xF9, 0x00}) + str("Ann")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode(c.record, c.id), c.expect) << c.what;
        unsigned long id = 0;
        qvBlock back = decode(c.expect, &id);
        // A null block has to end the test here, since the second encode below would read through
        // it.
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(id, c.id) << c.what;
        // Encodings are compared instead of blocks, because a decoded record holds pointers of its
        // own that differ from the source record's.
        EXPECT_EQ(encode(back.get(), c.id), c.expect) << c.what << " (decoded and encoded again)";
    }
    {
        unsigned long id = 0;
        qvBlock back = decode(encode(&bigJp, 8024), &id);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<tag_SLOTS_JPSTARTTIME*>(back.get())->shownAmount, 4294967295u)
            << "read back as the amount, not as a negative word";
    }
    // One 4-byte number, five 2-byte stops and twenty 4-byte words make 4 + 10 + 80 = 94.
    EXPECT_EQ(resultBody.size(), 94u);
    EXPECT_EQ(infoBody.size(), 62u);
    EXPECT_EQ(layoutBody.size(), 50u);

    size_t n = 0;
    qvCodecEntry const* table = qvCodecTable(&n);
    for (size_t i = 0; i < n; ++i) {
        if (table[i].id == gameServerMsg::lobbyGameKeepAlive) {
            EXPECT_EQ(table[i].recordSize, 0u); // decoding takes a one-byte block
        }
    }
}

// The user-information flag names against the bits the record's peers
// send: a name that drifts from its bit changes what both sides apply.
TEST(SlotsServerCodec, UserInfoFlagNamesAreTheWireBits)
{
    namespace f = slotsUserInfoFlag;
    // Each constant is set against a literal, so the table does not follow a changed definition.
    // Combined names are listed too: the money resync 0x4000000E is the set form with denomination
    // 0x2, credit 0x4 and bankroll 0x8.
    struct named {
        char const* name;
        uint32_t value, wire;
    } const cases[] = {
        {"get form", f::getForm, 0x80000000},
        {"set form", f::setForm, 0x40000000},
        {"high pay", f::highPay, 0x1},
        {"denomination", f::denomination, 0x2},
        {"credit", f::credit, 0x4},
        {"bankroll", f::bankroll, 0x8},
        {"machine id", f::machineId, 0x10},
        {"art letter", f::artLetter, 0x20},
        {"sound flags", f::soundFlags, 0x40},
        {"spin speed", f::spinSpeed, 0x80},
        {"high-pay warning", f::highPayWarning, 0x100},
        {"panel folds", f::navCollapsed, 0x200},
        {"lines", f::lines, 0x400},
        {"bet per line", f::betPerLine, 0x800},
        {"display offset", f::displayOffset, 0x1000},
        {"machine display offset", f::machineDisplayOffset, 0x2000},
        {"magnify hint", f::magnifyHint, 0x4000},
        {"money resync", f::moneyResync, 0x4000000E},
        {"jackpot bankroll", f::jackpotBankroll, 0x40000008},
        {"ask everything", f::askAll, 0x8000FFFF},
        {"ask all but the machine", f::askAllButMachine, 0x8000FFEF},
    };
    for (named const& c : cases)
        EXPECT_EQ(c.value, c.wire) << c.name;
}

TEST(SlotsServerCodec, ShortBodiesDecodeAsZeros)
{
    unsigned long id = 0;
    // The message ends right after its header, so the credit field has no bytes at all.
    qvBlock b = decode(head(8019), &id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<tag_SLOTS_SETCREDIT*>(b.get())->credit, 0u);
    // Only the flags, 4 of the body's 62 bytes, are present. Texts beyond the end must decode as
    // empty strings and not as null pointers, so that readers can use them directly.
    b = decode(head(8032) + u32(0x80000000), &id);
    ASSERT_NE(b, nullptr);
    auto* info = static_cast<tag_SLOTS_USERINFO*>(b.get());
    EXPECT_EQ(info->flags, 0x80000000u);
    EXPECT_STREQ(info->text2, "");
}

TEST(SlotsServerCodec, KnowsExactlyItsSixFamilies)
{
    size_t n = 0;
    qvCodecEntry const* table = qvCodecTable(&n);
    // The inclusive ranges below add up to this: 74 + 9 + 30 + 36 + 6 + 43 = 198. Adding a message
    // means changing both this count and the ranges.
    ASSERT_EQ(n, 198u);
    EXPECT_EQ(qvTableIds(), qvIdRanges({{200, 273}, {300, 308}, {400, 429}, {500, 535}, {700, 705}, {8000, 8042}}));

    int dummy = 0;
    // 706 and 8043 lie one past the end of a family; the others fall well outside the six ranges.
    // No record type belongs to these ids, so a plain int serves as the record.
    for (unsigned long id : {0ul, 100ul, 1001ul, 9000ul, 706ul, 8043ul, 902ul})
        EXPECT_EQ(encode(&dummy, id), "<null>") << id;
    // The 5 is a marker that shows whether decoding wrote the id. An unknown id behind a good
    // header is still reported (1001), while a bad or absent header must leave the marker as it
    // was.
    unsigned long id = 5;
    EXPECT_EQ(decode(head(1001) + u32(1), &id), nullptr);
    EXPECT_EQ(id, 1001u);
    id = 5;
    EXPECT_EQ(decode("wKzQ" + u32(8019), &id), nullptr);
    EXPECT_EQ(decode("", &id), nullptr);
    EXPECT_EQ(id, 5u);

    // Expected initialCapacity by id; an id that is absent from the map must have 0.
    std::map<uint32_t, uint32_t> capacity = {{8020, 1},   {401, 16},   {418, 16},       {8000, 16},     {305, 32},
                                             {8004, 32},  {705, 64},   {700, 128},      {702, 128},     {704, 512},
                                             {8002, 512}, {8003, 512}, {8005, 512},     {8006, 512},    {8007, 512},
                                             {701, 2048}, {703, 2048}, {8021, 1000000}, {8030, 1024000}};
    for (uint32_t i = 8008; i <= 8014; ++i)
        capacity[i] = 1024;
    for (size_t i = 0; i < n; ++i) {
        uint32_t tid = table[i].id;
        // The filter leaves 300 to 308, 700 to 705 and 8000 to 8042, which is 58 ids to check.
        if (tid >= 300 && tid < 9000 && !(tid >= 400 && tid <= 429) && !(tid >= 500 && tid <= 535)) {
            auto it = capacity.find(tid);
            EXPECT_EQ(table[i].initialCapacity, it == capacity.end() ? 0u : it->second) << tid;
        }
    }
}

TEST(SlotsServerCodec, EveryIdRoundTrips)
{
    ASSERT_EQ(qvTestTable().size(), 198u);
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        for (const qvTestEntry& e : qvTestTable()) {
            // The seed comes from the pass and the id, for example 2 * 1000 + 8019 = 10019, so a
            // record's filler does not depend on its place in the table.
            qvFiller f(seed * 1000 + e.id);
            // The extra byte keeps the buffer from being empty when a record has size 0.
            std::vector<char> rec(e.size + 1);
            e.fill(rec.data(), f);
            std::string wire = encode(rec.data(), e.id);
            ASSERT_NE(wire, "<null>") << e.name;
            unsigned long id = 0;
            qvBlock back = decode(wire, &id);
            ASSERT_NE(back, nullptr) << e.name;
            EXPECT_EQ(id, e.id);
            // The keep-alive carries no fields, so there is nothing to compare beyond its id.
            if (e.id != gameServerMsg::lobbyGameKeepAlive) {
                EXPECT_EQ(e.diff(rec.data(), back.get()), "") << e.name;
            }
        }
    }
}

TEST(SlotsServerCodec, SharedIdsSpeakAsTheLobbyDoes)
{
    size_t ns = 0, nl = 0;
    qvCodecEntry const* mine = qvCodecTable(&ns);
    qvCodecEntry const* lobby = lobbyServerNS::qvCodecTable(&nl);
    // Indexes the lobby's table by id, so the two tables may list their entries in different
    // orders.
    std::map<uint32_t, qvCodecEntry const*> lobbyById;
    for (size_t i = 0; i < nl; ++i)
        lobbyById[lobby[i].id] = &lobby[i];
    int shared = 0;
    for (size_t i = 0; i < ns; ++i) {
        auto it = lobbyById.find(mine[i].id);
        if (it == lobbyById.end())
            continue;
        ++shared;
        const qvCodecEntry& l = *it->second;
        EXPECT_EQ(mine[i].initialCapacity, l.initialCapacity) << mine[i].id;
        EXPECT_EQ(mine[i].recordSize, l.recordSize) << mine[i].id;
        EXPECT_STREQ(mine[i].name, l.name);
        const qvTestEntry* t = qvTestFind(mine[i].id);
        qvFiller f(mine[i].id);
        std::vector<char> rec(t->size + 1);
        t->fill(rec.data(), f);
        std::string wire = encode(rec.data(), mine[i].id);
        unsigned long id = 0;
        // Crosses the two codecs: slots encodes, the lobby decodes and encodes again, and the
        // bytes must match. The lobby is called directly, so a throw fails the test instead of
        // turning into a null block. The block is released as a char array.
        std::unique_ptr<char[]> back(static_cast<char*>(lobbyServerNS::qvDecodeMessage(&wire, &id)));
        ASSERT_NE(back, nullptr) << mine[i].id;
        std::unique_ptr<std::string> again(lobbyServerNS::qvEncodeMessage(back.get(), id));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(*again, wire) << mine[i].id;
    }
    // Pins the size of the overlap; without it the loop would also pass if the tables had no id in
    // common.
    EXPECT_EQ(shared, 140);
}

TEST(SlotsServerCodec, CraftedCountsFailInsideTheBlockLimit)
{
    // The three words that precede the sprite count in an 8030 body. The next 16-bit word is that
    // count, and the machine id follows it.
    const std::string machineHead = u16(0) + u16(0) + u16(0);
    // Each message claims more than it holds, or more than a block may take. Counts of 0xFFFF
    // described as negative are read as signed 16-bit words, so they mean -1, while 0x7FFF is the
    // largest positive count, 32767.
    struct Case {
        const char* what;
        std::string wire;
    } cases[] = {
        {"list of 65535 machines in a short message", head(8021) + u16(0xFFFF) + u32(1)},
        {"one machine claiming 32767 class records",
         head(8021) + u16(1) + u32(1) + str("a") + str("b") + u16(0) + u16(0x7FFF)},
        {"negative class count", head(8021) + u16(1) + u32(1) + str("a") + str("b") + u16(0) + u16(0xFFFF)},
        {"negative sprite count", head(8030) + machineHead + u16(0xFFFF)},
        {"2^31 - 1 reels", head(8030) + machineHead + u16(0) + u16(1001) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0) +
                               u16(0) + u16(0) + u16(0) + u16(0) + u32(5) + u32(1) + u32(0x7FFFFFFF)},
        {"one reel claiming 32767 stops", head(8030) + machineHead + u16(0) + u16(1001) + u16(0) + u16(0) + u16(0) +
                                              u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u32(5) + u32(1) +
                                              u32(1) + std::string(22, '\0') + u16(0) + std::string(12, '\0') +
                                              u16(0x7FFF)},
        {"script image past the limit", head(8030) + machineHead + u16(0) + u16(1001) + u16(0) + u16(0) + u16(0) +
                                            u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u32(5) + u32(1) +
                                            u32(0) + u16(0) + u16(0) + u16(0) + u32(6000000) +
                                            std::string(6000000, 'x')},
        {"65535 nested tournament records", head(703) + u32(0) + u16(0xFFFF)},
        {"script words past the end", head(8031) + u16(0x7FFF) + u32(1)},
    };
    for (const Case& c : cases) {
        unsigned long id = 0;
        EXPECT_EQ(decode(c.wire, &id), nullptr) << c.what;
    }
}

TEST(SlotsServerCodec, LargeLayoutDecodesAfterGrowing)
{
    // The image is larger than the 1024000 initial capacity expected for 8030, so the block has to
    // grow during decoding, yet it stays under the limit that the 6000000-byte script above
    // exceeds.
    std::vector<mUByte> image(2000000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = mUByte(i * 7);
    tag_SLOTS_REELSYM syms[40] = {};
    for (int i = 0; i < 40; ++i) {
        // The remainder keeps the shift between 0 and 27, inside a signed int; symbol 28 starts
        // again at mask 1.
        syms[i].mask = 1 << (i % 28);
        syms[i].weight = mShort(i + 1);
    }
    tag_SLOTS_REELINFO reels[5] = {};
    // All five reels share one array of 40 stops in memory. The decoder must still give each reel
    // its own count and a usable pointer.
    for (auto& r : reels) {
        r.nStops = 40;
        r.stops = syms;
    }
    tag_SLOTS_MACHINEINFO layout{};
    layout.MachineID = 3017;
    layout.nReels = 5;
    layout.reels = reels;
    layout.scriptLength = mLong(image.size());
    layout.scriptData = image.data();
    std::string wire = encode(&layout, 8030);
    unsigned long id = 0;
    qvBlock back = decode(wire, &id);
    ASSERT_NE(back, nullptr);
    auto* got = static_cast<tag_SLOTS_MACHINEINFO*>(back.get());
    EXPECT_EQ(got->MachineID, 3017);
    // Fatal on mismatch, because the next line indexes the fifth reel.
    ASSERT_EQ(got->nReels, 5);
    // The last stop of the last reel and the last image byte are the places where a pointer left
    // behind by a moved block, or a cut copy, would show. The stop's weight is 39 + 1 = 40.
    EXPECT_EQ(got->reels[4].stops[39].weight, 40);
    ASSERT_EQ(got->scriptLength, 2000000);
    EXPECT_EQ(got->scriptData[1999999], mUByte(1999999 * 7));
}

} // namespace
