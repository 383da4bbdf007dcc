// Sound built-ins, bound by their row names.
#include "soundBuiltins.h"

#include <mApp.h>
#include <mError.h>
#include <mSoundMgr.h>
#include <mSoundObj.h>

#include <algorithm>
#include <map>
#include <vector>

#include "builtinBinding.h"
#include "scriptSession.h"
#include "builtinCaches.h"
#include "clientSound.h"
#include "scriptFormat.h"
#include "scriptLibrary.h"
#include "slotSuitcase.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;
using slotsvm::HandleKind;

// Whether the player of the script's session has sound effects on; off
// without a session.
bool effectsOn(ClientScript& c)
{
    tag_SLOTS_USERINFO_LOC const* u = userinfoOf(c);
    return u && (uint16_t(u->soundFlags) & soundEffectsOn) != 0;
}
Qor::mSoundMgr* manager()
{
    return Qor::mApp::sound;
}

// An entry number as the archive reads it; out-of-range entries name none.
bool entryOf(int32_t word, short& entry)
{
    // The range is tested before narrowing, because a plain cast would wrap: 65537 would become
    // entry 1 and play an unrelated sound. On refusal `entry` keeps its old value.
    if (word < -32768 || word > 32767)
        return false;
    entry = short(word);
    return true;
}

// One archive sound to play. `entry` stays 32 bits wide so that entryOf can still refuse it, while
// `archive` is already narrowed by the caller. A `repeat` of 0 returns the sound id at once;
// another value puts the script to sleep and gives 0.
struct playRequest {
    short archive = 0;
    int32_t entry = 0;
    bool loop = false;
    int32_t repeat = 0;
};

// The sounds the script's session started stop, but for the ambient loop.
void stopSounds(ClientScript const& c)
{
    if (SlotsSession* session = sessionOf(c))
        ClientSoundMgr::StopAllSoundsExceptAmbient(*session);
}

// Plays an archive sound; the sound id, or 0 when nothing plays or the
// caller sleeps through the repeats.
int32_t playArchiveSound(ClientScript& c, playRequest const& r, Qor::mSndPlayParms* parms)
{
    // With effects off, a plain sound ends here, but a repeated one goes on: its duration is still
    // needed below, so that the script's timing does not depend on the player's sound setting.
    if (r.repeat == 0 && !effectsOn(c))
        return 0;
    short entry = 0;
    if (!entryOf(r.entry, entry))
        return 0;
    SlotsSession* session = sessionOf(c);
    if (!session)
        return 0;
    unsigned int id = 0;
    Qor::mSoundEffect* sound = playSound(*session, r.archive, entry, r.loop, effectsOn(c), &id, parms);
    if (!sound)
        return int32_t(id);
    // The reference from playSound is given back on both paths, and on the repeat path only after
    // the duration has been read.
    if (r.repeat == 0) {
        sound->release();
        return int32_t(id);
    }
    // The product is taken in 64 bits and clamped, so a large repeat count cannot wrap to a short
    // sleep, and a negative one sleeps for 0. Three repeats of a sound with duration 2000 sleep
    // 6000.
    int64_t wait = int64_t(r.repeat) * sound->getDuration();
    sound->release();
    c.vm.RTSleep(uint32_t(std::clamp<int64_t>(wait, 0, 0x7FFFFFFF)));
    return 0;
}

// The array form: word 0 asks to stop the other sounds first, then come archive, entry, loop and
// repeat. An array of one word only stops sounds. The sound id is dropped, so the script gets no
// result from this form.
void PlaySound(ClientScript& c)
{
    std::vector<int32_t> a;
    if (!c.argumentArray(a) || a.empty())
        return;
    if (a[0] != 0)
        stopSounds(c);
    if (a.size() < 2)
        return;
    // Words the script left out read as 0, so {1, 59, 7} stops the others and plays entry 7 of
    // archive 59 without loop or repeat.
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : 0; };
    playArchiveSound(c, {short(a[1]), at(2), at(3) != 0, at(4)}, nullptr);
}

// The list form differs from PlaySound: just bit 0 of the first word asks for the stop (2 does
// not), the entry is required, a sixth word gives the volume, and the sound id is returned.
void play_sound(ClientScript& c)
{
    std::vector<int32_t> a;
    if (!c.argumentList(a) || a.empty())
        return;
    if (a[0] & 1)
        stopSounds(c);
    if (a.size() < 3) {
        setResult(c, 0);
        return;
    }
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : 0; };
    Qor::mSndPlayParms parms;
    parms.rate = 0;
    parms.pan = 0;
    // Without a sixth word the volume is 255; otherwise its low byte is used.
    parms.volume = a.size() > 5 ? uint8_t(a[5] & 0xFF) : 255;
    setResult(c, playArchiveSound(c, {short(a[1]), a[2], at(3) != 0, at(4)}, &parms));
}

void StopAllSounds(ClientScript& c)
{
    stopSounds(c);
}

// An id of 0 is what the play calls return when nothing plays, so it is ignored here. After the
// stop the session is told to drop the id as well.
void killSound(ClientScript& c)
{
    auto id = uint32_t(argWord(c, 1));
    if (!id || !manager())
        return;
    manager()->stop(id);
    if (SlotsSession* session = sessionOf(c))
        ClientSoundMgr::RemoveSoundId(*session, id);
}

void IsSoundPlaying(ClientScript& c)
{
    setResult(c, manager() && manager()->isSoundPlaying(uint32_t(argWord(c, 1))) ? 1 : 0);
}

// The script passes volume, pan and rate in words 2, 3 and 4. They go to the manager together, so
// a script that wants to change one must pass the other two again.
void ChangeSoundParam(ClientScript& c)
{
    auto id = uint32_t(argWord(c, 1));
    if (!manager() || !manager()->isSoundPlaying(id))
        return;
    Qor::mSndPlayParms parms;
    parms.rate = uint32_t(argWord(c, 4));
    // The low byte is read as signed, so 200 becomes -56. The volume below is clamped instead: 300
    // becomes 255 and -5 becomes 0.
    parms.pan = int8_t(uint8_t(argWord(c, 3) & 0xFF));
    parms.volume = uint8_t(std::clamp(argWord(c, 2), 0, 255));
    manager()->modify(id, parms);
}

// The result is set only once the sound has been loaded; on each earlier return the result is left
// as it was.
void GetSoundLength(ClientScript& c)
{
    short entry = 0;
    if (!entryOf(argWord(c, 2), entry))
        return;
    CSlotSuitcase* archive = nullptr;
    try {
        archive = CSlotSuitcase::Load(short(argWord(c, 1)), currentArtLetter());
    } catch (Qor::mError const&) {
        return;
    }
    Qor::mSoundEffect* sound = archive ? archive->loadSound(entry, true) : nullptr;
    if (!sound)
        return;
    setResult(c, sound->getDuration());
    sound->release();
}

// The id given here marks the ambient sound, the one stopSounds leaves playing.
void IndicateBackgroundSound(ClientScript& c)
{
    if (SlotsSession* session = sessionOf(c))
        ClientSoundMgr::SetBackgroundSoundId(*session, uint32_t(argWord(c, 1)));
}

void loaddisksound(ClientScript& c)
{
    // Failure is the result from the start, so each early return below reports 0; the handle
    // replaces it at the end.
    setResult(c, 0);
    std::string name;
    builtinCaches* b = cachesOf(c);
    if (!b || !manager() || !(manager()->flags & Qor::mSoundMgr::flagAvailable) || !acceptableScriptFile(c, 1, name))
        return;
    Qor::mSoundStream* stream = nullptr;
    try {
        stream = Qor::mSoundStream::create(name.c_str());
    } catch (Qor::mError const&) {
        stream = nullptr;
    }
    if (!stream)
        return;
    // The script gets a handle, never the pointer. The handle is also listed under this script, so
    // that freeDiskSounds can release streams the script did not free itself.
    uint32_t h = c.handles.add(HandleKind::soundStream, stream);
    b->diskSounds[&c].push_back(h);
    setResult(c, int32_t(h));
}

Qor::mSoundStream* diskSound(ClientScript& c, int word)
{
    return static_cast<Qor::mSoundStream*>(c.handles.find(uint32_t(argWord(c, word)), HandleKind::soundStream));
}

void playdisksound(ClientScript& c)
{
    Qor::mSoundStream* stream = diskSound(c, 1);
    if (!stream || !manager() || !effectsOn(c)) {
        setResult(c, 0);
        return;
    }
    setResult(c, int32_t(manager()->play(stream, (argWord(c, 2) & 1) != 0, false)));
}

void freedisksound(ClientScript& c)
{
    Qor::mSoundStream* stream = diskSound(c, 1);
    if (!stream)
        return;
    auto h = uint32_t(argWord(c, 1));
    // The handle leaves the table and the script's list before the stream is released, so that no
    // handle leads to a released stream and freeDiskSounds does not release it a second time.
    c.handles.remove(h);
    if (builtinCaches* b = cachesOf(c)) {
        auto& held = b->diskSounds[&c];
        held.erase(std::remove(held.begin(), held.end(), h), held.end());
    }
    stream->release();
}

constexpr builtinBinding kSoundBuiltins[] = {
    {"PlaySound", PlaySound},           {"play_sound", play_sound},
    {"StopAllSounds", StopAllSounds},   {"killSound", killSound},
    {"IsSoundPlaying", IsSoundPlaying}, {"ChangeSoundParam", ChangeSoundParam},
    {"GetSoundLength", GetSoundLength}, {"IndicateBackgroundSound", IndicateBackgroundSound},
    {"loaddisksound", loaddisksound},   {"playdisksound", playdisksound},
    {"freedisksound", freedisksound},
};

} // namespace

bool acceptableScriptFile(ClientScript& c, int word, std::string& name)
{
    return slotsvm::scriptString(c.vm.toLocal(uint32_t(argWord(c, word))), name) && slotsvm::isMachineFileName(name);
}

void freeDiskSounds(ClientScript& c)
{
    builtinCaches* b = cachesOf(c);
    if (!b)
        return;
    auto it = b->diskSounds.find(&c);
    if (it == b->diskSounds.end())
        return;
    for (uint32_t h : it->second) {
        // The stream must be looked up before its handle is removed, since afterwards the handle
        // no longer leads to it.
        auto* stream = static_cast<Qor::mSoundStream*>(c.handles.find(h, HandleKind::soundStream));
        c.handles.remove(h);
        if (stream)
            stream->release();
    }
    // The list is keyed by the script's address, so it is erased lest a later script at the same
    // address inherit dead handles.
    b->diskSounds.erase(it);
}

bool callSoundBuiltin(ClientScript& c, uint32_t index)
{
    // The names are bound once, on the first call; later calls only use the table.
    static builtinTable const table = bindBuiltins(kSoundBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS
