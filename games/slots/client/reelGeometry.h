// The reel windows as the pay-line display and other parts measure them:
// each reel's origin for an art letter and display size, its window size
// for the letter, and the three rows of a window (row 1 the top third, 0
// the middle, 2 the bottom).
#pragma once

#include "slotGeometry.h"

namespace slotsClientNS {

struct SlotsSession;

constexpr int kReelRows = 3;

// The number of the session's reels (0 without a built machine).
int reelCount(SlotsSession const& session);
// Reel `reel`'s origin for a letter (0: the current one) and display size
// code, and its window size for the letter; false without that reel.
bool reelWindow(SlotsSession const& session, int reel, char art, int rez, mpoint<short>& origin, msize<short>& window);

} // namespace slotsClientNS
