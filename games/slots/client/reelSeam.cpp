// The reels' side of the machine set-up: the stops kept when the same
// machine is built again, building and deleting the reels, and the reel
// windows other parts align to.
#include "reelSeam.h"

#include <vector>

#include "reel.h"
#include "reelGeometry.h"
#include "sessionParts.h"
#include "sessionSeams.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Carries a machine's reels through a rebuild and answers where they are. rememberStops saves the
// stop indices and has to run while the old reels still exist; buildReels deletes those, starts
// the new ones at the saved stops and then empties the saved list. The other functions read the
// session's reel list and return false or zero when the reel they ask about is missing.
void reelSeam::rememberStops(SlotsSession& session, int machineId)
{
    std::vector<int>& kept = session.parts.keptStops;
    kept.clear();
    tag_SLOTS_MACHINEINFO_LOC const* layout = session.machinfo();
    if (!layout || layout->MachineID != machineId || !CReel::list(session))
        return;
    int old = layout->nReels ? *layout->nReels : 0;
    // The reel list has no gaps, so position i in kept is also reel number i, which buildReels
    // relies on.
    for (int i = 0; i < old; ++i)
        if (CReel* r = CReel::at(session, i))
            kept.push_back(r->indexOf(r->m_pCurrent));
}

void reelSeam::deleteReelsAndMeter(SlotsSession& session)
{
    CReel::DeleteAll(session);
}

void reelSeam::buildReels(SlotsSession& session, tag_SLOTS_MACHINEINFO const& layout)
{
    CReel::DeleteAll(session);
    session.parts.trembleReel = true;
    int n = layout.reels ? std::max<int>(0, layout.nReels) : 0;
    // Reel indices are 8-bit.
    n = std::min(n, 255);
    std::vector<int>& kept = session.parts.keptStops;
    // The extra slot and the zeroing parentheses end the list with a null, which CReel::count and
    // CReel::at walk to. Five reels take six slots, and the list stays ended while the reels are
    // still being added.
    CReel** list = session.parts.reels = new CReel*[size_t(n) + 1]();
    for (int i = 0; i < n; ++i) {
        // Worked on as a copy, because the start stop may be replaced and the layout is const.
        tag_SLOTS_REELINFO info = layout.reels[i];
        if (size_t(i) < kept.size())
            info.startStop = short(kept[size_t(i)]);
        list[i] = new CReel(session, info, static_cast<unsigned char>(i));
    }
    kept.clear();
}

bool reelSeam::cellBounds(SlotsSession const& session, int reel, int row, char art, mpoint<short>& cell,
                          msize<short>& window)
{
    CReel* r = CReel::at(session, reel);
    if (!r)
        return false;
    tag_SLOTS_SPRITEINFO info{};
    r->GetSymbolBounds(row, info);
    // The origins lie as x, y pairs, one pair per art: index 2 reads elements 4 and 5.
    int i = artIndex(resolveArt(art));
    cell = mpoint<short>(info.origin[2 * i], info.origin[2 * i + 1]);
    window = *r->GetReelSize(art);
    return true;
}

bool reelSeam::firstReel(SlotsSession const& session, char art, mpoint<short>& position, short& height)
{
    CReel* r = CReel::at(session, 0);
    if (!r)
        return false;
    position = r->getPosition();
    height = r->GetReelSize(art)->height;
    return true;
}

bool reelSeam::firstReelHidden(SlotsSession const& session)
{
    CReel* r = CReel::at(session, 0);
    return r && (r->m_status & ssHidden);
}

bool sessionSeams::reelsSpinning()
{
    SlotsSession const* session = currentSession();
    return session && CReel::spinningCount(*session) != 0;
}

int reelCount(SlotsSession const& session)
{
    return CReel::count(session);
}

bool reelWindow(SlotsSession const& session, int reel, char art, int rez, mpoint<short>& origin, msize<short>& window)
{
    CReel* r = CReel::at(session, reel);
    if (!r)
        return false;
    origin = r->GetOrigin(art, rez);
    window = *r->GetReelSize(art);
    return true;
}

} // namespace slotsClientNS
