// Video built-ins over the optional video plug-in, bound by their row
// names. Every one does nothing (answers 0) while the plug-in is absent.
#include <mApp.h>
#include <mError.h>
#include <mSmk.h>
#include <mStream.h>

#include <exception>
#include <string>

#include "animBuiltins.h"
#include "animHandles.h"
#include "builtinBinding.h"
#include "scriptSession.h"
#include "builtinCaches.h"
#include "slotSprite.h"
#include "soundBuiltins.h"

namespace slotsClientNS {

// Deletes only a video that is registered under its own id. For another pointer under that id, or
// none, it does nothing, so the registry never keeps a pointer to a deleted video.
void freeVideo(builtinCaches& b, Qor::mSmk* v)
{
    auto it = b.videos.find(v->getId());
    if (it == b.videos.end() || it->second != v)
        return;
    b.videos.erase(it);
    // The issued handle is keyed by the object's address, so it must go before a later object can
    // be made at the same address.
    forgetIssued(b, v);
    delete v;
}

namespace {

using slotsvm::ClientScript;
using slotsvm::HandleKind;

bool videoSupported()
{
    return Qor::mApp::app && (Qor::mApp::app->getCapFlags() & Qor::mApp::capVideoPlugin);
}

// Gives null for an absent plug-in and for a handle whose video is gone; callers test the pointer
// and need no other check.
Qor::mSmk* video(ClientScript& c, int word)
{
    if (!videoSupported())
        return nullptr;
    return registeredVideo(c, argWord(c, word));
}

void isSmkSupported(ClientScript& c)
{
    setResult(c, videoSupported() ? 1 : 0);
}

void smkLoad(ClientScript& c)
{
    // The answer is 0 from the start, so each early return below reports failure. An id already in
    // use is refused, because storing over it would lose the earlier video.
    setResult(c, 0);
    auto id = uint32_t(argWord(c, 2));
    std::string name;
    builtinCaches* b = cachesOf(c);
    if (!videoSupported() || !b || b->videos.count(id) || !acceptableScriptFile(c, 1, name))
        return;
    Qor::mSmk* v = nullptr;
    try {
        Qor::mInputFile file(name.c_str(), true);
        v = Qor::mSmk::create(file, id, clientDisplay(), Qor::mPoint<short>(0, 0), short(argWord(c, 3)));
    } catch (Qor::mError const&) {
        v = nullptr;
    } catch (std::exception const&) {
        v = nullptr;
    }
    if (!v)
        return;
    // The registry owns the video from here on; handles are looked up through it, so an
    // unregistered video could not be reached or freed.
    b->videos[id] = v;
    setResult(c, int32_t(issue(c, HandleKind::video, v)));
}

void smkFree(ClientScript& c)
{
    if (Qor::mSmk* v = video(c, 1))
        freeVideo(*cachesOf(c), v);
}

void smkPlay(ClientScript& c)
{
    if (Qor::mSmk* v = video(c, 1)) {
        v->setVisible(true);
        v->setPlaying(true);
    }
}

void smkStop(ClientScript& c)
{
    // Stopping leaves the video visible, whereas smkPlay both shows and starts it.
    if (Qor::mSmk* v = video(c, 1))
        v->setPlaying(false);
}

void smkIsPlaying(ClientScript& c)
{
    Qor::mSmk* v = video(c, 1);
    setResult(c, v && v->isPlaying() ? 1 : 0);
}

void smkGetLoopMode(ClientScript& c)
{
    Qor::mSmk* v = video(c, 1);
    setResult(c, v && v->getLoopMode() ? 1 : 0);
}

void smkSetLoopMode(ClientScript& c)
{
    Qor::mSmk* v = video(c, 1);
    int32_t mode = argWord(c, 2);
    // A mode other than 0 or 1 leaves the current one unchanged.
    if (v && (mode == 0 || mode == 1))
        v->setLoopMode(mode == 1);
}

void smkGetFrameCount(ClientScript& c)
{
    Qor::mSmk* v = video(c, 1);
    setResult(c, v ? v->getFrameCount() : 0);
}

void smkGotoFrame(ClientScript& c)
{
    Qor::mSmk* v = video(c, 1);
    setResult(c, v && v->gotoFrame(argWord(c, 2)) ? 1 : 0);
}

void smkGetCurFrame(ClientScript& c)
{
    Qor::mSmk* v = video(c, 1);
    setResult(c, v ? v->getCurFrame() : 0);
}

constexpr builtinBinding kVideoBuiltins[] = {
    {"isSmkSupported", isSmkSupported},
    {"smkLoad", smkLoad},
    {"smkFree", smkFree},
    {"smkPlay", smkPlay},
    {"smkStop", smkStop},
    {"smkIsPlaying", smkIsPlaying},
    {"smkGetLoopMode", smkGetLoopMode},
    {"smkSetLoopMode", smkSetLoopMode},
    {"smkGetFrameCount", smkGetFrameCount},
    {"smkGotoFrame", smkGotoFrame},
    {"smkGetCurFrame", smkGetCurFrame},
};

} // namespace

void FreeVideos(builtinCaches& b)
{
    // Takes the first entry afresh each time, since freeVideo erases it. The loop ends only
    // because smkLoad files each video under the id it was created with.
    while (!b.videos.empty())
        freeVideo(b, b.videos.begin()->second);
}

bool callVideoBuiltin(ClientScript& c, uint32_t index)
{
    static builtinTable const table = bindBuiltins(kVideoBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS
