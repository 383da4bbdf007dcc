// The animation-stream, animation-sprite and video built-ins of the client
// table. The module keeps each kind in a registry by its layer id so that
// it can free everything when a machine is replaced or the game ends. A
// script holds checked handles; a handle finds its object only while the
// object is still registered, so a handle kept past a free finds nothing.
// Animation sprites are named to the script by their ids (10000 on).
#pragma once

#include <cstdint>
#include <map>

#include "clientTable.h"

namespace Qor {
class mAnimStream2;
class mLayer;
class mSmk;
class mSprite;
} // namespace Qor

namespace slotsClientNS {

struct tag_SoundSync;

// Runs client built-in `index` when it is an animation or video built-in;
// false otherwise.
bool callAnimBuiltin(slotsvm::ClientScript& c, uint32_t index);
bool callVideoBuiltin(slotsvm::ClientScript& c, uint32_t index);

struct builtinCaches;

// Frees every stream registered in the caches as msaFree does, and the
// videos (before a new machine and at the end); without the caches, the
// running session's.
void FreeAnimators(builtinCaches& b);
void FreeAnimators();
// Deletes every registered animation sprite (at the end).
void FreeAnimSprites(builtinCaches& b);
void FreeAnimSprites();
// Deletes every registered video layer (with the streams).
void FreeVideos(builtinCaches& b);
// Unregisters and frees one stream or video of the caches, as msaFree and
// smkFree do; nothing for one they no longer hold.
void freeStream(builtinCaches& b, Qor::mAnimStream2* stream);
void freeVideo(builtinCaches& b, Qor::mSmk* video);

// Moves a layer: relative to where it is, or to a point of the current art
// that the display offset and the art translation place on the display.
void moveLayer(Qor::mLayer* layer, bool relative, int32_t x, int32_t y);
// Places a w x h layer centred between sprite L's right edge and sprite
// R's left edge, vertically centred on L; false without both sprites.
bool centerLayer(Qor::mLayer* layer, int32_t left, int32_t right, int32_t w, int32_t h);

} // namespace slotsClientNS
