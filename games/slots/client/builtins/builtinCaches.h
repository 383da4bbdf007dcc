// What the script's built-ins keep for the session that runs them: the
// handles they gave out, the layers, streams, videos and animation sprites
// the script made, the pop-up menu, the magnifier buttons, the fader, the
// last mouse position and the jackpot line. The session owns one record
// (sessionParts::caches) and frees what it still holds when it ends, so a
// new session starts with an empty one.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Qor {
class mAnimStream2;
class mBitmap;
class mCompLayer;
class mLayer;
class mPopup;
class mSmk;
class mSprite;
} // namespace Qor

namespace slotsvm {
class ClientScript;
}

namespace slotsClientNS {

class CTranslucentLayer;
class spriteFader;
struct tag_SoundSync;

// The script's composite and translucent layers, with the handle each layer
// was given so that one layer keeps one handle.
struct layerRegistry {
    std::map<uint32_t, Qor::mCompLayer*> composites;
    std::vector<CTranslucentLayer*> translucent;
    std::map<Qor::mLayer*, uint32_t> handles;
};

// The handle a stream or video was given, and the script it was given to.
struct issuedHandle {
    slotsvm::ClientScript const* owner = nullptr;
    uint32_t handle = 0;
};

// The last mouse position the input handler saw (HitTest).
struct mousePosition {
    int x = 0, y = 0;
};

struct builtinCaches {
    // The bitmap handles the bitmap built-ins gave out, getbitmap's handle
    // of each bitmap, and the saved alpha maps.
    std::vector<uint32_t> bitmapHandles;
    std::map<Qor::mBitmap*, uint32_t> spriteBitmaps;
    std::vector<uint32_t> savedAlpha;
    layerRegistry layers;
    // The disk sounds each script holds, so that they go with its memory.
    std::map<slotsvm::ClientScript const*, std::vector<uint32_t>> diskSounds;
    // The handles given to streams and videos, by object.
    std::map<void const*, issuedHandle> issued;
    // The animation streams by layer id and the sound track of each; the
    // animation sprites by id and the id the next one gets; the videos by
    // layer id.
    std::map<uint32_t, Qor::mAnimStream2*> animStreams;
    std::map<Qor::mAnimStream2*, tag_SoundSync*> streamSyncs;
    std::map<uint16_t, Qor::mSprite*> animSprites;
    uint16_t nextAnimSpriteId = 10000;
    std::map<uint32_t, Qor::mSmk*> videos;
    // The pop-up menu while it shows, and the script's button dialog handle.
    Qor::mPopup* menu = nullptr;
    uint32_t dialogHandle = 0;
    // The magnifier buttons the script named (MagnifyArtwork), 0 for none.
    int32_t idMagnify = 0, idUnmagnify = 0;
    mousePosition mousePos;
    // The jackpot line: 0 for none, else its line number plus 1.
    int32_t lineWonJackpot = 0;
    // The fade under way; at most one runs.
    spriteFader* fader = nullptr;
};

// The running session's record; null while no session runs. The built-ins
// take their session's from the script they run in (scriptSession.h).
builtinCaches* currentCaches();
// The running session's record, for code that only runs inside a session;
// reaching it without one is a fault of the caller and throws.
builtinCaches& caches();

// Frees what a session's record still holds: the fade, the menu, the
// streams, videos and animation sprites, and the layers.
void freeBuiltinCaches(builtinCaches& b);

} // namespace slotsClientNS
