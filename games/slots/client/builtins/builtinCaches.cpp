// Freeing what the script's built-ins still hold when their session ends.
#include "builtinCaches.h"

#include <mPopup.h>

#include <utility>

#include "animBuiltins.h"
#include "builtinGroups.h"
#include "fader.h"
#include "scriptSession.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {
// The tag of a script that runs for a session: its address names the kind.
constexpr char kRunsForSession = 0;
} // namespace

void runInSession(slotsvm::ClientScript& c, SlotsSession* s)
{
    c.runFor(&kRunsForSession, s);
}

SlotsSession* sessionOf(slotsvm::ClientScript const& c)
{
    return static_cast<SlotsSession*>(c.runsFor(&kRunsForSession));
}

sessionParts* partsOf(slotsvm::ClientScript const& c)
{
    SlotsSession* s = sessionOf(c);
    return s ? &s->parts : nullptr;
}

builtinCaches* cachesOf(slotsvm::ClientScript const& c)
{
    sessionParts* p = partsOf(c);
    return p ? p->caches.get() : nullptr;
}

tag_SLOTS_USERINFO_LOC* userinfoOf(slotsvm::ClientScript const& c)
{
    SlotsSession* s = sessionOf(c);
    return s ? &s->userinfo : nullptr;
}

tag_SLOTS_MACHINEINFO_LOC* machinfoOf(slotsvm::ClientScript const& c)
{
    SlotsSession* s = sessionOf(c);
    return s ? s->machinfo() : nullptr;
}

// What the record holds is freed whether or not its session is the running
// one: a session a tool or test held for a while ends after it let go.
void freeBuiltinCaches(builtinCaches& b)
{
    CancelSpriteFader(b);
    delete std::exchange(b.menu, nullptr);
    FreeAnimators(b);
    FreeAnimSprites(b);
    DeleteAllTranslucentLayers(b);
    FreeLayers(b);
}

} // namespace slotsClientNS
