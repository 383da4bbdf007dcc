// The authored data of the first video series: every registered machine has
// strips that fit its class (reels, stride, node counts, weights), a full
// steering table, symbols only on the reels they belong to, scatters spaced
// so a reel shows one at a time, and the factory makes it on that data.
#include <gtest/gtest.h>

#include <set>

#include "allMachines.h"
#include "machineFactory.h"
#include "videoFamily.h"

namespace video1Data_test_unit {

namespace {

using namespace QV_SERVER_NS;

// Checks the static reel strips and steering tables of the machines listed here, first as plain
// data and then through the factory. Strips are looked up by machine id and set name, and nodes
// are read from one flat array in which reel r starts at index r * stride. StripsFitTheClassTable
// requires one bit a node in the main strips, which is why the symbol checks can compare with ==
// instead of testing a mask. The last test registers the machines and requires each one to use
// this same data. An id added here needs a class, a main strip set, steering rows and a machine
// entry.
constexpr uint32_t kSeries[] = {2045, 2046, 2047, 2048, 2049, 2050, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008,
                                3009, 3012, 3013, 3015, 3016, 3017, 3018, 3021, 5001, 5002, 7001, 7002, 7003};

// The symbols a machine shows, as many as the image pairs of its layout.
struct symbolCount {
    uint32_t id;
    // Compared with the number of distinct node values over all reels together, so a symbol that
    // stands on several reels counts once.
    size_t symbols;
} const kSymbolCounts[] = {{3001, 17}, {3002, 14}, {3003, 11}, {3005, 10}, {3004, 11}, {3006, 11}, {3012, 18},
                           {3015, 20}, {3017, 12}, {3018, 13}, {3021, 12}, {3007, 13}, {3008, 10}, {3009, 9},
                           {3013, 14}, {3016, 14}, {7001, 12}, {7002, 15}, {2048, 16}, {5001, 14}, {5002, 15},
                           {7003, 14}, {2049, 10}, {2050, 10}, {2045, 12}, {2046, 14}, {2047, 14}};

// Symbols that stand only on some reels (bit r for reel r + 1).
struct onReels {
    uint32_t id, symbol;
    // The reels the symbol may stand on, not the reels it must fill: 0b10101 has bits 0, 2 and 4
    // set and so allows reels 1, 3 and 5.
    int reels;
    // Printed when the check fails. Where a group is spread over several rows, the text speaks for
    // the group while the mask covers one symbol, as with the three landing zone rows of 3002.
    const char* why;
} const kPlaces[] = {
    {3001, 0x800, 0b10101, "crash pieces on reels 1, 3, 5"},
    {3001, 0x1000, 0b10101, "crash pieces on reels 1, 3, 5"},
    {3001, 0x2000, 0b10101, "crash pieces on reels 1, 3, 5"},
    {3001, 0x4000, 0b01110, "sandwiches on reels 2-4"},
    {3002, 0x8, 0b01010, "the wild on reels 2 and 4"},
    {3002, 0x10, 0b10101, "the cows on reels 1, 3, 5"},
    {3002, 0x20, 0b00010, "the landing zone on reels 2-4"},
    {3002, 0x40, 0b00100, "the landing zone on reels 2-4"},
    {3002, 0x80, 0b01000, "the landing zone on reels 2-4"},
    {3003, 0x400, 0b00100, "the cow on reel 3"},
    {3005, 0x1, 0b11110, "no lone wild on reel 1, where it would pay"},
    {3004, 0x200, 0b00001, "the left cannon on reel 1"},
    {3004, 0x100, 0b10000, "the right cannon on reel 5"},
    {3006, 0x1, 0b11110, "no lone wild on reel 1, where it would pay alone"},
    {3015, 0x80000, 0b10000, "the double scatter on reel 5"},
    {3018, 0x1, 0b01110, "the lantern on reels 2-4"},
    {3007, 0x400, 0b00010, "love on reels 2-4"},
    {3007, 0x800, 0b00100, "love on reels 2-4"},
    {3007, 0x1000, 0b01000, "love on reels 2-4"},
    {3008, 0x200, 0b10101, "the sheriff on reels 1, 3, 5"},
    {3009, 0x1, 0b01010, "the wild on reels 2 and 4"},
    {3009, 0x4, 0b10101, "the safes on reels 1, 3, 5"},
    {7001, 0x80, 0b00001, "each sub-game's symbol on its own reel"},
    {7001, 0x100, 0b00010, "each sub-game's symbol on its own reel"},
    {7001, 0x200, 0b00100, "each sub-game's symbol on its own reel"},
    {7001, 0x400, 0b01000, "each sub-game's symbol on its own reel"},
    {7001, 0x800, 0b10000, "each sub-game's symbol on its own reel"},
    {7002, 0x1000, 0b10101, "the pick on reels 1, 3, 5"},
    {2048, 0x800, 0b00001, "each reel its own freight car"},
    {5001, 0x1000, 0b10101, "the pick on reels 1, 3, 5"},
    {5001, 0x2000, 0b01110, "the prize symbol on reels 2-4"},
    {2048, 0x8000, 0b10000, "each reel its own freight car"},
    {5002, 0x1, 0b00001, "the doubler on reel 1"},
    {5002, 0x2000, 0b00111, "the board on reels 1-3"},
    {5002, 0x4000, 0b01110, "the pick on reels 2-4"},
    {7003, 0x800, 0b0101, "tokens of 1 on reels 1 and 3"},
    {7003, 0x1000, 0b1010, "tokens of 2 on reels 2 and 4"},
    {7003, 0x2000, 0b1000, "the token of 5 on reel 4"},
    {2049, 0x200, 0b10101, "the bottle on reels 1, 3, 5"},
    {2050, 0x1, 0b01010, "the wild on reels 2 and 4"},
    {2050, 0x8, 0b10101, "the stock on reels 1, 3, 5"},
    {2050, 0x10, 0b01110, "the ticker on reels 2-4"},
    {2045, 0x1, 0b01010, "the diver on reels 2 and 4"},
    {2045, 0x20, 0b01110, "the award on reels 2-4"},
    {2045, 0x10, 0b10101, "the competition on reels 1, 3, 5"},
    {2047, 0x1, 0b01010, "the diver on reels 2 and 4"},
    {2047, 0x10, 0b00010, "each award symbol on its own reel"},
    {2047, 0x1000, 0b00100, "each award symbol on its own reel"},
    {2047, 0x2000, 0b01000, "each award symbol on its own reel"},
    {2047, 0x200, 0b10101, "the competition on reels 1, 3, 5"},
    {2046, 0x200, 0b0001, "each reel its own mug"},
    {2046, 0x800, 0b0010, "each reel its own mug"},
    {2046, 0x1000, 0b0100, "each reel its own mug"},
    {2046, 0x2000, 0b1000, "each reel its own mug"},
};

// Symbols a window shows at most once a reel: no two within three nodes.
struct spaced {
    // The symbol is matched by its whole value, so a row names a single symbol and never a
    // combined mask.
    uint32_t id, symbol;
} const kSpaced[] = {{3001, 0x10000}, {3001, 0x4000}, {3001, 0x800},  {3001, 0x1000},  {3001, 0x2000},  {3002, 0x10},
                     {3005, 0x200},   {3003, 0x200},  {3003, 0x400},  {3004, 0x40},    {3004, 0x100},   {3004, 0x200},
                     {3006, 0x40},    {3012, 0x200},  {3012, 0x1000}, {3012, 0x20000}, {3015, 0x40000}, {3017, 0x800},
                     {3018, 0x1000},  {3018, 0x1},    {3021, 0x800},  {3007, 0x400},   {3007, 0x800},   {3007, 0x1000},
                     {3008, 0x200},   {3009, 0x4},    {3013, 0x100},  {3016, 0x1},     {7001, 0x80},    {7001, 0x100},
                     {7001, 0x200},   {7001, 0x400},  {7001, 0x800},  {7002, 0x2000},  {7002, 0x4000},  {7002, 0x1000},
                     {5002, 0x1000},  {5002, 0x2000}, {5002, 0x4000}, {7003, 0x400},   {7003, 0x800},   {7003, 0x1000},
                     {7003, 0x2000},  {2049, 0x200},  {2050, 0x8},    {2050, 0x10},    {2045, 0x1},     {2045, 0x10},
                     {2045, 0x20},    {2047, 0x1},    {2047, 0x200},  {2047, 0x10},    {2047, 0x1000},  {2047, 0x2000},
                     {2046, 0x400},   {2046, 0x200},  {2046, 0x800},  {2046, 0x1000},  {2046, 0x2000}};

// Finds a machine's main strips for the tests below. It uses EXPECT because a fatal assertion
// cannot return from a function that has a return value. A failed lookup is recorded here, and the
// caller then gets an empty set instead of a null reference.
const videoStripSet& mainStrips(uint32_t id)
{
    const videoData* d = findVideoData(id);
    EXPECT_NE(d, nullptr) << id;
    const videoStripSet* s = d ? findVideoStrips(*d, "main") : nullptr;
    EXPECT_NE(s, nullptr) << id;
    // Static because the function returns a reference, which must outlive the call. Zero reels and
    // counts make the callers' loops run no times.
    static const videoStripSet none{};
    return s ? *s : none;
}

TEST(Video1Data, StripsFitTheClassTable)
{
    for (uint32_t id : kSeries) {
        // The class table is the independent side of the comparison: stride, reel count and node
        // counts must agree between it and the strip data.
        const videoClass* c = findVideoClass(id);
        ASSERT_NE(c, nullptr) << id;
        const videoStripSet& s = mainStrips(id);
        ASSERT_NE(s.nodes, nullptr) << id;
        EXPECT_EQ(s.stride, c->stride) << id;
        EXPECT_EQ(s.reels, int(c->reels)) << id;
        // Runs over every reel slot, not just the reels in use, so that a machine with fewer reels
        // must have a count of 0 in the slots left over.
        for (int r = 0; r < kVideoReels; ++r) {
            EXPECT_EQ(s.counts[r], r < c->reels ? c->nodes[r] : 0) << id << " reel " << r;
            // Restarts for each reel, because cumulative weights count from the top of their own
            // reel.
            int cum = 0;
            for (int i = 0; i < s.counts[r]; ++i) {
                const ReelNode& n = s.nodes[r * s.stride + i];
                // 7003's main strips are weighted.
                if (id != 7003) {
                    EXPECT_EQ(n.weight, 1) << id << " reel " << r << " node " << i;
                }
                EXPECT_GE(n.weight, 1);
                // n & (n - 1) clears the lowest set bit, so it is zero only for a single bit:
                // 0x800 & 0x7FF gives 0, while 0x30 & 0x2F leaves 0x20. The first operand rejects
                // zero, which would otherwise pass.
                EXPECT_TRUE(n.symbol && !(n.symbol & (n.symbol - 1))) << id << ": one bit a node";
                cum += n.weight;
                // The running sum includes the node's own weight, so weights 1, 1, 1 give 1, 2, 3
                // and the last node holds the reel's total.
                EXPECT_EQ(n.cumWeight, cum);
            }
        }
        const videoData* d = findVideoData(id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->steerRows, kVideoSteerRows) << id;
    }
}

// Makes three passes over the main strips: how many symbols a machine has, which reels they stand
// on, and how far apart the single-showing ones are.
TEST(Video1Data, SymbolsStandWhereTheyBelong)
{
    for (const symbolCount& sc : kSymbolCounts) {
        const videoStripSet& s = mainStrips(sc.id);
        std::set<uint32_t> seen;
        for (int r = 0; r < s.reels; ++r)
            for (int i = 0; i < s.counts[r]; ++i)
                seen.insert(s.nodes[r * s.stride + i].symbol);
        EXPECT_EQ(seen.size(), sc.symbols) << sc.id;
    }
    for (const onReels& p : kPlaces) {
        const videoStripSet& s = mainStrips(p.id);
        int found = 0;
        for (int r = 0; r < s.reels; ++r)
            for (int i = 0; i < s.counts[r]; ++i)
                if (s.nodes[r * s.stride + i].symbol == p.symbol)
                    found |= 1 << r;
        // Any bit left after masking is a reel the symbol must not be on. With 0b10101 allowed,
        // finding 0b00101 passes, while finding 0b00010 leaves 0b00010 and fails.
        EXPECT_EQ(found & ~p.reels, 0) << p.id << ": " << p.why;
        // Without this, a symbol missing from the strips would satisfy the check above.
        EXPECT_NE(found, 0) << p.id << ": " << p.why;
    }
    for (const spaced& sp : kSpaced) {
        const videoStripSet& s = mainStrips(sp.id);
        for (int r = 0; r < s.reels; ++r) {
            int n = s.counts[r];
            // The strip is a ring, so the index wraps: on a reel of 40 nodes, node 39 is compared
            // with nodes 0 and 1. Looking one and two nodes ahead is enough for a three-row
            // window, and the matching pairs behind are met from their other end. Repeats three
            // nodes apart are allowed.
            for (int i = 0; i < n; ++i)
                for (int d = 1; d <= 2; ++d)
                    EXPECT_FALSE(s.nodes[r * s.stride + i].symbol == sp.symbol &&
                                 s.nodes[r * s.stride + (i + d) % n].symbol == sp.symbol)
                        << sp.id << " symbol 0x" << std::hex << sp.symbol << " reel " << r << " node " << i;
        }
    }
}

// Symbols a machine's reels hold in a stated number a reel.
struct countOnReels {
    uint32_t id, symbol;
    // One entry a reel, with 0 meaning that the symbol must be absent there. The test indexes this
    // by reel number, so a machine listed here can have at most five reels.
    int perReel[5];
} const kCounts[] = {
    {7001, 0x80, {3, 0, 0, 0, 0}},   {7001, 0x100, {0, 3, 0, 0, 0}}, {7001, 0x200, {0, 0, 3, 0, 0}},
    {7001, 0x400, {0, 0, 0, 3, 0}},  {7001, 0x800, {0, 0, 0, 0, 3}}, {7002, 0x4000, {1, 1, 1, 1, 1}},
    {5002, 0x1000, {1, 1, 1, 1, 1}},
};

// Counts exact occurrences, which the placement masks do not: 7001's 0x80 must stand three times
// on reel 1 and nowhere else.
TEST(Video1Data, StatedCountsAndSubGameReels)
{
    for (const countOnReels& c : kCounts) {
        const videoStripSet& s = mainStrips(c.id);
        for (int r = 0; r < s.reels; ++r) {
            int n = 0;
            for (int i = 0; i < s.counts[r]; ++i)
                n += s.nodes[r * s.stride + i].symbol == c.symbol;
            EXPECT_EQ(n, c.perReel[r]) << c.id << " symbol 0x" << std::hex << c.symbol << " reel " << r;
        }
    }
    // 7001's sub-games: three weighted reels of 22 nodes, symbols 0x1-0x20 and the blank.
    const videoData* d = findVideoData(7001);
    ASSERT_NE(d, nullptr);
    // These are the set names under which the sub-games' strips are stored beside the main set in
    // the same machine data.
    for (const char* name : {"ns", "vl", "gf", "pf", "k9"}) {
        const videoStripSet* s = findVideoStrips(*d, name);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_EQ(s->reels, 3) << name;
        for (int r = 0; r < 3; ++r) {
            // Fatal, because the loop below reads exactly 22 nodes without consulting the count
            // again.
            ASSERT_EQ(s->counts[r], 22) << name;
            int cum = 0;
            for (int i = 0; i < 22; ++i) {
                const ReelNode& n = s->nodes[r * s->stride + i];
                EXPECT_TRUE(n.symbol <= 0x20 || n.symbol == kBlankSymbol) << name;
                EXPECT_GE(n.weight, 1);
                cum += n.weight;
                EXPECT_EQ(n.cumWeight, cum) << name;
            }
        }
    }
}

// 7002's free strips: no 0x1 or 0x1000, the free-game scatter never twice
// within three nodes, reel 3 weighing 333 with one doubler of weight 1.
TEST(Video1Data, FreeGameStrips)
{
    // The free games have their own set under the same machine id, so the rules for the main
    // strips do not carry over: the pick symbol 0x1000, required on the main reels, is barred
    // here.
    const videoStripSet* s = findVideoStrips(*findVideoData(7002), "free");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->reels, 5);
    // Reels differ in length but share one stride, so each reel pointer below is taken from the
    // stride and not from these counts.
    const int counts[5] = {48, 32, 36, 32, 36};
    int doublers = 0;
    for (int r = 0; r < 5; ++r) {
        ASSERT_EQ(s->counts[r], counts[r]);
        const ReelNode* reel = s->nodes + r * s->stride;
        for (int i = 0; i < counts[r]; ++i) {
            EXPECT_NE(reel[i].symbol, 0x1u);
            EXPECT_NE(reel[i].symbol, 0x1000u);
            if (reel[i].symbol == 0x8000) {
                // Index 2 is the third reel. This fixes the place and weight of each doubler
                // found, and the tally after the loop makes sure there is exactly one.
                EXPECT_EQ(r, 2);
                EXPECT_EQ(reel[i].weight, 1);
                ++doublers;
            }
            // Only the third reel may carry weights other than 1.
            EXPECT_TRUE(r == 2 || reel[i].weight == 1);
            for (int d = 1; d <= 2; ++d)
                EXPECT_FALSE(reel[i].symbol == 0x2000 && reel[(i + d) % counts[r]].symbol == 0x2000);
        }
    }
    EXPECT_EQ(doublers, 1);
    // The third reel has 36 nodes, so index 35 is its last and its cumulative weight is the reel's
    // total. The doubler is thus one part in 333 of that weight.
    EXPECT_EQ(s->nodes[2 * s->stride + 35].cumWeight, 333);
}

// 7003's second set: four reels of fifty nodes of weight 1, symbols 0x1-0x200
// only, each of them there.
TEST(Video1Data, SecondStripSet)
{
    const videoStripSet* s = findVideoStrips(*findVideoData(7003), "respin");
    ASSERT_NE(s, nullptr);
    // The stride equals the node count, so the reels follow each other without a gap: reel index 2
    // starts at node 100.
    EXPECT_EQ(s->stride, 50);
    ASSERT_EQ(s->reels, 4);
    for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(s->counts[r], 50);
        std::set<uint32_t> seen;
        for (int i = 0; i < 50; ++i) {
            const ReelNode& n = s->nodes[r * s->stride + i];
            EXPECT_EQ(n.weight, 1);
            // With each weight 1, the cumulative weight is the node's position counted from one,
            // ending at 50.
            EXPECT_EQ(n.cumWeight, i + 1);
            EXPECT_LE(n.symbol, 0x200u);
            seen.insert(n.symbol);
        }
        // There are ten single-bit values from 0x1 to 0x200, bits 0 to 9, so a reel of one-bit
        // nodes within that limit shows ten distinct values only when none is left out.
        EXPECT_EQ(seen.size(), 10u) << "reel " << r;
    }
}

TEST(Video1Data, TheFactoryMakesEachMachineOnItsData)
{
    // Runs before the first create, since the factory makes machines from what has been
    // registered.
    registerAllMachines();
    for (uint32_t id : kSeries) {
        std::unique_ptr<SlotsMachine> m = machineFactory::create(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->machineId, id);
        // Compares addresses, not contents: the machine must use the authored array itself, and an
        // equal copy would fail.
        EXPECT_EQ(m->reelStrips, mainStrips(id).nodes) << id;
        EXPECT_EQ(m->steerTable, findVideoData(id)->steer) << id;
        EXPECT_EQ(m->steerRows, kVideoSteerRows);
        // The bet limit is stored for the whole bet, so the limit for one line is the quotient: a
        // maximum of 45 over nine lines gives 5 coins a line.
        EXPECT_EQ(m->coinsPerLine, findVideoClass(id)->maxBet / findVideoClass(id)->lines) << id;
        const videoMachineEntry* e = findVideoMachine(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_NE(e->linePay, nullptr) << id;
    }
}

} // namespace

} // namespace video1Data_test_unit
