// The shared-pay machine class on made-up strips: the window it reads
// (wrapping at both ends, leaving cells outside its shape alone), the result
// words it hands to its routine, its after-steps and its jackpot step; and
// the machines the factory makes from the class table.
#include <gtest/gtest.h>

#include <memory>

#include "../../../tests/slotsTestKit.h"
#include "allMachines.h"
#include "machineFactory.h"
#include "progressiveJackpot.h"
#include "sharedPayMachine.h"
#include "sharedPayTables.h"
#include "../../../tests/testSpin.h"
#include "srvEnv.h"
#include "startTimes.h"

namespace sharedPayMachine_test_unit {

namespace {

using namespace QV_SERVER_NS;

// Node i of reel r carries the word (r + 1) << 8 | i, so a window word names
// its reel and node.
struct madeStrips {
    // Sized for the largest shape used here, five reels of forty nodes; a wider shape needs bigger
    // arrays, as the constructor does not check its arguments.
    ReelNode nodes[5 * 40];
    int32_t counts[5];
    int32_t steer[100 * 5] = {};
    // Holds pointers into the arrays above, so a copied madeStrips would still point at the one it
    // came from, and the strips must outlive the machine's spins.
    sharedPayData data;
    madeStrips(int reels, int n)
    {
        for (int r = 0; r < reels; ++r) {
            counts[r] = n;
            // Reels are packed with n as the stride, so reel r starts at r * n. With n = 22, node
            // 21 of reel 1 sits at index 43 and carries 2 << 8 | 21 = 533.
            for (int i = 0; i < n; ++i)
                nodes[r * n + i] = ReelNode{uint32_t((r + 1) << 8 | i), 1, int16_t(i + 1)};
        }
        data = sharedPayData{9999, nodes, counts, n, uint8_t(reels), steer, 100, nullptr, 0};
    }
};

// Must use the same formula as the strips' constructor, since the window tests compare against it.
// The reel number stays readable only while node is below 256.
uint32_t word(int reel, int node)
{
    return uint32_t((reel + 1) << 8 | node);
}

// What the routine saw, and what it leaves.
struct routineScript {
    int32_t sawRespin = 0, sawFeature1 = 0, sawFeature2 = 0, sawRandph1 = 0;
    int32_t pay = 0, count = 0, feature1 = 0, jackpot = 0;
};
// Global because the routine is a plain function that gets nothing but the spin; a test sets the
// outputs before CalcResult and reads the saw fields after it.
routineScript script;

void scriptedRoutine(SpinContext& spin)
{
    // The inputs are copied first because nRespin and nFeature1 are also outputs, overwritten a
    // few lines below.
    script.sawRespin = spin.nRespin;
    script.sawFeature1 = spin.nFeature1;
    script.sawFeature2 = spin.nFeature2;
    script.sawRandph1 = spin.randph1;
    spin.nPay = script.pay;
    spin.nRespin = script.count;
    spin.nFeature1 = script.feature1;
    spin.bJackpotHit = script.jackpot;
}

// Defaults to three reels of 22 nodes with no after-step and no jackpot. Word 0 goes to nRespin
// and word 1 to nFeature2 unless a test changes the class.
sharedPayClass classOf(windowShape window, afterStep after = afterStep::none, int8_t perCount = 0, uint8_t reels = 3,
                       uint8_t nodes = 22)
{
    return sharedPayClass{
        "TEST", 9999,     reels, nodes,          1, 3, betWord::played, window, wordInput::respin, wordInput::feature2,
        after,  perCount, false, scriptedRoutine};
}

tag_SLOTS_RESULT resultAt(std::initializer_list<int> stops)
{
    tag_SLOTS_RESULT r{};
    int k = 0;
    for (int s : stops)
        r.stops[k++] = int16_t(s);
    // Word i is 1000 + i, so a value found in a global tells which word it came from.
    for (int i = 0; i < 20; ++i)
        r.words[i] = 1000 + i;
    return r;
}

class SharedPayMachine : public slotstest::SlotsFixture {
protected:
    void SetUp() override
    {
        SlotsFixture::SetUp();
        // The script outlives a test, so without this reset one test's pay or jackpot flag would
        // carry into the next.
        script = routineScript{};
    }
};

TEST_F(SharedPayMachine, GridWindowWrapsAtBothEnds)
{
    // The window has five cells a row whatever the reel count: 0 to 4 hold the stops, 5 to 9 the
    // nodes above and 10 to 14 those below. Cell 11 is thus below the stop of reel 1.
    madeStrips strips(3, 22);
    sharedPayClass c = classOf(windowShape::grid3x3);
    sharedPayMachine m(c, strips.data);
    // Stop -1 on 22 nodes stands for node 21, so the cell above it shows node 20.
    tag_SLOTS_RESULT r = resultAt({0, 21, -1});
    m.CalcResult(g_spin, &r);
    EXPECT_EQ(uint32_t(g_spin.RR[0]), word(0, 0));
    EXPECT_EQ(uint32_t(g_spin.RR[5]), word(0, 21)) << "above stop 0 is the last node";
    EXPECT_EQ(uint32_t(g_spin.RR[10]), word(0, 1));
    EXPECT_EQ(uint32_t(g_spin.RR[1]), word(1, 21));
    EXPECT_EQ(uint32_t(g_spin.RR[11]), word(1, 0)) << "below the last node is node 0";
    EXPECT_EQ(uint32_t(g_spin.RR[2]), word(2, 21)) << "a negative stop wraps too";
    EXPECT_EQ(uint32_t(g_spin.RR[7]), word(2, 20));
}

TEST_F(SharedPayMachine, CentreWindowLeavesTheRestAlone)
{
    madeStrips strips(3, 22);
    sharedPayClass c = classOf(windowShape::centre3);
    sharedPayMachine m(c, strips.data);
    // Marks each cell with its own value, so that a stray write shows up as a changed mark.
    for (int i = 0; i < 15; ++i)
        g_spin.RR[i] = 7000 + i;
    tag_SLOTS_RESULT r = resultAt({3, 4, 32767});
    m.CalcResult(g_spin, &r);
    // The largest int16_t stop is reduced modulo the reel length: 32767 = 1489 * 22 + 9, which
    // gives node 9.
    EXPECT_EQ(uint32_t(g_spin.RR[2]), word(2, 32767 % 22));
    for (int i = 3; i < 15; ++i)
        EXPECT_EQ(g_spin.RR[i], 7000 + i) << i;
}

TEST_F(SharedPayMachine, FiveReelsOfFortyShowNodeZeroBelowStop39)
{
    madeStrips strips(5, 40);
    sharedPayClass c = classOf(windowShape::grid5x3, afterStep::none, 0, 5, 40);
    sharedPayMachine m(c, strips.data);
    // Both ends are tried on different reels: stop 39 wraps below to node 0, and stop 0 wraps
    // above to node 39. Reel 4 at stop 1 shows nodes 0 and 2 without wrapping.
    tag_SLOTS_RESULT r = resultAt({39, 0, 20, 39, 1});
    m.CalcResult(g_spin, &r);
    EXPECT_EQ(uint32_t(g_spin.RR[10]), word(0, 0));
    EXPECT_EQ(uint32_t(g_spin.RR[6]), word(1, 39));
    EXPECT_EQ(uint32_t(g_spin.RR[13]), word(3, 0));
    EXPECT_EQ(uint32_t(g_spin.RR[9]), word(4, 0));
    EXPECT_EQ(uint32_t(g_spin.RR[14]), word(4, 2));
}

TEST_F(SharedPayMachine, ResultWordsReachTheirGlobalsBeforeTheRoutine)
{
    madeStrips strips(3, 22);
    sharedPayClass c = classOf(windowShape::centre3);
    sharedPayMachine m(c, strips.data);
    tag_SLOTS_RESULT r = resultAt({0, 0, 0});
    m.CalcResult(g_spin, &r);
    EXPECT_EQ(script.sawRespin, 1000);
    EXPECT_EQ(script.sawFeature2, 1001);
    EXPECT_EQ(script.sawFeature1, 0);
    // The class is changed after the machine was built on it, so this half relies on the machine
    // reading c at each spin.
    c.word0 = wordInput::randph1;
    c.word1 = wordInput::none;
    // The first spin put 1001 in nFeature2; clearing keeps that from being taken for a write by
    // the second spin.
    clearSpin();
    m.CalcResult(g_spin, &r);
    EXPECT_EQ(script.sawRandph1, 1000);
    EXPECT_EQ(script.sawRespin, 0);
    EXPECT_EQ(script.sawFeature2, 0);
}

TEST_F(SharedPayMachine, AfterSteps)
{
    madeStrips strips(3, 22);
    // plusRespin adds perCount for each count, 10 + 20 * 2 = 50; timesRespin pays once more for
    // each count, 40 * (1 + 3) = 160, so count 0 leaves the pay as it is; plusFeature1 adds the
    // award, 12 + 250 = 262. With none, count and feature1 have no effect on the pay.
    struct Case {
        const char* what;
        afterStep after;
        int8_t perCount;
        int32_t pay, count, feature1, want;
    } cases[] = {
        {"2008: nothing on the line, count 2", afterStep::plusRespin, 15, 0, 2, 0, 30},
        {"2006: line 10, count 2", afterStep::plusRespin, 20, 10, 2, 0, 50},
        {"2009: count 1", afterStep::plusRespin, 30, 0, 1, 0, 30},
        {"2015: line 40, count 3", afterStep::timesRespin, 0, 40, 3, 0, 160},
        {"2015: count 0", afterStep::timesRespin, 0, 40, 0, 0, 40},
        {"6006: award", afterStep::plusFeature1, 0, 12, 0, 250, 262},
        {"6006: no award", afterStep::plusFeature1, 0, 12, 0, 0, 12},
        {"plain", afterStep::none, 0, 12, 5, 9, 12},
    };
    for (const Case& k : cases) {
        sharedPayClass c = classOf(windowShape::centre3, k.after, k.perCount);
        sharedPayMachine m(c, strips.data);
        script.pay = k.pay;
        script.count = k.count;
        script.feature1 = k.feature1;
        tag_SLOTS_RESULT r = resultAt({1, 2, 3});
        g_spin.nPay = 0;
        m.CalcResult(g_spin, &r);
        EXPECT_EQ(g_spin.nPay, k.want) << k.what;
    }
}

TEST_F(SharedPayMachine, JackpotStepRunsAfterTheAfterStep)
{
    const time_t now = slotstest::world().wall;
    madeStrips strips(3, 22);
    sharedPayClass c = classOf(windowShape::centre3, afterStep::plusRespin, 20);
    c.id = 2004;
    c.jackpot = true;
    progressiveMachine<sharedPayMachine> m(c, strips.data);
    // Set by hand because the machine is not made by the factory here.
    m.machineId = 2004;
    // Ten seconds before the fixture's clock, so the jackpot amount expected below is exact; the
    // hit then moves the start time to now.
    jackpotStartTime(2004) = uint32_t(now - 10);
    script.count = 2;
    script.jackpot = 1;
    tag_SLOTS_RESULT r = resultAt({1, 2, 3});
    m.CalcResult(g_spin, &r);
    // The routine pays 0 and the after-step adds 20 * 2 = 40.
    EXPECT_EQ(g_spin.nPay, 40) << "the count's coins are paid, the jackpot is not part of the pay";
    EXPECT_EQ(g_spin.nJackpot.inCents(), 1000000050);
    EXPECT_EQ(jackpotStartTime(2004), uint32_t(now));
}

TEST(SharedPayClasses, TableCoversTheMachinesInIdOrder)
{
    size_t count = 0;
    const sharedPayClass* all = sharedPayClasses(count);
    ASSERT_EQ(count, 85u);
    int jackpots = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Strictly rising ids also rule out duplicates.
            EXPECT_LT(all[i - 1].id, all[i].id);
        }
        jackpots += all[i].jackpot;
        // Checked both ways: a flagged class needs a progressive entry, and an unflagged one must
        // not have any.
        EXPECT_EQ(all[i].jackpot, findProgressive(all[i].id) != nullptr) << all[i].id;
        EXPECT_EQ(all[i].nodes, all[i].id == 6007 ? 40 : 22);
    }
    EXPECT_EQ(jackpots, 13);
}

TEST_F(SharedPayMachine, FactoryMakesEveryMachineWithDataAndRoutine)
{
    // The registry is shared by the whole process, so it is emptied before filling and again at
    // the end.
    machineFactory::clear();
    registerAllMachines();
    size_t count = 0;
    const sharedPayClass* all = sharedPayClasses(count);
    for (size_t i = 0; i < count; ++i) {
        const sharedPayClass& c = all[i];
        // A class lacking its routine or its data is passed over, so a green run says nothing
        // about that id.
        if (!c.payout || !findSharedPayData(c.id))
            continue;
        std::unique_ptr<SlotsMachine> m = machineFactory::create(c.id);
        ASSERT_NE(m, nullptr) << c.id;
        EXPECT_EQ(m->machineId, c.id);
        EXPECT_EQ(m->reelCount, c.reels);
        EXPECT_EQ(m->reelCapacity, c.nodes);
        EXPECT_EQ(m->payLines, c.lines);
        EXPECT_EQ(m->steerRows, 100);
        EXPECT_EQ(m->payEntries, 0);
        EXPECT_EQ(m->symbolMask, -1);
        EXPECT_EQ(m->maxCoins, c.id == 6007 ? 3 : c.maxBet) << "6007's word 2 is coins a line";
        EXPECT_EQ(m->getJPStartingValue(), c.jackpot ? findProgressive(c.id)->startValue : qvMoney::Money());
    }
    machineFactory::clear();
}

} // namespace

namespace {

// Twins (the four machines missing from the registry among them) play their
// originals' strips and rules: on the same stops, words and bet they pay the
// same.
TEST_F(SharedPayMachine, TwinsPayAsTheirOriginals)
{
    machineFactory::clear();
    registerAllMachines();
    // Each pair is the twin first, then its original.
    const uint32_t twins[][2] = {{2051, 2038}, {2052, 2019}, {2053, 2013}, {2054, 2025}, {3033, 3034}, {3037, 3041}};
    for (const auto& t : twins) {
        std::unique_ptr<SlotsMachine> twin = machineFactory::create(t[0]), original = machineFactory::create(t[1]);
        if (!twin || !original)
            continue;
        // The original's class sets the bet range for both machines.
        const sharedPayClass& c = *findSharedPayClass(t[1]);
        int differ = 0, paid = 0;
        for (int k = 0; k < 22 * 22 * 22; ++k) {
            // Counts through every stop combination of three 22-node reels, reel 0 fastest: k =
            // 500 gives stops 16, 0 and 1, and the last k, 10647, gives 21, 21 and 21.
            tag_SLOTS_RESULT r = resultAt({k % 22, k / 22 % 22, k / 484});
            // The bet cycles from 1 to the limit along with the stops; with a limit of 3 it runs
            // 1, 2, 3, 1.
            int32_t bet = 1 + k % (c.bet == betWord::lines ? c.lines : c.maxBet);
            int32_t got[2][2];
            SlotsMachine* pair[2] = {twin.get(), original.get()};
            for (int m = 0; m < 2; ++m) {
                // Both machines play on the same global spin, so the second must not start from
                // what the first left there.
                clearSpin();
                // Sets both words, so the bet reaches a class that bets by lines as well as one
                // that bets by coins played.
                g_spin.played = g_spin.lines = bet;
                pair[m]->CalcResult(g_spin, &r);
                got[m][0] = g_spin.nPay;
                got[m][1] = g_spin.bHighestPay;
            }
            differ += got[0][0] != got[1][0] || got[0][1] != got[1][1];
            paid += got[1][0] > 0;
        }
        EXPECT_EQ(differ, 0) << t[0];
        // Two machines that never pay would also agree, so the original has to pay on at least one
        // combination.
        EXPECT_GT(paid, 0) << t[1];
    }
    machineFactory::clear();
}

} // namespace

} // namespace sharedPayMachine_test_unit
