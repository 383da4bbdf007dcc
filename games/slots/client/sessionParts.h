// What a session's machine display keeps besides the session's own fields:
// the client sprites, the reels, the timers, the sounds and the open
// archives. The
// session owns one set and frees it, with all it still holds, when it ends,
// so nothing of one session's display reaches the next. Code that may run
// outside a session finds no parts (currentParts() is null) and does nothing.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Qor {
class mSoundStream;
}

namespace slotsClientNS {

class LobbySoundTimer;
class LobbyBumpSoundTimer;
class CSlotSprite;
class CReel;
class CIdleDisp;
class CSpriteMover;
class CSlotSuitcase;

// The display offset the client sprites are drawn at.
struct spriteOffset {
    int32_t x = 0, y = 0;
};

struct sessionParts {
    sessionParts();
    // Frees what is left (clear()).
    ~sessionParts();
    sessionParts(sessionParts const&) = delete;
    sessionParts& operator=(sessionParts const&) = delete;

    // Frees everything held: the movers, the sprites, the reels, the timers,
    // the ambient sound and the archives, in that order.
    void clear();

    // The client sprites by id, the ids of the four edge sprites, the
    // display offset and its last change, and the art letter and display
    // size a reload brings (for the sprites made while it runs).
    std::map<short, CSlotSprite*> sprites;
    // Whether the session made a sprite yet: until then there is no machine
    // display to move, reload or keep clear of.
    bool spritesMade = false;
    short spidTopmost = 0, spidBotmost = 0, spidLeftmost = 0, spidRightmost = 0;
    spriteOffset offset;
    spriteOffset lastOffsetDelta;
    char reloadArt = 0;
    int32_t reloadRez = 0;
    // The built reels, an array ended by a null, null while none is built;
    // and how many of them spin.
    CReel** reels = nullptr;
    uint8_t nSpinning = 0;
    // The stops of the reels of the machine built before, while the same
    // machine is being built again.
    std::vector<int> keptStops;
    // The idle dispatcher of the short timers and the framework timers of
    // the long ones (idleTimers.h), made by the first timer set.
    std::unique_ptr<CIdleDisp> idle;
    // The sprite movers under way (each owns itself).
    std::set<CSpriteMover*> movers;
    // The open archives by id, and the base names the script gave ids.
    std::map<short, CSlotSuitcase*> suitcases;
    std::map<int, std::string> suitcaseNames;
    // The client's sounds (clientSound.h): the ids of the sounds started,
    // the ambient loop's id, stream and timer, the archive of the bumps over
    // it (one of the open archives) and their timer, and whether the loop
    // plays.
    std::list<uint32_t> sndIdList;
    uint32_t backgroundSndId = 0;
    Qor::mSoundStream* mAmbientSoundStream = nullptr;
    LobbySoundTimer* lobbySoundTimer = nullptr;
    CSlotSuitcase* lobbyAudioSC = nullptr;
    LobbyBumpSoundTimer* lobbyBumpSoundTimer = nullptr;
    bool AmbientStarted = false;
};

// The running session's parts; null while no session runs.
sessionParts* currentParts();
// The running session's parts, for code that only runs inside a session;
// reaching them without one is a fault of the caller and throws.
sessionParts& parts();

} // namespace slotsClientNS
