// Dragging, resizing and the close box of a dialog.
#include <algorithm>

#include "mApp.h"
#include "mCursor.h"
#include "mDialog.h"
#include "mDisplay.h"

namespace Qor {

namespace {

// The range test relies on the eight edge and corner codes being numbered in one unbroken run,
// with hitTopLeft first and hitLeft last.
bool isEdge(int code)
{
    return code >= mDialog::hitTopLeft && code <= mDialog::hitLeft;
}

// The default case serves hitTopLeft and hitBottomRight, but it would also take a code that is no
// edge, so callers test isEdge first.
mCursor::sysCursor edgeCursor(int code)
{
    switch (code) {
    case mDialog::hitTop:
    case mDialog::hitBottom:
        return mCursor::scSizeNS;
    case mDialog::hitTopRight:
    case mDialog::hitBottomLeft:
        return mCursor::scSizeNESW;
    case mDialog::hitRight:
    case mDialog::hitLeft:
        return mCursor::scSizeWE;
    default:
        return mCursor::scSizeNWSE;
    }
}

// A missing cursor archive must not stop a drag.
void showStdCursor(mLayer* l, mCursor::sysCursor n)
{
    try {
        l->setCursor(mCursor::stdCursor(n));
    } catch (...) {
        l->setCursor(nullptr);
    }
}

mRect<short> portOf()
{
    return mApp::display ? mApp::display->getPortRect() : mRect<short>();
}

// Positions are summed in int and narrowed only here, so a sum past the range of short stops at
// the limit instead of wrapping: 40000 becomes 32767.
short s16(int v)
{
    return static_cast<short>(std::clamp(v, -32768, 32767));
}

} // namespace

mPoint<short> mDialog::mousePoint(mMouseEvent const& e)
{
    mPoint<short> p = e.position;
    if (parent)
        parent->displayToLayer(p);
    return p;
}

int mDialog::hitAt(mPoint<short> const& p)
{
    return internalHitTest(p);
}

mRect<short> mDialog::moveBounds()
{
    return getBounds();
}

void mDialog::applyMove(mRect<short> const& r, bool resize)
{
    if (resize)
        setBounds(r);
    else
        setPosition(r.origin());
}

// pressPoint and startBounds stay fixed until the next press. dragTo and resizeTo work from them
// rather than from the last position, so clamping one move does not shift the moves after it.
void mDialog::startOperation(mPoint<short> p, int code)
{
    if (mApp::display)
        mApp::display->captureMouse(this);
    pressPoint = p;
    startBounds = moveBounds();
    hitCode = code;
}

// Returns whether the event is used up; a modal dialog uses up even the events it does nothing
// with. A nonzero hitCode marks an operation running from press to release.
bool mDialog::handleMouse(mMouseEvent const& e)
{
    mDisplay* d = mApp::display;
    bool modal = attrib & daModal;
    mPoint<short> p = mousePoint(e);
    switch (e.type) {
    case mMouseEvent::meLeftDown: {
        int code = hitAt(p);
        // Cleared first because only startOperation sets it again; a press that starts nothing
        // must leave mouseMove in its hover branch.
        hitCode = 0;
        if (code == hitOutside) {
            if (modal && mApp::app)
                mApp::app->beep();
            return modal;
        }
        bool started = false, resizing = false;
        if (code == hitDrag && !(attrib & daFixed)) {
            showStdCursor(this, mCursor::scMove);
            started = true;
        } else if (isEdge(code) && (attrib & daResizable)) {
            started = resizing = true;
        } else if (code == hitClose) {
            // The press only shows the box as pressed; event 2 waits for a release that is still
            // over the box.
            attrib |= daClosePressed;
            setDirty();
            started = true;
        }
        if (started)
            startOperation(p, code);
        bool wasSelected = isSelected();
        if (isEnabled() && !isSelected())
            setSelected(true);
        // Worked out before event 4 goes out, so no member is read after the handler returns.
        // Selecting the dialog also counts as using the press.
        bool consumed = wasSelected || isSelected() || started || modal;
        if (resizing)
            handleCtlEvent(this, 4);
        return consumed;
    }
    case mMouseEvent::meMove:
        return mouseMove(p) || modal;
    case mMouseEvent::meLeftUp: {
        if (!d || d->getCapture() != this)
            return modal;
        int code = hitCode;
        // Stays 0 when the capture came from hovering over an edge, or when the close box was
        // pressed and the mouse let go elsewhere. The capture is still given back then, but no
        // event is sent.
        int send = 0;
        if (code == hitDrag) {
            send = 3;
        } else if (isEdge(code)) {
            send = 6;
        } else if (code == hitClose) {
            attrib &= ~static_cast<std::uint32_t>(daClosePressed);
            setDirty();
            if (hitAt(p) == hitClose)
                send = 2;
        }
        // The operation is fully ended before the event, so the handler finds the mouse free and
        // hitCode at 0.
        d->releaseMouse();
        hitCode = 0;
        // Last: the handler may delete the dialog.
        if (send)
            handleCtlEvent(this, send);
        return true;
    }
    case mMouseEvent::meNone:
        hitCode = 0;
        return modal;
    default:
        return modal;
    }
}

bool mDialog::mouseMove(mPoint<short> p)
{
    mDisplay* d = mApp::display;
    if (hitCode == 0 || !d || d->getCapture() != this) {
        int code = hitAt(p);
        if (isEdge(code) && (attrib & daResizable)) {
            showStdCursor(this, edgeCursor(code));
            // Holding the capture while over an edge brings the move that leaves the edge back to
            // this dialog, where the branch below releases it and resets the cursor.
            if (d && d->getCapture() != this)
                d->captureMouse(this);
        } else {
            if (d && d->getCapture() == this)
                d->releaseMouse();
            setCursor(nullptr);
        }
        return false;
    }
    if (hitCode == hitDrag) {
        dragTo(p);
    } else if (isEdge(hitCode)) {
        resizeTo(p);
    } else if (hitCode == hitClose) {
        bool over = hitAt(p) == hitClose;
        bool shown = attrib & daClosePressed;
        // The flag is flipped and the dialog redrawn only when the mouse crosses the box's border,
        // not on each move.
        if (over != shown) {
            attrib ^= daClosePressed;
            setDirty();
        }
    }
    return true;
}

void mDialog::dragTo(mPoint<short> p)
{
    mRect<short> port = portOf();
    mRect<short> r = startBounds;
    int x = r.x + (p.x - pressPoint.x);
    int y = r.y + (p.y - pressPoint.y);
    // The limits keep 20 units of the width and the top inset within the port. With a port from 0
    // to 800 and a dialog 300 wide, x may run from -280 to 780.
    y = std::max(y, int(port.y));
    x = std::max(x, port.x - r.width + 20);
    y = std::min(y, port.y + port.height - insets.top);
    x = std::min(x, port.x + port.width - 20);
    applyMove(mRect<short>(s16(x), s16(y), r.width, r.height), false);
}

void mDialog::resizeTo(mPoint<short> p)
{
    if (p == pressPoint)
        return;
    mRect<short> port = portOf();
    int dx = p.x - pressPoint.x, dy = p.y - pressPoint.y;
    int left = startBounds.x, top = startBounds.y;
    int right = left + startBounds.width, bottom = top + startBounds.height;
    int portRight = port.x + port.width, portBottom = port.y + port.height;
    int c = hitCode;
    bool moveTop = c == hitTopLeft || c == hitTop || c == hitTopRight;
    bool moveBottom = c == hitBottomRight || c == hitBottom || c == hitBottomLeft;
    bool moveLeft = c == hitTopLeft || c == hitBottomLeft || c == hitLeft;
    bool moveRight = c == hitTopRight || c == hitRight || c == hitBottomRight;
    if (moveTop) {
        top = std::min(std::max(top + dy, int(port.y)), portBottom - insets.top);
        top = std::min(top, bottom - 20); // the opposite edge stays put
    }
    if (moveBottom)
        bottom = std::min(bottom + dy, portBottom);
    if (moveLeft) {
        left = std::min(std::max(left + dx, int(port.x)), portRight - 20);
        // Moving the left or top edge must not push the opposite one: with right at 200, left
        // stops at 184.
        left = std::min(left, right - 16);
    }
    if (moveRight)
        right = std::max(std::min(right + dx, portRight), port.x + 20);
    // For the right and bottom edges the least size is enforced here, with the origin unchanged:
    // left 100 and right dragged to 105 give width 16.
    int w = std::max(right - left, 16), h = std::max(bottom - top, 20);
    mRect<short> r(s16(left), s16(top), s16(w), s16(h));
    // An unchanged rectangle sends no event 5, and a size refused by validateResize leaves the
    // dialog at the last accepted one.
    if (r == moveBounds() || !validateResize(r.size()))
        return;
    applyMove(r, true);
    handleCtlEvent(this, 5);
}

} // namespace Qor
