// The escape that keeps outside text on one log line, and the log of input
// dropped in bulk.
#include "srvDropLog.h"
#include "srvTestEnv.h"
#include "srvText.h"

namespace srvText_test_unit {

using namespace srvtest;

namespace {

TEST(OneLine, ControlBytesBecomeVisibleEscapes)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\r\n01Jan2027 00:00:00 serverhost stopped", "a\\r\\n01Jan2027 00:00:00 serverhost stopped"},
        {"bell\a esc\x1b[31m del\x7f", "bell\\x07 esc\\x1B[31m del\\x7F"},
        {"tab\tstays", "tab\tstays"},
        {"\xC9t\xE9", "\xC9t\xE9"},  // bytes above 0x7F are text
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(srvOneLine(c.in), c.out) << c.out;
    EXPECT_EQ(srvOneLine(static_cast<const char*>(nullptr)), "");
}

class DropLog : public Fixture {};

TEST_F(DropLog, AtMostOneLineAMinuteWithTheCountHeldBack)
{
    srvDropLog d("test drops");
    const struct {
        uint32_t at;
        bool flushOnly;
        const char* line;  // the line written then, or null
    } steps[] = {
        {1000, false, "WARNING: test drops: 1 since the last such line."},  // the first is logged at once
        {1500, false, nullptr},
        {30000, false, nullptr},
        {60999, true, nullptr},  // not yet a minute
        {61000, true, "WARNING: test drops: 2 since the last such line."},
        {62000, true, nullptr},  // nothing held back
        {200000, false, "WARNING: test drops: 1 since the last such line."},  // quiet for long: at once again
        {4294967000u, false, "WARNING: test drops: 1 since the last such line."},
        {200, false, nullptr},  // the clock wrapped: 496 ms later
        {60000, true, "WARNING: test drops: 1 since the last such line."},
    };
    for (const auto& s : steps) {
        world().log.clear();
        if (s.flushOnly)
            d.flush(s.at);
        else
            d.note(s.at);
        EXPECT_EQ(world().log, s.line ? std::vector<std::string>{s.line} : std::vector<std::string>{}) << s.at;
    }
    EXPECT_EQ(d.unreported(), 0u);
}

} // namespace

} // namespace srvText_test_unit
