// The one name rule of both servers (guests' names, names a user may
// choose), the cleaning of chat lines and the chat rate's byte bound.
#include "chatRate.h"
#include "srvNames.h"
#include "srvTestEnv.h"
#include "srvText.h"

namespace srvNames_test_unit {

using namespace srvtest;

TEST(NameRule, GuestNamesInAnyCaseAndSpacing)
{
    const struct {
        const char* name;
        bool guest;
    } cases[] = {
        {"Guest5", true},          {"guest 7", true}, {"GUEST12", true}, {"Guest~12", true}, {"Gu est 3", true},
        {"guest 1 2", true},       {"Guest", false},  {"Guests", false}, {"Guest5x", false}, {"Guest~", false},
        {"Guest~Slots108", false}, {"5Guest", false}, {"Gues5", false},  {"", false},        {"guest~~5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(srvIsGuestName(c.name), c.guest) << c.name;
}

TEST(NameRule, ChosenNamesTable)
{
    const struct {
        std::string name;
        srvNameFault fault;
    } cases[] = {
        {"ann", srvNameFault::none},
        {"Ann Lee", srvNameFault::none},
        {"\xC9mile", srvNameFault::none}, // Latin-1 letters are text
        {"QXJoe", srvNameFault::none},    // not drawn as staff
        {"Systems", srvNameFault::none},
        {"", srvNameFault::empty},
        {std::string(21, 'n'), srvNameFault::tooLong},
        {"ann\r\nlee", srvNameFault::control},
        {"ann\x7F", srvNameFault::control},
        {"ann\x85", srvNameFault::control},
        {"Sys\xA0tem", srvNameFault::control},
        {"ann\xADlee", srvNameFault::control},
        {" ann", srvNameFault::spacing},
        {"ann ", srvNameFault::spacing},
        {"ann  lee", srvNameFault::spacing},
        {"System", srvNameFault::reserved},
        {"sYsTeM", srvNameFault::reserved},
        {"S y s t e m", srvNameFault::reserved},
        {"QX Office", srvNameFault::reserved},
        {"QXOFFICE", srvNameFault::reserved},
        {"QX Admin", srvNameFault::reserved},
        {"Hall moot3", srvNameFault::reserved},
        {"qx anybody", srvNameFault::reserved},
        {"Guest~Bob", srvNameFault::reserved},
        {"Guest~5", srvNameFault::reserved},
        {"Guest5", srvNameFault::guestLike},
        {"guest 7", srvNameFault::guestLike},
        {"GUEST12", srvNameFault::guestLike},
        // Look-alikes of the reserved names: letters people mistake for
        // each other, punctuation, accents.
        {"HaIlmoot3", srvNameFault::reserved},
        {"Ha11moot3", srvNameFault::reserved},
        {"HallM00t3", srvNameFault::reserved},
        {"System.", srvNameFault::reserved},
        {"System:", srvNameFault::reserved},
        {"-System-", srvNameFault::reserved},
        {"Syst\xE8m", srvNameFault::reserved},
        {"QX_Office", srvNameFault::reserved},
        {"QX-Office", srvNameFault::reserved},
        {"QX.Bob", srvNameFault::reserved},
        {"Q X Admin", srvNameFault::reserved},
        {"#Hallmoot3", srvNameFault::reserved},
        {"#Spindrel", srvNameFault::reserved},
        // Names that only resemble them in part stay free.
        {"Systems", srvNameFault::none},
        {"Qxana", srvNameFault::none},
        {"Hallmoot4", srvNameFault::none},
        {"Ann's table", srvNameFault::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(srvChosenNameFault(c.name, 20)), int(c.fault)) << srvOneLine(c.name);
}

// The C0 and C1 controls and DEL go; the letters of ISO 8859-1 stay.
TEST(ChatLine, CleanedOfControlsAndTrailingSpaces)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"hello", "hello"},
        {"a\r\nb", "ab"},
        {"tab\there", "tab here"},
        {"esc\x1b[31mred", "esc[31mred"},
        {"end   ", "end"},
        {"  lead", "  lead"},
        {"\r\n\t ", ""},
        {"caf\xE9", "caf\xE9"},
        {"a\x80\x85\x9B[31m\x9F!", "a[31m!"},
        {"\x7F\x80\x9F\xA0\xFF", "\xA0\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(srvCleanChatLine(c.in), c.out) << srvOneLine(c.in);
}

TEST(ChatLine, ByteBoundSettings)
{
    const struct {
        const char* text;
        bool ok;
        size_t value;
    } cases[] = {{"", true, 512},
                 {"1", true, 1},
                 {"4096", true, 4096},
                 {"0", false, 512},
                 {"-5", false, 512},
                 {"12x", false, 512},
                 {"99999999999999999999999", false, 512},
                 {"1048577", false, 512}};
    for (const auto& c : cases) {
        size_t v = 512;
        EXPECT_EQ(srvReadByteBound(c.text, 1, srvChatBounds::kMostBytes, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

class ChatRateBytes : public Fixture {};

// Twenty lines of the longest kind would be many times the byte budget: the
// budget, not the line count, stops them, and frees up as the window moves.
TEST_F(ChatRateBytes, BytesInTheWindowAreBoundedAsWellAsLines)
{
    chatRate r;
    srvDropLog drops("test chat drops");
    int told = 0;
    auto tell = [&] { ++told; };
    uint32_t t = 1000;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(r.pass(t + uint32_t(i), 512, 4096, drops, tell)) << i;
    EXPECT_FALSE(r.pass(t + 8, 512, 4096, drops, tell)); // 4,608 bytes would be over
    EXPECT_FALSE(r.pass(t + 9, 1, 4096, drops, tell));
    EXPECT_EQ(told, 1);
    // A short line still fits once the first lines leave the window.
    EXPECT_TRUE(r.pass(t + chatRate::kWindowMs, 512, 4096, drops, tell));
    // Short lines are held by the line count as before.
    chatRate s;
    for (int i = 0; i < int(chatRate::kLines); ++i)
        EXPECT_TRUE(s.pass(t, 10, 4096, drops, tell));
    EXPECT_FALSE(s.pass(t, 10, 4096, drops, tell));
}

} // namespace srvNames_test_unit
