// Shared between the archive reader and the archive writer.
#pragma once

#include <vector>

#include "mThing.h"

namespace Qor {

struct tocEntry;

// Drops the reference an archive slot or a writer's source holds, through
// the kind its area registered; anything else (a raw payload's memory
// stream) is deleted.
void releaseArchiveObject(mThing* object);

// Runs the registered arranger over a writer's entries (nothing without one).
void arrangeArchiveEntries(std::vector<tocEntry>& entries);

} // namespace Qor
