// The navigation map at the left edge (the top where the machine leaves it
// free): six buttons that move the machine display to a place, two of which
// repeat while held.
#include <mApp.h>
#include <mBitmap.h>
#include <mDisplay.h>
#include <mError.h>
#include <mEvent.h>

#include "navigation.h"
#include "scriptInput.h"
#include "slotSuitcase.h"
#include "clientLog.h"

namespace slotsClientNS {

namespace {

// Builds the map's layer from an archive and turns mouse input on its buttons into navMap events
// that carry the button's index. A button captures the mouse while the pointer is over it and
// shows one of four pictures by its state: 0 at rest, 1 under the pointer, 2 held down, 3
// disabled. Create may fail and leave no layer, and the map's other methods allow for that.
// atLocation disables the button of the present place and enables the one before it.
constexpr short kButtonX = 7;
// One top edge for each button, by index; a button added without a value here would get 0.
constexpr short kButtonY[navIds::mapButtons] = {21, 48, 73, 82, 109, 120};
constexpr int kRepeatMs = 50;

} // namespace

// ---- Repeat timer.

RepeatTimer::RepeatTimer(NavMapButton& b, uint32_t every) : Qor::mTimer(every, true, nullptr), button(b) {}

RepeatTimer::~RepeatTimer()
{
    // The button may already have started another timer; only its present one may be cleared.
    if (button.timer == this)
        button.timer = nullptr;
}

void RepeatTimer::timerPopped(uint32_t now)
{
    button.timerPopped(now);
}

// ---- Buttons.

NavMapButton::NavMapButton(int i, Qor::mBitmap* const pics[4])
    : Qor::mSprite(navIds::firstMapButton + uint32_t(i), pics[0], nullptr), index(i)
{
    // The button takes its own reference to each picture, so the maker can release its own
    // afterwards. A picture may be null.
    for (int s = 0; s < 4; ++s)
        if ((pictures[s] = pics[s]))
            pictures[s]->addRef();
}

NavMapButton::~NavMapButton()
{
    cancelTimer();
    if (captured)
        release();
    for (Qor::mBitmap* b : pictures)
        if (b)
            b->release();
}

void NavMapButton::cancelTimer()
{
    if (!timer)
        return;
    RepeatTimer* t = timer;
    // Cleared before the cancel, so that a timer destroyed by it finds the button already
    // detached.
    timer = nullptr;
    t->cancel();
}

void NavMapButton::capture()
{
    captured = true;
    if (Qor::mDisplay* d = clientDisplay(); d && d->getCapture() != this)
        d->captureMouse(this);
}

void NavMapButton::release()
{
    captured = false;
    // Another layer may have taken the mouse meanwhile, and its capture must stay.
    if (Qor::mDisplay* d = clientDisplay(); d && d->getCapture() == this)
        d->releaseMouse();
}

void NavMapButton::setState(int s)
{
    if (s == state)
        return;
    state = s;
    setBitmap(pictures[s], nullptr);
}

void NavMapButton::setEnabled(bool on)
{
    enabled = on;
    if (on) {
        setState(0);
        return;
    }
    setState(3);
    pressed = false;
    if (captured)
        release();
    cancelTimer();
}

void NavMapButton::timerPopped(uint32_t)
{
    // A held button whose pointer has slid off is in state 0, so the ticks go on but post nothing
    // until the pointer returns.
    if (state == 2)
        postNavEvent(slotsvm::appCode::navMap, index);
}

bool NavMapButton::handleMouse(Qor::mMouseEvent const& e)
{
    if (!enabled)
        return true;
    bool hit = e.target == this;
    switch (e.type) {
    case Qor::mMouseEvent::meLeftDown:
        if (hit) {
            setState(2);
            pressed = true;
            if (!captured)
                capture();
            // A timer still running from an earlier press posts alone, at its next tick.
            if (repeatInterval >= 1 && !timer) {
                timer = new RepeatTimer(*this, uint32_t(repeatInterval));
                // The first event goes out at the press itself; held for 120 ms at an interval of
                // 50, the button posts at about 0, 50 and 100 ms.
                postNavEvent(slotsvm::appCode::navMap, index);
            }
        } else {
            setState(0);
            pressed = false;
            if (captured)
                release();
        }
        return true;
    case Qor::mMouseEvent::meLeftUp:
        if (hit && pressed) {
            setState(0);
            pressed = false;
            // A button that does not repeat posts on release, so sliding off before letting go
            // calls the press off.
            if (repeatInterval < 1)
                postNavEvent(slotsvm::appCode::navMap, index);
        } else if (hit) {
            setState(1);
            if (!captured)
                capture();
        } else {
            setState(0);
            pressed = false;
            if (captured)
                release();
            cancelTimer();
        }
        return true;
    case Qor::mMouseEvent::meMove:
        if (!captured) {
            if (hit) {
                // Capturing on hover lets the button hear of the move that leaves it and go back
                // to rest.
                setState(1);
                capture();
            }
        } else if (!pressed) {
            if (!hit) {
                setState(0);
                release();
            } else {
                setState(1);
            }
        } else {
            setState(hit ? 2 : 0);
        }
        return true;
    case Qor::mMouseEvent::meNone:
        captured = false;
        pressed = false;
        setState(0);
        cancelTimer();
        return false;
    default:
        return false;
    }
}

// ---- The map.

void NavMap::Create()
{
    if (layer)
        return;
    CSlotSuitcase* archive = nullptr;
    try {
        archive = CSlotSuitcase::Load(navIds::mapArchive);
    } catch (Qor::mError const& e) {
        clientLog("The navigation map (archive %d) could not be loaded: %s", int(navIds::mapArchive), e.getMessage());
        return;
    }
    Qor::mBitmap* back = archive ? archive->loadBitmap(0, true) : nullptr;
    if (!back)
        return;
    Qor::mSize<short> size = back->getSize();
    layer = new Qor::mCompLayer(navIds::mapLayer, Qor::mRect<short>(0, 0, size.width, size.height));
    auto* bg = new Qor::mSprite(navIds::mapBackground, back, nullptr);
    back->release();
    bg->setPriority(0);
    bg->setVisible(true);
    bg->setParent(layer);
    for (int k = 0; k < navIds::mapButtons; ++k) {
        // Entry 0 is the background, followed by six pictures for each state: button 0 uses
        // entries 1, 7 and 13, button 5 uses 6, 12 and 18.
        Qor::mBitmap* pics[4] = {archive->loadBitmap(k + 1, true), archive->loadBitmap(k + 7, true),
                                 archive->loadBitmap(k + 13, true), nullptr};
        // A disabled button looks held down, which marks the present place on the map.
        pics[3] = pics[2];
        auto* b = new NavMapButton(k, pics);
        // Three releases, not four, because the last picture is the third one again without a
        // reference of its own.
        for (int s = 0; s < 3; ++s)
            if (pics[s])
                pics[s]->release();
        b->setVisible(true);
        b->setPosition(Qor::mPoint<short>(kButtonX, kButtonY[k]));
        b->setPriority(1);
        b->setParent(layer);
        if (k >= 4)
            b->setRepeat(kRepeatMs);
        buttons[k] = b;
    }
    if (Qor::mDisplay* d = clientDisplay())
        layer->setParent(d);
    layer->setPosition(Qor::mPoint<short>(0, 0));
    layer->setPriority(navIds::mapPriority);
    layer->setVisible(true);
}

void NavMap::placeClear()
{
    if (!layer)
        return;
    Qor::mSize<short> const size = layer->getSize();
    int const at = clearTop(0, size.width, size.height);
    if (layer->getPosition() != Qor::mPoint<short>(0, short(at)))
        layer->setPosition(Qor::mPoint<short>(0, short(at)));
}

void NavMap::Dispose()
{
    delete layer;
    layer = nullptr;
    // Without this reset, atLocation would ignore the old place after the map is built again.
    selected = -1;
    for (NavMapButton*& b : buttons)
        b = nullptr;
}

void NavMap::setVisible(bool v)
{
    if (layer)
        layer->setVisible(v);
}

void NavMap::setEnabled(bool on)
{
    for (NavMapButton* b : buttons)
        if (b)
            b->setEnabled(on);
}

void NavMap::atLocation(int k)
{
    // -1 stands for no place. Going from 2 to 4 enables button 2 and disables 4; -1 then enables 4
    // again.
    if (k < -1 || k >= navIds::mapButtons || k == selected)
        return;
    if (selected >= 0 && buttons[selected])
        buttons[selected]->setEnabled(true);
    selected = k;
    if (k >= 0 && buttons[k])
        buttons[k]->setEnabled(false);
}

} // namespace slotsClientNS
