// The navigation panel: 13 buttons and the bankroll figure on a layer at
// the right edge that folds to a strip of icons and unfolds under the mouse
// unless pinned open, and switches sound on and off.
#include <mApp.h>
#include <mBitmap.h>
#include <mDisplay.h>
#include <mError.h>
#include <mEvent.h>

#include "navigation.h"
#include "scriptInput.h"

namespace slotsClientNS {

namespace {

// Turns mouse events on the panel's layer into folding, button states and clicks.
// NavPanelLayer::handleMouse unfolds the layer and captures the mouse, then passes the event
// through NavPanel::forwardMouseEvent to the buttons. A button that completes a click applies its
// own setting, if it has one, and posts its index as an application event. The panel's
// pressedIndex is shared by both sides: the buttons set and clear it, and the layer reads it to
// stay open during a press.
Qor::mDisplay* display()
{
    return clientDisplay();
}

} // namespace

// ---- Buttons.

NavButton::NavButton(NavPanel& host, int i, Qor::mBitmap* const pics[4])
    : Qor::mSprite(navIds::firstPanelButton + uint32_t(i), pics[0], nullptr), index(i), panel(host)
{
    for (int s = 0; s < 4; ++s)
        if ((pictures[s] = pics[s]))
            pictures[s]->addRef();
}

NavButton::~NavButton()
{
    for (Qor::mBitmap* b : pictures)
        if (b)
            b->release();
}

// The state indexes pictures: 0 normal, 1 hover, 2 pressed, 3 disabled. Hover alone gets priority
// 2, above its neighbours at 1. Any change of Quit to 0 or 3 also hides its tip.
void NavButton::setState(int s)
{
    static constexpr short kPriority[4] = {1, 2, 1, 1};
    state = s;
    setBitmap(pictures[s], nullptr);
    setPriority(kPriority[s]);
    if (index == navIds::quitButton)
        panel.showQuitTip(s == 1 || s == 2);
}

void NavButton::setEnabled(bool on)
{
    enabled = on;
    // A disabled button ignores the release, so a press must be dropped here, or pressedIndex
    // would go on holding the panel open.
    if (!on && pressed) {
        pressed = false;
        panel.pressedIndex = -1;
    }
    setState(on ? 0 : 3);
}

bool NavButton::forwardMouseEvent(Qor::mMouseEvent const& e)
{
    if (!enabled)
        return true;
    bool hit = hitBy(e);
    switch (e.type) {
    case Qor::mMouseEvent::meLeftDown:
        if (hit && (state == 0 || state == 1)) {
            setState(2);
            pressed = true;
            panel.pressedIndex = index;
        } else if (!hit) {
            pressed = false;
            setState(0);
        }
        return true;
    case Qor::mMouseEvent::meLeftUp:
        if (pressed && panel.pressedIndex == index)
            panel.pressedIndex = -1;
        pressed = false;
        // A click needs the release over a button still in state 2. Dragging off sets state 0, so
        // releasing outside posts nothing; dragging back restores state 2 because pressed is still
        // set.
        if (hit && state == 2) {
            setState(1);
            doEvent();
        } else if (hit && state == 0) {
            setState(1);
        } else if (!hit) {
            setState(0);
        }
        return true;
    case Qor::mMouseEvent::meMove:
        if (!hit) {
            setState(0);
        } else if (state == 0) {
            if (pressed) {
                setState(2);
            } else {
                setState(1);
                panel.buttonHover(index);
            }
        }
        return false;
    default:
        return false;
    }
}

// For captioned rows the hit area runs from the icon's left edge to the panel's right edge. With
// the layer at x 900 and an unfolded width of 130, button 3 at x 5 takes 905 up to 1029.
bool NavButton::hitBy(Qor::mMouseEvent const& e)
{
    // The captioned rows: the panel's buttons 3-9 (floor to help).
    constexpr int kFirstCaptioned = 3, kLastCaptioned = 9;
    if (e.target == this)
        return true;
    NavPanelLayer* on = panel.layer;
    // The visibility test also separates the two sound buttons, which share one position.
    if (index < kFirstCaptioned || index > kLastCaptioned || !isVisible() || !on || !on->unfolded ||
        (e.target != on && e.target != on->background))
        return false;
    Qor::mPoint<short> at = getPosition();
    parentToDisplay(at);
    int const right = on->getPosition().x + panel.unfoldedWidth;
    return e.position.y >= at.y && e.position.y < at.y + getSize().height && e.position.x >= at.x &&
           e.position.x < right;
}

// The setting changes before the event is posted; the other buttons only post.
void NavButton::doEvent()
{
    if (index == navIds::unpinButton)
        panel.setLocked(false);
    else if (index == navIds::pinButton)
        panel.setLocked(true);
    else if (index == navIds::soundOnButton)
        panel.setAudioOn(true);
    else if (index == navIds::soundOffButton)
        panel.setAudioOn(false);
    postNavEvent(slotsvm::appCode::navPanel, index);
}

// ---- The panel's layer.

NavPanelLayer::NavPanelLayer(NavPanel& host, Qor::mRect<short> const& bounds, Qor::mBitmap* on, Qor::mBitmap* open,
                             Qor::mBitmap* off)
    : Qor::mCompLayer(navIds::panelLayer, bounds), foldedOn(on), unfoldedPicture(open), foldedOff(off), panel(host)
{
    for (Qor::mBitmap* b : {foldedOn, unfoldedPicture, foldedOff})
        if (b)
            b->addRef();
    short unfoldedW = open ? open->getSize().width : 0, foldedW = on ? on->getSize().width : 0;
    // The layer keeps its unfolded width even when folded, so the strip is shifted to its right
    // side: widths 130 and 40 give 90.
    foldedX = short(unfoldedW - foldedW);
    background = new Qor::mSprite(navIds::panelBackground, foldedOn, nullptr);
    background->setPosition(Qor::mPoint<short>(foldedX, 0));
    background->setPriority(0);
    background->setVisible(true);
    background->setParent(this);
}

NavPanelLayer::~NavPanelLayer()
{
    deleteChildren();
    background = nullptr;
    // Deleted with the display rather than by the panel: the panel forgets it.
    if (panel.layer == this) {
        panel.layer = nullptr;
        // The buttons and the indicator are the layer's children and go with it, so the panel's
        // null checks depend on these pointers being cleared.
        for (NavButton*& b : panel.buttons)
            b = nullptr;
        panel.audioIndicator = nullptr;
    }
    for (Qor::mBitmap* b : {foldedOn, unfoldedPicture, foldedOff})
        if (b)
            b->release();
}

void NavPanelLayer::setEnabled(bool on)
{
    enabled = on;
    // While unfolded only the flag changes; setExpanded picks the matching folded picture later.
    if (!unfolded)
        background->setBitmap(enabled ? foldedOn : foldedOff, nullptr);
}

void NavPanelLayer::setExpanded(bool unfold)
{
    if (unfold) {
        background->setBitmap(unfoldedPicture, nullptr);
        background->setPosition(Qor::mPoint<short>(0, 0));
    } else {
        background->setBitmap(enabled ? foldedOn : foldedOff, nullptr);
        background->setPosition(Qor::mPoint<short>(foldedX, 0));
    }
    panel.changeExpanded(unfold);
    unfolded = unfold;
}

bool NavPanelLayer::over(Qor::mMouseEvent const& e)
{
    return e.target && (e.target == this || containsLayer(e.target));
}

void NavPanelLayer::fold()
{
    if (!panel.restsOpen() && unfolded)
        setExpanded(false);
}

bool NavPanelLayer::handleMouse(Qor::mMouseEvent const& e)
{
    Qor::mDisplay* d = display();
    bool in = over(e);
    // Read before the buttons see the event, so it tells whether a press was already under way.
    bool none = panel.pressedIndex < 0;
    if (e.type == Qor::mMouseEvent::meMove && in) {
        if (!unfolded)
            setExpanded(true);
        if (d && d->getCapture() != this)
            d->captureMouse(this);
    } else if (e.type == Qor::mMouseEvent::meMove && unfolded) {
        // A held button keeps both the open panel and the capture while the pointer is dragged
        // outside.
        if (none)
            fold();
        if (none && d && d->getCapture() == this)
            d->releaseMouse();
    }
    if (e.type == Qor::mMouseEvent::meNone)
        fold();
    panel.forwardMouseEvent(e);
    // pressedIndex is read afresh, since forwarding may have cleared it: a release outside ends
    // the press and folds the panel in the same event.
    if (!in && panel.pressedIndex < 0 && e.type != Qor::mMouseEvent::meNone) {
        if (d && d->getCapture() == this)
            d->releaseMouse();
        fold();
    }
    return false;
}

// ---- The bankroll figure.

NavBankrollSprite::NavBankrollSprite(SlotsSession& session, tag_SLOTS_NUMSPRITEINFO const& info, NavPanel* panel)
    : CNumSprite(session, info), owner(panel)
{
}

NavBankrollSprite::~NavBankrollSprite()
{
    // The machine's sprites are deleted together at a new layout: the panel
    // must not keep pointing here.
    if (owner && owner->bankroll == this)
        owner->bankroll = nullptr;
}

void NavBankrollSprite::Reload(char art, int rez)
{
    // Puts the figure back after the base reload, through setPositionAbs because setPosition does
    // nothing in this class.
    Qor::mPoint<short> at = getPosition();
    CNumSprite::Reload(art, rez);
    setPositionAbs(at);
}

} // namespace slotsClientNS
