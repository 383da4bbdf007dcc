// Machine math: exact figures on a tiny machine worked out by hand, exact
// against simulated figures on every machine, and the return band of the
// machines whose strips were made to measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "allMachines.h"
#include "machineFactory.h"
#include "sharedPayMath.h"
#include "slotmathCore.h"
#include "../../../../servers/slots/tests/testSpin.h"
#include "testSamples.h"

namespace slotmath_test_unit {

namespace {

using namespace slotmath;
using namespace QV_SERVER_NS;

constexpr uint32_t B = kBlankSymbol;

// Pays 10 a coin for 0x1 on all three reels.
linePay threeOnes(const classicDesign&, const classicLine& v, int, int32_t coins)
{
    return allHave(v.sym, 0x1) ? linePay{10 * coins, true} : linePay{};
}

// Strips: node 0 carries 0x1 with weight 2, the 21 blanks weigh 1 (total 23).
struct tinyMachine {
    ReelNode strips[kClassicReels * kClassicNodes];
    std::vector<int32_t> steer;
    classicDesign d{};

    tinyMachine(int rows, uint32_t word)
    {
        for (int r = 0; r < kClassicReels; ++r)
            for (int i = 0; i < kClassicNodes; ++i)
                strips[r * kClassicNodes + i] = {i == 0 ? 0x1u : B, uint16_t(i == 0 ? 2 : 1), int16_t(i + 2)};
        steer.assign(size_t(rows) * 3, int32_t(word));
        d = classicDesign{4242,      3, 1,       strips, steer.data(),         rows,
                          threeOnes, 0, nullptr, 7,      classicPack::wubrik1, false};
    }
};

TEST(SlotmathExact, TinyMachineByHand)
{
    const long double plainHit = std::pow(2.0L / 23, 3);
    const long double noTier = (14999.0L / 15000) * (1499.0L / 1500) * (44.0L / 45) * (5.0L / 6);
    const long double steered100 = 1 - noTier, steered99 = steered100 - (1.0L / 6) / 33;
    struct {
        int rows;
        uint32_t word;
        long double steeredHit;
        const char* why;
    } cases[] = {
        {100, 0x1, steered100 + (1 - steered100) * plainHit, "every row lands 0x1 on the line"},
        {99, 0x1, steered99 + (1 - steered99) * plainHit, "a missing last row keeps its random stops"},
        {100, 0x20000001, steered100 / 27 + (1 - steered100) * plainHit, "on, above or below: one in 27 on the line"},
        {100, 0x40000001, (1 - steered100) * plainHit, "always above the line"},
    };
    for (const auto& c : cases) {
        tinyMachine t(c.rows, c.word);
        auto rows = exactFigures(t.d);
        ASSERT_EQ(rows.size(), 3u);
        for (const playedFigures& f : rows) {
            EXPECT_NEAR(double(f.hit), double(plainHit), 1e-15) << c.why;
            EXPECT_NEAR(double(f.rtp), double(10 * plainHit), 1e-14) << c.why;
            EXPECT_NEAR(double(f.hitSteered), double(c.steeredHit), 1e-14) << c.why;
            EXPECT_NEAR(double(f.rtpSteered), double(10 * c.steeredHit), 1e-13) << c.why;
        }
    }
}

TEST(SlotmathExact, OnlyThePlayedAskedFor)
{
    const classicDesign* d = findClassicDesign(1003);
    ASSERT_NE(d, nullptr);
    auto all = exactFigures(*d);
    auto one = exactFigures(*d, 5);
    ASSERT_EQ(all.size(), 5u);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].played, 5);
    EXPECT_EQ(one[0].rtp, all[4].rtp);
    // The five-coin top award lifts the return over the fourth coin's.
    EXPECT_GT(all[4].rtp, all[3].rtp);
    EXPECT_EQ(all[0].rtp, all[3].rtp);
}

TEST(SlotmathExact, JsonCarriesEveryPlayed)
{
    const classicDesign* d = findClassicDesign(1044);
    ASSERT_NE(d, nullptr);
    std::string j = figuresJson(*d, exactFigures(*d));
    EXPECT_EQ(j.rfind("{\"machine\": 1044, \"max_played\": 3, \"by_played\": [{\"played\": 1, \"lines\": 1, "
                      "\"betpl\": 1, \"rtp\": ",
                      0),
              0u)
        << j;
    EXPECT_NE(j.find("{\"played\": 3, \"lines\": 3, \"betpl\": 1, "), std::string::npos) << j;
    EXPECT_EQ(j.back(), '}');
}

// The simulated return of every machine, through the factory's machine and
// the server's result draw, agrees with the exact figure within four
// standard errors (from the exact spread: a sample that misses a rare top
// award understates its own); the steered play reaches the top award.
// Under the sanitizers play runs many times slower: every sixth machine
// still takes each machine family's code through the real draw.
constexpr size_t kSimStride = qvtest::sample<size_t>(1, 6);

TEST(SlotmathSim, AgreesWithExactOnEveryMachine)
{
    registerAllMachines();
    size_t count = 0;
    const classicDesign* const* all = classicDesigns(count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; i += kSimStride) {
        const classicDesign& d = *all[i];
        int top = maxPlayed(d);
        playedFigures exact = exactFigures(d, top)[0];
        simFigures sim = simulate(d.id, 200000, 7 + uint32_t(i), top);
        const double n = double(sim.spins);
        EXPECT_NEAR(sim.rtp, double(exact.rtp), 4 * double(exact.spread) / std::sqrt(n)) << d.id;
        EXPECT_NEAR(sim.rtpSteered, double(exact.rtpSteered), 4 * double(exact.spreadSteered) / std::sqrt(n)) << d.id;
        EXPECT_NEAR(sim.hit, double(exact.hit), 0.01) << d.id;
        EXPECT_GT(sim.topSteered, 0u) << d.id << ": row 0 never came up";
    }
}

// The shared-pay machines' spins through their own result draw agree with
// their exact figures at the bet played, plain and steered (within six
// standard errors: a rare top pay leaves the error of a sample too small;
// the hit share, with no such tail, close).
TEST(SlotmathSim, SharedPayAgreesWithExact)
{
    registerAllMachines();
    for (uint32_t id : {2001u, 2022u, 2044u, 3032u, 3040u, 6003u}) {
        SCOPED_TRACE(id);
        sharedBet bet;
        const simFigures sim = simulateShared(id, qvtest::kSanitized ? 20000 : 100000, 7, 0, bet);
        ASSERT_GT(bet.charge, 0);
        ASSERT_GT(sim.spins, 0u);
        const std::vector<sharedFigures> exact = sharedExactFigures(id);
        const auto at = std::find_if(exact.begin(), exact.end(), [&](const sharedFigures& f) {
            return f.bet.word2 == bet.word2 && f.bet.lines == bet.lines;
        });
        ASSERT_NE(at, exact.end());
        EXPECT_NEAR(sim.rtp, double(at->rtp), 6 * sim.rtpError + 1e-9);
        EXPECT_NEAR(sim.rtpSteered, double(at->rtpSteered), 6 * sim.rtpSteeredError + 1e-9);
        EXPECT_NEAR(sim.hit, double(at->hit), 0.01);
        EXPECT_NEAR(sim.hitSteered, double(at->hitSteered), 0.01);
    }
}

// Made-to-measure strips keep the return between 85 and 98 per cent at every
// bet, save the machines whose stated pays and sums put them outside it.
TEST(SlotmathBand, AuthoredMachinesStayInTheBand)
{
    static const uint32_t outside[] = {1019, 1020, 8104, 1035, 1036, 1007, 1041, 1014, 8102, 1032, 1033, 1034, 8108};
    size_t count = 0;
    const classicDesign* const* all = classicDesigns(count);
    for (size_t i = 0; i < count; ++i) {
        const classicDesign& d = *all[i];
        if (!d.authored || std::find(std::begin(outside), std::end(outside), d.id) != std::end(outside))
            continue;
        for (const playedFigures& f : exactFigures(d)) {
            EXPECT_GE(f.rtp, 0.85L) << d.id << " at " << f.played;
            EXPECT_LE(f.rtp, 0.98L) << d.id << " at " << f.played;
        }
    }
}

} // namespace

} // namespace slotmath_test_unit
