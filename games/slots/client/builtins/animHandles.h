// The handles the animation and video built-ins give scripts: one handle
// per object and script, kept while the object is registered, and the
// layers those handles name.
#pragma once

#include <cstdint>

#include "clientTable.h"

namespace Qor {
class mAnimStream2;
class mLayer;
class mSmk;
} // namespace Qor

namespace slotsClientNS {

struct builtinCaches;

// The script's handle of a registered stream or video (made on first use);
// 0 for a script that runs for no session.
uint32_t issue(slotsvm::ClientScript& c, slotsvm::HandleKind kind, void* object);
// The object goes: its handle is no longer handed out.
void forgetIssued(builtinCaches& b, void const* object);
// The registry's value equal to a handle's object, else null: a handle
// kept past a free finds nothing.
template <class Registry>
typename Registry::mapped_type registeredValue(Registry const& registry, void const* object)
{
    for (auto const& entry : registry)
        if (entry.second == object)
            return entry.second;
    return nullptr;
}

// The stream or video a handle names while it is registered with the
// script's session, else null.
Qor::mAnimStream2* registeredStream(slotsvm::ClientScript& c, int32_t handle);
Qor::mSmk* registeredVideo(slotsvm::ClientScript& c, int32_t handle);
// Either one's layer.
Qor::mLayer* mediaLayer(slotsvm::ClientScript& c, int32_t handle);
// Frees the stream or video a live handle names, as its own free built-in
// does; false when the handle names neither.
bool freeMedia(slotsvm::ClientScript& c, int32_t handle);

} // namespace slotsClientNS
