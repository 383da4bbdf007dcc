// Shared between the archive reader and the archive writer.
#pragma once

#include "mThing.h"

namespace Qor {

// Drops the reference an archive slot or a writer's source holds, whatever
// kind of object it is; anything else (a raw payload's memory stream) is
// deleted.
void releaseArchiveObject(mThing* object);

} // namespace Qor
