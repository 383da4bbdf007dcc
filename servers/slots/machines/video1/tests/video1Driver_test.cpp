// The first video series through the server's spin driver: each machine the
// factory makes plays 20,000 spins of random bets with the money exact every
// spin, positions inside the window and unplayed lines paying nothing; bets
// outside a machine's lines or coins a line are refused before charging.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "testSamples.h"
#include "../../common/tests/driverKit.h"
#include "../../../tests/testSpin.h"
#include "videoFamily.h"
#include "videoWindow.h"

namespace video1Driver_test_unit {

namespace {

using namespace slotstest;
using QV_SERVER_NS::videotest::five;

constexpr uint32_t kSeries[] = {2045, 2046, 2047, 2048, 2049, 2050, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008,
                                3009, 3012, 3013, 3015, 3016, 3017, 3018, 3021, 5001, 5002, 7001, 7002, 7003};

using VideoDriver = DriverFixture;

bool respins(uint32_t id)
{
    return id == 3012 || id == 3015 || id == 3017 || id == 7002;
}

bool inWindow(const int32_t* a)
{
    for (int i = 0; i < 5; ++i)
        if (a[i] < -1 || a[i] > 2)
            return false;
    return true;
}

int64_t sum(const int32_t* a, int from, int to)
{
    int64_t s = 0;
    for (int i = from; i < to; ++i)
        s += a[i];
    return s;
}

// The divers' prizes, the award, the player's dives and the bonus.
bool divesAddUp(const SpinContext& s)
{
    return s.nPay ==
           sum(s.g_linewon, 0, 9) + sum(s.bnsSpecial, 0, 5) + s.nFeature1 + sum(s.compete, 0, 5) + s.competeWinner;
}

// What a machine shows of its features adds up to what they pay: the
// picks times the multiplier, the tosses, the stars, the safes, the bottles.
struct featureTotal {
    uint32_t id;
    bool (*holds)(const SpinContext&);
};
const featureTotal kFeatureTotals[] = {
    {3001,
     [](const SpinContext& s) {
         const int k = s.onScrItem[0];
         const int64_t picks = k <= 1 ? 1 : sum(s.onScrItem, 2, k + 1);
         return (s.nFeature2 <= 0 || s.nFeature2 == picks * s.onScrItem[1] * s.betpl) &&
                (s.nFeature3 <= 0 || s.nFeature3 == picks * s.onScrItem[1] * s.betpl * s.lines);
     }},
    {3005,
     [](const SpinContext& s) { return s.nFeature1 == 0 || s.competeWinner == sum(s.onScrItem, 0, s.nFeature1); }},
    {3008,
     [](const SpinContext& s) {
         return (s.nFeature1 <= 0 || s.nFeature1 == s.onScrItem[1] * sum(s.onScrItem, 2, 2 + s.onScrItem[0])) &&
                (s.nFeature2 <= 0 || s.nFeature2 == sum(s.bnsSpecial, 0, 5));
     }},
    {3009,
     [](const SpinContext& s) {
         return s.nFeature2 <= 0 || s.nFeature2 == s.onScrItem[1] * sum(s.onScrItem, 2, 2 + s.onScrItem[0]);
     }},
    // The balloons and the bottles' pick screen; the stocks' pick screen.
    {2049,
     [](const SpinContext& s) {
         return s.nFeature2 == sum(s.bnsSpecial, 0, 5) &&
                s.nFeature1 == s.onScrItem[1] * sum(s.onScrItem, 2, 2 + s.onScrItem[0]);
     }},
    {2050,
     [](const SpinContext& s) { return s.nFeature2 == s.onScrItem[1] * sum(s.onScrItem, 2, 2 + s.onScrItem[0]); }},
    {2046,
     [](const SpinContext& s) {
         int64_t darts = 0;
         for (int line = 0; line < s.lines; ++line)
             darts += sum(s.bnsSLine, line * 5, line * 5 + 4);
         // A total of 13 shown as three mugs shows 12.
         const int64_t mugs = sum(s.onScrItem, 0, 5);
         return darts == s.nFeature3 && sum(s.bnsSpecial, 0, 5) == s.nFeature2 &&
                (mugs == s.nFeature1 || mugs * 13 == int64_t(s.nFeature1) * 12) &&
                s.nPay == sum(s.g_linewon, 0, 9) + s.nFeature1 + s.nFeature2 + s.nFeature3;
     }},
    {2045, divesAddUp},
    {2047, divesAddUp},
};

bool featureTotalsHold(uint32_t id, const SpinContext& s)
{
    for (const featureTotal& f : kFeatureTotals)
        if (f.id == id)
            return f.holds(s);
    return true;
}

TEST_F(VideoDriver, RandomSpinsKeepTheMoneyExact)
{
    const int spins = qvtest::kDriverSpins;
    for (uint32_t id : kSeries) {
        ASSERT_TRUE(choose(id)) << id;
        const videoClass& c = *findVideoClass(id);
        const int perLine = c.maxBet / c.lines;
        for (int i = 0; i < spins; ++i) {
            int32_t bet = 1 + int32_t(rng->fallback.rand(unsigned(perLine)));
            int32_t lineCount = 1 + int32_t(rng->fallback.rand(c.lines));
            int32_t choice = int32_t(rng->fallback.rand(5));
            int64_t cents = p->bankrollCents();
            int32_t credit = p->credit();
            // 7001's request carries the client's meters, which are never taken.
            ASSERT_TRUE(spin({110, 0, bet, lineCount, choice, 1, 2, 3, 4, 5}));
            // A four-reel machine leaves the fifth reel of its fresh context alone.
            if (c.reels == 4) {
                ASSERT_TRUE(p->spin.RR[4] == 0 && p->spin.RR[9] == 0 && p->spin.RR[14] == 0) << id << " spin " << i;
            }
            int64_t charge = int64_t(bet) * lineCount;
            bool meterHit = false;
            for (int32_t b : p->spin.bnsSpecial)
                meterHit |= id == 7001 && b == -1;
            int64_t jackpot = p->spin.bJackpotHit || meterHit ? p->spin.nJackpot.inCents() : 0;
            ASSERT_EQ(p->bankrollCents(), cents + (p->spin.nPay - charge) * p->denomination() + jackpot)
                << id << " spin " << i;
            bool toBankroll = p->spin.bJackpotHit || p->spin.nPay > 2499 || p->spin.bHighestPay;
            if (!respins(id))
                ASSERT_EQ(p->credit(), credit - charge + (toBankroll ? 0 : p->spin.nPay)) << id << " spin " << i;
            else // a spin that ran respins is paid to the credits whatever its size
                ASSERT_TRUE(p->credit() == credit - charge + p->spin.nPay ||
                            (toBankroll && p->credit() == credit - charge))
                    << id << " spin " << i;
            ASSERT_GE(p->spin.nPay, 0);
            ASSERT_TRUE(inWindow(p->spin.posSpecial)) << id;
            ASSERT_TRUE(inWindow(p->spin.posSpecial2)) << id;
            for (int l = lineCount; l < kVideoLineSlots; ++l)
                ASSERT_EQ(p->spin.g_linewon[l], 0) << id << " line " << l << " of " << lineCount;
            ASSERT_TRUE(featureTotalsHold(id, p->spin)) << id << " spin " << i;
        }
    }
}

TEST_F(VideoDriver, BetsOutsideTheMachineAreRefusedBeforeCharging)
{
    struct {
        const char* what;
        uint32_t id;
        std::vector<int32_t> words;
    } const cases[] = {
        {"more coins a line than the machine shows", 3003, {110, 0, 6, 1}},
        {"the whole bet as coins a line", 3001, {110, 0, 45, 9}},
        {"no coins", 3021, {110, 0, 0, 9}},
        {"more lines than the machine has", 3018, {110, 0, 1, 10}},
        {"lines past the pay slots", 3006, {110, 0, 1, 16}},
        {"no lines", 3004, {110, 0, 1, 0, 1}},
        {"negative lines", 3004, {110, 0, 1, -9, 1}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(choose(c.id)) << c.id;
        expectRefused(c.words, c.what);
    }
    // The most a line and every line are taken.
    ASSERT_TRUE(choose(3001));
    int32_t credit = p->credit();
    EXPECT_TRUE(spin({110, 0, 5, 9}));
    EXPECT_EQ(p->credit(),
              credit - 45 + ((p->spin.bJackpotHit || p->spin.nPay > 2499 || p->spin.bHighestPay) ? 0 : p->spin.nPay));
}

// Stops on the machine's own strips: a node of the symbol shown on the stop
// row, or a stop whose three rows show none of the mask.
int stopOf(const SlotsMachine& m, int reel, uint32_t symbol)
{
    for (int i = 0; i < m.reelNodeCounts[reel]; ++i)
        if (m.getReelSymbol(reel, i) == symbol)
            return i;
    ADD_FAILURE() << "no symbol " << symbol << " on reel " << reel;
    return 0;
}

int stopWithout(const SlotsMachine& m, int reel, uint32_t mask)
{
    for (int i = 0; i < m.reelNodeCounts[reel]; ++i)
        if (!((m.getReelSymbol(reel, i - 1) | m.getReelSymbol(reel, i) | m.getReelSymbol(reel, i + 1)) & mask))
            return i;
    ADD_FAILURE() << "every stop of reel " << reel << " shows " << mask;
    return 0;
}

class VideoRespins : public VideoDriver {
protected:
    // Queues results numbered from 100 in the order given; per reel the
    // symbol to stop on, or 0 for a stop that shows none of `avoid`.
    void queue(std::initializer_list<std::array<uint32_t, 5>> results, uint32_t avoid)
    {
        p->resultQueue.clear();
        int32_t number = 100;
        for (const auto& want : results) {
            tag_SLOTS_RESULT r{};
            r.number = number++;
            for (int reel = 0; reel < 5; ++reel)
                r.stops[reel] = int16_t(want[size_t(reel)] ? stopOf(*p->machine, reel, want[size_t(reel)])
                                                           : stopWithout(*p->machine, reel, avoid));
            for (int w = 0; w < 20; ++w)
                r.words[w] = 1000 + w;
            p->resultQueue.push_back(r);
        }
    }
    // The pay of each queued result as the machine alone evaluates it.
    std::vector<int32_t> payOfEach(uint32_t id, int32_t bet, int32_t lineCount)
    {
        std::vector<int32_t> pays;
        std::unique_ptr<SlotsMachine> m = machineFactory::create(id);
        for (tag_SLOTS_RESULT r : p->resultQueue) {
            SpinContext spin;
            spin.betpl = bet;
            spin.lines = lineCount;
            m->CalcResult(spin, &r);
            pays.push_back(spin.nPay);
        }
        return pays;
    }
    int32_t consumed() const { return p->resultQueue.front().number - 100; }
};

TEST_F(VideoRespins, FlembPaysThreeRespinsThreeTimes)
{
    ASSERT_TRUE(choose(3012));
    const uint32_t scatters = 0x3FE00;
    queue({{0x200, 0, 0x1000, 0, 0x8000}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
          scatters);
    std::vector<int32_t> pays = payOfEach(3012, 2, 5);
    int32_t credit = p->credit();
    ASSERT_TRUE(spin({110, 0, 2, 5}));
    EXPECT_EQ(consumed(), 4);
    int32_t want = pays[0] + 3 * (pays[1] + pays[2] + pays[3]);
    EXPECT_GE(pays[0], 5 * 10);
    EXPECT_EQ(p->spin.nPay, want);
    EXPECT_EQ(p->credit(), credit - 10 + want);
}

TEST_F(VideoRespins, SpravolDoublesFiveRespinsOnTheDoubleScatter)
{
    struct {
        uint32_t reelFive;
        int factor;
    } const cases[] = {{0x80000, 2}, {0x40000, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(choose(3015));
        const uint32_t scatters = 0xC0000;
        queue({{0x40000, 0, 0x40000, 0, c.reelFive}, {}, {}, {}, {}, {}, {}, {}}, scatters);
        std::vector<int32_t> pays = payOfEach(3015, 1, 9);
        ASSERT_TRUE(spin({110, 0, 1, 9}));
        EXPECT_EQ(consumed(), 6);
        int32_t want = pays[0] + c.factor * (pays[1] + pays[2] + pays[3] + pays[4] + pays[5]);
        EXPECT_EQ(p->spin.nPay, want) << c.factor;
    }
}

TEST_F(VideoRespins, MavretHeldReelsKeepTheirSymbolsWhileTheRunGrows)
{
    ASSERT_TRUE(choose(3017));
    const uint32_t dancer = 0x800;
    // The run of two, a respin that grows it to three, then three that add
    // nothing: the counter restarts on the growth and ends three later.
    queue({{dancer, dancer, 0, 0, 0}, {}, {0, 0, dancer, 0, 0}, {}, {}, {}, {}, {}, {}}, dancer);
    const tag_SLOTS_RESULT first = p->resultQueue.front();
    ASSERT_TRUE(spin({110, 0, 1, 9}));
    EXPECT_EQ(consumed(), 6);
    for (int reel = 0; reel < 2; ++reel)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(uint32_t(p->spin.RR[row * 5 + reel]),
                      p->machine->getReelSymbol(reel, first.stops[reel] + (row == 0   ? 0
                                                                           : row == 1 ? -1
                                                                                      : 1)));
    EXPECT_EQ(p->spin.selectedP, 3);
    EXPECT_EQ(five(p->spin.bnsSpecial), (std::vector<int32_t>{1, 1, 1, 0, 0}));

    // Scatters on all five reels: paid, and no respins.
    ASSERT_TRUE(choose(3017));
    queue({{dancer, dancer, dancer, dancer, dancer}, {}, {}}, dancer);
    ASSERT_TRUE(spin({110, 0, 1, 9}));
    EXPECT_EQ(consumed(), 1);
    EXPECT_EQ(p->spin.nRespin, 0);
    EXPECT_GE(p->spin.nPay, 50 * 9);
}

} // namespace

} // namespace video1Driver_test_unit
