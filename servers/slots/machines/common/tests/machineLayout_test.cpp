// The one layout builder on made-up machines: reels of different lengths,
// start stops, the zero-size rule, pictures by exact mask, header fields,
// meters, and the blocks DeleteMachineInfo frees.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "machineLayout.h"
#include "progressiveJackpot.h"
#include "startTimes.h"
#include "../../../tests/slotsTestKit.h"

namespace machineLayout_test_unit {

namespace {

std::atomic<int> g_frees{0};

} // namespace

// Counts the blocks freed, to see DeleteMachineInfo free exactly its own.
namespace {
void* countedAlloc(std::size_t n)
{
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void countedFree(void* p) noexcept
{
    if (p)
        ++g_frees;
    std::free(p);
}
} // namespace
} // namespace machineLayout_test_unit

// The replacements are the program's own, so they stand outside the file's namespace.
void* operator new(std::size_t n)
{
    return machineLayout_test_unit::countedAlloc(n);
}
void* operator new[](std::size_t n)
{
    return machineLayout_test_unit::countedAlloc(n);
}
void operator delete(void* p) noexcept
{
    machineLayout_test_unit::countedFree(p);
}
void operator delete[](void* p) noexcept
{
    machineLayout_test_unit::countedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    machineLayout_test_unit::countedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    machineLayout_test_unit::countedFree(p);
}

namespace machineLayout_test_unit {
namespace {

using namespace QV_SERVER_NS;
using slotstest::world;

constexpr uint32_t B = 0x10000000;

// Up to five reels of up to 40 slots; reel r has counts[r] nodes, blank on
// even nodes and the bit 1 << (i % 5) on odd ones.
class madeMachine : public SlotsMachine {
public:
    ReelNode nodes[5 * 40] = {};
    int32_t counts[5] = {};
    explicit madeMachine(std::initializer_list<int> lengths, int stride = 40)
    {
        machineId = 4242;
        reelCount = uint16_t(lengths.size());
        reelCapacity = stride;
        int r = 0;
        for (int n : lengths) {
            counts[r] = n;
            for (int i = 0; i < n; ++i)
                nodes[r * stride + i] = ReelNode{i % 2 ? 1u << (i % 5) : B, uint16_t(i + 1), int16_t(i + 1)};
            ++r;
        }
        reelStrips = nodes;
        reelNodeCounts = counts;
    }
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override { return nullptr; }
};

const int32_t kPairs[][2] = {{int32_t(B), -1}, {0x1, 8}, {0x2, 9}, {0x4, 5}, {0x8, -1}};
const int16_t kBoxes[30] = {10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 12, 13, 22, 23, 32,
                            33, 42, 43, 52, 53, 14, 15, 24, 25, 34, 35, 44, 45, 54, 55};

machineLayout plainLayout()
{
    machineLayout l;
    l.maxCoinsPerLine = 3;
    l.nLines = 9;
    l.reelArt[0] = 50;
    l.reelArt[1] = 21;
    l.reelBoxPositions = kBoxes;
    const int16_t w[6] = {82, 216, 104, 274, 134, 350};
    std::copy(w, w + 6, l.window);
    l.heights[0] = 72;
    l.heights[1] = 88;
    l.heights[2] = 114;
    l.symbolMap = kPairs;
    l.mapPairs = 5;
    return l;
}

class Layout : public slotstest::SlotsFixture {};

TEST_F(Layout, EveryReelCarriesExactlyItsOwnStops)
{
    madeMachine m({30, 25, 25, 25, 30});
    tag_SLOTS_MACHINEINFO* info = buildMachineInfo(m, plainLayout());
    ASSERT_EQ(info->nReels, 5);
    const int want[5] = {30, 25, 25, 25, 30};
    for (int r = 0; r < 5; ++r) {
        const tag_SLOTS_REELINFO& reel = info->reels[r];
        EXPECT_EQ(reel.nStops, want[r]);
        EXPECT_GE(reel.startStop, 0);
        EXPECT_LT(reel.startStop, want[r]);
        EXPECT_EQ(reel.sprite.spriteId, 110 + r);
        EXPECT_EQ(reel.sprite.priority, 20);
        EXPECT_EQ(reel.sprite.flags, 128);
        EXPECT_EQ(reel.sprite.suitcase, 50);
        EXPECT_EQ(reel.sprite.entry, 21);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(reel.sprite.origin[2 * a], kBoxes[(a * 5 + r) * 2]);
            EXPECT_EQ(reel.sprite.origin[2 * a + 1], kBoxes[(a * 5 + r) * 2 + 1]);
        }
        EXPECT_EQ(reel.window[5], 350);
        const tag_SLOTS_REELSYM& last = reel.stops[want[r] - 1];
        EXPECT_EQ(last.weight, want[r]) << "the weight column, not the cumulative one";
    }
    SlotsMachine::DeleteMachineInfo(info);
}

TEST_F(Layout, StartStopIsDrawnPerReelAndRecord)
{
    madeMachine m({22, 22, 22});
    rng->push({21, 0, 7, 3, 3, 3});
    tag_SLOTS_MACHINEINFO* a = buildMachineInfo(m, plainLayout());
    tag_SLOTS_MACHINEINFO* b = buildMachineInfo(m, plainLayout());
    EXPECT_EQ(a->reels[0].startStop, 21);
    EXPECT_EQ(a->reels[1].startStop, 0);
    EXPECT_EQ(a->reels[2].startStop, 7);
    EXPECT_EQ(b->reels[0].startStop, 3);
    ASSERT_GE(rng->asked.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(rng->asked[i], 22u);
    SlotsMachine::DeleteMachineInfo(a);
    SlotsMachine::DeleteMachineInfo(b);
}

TEST_F(Layout, ZeroSizeRuleAndPictures)
{
    madeMachine m({10, 10, 10});
    machineLayout l = plainLayout();
    tag_SLOTS_MACHINEINFO* full = buildMachineInfo(m, l);
    l.zeroSizeMask = B | 0x8;
    tag_SLOTS_MACHINEINFO* flat = buildMachineInfo(m, l);
    struct Case {
        int node;
        int16_t image;
        bool flattened;
    } cases[] = {{0, -1, true}, {1, 9, false}, {3, -1, true}, {5, 8, false}, {7, 5, false}};
    for (const Case& c : cases) {
        const tag_SLOTS_REELSYM& f = full->reels[1].stops[c.node];
        const tag_SLOTS_REELSYM& z = flat->reels[1].stops[c.node];
        EXPECT_EQ(f.image, c.image) << c.node;
        EXPECT_EQ(f.height[0], 72) << "without the rule every stop has its height";
        EXPECT_EQ(f.height[2], 114);
        EXPECT_EQ(z.height[1], c.flattened ? 0 : 88) << c.node;
        EXPECT_EQ(uint32_t(z.mask), m.nodes[40 + c.node].symbol);
    }
    SlotsMachine::DeleteMachineInfo(full);
    SlotsMachine::DeleteMachineInfo(flat);
}

TEST_F(Layout, HeaderAndAbsentTables)
{
    madeMachine m({22, 22, 22});
    machineLayout l = plainLayout();
    tag_SLOTS_MACHINEINFO* info = buildMachineInfo(m, l);
    EXPECT_EQ(info->reelOverlayEntry, 0);
    EXPECT_EQ(info->reelOverlayId, 2000);
    EXPECT_EQ(info->stopSoundSuitcase, 9);
    EXPECT_EQ(info->stopSoundEntry, 3);
    EXPECT_EQ(info->spinSoundSuitcase, 9);
    EXPECT_EQ(info->spinSoundEntry, 6);
    EXPECT_EQ(info->MachineID, 4242);
    EXPECT_EQ(info->mismatchOffsetY[0], 84);
    EXPECT_EQ(info->mismatchOffsetY[1], 144);
    EXPECT_EQ(info->mismatchOffsetY[2], 60);
    EXPECT_EQ(info->maxCoinsPerLine, 3);
    EXPECT_EQ(info->nLines, 9);
    EXPECT_EQ(info->nBars, 0);
    EXPECT_EQ(info->bars, nullptr);
    EXPECT_EQ(info->nSprites, 0);
    EXPECT_EQ(info->payLineLayerId, 0);
    EXPECT_EQ(info->payLineLayerPriority, 0);
    EXPECT_EQ(info->scriptLength, 0);
    EXPECT_EQ(info->scriptData, nullptr);
    SlotsMachine::DeleteMachineInfo(info);
}

TEST_F(Layout, MeterStartsFromTheJackpotAsItStands)
{
    madeMachine m({22, 22, 22});
    tag_SLOTS_PROGRESSIVEBARINFO bars[1] = {};
    machineLayout l = plainLayout();
    l.bars = bars;
    l.nBars = 1;
    l.meterMachine = 2001;
    l.meterStartTime = true;
    jackpotStartTime(2001) = uint32_t(world().wall) - 60;
    tag_SLOTS_MACHINEINFO* info = buildMachineInfo(m, l);
    ASSERT_EQ(info->nBars, 1);
    EXPECT_NE(info->bars, bars) << "the record's own rows";
    EXPECT_EQ(info->bars[0].startAmount, 50000300u);
    EXPECT_EQ(uint32_t(info->bars[0].startTime), uint32_t(world().wall) - 60);
    EXPECT_EQ(bars[0].startAmount, 0u) << "the family's table stays as it is";
    // A start time far in the past holds the meter at the largest amount;
    // the record built before keeps its own.
    jackpotStartTime(2001) = 1;
    l.meterStartTime = false;
    tag_SLOTS_MACHINEINFO* later = buildMachineInfo(m, l);
    EXPECT_EQ(later->bars[0].startAmount, jackpotField(kJackpotLimit));
    EXPECT_EQ(later->bars[0].startTime, 0);
    EXPECT_EQ(info->bars[0].startAmount, 50000300u);
    SlotsMachine::DeleteMachineInfo(later);
    SlotsMachine::DeleteMachineInfo(info);
}

TEST_F(Layout, LateReelArtAndStartRule)
{
    madeMachine m({22, 22, 22, 22}, 22);
    machineLayout l = plainLayout();
    l.lateReel = 3;
    l.reelArtLate = 23;
    // Keep blanks off every start.
    l.redraw = [](int, uint32_t, uint32_t on, uint32_t) { return on == B; };
    rng->push({0, 1, 2, 3, 4, 5});
    tag_SLOTS_MACHINEINFO* info = buildMachineInfo(m, l);
    EXPECT_EQ(info->reels[2].sprite.entry, 21);
    EXPECT_EQ(info->reels[3].sprite.entry, 23);
    EXPECT_EQ(info->reels[0].startStop, 5) << "node 0 is blank: redrawn";
    EXPECT_EQ(info->reels[1].startStop, 1);
    SlotsMachine::DeleteMachineInfo(info);
}

// The plate that carries the machine's name: a row of the machine's own
// archive past every picture its layout names there, spanning from the
// leftmost reel and standing on the reels' top at every art size; built
// again, the record points at the same rows.
TEST_F(Layout, TitlePlateOfTheMachinesOwnArchiveStandsOnTheReels)
{
    madeMachine m({22, 22, 22});
    // Reels at art '6', '8', '1': x 140 / 175 / 224 onward, tops 60 / 76 / 97.
    const int16_t boxes[18] = {140, 61, 220, 60, 300, 61, 175, 77, 275, 76, 375, 77, 224, 98, 352, 97, 480, 98};
    tag_SLOTS_SPRITEINFO own[2] = {};
    own[0].suitcase = 1;
    own[0].entry = 12; // an edge picture past the symbols (8, 9, 5)
    own[1].suitcase = 3;
    own[1].entry = 40;
    machineLayout l = plainLayout();
    l.reelBoxPositions = boxes;
    l.sprites = own;
    l.nSprites = 2;
    tag_SLOTS_MACHINEINFO* info = buildMachineInfo(m, l);
    ASSERT_EQ(info->nSprites, 3);
    EXPECT_EQ(info->sprites[0].entry, 12);
    const tag_SLOTS_SPRITEINFO& plate = info->sprites[2];
    EXPECT_EQ(plate.suitcase, 1);
    EXPECT_EQ(plate.entry, 13);
    EXPECT_EQ(plate.flags, 0x1);
    // Heights: half the top less a margin, at most 48 at art '8' (38, 61);
    // 2 pixels above the reels where the windows hold whole stops (216 of
    // 72 at art '6'), 12 (15 at art '1') where they show the stop above
    // the top row in part (274 of 88 shows 5 of it, 350 of 114 shows 4).
    const int16_t origin[6] = {140, 60 - 24 - 1, 175, 76 - 30 - 12, 224, 97 - 38 - 15};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(plate.origin[k], origin[k]) << k;
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(info->sprites[i].spriteId, plate.spriteId);
    tag_SLOTS_MACHINEINFO* again = buildMachineInfo(m, l);
    EXPECT_EQ(again->sprites, info->sprites);
    SlotsMachine::DeleteMachineInfo(again);
    SlotsMachine::DeleteMachineInfo(info);
    // Reels at the top of the screen leave no room: no plate.
    l.reelBoxPositions = kBoxes;
    info = buildMachineInfo(m, l);
    EXPECT_EQ(info->nSprites, 2);
    EXPECT_EQ(info->sprites, own);
    SlotsMachine::DeleteMachineInfo(info);
}

TEST_F(Layout, DeleteFreesTheReelBlocksMetersAndTheRecordOnly)
{
    madeMachine m({30, 25, 25, 25, 30});
    tag_SLOTS_SPRITEINFO sprites[2] = {};
    machineLayout l = plainLayout();
    l.sprites = sprites;
    l.nSprites = 2;
    tag_SLOTS_MACHINEINFO* info = buildMachineInfo(m, l);
    int before = g_frees.load();
    SlotsMachine::DeleteMachineInfo(info);
    EXPECT_EQ(g_frees.load() - before, 5 + 2);
    // Meters: the record's copy of the rows goes with it, with their start amounts.
    const tag_SLOTS_PROGRESSIVEBARINFO bars[3] = {};
    const uint32_t starts[3] = {100, 200, 300};
    l.bars = bars;
    l.nBars = 3;
    l.barStartAmounts = starts;
    info = buildMachineInfo(m, l);
    ASSERT_EQ(info->nBars, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(info->bars[i].startAmount, starts[i]);
    before = g_frees.load();
    SlotsMachine::DeleteMachineInfo(info);
    EXPECT_EQ(g_frees.load() - before, 5 + 3);
}

} // namespace

} // namespace machineLayout_test_unit
