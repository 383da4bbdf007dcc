// The reel windows of the built machine.
#include "reelGeometry.h"

#include <vector>

#include "slotSprite.h"

namespace slotsClientNS {

namespace {

// Keeps one frame per reel, copied out of a machine layout, so that reel windows can be measured
// later without that layout. setReelFrames replaces the whole set and clearReelFrames empties it.
// reelCount and reelWindow read the same function-local list, so they report no reels until it has
// been filled.
struct reelFrame {
    short spriteId = 0;
    mpoint<short> origin[3];
    msize<short> window[3];
};

std::vector<reelFrame>& frames()
{
    static std::vector<reelFrame> kept;
    return kept;
}

constexpr int kMostReels = 255;

} // namespace

void setReelFrames(tag_SLOTS_MACHINEINFO const& layout)
{
    auto& f = frames();
    f.clear();
    for (int i = 0; i < layout.nReels && i < kMostReels && layout.reels; ++i) {
        tag_SLOTS_REELINFO const& r = layout.reels[i];
        reelFrame k;
        k.spriteId = r.sprite.spriteId;
        for (int a = 0; a < 3; ++a) {
            k.origin[a] = mpoint<short>(r.sprite.origin[2 * a], r.sprite.origin[2 * a + 1]);
            k.window[a] = msize<short>(r.window[2 * a], r.window[2 * a + 1]);
        }
        f.push_back(k);
    }
}

void clearReelFrames() { frames().clear(); }

int reelCount() { return int(frames().size()); }

bool reelWindow(int reel, char art, int rez, mpoint<short>& origin, msize<short>& size)
{
    auto const& f = frames();
    if (reel < 0 || reel >= int(f.size()))
        return false;
    // Resolved once, so that size and origin belong to the same art. The origin of a sprite found
    // under the frame's id wins; the stored one is only the fallback.
    int letter = resolveArt(art);
    reelFrame const& k = f[size_t(reel)];
    size = k.window[artIndex(letter)];
    if (CSlotSprite const* s = CSlotSprite::Find(k.spriteId)) {
        origin = s->GetOrigin(char(letter), rez);
    } else {
        origin = k.origin[artIndex(letter)];
        TranslatePosition(origin, char(letter), rez);
    }
    return true;
}

} // namespace slotsClientNS
