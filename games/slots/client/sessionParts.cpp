// The session's display parts: freeing them when the session ends, and
// reaching the running session's.
#include "sessionParts.h"

#include <algorithm>
#include <utility>

#include <mDialog2.h>
#include <mSprite.h>

#include "builtinCaches.h"
#include "clientSound.h"
#include "coinShower.h"
#include "dialogCommon.h"
#include "idleTimers.h"
#include "navigation.h"
#include "payLines.h"
#include "progMeter.h"
#include "reel.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "slotsSession.h"

namespace slotsClientNS {

// Both pointers are filled before other code can use the parts: caches() dereferences its pointer
// without a check, and clear() empties the cache object instead of dropping it.
sessionParts::sessionParts() : caches(std::make_unique<builtinCaches>()), hooks(defaultDialogHooks()) {}

sessionParts::~sessionParts()
{
    // clear() leaves the navigation alone, so it is released here, while the sprites, timers and
    // sounds are still in place.
    navigation.reset();
    clear();
}

// Each kind is taken off its list before it is deleted: a part deleted here
// may delete others of its kind (a sprite its shadow), and those look for
// themselves in the running session's lists, which may be these.
void sessionParts::clear()
{
    if (caches) {
        // The object stays and only its contents start over, so a pointer got earlier from
        // currentCaches() still points at the same object.
        freeBuiltinCaches(*caches);
        *caches = builtinCaches{};
    }
    // The newest first: one opened over another may still reach it as it
    // closes.
    while (!dialogs.empty()) {
        Qor::mDialog2* d = dialogs.back().second;
        dialogs.pop_back();
        delete d;
    }
    // exchange() makes the member null before the destructor runs, so code reached from there
    // finds no background.
    delete std::exchange(background, nullptr);
    hovering = false;
    deleteCoins(*this);
    // begin() is read anew on each pass, so no iterator is held over a delete that may change the
    // set.
    while (!movers.empty()) {
        CSpriteMover* m = *movers.begin();
        movers.erase(movers.begin());
        delete m;
    }
    // The member is cleared first; the local pointer then walks the array up to its null entry,
    // which must therefore be there.
    if (CReel** r = reels) {
        reels = nullptr;
        for (int i = 0; r[i]; ++i)
            delete r[i];
        delete[] r;
    }
    nSpinning = 0;
    // The meter is also one of the sprites: its entry has to be gone from the map before the loop
    // below, or it would be deleted twice.
    delete std::exchange(progbar, nullptr);
    delete std::exchange(paylines, nullptr);
    paylineSprites.clear();
    while (!sprites.empty()) {
        CSlotSprite* s = sprites.begin()->second;
        sprites.erase(sprites.begin());
        delete s;
    }
    idle.reset();
    stopLobbySound(*this);
    // Only the pointer is dropped here; the archive itself is deleted with the other suitcases
    // below.
    lobbyAudioSC = nullptr;
    sndIdList.clear();
    backgroundSndId = 0;
    while (tag_SoundSync* r = syncHead) {
        // The next link is read before the record that holds it is freed.
        syncHead = r->next;
        freeSyncStruct(r);
    }
    while (!suitcases.empty()) {
        CSlotSuitcase* sc = suitcases.begin()->second;
        suitcases.erase(suitcases.begin());
        delete sc;
    }
    suitcaseNames.clear();
}

void deleteCoins(sessionParts& p)
{
    // The list is already empty while the coins are deleted. The loop runs over this fixed copy,
    // so one coin's destructor must not delete another.
    std::vector<CCoinSprite*> gone;
    gone.swap(p.coins);
    for (CCoinSprite* c : gone)
        delete c;
}

sessionParts* currentParts()
{
    SlotsSession* s = currentSession();
    return s ? &s->parts : nullptr;
}

sessionParts& parts()
{
    return session().parts;
}

builtinCaches* currentCaches()
{
    sessionParts* p = currentParts();
    return p ? p->caches.get() : nullptr;
}

builtinCaches& caches()
{
    return *parts().caches;
}

namespace {

auto findDialog(sessionParts& p, std::type_info const& kind)
{
    // The match is on the exact class: a dialog recorded under a derived class is not found under
    // its base.
    return std::find_if(p.dialogs.begin(), p.dialogs.end(),
                        [&](auto const& d) { return d.first == std::type_index(kind); });
}

} // namespace

Qor::mDialog2* openDialogOf(std::type_info const& kind)
{
    sessionParts* p = currentParts();
    if (!p)
        return nullptr;
    auto it = findDialog(*p, kind);
    return it == p->dialogs.end() ? nullptr : it->second;
}

void recordOpenDialog(std::type_info const& kind, Qor::mDialog2* dlg)
{
    recordOpenDialog(parts(), kind, dlg);
}

void recordOpenDialog(sessionParts& p, std::type_info const& kind, Qor::mDialog2* dlg)
{
    // An older dialog of the class is only taken off the list, not deleted, and a null dlg just
    // clears the entry. The new one goes to the back: with A and B open, recording A again leaves
    // B, A, so clear() deletes A first.
    auto it = findDialog(p, kind);
    if (it != p.dialogs.end())
        p.dialogs.erase(it);
    if (dlg)
        p.dialogs.emplace_back(kind, dlg);
}

bool forgetOpenDialog(std::type_info const& kind, Qor::mDialog2 const* dlg)
{
    sessionParts* p = currentParts();
    return p && forgetOpenDialog(*p, kind, dlg);
}

bool forgetOpenDialog(sessionParts& p, std::type_info const& kind, Qor::mDialog2 const* dlg)
{
    auto it = findDialog(p, kind);
    // The pointer must match too, so a dialog that closes late cannot remove the record of a newer
    // one of its class.
    if (it == p.dialogs.end() || it->second != dlg)
        return false;
    p.dialogs.erase(it);
    return true;
}

} // namespace slotsClientNS
