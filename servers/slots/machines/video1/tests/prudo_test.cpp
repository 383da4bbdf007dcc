// Machine 7003: its rows over four reels, the pick paid once by the spin,
// the tokens shown and never paid, the strip sets; and through the server:
// the reload request that switches the strips the results are made and read
// on, and a result marked as a respin paid by the tenfold table with its bet
// given back. Reel 5's window entries are never touched.
#include <gtest/gtest.h>

#include "../../common/tests/driverKit.h"
#include "allMachines.h"
#include "video1Machines.h"
#include "videoData.h"
#include "videoWindow.h"

namespace prudo_test_unit {

namespace {

using namespace slotstest;
using namespace QV_SERVER_NS::videotest;

constexpr uint32_t WILD = 0x1, PICK = 0x400;

const videoStripSet& stripsOf(const char* name)
{
    const videoStripSet* s = findVideoStrips(*findVideoData(7003), name);
    EXPECT_NE(s, nullptr) << name;
    static const videoStripSet none{};
    return s ? *s : none;
}

class prudo : public SlotsFixture {};

TEST_F(prudo, RowsOfFourReels)
{
    struct {
        std::vector<uint32_t> s;
        int32_t pay, count;
    } const cases[] = {
        {{WILD, WILD, WILD, WILD}, 5000, 4}, // the top award
        {{0x2, 0x2, 0x2, 0x2}, 750, 4},
        {{0x2, 0x2, 0x2, 0x4}, 50, 3},
        {{0x2, WILD, B, B}, 0, 0},         // the wild never stands for 0x2
        {{WILD, WILD, WILD, 0x4}, 500, 4}, // 4' x4 comes before 1 x3
        {{WILD, WILD, WILD, PICK}, 200, 3},
        {{0x4, WILD, 0x200, B}, 2, 2},
        {{0x200, WILD, 0x200, 0x200}, 25, 4},
        {{WILD, WILD, 0x8, B}, 30, 3},
        {{0x800, 0x1000, 0x800, 0x2000}, 0, 0},
    };
    for (const auto& c : cases) {
        window w;
        std::copy(c.s.begin(), c.s.end(), w.stop);
        spin<mchPRUDO>(7003, w, 2, 1, {0});
        EXPECT_EQ(g_spin.nPay, c.pay * 2) << c.s[0] << " " << c.s[3];
        EXPECT_EQ(g_spin.onScrItem[0], c.pay * 2);
        EXPECT_EQ(g_spin.bnsSLine[0], c.count);
        EXPECT_EQ(g_spin.bHighestPay, 0) << "no row of this machine marks the top";
        EXPECT_EQ(g_spin.linewithJP, -1);
        EXPECT_EQ(mchPRUDO::linePay(g_spin, c.s.data()), c.pay);
    }
    // The respin table: ten times the first 21 rows, then 4' x2 at 20.
    const uint32_t wilds[4] = {WILD, WILD, WILD, WILD}, twos[4] = {0x2, 0x2, B, B}, fours[4] = {0x4, WILD, B, B},
                   top[4] = {0x200, 0x200, 0x200, B}, picks[4] = {PICK, PICK, PICK, PICK};
    EXPECT_EQ(mchPRUDO::respinLinePay(wilds), 50000);
    EXPECT_EQ(mchPRUDO::respinLinePay(twos), 30);
    EXPECT_EQ(mchPRUDO::respinLinePay(fours), 20);
    EXPECT_EQ(mchPRUDO::respinLinePay(top), 50);
    EXPECT_EQ(mchPRUDO::respinLinePay(picks), 0) << "no pick in a respin";
}

TEST_F(prudo, PickIsPaidOnceByTheSpin)
{
    window w;
    std::fill(w.stop, w.stop + 4, PICK);
    struct {
        int32_t word;
        std::vector<int32_t> shown; // x bet
    } const cases[] = {{6, {45, 25, 15, 200}}, {40 + 3, {500, 20, 45, 10}}, {36, {10, 20, 40, 110}}};
    for (const auto& c : cases) {
        spin<mchPRUDO>(7003, w, 3, 25, {c.word});
        std::vector<int32_t> want;
        for (int32_t v : c.shown)
            want.push_back(v * 3);
        EXPECT_EQ(std::vector<int32_t>(g_spin.compete, g_spin.compete + 4), want) << c.word;
        EXPECT_EQ(g_spin.nPay, c.shown[0] * 3) << "paid once, not by the line loop as well";
        EXPECT_EQ(g_spin.onScrItem[0], c.shown[0] * 3);
        EXPECT_EQ(g_spin.bnsSLine[0], 4);
        EXPECT_EQ(g_spin.linewithJP, 0);
        EXPECT_EQ(g_spin.nFeature1, 1);
        EXPECT_EQ(five(g_spin.posSpecial), (std::vector<int32_t>{0, 0, 0, 0, -1}));
    }
    // Three pick symbols on the line: no pick.
    w.stop[3] = B;
    spin<mchPRUDO>(7003, w, 3, 25, {6});
    EXPECT_EQ(g_spin.nFeature1, 0);
    EXPECT_EQ(g_spin.nPay, 0);
    EXPECT_EQ(g_spin.linewithJP, -1);
}

TEST_F(prudo, TokensAreShownAndNeverPaid)
{
    window w;
    w.above[0] = 0x800;
    w.below[1] = 0x1000;
    w.stop[3] = 0x2000;
    w.below[2] = 0x800;
    spin<mchPRUDO>(7003, w, 2, 25, {0});
    EXPECT_EQ(g_spin.nFeature2, 9 * 50);
    EXPECT_EQ(std::vector<int32_t>(g_spin.bnsSpecial, g_spin.bnsSpecial + 4), (std::vector<int32_t>{50, 100, 50, 250}));
    EXPECT_EQ(std::vector<int32_t>(g_spin.posSpecial2, g_spin.posSpecial2 + 4), (std::vector<int32_t>{1, 2, 2, 0}));
    EXPECT_EQ(g_spin.nPay, 0);
}

TEST_F(prudo, StripSets)
{
    registerAllMachines();
    std::unique_ptr<SlotsMachine> m = machineFactory::create(7003);
    ASSERT_NE(m, nullptr);
    const videoStripSet& main = stripsOf("main");
    const videoStripSet& second = stripsOf("respin");
    EXPECT_EQ(m->reelStrips, main.nodes);
    m->ReloadReelStrip(1);
    EXPECT_EQ(m->reelStrips, second.nodes);
    EXPECT_EQ(m->reelCapacity, 50);
    EXPECT_EQ(m->reelNodeCounts[3], 50);
    for (int set : {2, -1, 99}) {
        m->ReloadReelStrip(set);
        EXPECT_EQ(m->reelStrips, second.nodes) << set << " changes nothing";
    }
    // The layout shows the main strips whichever set plays.
    tag_SLOTS_MACHINEINFO* info = m->getMachineInfo(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->reels[3].nStops, 45);
    EXPECT_EQ(uint32_t(info->reels[0].stops[0].mask), main.nodes[0].symbol);
    SlotsMachine::DeleteMachineInfo(info);
    EXPECT_EQ(m->reelStrips, second.nodes);
    m->ReloadReelStrip(0);
    EXPECT_EQ(m->reelStrips, main.nodes);
    EXPECT_EQ(m->reelCapacity, 48);
    EXPECT_EQ(m->reelNodeCounts[3], 45);
}

// The lines, row per reel, as the client draws them.
constexpr int8_t kLines[25][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
                                  {0, 1, 0, 1}, {0, 2, 0, 2}, {1, 0, 0, 2}, {2, 0, 0, 1}, {1, 0, 1, 0},
                                  {2, 0, 2, 0}, {0, 1, 0, 2}, {0, 2, 0, 1}, {1, 1, 0, 2}, {2, 2, 0, 1},
                                  {0, 0, 2, 2}, {0, 0, 1, 1}, {2, 0, 2, 2}, {1, 0, 1, 1}, {0, 1, 1, 0},
                                  {0, 2, 2, 0}, {1, 0, 2, 0}, {2, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 2, 2}};

class prudoDriver : public ManagedDriverFixture {
protected:
    void SetUp() override
    {
        ManagedDriverFixture::SetUp();
        ask(7003);
        ASSERT_NE(p->machine, nullptr);
        p->setMoney({slotsServerNS::Money::cents(900000000), 100000, p->denomination()});
    }
    void script(std::vector<int32_t> words)
    {
        world().now += 60000; // clear of the discard limit
        tag_SLOTS_SCRIPTMSG m{int16_t(words.size()), words.data()};
        gm.onMessage(slotsMsg::SLOTS_SCRIPTMSG.wire, &m, &conn, 0);
    }
    bool spin(int32_t bet, int32_t lineCount)
    {
        std::vector<int32_t> w = {110, 0, bet, lineCount, 0, 0, 0, 0, 0, 0};
        return p->CalcResult(w.data(), int(w.size()));
    }
    // The window shows set s at the result's stops on reels 1-4.
    void expectWindowOf(const videoStripSet& s, const tag_SLOTS_RESULT& r)
    {
        for (int reel = 0; reel < 4; ++reel)
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(uint32_t(p->spin.RR[row * 5 + reel]), stripSymbol(s, reel,
                                                                            r.stops[reel] + (row == 0   ? 0
                                                                                             : row == 1 ? -1
                                                                                                        : 1)))
                    << "reel " << reel << " row " << row;
        // Entries a four-reel machine never writes stay as the spin's fresh
        // context has them.
        EXPECT_EQ(p->spin.RR[4], 0);
        EXPECT_EQ(p->spin.RR[9], 0);
        EXPECT_EQ(p->spin.RR[14], 0);
    }
};

TEST_F(prudoDriver, ReloadSwitchesTheStripsResultsAreMadeAndReadOn)
{
    const videoStripSet& main = stripsOf("main");
    const videoStripSet& second = stripsOf("respin");
    script({103, 1});
    ASSERT_EQ(p->machine->reelStrips, second.nodes);
    ASSERT_EQ(p->resultQueue.size(), 10u);
    bool pastMain = false;
    for (int i = 0; i < 300; ++i) {
        const tag_SLOTS_RESULT next = p->resultQueue.front();
        for (int reel = 0; reel < 4; ++reel) {
            ASSERT_GE(next.stops[reel], 0);
            ASSERT_LT(next.stops[reel], 50);
            pastMain |= next.stops[reel] >= main.counts[reel];
        }
        ASSERT_TRUE(spin(1, 25));
        expectWindowOf(second, next);
    }
    EXPECT_TRUE(pastMain) << "stops drawn over fifty nodes";

    script({103, 2});
    EXPECT_EQ(p->machine->reelStrips, second.nodes) << "2 changes nothing";
    const tag_SLOTS_RESULT still = p->resultQueue.front();
    ASSERT_TRUE(spin(1, 25));
    expectWindowOf(second, still);

    script({103, 0});
    EXPECT_EQ(p->machine->reelStrips, main.nodes);
    const tag_SLOTS_RESULT back = p->resultQueue.front();
    ASSERT_TRUE(spin(1, 25));
    expectWindowOf(main, back);
}

TEST_F(prudoDriver, ARespinResultPaysTheTenfoldTableAndGivesTheBetBack)
{
    const videoStripSet& second = stripsOf("respin");
    // Stops on each reel's wild of the second strips: four wilds on the line
    // of the stops, whatever the rows around them show.
    tag_SLOTS_RESULT r{};
    r.number = 500;
    for (int reel = 0; reel < 4; ++reel)
        for (int i = 0; i < second.counts[reel]; ++i)
            if (stripSymbol(second, reel, i) == WILD)
                r.stops[reel] = int16_t(i);
    for (int w = 0; w < 20; ++w)
        r.words[w] = 1000 + w;
    r.words[18] = r.words[19] = 2;
    const int32_t bet = 2;
    int64_t want = 0;
    for (const auto& line : kLines) {
        uint32_t s[4];
        for (int reel = 0; reel < 4; ++reel)
            s[reel] = stripSymbol(second, reel, r.stops[reel] + (line[reel] == 0 ? 0 : line[reel] == 1 ? -1 : 1));
        want += mchPRUDO::respinLinePay(s) * bet;
    }
    ASSERT_GE(want, 50000 * bet);
    // The machine plays its main strips; a respin reads the second ones.
    ASSERT_EQ(p->machine->reelStrips, stripsOf("main").nodes);
    p->resultQueue.push_front(r);
    const int64_t before = p->bankrollCents();
    ASSERT_TRUE(spin(bet, 25));
    expectWindowOf(second, r);
    EXPECT_EQ(p->spin.nPay, want);
    EXPECT_EQ(p->spin.nFeature1, 0) << "no pick in a respin";
    EXPECT_EQ(p->bankrollCents(), before + want * p->denomination()) << "the bet given back";

    // The same result unmarked is charged and read on the main strips.
    r.words[19] = 3;
    p->resultQueue.push_front(r);
    const int64_t again = p->bankrollCents();
    ASSERT_TRUE(spin(bet, 25));
    expectWindowOf(stripsOf("main"), r);
    EXPECT_EQ(p->bankrollCents(), again + (int64_t(p->spin.nPay) - bet * 25) * p->denomination());
}

} // namespace

} // namespace prudo_test_unit
