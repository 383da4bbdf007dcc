// The built machine's reel windows as its layout placed them: where each
// reel stands for an art letter and display size and how large its window
// is. The pay lines, the number-on-symbol built-in and the coin shower's
// neighbours read them; they hold from one machine build to the next.
#pragma once

#include "slotGeometry.h"
#include "slotsClientCodec.h"

namespace slotsClientNS {

// Keeps the reels of a layout being built (at most 255).
void setReelFrames(tag_SLOTS_MACHINEINFO const& layout);
void clearReelFrames();
// The number of reels kept.
int reelCount();
// Reel `reel`'s origin for a letter (0: current) and display size code, and
// its window size for the letter; false when there is no such reel. The
// origin is the reel sprite's own when it is registered (scripts may have
// moved it), else the layout's.
bool reelWindow(int reel, char art, int rez, mpoint<short>& origin, msize<short>& size);

} // namespace slotsClientNS
