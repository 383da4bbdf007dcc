// Where the reels, pay lines, meters and coins plug into the machine
// build and the sprites. The machine set-up, reel alignment of sprites and
// texts, and the sprite built-ins ask this one interface; by default there
// are no reels, no pay-line display, no meter and no coins, so each call
// does nothing and each question answers "none", except the pay lines and
// coins, which are the client's own. The reels part installs its own
// implementation.
#pragma once

#include <cstdint>

#include "slotGeometry.h"
#include "slotsClientCodec.h"

namespace slotsClientNS {

class reelSeam {
public:
    virtual ~reelSeam() = default;

    // Set-up step 9: keep each reel's stop when the same machine is built again.
    virtual void rememberStops(int machineId) { (void)machineId; }
    // Steps 11-12: hide every pay line, clear the pay-line sprite table,
    // delete the coins. The default acts on the client's own pay-line
    // display and coin shower (payLines.cpp), as do the two pay-line calls
    // below: an implementation that overrides them calls these too.
    virtual void clearWins();
    // Steps 16-17: delete the reels and the progressive meter.
    virtual void deleteReelsAndMeter() {}
    // Step 24: the meters of the layout.
    virtual void buildMeters(tag_SLOTS_MACHINEINFO const& layout) { (void)layout; }
    // Step 25: the reels of the layout (after archive 1 is loaded).
    virtual void buildReels(tag_SLOTS_MACHINEINFO const& layout) { (void)layout; }
    // Step 27 and every art or display change: the pay-line display.
    virtual void recreatePaylines(char art, int rez);
    // Moves an existing pay-line display to its place; false without one.
    virtual bool setPaylineOrigin(mpoint<short> const& origin);

    // A reel cell for AlignToReel: the cell's origin for the letter and the
    // reel window's size for the letter. False when the reel does not exist.
    virtual bool cellBounds(int reel, int row, char art, mpoint<short>& cell, msize<short>& window)
    {
        (void)reel; (void)row; (void)art; (void)cell; (void)window;
        return false;
    }
    // The first reel's display position and window height for the letter;
    // false without reels.
    virtual bool firstReel(char art, mpoint<short>& position, short& height)
    {
        (void)art; (void)position; (void)height;
        return false;
    }
    // Whether the first reel is hidden (menu buttons stay disabled then).
    virtual bool firstReelHidden() { return false; }
};

// The installed seam (never null: the empty default when none is set).
reelSeam& reels();
// Installs a seam (null restores the default); the caller keeps ownership.
void setReelSeam(reelSeam* s);

} // namespace slotsClientNS
