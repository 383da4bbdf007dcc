// slotmath on the second-series machines: the exact line part against a
// count over every stop combination of the strips, and each machine's
// simulated return inside the band the machines are tuned to.
#include <gtest/gtest.h>

#include "allMachines.h"
#include "linePayMachines.h"
#include "machineFactory.h"
#include "testSamples.h"
#include "video2Machine.h"
#include "video2Math.h"
#include "videoFamily.h"

namespace video2Math_test_unit {

namespace {

using namespace QV_SERVER_NS;

bool holds(const v2Row& row, const uint32_t* s)
{
    return (s[0] & row.mask[0]) && (s[1] & row.mask[1]) && (s[2] & row.mask[2]) && (s[3] & row.mask[3]) &&
           (s[4] & row.mask[4]);
}

// The first row whose masks all meet the line, read the plain way; on a
// two-way machine each row also read from the last reel.
int32_t rowPay(const v2Table& t, const uint32_t* s, bool twoWay)
{
    const uint32_t m[5] = {s[4], s[3], s[2], s[1], s[0]};
    for (int i = 0; i < t.count; ++i)
        if (holds(t.rows[i], s) || (twoWay && holds(t.rows[i], m)))
            return t.rows[i].pay;
    return 0;
}

// Short strips of repeated symbols under the machines' own pay rows, so
// that the count over every node stays quick under the sanitizers.
TEST(Video2Math, ExactLinePartCountsEveryStopCombination)
{
    for (uint32_t id : {4017u, 4021u, 8008u, 8001u, 8004u}) {
        const v2Data& real = *findVideo2Data(id);
        v2Data d = real;
        constexpr int kNodes = 9, kStride = 10;
        ReelNode strips[5 * kStride] = {};
        for (int r = 0; r < 5; ++r) {
            d.nodes[r] = kNodes;
            for (int k = 0; k < kNodes; ++k)
                strips[r * kStride + k] = real.strips[r * real.stride + (k * 7 + r) % real.nodes[r]];
        }
        d.strips = strips;
        d.stride = kStride;
        const v2Table& payt = real.tables[0];
        long double sum = 0;
        uint32_t s[5];
        auto sym = [&](int r, int k) { return strips[r * kStride + k].symbol; };
        for (int a = 0; a < kNodes; ++a)
            for (int b = 0; b < kNodes; ++b)
                for (int c = 0; c < kNodes; ++c)
                    for (int e = 0; e < kNodes; ++e)
                        for (int f = 0; f < kNodes; ++f) {
                            s[0] = sym(0, a), s[1] = sym(1, b), s[2] = sym(2, c), s[3] = sym(3, e), s[4] = sym(4, f);
                            sum += rowPay(payt, s, id >= 8006);
                        }
        EXPECT_NEAR(double(slotmath::exactLinePart(d)), double(sum / (9.0L * 9 * 9 * 9 * 9)), 1e-12) << id;
    }
}

// slotmath finds the second series where it finds the first: in the video
// registry, with a line rule that is the machine's own pay rows.
// 8120's line of three bonus symbols pays the reveal bonus, drawn from the
// words: the line part counts it at its mean (counted at the pay row's 1,000
// the line part was 1.703). Its spins at one line pay the line part and the
// scatter, worked out here from the strips: 0x1000 in each of the three
// reels' windows pays 5 times the bet.
TEST(Video2Math, TheRevealBonusCountsAtItsMean)
{
    registerAllMachines();
    const v2Data* d = findVideo2Data(8120);
    ASSERT_NE(d, nullptr);
    const long double part = slotmath::exactLinePart(*d);
    EXPECT_LT(part, 1.0L);
    long double scatter = 5;
    for (int r = 0; r < 3; ++r) {
        const int n = d->nodes[r];
        int shown = 0;
        for (int i = 0; i < n; ++i) {
            bool any = false;
            for (int k : {-1, 0, 1})
                any = any || d->strips[size_t(r) * size_t(d->stride) + size_t((i + k + n) % n)].symbol == 0x1000;
            shown += any;
        }
        scatter *= static_cast<long double>(shown) / n;
    }
    const slotmath::video2Sim s = slotmath::simulateVideo2(8120, 1, 1, qvtest::kSanitized ? 50000 : 400000, 23);
    EXPECT_NEAR(s.rtp, double(part + scatter), 3 * s.rtpError) << double(part) << " + " << double(scatter);
}

TEST(Video2Math, RegistryHoldsEveryMachineWithData)
{
    registerAllMachines();
    size_t count = 0;
    const v2Data* all = video2Data(count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        const v2Data& d = all[i];
        const videoMachineEntry* e = findVideoMachine(d.id);
        ASSERT_NE(e, nullptr) << d.id;
        EXPECT_EQ(e->series, videoSeries::second) << d.id;
        ASSERT_NE(e->linePay, nullptr) << d.id;
        for (int k = 0; k < 40; ++k) {
            uint32_t s[5];
            for (int r = 0; r < 5; ++r)
                s[r] = r < d.reels ? d.strips[size_t(r) * size_t(d.stride) + size_t((k * (r + 3)) % d.nodes[r])].symbol
                                   : 0xFFFFFFFFu;
            EXPECT_EQ(e->linePay(g_spin, s), linePartPay(d, s)) << d.id;
        }
        std::unique_ptr<SlotsMachine> m = e->make();
        ASSERT_NE(m, nullptr) << d.id;
        EXPECT_EQ(m->coinsPerLine, d.coinsPerLine) << d.id;
    }
}

constexpr uint64_t kSpins = qvtest::sample<uint64_t>(100000, 10000);

TEST(Video2Math, SimulatedReturnLiesInTheBand)
{
    registerAllMachines();
    size_t count = 0;
    const v2Data* all = video2Data(count);
    for (size_t i = 0; i < count; ++i) {
        const v2Data& d = all[i];
        // Their compositions keep 8015, 8019, 8021, 8022 and 8030 outside; linePayMath_test pins them.
        if (d.id == 8015 || d.id == 8019 || d.id == 8021 || d.id == 8022 || d.id == 8030)
            continue;
        // One seeded run a machine, the bet a line taking turns over the
        // machines (the long report covers every value).
        for (int bet : {1 + int(d.id % uint32_t(d.coinsPerLine))}) {
            slotmath::video2Sim f = slotmath::simulateVideo2(d.id, bet, d.lines, kSpins, 11);
            ASSERT_EQ(f.spins, kSpins) << d.id;
            EXPECT_GT(f.rtp, 0.85 - 5 * f.rtpError) << d.id << " at " << bet;
            EXPECT_LT(f.rtp, 0.98 + 5 * f.rtpError) << d.id << " at " << bet;
        }
    }
}

// 8016's firecracker meter is one per process and pays when full: a
// calculation plays from an empty meter whatever the process played before,
// leaves the process's meter as it was, and a row of the report asked alone
// is the row of the whole report.
TEST(Video2Math, The8016MeterNeitherSteersNorKeepsACalculation)
{
    registerAllMachines();
    const v2Data* d = findVideo2Data(8016);
    ASSERT_NE(d, nullptr);
    plukMeter const nearlyFull{24, 49}; // the next coin fills the 50th
    plukMeter const outside = swapPlukMeter({});
    slotmath::video2Sim const fresh = slotmath::simulateVideo2(8016, 3, d->lines, 40, 11);
    swapPlukMeter(nearlyFull);
    slotmath::video2Sim const afterPlay = slotmath::simulateVideo2(8016, 3, d->lines, 40, 11);
    EXPECT_EQ(afterPlay.rtp, fresh.rtp);
    EXPECT_EQ(afterPlay.hit, fresh.hit);
    EXPECT_EQ(plukCreditCount(), nearlyFull.creditCount);
    EXPECT_EQ(plukFirecrackers(), nearlyFull.firecrackers);

    std::string const whole = slotmath::video2Report(*d, 0, 0, 20, 1, true);
    std::string const fourth = slotmath::video2Report(*d, 4, 0, 20, 1, true);
    std::string const row = fourth.substr(fourth.find("[{") + 1, fourth.rfind("}]") - fourth.find("[{"));
    EXPECT_NE(whole.find(row), std::string::npos) << row;
    swapPlukMeter(outside);
}

} // namespace

} // namespace video2Math_test_unit
