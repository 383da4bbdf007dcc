// Composite layers: the child list in priority order, removal with a
// placeholder, background colour and tile, drawing and hit testing.
#include <cstring>

#include "mAlphaMap.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mLayer.h"

namespace Qor {

namespace {
bool emptyRect(mRect<short> const& r)
{
    return r.width <= 0 || r.height <= 0;
}

// For positive m the result lies in 0 to m - 1: -3 with m = 8 gives 5, where % alone gives -3.
int floorMod(int v, int m)
{
    int r = v % m;
    return r < 0 ? r + m : r;
}
} // namespace

mCompLayer::mCompLayer(std::uint32_t layerId, mRect<short> const& bounds)
    : mLayer(layerId, bounds.size(), bounds.origin(), 0)
{
    thingType = 19;
    // Empty bounds make the layer take its size from its children, see getSize().
    autoSize = emptyRect(bounds);
}

mCompLayer::~mCompLayer()
{
    // Leaves the parent's list first, while the tile and children still exist. The placeholder
    // lets the parent repaint the area this layer covered.
    if (parent) {
        parent->remChild(this, true);
        parent = nullptr;
    }
    deleteBgTile();
    deleteChildren();
}

void mCompLayer::deleteBgTile()
{
    if (mLayer* t = bgTile) {
        bgTile = nullptr;
        // A composite tile with a parent would call remChild() on it from its own destructor, so
        // the link is cut before the delete.
        t->parent = nullptr;
        delete t;
    }
}

void mCompLayer::deleteChildren()
{
    while (mLayer* c = first) {
        // Each child is unlinked before it is deleted, so the list never holds a dead pointer, and
        // its cleared parent stops a composite child from calling back.
        unlinkChild(c);
        c->next = c->prev = nullptr;
        c->parent = nullptr;
        delete c;
    }
}

// --- child list ------------------------------------------------------------------

void mCompLayer::addChild(mLayer* child)
{
    if (child->visible)
        child->setDirty();
    // The list runs from lowest to highest priority. Passing equal values puts a new child after
    // its equals, so it is drawn over them: adding 3 to 1, 3, 5 gives 1, 3, 3, 5 with the new one
    // third.
    mLayer* at = first;
    while (at && at->priority <= child->priority)
        at = at->next;
    child->next = at;
    child->prev = at ? at->prev : last;
    if (child->prev)
        child->prev->next = child;
    else
        first = child;
    if (at)
        at->prev = child;
    else
        last = child;
}

// Repairs the neighbours and the list ends but leaves the child's own links as they were; callers
// clear or overwrite them.
void mCompLayer::unlinkChild(mLayer* child)
{
    if (child->prev)
        child->prev->next = child->next;
    else
        first = child->next;
    if (child->next)
        child->next->prev = child->prev;
    else
        last = child->prev;
}

// Takes the child out without deleting it or clearing its parent. Returns false, changing nothing,
// if it is not a direct child.
bool mCompLayer::remChild(mLayer* child, bool placeholder)
{
    mLayer* c = first;
    while (c && c != child)
        c = c->next;
    if (!c)
        return false;
    // A placeholder keeps where the child was drawn until the next update
    // repaints it; a child never drawn (made and removed between two updates,
    // or while the display draws nothing) has nothing on the screen to
    // repaint, and a placeholder of it would only lengthen the list.
    bool const wasDrawn = !child->getDrawnRect(0).isEmpty() || !child->getDrawnRect(1).isEmpty();
    // A placeholder being removed is never replaced by another, or the list could not shrink.
    bool leaveOne = placeholder && wasDrawn && child->getType() != ltPlaceHolder &&
                    (child->dirty || (child->visible && child->priority >= threshold));
    if (leaveOne) {
        // The placeholder takes over the child's exact place in the list, so no search by priority
        // is needed.
        auto* ph = new placeHolderSprite(child);
        ph->prev = child->prev;
        ph->next = child->next;
        if (ph->prev)
            ph->prev->next = ph;
        else
            first = ph;
        if (ph->next)
            ph->next->prev = ph;
        else
            last = ph;
        ph->parent = this;
        ph->markDirtyOnly();
    } else {
        unlinkChild(child);
    }
    child->next = child->prev = nullptr;
    return true;
}

void mCompLayer::setChildPriority(mLayer* child, short p)
{
    // No placeholder is wanted, as the child goes straight back in; addChild() then sorts it by
    // the new priority. A layer that is not a child here keeps its old priority.
    if (!remChild(child, false))
        return;
    child->priority = p;
    addChild(child);
}

bool mCompLayer::iterateChildren(mLayerIterator& it, void* data, bool highestFirst)
{
    mLayer* c = highestFirst ? last : first;
    while (c) {
        // The neighbour is read before the callback, so the callback may remove or delete c, but
        // it must leave n alive.
        mLayer* n = highestFirst ? c->prev : c->next;
        if (!it.childLayer(c, data))
            return false;
        c = n;
    }
    return true;
}

// Searches all levels below this layer; passing the layer itself gives false unless it is found
// underneath.
bool mCompLayer::containsLayer(mLayer* l)
{
    for (mLayer* c = first; c; c = c->next) {
        if (c == l)
            return true;
        if (hasChildren(c->getType()) && static_cast<mCompLayer*>(c)->containsLayer(l))
            return true;
    }
    return false;
}

// Hands the whole child list to the caller without deleting it. The children keep their links and
// parent, so restoreLayer() can put the list back or deleteChildList() can destroy it.
mLayer* mCompLayer::clearLayer()
{
    mLayer* list = first;
    if (list) {
        if (bgColorSet || bgTile)
            setDirty();
        else
            markDirtyOnly();
    }
    mDisplay* d = mApp::display;
    if (d == this && mDisplay::dialogs.setActive)
        mDisplay::dialogs.setActive(nullptr);
    if (d) {
        // Capture and focus must be given up before the list is detached, because containsLayer()
        // walks from first.
        if (d->getCapture() && containsLayer(d->getCapture()))
            d->captureMouse(nullptr);
        if (d->getKbdFocus() && containsLayer(d->getKbdFocus()))
            d->setKbdFocus(nullptr);
    }
    first = last = nullptr;
    return list;
}

void mCompLayer::deleteChildList(mLayer* list)
{
    while (list) {
        // The next link is saved before it is cleared and the layer deleted.
        mLayer* n = list->next;
        list->parent = nullptr;
        list->next = list->prev = nullptr;
        delete list;
        list = n;
    }
}

void mCompLayer::restoreLayer(mLayer* list)
{
    mLayer* old = first;
    // The old list is detached before its layers are destroyed, so this layer never points at
    // deleted children.
    first = last = nullptr;
    deleteChildList(old);
    first = list;
    // Only the head is passed in, so the tail is found by walking; a null list leaves the layer
    // empty.
    last = list;
    while (last && last->next)
        last = last->next;
    setDirty();
}

// --- geometry and appearance ----------------------------------------------------------

mSize<short> mCompLayer::getSize()
{
    if (!autoSize)
        return size;
    mRect<short> u;
    for (mLayer* c = first; c; c = c->next)
        if (shows(c))
            u |= c->getBounds();
    if (u.isEmpty())
        return mSize<short>();
    // Uses the far edges of the union, not its width and height, so space between this layer's
    // origin and its children counts as part of the size.
    return mSize<short>(u.right(), u.bottom());
}

void mCompLayer::setVisible(bool show)
{
    mLayer::setVisible(show);
}

void mCompLayer::setPosition(mPoint<short> p)
{
    if (visible)
        setDirty();
    position = p;
}

void mCompLayer::setSize(mSize<short> s)
{
    if (s.width < 1 || s.height < 1) {
        // The flag must be set before getSize() is called, which would otherwise return the old
        // stored size.
        autoSize = true;
        size = getSize();
    } else {
        autoSize = false;
        size = s;
    }
    if (visible)
        setDirty();
}

void mCompLayer::setBounds(mRect<short> const& r)
{
    setSize(r.size());
    setPosition(r.origin());
}

std::int32_t mCompLayer::getType() const
{
    return ltComposite;
}

// Marks the whole subtree, while markDirtyOnly() marks this layer alone.
void mCompLayer::setDirty()
{
    markDirtyOnly();
    for (mLayer* c = first; c; c = c->next)
        c->setDirty();
}

void mCompLayer::setBgColor(mColorSpec colour)
{
    // A fully transparent colour means no background, which also makes empty areas stop catching
    // hits in findLayer().
    if (colour.alpha() == 0) {
        resetBgColor();
        return;
    }
    bgColor = colour;
    bgColorSet = true;
    if (visible)
        setDirty();
}

void mCompLayer::resetBgColor()
{
    if (!bgColorSet)
        return;
    bgColorSet = false;
    if (visible)
        setDirty();
}

// Returns the previous tile, which this layer no longer owns. Passing the current tile returns
// that same tile, still in use, so compare before deleting the result. The offset is reset in
// either case.
mLayer* mCompLayer::setBgTile(mLayer* tile)
{
    tileOffset = mPoint<short>();
    mLayer* old = bgTile;
    if (tile == old)
        return old;
    if (old)
        old->parent = nullptr;
    bgTile = tile;
    if (tile)
        tile->parent = this;
    if (visible)
        setDirty();
    return old;
}

void mCompLayer::setTileOffset(mPoint<short> offset)
{
    if (offset == tileOffset)
        return;
    tileOffset = offset;
    if ((bgColorSet || bgTile) && visible)
        setDirty();
}

mBitmap* mCompLayer::createLayerImage(mBitmap::pixelFormat)
{
    mSize<short> s = getSize();
    mAlphaMap* plane = new mAlphaMap(s, nullptr);
    if (plane->getData())
        std::memset(plane->getData(), 0, plane->getDataLength());
    mBitmap* image = nullptr;
    try {
        image = mBitmap::create(s, mBitmap::pf16Bit, nullptr, nullptr, plane);
    } catch (...) {
        // The plane is released before the exception goes on, so a failed create does not leak it.
        plane->release();
        throw;
    }
    plane->release();
    mRect<short> all(s);
    if (!all.isEmpty()) {
        image->pushClip(all);
        internalUpdate(*image, mPoint<short>(), all);
        image->popClip();
    }
    return image;
}

// --- hit testing and drawing ------------------------------------------------------------

mLayer* mCompLayer::findLayer(mPoint<short> const& p)
{
    if (!hitTestable)
        return nullptr;
    bool root = getType() == ltDisplay;
    mRect<short> r = root ? mRect<short>(getSize()) : mRect<short>(getPosition(), getSize());
    if (!r.hasPoint(p))
        return nullptr;
    mPoint<short> local = p;
    if (!root)
        local -= getPosition();
    // Walks from the highest priority down, the reverse of drawing order, so the topmost layer
    // under the point wins.
    for (mLayer* c = last; c; c = c->prev) {
        if (!shows(c))
            continue;
        if (mLayer* hit = c->findLayer(local))
            return hit;
    }
    // Without a background the layer is see-through to hits, and the caller's search goes on to
    // the layers beneath.
    return (bgColorSet || bgTile) ? this : nullptr;
}

mRect<short> mCompLayer::displayRect()
{
    if (getType() == ltDisplay)
        return mRect<short>(getSize());
    mPoint<short> p = getPosition();
    parentToDisplay(p);
    return mRect<short>(p, getSize());
}

mRect<short> mCompLayer::drawnPart(mRect<short> const& area)
{
    if (!visible)
        return mRect<short>();
    mRect<short> r = displayRect();
    r &= area;
    return r;
}

// Paints colour, then tile, then children, each over the last. The clip and the reduced area r
// keep children inside this layer's bounds.
void mCompLayer::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    mRect<short> r = drawnPart(area);
    if (r.isEmpty())
        return;
    target.pushClip(r);
    if (bgColorSet)
        target.fill(bgColor, r);
    if (bgTile)
        drawTile(target, origin, area);
    internalUpdateChildren(target, origin, r);
    target.popClip();
}

void mCompLayer::drawTile(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    mPoint<short> at = origin;
    if (getType() != ltDisplay)
        at += getPosition();
    mSize<short> cell = bgTile->getSize();
    // A zero cell would also divide by zero below and keep the loops from advancing.
    if (cell.width <= 0 || cell.height <= 0)
        return;
    mRect<short> tiled(at, getSize());
    tiled &= area;
    if (tiled.isEmpty())
        return;
    // The grid puts tile pixel (offset mod size) at the tile origin.
    int gx = at.x - floorMod(tileOffset.x, cell.width);
    int gy = at.y - floorMod(tileOffset.y, cell.height);
    // Skips whole cells to the one holding the left edge of the visible part. With at.x 100,
    // offset 5 and cell width 16, gx is 95; a visible part from 130 starts at 95 + 32 = 127.
    int x0 = gx + (tiled.x - gx) / cell.width * cell.width;
    int y0 = gy + (tiled.y - gy) / cell.height * cell.height;
    for (int y = y0; y < tiled.y + tiled.height; y += cell.height)
        for (int x = x0; x < tiled.x + tiled.width; x += cell.width)
            bgTile->internalUpdate(target, mPoint<short>(static_cast<short>(x), static_cast<short>(y)), area);
}

void mCompLayer::internalUpdateChildren(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    mPoint<short> at = origin;
    // Child bounds are relative to this layer, so its position is added once here and handed on as
    // their origin.
    if (getType() != ltDisplay)
        at += getPosition();
    for (mLayer* c = first; c; c = c->next) {
        if (!shows(c))
            continue;
        mRect<short> r = c->getBounds();
        r.x = static_cast<short>(r.x + at.x);
        r.y = static_cast<short>(r.y + at.y);
        r &= area;
        if (r.isEmpty())
            continue;
        target.pushClip(r);
        c->internalUpdate(target, at, r);
        target.popClip();
    }
}

void mCompLayer::internalEndUpdate()
{
    dirty = false;
    for (mLayer* c = first; c;) {
        mLayer* n = c->next; // a placeholder may delete itself
        c->internalEndUpdate();
        c = n;
    }
}

void mCompLayer::swapBuffers()
{
    // Switches between 0 and 1 and passes the call down, so the whole subtree changes buffer in
    // one step.
    bufIndex ^= 1;
    for (mLayer* c = first; c; c = c->next)
        c->swapBuffers();
}

} // namespace Qor
