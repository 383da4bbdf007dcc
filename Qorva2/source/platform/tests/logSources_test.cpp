// Each outside source's share of the log: its lines of a minute up to the
// share, the rest counted and told once its minute is over, at the end, or
// when room is made for a new source.
#include <gtest/gtest.h>

#include "logSources.h"

namespace logSources_test_unit {

namespace {

using Qor::logSources;

struct Shares {
    logSources shares;
    std::vector<std::string> told;
    logSources::Sink sink = [this](std::string const& l) { told.push_back(l); };
    // Lines from `source` at `at`; how many were let through.
    int lines(std::string const& source, uint32_t at, int n)
    {
        int in = 0;
        for (int i = 0; i < n; ++i)
            in += shares.admit(source, at, sink);
        return in;
    }
};

TEST(LogSources, EachSourceWritesItsShareAMinuteAndTheRestIsTold)
{
    Shares r;
    const uint32_t t0 = 1000;
    EXPECT_EQ(r.lines("10.0.0.1", t0, 500), int(logSources::kLinesPerWindow));
    EXPECT_EQ(r.lines("10.0.0.2", t0 + 10, 3), 3) << "another source has a share of its own";
    EXPECT_TRUE(r.told.empty());
    // The flooder's minute ends: its next line comes after the count.
    EXPECT_EQ(r.lines("10.0.0.1", t0 + logSources::kWindowMs, 1), 1);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0], "480 more log lines like these from 10.0.0.1 left out (at most 20 a minute)");
    // A source that went quiet is told about on any later line.
    EXPECT_EQ(r.lines("10.0.0.1", t0 + logSources::kWindowMs + 1, 21), 19) << "one came at the start of the minute";
    r.shares.flush(t0 + 2 * logSources::kWindowMs, false, r.sink);
    ASSERT_EQ(r.told.size(), 2u);
    EXPECT_EQ(r.told[1], "2 more log lines like these from 10.0.0.1 left out (at most 20 a minute)");
    EXPECT_EQ(r.shares.sources(), 0u) << "sources whose minute is over are forgotten";
    // At the end every count is told, however recent.
    r.lines("10.0.0.3", t0 + 3 * logSources::kWindowMs, 25);
    r.shares.flush(t0 + 3 * logSources::kWindowMs, true, r.sink);
    ASSERT_EQ(r.told.size(), 3u);
    EXPECT_EQ(r.told[2].rfind("5 more log lines like these from 10.0.0.3", 0), 0u) << r.told[2];
}

// Many sources, each within its own share: all of them together write at
// most the host's lines of a minute, their summaries included, and every
// line left out is counted in some summary.
TEST(LogSources, ManySourcesAreBoundedTogetherAndNoCountIsLost)
{
    const struct {
        const char* what;
        size_t sources;
        int linesEach;
    } cases[] = {
        {"a few sources over their shares", 5, int(logSources::kLinesPerWindow) + 2},
        {"more sources than are kept, each over its share", 3 * logSources::kSourcesKept,
         int(logSources::kLinesPerWindow) + 2},
        {"thousands of sources, each within its share", 4000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shares r;
        const uint32_t t0 = 5000;
        size_t sent = 0, written = 0;
        for (size_t i = 0; i < c.sources; ++i) {
            written += size_t(r.lines("s" + std::to_string(i), t0 + uint32_t(i % 1000), c.linesEach));
            sent += size_t(c.linesEach);
            ASSERT_LE(r.shares.sources(), logSources::kSourcesKept);
        }
        const size_t summariesInTheMinute = r.told.size();
        EXPECT_LE(written + summariesInTheMinute, size_t(logSources::kHostLinesPerWindow)) << "the host's minute";
        // A line of the next minute tells what the last one left out (the
        // sources' summaries take their places in the new minute first).
        written += size_t(r.lines("late", t0 + logSources::kWindowMs + 1000, 1));
        ++sent;
        r.shares.flush(t0 + logSources::kWindowMs + 1000, true, r.sink);
        size_t told = 0;
        for (auto const& l : r.told)
            told += std::stoul(l);
        EXPECT_EQ(told + written, sent) << "no count is lost";
    }
    Shares r;
    r.lines("many", 1000, 4000);
    for (int i = 0; i < 1000; ++i)
        r.lines("a" + std::to_string(i), 1000, 1);
    r.shares.flush(1000 + logSources::kWindowMs, false, r.sink);
    ASSERT_FALSE(r.told.empty());
    EXPECT_EQ(
        r.told.front(),
        "780 more log lines caused by outside addresses left out (at most 240 a minute from all of them together)");
}

} // namespace

} // namespace logSources_test_unit
