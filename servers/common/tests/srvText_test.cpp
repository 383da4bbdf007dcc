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
        {"\xC9t\xE9", "\xC9t\xE9"}, // bytes above 0x7F are text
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
    enum kind { note, flush, stop };
    const struct {
        uint32_t at;
        kind what;
        const char* line; // the line written then, or null
    } steps[] = {
        {1000, note, "WARNING: test drops: 1 since the last such line."}, // the first is logged at once
        {1500, note, nullptr},
        {30000, note, nullptr},
        {60999, flush, nullptr}, // not yet a minute
        {61000, flush, "WARNING: test drops: 2 since the last such line."},
        {62000, flush, nullptr},                                            // nothing held back
        {200000, note, "WARNING: test drops: 1 since the last such line."}, // quiet for long: at once again
        {4294967000u, note, "WARNING: test drops: 1 since the last such line."},
        {200, note, nullptr}, // the clock wrapped: 496 ms later
        {60000, flush, "WARNING: test drops: 1 since the last such line."},
        // A server that stops writes what it counted, within the minute too.
        {61000, note, nullptr},
        {61500, note, nullptr},
        {62000, stop, "WARNING: test drops: 2 since the last such line."},
        {62100, stop, nullptr},
    };
    for (const auto& s : steps) {
        world().log.clear();
        if (s.what == note)
            d.note(s.at);
        else
            d.flush(s.at, s.what == stop);
        EXPECT_EQ(world().log, s.line ? std::vector<std::string>{s.line} : std::vector<std::string>{}) << s.at;
    }
    EXPECT_EQ(d.unreported(), 0u);
}

} // namespace

} // namespace srvText_test_unit
