/*
 * Turns mouse and space-bar input into presses of push buttons and toggles of two-state buttons,
 * and picks the bitmap that fits the current state. The shared base holds references to up to four
 * bitmaps and swaps them whenever selection or enabling changes. A mouse press captures the mouse,
 * moves preview the result, and the release gives up the capture before the owner is told. The
 * space bar follows the same path with a key-down and key-up pair. A push button reports code 2
 * and a two-state button code 1, in both cases as the last step of the handler.
 */
#include "mButton.h"

#include "ctlCapture.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mEvent.h"

namespace Qor {

// One flag per class, true only while a button of that class gives up its own capture. A meNone
// event arriving then must not be taken for a lost capture and undo the press.
bool mPushButton::myrelease = false;
bool m2StateButton::myrelease = false;
bool mRadioButton::myrelease = false;

namespace {
constexpr std::uint32_t kSeen = mCtl::caKeyDownSeen;

using ctlinput::capturing;
} // namespace

mButCtl::mButCtl(ctlType k, std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                 std::uint32_t attr, mColorSpec c, mFont* f, mTheme* th, mBitmap* normal, mBitmap* pressed,
                 mBitmap* disabled, mBitmap* disabledPressed)
    : mCtl(k, 0, ctlId, par, prio, r, t, attr | caLayoutSuspended, th, normal, c, f)
{
    // The base was built with layout suspended, so nothing is laid out before the images are
    // stored. The bit is dropped again below unless the caller asked for it.
    attrib |= caTabStop;
    mBitmap* given[4] = {normal, pressed, disabled, disabledPressed};
    // Each filled slot holds its own reference, so a bitmap given for two slots is counted twice
    // and the destructor releases it twice.
    for (int i = 0; i < 4; ++i)
        if ((images[i] = given[i]))
            images[i]->addRef();
    if (!(attr & caLayoutSuspended))
        attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
    internalCalcLayout();
}

mButCtl::~mButCtl()
{
    for (mBitmap* b : images)
        if (b)
            b->release();
}

void mButCtl::setSelected(bool select)
{
    if (select == isSelected())
        return;
    mCtl::setSelected(select);
    switchImage();
}

void mButCtl::setEnabled(bool enable)
{
    if (enable == isEnabled())
        return;
    mCtl::setEnabled(enable);
    switchImage();
}

void mButCtl::internalSetFocus(bool f)
{
    if (!getDlg())
        return;
    // A push button that loses focus while held down pops up. The key-up that follows then finds
    // it unselected and reports no click.
    if (!f && kind == ctPushButton && isSelected())
        setSelected(false);
    mCtl::internalSetFocus(f);
}

void mButCtl::setImages(mBitmap* normal, mBitmap* pressed, mBitmap* disabled, mBitmap* disabledPressed)
{
    mBitmap* given[4] = {normal, pressed, disabled, disabledPressed};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        // A null argument leaves its slot as it was, so a caller can replace one picture alone. A
        // bitmap already in the slot is skipped and its count stays unchanged.
        if (given[i] && given[i] != images[i]) {
            given[i]->addRef();
            if (images[i])
                images[i]->release();
            images[i] = given[i];
        }
        any = any || images[i];
    }
    // Images kept from earlier calls count too; the theme changes only if at least one slot is
    // filled.
    if (!any)
        return;
    switchImage();
    if (theme != stdImgTheme)
        setTheme(stdImgTheme);
    setDirty();
}

void mButCtl::setImages(mButCtl& other)
{
    setImages(other.images[0], other.images[1], other.images[2], other.images[3]);
}

void mButCtl::switchImage()
{
    // Slots 0 and 1 are plain and selected while enabled, 2 and 3 the same while disabled. Unless
    // both pictures of the current pair exist, the image shown stays as it is.
    mBitmap* selectedImg = isEnabled() ? images[1] : images[3];
    mBitmap* plainImg = isEnabled() ? images[0] : images[2];
    if (!selectedImg || !plainImg)
        return;
    setImage(isSelected() ? selectedImg : plainImg);
}

bool mButCtl::hits(mMouseEvent const& e)
{
    // Event positions are in display coordinates, while the hit test wants the parent's. The copy
    // keeps the event itself unchanged for later tests.
    mPoint<short> p = e.position;
    if (parent)
        parent->displayToLayer(p);
    return internalHitTest(p) != 0;
}

void mButCtl::releaseOwnCapture(bool& ownRelease)
{
    // The caller passes its class's flag, which is raised just for the duration of the release
    // call.
    ownRelease = true;
    if (mApp::display)
        mApp::display->releaseMouse();
    ownRelease = false;
}

void mButCtl::updateNow()
{
    if (mApp::display)
        mApp::display->update();
}

// --- push button -------------------------------------------------------------------------------

mPushButton::mPushButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                         mBitmap& n, mBitmap& p, mBitmap& d, mBitmap& dp)
    : mButCtl(ctPushButton, ctlId, par, prio, r, "", attr, mColorSpec(), nullptr, stdImgTheme, &n, &p, &d, &dp)
{
    thingType = 23;
}

mPushButton::mPushButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                         std::uint32_t attr, mColorSpec c, mFont* f)
    : mButCtl(ctPushButton, ctlId, par, prio, r, t, attr, c, f, stdTheme, nullptr, nullptr, nullptr, nullptr)
{
    thingType = 23;
}

mPushButton::mPushButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                         std::uint32_t attr, mTheme* th)
    : mButCtl(ctPushButton, ctlId, par, prio, r, t, attr, mColorSpec(), nullptr, th, nullptr, nullptr, nullptr, nullptr)
{
    thingType = 23;
}

bool mPushButton::handleMouse(mMouseEvent const& e)
{
    switch (e.type) {
    case mMouseEvent::meLeftDown:
        // A button already held down, by the space bar for instance, refuses the click, so the two
        // presses cannot overlap.
        if (!isEnabled() || isSelected())
            return false;
        grabFocus();
        if (mApp::display)
            mApp::display->captureMouse(this);
        setSelected(true);
        updateNow();
        return true;
    case mMouseEvent::meMove:
        if (!capturing(this) || !isEnabled())
            return false;
        // Dragging off the captured button pops it up and dragging back presses it again, without
        // any report to the owner.
        setSelected(hits(e));
        return true;
    case mMouseEvent::meLeftUp: {
        if (!capturing(this))
            return false;
        // The capture goes first, then the pressed look, and the redraw comes before the report,
        // so the button is already up on screen while the handler runs.
        releaseOwnCapture(myrelease);
        setSelected(false);
        updateNow();
        if (hits(e))
            handleCtlEvent(this, 2); // last: the handler may delete the button
        return true;
    }
    case mMouseEvent::meNone:
        // The capture was taken away from outside: the press is dropped without a click.
        if (!myrelease)
            setSelected(false);
        return true;
    default:
        return false;
    }
}

bool mPushButton::handleKbd(mKbdEvent const& e)
{
    if (e.action == mKbdEvent::kaNone) {
        setSelected(false);
        return true;
    }
    if (e.key != mKbdEvent::vkSpace)
        return false;
    if (e.action == mKbdEvent::kaDown) {
        // The key-down is noted even on a disabled button. A key-up with no noted key-down, as
        // when focus arrives with the space bar already held, is swallowed without a click.
        attrib |= kSeen;
        if (isEnabled()) {
            setSelected(true);
            updateNow();
        }
        return true;
    }
    if (attrib & kSeen) {
        attrib &= ~kSeen;
        // The button may have popped up since the key-down, through lost focus or a kaNone event;
        // then there is no click.
        if (isSelected()) {
            setSelected(false);
            updateNow();
            handleCtlEvent(this, 2);
        }
    }
    return true;
}

// --- two-state button ----------------------------------------------------------------------------

m2StateButton::m2StateButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                             std::uint32_t attr, mBitmap& n, mBitmap& p, mBitmap& d, mBitmap& dp)
    : mButCtl(ct2State, ctlId, par, prio, r, "", attr, mColorSpec(), nullptr, stdImgTheme, &n, &p, &d, &dp)
{
    thingType = 22;
}

m2StateButton::m2StateButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                             std::uint32_t attr, mColorSpec c, mFont* f)
    : mButCtl(ct2State, ctlId, par, prio, r, t, attr, c, f, stdTheme, nullptr, nullptr, nullptr, nullptr)
{
    thingType = 22;
}

m2StateButton::m2StateButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                             std::uint32_t attr, mTheme* th)
    : mButCtl(ct2State, ctlId, par, prio, r, t, attr, mColorSpec(), nullptr, th, nullptr, nullptr, nullptr, nullptr)
{
    thingType = 22;
}

bool m2StateButton::handleMouse(mMouseEvent const& e)
{
    switch (e.type) {
    case mMouseEvent::meLeftDown:
        if (!isEnabled() || !hits(e))
            return false;
        grabFocus();
        if (mApp::display)
            mApp::display->captureMouse(this);
        // The state before the press is the reference for the whole drag. A button that was off
        // shows on while the pointer is over it, off when it leaves, and on again when it returns.
        wasSelected = isSelected();
        setSelected(!wasSelected);
        updateNow();
        return true;
    case mMouseEvent::meMove:
        if (!capturing(this))
            return false;
        setSelected(hits(e) ? !wasSelected : wasSelected);
        return true;
    case mMouseEvent::meLeftUp:
        if (!capturing(this))
            return false;
        releaseOwnCapture(myrelease);
        // Releasing outside cancels: the old state returns and the owner hears nothing.
        if (!hits(e)) {
            setSelected(wasSelected);
            return true;
        }
        setSelected(!wasSelected);
        updateNow();
        handleCtlEvent(this, 1);
        return true;
    case mMouseEvent::meNone:
        // A capture lost to someone else restores the state from before the press; the button's
        // own release leaves it for the code after it to settle.
        if (!myrelease)
            setSelected(wasSelected);
        return true;
    default:
        return false;
    }
}

bool m2StateButton::handleKbd(mKbdEvent const& e)
{
    if (e.action == mKbdEvent::kaNone) {
        // Only a toggle begun by the space bar is undone here, since wasSelected has no current
        // meaning without one.
        if (spacePending) {
            spacePending = false;
            attrib &= ~kSeen;
            setSelected(wasSelected);
        }
        return true;
    }
    if (e.key != mKbdEvent::vkSpace)
        return false;
    if (!isEnabled())
        return true;
    if (e.action == mKbdEvent::kaDown) {
        // A held key repeats its key-down: only the first one toggles.
        if (!spacePending) {
            attrib |= kSeen;
            spacePending = true;
            wasSelected = isSelected();
            setSelected(!wasSelected);
            updateNow();
        }
        return true;
    }
    // The toggle is settled and reported on key-up; the key-down only showed it. Without a noted
    // key-down the key-up is used up and changes nothing.
    if (attrib & kSeen) {
        attrib &= ~kSeen;
        spacePending = false;
        setSelected(!wasSelected);
        updateNow();
        handleCtlEvent(this, 1);
    }
    return true;
}

} // namespace Qor
