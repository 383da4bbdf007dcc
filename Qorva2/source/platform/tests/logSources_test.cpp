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

TEST(LogSources, ManySourcesAreBoundedAndNoCountIsLost)
{
    Shares r;
    size_t left = 0;
    for (size_t i = 0; i < 3 * logSources::kSourcesKept; ++i) {
        r.lines("s" + std::to_string(i), uint32_t(i), int(logSources::kLinesPerWindow) + 2);
        left += 2;
        ASSERT_LE(r.shares.sources(), logSources::kSourcesKept);
    }
    r.shares.flush(10, true, r.sink);
    size_t told = 0;
    for (auto const& l : r.told)
        told += std::stoul(l);
    EXPECT_EQ(told, left);
}

} // namespace

} // namespace logSources_test_unit
