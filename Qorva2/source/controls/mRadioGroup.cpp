// Radio buttons and groups.
#include <vector>

#include "ctlCapture.h"
#include "mApp.h"
#include "mButton.h"
#include "mDisplay.h"
#include "mEvent.h"

namespace Qor {

namespace {
// Keeps one radio button selected among the children of a parent, and lets a group move focus and
// selection with the arrow keys. No list of members is stored: getSelected walks the parent's
// children each time. A mouse press selects at once and notes the old choice in previous, so that
// dragging off, releasing outside or losing the capture can bring it back; code 1 goes out only
// when the choice is confirmed. The group passes keys to its focus child first and acts on the
// arrows that child leaves.
constexpr std::uint32_t kSeen = mCtl::caKeyDownSeen;

using ctlinput::capturing;
} // namespace

mRadioButton::mRadioButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                           mBitmap& n, mBitmap& p, mBitmap& d, mBitmap& dp)
    : mButCtl(ctRadio, ctlId, par, prio, r, "", attr, mColorSpec(), nullptr, stdImgTheme, &n, &p, &d, &dp)
{
    thingType = 24;
}

mRadioButton::mRadioButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                           std::uint32_t attr, mColorSpec c, mFont* f)
    : mButCtl(ctRadio, ctlId, par, prio, r, t, attr, c, f, stdTheme, nullptr, nullptr, nullptr, nullptr)
{
    thingType = 24;
}

mRadioButton::mRadioButton(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                           std::uint32_t attr, mTheme* th)
    : mButCtl(ctRadio, ctlId, par, prio, r, t, attr, mColorSpec(), nullptr, th, nullptr, nullptr, nullptr, nullptr)
{
    thingType = 24;
}

mRadioButton::~mRadioButton()
{
    // A sibling pressed meanwhile must not restore a button that is gone.
    if (parent)
        for (mLayer* l = parent->getFirstChild(); l; l = l->getNext())
            if (auto* r = dynamic_cast<mRadioButton*>(l); r && r->previous == this)
                r->previous = nullptr;
}

// Finds the first selected radio button among the siblings, or null. Without a parent a button can
// only find itself.
mRadioButton* mRadioButton::getSelected()
{
    if (!parent)
        return isSelected() ? this : nullptr;
    for (mLayer* l = parent->getFirstChild(); l; l = l->getNext())
        if (l->getType() == ltControl)
            if (auto* r = dynamic_cast<mRadioButton*>(l); r && r->getKind() == ctRadio && r->isSelected())
                return r;
    return nullptr;
}

void mRadioButton::setSelected(bool select)
{
    // The old button is cleared first; that inner call passes false, so it does not search again.
    // Selecting B while A is on clears A, then sets B.
    if (select)
        if (mRadioButton* other = getSelected(); other && other != this)
            other->setSelected(false);
    mButCtl::setSelected(select);
}

void mRadioButton::restore()
{
    // Selecting the previous button clears this one through setSelected. If nothing was selected
    // before the press, clearing this one is enough.
    if (previous)
        previous->setSelected(true);
    else
        setSelected(false);
}

bool mRadioButton::handleMouse(mMouseEvent const& e)
{
    switch (e.type) {
    case mMouseEvent::meLeftDown:
        if (!isEnabled() || !hits(e))
            return false;
        grabFocus();
        // No capture is taken here, so the release that follows is not handled and sends no code
        // 1.
        if (isSelected())
            return true;
        if (mApp::display)
            mApp::display->captureMouse(this);
        // Must come before setSelected, after which getSelected would return this button.
        previous = getSelected();
        setSelected(true);
        updateNow();
        return true;
    case mMouseEvent::meMove:
        if (!capturing(this))
            return false;
        if (hits(e))
            setSelected(true);
        else
            restore();
        return true;
    case mMouseEvent::meLeftUp:
        if (!capturing(this))
            return false;
        releaseOwnCapture(myrelease);
        if (hits(e)) {
            setSelected(true);
            updateNow();
            handleCtlEvent(this, 1);
            return true;
        }
        restore();
        updateNow();
        return true;
    case mMouseEvent::meNone:
        // A cancel during the button's own release must not undo the choice.
        if (!myrelease)
            restore();
        return true;
    default:
        return false;
    }
}

bool mRadioButton::handleKbd(mKbdEvent const& e)
{
    if (e.action == mKbdEvent::kaNone) {
        // Unlike a lost mouse capture, a kaNone event keeps the selection that Space made and
        // reports it.
        if (spacePending) {
            spacePending = false;
            if (isSelected())
                handleCtlEvent(this, 1);
        }
        return true;
    }
    if (e.key != mKbdEvent::vkSpace)
        return false;
    if (e.action == mKbdEvent::kaDown) {
        attrib |= kSeen;
        if (!isEnabled() || isSelected())
            return true;
        spacePending = true;
        previous = getSelected();
        setSelected(true);
        updateNow();
        return true;
    }
    // A release counts only after a press seen here, so Space held while focus moves in from
    // elsewhere sends nothing.
    if (attrib & kSeen) {
        attrib &= ~kSeen;
        spacePending = false;
        if (isSelected())
            handleCtlEvent(this, 1);
    }
    return true;
}

// --- group ---------------------------------------------------------------------------------------

mGroupCtl::mGroupCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                     std::uint32_t attr, mBitmap& img)
    : mCtl(ctGroup, 0, ctlId, par, prio, r, t, attr | caTabStop, stdImgTheme, &img, mColorSpec(), nullptr)
{
    thingType = 29;
    internalCalcLayout();
}

mGroupCtl::mGroupCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                     std::uint32_t attr, mColorSpec c, mFont* f)
    : mCtl(ctGroup, 0, ctlId, par, prio, r, t, attr | caTabStop, stdTheme, nullptr, c, f)
{
    thingType = 29;
    internalCalcLayout();
}

mGroupCtl::mGroupCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                     std::uint32_t attr, mTheme* th)
    : mCtl(ctGroup, 0, ctlId, par, prio, r, t, attr | caTabStop, th, nullptr, mColorSpec(), nullptr)
{
    thingType = 29;
    internalCalcLayout();
}

void mGroupCtl::setFocus(mCtl* ctl)
{
    // With null the group only passes the change on and does not take focus, which
    // internalSetFocus needs when it gives focus up.
    if (passFocus(ctl) && ctl)
        grabFocus(); // the group becomes its container's focus child
}

mCtl* mGroupCtl::nextFocusCtl(bool forward)
{
    std::vector<mCtl*> stops;
    for (mLayer* l = forward ? first : last; l; l = forward ? l->getNext() : l->getPrev())
        if (l->isVisible() && l->getType() == ltControl)
            if (auto* c = dynamic_cast<mCtl*>(l); c && (c->getAttrib() & caTabStop))
                stops.push_back(c);
    if (stops.empty())
        return nullptr;
    // Wraps around: with three stops, the one after index 2 is (2 + 1) % 3 = 0. If the focus child
    // is not among them, the first stop in walking order is used, which going backwards is the
    // last child that is a stop.
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == focusChild)
            return stops[(i + 1) % stops.size()];
    return stops.front();
}

void mGroupCtl::internalSetFocus(bool f)
{
    if (f) {
        if (attrib & caFocused)
            return;
        attrib |= caFocused;
        setDirty();
        if (focusChild)
            return;
        for (mLayer* l = first; l; l = l->getNext()) {
            auto* c = l->getType() == ltControl ? dynamic_cast<mCtl*>(l) : nullptr;
            if (!c || !(c->getAttrib() & caTabStop) || !c->isEnabled())
                continue;
            // For radio buttons focus goes to the selected one; if none is selected, no child gets
            // focus, since the search ends at the first enabled stop.
            if (auto* radio = dynamic_cast<mRadioButton*>(c))
                c = radio->getSelected();
            if (c)
                setFocus(c);
            break;
        }
    } else if (attrib & caFocused) {
        attrib &= ~static_cast<std::uint32_t>(caFocused);
        setDirty();
        setFocus(nullptr);
    }
}

// Children take the group's state outright: enabling the group also enables a child that was
// disabled by itself.
void mGroupCtl::setEnabled(bool enable)
{
    mCtl::setEnabled(enable);
    for (mLayer* l = first; l; l = l->getNext())
        if (l->getType() == ltControl)
            if (auto* c = dynamic_cast<mCtl*>(l))
                c->setEnabled(enable);
}

bool mGroupCtl::handleKbd(mKbdEvent const& e)
{
    if (focusChild && focusChild->handleKbd(e))
        return true;
    bool arrow = e.key == mKbdEvent::vkLeft || e.key == mKbdEvent::vkUp || e.key == mKbdEvent::vkRight ||
                 e.key == mKbdEvent::vkDown;
    if (!arrow || e.action == mKbdEvent::kaNone)
        return false;
    if (e.action != mKbdEvent::kaDown)
        return true;
    mCtl* to = nextFocusCtl(e.key == mKbdEvent::vkRight || e.key == mKbdEvent::vkDown);
    setFocus(to);
    // Moving onto an unselected radio button chooses it and reports code 1, as a click would.
    if (to && to->getKind() == ctRadio && !to->isSelected()) {
        to->setSelected(true);
        to->handleCtlEvent(to, 1);
    }
    return true;
}

bool mGroupCtl::handleMouse(mMouseEvent const&)
{
    return false;
}

mLayer* mGroupCtl::findLayer(mPoint<short> const& p)
{
    mLayer* hit = mCompLayer::findLayer(p);
    // Only the children can be hit; a point between them yields null.
    return hit == this ? nullptr : hit;
}

} // namespace Qor
