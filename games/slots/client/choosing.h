// How often the player may choose a machine or discard queued results, as
// the server counts it: the discards are kept past a session's end, like the
// machine shown last.
#pragma once

#include <cstdint>

#include "discardLog.h"

namespace slotsClientNS {

// The session's discards of queued results, counted as the server counts
// them (discardLog.h): every choosing sent is counted; a strip switch, a
// steer or a high-pay change asks first and flushes only when it may.
slotsvm::discardLog& sessionDiscards();
// Whether one more discard may be made now; counted when it may.
bool takeDiscard();
// Counts a discard made whatever the count.
void noteDiscard();
// Whether a machine's choosing stays within the count; past it the player
// is told, and the caller leaves everything as it was. The choosing itself
// is counted when it is sent (a choosing past the count is never sent).
bool machineChoosingAllowed();
// The machine whose layout came last in this program run (0: none), kept
// past a session's end. Coming back to it (the next session's first
// machine) is no new choosing: the server counts it as none either.
uint32_t& machineLastShown();
bool choosingIsReturn(uint32_t machineId);
// The title of the boxes that say a choosing was not made.
constexpr char kChoiceTitle[] = "Machine Choice";

} // namespace slotsClientNS
