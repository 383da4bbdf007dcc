// The client built-in groups of builtins/: layers, bitmaps and archives,
// the display, and the session with its dialogs. Each call answers false
// for an index that is not its own; the session's dispatch asks each in
// turn.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "clientTable.h"

namespace Qor {
class mLayer;
}

namespace slotsClientNS {

bool callLayerBuiltin(slotsvm::ClientScript& c, uint32_t index);
bool callBitmapBuiltin(slotsvm::ClientScript& c, uint32_t index);
bool callDisplayBuiltin(slotsvm::ClientScript& c, uint32_t index);
bool callSessionBuiltin(slotsvm::ClientScript& c, uint32_t index);
// The four groups above in turn.
bool callScreenSessionBuiltin(slotsvm::ClientScript& c, uint32_t index);

// The layer a script handle names, or null: the handle must be live and its
// layer still one the script may reach (a registered composite layer, a
// listed translucent layer, a layer below one of them, or a registered
// animation stream or video).
Qor::mLayer* scriptLayer(slotsvm::ClientScript& c, int32_t handle);

// The NUL-terminated text at a script address; false when the address is
// outside script memory or no NUL ends the text within its block.
inline bool stringAt(slotsvm::ClientScript& c, uint32_t address, std::string& out)
{
    slotsvm::Ref r = c.vm.toLocal(address);
    std::size_t room = r.room();
    std::uint8_t const* p = r.span(room);
    if (!p || room == 0)
        return false;
    void const* end = std::memchr(p, 0, room);
    if (!end)
        return false;
    out.assign(reinterpret_cast<char const*>(p), static_cast<std::uint8_t const*>(end) - p);
    return true;
}

// Gives back what the script's handles of bitmaps and saved alpha maps
// still hold (the script's end).
void releaseBitmapHandles(slotsvm::ClientScript& c);

// The session's end: the pop-up menu, the button dialog, the script's
// bitmaps and saved alpha maps, the translucent and composite layers.
void endScreenSessionBuiltins();
// Enables the magnifier buttons the script named (MagnifyArtwork) for the
// art at hand, or disables both.
void UpdateMagnify(bool disableBoth);
// Opens help page `page` in the lobby's help window.
// Opens help page `page` of the client's help; page 0 (the contents) on a
// machine opens the machine's page of pays instead where there is one.
void LaunchHelpDlgIndex(int page);

// Deletes every registered composite layer (the translucent layers over
// them first) at the end of the game.
void FreeLayers();
// Deletes every listed translucent layer (the session's end).
void DeleteAllTranslucentLayers();
// Forgets a translucent layer deleted elsewhere.
void RemoveTranslucentLayer(Qor::mLayer* layer);

} // namespace slotsClientNS
