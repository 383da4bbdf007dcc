// The layout values of each shared-pay machine: what its layout record
// says besides its strips.
#pragma once

#include <cstddef>
#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

enum class buttonSet : uint8_t { shared, pack6, trobnul, own };

struct sharedPayLayout {
    uint32_t id;
    int32_t coinsPerLine;
    int32_t lines;
    int16_t sprites;
    int16_t buttons;
    buttonSet buttonTable;
    int16_t numbers;
    int16_t pairs;
    int16_t heights[3];
    const int16_t* window; // width, height for art '6', '8', '1'
    int16_t reelArt[2];    // suitcase, entry
    int16_t fourthReelArt; // entry of reel 3 when it differs; -1: none
    uint32_t zeroSizeMask; // the stops without a picture, the blanks (0: none)
    bool meter;
    bool payLinesDrawn;
    int16_t texts;
};

const sharedPayLayout* findSharedPayLayout(uint32_t id);

} // namespace QV_SERVER_NS
