// Framed dialogs: the frame layer that carries the theme's look, the three
// frames of reference, anchoring and keeping the dialog on screen.
#include "mDialog2.h"

#include <algorithm>

#include "mApp.h"
#include "mButton.h"
#include "mCompTheme.h"
#include "mDisplay.h"
#include "mEvent.h"

namespace Qor {

namespace {

// Clamps instead of letting the cast wrap: 40000 becomes 32767, where a plain cast would turn it
// into a negative coordinate. All rectangle sums here are done in int and pass through this on the
// way back to short.
short s16(int v)
{
    return static_cast<short>(std::clamp(v, -32768, 32767));
}

// Moves the start in by left and top and takes both margins off each size. (10, 20, 300, 200) with
// margins left 4, top 22, right 4, bottom 4 gives (14, 42, 292, 174). Margins larger than the
// rectangle give a negative size.
mRect<short> shrink(mRect<short> r, mInset<short> const& m)
{
    return mRect<short>(s16(r.x + m.left), s16(r.y + m.top), s16(r.width - m.left - m.right),
                        s16(r.height - m.top - m.bottom));
}

// The inverse of shrink as long as nothing was clamped: (14, 42, 292, 174) with the same margins
// goes back to (10, 20, 300, 200).
mRect<short> grow(mRect<short> r, mInset<short> const& m)
{
    return mRect<short>(s16(r.x - m.left), s16(r.y - m.top), s16(r.width + m.left + m.right),
                        s16(r.height + m.top + m.bottom));
}

// Along one axis: the frame's start moved so that its visible part (from
// `from`, `len` long) starts no earlier than lo and ends no later than hi;
// where both cannot hold the end wins, but the frame never starts below 0.
int keptOn(int frame, int from, int len, int lo, int hi)
{
    // With frame -10, from -6 and lo 0, the frame moves to -4 so that its visible part starts at
    // 0. From moves too, because the end test below must see the new place.
    if (from < lo) {
        frame += lo - from;
        from = lo;
    }
    // With frame 150, from 154, len 100 and hi 200, the end sticks out by 54 and the frame goes to
    // 96. The floor of 0 applies to this step alone; a frame pulled in only by its start can keep
    // a small negative start, its invisible margin.
    if (from + len > hi)
        frame = std::max(frame - (from + len - hi), 0);
    return frame;
}

} // namespace

// --- the frame layer -----------------------------------------------------------------------

mDlgFrame::mDlgFrame(std::uint32_t frameId, mRect<short> const& r, mCompLayer* par, short prio, mDialog2* d)
    : mCompLayer(frameId, r), dlg(d)
{
    mLayer::setPriority(prio);
    if (par)
        mLayer::setParent(par);
}

// Clears the dialog's pointer when the frame goes first, so that ~mDialog2 does not delete it a
// second time. When the dialog deletes the frame it has already set dlg to null, and nothing is
// written back.
mDlgFrame::~mDlgFrame()
{
    if (dlg)
        dlg->frame = nullptr;
}

// Draws the dialog's look first and the child layers over it. The dialog is itself one of these
// children, and its own internalUpdate draws just its children, so the look is not painted twice.
void mDlgFrame::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    mRect<short> r = drawnPart(area);
    if (r.isEmpty())
        return;
    target.pushClip(r);
    if (dlg)
        dlg->realUpdate(target, origin, r);
    internalUpdateChildren(target, origin, r);
    target.popClip();
}

// Events that land on the frame layer, as findLayer decides, are handled by the dialog. A frame
// already cut off from its dialog reports them as not handled.
bool mDlgFrame::handleMouse(mMouseEvent const& e)
{
    return dlg ? dlg->handleMouse(e) : false;
}

mLayer* mDlgFrame::findLayer(mPoint<short> const& p)
{
    if (!visible)
        return nullptr;
    // Children are asked first. A hit on the frame itself does not count yet, because the dialog
    // may have places in its rectangle that its theme does not count as part of it.
    mLayer* hit = mCompLayer::findLayer(p);
    if (hit && hit != this)
        return hit;
    // The border around the content belongs to the dialog.
    if (dlg && dlg->hitTestable) {
        // The point arrives in the coordinates of the frame's parent, while
        // mDialog2::internalHitTest expects it relative to the frame.
        mPoint<short> q(s16(p.x - position.x), s16(p.y - position.y));
        if (dlg->internalHitTest(q))
            return this;
    }
    return nullptr;
}

// --- construction ----------------------------------------------------------------------------

mDialog2::mDialog2(std::uint32_t dlgId, short prio, mRect<short> const& r, char const* title, std::uint32_t attr,
                   mTheme* th, mBitmap* img, mColorSpec c, mFont* f)
    : mDialog(dlgId, prio, r, title, attr & ~std::uint32_t(daReturnPresses), th, img, c, f, true)
{
    // The base class was given the attributes without daReturnPresses; initExtended sets the bit
    // once the base part is complete.
    initExtended();
}

// This constructor and the next two delegate to the full one, so the frame is built in one place
// and initExtended runs once.
mDialog2::mDialog2(std::uint32_t dlgId, short prio, mRect<short> const& r, char const* title, std::uint32_t attr,
                   mColorSpec c, mFont* f)
    : mDialog2(dlgId, prio, r, title, attr, nullptr, nullptr, c, f)
{
}

mDialog2::mDialog2(std::uint32_t dlgId, short prio, mRect<short> const& r, char const* title, std::uint32_t attr,
                   mBitmap& img)
    : mDialog2(dlgId, prio, r, title, attr, nullptr, &img, mColorSpec(0xFFC5C5C5u), nullptr)
{
}

mDialog2::mDialog2(std::uint32_t dlgId, short prio, mRect<short> const& r, char const* title, std::uint32_t attr,
                   mTheme* th)
    : mDialog2(dlgId, prio, r, title, attr, th, nullptr, mColorSpec(0xFFC5C5C5u), nullptr)
{
}

mDialog2::mDialog2(mSuitCase& archive, int entry, bool modal)
    : mDialog(0, 0, mRect<short>(), "", modal ? std::uint32_t(daModal) : 0u, nullptr, nullptr, mColorSpec(0xFFC5C5C5u),
              nullptr, true)
{
    // Deferred, so that the modal, centring and selection steps wait for initExtended, which does
    // them when there is a frame to act on.
    populateFromSCase(archive, entry, true);
    // applyDefinition ORs the definition's attributes into attrib, so the bit can come in from the
    // data. It is cleared here to start initExtended in the same state as the other constructors
    // do.
    attrib &= ~std::uint32_t(daReturnPresses);
    initExtended();
}

void mDialog2::initExtended()
{
    // Position and size are copied now because they still describe the content in the display's
    // coordinates. After the layout below, position is relative to the frame.
    mPoint<short> pos = position;
    mSize<short> sz = size;
    thingType = 63;
    attrib |= daReturnPresses;
    // The base constructor may already have attached the dialog to a parent. The frame takes over
    // that place, and the dialog becomes the frame's child.
    mCompLayer* display = parent;
    frame = new mDlgFrame(id, mRect<short>(pos.x, pos.y, sz.width, sz.height), nullptr, getPriority(), this);
    if (display)
        frame->mLayer::setParent(display);
    // The qualified call matters: mDialog2::setParent forwards to the frame as soon as frame is
    // set, which would ask the frame to become its own parent.
    mDialog::setParent(frame);
    try {
        // The layout runs before the two calls below because both add the insets. With insets 4,
        // 22, 4, 4, content at (100, 80) sized 300 by 200 gives a frame at (96, 58) sized 308 by
        // 226.
        internalCalcLayout();
        setContentPos(pos);
        setContentSize(sz);
    } catch (...) {
        // A theme that cannot lay the dialog out (a bad archive) leaves no
        // frame behind: the destructor does not run for a throwing constructor.
        mDialog::setParent(display);
        // The dialog is back under its old parent before the frame goes, and both pointers between
        // the two are cleared, so ~mDlgFrame does not write into the dialog being unwound.
        mDlgFrame* f = frame;
        frame = nullptr;
        f->dlg = nullptr;
        delete f;
        throw;
    }
    setSelected(true);
    // Being modal can come from the attribute or from mustForceModal. The dialog is made active in
    // both cases, even without a display to register it with.
    if ((attrib & daModal) || mustForceModal()) {
        if (mApp::display)
            mApp::display->setModalDialog(this);
        setActive(this);
    }
    // Done last, since centring needs the frame's final size. Anchor 0 means centred, and true
    // centres the visible part without the theme's margins.
    if (attrib & daCentred)
        anchorToPort(0, true);
}

// The links are cut before the delete so that the frame's destructor does not touch a dialog that
// is half destroyed. The dialog leaves the frame only if it is still its child, again through the
// qualified mDialog::setParent.
mDialog2::~mDialog2()
{
    if (frame) {
        mDlgFrame* f = frame;
        f->dlg = nullptr;
        frame = nullptr;
        if (parent == f)
            mDialog::setParent(nullptr);
        delete f;
    }
}

// --- geometry --------------------------------------------------------------------------------

mInset<short> mDialog2::frameMargins()
{
    // Only a composite theme has margins. For other themes, or none, they are all zero, and
    // visibleOnly then makes no difference to any caller.
    auto* t = dynamic_cast<mCompTheme*>(theme);
    if (!t || !mCompTheme::isCompTheme(t))
        return mInset<short>();
    // The order decides when both bits are set: a small title wins over no title.
    int top = (attrib & daSmallTitle) ? t->getSmallTitleMargin()
              : (attrib & daNoTitle)  ? t->getEdgeMargin()
                                      : t->getTitleMargin();
    return mInset<short>(s16(t->getLeftFrameMargin()), s16(top), s16(t->getRightFrameMargin()),
                         s16(t->getBottomFrameMargin()));
}

mPoint<short> mDialog2::getFramePos(bool visibleOnly)
{
    return getFrameBounds(visibleOnly).origin();
}

mSize<short> mDialog2::getFrameSize(bool visibleOnly)
{
    return getFrameBounds(visibleOnly).size();
}

// A frame of (100, 100, 320, 240) with margins 6, 24, 6, 6 has the visible bounds (106, 124, 308,
// 210). Without a frame the dialog's own rectangle is returned, whatever visibleOnly says.
mRect<short> mDialog2::getFrameBounds(bool visibleOnly)
{
    if (!frame)
        return mRect<short>(position.x, position.y, size.width, size.height);
    mRect<short> r = frame->getBounds();
    return visibleOnly ? shrink(r, frameMargins()) : r;
}

void mDialog2::setFramePos(mPoint<short> const& p, bool visibleOnly)
{
    if (!frame)
        return;
    // With visibleOnly, p is where the visible part should start, so the frame itself starts
    // earlier by the left and top margins. This undoes what getFrameBounds does.
    mInset<short> m = visibleOnly ? frameMargins() : mInset<short>();
    frame->mCompLayer::setPosition(mPoint<short>(s16(p.x - m.left), s16(p.y - m.top)));
}

void mDialog2::setFrameSize(mSize<short> const& s, bool visibleOnly)
{
    if (!frame)
        return;
    mInset<short> m = visibleOnly ? frameMargins() : mInset<short>();
    frame->mCompLayer::setSize(mSize<short>(s16(s.width + m.left + m.right), s16(s.height + m.top + m.bottom)));
    // The content is sized from the frame, so each change of the frame's size needs a new layout.
    internalCalcLayout();
}

void mDialog2::setFrameBounds(mRect<short> const& r, bool visibleOnly)
{
    setFramePos(r.origin(), visibleOnly);
    setFrameSize(r.size(), visibleOnly);
}

void mDialog2::moveFrame(int dx, int dy)
{
    if (frame)
        frame->move(dx, dy);
}

// Here p is in the coordinates of the frame's parent. The frame goes left and up by the insets so
// that the content lands on p.
void mDialog2::setContentPos(mPoint<short> const& p)
{
    if (frame)
        frame->mCompLayer::setPosition(mPoint<short>(s16(p.x - insets.left), s16(p.y - insets.top)));
}

void mDialog2::setContentSize(mSize<short> const& s)
{
    setSize(mSize<short>(s16(s.width + insets.left + insets.right), s16(s.height + insets.top + insets.bottom)));
}

mSize<short> mDialog2::getContentSize()
{
    return size;
}

// --- anchoring and keeping on screen -------------------------------------------------------

void mDialog2::anchorToBounds(unsigned short anchor, mRect<short> const& bounds, bool visibleOnly)
{
    // The rectangle is anchored without its margins, which are added again at the end. On each
    // axis one edge bit moves it, both edges stretch it, and no bit leaves that axis as it is.
    if (!frame)
        return;
    mInset<short> m = visibleOnly ? frameMargins() : mInset<short>();
    mRect<short> r = shrink(frame->getBounds(), m);
    if (anchor == 0) {
        // Bounds of (0, 0, 800, 600) and a visible size of 300 by 200 give (250, 200).
        r.x = s16((bounds.width - r.width) / 2 + bounds.x);
        r.y = s16((bounds.height - r.height) / 2 + bounds.y);
    } else {
        if (anchor & anLeft) {
            r.x = bounds.x;
            if (anchor & anRight)
                r.width = bounds.width;
        } else if (anchor & anRight) {
            r.x = s16(bounds.x + bounds.width - r.width);
        }
        if (anchor & anTop) {
            r.y = bounds.y;
            if (anchor & anBottom)
                r.height = bounds.height;
        } else if (anchor & anBottom) {
            r.y = s16(bounds.y + bounds.height - r.height);
        }
    }
    setBounds(grow(r, m));
}

void mDialog2::anchorToPort(unsigned short anchor, bool visibleOnly)
{
    anchorToBounds(anchor, mApp::display ? mApp::display->getPortRect() : mRect<short>(), visibleOnly);
}

void mDialog2::anchorToDisplay(unsigned short anchor, bool visibleOnly)
{
    mSize<short> s = mApp::display ? mApp::display->getSize() : mSize<short>();
    anchorToBounds(anchor, mRect<short>(0, 0, s.width, s.height), visibleOnly);
}

void mDialog2::keepOnBounds(mInset<short> inset, mRect<short> const& bounds, bool visibleOnly)
{
    if (!frame)
        return;
    mRect<short> f = frame->getBounds();
    mInset<short> m = visibleOnly ? frameMargins() : mInset<short>();
    mRect<short> v = shrink(f, m);
    mRect<short> a = shrink(bounds, inset);
    int fx = keptOn(f.x, v.x, v.width, a.x, a.right());
    int fy = keptOn(f.y, v.y, v.height, a.y, a.bottom());
    // The visible part and the allowed area only decided how far to move. fx and fy are the
    // frame's own start, so no margins may be taken off again here.
    setFramePos(mPoint<short>(s16(fx), s16(fy)), false);
    setFrameSize(f.size(), false);
}

void mDialog2::keepOnPort(mInset<short> inset, bool visibleOnly)
{
    mRect<short> port = mApp::display ? mApp::display->getPortRect() : mRect<short>();
    // Only the port's size counts here, with the origin at 0, 0, whereas anchorToPort passes the
    // port rectangle with its own origin.
    keepOnBounds(inset, mRect<short>(0, 0, port.width, port.height), visibleOnly);
}

void mDialog2::keepOnDisplay(mInset<short> inset, bool visibleOnly)
{
    mSize<short> s = mApp::display ? mApp::display->getSize() : mSize<short>();
    keepOnBounds(inset, mRect<short>(0, 0, s.width, s.height), visibleOnly);
}

// --- layout, drawing and the redirected layer operations ----------------------------------

void mDialog2::placeContent()
{
    if (!frame)
        return;
    mSize<short> fs = frame->getSize();
    // These calls go to mLayer because the dialog's own setPosition and setSize act on the frame.
    // A frame of 308 by 226 with insets 4, 22, 4, 4 puts the content at (4, 22), sized 300 by 200.
    mLayer::setPosition(mPoint<short>(insets.left, insets.top));
    mLayer::setSize(
        mSize<short>(s16(fs.width - insets.left - insets.right), s16(fs.height - insets.top - insets.bottom)));
}

// placeContent comes second so that it uses the insets as the base layout leaves them.
void mDialog2::internalCalcLayout()
{
    mDialog::internalCalcLayout();
    placeContent();
}

void mDialog2::realUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    // A layout still pending is done before drawing, so that the theme does not draw from old
    // insets.
    if (attrib & caLayoutNeeded)
        internalCalcLayout();
    // The composite theme places the frame itself; other themes draw the
    // dialog at its place inside the frame layer.
    mPoint<short> o = origin;
    if (frame && !mCompTheme::isCompTheme(theme))
        o = mPoint<short>(s16(origin.x + frame->getPosition().x), s16(origin.y + frame->getPosition().y));
    if (theme)
        theme->render(this, target, o, area);
    else
        render(target, o, area);
}

void mDialog2::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    // The frame layer drew the dialog's look; the content draws its children.
    mRect<short> r = drawnPart(area);
    if (r.isEmpty())
        return;
    target.pushClip(r);
    internalUpdateChildren(target, origin, r);
    target.popClip();
}

int mDialog2::internalHitTest(mPoint<short> const& p)
{
    if (!theme)
        return mDialog::internalHitTest(p);
    // Themes test the frame layer's rectangle, in the frame's parent.
    if (frame) {
        // With the frame at (96, 58), the frame-relative point (10, 10) is tested as (106, 68).
        mPoint<short> fp = frame->getPosition();
        return theme->internalHitTest(this, mPoint<short>(s16(p.x + fp.x), s16(p.y + fp.y)));
    }
    return theme->internalHitTest(this, p);
}

// Turns a display position into the coordinates of the frame's parent, the space in which
// moveBounds, applyMove and hitAt work.
mPoint<short> mDialog2::mousePoint(mMouseEvent const& e)
{
    mPoint<short> p = e.position;
    if (frame && frame->getParent())
        frame->getParent()->displayToLayer(p);
    return p;
}

int mDialog2::hitAt(mPoint<short> const& p)
{
    // Takes the frame's position off, as internalHitTest wants a point relative to the frame and
    // adds the position again for themes.
    mPoint<short> fp = frame ? frame->getPosition() : mPoint<short>();
    return internalHitTest(mPoint<short>(s16(p.x - fp.x), s16(p.y - fp.y)));
}

mRect<short> mDialog2::moveBounds()
{
    return getFrameBounds(false);
}

// Takes the full frame rectangle, as moveBounds hands it out, hence false for visibleOnly in both
// calls.
void mDialog2::applyMove(mRect<short> const& r, bool resize)
{
    setFramePos(r.origin(), false);
    if (resize)
        setFrameSize(r.size(), false);
}

// From outside, the dialog's position means the frame's. Before the frame exists and after it is
// gone, the base class handles it.
void mDialog2::setPosition(mPoint<short> p)
{
    if (frame)
        frame->mCompLayer::setPosition(p);
    else
        mDialog::setPosition(p);
}

void mDialog2::setSize(mSize<short> s)
{
    if (!frame)
        return mDialog::setSize(s);
    frame->mCompLayer::setSize(s);
    // Under stdImgTheme the dialog layer takes the whole size of the frame, and no layout is run
    // here.
    if (theme == stdImgTheme) {
        mLayer::setSize(s);
        return;
    }
    internalCalcLayout();
}

void mDialog2::setBounds(mRect<short> const& r)
{
    setSize(r.size());
    setPosition(r.origin());
}

mCompLayer* mDialog2::setParent(mCompLayer* p)
{
    // Only the frame changes its parent; the dialog stays the frame's child and moves along with
    // it.
    if (frame)
        return frame->setParent(p);
    return mDialog::setParent(p);
}

void mDialog2::setVisible(bool show)
{
    if (frame)
        frame->setVisible(show);
    mDialog::setVisible(show);
}

void mDialog2::setDirty()
{
    if (frame)
        frame->mLayer::setDirty();
    mDialog::setDirty();
}

// The frame and the dialog are given the same priority; the result returned is the dialog's.
short mDialog2::setPriority(short p)
{
    if (frame)
        frame->mLayer::setPriority(p);
    return mDialog::setPriority(p);
}

bool mDialog2::handleKbd(mKbdEvent const& e)
{
    // Return shows the focused push button pressed while it is held.
    if (e.key == mKbdEvent::vkReturn && focusChild && focusChild->getKind() == ctPushButton && focusChild->isEnabled())
        focusChild->setSelected(e.down);
    return mDialog::handleKbd(e);
}

} // namespace Qor
