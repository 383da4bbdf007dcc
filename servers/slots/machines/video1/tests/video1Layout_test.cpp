// The layout records of the first video series as the client receives them:
// the header values, table sizes, sounds, offsets and meters of each
// machine, and one reel record a reel with its own stops and pictures.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "../../../tests/slotsTestKit.h"
#include "allMachines.h"
#include "machineFactory.h"
#include "progressiveJackpot.h"
#include "video1Machines.h"
#include "wizzbokMeters.h"

namespace video1Layout_test_unit {

namespace {

using namespace slotstest;

// Builds the layout record of each machine through the factory and compares it with a table of
// expected values, then checks that records do not share their meter amounts. One row of the table
// drives the header, reel and stop checks of one machine, while stop counts and symbol masks are
// compared with the live machine instead. Progressive amounts are compared with the current
// jackpot or meter values, so those checks depend on the test clock standing still unless a test
// moves it. Records belong to the caller and are released with DeleteMachineInfo.
struct expected {
    uint32_t id;
    // The sprite count leaves out the title plate, so 14 here means 15 in the record. The pairs
    // value has no header field of its own and is compared with the number of distinct stop
    // images. The bars value also selects the meter check: 1 for a single jackpot, 5 for the
    // sub-game meters.
    int coinsPerLine, lines, sprites, buttons, texts, numbers, pairs, bars;
    // Both reelArt and sounds hold suitcase and entry in that order, with the stop sound before
    // the spin sound. The heights apply to every stop and the window to every reel of the machine.
    int16_t heights[3], window[6], reelArt[2], sounds[4], offsets[3];
};

// Each of these macros expands to a bare list of values, so a row has to wrap it in braces to fill
// one array. They are defined after the includes, so the headers are not affected, and undefined
// at the end of the file.
#define VIDEO 42, 91, 61
#define CLASSIC 84, 144, 60
// Stop sound from suitcase 9, entry 3, and spin sound from suitcase 9, entry 6.
#define S 9, 3, 9, 6

// Read across, the row for 3001 means 5 coins a line, 9 lines, 14 sprites, 23 buttons, 4 texts, 5
// numbers, 17 pictures and 1 meter, followed by the arrays. The picture counts equal the symbol
// counts in video1Data_test.cpp, so a symbol added to a strip changes both tables.
const expected kCases[] = {
    {2045, 5, 9, 19, 23, 4, 5, 12, 0, {76, 95, 121}, {76, 225, 94, 282, 122, 363}, {0, 4}, {8, 6, 8, 5}, {VIDEO}},
    {2046, 5, 9, 11, 17, 5, 5, 14, 0, {64, 80, 104}, {62, 192, 80, 242, 102, 312}, {1, 5}, {17, 10, 17, 11}, {VIDEO}},
    {2047, 5, 9, 19, 23, 4, 5, 14, 0, {76, 95, 121}, {76, 225, 94, 282, 122, 363}, {0, 4}, {15, 10, 15, 11}, {VIDEO}},
    {2048, 5, 9, 12, 20, 4, 3, 16, 0, {75, 94, 121}, {76, 228, 96, 286, 120, 364}, {0, 4}, {16, 8, 16, 9}, {VIDEO}},
    {2049, 5, 9, 14, 20, 4, 3, 10, 0, {76, 95, 121}, {76, 228, 96, 286, 120, 364}, {0, 4}, {14, 8, 14, 9}, {VIDEO}},
    {2050, 5, 9, 12, 20, 4, 4, 10, 0, {75, 95, 121}, {76, 228, 96, 286, 120, 364}, {0, 4}, {12, 8, 12, 9}, {VIDEO}},
    {3001, 5, 9, 14, 23, 4, 5, 17, 1, {76, 95, 121}, {78, 216, 98, 270, 124, 348}, {29, 87}, {S}, {VIDEO}},
    {3002, 5, 9, 16, 23, 4, 5, 14, 0, {76, 95, 121}, {76, 225, 94, 288, 122, 363}, {29, 100}, {S}, {VIDEO}},
    {3003, 5, 9, 11, 23, 4, 5, 11, 0, {76, 95, 121}, {76, 225, 94, 288, 122, 363}, {29, 100}, {S}, {VIDEO}},
    {3004, 5, 9, 13, 23, 4, 5, 11, 1, {72, 90, 116}, {78, 216, 98, 270, 124, 348}, {29, 87}, {S}, {VIDEO}},
    {3005, 5, 9, 12, 23, 4, 5, 10, 0, {72, 90, 116}, {78, 216, 98, 270, 124, 348}, {29, 87}, {S}, {VIDEO}},
    {3006, 5, 9, 12, 23, 4, 5, 11, 1, {72, 90, 116}, {78, 216, 98, 270, 124, 348}, {29, 87}, {S}, {VIDEO}},
    {3007, 5, 9, 11, 23, 4, 5, 13, 0, {72, 90, 116}, {78, 216, 98, 270, 124, 348}, {29, 87}, {S}, {VIDEO}},
    {3008, 5, 9, 13, 21, 4, 3, 10, 0, {76, 95, 121}, {76, 228, 94, 288, 122, 366}, {29, 100}, {S}, {VIDEO}},
    {3009, 5, 9, 15, 23, 4, 5, 9, 0, {76, 95, 121}, {76, 225, 98, 288, 122, 363}, {29, 100}, {S}, {VIDEO}},
    {3012, 5, 5, 14, 23, 4, 3, 18, 0, {76, 92, 122}, {68, 212, 86, 264, 110, 344}, {29, 118}, {S}, {CLASSIC}},
    {3013, 3, 5, 14, 23, 4, 3, 14, 0, {76, 92, 122}, {68, 212, 86, 264, 110, 344}, {29, 118}, {S}, {CLASSIC}},
    {3015, 5, 9, 14, 23, 4, 3, 20, 0, {76, 92, 122}, {68, 212, 86, 264, 110, 344}, {29, 118}, {S}, {CLASSIC}},
    {3016, 5, 9, 14, 23, 4, 3, 14, 0, {76, 92, 122}, {68, 212, 86, 264, 110, 344}, {29, 118}, {S}, {CLASSIC}},
    {3017, 5, 9, 14, 23, 4, 3, 12, 0, {76, 95, 121}, {68, 212, 86, 264, 110, 344}, {29, 118}, {S}, {VIDEO}},
    {3018, 5, 9, 14, 23, 4, 3, 13, 0, {76, 95, 121}, {68, 212, 86, 264, 110, 344}, {29, 118}, {S}, {VIDEO}},
    {5001, 5, 9, 11, 27, 4, 5, 14, 0, {72, 90, 116}, {78, 216, 98, 270, 124, 348}, {1, 85}, {S}, {VIDEO}},
    {5002, 3, 9, 13, 27, 4, 5, 15, 1, {72, 90, 116}, {78, 216, 102, 270, 124, 348}, {1, 78}, {S}, {VIDEO}},
    {7001, 5, 20, 94, 24, 2, 5, 12, 5, {73, 92, 118}, {74, 220, 92, 276, 118, 354}, {1, 169}, {0, -1, 0, -1}, {VIDEO}},
    {7002, 10, 25, 119, 24, 2, 11, 15, 0, {72, 90, 116}, {78, 216, 98, 270, 124, 348}, {1, 513}, {S}, {VIDEO}},
    {7003,
     10,
     25,
     123,
     24,
     2,
     9,
     14,
     0,
     {71, 89, 115},
     {85, 213, 107, 267, 137, 345},
     {0, -1},
     {0, -1, 0, -1},
     {VIDEO}},
    {3021, 5, 9, 14, 23, 4, 3, 12, 0, {76, 95, 121}, {68, 212, 86, 264, 110, 344}, {29, 118}, {S}, {VIDEO}},
};

class Video1Layout : public SlotsFixture {};

TEST_F(Video1Layout, EachMachineSendsItsValues)
{
    registerAllMachines();
    for (const expected& e : kCases) {
        std::unique_ptr<SlotsMachine> m = machineFactory::create(e.id);
        ASSERT_NE(m, nullptr);
        tag_SLOTS_MACHINEINFO* info = m->getMachineInfo(0);
        ASSERT_NE(info, nullptr) << e.id;
        // The record holds the id in 16 signed bits, which the ids here, up to 7003, fit.
        EXPECT_EQ(info->MachineID, int16_t(e.id));
        EXPECT_EQ(info->reelOverlayEntry, 0);
        EXPECT_EQ(info->reelOverlayId, 2000);
        EXPECT_EQ(info->maxCoinsPerLine, e.coinsPerLine) << e.id;
        EXPECT_EQ(info->nLines, e.lines) << e.id;
        EXPECT_EQ(info->nSprites, e.sprites + 1) << e.id; // and the title plate
        EXPECT_EQ(info->nButtons, e.buttons) << e.id;
        EXPECT_EQ(info->nTexts, e.texts) << e.id;
        EXPECT_EQ(info->nNumbers, e.numbers) << e.id;
        EXPECT_EQ(info->nBars, e.bars) << e.id;
        if (e.bars == 1) {
            // The amount is read again after the record was built, and the two agree only because
            // no clock time passes in between.
            EXPECT_EQ(int64_t(info->bars[0].startAmount), jackpotValueNow(e.id).inCents()) << e.id;
        } else if (e.bars == 5) {
            // Taken once for all five meters, whose order must be the order of the bars in the
            // record.
            const wizzbokAmounts meters = wizzbokMeterValues();
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(int64_t(info->bars[i].startAmount), meters[size_t(i)].inCents()) << "meter " << i;
        }
        EXPECT_EQ(info->stopSoundSuitcase, e.sounds[0]);
        EXPECT_EQ(info->stopSoundEntry, e.sounds[1]);
        EXPECT_EQ(info->spinSoundSuitcase, e.sounds[2]);
        EXPECT_EQ(info->spinSoundEntry, e.sounds[3]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(info->mismatchOffsetY[i], e.offsets[i]) << e.id;
        EXPECT_EQ(info->payLineLayerId, 400);
        EXPECT_EQ(info->payLineLayerPriority, 500);
        EXPECT_EQ(info->scriptLength, 0);
        // Fatal, because the loop below uses the record's reel count to index the machine's node
        // counts.
        ASSERT_EQ(info->nReels, m->reelCount) << e.id;
        // Collected over all reels of one machine, so a picture used on several reels counts once.
        std::set<int16_t> pictures;
        for (int r = 0; r < info->nReels; ++r) {
            const tag_SLOTS_REELINFO& reel = info->reels[r];
            EXPECT_EQ(reel.nStops, m->reelNodeCounts[r]) << e.id << " reel " << r;
            EXPECT_EQ(reel.sprite.suitcase, e.reelArt[0]) << e.id;
            EXPECT_EQ(reel.sprite.entry, e.reelArt[1]) << e.id;
            // Sprite ids follow the reel index, giving 110 to 114 on a five-reel machine.
            EXPECT_EQ(reel.sprite.spriteId, 110 + r);
            EXPECT_EQ(reel.sprite.priority, 20);
            EXPECT_EQ(reel.sprite.flags, 128);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(reel.window[i], e.window[i]) << e.id;
            for (int s = 0; s < reel.nStops; ++s) {
                for (int a = 0; a < 3; ++a)
                    EXPECT_EQ(reel.stops[s].height[a], e.heights[a]) << e.id;
                // Ties the picture strip to the game strip: stop s in the record must carry the
                // symbol the machine itself has at that node.
                EXPECT_EQ(reel.stops[s].mask, m->getReelSymbol(r, s));
                EXPECT_GE(reel.stops[s].image, 0);
                pictures.insert(reel.stops[s].image);
            }
        }
        EXPECT_EQ(pictures.size(), size_t(e.pairs)) << e.id << ": a picture a symbol";
        SlotsMachine::DeleteMachineInfo(info);
    }
}

// A record's meters are its own: records built one after another, for one
// machine at two moments or for two machines, keep the amounts they were
// built with.
TEST_F(Video1Layout, RecordsBuiltOneAfterAnotherKeepTheirOwnMeters)
{
    registerAllMachines();
    // Meter state outlives a single machine, so it is cleared before the first record is built and
    // again at the end, keeping this test and others apart.
    forgetWizzbokMeters();
    using record = std::unique_ptr<tag_SLOTS_MACHINEINFO, void (*)(tag_SLOTS_MACHINEINFO*)>;
    // The deleter travels with the pointer, so the records are released even when a fatal
    // assertion leaves the test early.
    auto build = [](SlotsMachine& m) { return record(m.getMachineInfo(0), SlotsMachine::DeleteMachineInfo); };
    std::unique_ptr<SlotsMachine> subGames = machineFactory::create(7001);
    // Two machines with one jackpot bar each, so that building the second could show up in the
    // first one's record.
    std::unique_ptr<SlotsMachine> one = machineFactory::create(3001), other = machineFactory::create(3004);
    ASSERT_TRUE(subGames && one && other);

    record early = build(*subGames);
    record first = build(*one);
    ASSERT_EQ(early->nBars, kWizzbokMeters);
    ASSERT_EQ(first->nBars, 1);
    // The amounts are copied out before any other record is built. Reading them from the early
    // record later would compare it with itself and hide an overwrite.
    std::vector<uint32_t> earlyAmounts;
    for (int i = 0; i < kWizzbokMeters; ++i)
        earlyAmounts.push_back(early->bars[i].startAmount);
    const uint32_t firstAmount = first->bars[0].startAmount;

    world().wall += 600; // the sub-game meters grow 5 cents a second
    record late = build(*subGames);
    record again = build(*one);
    record second = build(*other);
    ASSERT_EQ(second->nBars, 1);
    for (int i = 0; i < kWizzbokMeters; ++i) {
        // 600 seconds at 5 cents a second make 3000 cents, so the later record must have moved by
        // exactly that much while the early one stays put.
        EXPECT_EQ(late->bars[i].startAmount, earlyAmounts[i] + 3000) << "meter " << i;
        EXPECT_EQ(early->bars[i].startAmount, earlyAmounts[i]) << "meter " << i;
    }
    EXPECT_EQ(first->bars[0].startAmount, firstAmount);
    // Both records are still alive here, so differing addresses mean separate arrays and not
    // reused memory.
    EXPECT_NE(early->bars, late->bars);
    forgetWizzbokMeters();
}

} // namespace

} // namespace video1Layout_test_unit
#undef VIDEO
#undef CLASSIC
#undef S
