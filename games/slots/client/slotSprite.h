// The client sprite base's process-wide art letter, which the session keeps
// before any sprite exists: it points at the holding variable until a
// machine script binds it to its own word.
#pragma once

namespace slotsClientNS {

struct CSlotSprite {
    static char* g_artrez;
};

} // namespace slotsClientNS
