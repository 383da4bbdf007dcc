#include "machineLayout.h"

#include <algorithm>

#include "machineHelpers.h"
#include "progressiveJackpot.h"
#include "slotsRandom.h"

namespace QV_SERVER_NS {

namespace {

void setHeader(tag_SLOTS_MACHINEINFO& info, const SlotsMachine& m, const machineLayout& l)
{
    info.reelOverlayEntry = 0;
    info.reelOverlayId = 2000;
    info.stopSoundSuitcase = l.stopSound[0];
    info.stopSoundEntry = l.stopSound[1];
    info.spinSoundSuitcase = l.spinSound[0];
    info.spinSoundEntry = l.spinSound[1];
    info.MachineID = mShort(m.machineId);
    for (int i = 0; i < 3; ++i)
        info.mismatchOffsetY[i] = l.mismatchOffsetY[i];
    info.payLineLayerId = l.payLineLayer[0];
    info.payLineLayerPriority = l.payLineLayer[1];
    info.maxCoinsPerLine = l.maxCoinsPerLine;
    info.nLines = l.nLines;
    // The record's arrays are not const only because decoders fill them;
    // the builder's never change.
    info.nSprites = l.sprites ? l.nSprites : 0;
    info.sprites = const_cast<tag_SLOTS_SPRITEINFO*>(l.sprites);
    info.nButtons = l.buttons ? l.nButtons : 0;
    info.buttons = const_cast<tag_SLOTS_BTNINFO*>(l.buttons);
    info.nTexts = l.texts ? l.nTexts : 0;
    info.texts = const_cast<tag_SLOTS_TEXTSPRITEINFO*>(l.texts);
    info.nNumbers = l.numbers ? l.nNumbers : 0;
    info.numbers = const_cast<tag_SLOTS_NUMSPRITEINFO*>(l.numbers);
    info.nBars = l.bars ? l.nBars : 0;
    info.bars = l.bars;
    info.scriptLength = 0;
    info.scriptData = nullptr;
}

// The client's meter starts from the jackpot as it stands now.
void setMeter(const machineLayout& l)
{
    if (!l.meterMachine || !l.bars || l.nBars < 1)
        return;
    l.bars[0].startAmount = mULong(jackpotValueNow(l.meterMachine));
    if (l.meterStartTime)
        l.bars[0].startTime = mLong(jackpotStartTimeOf(l.meterMachine));
}

void fillStops(tag_SLOTS_REELINFO& reel, const SlotsMachine& m, const machineLayout& l, int r, int count)
{
    reel.nStops = mShort(count);
    reel.stops = count > 0 ? new tag_SLOTS_REELSYM[size_t(count)]{} : nullptr;
    const ReelNode* strip = m.reelStrips + size_t(r) * size_t(m.reelCapacity);
    for (int i = 0; i < count; ++i) {
        tag_SLOTS_REELSYM& s = reel.stops[i];
        const ReelNode& node = strip[i];
        bool flat = (node.symbol & l.zeroSizeMask) != 0;
        for (int k = 0; k < 3; ++k)
            s.height[k] = flat ? 0 : l.heights[k];
        s.image = mShort(GetReelSymbolIndex(int32_t(node.symbol), l.symbolMap, l.mapPairs));
        s.mask = mLong(node.symbol);
        s.weight = mShort(node.weight);
    }
}

void setReelHead(tag_SLOTS_REELINFO& reel, const machineLayout& l, int r, int reels)
{
    tag_SLOTS_SPRITEINFO& s = reel.sprite;
    s.suitcase = l.reelArt[0];
    s.entry = l.lateReel >= 0 && r >= l.lateReel ? l.reelArtLate : l.reelArt[1];
    s.spriteId = mShort(110 + r);
    s.priority = l.reelPriority;
    for (int a = 0; a < 3 && l.reelBoxPositions; ++a) {
        s.origin[2 * a] = l.reelBoxPositions[(a * reels + r) * 2];
        s.origin[2 * a + 1] = l.reelBoxPositions[(a * reels + r) * 2 + 1];
    }
    s.flags = 128;
    for (int k = 0; k < 6; ++k)
        reel.window[k] = l.window[k];
}

} // namespace

tag_SLOTS_MACHINEINFO* buildMachineInfo(const SlotsMachine& m, const machineLayout& l)
{
    auto* info = new tag_SLOTS_MACHINEINFO{};
    setHeader(*info, m, l);
    setMeter(l);
    int reels = m.reelStrips ? m.reelCount : 0;
    try {
        info->reels = reels > 0 ? new tag_SLOTS_REELINFO[size_t(reels)]{} : nullptr;
        info->nReels = reels;
        for (int r = 0; r < reels; ++r) {
            tag_SLOTS_REELINFO& reel = info->reels[r];
            int count = m.reelNodeCounts ? m.reelNodeCounts[r] : 0;
            count = std::clamp(count, 0, std::min<int>(m.reelCapacity, kMaxLayoutStops));
            setReelHead(reel, l, r, reels);
            reel.startStop = mShort(count > 0 ? slotsRand(unsigned(count)) : 0);
            fillStops(reel, m, l, r, count);
        }
    } catch (...) {
        SlotsMachine::DeleteMachineInfo(info);
        throw;
    }
    // A family's start rule redraws a start while its picture shows what the
    // family keeps off the opening screen; strips always have clean starts,
    // the bound only guards against a strip that has none.
    for (int r = 0; l.redraw && r < reels; ++r) {
        tag_SLOTS_REELINFO& reel = info->reels[r];
        for (int tries = 0; reel.nStops > 0 && tries < 10000; ++tries) {
            int s = reel.startStop;
            if (!l.redraw(r, m.getReelSymbol(r, s - 1), m.getReelSymbol(r, s), m.getReelSymbol(r, s + 1)))
                break;
            reel.startStop = mShort(slotsRand(unsigned(reel.nStops)));
        }
    }
    return info;
}

} // namespace QV_SERVER_NS
