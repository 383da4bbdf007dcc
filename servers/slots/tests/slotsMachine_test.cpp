// Reel strips: symbol look-up with wrap-around, the weighted stop draw, the
// placing of wanted symbols on wanted rows, symbol choice and pay-line
// matching, all on a scripted generator.
#include "slotsTestKit.h"
#include "testMachine.h"

namespace slotsMachine_test_unit {

namespace {

using namespace slotstest;

// Puts one testMachine per test through its strip look-ups and draws, with the fixture's scripted
// generator supplying the random numbers. A test queues draws with rng->push, passes
// serverRandom() to the machine and compares the stop or symbol that comes back. rng->asked and
// what is left in rng->script show how many draws were taken and from what range. setReel replaces
// a strip where a test needs other nodes or weights.
class Reels : public SlotsFixture {
protected:
    testMachine m; // each reel: 0x1 0x2 0x4 0x8 0x10 0x20 blank blank, weights 1..8
};

TEST_F(Reels, SymbolPositionsWrapBothWays)
{
    m.setReel(1, {{0x1, 1}, {0x2, 1}, {0x4, 1}, {0x8, 1}, {0x10, 1}});
    struct Case {
        int pos;
        // With five nodes a position is taken modulo 5 and never left negative: -6 reads node 4
        // (0x10) and 7 reads node 2 (0x4).
        uint32_t symbol;
    } cases[] = {{-1, 0x10}, {5, 0x1}, {-6, 0x10}, {10, 0x1}, {0, 0x1}, {4, 0x10}, {-5, 0x1}, {7, 0x4}};
    for (const Case& c : cases)
        EXPECT_EQ(m.getReelSymbol(1, c.pos), c.symbol) << c.pos;
    m.counts[1] = -1; // a broken count reads the first node
    // Node 3 holds 0x8, so getting 0x1 proves the fallback and not the look-up.
    EXPECT_EQ(m.getReelSymbol(1, 3), 0x1u);
}

TEST_F(Reels, WeightedStopFollowsCumulativeWeights)
{
    // Cumulative weights 1 3 6 10 15 21 28 36.
    struct Case {
        unsigned draw;
        // A draw stops at the first node whose cumulative weight exceeds it: 2 is below 3 and
        // gives stop 1, while 3 moves on to stop 2.
        int stop;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {9, 3}, {10, 4}, {27, 6}, {28, 7}, {35, 7}};
    for (const Case& c : cases) {
        rng->asked.clear();
        rng->push({c.draw});
        EXPECT_EQ(m.randomPosition(serverRandom(), 0), c.stop) << c.draw;
        EXPECT_EQ(rng->asked, std::vector<unsigned>{36});
    }
}

TEST_F(Reels, WeightedStopFrequencyMatchesWeights)
{
    // 22 nodes adding up to 64 with a node of weight 1 at 7 and of 10 at 0 and 15 at 8.
    std::vector<std::pair<uint32_t, int>> nodes(22, {0x1, 2});
    // 10 + 1 + 15 and nineteen nodes of 2 make 64, so 64000 draws give each unit of weight 1000
    // expected hits.
    nodes[0].second = 10;
    nodes[7].second = 1;
    nodes[8].second = 15;
    m.setReel(0, nodes);
    ASSERT_EQ(m.strips[21].cumWeight, 64);
    int hits[22] = {};
    const int draws = 64000;
    // Nothing is scripted, so the draws come from the seeded fallback and the run repeats.
    for (int i = 0; i < draws; ++i)
        ++hits[m.randomPosition(serverRandom(), 0)];
    // Each margin is close to five standard deviations of its count; for the node of weight 1 the
    // deviation is about 31.
    EXPECT_NEAR(hits[7], 1000, 150);
    EXPECT_NEAR(hits[0], 10000, 450);
    EXPECT_NEAR(hits[8], 15000, 520);
    EXPECT_NEAR(hits[3], 2000, 220);
}

TEST_F(Reels, PlacingWantedSymbols)
{
    struct Case {
        const char* what;
        // The low bits name the symbols accepted and the high bits the row: 0x40000000 above,
        // 0x80000000 below, both together stacked, 0x20000000 a drawn row. A symbol one row above
        // sits at stop - 1, so 0x20 at node 5 gives stop 6.
        int32_t wanted;
        std::vector<unsigned> script; // start, then rand(3) for random rows
        int stop;
        int32_t usedAfter;
    } cases[] = {
        {"on the line", 0x4, {0}, 2, 0x4},
        {"scan wraps past the end", 0x4, {5}, 2, 0x4},
        {"any of a mask, first met", 0x30, {0}, 4, 0x10},
        {"one row above", int32_t(0x40000020), {0}, 6, 0x20},
        {"one row below", int32_t(0x80000004), {3}, 1, 0x4},
        {"random row, below", int32_t(0x20000008), {0, 0}, 2, 0x8},
        {"random row, on", int32_t(0x20000008), {0, 1}, 3, 0x8},
        {"random row, above", int32_t(0x20000008), {0, 2}, 4, 0x8},
        {"stacked needs both neighbours", int32_t(0xC000000E), {0}, 2, 0x4},
        {"stacked without a fit keeps the start", int32_t(0xC0000020), {4}, 4, 0x10},
        {"symbol not on the reel keeps the start", 0x400, {3}, 3, 0x8},
    };
    for (const Case& c : cases) {
        rng->script.assign(c.script.begin(), c.script.end());
        int32_t wanted[3] = {c.wanted, 0, 0};
        int32_t used = 0;
        EXPECT_EQ(m.getPositionRand(serverRandom(), 0, wanted, used), c.stop) << c.what;
        EXPECT_EQ(used, c.usedAfter) << c.what;
        // An empty script shows that the call took every queued draw.
        EXPECT_TRUE(rng->script.empty()) << c.what;
    }
}

TEST_F(Reels, PlacementWrapsAtTheStripEnds)
{
    m.setReel(2, {{0x1, 1}, {0x2, 1}, {0x4, 1}, {0x20, 1}});
    int32_t above[3] = {0, 0, int32_t(0x40000020)};
    // 0x1 at node 0 must show below the line, so the stop is the one before it, which on four
    // nodes is 3.
    int32_t below[3] = {0, 0, int32_t(0x80000001)};
    int32_t used = 0;
    rng->push({1});
    EXPECT_EQ(m.getPositionRand(serverRandom(), 2, above, used), 0);
    rng->push({2});
    EXPECT_EQ(m.getPositionRand(serverRandom(), 2, below, used), 3);
}

TEST_F(Reels, ZeroWordTakesAnotherSymbolOfTheLastMask)
{
    int32_t wanted[3] = {0x7, 0x7, 0};
    // used gathers the symbols placed so far and must be passed on from reel to reel: after 0x1
    // and 0x2 the zero word has just 0x4 of 0x7 left.
    int32_t used = 0;
    rng->push({0, 1, 0});
    EXPECT_EQ(m.getPositionRand(serverRandom(), 0, wanted, used), 0); // 0x1
    EXPECT_EQ(m.getPositionRand(serverRandom(), 1, wanted, used), 1); // 0x2
    EXPECT_EQ(m.getPositionRand(serverRandom(), 2, wanted, used), 2); // 0x4, the one left
    EXPECT_EQ(used, 0x7);
    // With every symbol of the mask used, any of them will do.
    rng->push({1});
    EXPECT_EQ(m.getPositionRand(serverRandom(), 2, wanted, used), 1);
}

TEST_F(Reels, SymbolChoice)
{
    EXPECT_EQ(m.selectSymbol(serverRandom(), 0x14, 0x4), 0x10);
    EXPECT_EQ(m.selectSymbol(serverRandom(), 0x4, 0x4), 0x4);
    // A single candidate is returned without a draw.
    EXPECT_TRUE(rng->asked.empty());
    // Draw k, counted from 0, takes the k-th set bit of 0x16 from the lowest up.
    const int32_t picks[] = {0x2, 0x4, 0x10};
    for (unsigned k = 0; k < 3; ++k) {
        rng->push({k});
        EXPECT_EQ(m.selectSymbol(serverRandom(), 0x16, 0), picks[k]);
        rng->push({k});
        EXPECT_EQ(m.selectSymbol(serverRandom(), 0x16, 0x16), picks[k]); // all used: the whole mask again
    }
    EXPECT_EQ(rng->asked, (std::vector<unsigned>{3, 3, 3, 3, 3, 3}));
}

TEST_F(Reels, PayLineMatchesFirstFittingEntry)
{
    // -1 has every bit set and so fits any symbol. {1, 1, 1} fits entries 0 and 1 and the earlier
    // one wins; with no fit the result is 3, the number of entries.
    m.setPayTable(
        {{{0x1, 0x1, 0x1, 0, 0}, 0, 0, 100.0}, {{0x3, 0x3, 0x3, 0, 0}, 0, 0, 20.0}, {{-1, 0x4, -1, 0, 0}, 0, 0, 2.0}},
        1023);
    struct Case {
        int32_t s[3];
        int entry;
    } cases[] = {{{1, 1, 1}, 0}, {{1, 2, 1}, 1}, {{0x20, 4, 0x8}, 2}, {{0x20, 0x8, 0x8}, 3}, {{1, 1, 4}, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(m.matchPayLine(c.s), c.entry);
}

TEST_F(Reels, LayoutRecordsAreFreedWithTheirReels)
{
    // Run under the address sanitizer: every array made here must be freed once.
    auto* bare = new tag_SLOTS_MACHINEINFO{};
    SlotsMachine::DeleteMachineInfo(bare);
    SlotsMachine::DeleteMachineInfo(nullptr);

    tag_SLOTS_SPRITEINFO staticSprites[2] = {};
    auto* info = new tag_SLOTS_MACHINEINFO{};
    info->nSprites = 2;
    // This array is on the stack, so the sprites must stay out of what DeleteMachineInfo frees;
    // the read after the call relies on that.
    info->sprites = staticSprites;
    info->nReels = 3;
    info->reels = new tag_SLOTS_REELINFO[3]{};
    // Reel 1 keeps a null stops array, the case of a reel with nothing to free.
    info->reels[0].nStops = 22;
    info->reels[0].stops = new tag_SLOTS_REELSYM[22]{};
    info->reels[2].nStops = 1;
    info->reels[2].stops = new tag_SLOTS_REELSYM[1]{};
    SlotsMachine::DeleteMachineInfo(info);
    EXPECT_EQ(staticSprites[1].spriteId, 0);
}

} // namespace

} // namespace slotsMachine_test_unit
