// Animation-stream and animation-sprite built-ins, bound by their row names.
#include "animBuiltins.h"

#include <mAnimStream2.h>
#include <mApp.h>
#include <mBitmap.h>
#include <mError.h>
#include <mSmk.h>
#include <mSprite.h>

#include <exception>

#include "animHandles.h"
#include "builtinBinding.h"
#include "scriptSession.h"
#include "builtinCaches.h"
#include "clientSound.h"
#include "slotGeometry.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "scriptEvents.h"
#include "slotsSession.h"
#include "soundBuiltins.h"

namespace slotsClientNS {

// Ends the stream's sound track and drops the registry's reference.
void freeStream(builtinCaches& b, Qor::mAnimStream2* s)
{
    // The entry must hold this very stream: if its id is not registered, or now belongs to another
    // stream, nothing is freed.
    auto it = b.animStreams.find(s->getId());
    if (it == b.animStreams.end() || it->second != s)
        return;
    b.animStreams.erase(it);
    // The sound record was set up on this stream, so it is cleaned up before the reference is
    // released below.
    if (auto sync = b.streamSyncs.find(s); sync != b.streamSyncs.end()) {
        cleanupSoundSync(sync->second);
        b.streamSyncs.erase(sync);
    }
    // Issued records are keyed by address; one left behind would answer for a later object
    // allocated at the same address.
    forgetIssued(b, s);
    s->release();
}

namespace {

using slotsvm::ClientScript;
using slotsvm::HandleKind;

constexpr uint16_t kFirstSpriteId = 10000;
constexpr uint32_t kLastSpriteId = 65534;
// The object number is the low four bits of a frame command, 0 to 15, so 16 words cover every
// value.
constexpr std::size_t kFrameObjects = 16;

Qor::mAnimStream2* stream(ClientScript& c, int word)
{
    return registeredStream(c, argWord(c, word));
}

// Creates a stream under the layer id in word 2, registers it and gives the script a handle, or 0
// on failure.
void msaLoad(ClientScript& c)
{
    auto id = uint32_t(argWord(c, 2));
    std::string name;
    builtinCaches* b = cachesOf(c);
    // An id already in use is refused, since storing a second stream under it would lose the
    // registry's pointer to the first.
    if (!b || b->animStreams.count(id) || !acceptableScriptFile(c, 1, name)) {
        setResult(c, 0);
        return;
    }
    Qor::mAnimStream2* s = nullptr;
    // A constructor that throws becomes a 0 result, so the exception does not pass through the
    // script's call.
    try {
        s = new Qor::mAnimStream2(name.c_str(), clientDisplay(), id, short(argWord(c, 3)), (argWord(c, 4) & 1) != 0);
    } catch (Qor::mError const&) {
        s = nullptr;
    } catch (std::exception const&) {
        s = nullptr;
    }
    if (!s) {
        setResult(c, 0);
        return;
    }
    if (tag_SLOTS_USERINFO_LOC const* u = userinfoOf(c); u && (uint16_t(u->soundFlags) & soundEffectsOn))
        s->setSoundEnabled(true);
    b->animStreams[id] = s;
    setResult(c, int32_t(issue(c, HandleKind::animStream, s)));
}

// Finds a stream by the layer id it was loaded with. Asking again from the same script returns the
// handle it already has, because issue() reuses one that still resolves.
void FindMSA(ClientScript& c)
{
    builtinCaches const* b = cachesOf(c);
    if (!b) {
        setResult(c, 0);
        return;
    }
    auto it = b->animStreams.find(uint32_t(argWord(c, 1)));
    setResult(c, it == b->animStreams.end() ? 0 : int32_t(issue(c, HandleKind::animStream, it->second)));
}

void msaFree(ClientScript& c)
{
    if (Qor::mAnimStream2* s = stream(c, 1))
        freeStream(*cachesOf(c), s);
}

void msaSyncInit(ClientScript& c)
{
    Qor::mAnimStream2* s = stream(c, 1);
    auto found = CSlotSuitcase::archives() ? CSlotSuitcase::archives()->find(short(argWord(c, 2)))
                                           : std::map<short, CSlotSuitcase*>::iterator{};
    // Without archives the iterator is only a default one, so the archive test has to come before
    // the comparison with end().
    if (!s || !CSlotSuitcase::archives() || found == CSlotSuitcase::archives()->end() || !found->second) {
        setResult(c, 0);
        return;
    }
    auto& syncs = cachesOf(c)->streamSyncs; // a registered stream has its session's caches
    // A stream has at most one sound record: the old one is cleaned up before a new one is made,
    // even if the new setup then fails.
    if (auto old = syncs.find(s); old != syncs.end()) {
        cleanupSoundSync(old->second);
        syncs.erase(old);
    }
    tag_SoundSync* record = setupSoundSync(*sessionOf(c), s, found->second);
    if (record)
        syncs[s] = record;
    // The record is the module's; the script only learns that it was made.
    setResult(c, record ? 1 : 0);
}

// The method is a template argument, so each instance is a plain function that fits the binding
// table.
template <void (Qor::mAnimStream2::*op)()>
void streamOp(ClientScript& c)
{
    if (Qor::mAnimStream2* s = stream(c, 1))
        (s->*op)();
}

// A handle that finds no stream reads as 0, which the script cannot tell from a real count or
// frame of 0.
template <int (Qor::mAnimStream2::*query)()>
void streamQuery(ClientScript& c)
{
    Qor::mAnimStream2* s = stream(c, 1);
    setResult(c, s ? (s->*query)() : 0);
}

void msaAdvanceFrame(ClientScript& c)
{
    Qor::mAnimStream2* s = stream(c, 1);
    auto ctl = (argWord(c, 2) & 1) ? Qor::mAnimStream::scByClock : Qor::mAnimStream::scNextFrame;
    setResult(c, s && s->frameAdvance(ctl) ? 1 : 0);
}

void msaSeekFrame(ClientScript& c)
{
    if (Qor::mAnimStream2* s = stream(c, 1))
        s->seekFrame(argWord(c, 2));
}

// The script's number is raised by one on the way: its 0 reaches setCurSplit as 1.
void msaSetCurSplit(ClientScript& c)
{
    if (Qor::mAnimStream2* s = stream(c, 1))
        s->setCurSplit(1, argWord(c, 2) + 1);
}

void msaSetXYFrame(ClientScript& c)
{
    if (Qor::mAnimStream2* s = stream(c, 1))
        s->setXYFrame(uint16_t(argWord(c, 2)), uint16_t(argWord(c, 3)));
}

void msaGetXYFrame(ClientScript& c)
{
    Qor::mAnimStream2* s = stream(c, 1);
    short x = 0, y = 0;
    if (s)
        s->getXYFrame(x, y, 0);
    // Packs x into the high half and y into the low half. Both go through uint16_t so that a
    // negative y does not spill its sign into x: x 2 and y -1 give 0x0002FFFF.
    setResult(c, s ? int32_t(uint32_t(uint16_t(x)) << 16 | uint16_t(y)) : 0);
}

void msaMoveAllObjects(ClientScript& c)
{
    if (Qor::mAnimStream2* s = stream(c, 1))
        s->moveAllObjects(short(argWord(c, 2)), short(argWord(c, 3)));
}

void msaSetScaleFactor(ClientScript& c)
{
    if (Qor::mAnimStream2* s = stream(c, 1))
        s->setScaleFactor(uint16_t(argWord(c, 2)));
}

void msaMove(ClientScript& c)
{
    if (Qor::mLayer* l = mediaLayer(c, argWord(c, 1)))
        moveLayer(l, (argWord(c, 2) & 1) != 0, argWord(c, 3), argWord(c, 4));
}

void msaCenter(ClientScript& c)
{
    if (Qor::mLayer* l = mediaLayer(c, argWord(c, 1)))
        centerLayer(l, argWord(c, 2), argWord(c, 3), argWord(c, 4), argWord(c, 5));
}

// Centres the layer horizontally on a sprite and puts its top word 3 pixels below the sprite's
// top. For a sprite at x 100 and 80 wide, a layer 50 wide goes to 100 + (80 - 50) / 2 = 115. A
// sprite without a picture counts as 0 wide.
void ScalePosition(ClientScript& c)
{
    Qor::mLayer* l = mediaLayer(c, argWord(c, 1));
    CSlotSprite* s = CSlotSprite::Find(short(argWord(c, 2)));
    if (!l || !s)
        return;
    Qor::mPoint<short> at = s->getPosition();
    Qor::mBitmap* b = s->getBitmap();
    short sw = b ? b->getSize().width : 0;
    short lw = l->getSize().width;
    l->setPosition(Qor::mPoint<short>(short(at.x + short(sw - lw) / 2), short(at.y + argWord(c, 3))));
}

// ---- Animation sprites.

void deleteAnimSprite(builtinCaches& b, uint16_t id)
{
    auto& sprites = b.animSprites;
    auto it = sprites.find(id);
    if (it == sprites.end())
        return;
    delete it->second;
    sprites.erase(it);
}

Qor::mSprite* animSprite(builtinCaches const& b, int32_t handle)
{
    // The range is checked before the cast to 16 bits; otherwise 75536 would wrap to 10000 and
    // find an unrelated sprite.
    if (handle <= 0 || handle > 0xFFFF)
        return nullptr;
    auto const& sprites = b.animSprites;
    auto it = sprites.find(uint16_t(handle));
    return it == sprites.end() ? nullptr : it->second;
}

// The script's array serves both ways: each word holds a sprite's priority on entry and is
// overwritten with the new sprite's id. The sprites start without a picture, at the display
// offset; AnimFrameObject gives them pictures and moves them.
void AnimMakeSprites(ClientScript& c)
{
    int32_t n = argWord(c, 2);
    auto address = uint32_t(argWord(c, 1));
    std::vector<int32_t> words = n > 0 ? wordsAt(c, address, std::size_t(n)) : std::vector<int32_t>{};
    builtinCaches* held = cachesOf(c);
    // All or nothing: if the array cannot be read in full, no sprite is made.
    if (n <= 0 || words.size() != std::size_t(n) || !held)
        return;
    builtinCaches& b = *held;
    // The ids of one call run on without a break, so the wrap is decided for the whole batch. From
    // 65530, four sprites take 65530 to 65533, while five would exceed the limit and start again
    // at 10000.
    if (uint32_t(n) + b.nextAnimSpriteId > kLastSpriteId)
        b.nextAnimSpriteId = kFirstSpriteId;
    mpoint<short> offset = CSlotSprite::GetOffset();
    for (std::size_t i = 0; i < words.size(); ++i) {
        uint16_t id = b.nextAnimSpriteId;
        deleteAnimSprite(b, id); // an id handed out before the ids wrapped
        auto* s = new Qor::mSprite(id, nullptr, nullptr);
        s->setPosition(Qor::mPoint<short>(offset.x, offset.y));
        s->setPriority(short(words[i]));
        if (Qor::mDisplay* d = clientDisplay())
            s->setParent(d);
        s->setVisible(true);
        b.animSprites[id] = s;
        putWordAt(c, address + uint32_t(4 * i), id);
        ++b.nextAnimSpriteId;
    }
}

// Words that name no live sprite are skipped, so freeing the same array twice is harmless. The
// array keeps its old ids.
void AnimFreeSprites(ClientScript& c)
{
    int32_t n = argWord(c, 2);
    builtinCaches* b = cachesOf(c);
    if (n <= 0 || !b)
        return;
    for (int32_t h : wordsAt(c, uint32_t(argWord(c, 1)), std::size_t(n)))
        if (animSprite(*b, h))
            deleteAnimSprite(*b, uint16_t(h));
}

// A move amount of a frame command: 7 bits and a sign with an image, else
// 11 bits whose high part and sign sit in byte 1.
struct frameMove {
    int dx = 0, dy = 0;
};
frameMove moveOf(uint8_t const* b)
{
    frameMove m;
    // With an image, byte 1 is the picture's entry, which leaves one byte per axis. These are sign
    // and magnitude, not two's complement: 0x85 is -5 and 0xFF is -127.
    if (b[0] & 0x80) {
        m.dx = (b[2] & 0x80) ? -(b[2] & 0x7F) : (b[2] & 0x7F);
        m.dy = (b[3] & 0x80) ? -(b[3] & 0x7F) : (b[3] & 0x7F);
        return m;
    }
    // Byte 1 holds dx's sign and top three bits in its high half and dy's in its low half. Bytes
    // 00 9A 10 05 give dx = -(256 + 16) = -272 and dy = -(512 + 5) = -517.
    m.dx = ((b[1] >> 4) & 7) << 8 | b[2];
    m.dy = (b[1] & 7) << 8 | b[3];
    if (b[1] & 0x80)
        m.dx = -m.dx;
    if (b[1] & 0x08)
        m.dy = -m.dy;
    return m;
}

void AnimFrameObject(ClientScript& c)
{
    // Byte 0 of the four-byte command steers everything: 0x80 loads a picture, 0x40 moves the
    // sprite, 0x20 makes the result 0, and the low four bits pick the sprite from the script's
    // array.
    uint8_t const* cmd = c.vm.toLocal(uint32_t(argWord(c, 4))).span(4);
    if (!cmd)
        return;
    std::vector<int32_t> objects = wordsAt(c, uint32_t(argWord(c, 3)), kFrameObjects);
    std::size_t n = cmd[0] & 0x0F;
    builtinCaches const* b = cachesOf(c);
    Qor::mSprite* s = b && n < objects.size() ? animSprite(*b, objects[n]) : nullptr;
    if (s && (cmd[0] & 0x80)) {
        Qor::mBitmap* picture = nullptr;
        try {
            picture = CSlotSuitcase::Load(short(argWord(c, 2) & 0xFF), currentArtLetter())->loadBitmap(cmd[1], false);
        } catch (Qor::mError const&) {
            // When the picture cannot be loaded the sprite keeps the one it has, and the move
            // below still takes place.
            picture = nullptr;
        }
        if (picture) {
            s->setBitmap(picture, nullptr);
            picture->release();
        }
    }
    if (s && (cmd[0] & 0x40)) {
        frameMove m = moveOf(cmd);
        Qor::mPoint<short> at = s->getPosition();
        s->setPosition(Qor::mPoint<short>(short(at.x + m.dx), short(at.y + m.dy)));
    }
    // The result depends on the command alone, so a script gets the same answer when the sprite no
    // longer exists.
    setResult(c, (cmd[0] & 0x20) ? 0 : 1);
}

// Returns the index just after the separator 0xFFFF that opens the wanted sequence; 0xFFFE ends
// the array. In 5, FFFF, 7, 8, FFFF, 9, FFFE, sequence 0 starts at index 2, sequence 1 at 5, and
// sequence 2 gives -1. A negative number gives 0, the start of the array.
void AnimArrayGetStartingIndex(ClientScript& c)
{
    slotsvm::Ref r = c.vm.toLocal(uint32_t(argWord(c, 1)));
    std::size_t count = r.room() / 2;
    uint8_t const* p = r.span(2 * count);
    // Widened to 64 bits so that adding one to the largest 32-bit number cannot overflow.
    int64_t wanted = int64_t(argWord(c, 2)) + 1;
    int32_t found = -1;
    if (wanted <= 0)
        found = 0;
    for (std::size_t i = 0; p && found < 0 && i < count; ++i) {
        uint16_t v = uint16_t(p[2 * i] | p[2 * i + 1] << 8);
        if (v == 0xFFFE)
            break;
        if (v == 0xFFFF && --wanted == 0)
            found = int32_t(i + 1);
    }
    setResult(c, found);
}

void AnimOnFrame(ClientScript& c)
{
    // The event carries both numbers in one id, word 1 in the high half and word 2 in the low
    // half: 3 and 7 become 0x00030007.
    int32_t id = int32_t(uint32_t(argWord(c, 1)) << 16 | uint16_t(argWord(c, 2)));
    c.ScriptOnEvent((argWord(c, 3) & 1) ? slotsvm::scriptEvent::animFrameOdd : slotsvm::scriptEvent::animFrameEven, id);
}

constexpr builtinBinding kAnimBuiltins[] = {
    {"msaLoad", msaLoad},
    {"FindMSA", FindMSA},
    {"msaFree", msaFree},
    {"msaSyncInit", msaSyncInit},
    {"msaStart", streamOp<&Qor::mAnimStream2::start>},
    {"msaRun", streamOp<&Qor::mAnimStream2::run>},
    {"msaStop", streamOp<&Qor::mAnimStream2::stop>},
    {"msaAdvanceFrame", msaAdvanceFrame},
    {"msaSeekFrame", msaSeekFrame},
    {"msaGetFrameCount", streamQuery<&Qor::mAnimStream2::getFrameCount>},
    {"msaGetCurFrame", streamQuery<&Qor::mAnimStream2::getCurFrame>},
    {"msaSetCurSplit", msaSetCurSplit},
    {"msaSetXYFrame", msaSetXYFrame},
    {"msaGetXYFrame", msaGetXYFrame},
    {"msaMoveAllObjects", msaMoveAllObjects},
    {"msaSetScaleFactor", msaSetScaleFactor},
    {"msaMove", msaMove},
    {"msaCenter", msaCenter},
    {"ScalePosition", ScalePosition},
    {"AnimMakeSprites", AnimMakeSprites},
    {"AnimFreeSprites", AnimFreeSprites},
    {"AnimFrameObject", AnimFrameObject},
    {"AnimArrayGetStartingIndex", AnimArrayGetStartingIndex},
    {"AnimOnFrame", AnimOnFrame},
};

} // namespace

void FreeAnimators(builtinCaches& b)
{
    // freeStream erases the entry, so the loop takes the first one afresh each time. It ends only
    // because each stream is registered under its own getId(); freeStream would leave a mismatched
    // entry in place.
    while (!b.animStreams.empty())
        freeStream(b, b.animStreams.begin()->second);
    FreeVideos(b);
}

void FreeAnimators()
{
    if (builtinCaches* b = currentCaches())
        FreeAnimators(*b);
}

void FreeAnimSprites(builtinCaches& b)
{
    // The registry is emptied before the first delete, so no lookup can reach a sprite that is
    // being destroyed.
    std::map<uint16_t, Qor::mSprite*> gone;
    gone.swap(b.animSprites);
    for (auto& [id, s] : gone)
        delete s;
}

void FreeAnimSprites()
{
    if (builtinCaches* b = currentCaches())
        FreeAnimSprites(*b);
}

bool callAnimBuiltin(ClientScript& c, uint32_t index)
{
    // The names are resolved once, on the first call. An index this table does not run is passed
    // on to the video built-ins.
    static builtinTable const table = bindBuiltins(kAnimBuiltins);
    return runBuiltin(table, c, index) || callVideoBuiltin(c, index);
}

} // namespace slotsClientNS
