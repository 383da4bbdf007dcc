// The layer tree: plain layers, placeholders and hungry layers. The
// composite's child list, drawing and hit testing are in mCompLayer.cpp.
#include "mLayer.h"

#include "mApp.h"
#include "mCursor.h"
#include "mDisplay.h"
#include "mError.h"

namespace Qor {

namespace {
// Can be null, so the functions here test the result before using it.
mDisplay* theDisplay()
{
    return mApp::display;
}
} // namespace

// --- mLayer -----------------------------------------------------------------------

mLayer::mLayer(std::uint32_t layerId, mSize<short> const& s, mPoint<short> const& p, short prio)
    : position(p), size(s), priority(prio), id(layerId)
{
    thingType = 16;
}

// Withdraws the layer from everything that may still point to it: mouse layer, parent, capture,
// keyboard focus and modal stack. The tests against this matter when the display itself is
// destroyed, since its derived part is already gone by the time this destructor runs.
mLayer::~mLayer()
{
    mDisplay* d = theDisplay();
    if (d && d != this && d->getMouseLayer() == this) {
        // The pointer stood over this layer: show the default pointer.
        try {
            // Getting the cursor may throw, and an exception must not leave a destructor, so a
            // null cursor is the fallback.
            d->setActCurs(mCursor::stdCursor(mCursor::scArrow));
        } catch (...) {
            d->setActCurs(nullptr);
        }
        d->setMouseLayer(d);
    }
    if (cursor) {
        cursor->release();
        cursor = nullptr;
    }
    if (parent) {
        parent->remChild(this, true);
        parent = nullptr;
    }
    if (d && d != this) {
        if (d->getCapture() == this)
            d->releaseMouse();
        if (d->getKbdFocus() == this)
            d->releaseKbd();
        d->forgetModal(this); // the stack must never hold a deleted layer
    }
}

void mLayer::markDirtyOnly()
{
    dirty = true;
    if (mDisplay* d = theDisplay())
        d->raiseNeedsUpdate();
}

// Moves the layer from one parent to another and returns the old one; null detaches it.
mCompLayer* mLayer::setParent(mCompLayer* newParent)
{
    mCompLayer* old = parent;
    if (newParent == old)
        return old;
    if (old) {
        // A background tile is held apart from the children, so it is detached by clearing the
        // tile.
        if (old->getBgTile() == this)
            old->setBgTile(nullptr);
        else
            old->remChild(this, true);
    }
    parent = newParent;
    if (newParent)
        newParent->addChild(this);
    // A hidden layer that had no parent was not on show before and is not now, so it needs no
    // redraw.
    if (old || visible)
        setDirty();
    return old;
}

mRect<short> mLayer::getBounds()
{
    return mRect<short>(getPosition(), getSize());
}

mPoint<short> mLayer::getPosition()
{
    return position;
}

mSize<short> mLayer::getSize()
{
    return size;
}

short mLayer::setPriority(short p)
{
    short old = priority;
    if (p == old)
        return old;
    // With a parent, the change is left to the parent and the field is not written here.
    if (parent)
        parent->setChildPriority(this, p);
    else
        priority = p;
    setDirty();
    return old;
}

void mLayer::setVisible(bool show)
{
    if (show == visible)
        return;
    visible = show;
    // Hiding needs a redraw too, since what lay beneath has to appear.
    setDirty();
}

void mLayer::setPosition(mPoint<short> p)
{
    if (p == position)
        return;
    position = p;
    setDirty();
}

void mLayer::setSize(mSize<short> s)
{
    if (s == size)
        return;
    size = s;
    setDirty();
}

void mLayer::setBounds(mRect<short> const& r)
{
    setSize(r.size());
    setPosition(r.origin());
}

std::int32_t mLayer::getType() const
{
    return ltPlain;
}

// p is in the parent's coordinates, as position is.
mLayer* mLayer::findLayer(mPoint<short> const& p)
{
    if (!hitTestable || !visible)
        return nullptr;
    return getBounds().hasPoint(p) ? this : nullptr;
}

void mLayer::setDirty()
{
    markDirtyOnly();
}

// Passes the event up the parent chain; if no ancestor handles it, the result is false.
bool mLayer::handleCtlEvent(mLayer* ctl, int code)
{
    return parent ? parent->handleCtlEvent(ctl, code) : false;
}

bool mLayer::handleMouse(mMouseEvent const&)
{
    return false;
}

bool mLayer::handleKbd(mKbdEvent const&)
{
    return false;
}

void mLayer::setCursor(mCursor* c)
{
    if (c == cursor)
        return;
    // The new cursor is held before the old reference is dropped. Null is allowed and just clears
    // the cursor.
    if (c)
        c->addRef();
    if (cursor)
        cursor->release();
    cursor = c;
}

// The pointer is returned without an added reference.
mCursor* mLayer::getCursor()
{
    if (cursor)
        return cursor;
    mDisplay* d = theDisplay();
    return d ? d->getCursor() : nullptr;
}

void mLayer::internalUpdate(mBitmap&, mPoint<short> const&, mRect<short> const&) {}

void mLayer::internalEndUpdate()
{
    dirty = false;
}

void mLayer::swapBuffers()
{
    bufIndex ^= 1;
}

void mLayer::move(int dx, int dy)
{
    mPoint<short> p = getPosition();
    setPosition(mPoint<short>(static_cast<short>(p.x + dx), static_cast<short>(p.y + dy)));
}

// Takes p from the parent's coordinates to the display's by adding each ancestor's position below
// the display. With a parent at (10,20) inside one at (100,50), (1,2) becomes (111,72). On false
// no display was reached, and p may already have been changed.
bool mLayer::parentToDisplay(mPoint<short>& p)
{
    for (mLayer* a = parent; a; a = a->parent) {
        if (a->getType() == ltDisplay)
            return true;
        p += a->getPosition();
    }
    return false;
}

// The reverse way: finds the layer's own place on the display and subtracts it. For a layer at
// (15,25) there, (20,30) becomes (5,5). p is unchanged on false.
bool mLayer::displayToLayer(mPoint<short>& p)
{
    if (getType() == ltDisplay)
        return true;
    mPoint<short> own = getPosition();
    if (!parentToDisplay(own))
        return false;
    p -= own;
    return true;
}

// The search starts with the layer itself, so a hungry layer counts as well as anything inside
// one.
bool mLayer::isHungry()
{
    for (mLayer* l = this; l; l = l->parent)
        if (l->getType() == ltHungry)
            return true;
    return false;
}

// --- mHungryLayer -------------------------------------------------------------

mHungryLayer::mHungryLayer(std::uint32_t layerId, mRect<short> const& bounds) : mCompLayer(layerId, bounds)
{
    thingType = 39;
}

std::int32_t mHungryLayer::getType() const
{
    return ltHungry;
}

// --- placeHolderSprite ------------------------------------------------------------

placeHolderSprite::placeHolderSprite(mLayer* removed)
    : mLayer(removed->id, mSize<short>(), mPoint<short>(), removed->priority)
{
    thingType = 43;
    drawn[0] = removed->drawn[0];
    drawn[1] = removed->drawn[1];
    bufIndex = removed->bufIndex;
}

placeHolderSprite::~placeHolderSprite()
{
    if (parent) {
        parent->remChild(this, true); // a placeholder never leaves another
        // Cleared so that the base destructor, which runs next, does not remove it a second time.
        parent = nullptr;
    }
}

void placeHolderSprite::setPosition(mPoint<short>) {}
void placeHolderSprite::setSize(mSize<short>) {}
void placeHolderSprite::setBounds(mRect<short> const&) {}

std::int32_t placeHolderSprite::getType() const
{
    return ltPlaceHolder;
}

mLayer* placeHolderSprite::findLayer(mPoint<short> const&)
{
    return nullptr;
}

void placeHolderSprite::internalUpdate(mBitmap&, mPoint<short> const&, mRect<short> const&) {}

// Empties the area of the current buffer and deletes the object once the other is empty too. If
// both were filled, it takes one update for each buffer index, with swapBuffers in between. It
// must therefore be made with new, and not be touched after this call.
void placeHolderSprite::internalEndUpdate()
{
    dirty = false;
    drawn[bufIndex & 1].setEmpty();
    if (drawn[(bufIndex & 1) ^ 1].isEmpty())
        delete this;
}

} // namespace Qor
