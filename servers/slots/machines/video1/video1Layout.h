// The layout values of the first video series: the header constants and
// table sizes each machine hands the shared layout builder.
#pragma once

#include <cstdint>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

struct video1Layout {
    uint32_t id;
    int32_t coinsPerLine, lines;
    int16_t sprites, buttons, texts, numbers;
    int16_t heights[3];
    const int16_t* window; // width, height for art '6', '8', '1'
    int16_t reelArt[2];    // suitcase, entry
    int16_t sounds[4];     // stop suitcase, entry; spin suitcase, entry
    uint8_t offsets;       // 0: video offsets, 1: classic layout
    int16_t meters;        // meter bars: 0, 1 (the jackpot) or 5
};

// Null for an id of another family.
const video1Layout* findVideo1Layout(uint32_t id);

// The machine's layout record (the caller frees it with DeleteMachineInfo).
tag_SLOTS_MACHINEINFO* video1MachineInfo(const SlotsMachine& machine);

} // namespace QV_SERVER_NS
