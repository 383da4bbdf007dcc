// The lobby server's catalogue through its codec object: golden bytes, the id
// table, round trips of every id, truncation, limits and restarts.
#include "codecTestSupport.h"
#include "wireBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

using namespace lobbyServerNS;

namespace {

using namespace wire;

// Encodes through a codec object; "<null>" for a null result.
std::string encode(void* record, unsigned long id)
{
    // The encoder hands back a heap string that the caller owns, so it goes straight into a
    // unique_ptr. A null result becomes a text that no frame can equal, since a frame starts with
    // the magic wKzR. Tests can then compare one string for success and for refusal.
    MessageFactory factory;
    std::unique_ptr<std::string> s(factory.encodeMessage(record, id));
    return s ? *s : std::string("<null>");
}

// The data is taken by value because decodeMessage wants a pointer to a string. That copy is gone
// when this returns, while the tests go on reading strings through the block, so a decoded record
// must not point into the message bytes. The block owns the record and frees it when it leaves
// scope.
qvBlock decode(std::string data, unsigned long* id)
{
    MessageFactory factory;
    return qvBlock(factory.decodeMessage(&data, id));
}

// ------------------------------------------------------------ the id table

TEST(Catalogue, KnowsExactlyTheFamiliesIds)
{
// Turns a row of an id list into "+1", so that "0 QV_IDS_AUTH(QV_ONE)" becomes 0 +1 +1 +1, which
// is 3. The six family counts add up to the 225 entries expected of the table below.
#define QV_ONE(id, name, cap) +1
    EXPECT_EQ(0 QV_IDS_USERDB(QV_ONE), 74);
    EXPECT_EQ(0 QV_IDS_GAMESERVER(QV_ONE), 30);
    EXPECT_EQ(0 QV_IDS_OLUSERDB(QV_ONE), 36);
    EXPECT_EQ(0 QV_IDS_AUTH(QV_ONE), 3);
    EXPECT_EQ(0 QV_IDS_LOBBY(QV_ONE), 63);
    EXPECT_EQ(0 QV_IDS_REPORT(QV_ONE), 19);
#undef QV_ONE

    size_t n = 0;
    qvCodecEntry const* table = qvCodecTable(&n);
    ASSERT_EQ(n, 225u);
    std::set<uint32_t> ids;
    for (size_t i = 0; i < n; ++i) {
        ids.insert(table[i].id);
        // Strictly rising ids rule out duplicates as well as disorder. The first entry has no
        // neighbour before it and is skipped.
        if (i) {
            EXPECT_LT(table[i - 1].id, table[i].id);
        }
    }
    EXPECT_EQ(ids.size(), 225u);
    // Both ends are inclusive, and 1048 is passed over as a hole in the numbering. The range 1000
    // to 1063 spans 64 numbers and so yields the 63 lobby ids counted above. Together with the
    // total of 225, the six ranges leave no room for an id outside them.
    auto inRange = [&](uint32_t lo, uint32_t hi) {
        for (uint32_t id = lo; id <= hi; ++id)
            if (id != 1048 && !ids.count(id))
                return false;
        return true;
    };
    EXPECT_TRUE(inRange(200, 273));
    EXPECT_TRUE(inRange(400, 429));
    EXPECT_TRUE(inRange(500, 535));
    EXPECT_TRUE(inRange(900, 902));
    EXPECT_TRUE(inRange(1000, 1063));
    EXPECT_TRUE(inRange(1200, 1218));
    EXPECT_FALSE(ids.count(1048));
}

TEST(Catalogue, InitialCapacities)
{
    // One capacity and the ids that share it. An id that appears in no row is expected to have
    // capacity 0.
    struct Row {
        uint32_t capacity;
        std::vector<uint32_t> ids;
    };
    Row const rows[] = {
        {16, {401, 418, 900, 1000}},
        {64, {202, 203, 204, 205, 206}},
        {256, {200, 207, 214, 216, 226, 232, 240, 247, 260, 267, 500, 501, 502, 514, 521, 522, 523, 526, 1053}},
        {512, {201, 215, 519, 520, 901, 1001, 1002, 1003, 1004, 1034, 1051}},
        {768, {1043, 1055, 1061}},
        {1024, {217, 218, 400, 412,  414,  417,  422,  423,  506,  507,  515,
                524, 527, 529, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1052}},
        {3072, {1013, 1057}},
        {4096, {510, 533}},
    };
    size_t n = 0;
    qvCodecEntry const* table = qvCodecTable(&n);
    std::map<uint32_t, uint32_t> expected;
    for (auto const& row : rows)
        for (uint32_t id : row.ids)
            expected[id] = row.capacity;
    // The loop runs over the codec's table and not over the rows, so an entry that gains a
    // capacity without being listed here fails as well. The id is printed because the two
    // capacities alone would not tell which entry differs.
    for (size_t i = 0; i < n; ++i) {
        auto it = expected.find(table[i].id);
        EXPECT_EQ(table[i].initialCapacity, it == expected.end() ? 0u : it->second) << table[i].id;
    }
}

TEST(Catalogue, UnknownIds)
{
    int dummy = 0;
    // The last id has 1001 in its low 32 bits: an encoder that narrowed the id before the lookup
    // would take it for a login and read fields from dummy. The record pointer is not null, so the
    // refusal comes from the id and not from a missing record.
    for (unsigned long id : {199ul, 300ul, 1048ul, 0x100000000ul + 1001})
        EXPECT_EQ(encode(&dummy, id), "<null>") << id;

    // Starts at a value that neither message carries, so that a store by the decoder can be told
    // from an untouched variable.
    unsigned long id = 7;
    EXPECT_EQ(decode(head(300), &id), nullptr);
    EXPECT_EQ(id, 300u); // stored once the magic matched
    EXPECT_EQ(decode(head(199) + u32(1), &id), nullptr);
    EXPECT_EQ(id, 199u);
}

TEST(Catalogue, FrameHead)
{
    // The id column holds what the caller's variable contains afterwards. 12345 is its starting
    // value and means the decoder left it alone, as it must when the magic is wrong or incomplete.
    // With the magic alone the four missing id bytes read as zeros, so 0 is stored, and as no
    // record has that id there is no block. Bytes left over after the last field do not fail a
    // message.
    struct Case {
        char const* what;
        std::string data;
        bool block;
        unsigned long id;
    };
    Case const cases[] = {
        {"wrong first byte", "xKzR" + u32(1059), false, 12345},
        {"wrong last magic byte", "wKzr" + u32(1059), false, 12345},
        {"three bytes", "wKz", false, 12345},
        {"empty", "", false, 12345},
        {"magic alone", "wKzR", false, 0},
        {"id cut short, read as 0x00000400", "wKzR" + bytes({0, 0, 4}), true, 1024},
        {"field-less record", head(1059), true, 1059},
        {"field-less record 428", head(428), true, 428},
        {"bytes after the last field", head(1059) + "junk", true, 1059},
    };
    for (auto const& c : cases) {
        unsigned long id = 12345;
        qvBlock b = decode(c.data, &id);
        EXPECT_EQ(b != nullptr, c.block) << c.what;
        EXPECT_EQ(id, c.id) << c.what;
    }
}

// ------------------------------------------------------------ golden bytes

struct Golden {
    char const* what;
    uint32_t id; // 0: a base value alone, no frame
    // Called when the test reaches the row, whereas the expected bytes are computed while the rows
    // are being built.
    std::function<std::string()> encoded;
    std::string expected; // the whole frame, or the value's bytes
};

// Runs one field encoder directly on a builder, without the factory, so the result has no magic
// and no id. The value is a by-value parameter because the encoder takes a pointer, and literals
// such as 258 have no address to give. Callers name T explicitly, as in base<mULong>, which
// converts the literal to the field's type.
template <typename T>
std::string base(bool (*enc)(stringBuilder&, T*), T v)
{
    stringBuilder sb;
    EXPECT_TRUE(enc(sb, &v));
    std::unique_ptr<std::string> s(sb.getString());
    return s ? *s : std::string("<null>");
}

std::string enc(void* record, uint32_t id)
{
    return encode(record, id);
}

// Shared by the rows for 422 and 423, so both describe the same record. The empty braces zero
// whatever is not assigned here, and those fields appear in the 422 row as lone zero bytes between
// the strings and at the end.
tag_lobbyUserInfo3 sampleUserInfo3(qvFiller& f)
{
    tag_lobbyUserInfo3 r{};
    r.refNumber = 9;
    r.playerCount = 0;
    r.players = nullptr;
    r.reservationId = r.seatWithUser = r.seatWithGroup = r.lobbyGroupName = f.string("");
    r.options = f.string("o");
    r.privateGame = true;
    r.gameIndex = 3;
    r.text10 = r.text13 = r.owner = f.string("");
    r.lobbyName = f.string("L");
    return r;
}

// An empty string on the wire: a two-byte length of 0 and the closing NUL. A string of n bytes
// takes n + 3 bytes, as the length does not count the NUL.
std::string const kEmpty3 = bytes({0, 0, 0});

std::vector<Golden> goldenRows()
{
    // Static because the lambdas below use it without capturing it and run after this function has
    // returned. A local filler could not be named in them, and its strings have to be there when
    // the rows are encoded.
    static qvFiller f(1);
    std::vector<Golden> rows;
    // Numbers travel with the high byte first: 258 is 0x0102 and gives 0, 0, 1, 2. Negative ones
    // are sent in two's complement, so the -2 of the next row gives FF FF FF FE.
    rows.push_back({"mULong 258", 0, [] { return base<mULong>(encodemULong, 258); }, bytes({0, 0, 1, 2})});
    rows.push_back({"int -2", 0, [] { return base<int>(encodeint, -2); }, bytes({0xFF, 0xFF, 0xFF, 0xFE})});
    rows.push_back({"mUShort 1", 0, [] { return base<mUShort>(encodemUShort, 1); }, bytes({0, 1})});
    rows.push_back({"str abc", 0, [] { return base<cString>(encodecString, f.string("abc")); },
                    bytes({0, 3, 0x61, 0x62, 0x63, 0})});
    rows.push_back({"str empty", 0, [] { return base<cString>(encodecString, f.string("")); }, bytes({0, 0, 0})});
    // A record without fields is encoded from a null pointer, and its frame is the head: 1059 is
    // 0x0423. The same null is refused for an id that has fields, which BadRecordsGiveNoFrame
    // checks with 1001.
    rows.push_back({"1059 keep-alive, head alone", 1059, [] { return enc(nullptr, 1059); },
                    bytes({'w', 'K', 'z', 'R', 0x00, 0x00, 0x04, 0x23})});
    rows.push_back({"428 keep-alive, head alone", 428, [] { return enc(nullptr, 428); },
                    bytes({'w', 'K', 'z', 'R', 0x00, 0x00, 0x01, 0xAC})});
    // The 14 bytes after the head are a u32 0, the string with length 2, its two letters and NUL,
    // one byte for the bool, and the u32 0x03020109 with its high byte first.
    rows.push_back({"1001 login", 1001,
                    [] {
                        tag_lobbyUser r{0, f.string("ab"), false, 0x03020109};
                        return enc(&r, 1001);
                    },
                    head(1001) + bytes({0, 0, 0, 0, 0, 2, 0x61, 0x62, 0, 0, 3, 2, 1, 9})});
    rows.push_back({"1034 login with platform", 1034,
                    [] {
                        tag_lobbyUser2 r{0, f.string("ab"), false, 0x03020109, 2};
                        return enc(&r, 1034);
                    },
                    head(1034) + bytes({0, 0, 0, 0, 0, 2, 0x61, 0x62, 0, 0, 3, 2, 1, 9, 0, 2})});
    // With a count of 0 the element pointer may be null and the two count bytes are the whole
    // body. A null pointer with a count above 0 gives no frame.
    rows.push_back({"1011 no groups", 1011,
                    [] {
                        tag_lobbyAddGroup r{0, nullptr};
                        return enc(&r, 1011);
                    },
                    head(1011) + bytes({0, 0})});
    rows.push_back({"1011 groups a and b", 1011,
                    [] {
                        cString groups[2] = {f.string("a"), f.string("b")};
                        tag_lobbyAddGroup r{2, groups};
                        return enc(&r, 1011);
                    },
                    head(1011) + bytes({0, 2, 0, 1, 0x61, 0, 0, 1, 0x62, 0})});
    rows.push_back({"1056 one table without players", 1056,
                    [] {
                        tag_lobbyTable t{f.string(""), f.string("~"), false, 5, 0, nullptr};
                        tag_lobbyTableUpdate r{1, &t};
                        return enc(&r, 1056);
                    },
                    head(1056) + u32(1) + kEmpty3 + str("~") + bytes({0}) + u32(5) + u32(0)});
    // The width of a count belongs to the record and not to the element type: the same kind of
    // byte array has a four-byte count here and a two-byte one in 1021 and 1022. Mixing them up
    // would shift whatever follows the count.
    rows.push_back({"1051 counts its bytes with a u32", 1051,
                    [] {
                        mUByte b[2] = {0xAA, 0xBB};
                        tag_lobbyRsaAuth r{1, 2, f.string(""), 2, b, f.string("")};
                        return enc(&r, 1051);
                    },
                    head(1051) + u32(1) + u32(2) + kEmpty3 + u32(2) + bytes({0xAA, 0xBB}) + kEmpty3});
    rows.push_back({"1021 counts its bytes with a u16", 1021,
                    [] {
                        mUByte b[1] = {0xAA};
                        tag_lobbyConfirmation r{f.string(""), 1, b, true};
                        return enc(&r, 1021);
                    },
                    head(1021) + kEmpty3 + u16(1) + bytes({0xAA, 1})});
    rows.push_back({"1022 counts its bytes with a u16", 1022,
                    [] {
                        mUByte b[2] = {0xAA, 0xBB};
                        tag_lobbyAuthentication r{f.string(""), 2, b};
                        return enc(&r, 1022);
                    },
                    head(1022) + kEmpty3 + u16(2) + bytes({0xAA, 0xBB})});
    rows.push_back({"418 number before string", 418,
                    [] {
                        tag_lobbyUsersOK_Proxy r{7, f.string("a")};
                        return enc(&r, 418);
                    },
                    head(418) + bytes({0, 0, 0, 7, 0, 1, 0x61, 0})});
    rows.push_back({"422 without players", 422,
                    [] {
                        tag_lobbyUserInfo3 r = sampleUserInfo3(f);
                        return enc(&r, 422);
                    },
                    head(422) + u32(9) + u16(0) + kEmpty3 + kEmpty3 + kEmpty3 + kEmpty3 + str("o") + bytes({1}) +
                        u32(3) + kEmpty3 + bytes({0, 0}) + kEmpty3 + kEmpty3 + str("L") + bytes({0})});
    // The nested record is written inline, without a head of its own. The expected bytes are
    // therefore the 422 frame minus its first 8 bytes, 4 of magic and 4 of id. The row for 422
    // spells out what those bytes are; this one adds the string in front and the new id.
    rows.push_back({"423 is a string and a whole 422", 423,
                    [] {
                        tag_lobbyUserInfo3_Proxy r{f.string("p"), sampleUserInfo3(f)};
                        return enc(&r, 423);
                    },
                    [] {
                        tag_lobbyUserInfo3 base = sampleUserInfo3(f);
                        return head(423) + str("p") + enc(&base, 422).substr(8);
                    }()});
    rows.push_back({"415 string before the fields of 407", 415,
                    [] {
                        tag_lobbySysopResult_Proxy r{f.string("p"), {f.string("h"), 4, 5, f.string("r")}};
                        return enc(&r, 415);
                    },
                    head(415) + str("p") + str("h") + u32(4) + u32(5) + str("r")});
    // The 30 bytes are 4 for the first number, 5 for "ab", 3 for the bools, 2 for the u16, 4 for
    // the u32 and 12 for "localhost".
    rows.push_back(
        {"1063 seatPlayer alone is 30 bytes", 1063,
         [] {
             tag_seatPlayer r{0, f.string("ab"), false, false, false, 1, 0, f.string("localhost")};
             return enc(&r, 1063);
         },
         head(1063) + bytes({0, 0, 0, 0, 0, 2, 0x61, 0x62, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}) + str("localhost")});
    // One byte for the bool and fifteen four-byte numbers make 61. The two negative values show
    // that signed fields keep their bit pattern: -4 is sent as 0xFFFFFFFC and -8 as 0xFFFFFFF8.
    rows.push_back({"429 DBPlayerRating is 61 bytes", 429,
                    [] {
                        tag_DBPlayerRating r{true, 1, 2, 3, -4, 5, 6, 7, -8, {9, 10, 11, 12, 13, 14, 15}};
                        return enc(&r, 429);
                    },
                    head(429) + bytes({1}) + u32(1) + u32(2) + u32(3) + u32(0xFFFFFFFC) + u32(5) + u32(6) + u32(7) +
                        u32(0xFFFFFFF8) + u32(9) + u32(10) + u32(11) + u32(12) + u32(13) + u32(14) + u32(15)});
    rows.push_back({"1218 twelve bytes", 1218,
                    [] {
                        tag_hxWRN_Result r{1, 2, 3};
                        return enc(&r, 1218);
                    },
                    head(1218) + u32(1) + u32(2) + u32(3)});
    // The texts are set to empty strings and the lists stay as the empty braces left them. Each of
    // the three lists then shows up as a u32 count of 0, which are the last twelve bytes of the
    // frame.
    rows.push_back({"1215 with empty lists", 1215,
                    [] {
                        tag_hxWRN_Broadcast r{};
                        r.value1 = 1;
                        r.value2 = 2;
                        for (auto& t : r.texts)
                            t = f.string("");
                        r.value3 = 3;
                        r.value4 = 4;
                        r.value5 = 5;
                        r.value6 = 6;
                        r.value7 = 7;
                        r.value8 = 8;
                        return enc(&r, 1215);
                    },
                    head(1215) + u32(1) + u32(2) + kEmpty3 + kEmpty3 + kEmpty3 + u32(3) + u32(4) + u32(5) + u32(6) +
                        u32(7) + u32(8) + u32(0) + u32(0) + u32(0)});
    rows.push_back({"901 byte count is a u32", 901,
                    [] {
                        mUByte b[3] = {1, 2, 3};
                        tag_authDoSns r{f.string(""), f.string(""), 7, 3, b};
                        return enc(&r, 901);
                    },
                    head(901) + kEmpty3 + kEmpty3 + u32(7) + u32(3) + bytes({1, 2, 3})});
    rows.push_back({"1210 twelve bytes", 1210,
                    [] {
                        tag_zbResult r{1, 2, -1};
                        return enc(&r, 1210);
                    },
                    head(1210) + u32(1) + u32(2) + u32(0xFFFFFFFF)});
    // The running counter gives the numbers the values 1 to 24 in wire order, so two swapped
    // groups or a group of the wrong length would show up as a break in the sequence.
    rows.push_back({"259 carries 24 i32 in order", 259,
                    [] {
                        tag_userDBraceStats r{};
                        r.text1 = f.string("a");
                        r.text2 = f.string("");
                        mLong v = 1;
                        r.value1 = v++;
                        for (auto& x : r.group2)
                            x = v++;
                        for (auto& x : r.values6)
                            x = v++;
                        for (auto& x : r.group14)
                            x = v++;
                        for (auto& x : r.values18)
                            x = v++;
                        return enc(&r, 259);
                    },
                    [] {
                        std::string s = head(259) + u32(0) + u32(0) + str("a") + kEmpty3;
                        for (uint32_t v = 1; v <= 24; ++v)
                            s += u32(v);
                        return s;
                    }()});
    rows.push_back({"508 one u16", 508,
                    [] {
                        tag_olUserDBPing r{0x1234};
                        return enc(&r, 508);
                    },
                    head(508) + u16(0x1234)});
    rows.push_back({"518 empty list", 518,
                    [] {
                        tag_olUserDBLobbyLoad r{0, nullptr};
                        return enc(&r, 518);
                    },
                    head(518) + u32(0)});
    rows.push_back({"510 five u32 before the first server", 510,
                    [] {
                        tag_olUserDBServerLoad s{f.string("s"), 9};
                        tag_olUserDBSystemLoad r{{1, 2, 3, 4}, 1, &s};
                        return enc(&r, 510);
                    },
                    head(510) + u32(1) + u32(2) + u32(3) + u32(4) + u32(1) + str("s") + u32(9)});
    rows.push_back({"533 five u32 before the first room", 533,
                    [] {
                        tag_olUserDBRoomCount s{f.string("r"), 8};
                        tag_olUserDBLobbyRoomLoad r{{1, 2, 3, 4}, 1, &s};
                        return enc(&r, 533);
                    },
                    head(533) + u32(1) + u32(2) + u32(3) + u32(4) + u32(1) + str("r") + u32(8)});
    // A group is written whole before the next one starts: its three strings, a u16 user count,
    // then its users. The second group has no users and ends with its zero count, so nothing of
    // the inner list depends on the group being filled.
    rows.push_back({"506 two-level group list", 506,
                    [] {
                        static tag_olUserDBUser users[3] = {{1, f.string("x")}, {2, f.string("y")}, {3, f.string("z")}};
                        static tag_DONTUSE_olUserDBGroup groups[2] = {
                            {{f.string("a"), f.string("b"), f.string("c")}, 3, users},
                            {{f.string(""), f.string(""), f.string("")}, 0, nullptr}};
                        tag_DONTUSE_olUserDBGroupList r{5, 2, groups};
                        return enc(&r, 506);
                    },
                    head(506) + u32(5) + u16(2) + str("a") + str("b") + str("c") + u16(3) + u32(1) + str("x") + u32(2) +
                        str("y") + u32(3) + str("z") + kEmpty3 + kEmpty3 + kEmpty3 + u16(0)});
    // Elements are written at the array's place among the fields and not after them: the trailing
    // string and 7, 8, 9 follow the one user. The values 0x11 and 0x22 differ from the outer
    // record's two zeros, so a lost or doubled leading pair would be noticed.
    rows.push_back({"231 elements carry their own leading pair", 231,
                    [] {
                        tag_userDBUserInfo4 u{};
                        u.lead1 = 0x11;
                        u.lead2 = 0x22;
                        u.guidName = u.userName = u.loginText = u.text4 = u.text8 = f.string("");
                        for (auto& t : u.texts)
                            t = f.string("");
                        tag_userDBsolUserInfo4 r{0, 0, 1, &u, f.string(""), {7, 8, 9}};
                        return enc(&r, 231);
                    },
                    head(231) + u32(0) + u32(0) + u32(1) + u32(0x11) + u32(0x22) + kEmpty3 + kEmpty3 + kEmpty3 +
                        kEmpty3 + u32(0) + u32(0) + u32(0) + u32(0) + kEmpty3 + kEmpty3 + kEmpty3 + u32(0) + kEmpty3 +
                        kEmpty3 + u32(7) + u32(8) + u32(9)});
    // The number -2 sits between bools and is also one byte wide, 0xFE, while the later -1 takes
    // four.
    rows.push_back(
        {"234 four single bytes", 234,
         [] {
             tag_userDBboardUpdateStats r{0, 0, f.string(""), f.string(""), true, -2, false, true, -1, 6};
             return enc(&r, 234);
         },
         head(234) + u32(0) + u32(0) + kEmpty3 + kEmpty3 + bytes({1, 0xFE, 0, 1}) + u32(0xFFFFFFFF) + u32(6)});
    // A 64-bit number is written as its high half and then its low half, so 1 gives u32(0) and
    // u32(1), and -1 gives two words of 0xFFFFFFFF.
    rows.push_back({"273 BoardAIRating carries four i64", 273,
                    [] {
                        tag_BoardAIRating a{f.string("n"), 2, {1, -1, 3, 4}};
                        tag_userDBBoardUpdateAIRatings r{0, 0, f.string(""), 1, &a};
                        return enc(&r, 273);
                    },
                    head(273) + u32(0) + u32(0) + kEmpty3 + u32(1) + str("n") + u32(2) + u32(0) + u32(1) +
                        u32(0xFFFFFFFF) + u32(0xFFFFFFFF) + u32(0) + u32(3) + u32(0) + u32(4)});
    rows.push_back({"1031 goes to game 100000 + index", 1031,
                    [] {
                        tag_lobbyGoToGameIx r{f.string("s"), f.string("m"), 100003};
                        return enc(&r, 1031);
                    },
                    head(1031) + str("s") + str("m") + u32(100003)});
    return rows;
}

TEST(Catalogue, GoldenBytes)
{
    for (Golden const& g : goldenRows()) {
        std::string got = g.encoded();
        EXPECT_EQ(got, g.expected) << g.what;
        // A base value has no magic and no id, so there is nothing the decoder could look up.
        if (g.id == 0)
            continue;
        // Every golden frame decodes and encodes back to itself.
        unsigned long id = 0;
        qvBlock b = decode(g.expected, &id);
        ASSERT_NE(b, nullptr) << g.what;
        EXPECT_EQ(id, g.id) << g.what;
        // Comparing bytes again spares a comparison per record type: a field that the decoder lost
        // or misread would change the second encoding.
        EXPECT_EQ(encode(b.get(), id), g.expected) << g.what;
    }
}

TEST(Catalogue, FieldWidths)
{
    // Sizes of nested records on the wire, measured from golden frames.
    qvFiller f(3);
    // The 8 subtracted below is the head, so the sizes are those of the fields alone. The rating
    // has no strings or arrays, which is why an all-zero record is enough to measure it.
    tag_seatPlayer p{0, f.string("ab"), false, false, false, 1, 0, f.string("localhost")};
    EXPECT_EQ(encode(&p, 1063).size() - 8, 30u);
    tag_DBPlayerRating r{};
    EXPECT_EQ(encode(&r, 429).size() - 8, 61u);
}

// ------------------------------------------------------------ round trips

TEST(Catalogue, EveryIdRoundTrips)
{
    ASSERT_EQ(qvTestTable().size(), 225u);
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        for (qvTestEntry const& e : qvTestTable()) {
            // The filler's seed is made from the round and the id, so a failing message can be
            // reproduced from the printed name and seed. Round 1 passes 0 as the second argument
            // and round 2 passes 0 as the third; the other four rounds use 4 and 20.
            qvFiller f(seed * 1000 + e.id, seed == 1 ? 0 : 4, seed == 2 ? 0 : 20);
            // Raw bytes of the record's size, because this loop does not know the type. The table
            // entry's own fill and diff functions work on the untyped pointer.
            void* rec = f.alloc<char>(e.size);
            e.fill(rec, f);
            std::string wire = encode(rec, e.id);
            ASSERT_NE(wire, "<null>") << e.name;
            EXPECT_EQ(wire.substr(0, 8), head(e.id)) << e.name;
            unsigned long id = 0;
            qvBlock back = decode(wire, &id);
            ASSERT_NE(back, nullptr) << e.name;
            EXPECT_EQ(id, e.id) << e.name;
            // The diff is a text that is empty when the records match, so a failure prints what
            // differs. The encoding below must then reproduce the first frame byte for byte.
            EXPECT_EQ(e.diff(rec, back.get()), "") << e.name << " seed " << seed;
            EXPECT_EQ(encode(back.get(), id), wire) << e.name;
        }
    }
}

// The codec keeps no shared state: one codec object serves several threads
// encoding and decoding at once.
TEST(Catalogue, OneCodecObjectServesManyThreads)
{
    MessageFactory shared;
    // The workers count failures here and the main thread makes the single check after the join.
    // It is atomic because six threads may add to it at the same time.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 6; ++t) {
        // The thread number is captured by copy, since the loop changes it while earlier threads
        // are running. The codec and the counter are shared by reference and outlive the threads,
        // which are joined before the test ends.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (qvTestEntry const& e : qvTestTable()) {
                    qvFiller f(t * 7919 + e.id + round, 5, 40);
                    void* rec = f.alloc<char>(e.size);
                    e.fill(rec, f);
                    std::unique_ptr<std::string> wire(shared.encodeMessage(rec, e.id));
                    unsigned long id = 0;
                    qvBlock back(wire ? shared.decodeMessage(wire.get(), &id) : nullptr);
                    // The order matters: without a block there is nothing to compare, and with a
                    // wrong id the block may hold a different record type, so diff must come last.
                    if (!back || id != e.id || !e.diff(rec, back.get()).empty())
                        ++mismatches;
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(Catalogue, UserListLargerThanItsFirstBlockDecodesThroughARestart)
{
    qvFiller f(5);
    tag_lobbyUser users[40];
    size_t stringBytes = 0;
    for (int i = 0; i < 40; ++i) {
        std::string name = "user-with-a-rather-long-name-" + std::to_string(i);
        users[i] = {static_cast<mULong>(i), f.string(name.c_str()), i % 2 == 0, 0x03020109};
        // The names have 29 letters plus one or two digits, and the 1 is for the NUL. Over 40
        // users that makes 1,270 bytes, more than the first block even before the user records
        // themselves are counted.
        stringBytes += name.size() + 1;
    }
    ASSERT_GT(stringBytes, 1024u); // the 1024-byte first block cannot hold it
    tag_lobbyUserList list{40, users};
    std::string wire = encode(&list, 1005);
    unsigned long id = 0;
    qvBlock back = decode(wire, &id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(id, 1005u);
    EXPECT_EQ(qvDiff(&list, static_cast<tag_lobbyUserList*>(back.get())), "");
}

TEST(Catalogue, TruncatedMessagesNeverOverread)
{
    // Every prefix of every message: no crash (the sanitizer build checks
    // reads); a record without arrays always decodes, its tail as zeros.
    for (qvTestEntry const& e : qvTestTable()) {
        qvFiller f(e.id, 2, 6);
        void* rec = f.alloc<char>(e.size);
        e.fill(rec, f);
        std::string wire = encode(rec, e.id);
        for (size_t len = 0; len < wire.size(); ++len) {
            unsigned long id = 0;
            qvBlock b = decode(wire.substr(0, len), &id);
            // From 8 bytes on, the head is complete and the missing tail reads as zeros. Records
            // with arrays are exempt, because a count may promise more elements than the cut
            // message still holds, and that fails the message.
            if (len >= 8 && !e.hasArrays) {
                EXPECT_NE(b, nullptr) << e.name << " cut at " << len;
            }
            if (b) {
                // Encodes with the id that was read, not with the entry's own. A cut inside the id
                // can name another record: 1059 is 0x0423, and without its last byte it reads as
                // 0x0400, which is 1024.
                EXPECT_NE(encode(b.get(), id), "<null>") << e.name;
            }
        }
    }
}

TEST(Catalogue, TruncatedLoginReadsMissingBytesAsZeros)
{
    // The frame stops two bytes into the last number. The bytes 3 and 2 are its high half and the
    // missing ones count as zeros, which gives 0x03020000, while the fields before the cut arrive
    // intact.
    std::string wire = head(1001) + bytes({0, 0, 0, 0, 0, 2, 'a', 'b', 0, 1, 3, 2});
    unsigned long id = 0;
    qvBlock b = decode(wire, &id);
    ASSERT_NE(b, nullptr);
    auto* r = static_cast<tag_lobbyUser*>(b.get());
    EXPECT_STREQ(r->userName, "ab");
    EXPECT_TRUE(r->flag);
    EXPECT_EQ(r->version, 0x03020000u);
}

TEST(Catalogue, LongStringKeepsTheMessageInStep)
{
    // The length field has 16 bits, so at most 65,535 of the 70,000 letters can be sent. The bool
    // after the string shows that the written length and the bytes really sent agree; otherwise
    // the decoder would read a letter or stop short of the flag.
    std::string text(70000, 'q');
    tag_lobbyError r{text.data(), true};
    std::string wire = encode(&r, 1020);
    unsigned long id = 0;
    qvBlock b = decode(wire, &id);
    ASSERT_NE(b, nullptr);
    auto* back = static_cast<tag_lobbyError*>(b.get());
    EXPECT_EQ(std::strlen(back->text), 65535u);
    EXPECT_TRUE(back->closing);
}

// Records that carry secrets pass through the codec without a trace on the
// program's output streams.
TEST(Catalogue, SecretsLeaveNoTrace)
{
    qvFiller f(9);
    char* secret = f.string("S3cr3t-T0ken-Value");
    tag_userDBSetAuthToken token216{0, 0, f.string("g"), secret, secret};
    tag_lobbyAuthentication code1022{secret, 0, nullptr};
    tag_lobbySetRSAAuthToken token1053{secret};
    tag_lobbyUser4 ticket1055{0, f.string("u"), false, 1, 2, secret, secret, secret, secret};
    std::pair<void*, unsigned long> const records[] = {
        {&token216, 216}, {&code1022, 1022}, {&token1053, 1053}, {&ticket1055, 1055}};

    // Capturing begins after the records are built and covers just the encoding and decoding. Both
    // captures are ended and collected before the checks.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (auto const& [rec, id] : records) {
        std::string wire = encode(rec, id);
        unsigned long got = 0;
        qvBlock b = decode(wire, &got);
        EXPECT_NE(b, nullptr);
        // Half a message also takes the decoder through missing bytes. Whether it yields a block
        // does not matter here, so the result is dropped.
        decode(wire.substr(0, wire.size() / 2), &got); // and cut short
    }
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // Searches for the beginning of the value, so a print that was cut short would be found too.
    EXPECT_EQ(out.find("S3cr3t"), std::string::npos);
    EXPECT_EQ(err.find("S3cr3t"), std::string::npos);
}

// ------------------------------------------------------------ limits

TEST(Limits, BadCountsFailTheMessage)
{
    // Each message carries a count that cannot be honoured: negative, too large for the block, or
    // more than the remaining bytes hold. 0x00200000 is 2,097,152 elements, which at even 4 bytes
    // apiece would need 8,388,608 bytes against a limit of 5,242,880. The last case differs from a
    // cut login: bytes missing inside an array element fail the message and are not read as zeros.
    struct Case {
        char const* what;
        std::string wire;
        uint32_t id;
    };
    Case const cases[] = {
        {"231 int count -1", head(231) + u32(0) + u32(0) + u32(0xFFFFFFFF), 231},
        {"245 int count -1", head(245) + u32(0) + u32(0) + u32(0xFFFFFFFF), 245},
        {"273 negative count", head(273) + u32(0) + u32(0) + kEmpty3 + u32(0x80000000), 273},
        {"425 i32 count -1",
         head(425) + kEmpty3 + kEmpty3 + kEmpty3 + kEmpty3 + bytes({0, 0}) + u32(0) + u32(0xFFFFFFFF), 425},
        {"1215 i32 count -1",
         head(1215) + u32(0) + u32(0) + kEmpty3 + kEmpty3 + kEmpty3 + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) +
             u32(0) + u32(0xFFFFFFFF),
         1215},
        {"518 reservation over the limit", head(518) + u32(0x00200000), 518},
        {"1005 count larger than the bytes left", head(1005) + u16(100) + u32(0) + str("a") + bytes({0}) + u32(1),
         1005},
        {"1005 one user cut short", head(1005) + u16(1) + u32(0), 1005},
    };
    for (auto const& c : cases) {
        unsigned long id = 0;
        EXPECT_EQ(decode(c.wire, &id), nullptr) << c.what;
        // The id is stored although the body was refused, so a caller can still tell which message
        // failed.
        EXPECT_EQ(id, c.id) << c.what;
    }
}

// Many small reservations may not add up past the block limit: each
// element of 518 is small, but together with their strings they are more
// than 5,242,880 bytes.
TEST(Limits, TheWholeBlockIsCapped)
{
    // Builds a frame of n lobbies with an empty name and the number 1, 7 bytes each on the wire.
    // In the decoded block an element costs more than that, which lets a moderate message reach
    // the limit.
    auto lobbyLoad = [](uint32_t n) {
        std::string wire = head(518) + u32(n);
        std::string element = kEmpty3 + u32(1);
        wire.reserve(wire.size() + n * element.size());
        for (uint32_t i = 0; i < n; ++i)
            wire += element;
        return wire;
    };
    size_t const perElement = sizeof(tag_olUserDBLobbyCount) + 1; // the element and its NUL
    // The 64 bytes leave room for the outer record and alignment. With a 16-byte element,
    // perElement is 17, so 308,400 lobbies fit and tooMany is 309,404. Those need 4,950,464 bytes
    // as an array, which is under the limit, but 5,259,868 with their NULs, which is over it. The
    // refusal can then come only from the running total.
    uint32_t const fits = static_cast<uint32_t>((kCodecBlockLimit - 64) / perElement);
    uint32_t const tooMany = static_cast<uint32_t>(kCodecBlockLimit / perElement) + 1000;
    ASSERT_LE(uint64_t(tooMany) * sizeof(tag_olUserDBLobbyCount), kCodecBlockLimit); // each request fits

    unsigned long id = 0;
    qvBlock ok = decode(lobbyLoad(fits), &id);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(static_cast<tag_olUserDBLobbyLoad*>(ok.get())->lobbyCount, fits);

    EXPECT_EQ(decode(lobbyLoad(tooMany), &id), nullptr);
    EXPECT_EQ(id, 518u);
}

TEST(Limits, NestedArraysCannotMultiplyTheBlock)
{
    // A small message whose groups each claim the largest member array.
    std::string wire = head(529) + u32(0) + u16(2000);
    // A group is 17 bytes: five empty strings and a count of 65,535 with no members behind it. The
    // whole message is about 34,000 bytes but claims 2,000 times 65,535, or 131,070,000 members.
    for (int g = 0; g < 2000; ++g)
        wire += kEmpty3 + kEmpty3 + kEmpty3 + kEmpty3 + kEmpty3 + u16(0xFFFF);
    unsigned long id = 0;
    EXPECT_EQ(decode(wire, &id), nullptr);
    EXPECT_EQ(id, 529u);
}

TEST(Encoding, BadRecordsGiveNoFrame)
{
    // A non-empty array without elements, and a negative count: no frame.
    tag_lobbyUserList list{3, nullptr};
    EXPECT_EQ(encode(&list, 1005), "<null>");
    tag_lobbyTableUpdate tables{-1, nullptr};
    EXPECT_EQ(encode(&tables, 1056), "<null>");
    EXPECT_EQ(encode(nullptr, 1001), "<null>");
}

// A frame is sized before it is written, each string measured once: many
// strings of every length (empty, null, cut at 65,535) in one list, more of
// them than the first measuring pass keeps at hand.
TEST(Encoding, ManyStringsOfEveryLengthInOneFrame)
{
    // The lengths are multiples of 7 from 0 to 294 and repeat after 43 names, so names 0, 43, 86
    // and so on are empty. The users below point into these strings, so the vector must not change
    // once they are set up.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back(std::string(static_cast<size_t>(i * 7 % 301), static_cast<char>('a' + i % 26)));
    names[150] = std::string(70000, 'L');
    std::vector<tag_lobbyUser> users(names.size());
    std::string expected = head(1005) + u16(static_cast<uint16_t>(users.size()));
    for (size_t i = 0; i < users.size(); ++i) {
        users[i] = {static_cast<mULong>(i), names[i].data(), i % 2 == 0, 0x01020304};
        // The expected frame holds the cut text for name 150, with a length of 65,535, while the
        // user still points at all 70,000 letters. The cutting is thus left to the encoder.
        std::string const& text = i == 150 ? names[i].substr(0, 65535) : names[i];
        expected += u32(static_cast<uint32_t>(i)) + str(text) + bytes({i % 2 == 0 ? 1 : 0}) + u32(0x01020304);
    }
    users[7].userName = nullptr; // sent as the empty string
    // The loop has already written user 7 with its 49 letters. Its number and string, 56 bytes,
    // are replaced by the same number and an empty string, 7 bytes. The flag and version behind
    // them stay, which checks that a null name does not disturb the fields after it.
    std::string const seventh = u32(7) + str(names[7]);
    expected.replace(expected.find(seventh), seventh.size(), u32(7) + str(""));
    tag_lobbyUserList list{static_cast<mUShort>(users.size()), users.data()};
    EXPECT_EQ(encode(&list, 1005), expected);
}

} // namespace
