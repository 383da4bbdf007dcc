// Freeing what the script's built-ins still hold when their session ends.
#include "builtinCaches.h"

#include <mPopup.h>

#include <utility>

#include "animBuiltins.h"
#include "builtinGroups.h"
#include "fader.h"

namespace slotsClientNS {

// The free functions below reach the running session's record, as the
// built-ins do: a record that is not the running one is left alone.
void freeBuiltinCaches(builtinCaches& b)
{
    if (currentCaches() != &b)
        return;
    CancelSpriteFader();
    delete std::exchange(b.menu, nullptr);
    FreeAnimators();
    FreeAnimSprites();
    DeleteAllTranslucentLayers();
    FreeLayers();
}

} // namespace slotsClientNS
