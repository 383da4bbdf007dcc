// Where the reels, pay lines, meters and coins plug into the machine
// build and the sprites. The machine set-up, reel alignment of sprites and
// texts, and the sprite built-ins ask this one interface. The reels answer
// here themselves (reelSeam.cpp), the pay-line display and the coins in
// payLines.cpp; the meters are built beside it (progMeter.h).
#pragma once

#include <cstdint>

#include "slotGeometry.h"
#include "slotsClientCodec.h"

namespace slotsClientNS {

struct SlotsSession;

class reelSeam {
public:
    virtual ~reelSeam() = default;

    // Set-up step 9: keep each of the session's reel's stop when the same
    // machine is built again.
    virtual void rememberStops(SlotsSession& session, int machineId);
    // Steps 11-12: hide every pay line, clear the pay-line sprite table, delete the coins.
    virtual void clearWins();
    // Steps 16-17: delete the session's reels and progressive meter.
    virtual void deleteReelsAndMeter(SlotsSession& session);
    // Step 24: the meters of the layout.
    virtual void buildMeters(tag_SLOTS_MACHINEINFO const& layout) { (void)layout; }
    // Step 25: the session's reels of the layout (after archive 1 is loaded).
    virtual void buildReels(SlotsSession& session, tag_SLOTS_MACHINEINFO const& layout);
    // Step 27 and every art or display change: the pay-line display.
    virtual void recreatePaylines(SlotsSession& session, char art, int rez);
    // Moves an existing pay-line display to its place; false without one.
    virtual bool setPaylineOrigin(mpoint<short> const& origin);
    // The first reel starts to spin: every pay line is hidden.
    virtual void hidePaylines();

    // A cell of the session's reel for AlignToReel: the cell's origin for
    // the letter and the reel window's size for the letter. False when the
    // reel does not exist.
    virtual bool cellBounds(SlotsSession const& session, int reel, int row, char art, mpoint<short>& cell,
                            msize<short>& window);
    // The session's first reel's display position and window height for the
    // letter; false without reels.
    virtual bool firstReel(SlotsSession const& session, char art, mpoint<short>& position, short& height);
    // Whether the session's first reel is hidden (menu buttons stay disabled
    // then).
    virtual bool firstReelHidden(SlotsSession const& session);
};

// The installed seam (never null: the empty default when none is set).
reelSeam& reels();

} // namespace slotsClientNS
