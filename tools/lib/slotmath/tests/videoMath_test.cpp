// Machine math of the video machines: the exact line return agrees with the
// line pays the machines make spin by spin, and every first-series machine
// keeps its return between 85 and 98 per cent (the 99% interval of the
// simulated part) at every line count and choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "allMachines.h"
#include "machineFactory.h"
#include "testSamples.h"
#include "videoFamily.h"
#include "videoMath.h"

namespace videoMath_test_unit {

namespace {

using namespace slotmath;
using namespace QV_SERVER_NS;

constexpr bool kShort = qvtest::kSanitized;

// The first series' machines of the registry (the second reports per
// coins-per-line value through its own math).
std::vector<uint32_t> videoIds()
{
    registerAllMachines();
    std::vector<uint32_t> all(QV_SERVER_NS::videoMachineIds(nullptr, 0)), ids;
    QV_SERVER_NS::videoMachineIds(all.data(), all.size());
    for (uint32_t id : all)
        if (QV_SERVER_NS::findVideoMachine(id)->series == QV_SERVER_NS::videoSeries::first)
            ids.push_back(id);
    return ids;
}

TEST(VideoMath, ExactLineReturnAgreesWithTheSpins)
{
    for (uint32_t id : videoIds()) {
        const videoClass* c = findVideoClass(id);
        ASSERT_NE(c, nullptr);
        videoFigures f = simulateVideo(id, c->lines, 1, kShort ? 20000 : 100000, 11, -1, false);
        ASSERT_GT(f.lineRtp, 0) << id;
        if (videoPlaysThroughDriver(id))
            continue; // its spins pay respins too
        EXPECT_NEAR(f.lineSimulated, f.lineRtp, 4 * f.lineSimulatedError + 1e-9) << id;
    }
}

// 7003's strips carry weights: the rows above and below a stop show other
// symbols than the stop does, so a line's return depends on the rows it
// reads and on the strip set the client switched in. The figures here were
// worked out apart from slotmath, from the machine's data and pay rows (a
// figure of the stop row alone, 0.902853, was reported for every line count
// and both sets before); the spins agree with them (the pick the line rule
// leaves out, a line of four 0x400, is too rare to show at these spins).
TEST(VideoMath, WeightedStripsReadEachLinesOwnRows)
{
    registerAllMachines();
    const struct {
        int lines, choice;
        double rtp;
    } cases[] = {{9, 0, 0.894213394}, {25, 0, 0.902006518}, {9, 1, 0.8940992}, {25, 1, 0.8940992}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, strip set " << c.choice);
        EXPECT_NEAR(double(videoLineReturn(7003, c.lines, c.choice)), c.rtp, 1e-9);
        const videoFigures f = simulateVideo(7003, c.lines, 1, kShort ? 20000 : 200000, 17, c.choice, false);
        EXPECT_NEAR(f.lineRtp, c.rtp, 1e-9);
        EXPECT_NEAR(f.rtp, f.lineRtp, 3 * f.rtpError);
    }
}

// One case a machine and choice, so that ctest runs them side by side.
struct bandCase {
    uint32_t id;
    int choice;
};

std::vector<bandCase> bandCases()
{
    std::vector<bandCase> out;
    for (uint32_t id : videoIds()) {
        std::vector<int> choices = videoChoices(id);
        if (choices.empty())
            choices.push_back(-1);
        for (int choice : choices)
            out.push_back({id, choice});
    }
    return out;
}

class VideoBand : public ::testing::TestWithParam<bandCase> {};

TEST_P(VideoBand, ReturnStaysInTheBand)
{
    const uint32_t id = GetParam().id;
    const int choice = GetParam().choice;
    const videoClass* c = findVideoClass(id);
    ASSERT_NE(c, nullptr);
    const int mostPerLine = c->maxBet / c->lines;
    struct bet {
        int lines, perLine;
    };
    std::vector<bet> bets;
    // The sanitizer build plays a short run at the full lines only, whose
    // spread is the narrowest; such a run cannot pin the return inside the
    // band, so there it only has to be consistent with the band.
    for (int l = kShort ? c->lines : 1; l <= c->lines; ++l)
        bets.push_back({l, 1});
    bets.push_back({c->lines, mostPerLine});
    for (const bet& b : bets) {
        // Fewer lines spread less of the bet: more spins for the same interval.
        uint64_t spins = std::min<uint64_t>(1000000, 200000 * ((c->lines + b.lines - 1) / b.lines));
        if (kShort)
            spins = 20000;
        videoFigures f = simulateVideo(id, b.lines, b.perLine, spins, 5 + uint32_t(b.lines), choice, false);
        const double half = 2.576 * f.rtpError;
        // Full run: the whole 99% interval inside the band; short run: the
        // band within about five standard errors of the figure.
        const double low = kShort ? f.rtp + 2 * half : f.rtp - half;
        const double high = kShort ? f.rtp - 2 * half : f.rtp + half;
        EXPECT_GE(low, 0.85) << id << " lines " << b.lines << " x" << b.perLine << " choice " << choice;
        EXPECT_LE(high, 0.98) << id << " lines " << b.lines << " x" << b.perLine << " choice " << choice;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, VideoBand, ::testing::ValuesIn(bandCases()),
                         [](const ::testing::TestParamInfo<bandCase>& i) {
                             return std::to_string(i.param.id) +
                                    (i.param.choice < 0 ? std::string() : "_choice" + std::to_string(i.param.choice));
                         });

} // namespace

} // namespace videoMath_test_unit
