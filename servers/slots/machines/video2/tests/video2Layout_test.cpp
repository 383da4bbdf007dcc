// The layout record of each second-series machine: header values, table
// sizes and one reel record per reel holding exactly that reel's stops.
#include <gtest/gtest.h>

#include "allMachines.h"
#include "machineFactory.h"
#include "slotsRandom.h"
#include "../../../tests/testSpin.h"
#include "video2Machine.h"

namespace video2Layout_test_unit {

namespace {

using namespace QV_SERVER_NS;

// What differs between the machines compared here; values common to them are literals in the test.
// `sprites` leaves out the title plate, reelArt and stopSound are each a suitcase and an entry,
// and heights holds a stop's three heights in the record's order.
struct expected {
    uint32_t id;
    int16_t sprites, buttons, texts, numbers;
    int16_t heights[3];
    int16_t reelArt[2];
    int16_t stopSound[2];
    int16_t reelPriority;
};

TEST(Video2Layout, RecordCarriesTheMachinesValues)
{
    registerAllMachines();
    frameworkRandom gen(3);
    slotsRandom* saved = g_random;
    g_random = &gen;
    // The rows pair header values with machines of differing line counts and reel lengths; lines,
    // coins and reel contents are not repeated here but taken from the embedded data, so a changed
    // strip needs no change in this list.
    const expected cases[] = {
        {4013, 11, 23, 4, 5, {76, 96, 122}, {1, 5}, {9, 3}, 20},
        {4017, 11, 23, 4, 5, {76, 95, 122}, {1, 5}, {9, 3}, 20},
        {4021, 11, 23, 4, 5, {76, 95, 122}, {1, 5}, {9, 3}, 20},
        {8008, 163, 24, 2, 7, {79, 99, 127}, {0, -1}, {9, 3}, 20},
        {8001, 67, 24, 3, 5, {64, 80, 103}, {60, 266}, {63, 4}, 8},
        {8002, 65, 24, 3, 5, {64, 80, 103}, {60, 266}, {63, 4}, 8},
        {8003, 66, 24, 3, 5, {64, 80, 103}, {60, 266}, {63, 4}, 8},
    };
    for (const expected& e : cases) {
        std::unique_ptr<SlotsMachine> m = machineFactory::create(e.id);
        ASSERT_EQ(m->machineId, e.id);
        const v2Data& d = *findVideo2Data(e.id);
        tag_SLOTS_MACHINEINFO* info = m->getMachineInfo(0);
        // The ASSERT matters because everything after it reads through info.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->MachineID, int16_t(e.id));
        EXPECT_EQ(info->reelOverlayEntry, 0);
        EXPECT_EQ(info->reelOverlayId, 2000);
        EXPECT_EQ(info->mismatchOffsetY[0], 42);
        EXPECT_EQ(info->mismatchOffsetY[1], 91);
        EXPECT_EQ(info->mismatchOffsetY[2], 61);
        EXPECT_EQ(info->payLineLayerId, 400);
        EXPECT_EQ(info->payLineLayerPriority, 500);
        EXPECT_EQ(info->maxCoinsPerLine, d.coinsPerLine);
        EXPECT_EQ(info->nLines, d.lines);
        EXPECT_EQ(info->nSprites, e.sprites + 1); // and the title plate
        EXPECT_EQ(info->nButtons, e.buttons);
        EXPECT_EQ(info->nTexts, e.texts);
        // These two texts are found from the end because the number of texts varies: they are
        // texts 2 and 3 on 4013 but texts 0 and 1 on 8008.
        EXPECT_EQ(info->texts[info->nTexts - 1].sprite.spriteId, 158);
        EXPECT_EQ(info->texts[info->nTexts - 2].sprite.spriteId, 159);
        EXPECT_EQ(info->nNumbers, e.numbers);
        EXPECT_EQ(info->nBars, 0);
        EXPECT_EQ(info->scriptLength, 0);
        EXPECT_EQ(info->stopSoundSuitcase, e.stopSound[0]);
        EXPECT_EQ(info->stopSoundEntry, e.stopSound[1]);
        EXPECT_EQ(info->spinSoundSuitcase, e.stopSound[0]);
        // The spin sound shares the stop sound's suitcase, and its entry follows from that
        // suitcase: 3 in suitcase 63 (8001 to 8003), 6 in suitcase 9.
        EXPECT_EQ(info->spinSoundEntry, e.stopSound[0] == 63 ? 3 : 6);
        ASSERT_EQ(info->nReels, 5);
        for (int r = 0; r < 5; ++r) {
            const tag_SLOTS_REELINFO& reel = info->reels[r];
            EXPECT_EQ(reel.sprite.suitcase, e.reelArt[0]) << e.id;
            EXPECT_EQ(reel.sprite.entry, e.reelArt[1]) << e.id;
            EXPECT_EQ(reel.sprite.spriteId, 110 + r) << e.id;
            EXPECT_EQ(reel.sprite.priority, e.reelPriority) << e.id;
            // Must hold before the loop below: a larger nStops would run past this reel's nodes in
            // the flat strip array and compare against padding or the next reel.
            ASSERT_EQ(reel.nStops, d.nodes[r]) << e.id;
            for (int k = 0; k < reel.nStops; ++k) {
                EXPECT_EQ(reel.stops[k].mask, d.strips[r * d.stride + k].symbol) << e.id;
                EXPECT_EQ(reel.stops[k].height[0], e.heights[0]) << e.id;
                EXPECT_EQ(reel.stops[k].height[2], e.heights[2]) << e.id;
                EXPECT_GE(reel.stops[k].image, 0) << e.id << ": every symbol has its picture";
            }
        }
        // The record is handed back through the machine class's own release function, once for
        // each record obtained in the loop.
        SlotsMachine::DeleteMachineInfo(info);
    }
    g_random = saved;
}

} // namespace

} // namespace video2Layout_test_unit
