// The sprite fader and its built-ins.
#include "fader.h"

#include <mAlphaMap.h>
#include <mApp.h>
#include <mBitmap.h>
#include <mDisplay.h>

#include <algorithm>

#include "builtinBinding.h"
#include "scriptSession.h"
#include "builtinCaches.h"
#include "slotSprite.h"

namespace slotsClientNS {

namespace {
constexpr uint32_t kStepMs = 10;
// Clock values compare by their signed difference: a longer run would look
// as if it had ended.
constexpr uint32_t kLongestRun = 0x7FFFFFFFu;
// The session's fade is no longer this one.
void forgetFader(spriteFader const* f)
{
    // The caches are cleared only while they still name this fader, so a late call from the
    // destructor cannot wipe out a newer fade.
    if (f->owner && f->owner->fader == f)
        f->owner->fader = nullptr;
}
} // namespace

// `from` and `to` only choose the direction; the result is the share of the run scaled to 0..255.
// Halfway through a run from 1000 to 2000, 500 * 255 / 1000 gives 127 rising and 128 falling. The
// unsigned differences stay right when the clock wraps, 64 bits hold the product, and an empty run
// counts as finished.
uint8_t fadeStep(uint32_t start, uint32_t end, uint32_t now, uint8_t from, uint8_t to)
{
    uint64_t span = uint64_t(end - start);
    uint64_t gone = uint64_t(now - start);
    auto a = uint8_t(span ? gone * 255u / span : 255u);
    return to < from ? uint8_t(255 - a) : a;
}

// fromAlpha must be set before Insert runs, since Insert reads it. deleteAtEnd and owner keep
// their defaults here, and the caller changes them afterwards.
spriteFader::spriteFader(CSlotSprite* sprite, uint32_t duration, uint8_t from, uint8_t to, bool b)
    : Qor::mTimer(kStepMs, true, nullptr), bounce(b), fromAlpha(from), toAlpha(to)
{
    startTime = Qor::mTimer::getCurTime();
    endTime = startTime + std::min(duration, kLongestRun);
    Insert(sprite);
}

// After drop() the list is empty, so no copy is released twice.
spriteFader::~spriteFader()
{
    for (faded& f : sprites)
        if (f.copy)
            f.copy->release();
    forgetFader(this);
}

// Takes a sprite into the fade: saves its alpha, gives it a private copy of its picture and hides
// it when the fade starts from 0. The sprite must not be null. One without a picture is still
// listed, so that it is shown, hidden and deleted with the others.
void spriteFader::Insert(CSlotSprite* sprite)
{
    faded f;
    f.id = sprite->spriteId();
    Qor::mBitmap* shown = sprite->getBitmap();
    if (shown) {
        Qor::mSize<short> size = shown->getSize();
        std::size_t n = size.width > 0 && size.height > 0 ? std::size_t(size.width) * std::size_t(size.height) : 0;
        Qor::mAlphaMap* plane = shown->getAlphaMap();
        if (unsigned char const* alpha = shown->getAlphaData(); alpha && plane && plane->getDataLength() >= n) {
            f.savedAlpha.assign(alpha, alpha + n);
            f.hadAlpha = true;
        }
        // The private copy: the picture shown before (often an archive's
        // cached one) is never changed.
        f.copy = Qor::mBitmap::create(*shown, true);
        // A picture without alpha gets a plane of its own, because each step works by rewriting
        // alpha bytes.
        if (!f.copy->getAlphaData() && n) {
            auto* fresh = new Qor::mAlphaMap(size, nullptr);
            Qor::mBitmap::setAlphaMap(f.copy, fresh);
            fresh->release();
        }
        if (unsigned char* alpha = f.copy->getAlphaData()) {
            if (f.hadAlpha)
                std::copy(f.savedAlpha.begin(), f.savedAlpha.end(), alpha);
            else
                std::fill(alpha, alpha + n, fromAlpha);
        }
        sprite->setBitmap(f.copy, nullptr);
        sprite->bitMapChanged();
    }
    // A copy with saved alpha still holds it in full here, so the sprite stays hidden until the
    // first applyAlpha has scaled it and shows it.
    if (fromAlpha == 0)
        sprite->setVisible(false);
    sprites.push_back(std::move(f));
}

// Goes by id, so a sprite the script has already deleted is found as null, and deleting null does
// nothing.
void spriteFader::deleteSprites()
{
    for (faded const& f : sprites)
        delete CSlotSprite::Find(f.id);
}

// Ends the fade without touching the sprites themselves. The caches forget the fader before
// cancel() runs, and nothing here or in the callers uses the fader after that call.
void spriteFader::drop()
{
    for (faded& f : sprites)
        if (f.copy)
            f.copy->release();
    sprites.clear();
    done = true;
    forgetFader(this);
    cancel();
}

// The sprites go first, because drop() clears the list of ids they are found by. A one-way fade
// that runs out also ends here, so cancelling early deletes the same sprites.
void spriteFader::cancelFade()
{
    if (deleteAtEnd)
        deleteSprites();
    drop();
}

void spriteFader::applyAlpha(uint8_t a)
{
    // Entries of vanished sprites leave first, with their copies released, which is why the loop
    // below uses what Find returns without a test.
    std::erase_if(sprites, [](faded& f) {
        if (CSlotSprite::Find(f.id))
            return false;
        if (f.copy)
            f.copy->release();
        return true;
    });
    for (faded& f : sprites) {
        CSlotSprite* s = CSlotSprite::Find(f.id);
        if (fromAlpha == 0)
            s->setVisible(true);
        if (!f.copy || s->getBitmap() != f.copy || done)
            continue;
        unsigned char* alpha = f.copy->getAlphaData();
        if (!alpha)
            continue;
        std::size_t n = std::size_t(f.copy->getSize().width) * std::size_t(f.copy->getSize().height);
        // Saved alpha is scaled from the original bytes at each step, so rounding does not build
        // up: a saved 128 at step alpha 127 becomes 63.
        if (f.hadAlpha)
            for (std::size_t i = 0; i < n && i < f.savedAlpha.size(); ++i)
                alpha[i] = uint8_t(unsigned(f.savedAlpha[i]) * a / 255u);
        else
            std::fill(alpha, alpha + n, a);
        s->bitMapChanged();
    }
}

void spriteFader::timerPopped(uint32_t now)
{
    if (done)
        return;
    uint8_t a = 0;
    if (Qor::clockAfter(endTime, now)) {
        a = fadeStep(startTime, endTime, now, fromAlpha, toAlpha);
    } else {
        a = toAlpha;
        // A one-way fade ends here, before applyAlpha. A bounce starts its next run at `now` with
        // the same length, so a late timer does not shorten it, and swaps the two ends.
        if (!bounce) {
            cancelFade();
            return;
        }
        uint32_t run = endTime - startTime;
        startTime = now;
        endTime = now + run;
        std::swap(fromAlpha, toAlpha);
    }
    applyAlpha(a);
}

namespace {

using slotsvm::ClientScript;

// A one-way fade from 255 to 0. deleteAtEnd keeps its default of true, so the sprite is deleted
// when the fade ends. While another fade runs the call does nothing.
void fadeSprite(ClientScript& c)
{
    CSlotSprite* s = CSlotSprite::Find(short(argWord(c, 1)));
    builtinCaches* b = cachesOf(c);
    if (!b || b->fader || !s)
        return;
    b->fader = new spriteFader(s, uint32_t(argWord(c, 2)), 255, 0, false);
    b->fader->owner = b;
}

// The arguments are: bounce (1 only), delete at the end, duration, from, to, then one or more
// sprite ids. The first id must name a sprite or no fade starts; later ids that name none are
// skipped.
void FadeSprite2(ClientScript& c)
{
    std::vector<int32_t> a;
    builtinCaches* b = cachesOf(c);
    if (!b || b->fader || !c.argumentList(a) || a.size() < 6)
        return;
    CSlotSprite* first = CSlotSprite::Find(short(a[5]));
    if (!first)
        return;
    auto* f = new spriteFader(first, uint32_t(a[2]), uint8_t(a[3] & 0xFF), uint8_t(a[4] & 0xFF), a[0] == 1);
    b->fader = f;
    f->owner = b;
    f->deleteAtEnd = a[1] != 0;
    for (std::size_t i = 6; i < a.size(); ++i)
        if (CSlotSprite* more = CSlotSprite::Find(short(a[i])))
            f->Insert(more);
    // The update waits until every listed sprite has its starting state, so they change on the
    // display together.
    if (Qor::mApp::display)
        Qor::mApp::display->update();
}

void CancelSpriteFaderBuiltin(ClientScript& c)
{
    if (builtinCaches* b = cachesOf(c))
        CancelSpriteFader(*b);
}

constexpr builtinBinding kFaderBuiltins[] = {
    {"fadeSprite", fadeSprite},
    {"FadeSprite2", FadeSprite2},
    {"CancelSpriteFader", CancelSpriteFaderBuiltin},
};

} // namespace

// b.fader needs no reset here: cancelFade clears it through forgetFader.
void CancelSpriteFader(builtinCaches& b)
{
    if (b.fader)
        b.fader->cancelFade();
}

void CancelSpriteFader()
{
    if (builtinCaches* b = currentCaches())
        CancelSpriteFader(*b);
}

bool callFaderBuiltin(ClientScript& c, uint32_t index)
{
    static builtinTable const table = bindBuiltins(kFaderBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS
