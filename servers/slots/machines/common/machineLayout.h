// The layout record every machine sends when a player picks it: one builder
// for all machine families. A family hands over its header constants and
// static tables (sprites, buttons, texts, number displays, meters, reel
// origins, picture map) in a machineLayout; the builder adds one reel record
// per reel, built stop by stop from the machine's own strips, with a random
// start stop, and ends the sprite rows with the machine's title plate (the
// picture of its own archive that carries its name, over the reels). The
// arrays of the record that point into static tables are never copied; the
// sprite rows with the plate are kept by the builder for the life of the
// process; the meter rows, whose start amounts each record sets, and the reel
// and stop arrays are new and go with the record
// (SlotsMachine::DeleteMachineInfo frees them).
#pragma once

#include <cstdint>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

// True while a start picture shows what the family keeps off the opening
// screen: the symbols one above, on and one below the start stop.
using startStopRule = bool (*)(int reel, uint32_t above, uint32_t on, uint32_t below);

struct machineLayout {
    int16_t stopSound[2] = {9, 3}; // suitcase, entry (0, -1: none)
    int16_t spinSound[2] = {9, 6};
    int16_t mismatchOffsetY[3] = {84, 144, 60};
    int16_t payLineLayer[2] = {0, 0}; // layer id, priority (0, 0: no pay lines)
    int32_t maxCoinsPerLine = 0;
    int32_t nLines = 0;

    const tag_SLOTS_SPRITEINFO* sprites = nullptr;
    int16_t nSprites = 0;
    const tag_SLOTS_BTNINFO* buttons = nullptr;
    int16_t nButtons = 0;
    const tag_SLOTS_TEXTSPRITEINFO* texts = nullptr;
    int16_t nTexts = 0;
    const tag_SLOTS_NUMSPRITEINFO* numbers = nullptr;
    int16_t nNumbers = 0;
    const tag_SLOTS_PROGRESSIVEBARINFO* bars = nullptr; // copied into the record
    int16_t nBars = 0;
    // Per bar, the amount its meter starts from (null: the table's own).
    const uint32_t* barStartAmounts = nullptr;

    // The reels: background art, origins [art][reel][x, y], window and stop
    // heights for the art sizes '6', '8', '1'.
    int16_t reelArt[2] = {0, 0}; // suitcase, entry
    // Reels from this index on use reelArtLate's entry instead (-1: none).
    int16_t lateReel = -1;
    int16_t reelArtLate = 0;
    int16_t reelPriority = 20;
    const int16_t* reelBoxPositions = nullptr; // 3 x reels x 2
    int16_t window[6] = {0, 0, 0, 0, 0, 0};
    int16_t heights[3] = {0, 0, 0};
    // Stops whose mask shares a bit with it take no room on the drawn strip.
    uint32_t zeroSizeMask = 0;

    const int32_t (*symbolMap)[2] = nullptr; // (mask, picture) pairs
    int mapPairs = 0;

    // Progressive meter: the machine id whose jackpot the first bar shows
    // (0: none) and whether the bar carries the jackpot's start time too.
    uint32_t meterMachine = 0;
    bool meterStartTime = false;

    startStopRule redraw = nullptr; // null: the first draw stands
};

// A new layout record of the machine's base strips. Allocation failure
// passes to the caller as std::bad_alloc.
tag_SLOTS_MACHINEINFO* buildMachineInfo(const SlotsMachine& machine, const machineLayout& layout);

// The client keeps a reel's stop count in a byte.
constexpr int kMaxLayoutStops = 255;

} // namespace QV_SERVER_NS
