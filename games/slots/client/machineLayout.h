// The built machine's layout as the client keeps it, made from the layout
// record the server sent.
#pragma once

#include <cstdint>

#include "slotsClientCodec.h"

namespace slotsClientNS {

struct SlotsSession;

// The built machine's layout as the client keeps it: the lists are shared
// with the received record, the three counts reached through pointers.
struct tag_SLOTS_MACHINEINFO_LOC {
    int16_t reelOverlayEntry = 0;
    int16_t reelOverlayId = 0;
    int16_t stopSoundSuitcase = 0;
    int16_t nSprites = 0;
    tag_SLOTS_SPRITEINFO* sprites = nullptr;
    int16_t MachineID = 0;
    int16_t nButtons = 0;
    tag_SLOTS_BTNINFO* buttons = nullptr;
    int16_t stopSoundEntry = 0;
    int16_t nTexts = 0;
    tag_SLOTS_TEXTSPRITEINFO* texts = nullptr;
    int16_t mismatchOffsetY[3] = {};
    int16_t nNumbers = 0;
    tag_SLOTS_NUMSPRITEINFO* numbers = nullptr;
    int16_t spinSoundSuitcase = 0;
    int16_t nBars = 0;
    tag_SLOTS_PROGRESSIVEBARINFO* bars = nullptr;
    int32_t* maxCoinsPerLine = nullptr;
    int32_t* nLines = nullptr;
    int32_t* nReels = nullptr;
    tag_SLOTS_REELINFO* reels = nullptr;
    int16_t spinSoundEntry = 0;
    int16_t payLineLayerId = 0;
    int16_t payLineLayerPriority = 0;
};

// A new local layout over the received one (the record must outlive it).
tag_SLOTS_MACHINEINFO_LOC* convMACHINEINFO(SlotsSession& session, tag_SLOTS_MACHINEINFO* layout);
void CopyMachinfoToLocal(tag_SLOTS_MACHINEINFO_LOC* local, tag_SLOTS_MACHINEINFO* wire);

} // namespace slotsClientNS
