// The catalogue's wire layout, record by record, against a second copy
// written out by hand from the message tables: for every id, the fields in
// wire order with their wire types. The round-trip tests cannot see a field
// that the catalogue lists in the wrong place or with the wrong width (both
// sides follow the same list); this table can.
//
// Notation: u8 i8 u16 i16 u32 i32 int i64 bool str, one token per field
// (a fixed group of n fields is n tokens); a variable array is
// count[element], with the element's own tokens inside the brackets; a
// nested record stands inline.
#include "lobbyServerCodec.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns a catalogue type name, as the macros below stringize it, into the notation's token. An
// unlisted type does not throw; it becomes "?" plus its name, which matches no token of the
// hand-written table and so shows up in the failed comparison.
std::string wireName(char const* type)
{
    // int and mLong keep separate tokens although both take four bytes on the wire, so swapping
    // one for the other in the catalogue is still noticed. mI64 and mLongLong share i64 and cannot
    // be told apart here.
    static std::map<std::string, std::string> const names = {
        {"bool", "bool"},  {"int", "int"},       {"mLong", "i32"},  {"mULong", "u32"},
        {"mShort", "i16"}, {"mUShort", "u16"},   {"mByte", "i8"},   {"mUByte", "u8"},
        {"mI64", "i64"},   {"mLongLong", "i64"}, {"cString", "str"}};
    auto it = names.find(type);
    return it == names.end() ? std::string("?") + type : it->second;
}

// Joins with single spaces and drops empty parts, so {"u32", "", "str"} gives "u32 str". Both
// tables are built through this function, and a stray space would make equal layouts compare
// unequal.
std::string join(std::vector<std::string> const& tokens)
{
    std::string out;
    for (std::string const& t : tokens) {
        if (t.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += t;
    }
    return out;
}

} // namespace

// The layout of each record as the catalogue gives it.
#define QV_DECLARE_SIG(name) std::string qvSig(lobbyServerNS::tag_##name const*);
// All overloads are declared before any is defined, because a record's definition calls qvSig for
// the records nested in it, whatever their order in the catalogue. The null pointer arguments only
// select the overload by type and are never dereferenced. Each field macro appends to out: a fixed
// group repeats its token, a nested record adds its whole layout inline, and an array adds its
// count type with the element's layout in brackets.
QV_CODEC_RECORDS(QV_DECLARE_SIG)
#undef QV_DECLARE_SIG

#define QV_F(t, n) out.push_back(wireName(#t));
#define QV_A(t, n, k)                \
    for (int i_ = 0; i_ < (k); ++i_) \
        out.push_back(wireName(#t));
#define QV_R(rec, n) out.push_back(qvSig(static_cast<lobbyServerNS::tag_##rec const*>(nullptr)));
#define QV_RA(rec, n, k)             \
    for (int i_ = 0; i_ < (k); ++i_) \
    QV_R(rec, n)
#define QV_V(ct, t, cn, n) out.push_back(wireName(#ct) + "[" + wireName(#t) + "]");
#define QV_VR(ct, rec, cn, n) \
    out.push_back(wireName(#ct) + "[" + qvSig(static_cast<lobbyServerNS::tag_##rec const*>(nullptr)) + "]");
#define QV_DEFINE_SIG(name)                             \
    std::string qvSig(lobbyServerNS::tag_##name const*) \
    {                                                   \
        std::vector<std::string> out;                   \
        QV_REC_##name return join(out);                 \
    }
QV_CODEC_RECORDS(QV_DEFINE_SIG)
#undef QV_DEFINE_SIG
#include "codecFieldFormsEnd.inc"

namespace {

// Expands the id list into one assignment per id. Should an id be listed twice, the later entry
// replaces the earlier one and the map comes out smaller than the list.
std::map<uint32_t, std::string> catalogueLayouts()
{
    std::map<uint32_t, std::string> m;
#define QV_ONE(id, name, cap) m[id] = qvSig(static_cast<lobbyServerNS::tag_##name const*>(nullptr));
    QV_CODEC_IDS(QV_ONE)
#undef QV_ONE
    return m;
}

// Repeats a token for a fixed group: rep(3, "u32") gives "u32 u32 u32".
std::string rep(int n, std::string const& t)
{
    return join(std::vector<std::string>(static_cast<size_t>(n), t));
}

// Chains parts that may each be one token or a whole layout; an empty part leaves no gap.
std::string J(std::initializer_list<std::string> parts)
{
    return join(std::vector<std::string>(parts));
}

// Writes a variable array: arr("u16", "u32 str") gives "u16[u32 str]". The element's layout
// appears once, however many elements a message carries.
std::string arr(std::string const& count, std::string const& element)
{
    return count + "[" + element + "]";
}

// The tables of the message families, written out by hand.
std::map<uint32_t, std::string> expectedLayouts()
{
    std::string const s2 = rep(2, "str"), s3 = rep(3, "str"), s4 = rep(4, "str"), s5 = rep(5, "str");
    // Nested records.
    std::string const seat = "u32 str bool bool bool u16 u32 str";
    std::string const user = "u32 str bool u32";
    // Same first nine fields as game2 below; only the tail differs, i16, four u32 and a bool here
    // against a str and a bool there.
    std::string const game = J({"u32 str str u32 u32 str str str u32 i16", rep(4, "u32"), "bool"});
    std::string const game2 = "u32 str str u32 u32 str str str u32 str bool";
    std::string const table = J({"str str bool i32", arr("i32", "str u16 u16")});
    std::string const groupUser = "str u16";
    std::string const theme = J({s2, rep(6, "u32")});
    std::string const aiRating = J({"str u32", rep(4, "i64")});
    std::string const rating = J({"bool u32 u32 u32 i32 u32 u32 u32 i32", rep(7, "u32")});
    std::string const hs = "str i32 u32";
    std::string const keno = "str int int";
    std::string const lead = "u32 u32";
    // The leading pair belongs to the element itself. In 231 and 245 it therefore appears twice:
    // once in front of the record, added by the loop over u, and once inside the brackets.
    std::string const info4 = J({lead, s4, rep(4, "u32"), s3, "u32 str"});
    std::string const olUser = "u32 str";
    // Comes to "u32 str bool u32 u16". Message 1034 is exactly this; 1043, 1055 and 1061 append
    // two, four and five strings to it.
    std::string const login = J({user, "u16"});

    std::map<uint32_t, std::string> m;
    // Lobby, 1000-1063.
    m[1000] = "u32 u32";
    m[1001] = user;
    // Ids whose records have the same layout share one assignment, but each still gets its own
    // entry and is compared separately.
    m[1002] = m[1003] = "u32 str str";
    m[1004] = "u32 str";
    m[1005] = arr("u16", user);
    m[1006] = "str u16 u16 u16";
    m[1007] = m[1008] = m[1009] = m[1012] = m[1023] = m[1037] = m[1040] = m[1053] = m[1062] = "str";
    m[1010] = J({"str", arr("u16", user)});
    m[1011] = arr("u16", "str");
    m[1013] = arr("u16", game);
    m[1014] = m[1018] = m[1024] = m[1035] = m[1036] = m[1046] = m[1060] = s2;
    m[1015] = "str str bool";
    m[1016] = J({arr("u16", "u32"), "u32"});
    m[1017] = m[1020] = m[1026] = m[1029] = m[1045] = "str bool";
    m[1019] = m[1041] = "bool";
    m[1021] = J({"str", arr("u16", "u8"), "bool"});
    m[1022] = J({"str", arr("u16", "u8")});
    m[1025] = m[1028] = m[1038] = m[1050] = "u32";
    m[1027] = "str u32";
    m[1030] = m[1032] = "str i32";
    m[1031] = "str str i32";
    m[1042] = "str str i32 str";
    m[1033] = "i32";
    m[1034] = login;
    m[1039] = m[1044] = m[1049] = s3;
    m[1043] = J({login, s2});
    m[1047] = "str str bool";
    m[1051] = J({"u32 u32 str", arr("u32", "u8"), "str"});
    m[1052] = "u32 str bool";
    m[1054] = J({s4, "bool"});
    m[1055] = J({login, s4});
    m[1056] = arr("i32", table);
    m[1057] = arr("u16", game2);
    m[1058] = "u32 str u32";
    // A record without fields needs an entry too: the test looks every id up and compares the
    // number of entries.
    m[1059] = "";
    m[1061] = J({login, s5});
    m[1063] = seat;

    // Lobby server and game server, 400-429.
    std::string const info = J({"u32", arr("u16", seat), s3, "bool", arr("u16", "u32"), "u32"});
    std::string const info2 = J({"u32", arr("u16", seat), "str bool", arr("u16", "u32"), "u32 str bool bool str"});
    std::string const sysopResult = "str u32 u32 str";
    std::string const delayed = "str i32";
    std::string const command = "str str u32";
    std::string const info3 = J({"u32", arr("u16", seat), s5, "bool u32 str bool bool str str str bool"});
    m[400] = info;
    m[401] = "u32";
    m[402] = "str bool";
    m[403] = m[405] = m[411] = m[413] = m[426] = m[427] = "str";
    m[404] = command;
    m[406] = m[424] = s3;
    m[407] = sysopResult;
    m[408] = delayed;
    m[409] = "u32 u32 str";
    m[410] = "u32 str str";
    m[412] = info2;
    // 414 to 417, 419 and 423 put one string in front of another record's layout, so a change to
    // info, info2, info3, sysopResult, delayed or command alters two messages.
    m[414] = J({"str", info});
    m[415] = J({"str", sysopResult});
    m[416] = J({"str", delayed});
    m[417] = J({"str", info2});
    m[418] = "u32 str";
    m[419] = J({"str", command});
    m[420] = m[421] = s2;
    m[422] = info3;
    m[423] = J({"str", info3});
    m[425] = J({s4, "bool bool i32", arr("i32", groupUser)});
    m[428] = "";
    m[429] = rating;

    // Authentication, 900-902.
    m[900] = "u32 u32";
    m[901] = J({"str str u32", arr("u32", "u8")});
    m[902] = "str bool str u32 u32 str";

    // Score and session reports, game-table events, 1200-1218.
    m[1200] = m[1201] = m[1202] = "u32 u32 str";
    m[1203] = m[1206] = m[1207] = m[1208] = m[1214] = J({"u32 u32", s3});
    m[1204] = m[1205] = J({"u32 u32", s2, "i32 i32"});
    m[1209] = "u32 u32 i32 str";
    m[1210] = "u32 u32 i32";
    m[1211] = J({"u32 u32 i32", s2});
    m[1212] = J({"u32 u32", s3, "i32 str i32 i32"});
    m[1213] = J({"u32 u32", s2});
    // Three string arrays in a row, each with its own i32 count, so their lengths are independent
    // of each other.
    m[1215] = J({"u32 u32", s3, "i32 i32 u32 i32 i32 i32", arr("i32", "str"), arr("i32", "str"), arr("i32", "str")});
    m[1216] = m[1217] = "u32 u32 str i32";
    m[1218] = "u32 u32 u32";

    // User database, 200-273: every record after its leading pair.
    std::map<uint32_t, std::string> u;
    // Entries in u leave out the two leading u32 and are not complete layouts until the loop at
    // the end of this block adds them.
    u[200] = u[202] = u[212] = u[214] = u[226] = u[232] = u[247] = u[267] = "str";
    u[201] = J({s3, "u32 u32"});
    u[203] = u[205] = u[206] = "str u32";
    u[204] = "str u32 u32";
    u[207] = s4;
    u[208] = u[260] = "str u16";
    u[209] = J({s2, rep(3, "u32")});
    u[210] = u[233] = u[240] = u[251] = u[256] = u[264] = J({s2, "u32"});
    u[211] = J({s2, "i32", rep(16, "u32")});
    u[213] = J({"str", rep(3, "u32"), "i32 i32 u16"});
    u[215] = J({s3, rep(4, "u32"), "str"});
    u[216] = u[241] = s3;
    u[217] = J({s3, rep(4, "u32"), s3, "u32"});
    u[219] = u[269] = J({s2, hs, "bool"});
    u[220] = u[228] = u[230] = u[238] = u[243] = u[244] = u[246] = u[249] = u[253] = u[261] = u[268] = u[270] = s2;
    u[221] = u[271] = J({"str bool str", arr("u32", hs), arr("u32", hs)});
    u[222] = J({s3, rep(4, "u32")});
    u[223] = J({s3, "u32"});
    u[224] = J({s3, rep(19, "u32")});
    u[225] = J({"str", rep(4, "u32"), "i32 i32"});
    u[227] = J({s3, hs});
    u[229] = J({"str bool str", arr("u32", hs), "str", arr("u32", hs)});
    u[231] = J({arr("int", info4), "str", rep(3, "u32")});
    u[234] = J({s2, "bool i8 bool bool i32 u32"});
    u[235] = J({"str", arr("u16", rating)});
    u[236] = u[266] = J({"str", rep(3, "u32"), "i32 i32"});
    u[237] = J({s2, hs});
    u[239] = J({"str bool str", arr("u32", hs)});
    u[242] = J({s3, rep(3, "int")});
    u[245] = J({arr("int", info4), "str u32 u32"});
    u[248] = J({s2, keno, keno});
    u[250] = J({s2, rep(13, "int"), "u32"});
    u[252] = "str u32 u32";
    u[254] = J({"str bool", arr("u32", keno), arr("u32", keno)});
    u[255] = J({"str", rep(15, "int"), "u32"});
    u[257] = J({s2, "i32 i32 bool bool i32 i32"});
    u[258] = J({s2, "i32 i32 bool", rep(3, "i32")});
    u[259] = J({s2, rep(24, "i32")});
    u[262] = J({s2, arr("u32", theme)});
    u[263] = J({s2, rep(10, "int"), "u32"});
    u[265] = J({s2, "i32", rep(17, "u32")});
    u[272] = "str bool";
    u[273] = J({"str", arr("int", aiRating)});
    u[218] = J({s4, rep(4, "u32"), s3, "u32 str"});
    // For 202, whose entry in u is "str", this stores "u32 u32 str".
    for (auto const& [id, rest] : u)
        m[id] = J({lead, rest});

    // Online user database, 500-535.
    m[500] = J({"u32 u32", s3});
    m[501] = "u32 str";
    m[502] = "u32 u32 str";
    m[503] = m[513] = s3;
    m[504] = m[511] = m[512] = m[521] = "str";
    m[505] = m[516] = m[528] = m[530] = "str u32";
    // Arrays nest: each element holds three strings and then a u16-counted array of its own, which
    // gives "u32 u16[str str str u16[u32 str]]".
    m[506] = J({"u32", arr("u16", J({s3, arr("u16", olUser)}))});
    m[507] = J({s3, arr("u16", olUser)});
    m[508] = "u16";
    m[509] = m[517] = m[532] = "u32";
    m[510] = J({rep(4, "u32"), arr("u32", "str u32")});
    m[514] = J({rep(3, "u32"), s3});
    m[515] = J({s3, "u32", arr("u16", olUser)});
    m[518] = arr("u32", "str u32");
    m[519] = m[520] = J({"u32", s3});
    m[522] = s2;
    m[523] = J({rep(3, "u32"), s3, "bool"});
    m[524] = J({s3, "u32 bool", arr("u16", olUser)});
    m[525] = s5;
    m[526] = J({rep(3, "u32"), s3, "bool", s2});
    m[527] = J({s3, "u32 bool", arr("u16", olUser), s2});
    m[529] = J({"u32", arr("u16", J({s5, arr("u16", olUser)}))});
    m[531] = J({s3, "bool", arr("u16", olUser)});
    m[533] = J({rep(4, "u32"), arr("u32", "str u32")});
    m[534] = "u32 u16";
    m[535] = "u32 u32";
    return m;
}

TEST(CatalogueLayout, EveryRecordMatchesTheMessageTables)
{
    std::map<uint32_t, std::string> const got = catalogueLayouts();
    std::map<uint32_t, std::string> const want = expectedLayouts();
    // The ranges named above hold 63 + 30 + 3 + 19 + 74 + 36 = 225 ids; the lobby range counts 63
    // rather than 64 because 1048 is not used.
    ASSERT_EQ(want.size(), 225u);
    // Equal sizes, together with finding every wanted id below, also rule out an id that only the
    // catalogue has.
    ASSERT_EQ(got.size(), want.size());
    for (auto const& [id, layout] : want) {
        auto it = got.find(id);
        // Must stop the test here, since the next line reads through the iterator.
        ASSERT_NE(it, got.end()) << id;
        EXPECT_EQ(it->second, layout) << "message " << id;
    }
}

// The layout written out above is also what goes on the wire: a record with
// empty strings and empty arrays encodes to the smallest size of its tokens.
TEST(CatalogueLayout, EmptyRecordsEncodeToTheirSmallestSize)
{
    // An empty string still takes three bytes: a two-byte length of 0 and the terminating zero.
    static std::map<std::string, size_t> const width = {{"u8", 1},  {"i8", 1},  {"bool", 1}, {"u16", 2}, {"i16", 2},
                                                        {"u32", 4}, {"i32", 4}, {"int", 4},  {"i64", 8}, {"str", 3}};
    // Adds up the tokens outside brackets; an array counts only as its count field, since an empty
    // one sends no elements. For "u32 u16[u32 str] bool" that is 4 + 2 + 1 = 7. A token missing
    // from width makes at() throw, and so fails the test.
    auto smallest = [](std::string const& layout) {
        size_t total = 0, depth = 0, start = 0;
        // Runs one step past the end so that the last token, which no space follows, is counted
        // too; the tests on layout[i] check the bound first for that step.
        for (size_t i = 0; i <= layout.size(); ++i) {
            bool end = i == layout.size() || layout[i] == ' ';
            if (i < layout.size() && layout[i] == '[') {
                // Only the outermost bracket adds a count. Inner arrays just raise the depth,
                // because with no outer elements their counts are never sent.
                if (depth++ == 0)
                    total += width.at(layout.substr(start, i - start)); // the count alone
                continue;
            }
            if (i < layout.size() && layout[i] == ']') {
                --depth;
                continue;
            }
            if (end) {
                // A token counts only at depth 0 and when it is not empty, which also gives 0 for
                // a record without fields. A token ending in ']' is an array whose count was
                // already added at its '['.
                if (depth == 0 && i > start && layout[i - 1] != ']')
                    total += width.at(layout.substr(start, i - start));
                start = i + 1;
            }
        }
        return total;
    };
    MessageFactory factory;
    // One buffer serves every record, so it has to be at least as large as the largest record
    // struct. Zero counts with null array pointers are valid empty arrays.
    std::vector<char> zero(1 << 16, 0); // a zeroed record: null strings go as empty ones
    for (auto const& [id, layout] : expectedLayouts()) {
        std::unique_ptr<std::string> wire(factory.encodeMessage(zero.data(), id));
        ASSERT_NE(wire, nullptr) << id;
        // The 8 bytes taken off are the frame head, four letters and the four-byte id, which the
        // layouts do not list.
        EXPECT_EQ(wire->size() - 8, smallest(layout)) << "message " << id << ": " << layout;
    }
}

} // namespace
