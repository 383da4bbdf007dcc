// What a session's machine display keeps besides the session's own fields:
// the client sprites, the reels, the timers, the sounds and the open
// archives, and the dialogs open. The session owns one set and frees it, with all it still holds, when it ends,
// so nothing of one session's display reaches the next. Code that may run
// outside a session finds no parts (currentParts() is null) and does nothing.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Qor {
class mDialog2;
class mSoundStream;
class mSprite;
} // namespace Qor

namespace slotsClientNS {

class LobbySoundTimer;
class LobbyBumpSoundTimer;
class CSlotSprite;
class CReel;
class CIdleDisp;
class CSpriteMover;
class CSlotSuitcase;
class CCoinSprite;
class CProgressiveBar;
class payLines;
struct builtinCaches;
struct dialogHooks;
struct clientNavigation;
struct tag_SoundSync;

// The display offset the client sprites are drawn at.
struct spriteOffset {
    int32_t x = 0, y = 0;
};

// Where the machine stood, by window height: the last vertical offset it had
// at each height it was shown at, and the height of its last placement. A
// switch and its revert bring it back to the offset it had before.
struct machinePlacement {
    int32_t machine = 0;
    int height = 0;
    std::vector<std::pair<int, short>> offsets; // height, offset
    // Set while the machine goes back to an offset it had: taken as it is,
    // not fitted to the window again (that could move it elsewhere than it
    // stood).
    bool restoring = false;
    // The offset kept for a height, null when it never stood there.
    short* at(int h)
    {
        for (auto& [kept, y] : offsets)
            if (kept == h)
                return &y;
        return nullptr;
    }
    void record(int32_t id, int h, short y)
    {
        if (id != machine)
            offsets.clear();
        machine = id;
        height = h;
        if (short* kept = at(h))
            *kept = y;
        else
            offsets.emplace_back(h, y);
    }
};

// The line, tag and value sprites a machine's own script supplies for its
// pay-line display (by first id), and the archive its value pictures are
// cut from; none while the script supplies none.
struct PaylineSprites {
    int32_t firstLine = 0, firstTag = 0, firstValue = 0;
    int32_t archive = 0, firstEntry = 0, imageOffset = 0, perPicture = 0;
    void SetBitmap(Qor::mSprite* sprite, int value, char art) const;
    void clear() { *this = PaylineSprites(); }
};

struct sessionParts {
    sessionParts();
    // Frees the navigation, then what is left (clear()).
    ~sessionParts();
    sessionParts(sessionParts const&) = delete;
    sessionParts& operator=(sessionParts const&) = delete;

    // Frees everything held: what the script's built-ins made, the dialogs
    // still open, the coins, the movers, the reels, the main meter, the
    // pay-line display, the sprites, the timers, the ambient sound, the
    // sound tracks and the archives, in that order.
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
    // Where the machine stood at each window height it was shown at.
    machinePlacement placed;
    char reloadArt = 0;
    int32_t reloadRez = 0;
    // Whether the number displays show a lone 0 (the script's choice; a new
    // machine's hide it).
    bool showZero = false;
    // The built reels, an array ended by a null, null while none is built;
    // and how many of them spin.
    CReel** reels = nullptr;
    uint8_t nSpinning = 0;
    // Whether the reels tremble as they stop (a new machine's do), and the
    // volume of their spinning sound.
    bool trembleReel = true;
    uint8_t spinSoundVolume = 255;
    // Whether the pay lines take their tags from the four-line archive (the
    // script's choice; a new machine's take the plain one).
    bool wubrik4Payline = false;
    // The built machine's pay-line display (payLines.h), null while none is
    // built, and the sprites the machine's script supplies for it.
    payLines* paylines = nullptr;
    PaylineSprites paylineSprites;
    // The built machine's main progressive meter (progMeter.h), one of the
    // sprites; null when it has none.
    CProgressiveBar* progbar = nullptr;
    // The stops of the reels of the machine built before, while the same
    // machine is being built again.
    std::vector<int> keptStops;
    // The idle dispatcher of the short timers and the framework timers of
    // the long ones (idleTimers.h), made by the first timer set.
    std::unique_ptr<CIdleDisp> idle;
    // The coins of the shower under way, in the order made.
    std::vector<CCoinSprite*> coins;
    // The sprite movers under way (each owns itself).
    std::set<CSpriteMover*> movers;
    // The open archives by id, and the base names the script gave ids.
    std::map<short, CSlotSuitcase*> suitcases;
    std::map<int, std::string> suitcaseNames;
    // The data folder of the pack the last machine was built from; empty
    // before the first.
    std::string builtPack;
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
    // The sound tracks of the animation streams, a list in the order made.
    tag_SoundSync* syncHead = nullptr;
    // What the script's built-ins keep (builtinCaches.h); never null.
    std::unique_ptr<builtinCaches> caches;
    // The open dialogs, one at most of each class, in the order they opened
    // (openDialog() and the others below).
    std::vector<std::pair<std::type_index, Qor::mDialog2*>> dialogs;
    // How many counted dialogs are open (dialogCommon.h), the full-screen
    // background behind the large dialogs, how many hover buttons exist and
    // whether one holds the pointer.
    int32_t dialogCount = 0;
    Qor::mSprite* background = nullptr;
    int hoverButtons = 0;
    bool hovering = false;
    // The calls the dialogs make into the drawing parts (dialogCommon.h);
    // never null.
    std::unique_ptr<dialogHooks> hooks;
    // The session's navigation strip, panel and map (nav/navigation.h),
    // made with the client object and kept from machine to machine (clear()
    // leaves it); null in a session without one.
    std::unique_ptr<clientNavigation> navigation;
};

// Deletes the coins of the shower under way.
void deleteCoins(sessionParts& p);

// The running session's parts; null while no session runs.
sessionParts* currentParts();
// The running session's parts, for code that only runs inside a session;
// reaching them without one is a fault of the caller and throws.
sessionParts& parts();

// The running session's open dialog of a class: null while none is open or
// no session runs.
Qor::mDialog2* openDialogOf(std::type_info const& kind);
// Records the dialog of a class just opened, in the session's parts given
// or the running session's; dialogs open only inside a session (throws
// without one).
void recordOpenDialog(std::type_info const& kind, Qor::mDialog2* dlg);
void recordOpenDialog(sessionParts& p, std::type_info const& kind, Qor::mDialog2* dlg);
// Forgets the dialog if it is the one recorded for its class (in the parts
// given, or the running session's); says whether it was.
bool forgetOpenDialog(std::type_info const& kind, Qor::mDialog2 const* dlg);
bool forgetOpenDialog(sessionParts& p, std::type_info const& kind, Qor::mDialog2 const* dlg);

template <class D>
D* openDialog()
{
    return static_cast<D*>(openDialogOf(typeid(D)));
}
template <class D>
void recordOpenDialog(D* dlg)
{
    recordOpenDialog(typeid(D), dlg);
}
template <class D>
bool forgetOpenDialog(D const* dlg)
{
    return forgetOpenDialog(typeid(D), dlg);
}
template <class D>
void recordOpenDialog(sessionParts& p, D* dlg)
{
    recordOpenDialog(p, typeid(D), dlg);
}
template <class D>
bool forgetOpenDialog(sessionParts& p, D const* dlg)
{
    return forgetOpenDialog(p, typeid(D), dlg);
}

} // namespace slotsClientNS
