// The session's display parts: freeing them when the session ends, and
// reaching the running session's.
#include "sessionParts.h"

#include "clientSound.h"
#include "idleTimers.h"
#include "reel.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "slotsSession.h"

namespace slotsClientNS {

sessionParts::sessionParts() = default;

sessionParts::~sessionParts() { clear(); }

// Each kind is taken off its list before it is deleted: a part deleted here
// may delete others of its kind (a sprite its shadow), and those look for
// themselves in the running session's lists, which may be these.
void sessionParts::clear()
{
    while (!movers.empty()) {
        CSpriteMover* m = *movers.begin();
        movers.erase(movers.begin());
        delete m;
    }
    if (CReel** r = reels) {
        reels = nullptr;
        for (int i = 0; r[i]; ++i)
            delete r[i];
        delete[] r;
    }
    nSpinning = 0;
    while (!sprites.empty()) {
        CSlotSprite* s = sprites.begin()->second;
        sprites.erase(sprites.begin());
        delete s;
    }
    idle.reset();
    stopLobbySound(*this);
    lobbyAudioSC = nullptr;
    sndIdList.clear();
    backgroundSndId = 0;
    while (!suitcases.empty()) {
        CSlotSuitcase* sc = suitcases.begin()->second;
        suitcases.erase(suitcases.begin());
        delete sc;
    }
    suitcaseNames.clear();
}

sessionParts* currentParts()
{
    SlotsSession* s = currentSession();
    return s ? &s->parts : nullptr;
}

sessionParts& parts() { return session().parts; }

} // namespace slotsClientNS
