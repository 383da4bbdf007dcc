#include "machineLayout.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <vector>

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
    info.scriptLength = 0;
    info.scriptData = nullptr;
}

// The record's own meter rows: the family's rows with the amounts each
// meter starts from now, so that no record's meters change after it is
// built. The client's jackpot meter starts from the jackpot as it stands.
void setMeters(tag_SLOTS_MACHINEINFO& info, const machineLayout& l)
{
    if (!l.bars || l.nBars < 1)
        return;
    info.bars = new tag_SLOTS_PROGRESSIVEBARINFO[size_t(l.nBars)];
    info.nBars = l.nBars;
    std::copy(l.bars, l.bars + l.nBars, info.bars);
    for (int i = 0; l.barStartAmounts && i < l.nBars; ++i)
        info.bars[i].startAmount = mULong(l.barStartAmounts[i]);
    if (!l.meterMachine)
        return;
    info.bars[0].startAmount = jackpotField(jackpotValueNow(l.meterMachine));
    if (l.meterStartTime)
        info.bars[0].startTime = mLong(jackpotStartTimeOf(l.meterMachine));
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

// The plate over the reels that carries the machine's name lies in the
// machine's own archive (1), past every picture the layout names there, so
// that no picture a pack's machines share has to know whose it is. It spans
// the reels and stands on them, in the room above them, over the frame's
// trim but under nothing a player presses. Where a window shows the stop
// above its top row in part (three and a half rows of the first pack), the
// plate keeps a band of the frame above the window, 12 pixels at art '8':
// a stop cut at the window's edge then reads as the reel's, not as running
// on under the plate.
constexpr int16_t kTitlePlateId = 99, kTitlePlatePriority = 45;

// The part of the stop above the top row that a window of height h shows
// at rest, its stops h high each: the middle stop stands in the window's
// middle and those above it follow up to the window's top.
int cutStopAbove(int window, int stop)
{
    return stop > 0 && window > stop ? ((window - stop) >> 1) % stop : 0;
}

int16_t titlePlateEntry(const tag_SLOTS_MACHINEINFO& info, const machineLayout& l)
{
    int last = 0;
    for (int i = 0; l.sprites && i < l.nSprites; ++i)
        if (l.sprites[i].suitcase == 1)
            last = std::max<int>(last, l.sprites[i].entry);
    if (l.reelArt[0] == 1)
        last = std::max<int>({last, l.reelArt[1], l.lateReel >= 0 ? l.reelArtLate : 0});
    for (int r = 0; r < info.nReels; ++r)
        for (int i = 0; i < info.reels[r].nStops; ++i)
            last = std::max<int>(last, info.reels[r].stops[i].image);
    return int16_t(last + 1);
}

// False when some art size leaves no room above the reels for a plate.
bool titlePlate(const tag_SLOTS_MACHINEINFO& info, const machineLayout& l, tag_SLOTS_SPRITEINFO& s)
{
    s = {};
    s.suitcase = 1;
    s.entry = titlePlateEntry(info, l);
    s.spriteId = kTitlePlateId;
    s.priority = kTitlePlatePriority;
    s.flags = 0x1;
    static const int kScale[3] = {80, 100, 128}; // art '6', '8', '1' against '8', in hundredths
    for (int a = 0; a < 3; ++a) {
        int left = 0x7FFF, top = 0x7FFF;
        for (int r = 0; r < info.nReels; ++r) {
            const int16_t* at = l.reelBoxPositions + (a * info.nReels + r) * 2;
            left = std::min<int>(left, at[0]);
            top = std::min<int>(top, at[1]);
        }
        const bool cut = cutStopAbove(l.window[2 * a + 1], l.heights[a]) > 0;
        const int gap = (cut ? 12 : 2) * kScale[a] / 100;
        const int height = std::min(48 * kScale[a] / 100, top / 2 - 8 * kScale[a] / 100);
        if (height < 12 * kScale[a] / 100)
            return false;
        s.origin[2 * a] = int16_t(left);
        s.origin[2 * a + 1] = int16_t(top - height - gap);
    }
    return true;
}

// The machine's sprite rows and its title plate. The record never owns its
// sprite rows, so each machine's rows are kept here for the life of the
// process, one copy per distinct table.
void addTitlePlate(tag_SLOTS_MACHINEINFO& info, const machineLayout& l)
{
    tag_SLOTS_SPRITEINFO plate;
    if (info.nReels <= 0 || !l.reelBoxPositions || !titlePlate(info, l, plate))
        return;
    std::vector<tag_SLOTS_SPRITEINFO> rows(l.sprites, l.sprites + (l.sprites ? l.nSprites : 0));
    rows.push_back(plate);
    static std::map<uint32_t, std::list<std::vector<tag_SLOTS_SPRITEINFO>>> kept;
    std::list<std::vector<tag_SLOTS_SPRITEINFO>>& mine = kept[uint32_t(uint16_t(info.MachineID))];
    auto same = std::find_if(mine.begin(), mine.end(), [&rows](const std::vector<tag_SLOTS_SPRITEINFO>& v) {
        return v.size() == rows.size() && std::memcmp(v.data(), rows.data(), rows.size() * sizeof rows[0]) == 0;
    });
    if (same == mine.end())
        same = mine.insert(mine.end(), std::move(rows));
    info.sprites = same->data();
    info.nSprites = mShort(same->size());
}

} // namespace

tag_SLOTS_MACHINEINFO* buildMachineInfo(const SlotsMachine& m, const machineLayout& l)
{
    auto* info = new tag_SLOTS_MACHINEINFO{};
    setHeader(*info, m, l);
    int reels = m.reelStrips ? m.reelCount : 0;
    try {
        setMeters(*info, l);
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
        addTitlePlate(*info, l);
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
