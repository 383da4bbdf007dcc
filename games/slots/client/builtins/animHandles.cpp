// Handles of streams and videos, and the layer placement they share with
// the layer built-ins.
#include "animHandles.h"

#include <mAnimStream2.h>
#include <mBitmap.h>
#include <mSmk.h>

#include <map>

#include "animBuiltins.h"
#include "builtinCaches.h"
#include "scriptSession.h"
#include "slotGeometry.h"
#include "slotSprite.h"

namespace slotsClientNS {

// Gives a script one lasting handle per object, so that repeated lookups do not add entries to its
// handle table.
uint32_t issue(slotsvm::ClientScript& c, slotsvm::HandleKind kind, void* object)
{
    builtinCaches* b = cachesOf(c);
    if (!b)
        return 0;
    issuedHandle& i = b->issued[object];
    // The recorded handle is reused only for the same script, and only while it still resolves to
    // this object. Only one owner is remembered: a second script asking replaces the first in the
    // record.
    if (i.owner == &c && c.handles.find(i.handle, kind) == object)
        return i.handle;
    i.owner = &c;
    i.handle = c.handles.add(kind, object);
    return i.handle;
}

void forgetIssued(builtinCaches& b, void const* object)
{
    b.issued.erase(object);
}

Qor::mAnimStream2* registeredStream(slotsvm::ClientScript& c, int32_t handle)
{
    builtinCaches const* b = cachesOf(c);
    // The handle gives only a pointer; the stream counts as found only if the registry still holds
    // it.
    return b ? registeredValue(b->animStreams, c.handles.find(uint32_t(handle), slotsvm::HandleKind::animStream))
             : nullptr;
}

Qor::mSmk* registeredVideo(slotsvm::ClientScript& c, int32_t handle)
{
    builtinCaches const* b = cachesOf(c);
    return b ? registeredValue(b->videos, c.handles.find(uint32_t(handle), slotsvm::HandleKind::video)) : nullptr;
}

// Lets the placement built-ins take a stream or a video through the same argument; null when the
// handle is neither.
Qor::mLayer* mediaLayer(slotsvm::ClientScript& c, int32_t handle)
{
    if (Qor::mAnimStream2* s = registeredStream(c, handle))
        return s;
    return registeredVideo(c, handle);
}

bool freeMedia(slotsvm::ClientScript& c, int32_t handle)
{
    // A registered one has its session's caches.
    if (Qor::mAnimStream2* s = registeredStream(c, handle)) {
        freeStream(*cachesOf(c), s);
        return true;
    }
    if (Qor::mSmk* v = registeredVideo(c, handle)) {
        freeVideo(*cachesOf(c), v);
        return true;
    }
    return false;
}

void moveLayer(Qor::mLayer* layer, bool relative, int32_t x, int32_t y)
{
    if (!layer)
        return;
    mpoint<short> p;
    if (relative) {
        Qor::mPoint<short> at = layer->getPosition();
        p = mpoint<short>(at.x, at.y);
    }
    p.x = short(p.x + x);
    p.y = short(p.y + y);
    // A relative move starts from a position already on the display, so only a point of the art is
    // offset and translated, in that order.
    if (!relative) {
        mpoint<short> offset = CSlotSprite::GetOffset();
        p.x = short(p.x + offset.x);
        p.y = short(p.y + offset.y);
        TranslatePosition(p, 0, 0);
    }
    layer->setPosition(Qor::mPoint<short>(p.x, p.y));
}

bool centerLayer(Qor::mLayer* layer, int32_t left, int32_t right, int32_t w, int32_t h)
{
    CSlotSprite* l = CSlotSprite::Find(short(left));
    CSlotSprite* r = CSlotSprite::Find(short(right));
    if (!layer || !l || !r)
        return false;
    Qor::mPoint<short> lp = l->getPosition();
    Qor::mBitmap* b = l->getBitmap();
    int lw = b ? b->getSize().width : 0, lh = b ? b->getSize().height : 0;
    // e is the left sprite's right edge. With e 150, the right sprite at 350 and w 120, x is 150 -
    // (120 - 200) / 2 = 190, which leaves 40 pixels on each side. A layer wider than the gap
    // overlaps both sprites equally.
    int e = lp.x + lw;
    auto x = short(e - (w - (r->getPosition().x - e)) / 2);
    auto y = short(lp.y - (h - lh) / 2);
    layer->setPosition(Qor::mPoint<short>(x, y));
    return true;
}

} // namespace slotsClientNS
