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

namespace lobbyClientNS {
struct lobbyServices;
}

namespace slotsClientNS {

struct builtinCaches;
struct SlotsSession;
using lobbyClientNS::lobbyServices;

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

// The session's end: the pop-up menu, the button dialog, the translucent
// and composite layers (the script gives back its bitmaps and saved alpha
// maps as it ends, releaseScriptHandles).
void endScreenSessionBuiltins();
// The script's end: its handle of the button dialog, and what its handles
// of bitmaps and saved alpha maps still hold.
void releaseScriptHandles(slotsvm::ClientScript& c);
// Enables the magnifier buttons the session's script named (MagnifyArtwork)
// for the art at hand, or disables both.
void UpdateMagnify(SlotsSession& s, bool disableBoth);
// Opens help page `page` of the client's help in the lobby's help window
// (nothing without the lobby's services); page 0 (the contents) on the
// session's machine opens the machine's page of pays instead where there
// is one.
void LaunchHelpDlgIndex(SlotsSession const& s, lobbyServices const* services, int page);

// Deletes every composite layer registered in the caches (the translucent
// layers over them first) at the end of the game; without the caches, the
// running session's.
void FreeLayers(builtinCaches& b);
void FreeLayers();
// Deletes every translucent layer listed in the caches (the session's end);
// without the caches, the running session's.
void DeleteAllTranslucentLayers(builtinCaches& b);
void DeleteAllTranslucentLayers();

} // namespace slotsClientNS
