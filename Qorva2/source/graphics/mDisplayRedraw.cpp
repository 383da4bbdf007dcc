// The display's redraw: the table of dirty rectangles, the update that
// repaints them into the back buffer and presents them, and the immediate
// redraw of one layer.
#include "mCursor.h"
#include "mDisplay.h"

namespace Qor {

// Repaints the parts of the display that changed and presents them. Each update gathers the old
// and new places of dirty layers into one shared table, joins those that overlap, paints each
// under a clip and copies it out; if the table or the depth limit is exceeded it repaints
// everything. The cursor must come off before painting and go back before presenting, or its
// picture would end up in the saved background. Afterwards the table is emptied and the drawn
// places are recorded for the next update.
mDirtyRect trects[mDisplay::kMaxDirty];
// The highest index in use, not a count: at 0 the table holds one slot, which may itself be empty.
std::int32_t hirect = 0;
// Set by followMouse when the cursor changed while an update was pending, and cleared by
// updateDirty once the cursor is drawn again.
bool forceMouseDraw = false;
mRect<short> cursBackRect;

namespace {

mDirtyRect toEdges(mRect<short> const& r)
{
    // Right and bottom lie just outside the area: (10, 20) with size 30x40 gives the edges 10, 20,
    // 40, 60.
    return mDirtyRect{r.x, r.y, static_cast<short>(r.x + r.width), static_cast<short>(r.y + r.height)};
}

mRect<short> toRect(mDirtyRect const& d)
{
    return mRect<short>(d.left, d.top, static_cast<short>(d.right - d.left), static_cast<short>(d.bottom - d.top));
}

// Overlap with a positive area; touching edges do not overlap.
bool overlaps(mDirtyRect const& a, mDirtyRect const& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    short l = a.left > b.left ? a.left : b.left;
    short r = a.right < b.right ? a.right : b.right;
    short t = a.top > b.top ? a.top : b.top;
    short bo = a.bottom < b.bottom ? a.bottom : b.bottom;
    return l < r && t < bo;
}

void joinInto(mDirtyRect& a, mDirtyRect const& b)
{
    // Grows a to the box around both, which can also cover ground that neither had.
    if (b.left < a.left)
        a.left = b.left;
    if (b.top < a.top)
        a.top = b.top;
    if (b.right > a.right)
        a.right = b.right;
    if (b.bottom > a.bottom)
        a.bottom = b.bottom;
}

void coalesce()
{
    bool merged = true;
    while (merged) {
        // The search restarts after each join, because the grown rectangle may now overlap one
        // already passed. It ends because every join empties one slot.
        merged = false;
        for (int i = 0; i <= hirect && !merged; ++i)
            for (int j = i + 1; j <= hirect && !merged; ++j)
                if (overlaps(trects[i], trects[j])) {
                    joinInto(trects[i], trects[j]);
                    trects[j] = mDirtyRect{0, 0, 0, 0};
                    merged = true;
                }
    }
}

mPoint<short> cursorPoint(mCursor* c, mDisplay& d)
{
    return c ? c->getPosition() : d.getMousePos();
}

mPoint<short> plus(mPoint<short> a, mPoint<short> b)
{
    return mPoint<short>(static_cast<short>(a.x + b.x), static_cast<short>(a.y + b.y));
}

} // namespace

bool mDisplay::addDirtyRect(mRect<short> const& r, bool add)
{
    mDirtyRect e = toEdges(r);
    if (e.isEmpty())
        return true;
    for (int i = 0; i <= hirect; ++i) {
        mDirtyRect& t = trects[i];
        // The first empty slot ends the search, so an overlap with a later slot goes unnoticed
        // here and is left to coalesce.
        if (t.isEmpty()) {
            if (add)
                t = e;
            return true;
        }
        if (overlaps(t, e)) {
            joinInto(t, e);
            return true;
        }
    }
    // With add false a rectangle may enlarge an entry but never opens a new slot. With add true,
    // false means the table is full and the caller must repaint everything.
    if (!add || hirect + 1 >= kMaxDirty)
        return false;
    trects[++hirect] = e;
    return true;
}

namespace {

// Adds the old and new places of every dirty layer below `parent`, whose
// children stand `depth` levels below the display. False when the table is
// full or the tree is too deep.
bool collectBelow(mDisplay& d, mCompLayer* parent, mPoint<short> offset, int depth)
{
    if (depth > mDisplay::kMaxDepth)
        return false;
    for (mLayer* c = parent->getFirstChild(); c; c = c->getNext()) {
        if (c->isDirty()) {
            // The place where the layer was last drawn needs repainting even if the layer is now
            // hidden, or its old picture would stay.
            if (!d.addDirtyRect(c->getDrawnRect(c->getBufIndex()), true))
                return false;
            if (parent->shows(c)) {
                mRect<short> now = c->getBounds();
                // Bounds are relative to the parent, and the offset turns them into display
                // coordinates.
                now.x = static_cast<short>(now.x + offset.x);
                now.y = static_cast<short>(now.y + offset.y);
                if (!d.addDirtyRect(now, true))
                    return false;
            }
        }
        // Goes into visible containers even when they are not dirty themselves, since a child can
        // change alone.
        if (mLayer::hasChildren(c->getType()) && c->isVisible() && static_cast<mCompLayer*>(c)->getFirstChild()) {
            if (!collectBelow(d, static_cast<mCompLayer*>(c), plus(offset, c->getPosition()), depth + 1))
                return false;
        }
    }
    return true;
}

void recordBelow(mCompLayer* parent, mPoint<short> offset, int depth)
{
    for (mLayer* c = parent->getFirstChild(); c; c = c->getNext()) {
        if (!parent->shows(c))
            continue;
        // Stored in display coordinates, so the next collection finds the old place even after a
        // parent has moved.
        c->setDrawnRect(mRect<short>(plus(offset, c->getPosition()), c->getSize()));
        if (mLayer::hasChildren(c->getType()) && static_cast<mCompLayer*>(c)->getFirstChild() &&
            depth < mDisplay::kMaxDepth)
            recordBelow(static_cast<mCompLayer*>(c), plus(offset, c->getPosition()), depth + 1);
    }
}

} // namespace

// The table keeps what was added since the last update (a caller's own
// rectangles included); an update empties it once it has painted.
bool mDisplay::collectDirty()
{
    return collectBelow(*this, this, mPoint<short>(), 1);
}

namespace {

void emptyDirtyTable()
{
    hirect = 0;
    // Clearing slot 0 is enough: higher slots lie beyond hirect and are overwritten before they
    // are read again.
    trects[0] = mDirtyRect{0, 0, 0, 0};
}

} // namespace

void mDisplay::recordDrawn()
{
    recordBelow(this, mPoint<short>(), 0);
}

void mDisplay::updateDirty(mBitmap& target, mRect<short> const& cursorArea)
{
    mRect<short> whole(getSize());
    // A display already marked dirty skips the collection, as everything is painted anyway.
    if (!dirty && !collectDirty())
        dirty = true; // table full or tree too deep: repaint everything
    if (dirty) {
        if (cursorCount > 0)
            internalRestoreCursor(activeCursor, false);
        target.pushClip(whole);
        internalUpdate(target, mPoint<short>(), whole);
        target.popClip();
        if (cursorCount > 0)
            internalDrawCursor(activeCursor, cursorPoint(activeCursor, *this));
        internalBlitBack2Display(whole);
    } else {
        mRect<short> area = cursorArea;
        // The place the cursor was drawn before is added, so that its old picture is painted over
        // too.
        if (forceMouseDraw && !cursBackRect.isEmpty())
            area |= cursBackRect;
        bool cursorAgain = false;
        if (!area.isEmpty() && cursorCount > 0) {
            internalRestoreCursor(activeCursor, false);
            addDirtyRect(area, forceMouseDraw);
            forceMouseDraw = false;
            cursorAgain = true;
        }
        // Runs after the cursor's area went in, since that area can bridge two rectangles that
        // were apart.
        coalesce();
        for (int i = 0; i <= hirect; ++i) {
            if (trects[i].isEmpty())
                continue;
            mRect<short> r = toRect(trects[i]);
            target.pushClip(r);
            internalUpdate(target, mPoint<short>(), r);
            target.popClip();
        }
        if (cursorAgain)
            internalDrawCursor(activeCursor, cursorPoint(activeCursor, *this));
        // Presented only after all painting and the cursor are done, so no half-finished picture
        // is shown.
        for (int i = 0; i <= hirect; ++i)
            if (!trects[i].isEmpty())
                internalBlitBack2Display(toRect(trects[i]));
    }
    // Still set after a full repaint, or when the partial path did not handle the cursor. The old
    // and new cursor areas are then presented together.
    if (forceMouseDraw) {
        if (cursorCount > 0) {
            internalRestoreCursor(activeCursor, false);
            internalDrawCursor(activeCursor, cursorPoint(activeCursor, *this));
            mRect<short> both = cursBackRect;
            both |= cursorArea;
            internalBlitBack2Display(both);
        }
        forceMouseDraw = false;
    }
    emptyDirtyTable();
    // Must follow the painting: these places are what the next update treats as old.
    recordDrawn();
}

void mDisplay::internalRedrawLayer(mBitmap& target, mLayer* l, mRect<short> const& r, mRect<short> const& cursorArea)
{
    if (!l)
        l = this;
    mPoint<short> at;
    if (l != this) {
        // The position is relative to the parent and parentToDisplay converts it in place; the
        // display itself stays at the origin.
        at = l->getPosition();
        l->parentToDisplay(at);
    }
    // An empty r means the whole layer, otherwise r is relative to it: a layer at (50, 40) with r
    // at (5, 5) starts at (55, 45).
    mRect<short> area = r.isEmpty() ? mRect<short>(at, l->getSize()) : mRect<short>(plus(r.origin(), at), r.size());
    area &= mRect<short>(getSize());
    if (area.isEmpty())
        return;
    bool removed = false;
    // The cursor is disturbed only if it overlaps the area, which avoids needless flicker.
    if (overlaps(toEdges(cursorArea), toEdges(area))) {
        internalRestoreCursor(activeCursor, true);
        removed = true;
    }
    // The layer, what lies above it and what lies below: the display's
    // picture of the area.
    target.pushClip(area);
    internalUpdate(target, mPoint<short>(), area);
    target.popClip();
    if (removed)
        internalDrawCursor(activeCursor, cursorPoint(activeCursor, *this));
    internalBlitBack2Display(area);
}

} // namespace Qor
