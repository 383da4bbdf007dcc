// The display: input routing (capture, focus, modal stack, hungry layers),
// the software cursor's state, and the display's own state. The redraw is
// in mDisplayRedraw.cpp; the window in the platform display.
#include "mDisplay.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "mApp.h"
#include "mCursor.h"
#include "mError.h"
#include "mEvent.h"
#include "mModule.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

// Routes input to layers and keeps the display's shared state: capture, focus, the modal stack,
// the active dialog and the cursors. A mouse event starts at the capture holder or its target, is
// redirected by the modal stack unless that layer is hungry, and climbs the parents until one
// handles it; what reaches the display goes to the mEvent listeners. Keys go to the focus or the
// top modal layer instead, without climbing. Questions about dialogs pass through a table of
// function pointers, so this code needs no dialog class. The platform operations here do little or
// nothing and serve a display without a window.
mLayer* defaultDialogOf(mLayer* l)
{
    if (!l)
        return nullptr;
    if (l->getType() == mLayer::ltDialog)
        return l;
    if (l->getType() != mLayer::ltControl)
        return nullptr;
    for (mLayer* a = l->getParent(); a; a = a->getParent())
        if (a->getType() == mLayer::ltDialog)
            return a;
    return nullptr;
}

bool defaultIsDialog(mLayer* ctl)
{
    return ctl && ctl->getType() == mLayer::ltDialog;
}

bool defaultContains(mLayer* dlg, mLayer* l)
{
    if (!dlg || !l)
        return false;
    // The cast is valid only if dlg really is a composite layer, so callers ask isDialog before
    // they ask this.
    return dlg == l || static_cast<mCompLayer*>(dlg)->containsLayer(l);
}

// A plain pointer without a reference: whoever destroys the active dialog must clear it through
// setActive.
mLayer* activeDialog = nullptr;

mLayer* defaultActive()
{
    return activeDialog;
}

void defaultSetActive(mLayer* dlg)
{
    activeDialog = dlg;
}

// The resolution flag of a port size: the first of the first five rows the
// port fits in while being wider and taller than the next row.
struct rezRow {
    short width, height;
    std::int32_t flag;
};
// The sixth row is only the lower bound for the fifth, because portRezOf reads row i + 1 for i up
// to 4.
constexpr rezRow rezinfo[6] = {{1600, 1200, 32}, {1280, 1024, 16}, {1152, 864, 8},
                               {1024, 768, 4},   {800, 600, 2},    {640, 480, 1}};

} // namespace

mRect<short> mDisplay::portRect;
// Routing calls these pointers without a null check, so a replacement table must fill every entry.
mDialogLink mDisplay::dialogs = {&defaultDialogOf, &defaultIsDialog, &defaultContains, &defaultActive,
                                 &defaultSetActive};
qorRezConfirm defaultConfirm;
void (*qorRezConfirm::makeDialog)(mSuitCase&, std::int32_t, std::int32_t) = nullptr;

// --- construction -------------------------------------------------------------------------

mDisplay::mDisplay() : mCompLayer(0, mRect<short>()), modals(new std::list<mLayer*>), confirmer(&defaultConfirm)
{
    thingType = 18;
    autoSize = false;
    visible = true;
}

mDisplay::~mDisplay()
{
    // Set before any child goes, so that code run by their destructors can see the display is
    // closing.
    shuttingDown = true;
    // Children and the background tile go while the display is whole: their
    // destructors ask it about capture, focus and the layer under the mouse,
    // which the base class's destructor could no longer answer. A layer that
    // goes may leave a new child or tile behind: those go too.
    while (first || bgTile) {
        deleteBgTile();
        deleteChildren();
    }
    capture = focus = mouseLayer = nullptr;
    if (cursor) {
        cursor->release();
        cursor = nullptr;
    }
    // The active cursor holds a reference of its own, separate from the one released just above,
    // even when both are the same cursor.
    setActCurs(nullptr);
    mCursor::cleanUp();
    delete modals;
    // Nulled because forgetModal tests this pointer, which lets a layer that goes later still call
    // it.
    modals = nullptr;
    // A layer freed later must not ask a display that is gone.
    if (mApp::display == this)
        mApp::display = nullptr;
}

mCompLayer* mDisplay::setParent(mCompLayer*)
{
    // The display is the root of the layer tree, so a parent is refused.
    return nullptr;
}

short mDisplay::setPriority(short)
{
    return 0;
}

std::int32_t mDisplay::getType() const
{
    return ltDisplay;
}

mPoint<short> mDisplay::getPosition()
{
    return windowPos;
}

// --- headless platform operations ---------------------------------------------------------

void mDisplay::switchDisplay(std::int32_t, std::int32_t, bool) {}

void mDisplay::update()
{
    // While updates are held needsUpdate stays set, so the request is not lost.
    if (updatesHeld)
        return;
    needsUpdate = false;
}

mPoint<short> mDisplay::getMousePos()
{
    return mPoint<short>();
}

void mDisplay::setMousePos(mPoint<short> const&) {}
void mDisplay::internalInitialize() {}
void mDisplay::directBlit(mBitmap const&, mRect<short> const&, mPoint<short>&) {}
void mDisplay::setWindowTitle(char const*) {}

char const* mDisplay::getWindowTitle()
{
    return "";
}

void mDisplay::setNetHandler(VorskHandler* handler)
{
    netHandler = handler;
}

void mDisplay::internalRefresh(mRect<short> const&) {}
void mDisplay::internalBlitBack2Display(mRect<short> const&) {}
void mDisplay::internalRestoreCursor(mCursor*, bool) {}

void mDisplay::internalDrawCursor(mCursor* c, mPoint<short> const& p)
{
    setActCurs(c);
    if (c)
        c->setPosition(p);
}

void mDisplay::internalRefreshLayer(mLayer*, mRect<short> const&) {}

bool mDisplay::isFullScreen()
{
    return mode == modeFullScreen;
}

void mDisplay::internalPreShutdown()
{
    shuttingDown = true;
    while (mLayer* c = first) {
        // The loop ends only because each pass takes the child out of the list and moves `first`
        // on.
        c->setParent(nullptr);
        delete c;
    }
    while (!modals->empty()) {
        mLayer* m = modals->front();
        // Taken off the stack before the delete, so the layer's destructor does not find itself
        // still listed.
        modals->pop_front();
        delete m;
    }
}

void mDisplay::activateApp() {}

// --- control events -------------------------------------------------------------------------

bool mDisplay::handleCtlEvent(mLayer* ctl, int code)
{
    mCtlEvent e(ctl ? ctl->getId() : 0, code);
    mEvent::internalDispatch(e);
    return true;
}

// --- mouse routing ----------------------------------------------------------------------------

mLayer* mDisplay::modalTarget(mLayer* target)
{
    if (!modals->empty()) {
        mLayer* top = modals->front();
        // A popup on top that is no dialog takes every event, while a dialog lets through those
        // aimed at itself or at layers it contains. The order of the tests matters, since contains
        // may only be asked about a dialog.
        if (!dialogs.isDialog(top) || !dialogs.contains(top, target))
            target = top;
    }
    return target ? target : this;
}

// Offers the event up the parent chain. False when the routing must start
// again because the capture held at the start was released meanwhile;
// `target` is where the bubbling ended (the display, a layer, or null).
bool mDisplay::bubbleMouse(mMouseEvent const& e, mLayer*& target, mLayer* startCapture)
{
    while (target && target != this) {
        if (target->handleMouse(e))
            return true;
        // The handler changed the capture, so the route chosen at the start no longer holds and
        // handleMouse picks a new one.
        if (startCapture && capture != startCapture)
            return false;
        // The capture holder ends the climb even when it did not handle the event, so its parents
        // never see it.
        if (target == capture)
            return true;
        target = target->getParent();
    }
    if (target == this)
        mEvent::internalDispatch(e);
    return true;
}

bool mDisplay::handleMouse(mMouseEvent const& e)
{
    mLayer* routed = nullptr;
    mLayer* ended = nullptr;
    // A press outside the dialogs deactivates the dialog that was active
    // before it, never one the press itself opened (a game's help button
    // opens its window on the press).
    mLayer* const activeBefore = dialogs.activeDlg();
    // Each pass reads the capture afresh. At most nine passes run (attempt 0 to 8), so handlers
    // that keep changing the capture cannot loop forever.
    for (int attempt = 0;; ++attempt) {
        mLayer* startCapture = capture;
        routed = capture ? capture : e.target;
        if (!(routed && routed->isHungry()))
            routed = modalTarget(routed);
        // bubbleMouse moves `ended` up the parents, while `routed` keeps the layer first aimed at
        // for the cursor to follow.
        ended = routed;
        if (bubbleMouse(e, ended, startCapture) || attempt >= 8)
            break;
    }
    // A handler may have deleted the layer the event was aimed at (a sprite
    // that goes away once clicked): nothing may follow it any more.
    if (routed && routed != this && !containsLayer(routed))
        routed = nullptr;
    if (ended && ended != this && !containsLayer(ended))
        ended = nullptr;
    // The active dialog loses its state only if the press ended outside every dialog, was not
    // taken by the capture holder, and the same dialog was active before the press.
    if (e.type == mMouseEvent::meLeftDown && ended && ended != capture && dialogs.activeDlg() &&
        dialogs.activeDlg() == activeBefore && !dialogs.dialogOf(ended))
        dialogs.setActive(nullptr);
    if (e.type == mMouseEvent::meMove) {
        followMouse(e, routed);
        // A move that came with a target is finished here. One without a target goes on, to be
        // sent again with the layer found under it.
        if (e.target)
            return true;
    }
    if (e.type == mMouseEvent::meNone)
        return true;
    // A press or release may have opened, moved or removed layers, so a made-up move is routed to
    // bring the cursor and mouseLayer up to date. The recursion ends because that move either has
    // a target or finds no layer again.
    mLayer* under = findLayer(e.position);
    if (e.type == mMouseEvent::meMove && !under)
        return true; // the same move again: nothing more to follow
    mMouseEvent move(mMouseEvent::meMove, e.buttons, e.qualifiers, e.position.x, e.position.y, false, under);
    handleMouse(move);
    return true;
}

// The cursor follows the layer under the mouse.
void mDisplay::followMouse(mMouseEvent const& e, mLayer* target)
{
    if (!target || !mRect<short>(getSize()).hasPoint(e.position))
        return;
    mCursor* wanted = target->getCursor();
    if (cursorCount > 0) {
        // With an update pending the cursor is only positioned and flagged, and updateDirty draws
        // it with the rest. Otherwise the old picture is taken away before the new one is drawn,
        // so that the saved background does not contain a cursor.
        if (needsUpdate && !updatesHeld) {
            if (activeCursor || wanted)
                forceMouseDraw = true;
            if (wanted)
                wanted->setPosition(e.position);
        } else {
            internalRestoreCursor(activeCursor, true);
            internalDrawCursor(wanted, e.position);
        }
    }
    setActCurs(wanted);
    mouseLayer = target;
}

// --- keyboard and wheel ------------------------------------------------------------------------

bool mDisplay::handleKbd(mKbdEvent const& e)
{
    mLayer* target = focus;
    if (!(target && target->isHungry()) && !modals->empty()) {
        mLayer* top = modals->front();
        // With a dialog on top the focus keeps the keys only if it lies inside that dialog. A
        // missing focus sends them to the dialog itself.
        if (!dialogs.isDialog(top) || !dialogs.contains(top, focus))
            target = top;
    }
    if (target && target->handleKbd(e))
        return true;
    // Keys nobody handled reach the listeners only when no modal layer is open, yet the result is
    // true either way.
    if (modals->empty())
        mEvent::internalDispatch(e);
    return true;
}

void mDisplay::handleMouseWheel(mPoint<short> p, int delta, bool page)
{
    if (delta == 0)
        return;
    // The wheel is turned into key presses: a positive delta means up or page up, a negative one
    // down or page down.
    auto key = page ? (delta > 0 ? mKbdEvent::vkPageUp : mKbdEvent::vkPageDown)
                    : (delta > 0 ? mKbdEvent::vkUp : mKbdEvent::vkDown);
    mKbdEvent press(true, false, key, mEvent::kqNone, 0, nullptr);
    mKbdEvent release(false, false, key, mEvent::kqNone, 0, nullptr);
    mLayer* target = capture ? capture : findLayer(p);
    // A focused layer gets one press and release through the normal keyboard route, however large
    // the delta is.
    if (target && target == focus) {
        handleKbd(press);
        handleKbd(release);
        return;
    }
    if (!(target && target->isHungry()))
        target = modalTarget(target);
    // Other layers get one press per step, so a delta of -3 gives three presses of the down key.
    int notches = delta < 0 ? -delta : delta;
    for (int n = 0; n < notches && target; ++n) {
        mLayer* l = target;
        while (l && l != this) {
            if (l->handleKbd(press)) {
                l->handleKbd(release);
                break;
            }
            if (l == capture)
                break;
            l = l->getParent();
        }
        if (l == this)
            mEvent::internalDispatch(press);
        // The next step starts at the layer where the last one stopped, so the lower layers that
        // passed on the key are not asked again.
        target = l;
    }
}

// --- capture, focus, modal stack -----------------------------------------------------------------

void mDisplay::captureMouse(mLayer* l)
{
    if (l == capture)
        return;
    // The old holder is told of its loss before the new one is stored. Capturing for the same
    // layer again returns above and sends no notice.
    releaseMouse();
    capture = l;
}

void mDisplay::releaseMouse()
{
    mLayer* old = capture;
    // Cleared before the call, so the old holder already sees itself without the capture. A
    // default-built event serves as the notice.
    capture = nullptr;
    if (old)
        old->handleMouse(mMouseEvent());
}

void mDisplay::setKbdFocus(mLayer* l)
{
    if (l != focus)
        releaseKbd();
    focus = l;
    mLayer* active = dialogs.activeDlg();
    // Focus given to a control or dialog outside the active dialog deactivates that dialog; focus
    // on other types of layer leaves it active.
    if (active && l && (l->getType() == ltControl || l->getType() == ltDialog) && dialogs.dialogOf(l) != active) {
        dialogs.setActive(nullptr);
        update();
    }
}

void mDisplay::releaseKbd()
{
    mLayer* old = focus;
    focus = nullptr;
    if (old)
        old->handleKbd(mKbdEvent());
}

void mDisplay::setModalDialog(mLayer* ctl)
{
    if (!ctl)
        return;
    // The front of the list is the top of the stack, the one entry the input routing looks at.
    modals->push_front(ctl);
    if (dialogs.isDialog(ctl)) {
        int highest = 0;
        for (mLayer* c = first; c; c = c->getNext()) {
            if (c == ctl || !c->isVisible())
                continue;
            std::int32_t t = c->getType();
            // A composite whose first child is a dialog counts as one too, so the new dialog also
            // rises above such wrappers.
            bool dialogLike = t == ltDialog || (t == ltComposite && static_cast<mCompLayer*>(c)->getFirstChild() &&
                                                static_cast<mCompLayer*>(c)->getFirstChild()->getType() == ltDialog);
            if (dialogLike && c->getPriority() > highest)
                highest = c->getPriority();
        }
        // Works in int and stops at the largest short: 300 gives 400, but 32700 gives 32767
        // instead of wrapping to a negative priority. The priority is only ever raised.
        int wanted = highest + 100 > 32767 ? 32767 : highest + 100;
        if (ctl->getPriority() < wanted)
            ctl->setPriority(static_cast<short>(wanted));
    }
    // Capture and focus held by another layer are dropped, otherwise a capture taken before the
    // dialog opened would still steer the mouse.
    if (capture && capture != ctl)
        releaseMouse();
    if (focus && focus != ctl)
        releaseKbd();
}

void mDisplay::killModalDialog(mLayer* ctl)
{
    for (auto it = modals->begin(); it != modals->end(); ++it) {
        if (*it == ctl) {
            // Erasing makes the iterator invalid, so the loop must stop here. Only the topmost
            // entry for this layer goes, whereas forgetModal removes all of them.
            modals->erase(it);
            break;
        }
    }
    if (!modals->empty() && dialogs.isDialog(modals->front())) {
        // The focus is dropped without the notice releaseKbd would send. Keys then go to the
        // uncovered dialog, because handleKbd finds no focus inside it.
        focus = nullptr;
        dialogs.setActive(modals->front());
    }
}

void mDisplay::forgetModal(mLayer* l)
{
    if (modals)
        modals->remove(l);
}

void mDisplay::DeactivateModals()
{
    // Works on a copy, because a popup told to close may take itself off the stack during the
    // call.
    std::vector<mLayer*> popups;
    for (mLayer* m : *modals)
        if (!dialogs.isDialog(m))
            popups.push_back(m);
    for (mLayer* m : popups)
        m->handleKbd(mKbdEvent());
}

// --- cursor ----------------------------------------------------------------------------------------

void mDisplay::showCursor(bool show)
{
    if (show) {
        // Calls nest and only the steps between 0 and 1 touch the screen: from 0, two shows draw
        // once, and it takes two hides to remove the picture.
        if (++cursorCount == 1 && activeCursor)
            internalDrawCursor(activeCursor, getMousePos());
    } else {
        if (--cursorCount == 0 && activeCursor)
            internalRestoreCursor(activeCursor, false);
    }
}

void mDisplay::setCursor(mCursor* c)
{
    if (c == cursor)
        return;
    mPoint<short> at;
    if (mCursor* old = cursor) {
        // The new cursor takes over the old one's place. The mouse position is asked for only when
        // there was no cursor before.
        at = old->getPosition();
        if (old == activeCursor) {
            if (cursorCount > 0)
                internalRestoreCursor(old, c != nullptr);
            setActCurs(nullptr);
        }
        // Cleared before the release, so the member never names a cursor that may just have been
        // freed.
        cursor = nullptr;
        old->release();
    } else {
        at = getMousePos();
    }
    if (!c)
        return;
    c->addRef();
    cursor = c;
    // A layer's own cursor may be the active one. It then stays on screen, and the new cursor is
    // stored without being drawn.
    if (!activeCursor)
        setActCurs(c);
    if (cursorCount > 0 && activeCursor == c)
        internalDrawCursor(c, at);
}

mCursor* mDisplay::getCursor()
{
    return cursor;
}

void mDisplay::setActCurs(mCursor* c)
{
    if (c == activeCursor)
        return;
    // activeCursor owns one reference. The new one is taken before the old is given up, so a
    // cursor kept alive only through the old one survives the change.
    if (c)
        c->addRef();
    if (activeCursor)
        activeCursor->release();
    activeCursor = c;
}

// --- state ---------------------------------------------------------------------------------------

int mDisplay::consoleWrite(char const* format, ...)
{
    // Prints only while no display mode is set. Otherwise the result is the mode, not a number of
    // characters.
    if (mode != modeNone)
        return mode;
    va_list ap;
    va_start(ap, format);
    int n = std::vprintf(format, ap);
    va_end(ap);
    return n;
}

mRect<short> mDisplay::getPortRect()
{
    // An empty portRect means no port was set, and the whole display counts as the port.
    if (!portRect.isEmpty())
        return portRect;
    return mRect<short>(getSize());
}

mSize<short> mDisplay::getPortSize()
{
    return getPortRect().size();
}

std::int32_t mDisplay::portRezOf(mSize<short> const& port)
{
    // 1024x768 fails the first three rows because it is not wider than the row below each, then
    // matches the fourth and gives 4. Sizes that match no row, such as 1024x600 or anything over
    // 1600 wide, give 1.
    for (int i = 0; i < 5; ++i) {
        rezRow const& row = rezinfo[i];
        rezRow const& below = rezinfo[i + 1];
        if (port.width <= row.width && port.height <= row.height && port.width > below.width &&
            port.height > below.height)
            return row.flag;
    }
    return 1;
}

std::int32_t mDisplay::getPortRez()
{
    return portRezOf(getPortSize());
}

void mDisplay::updateOptions()
{
    // The event is made on the heap and handed to the queue, so it must not be touched after the
    // post.
    auto* e = new mSysEvent(mSysEvent::seOptionsChanged, nullptr);
    mEvent::post(e);
}

// --- confirmer and network handler ----------------------------------------------------------------

void qorRezConfirm::confirmRezChange(std::int32_t, std::int32_t oldMode, std::int32_t oldRez)
{
    mModule* qorva = mApp::app ? mApp::app->getQorva() : nullptr;
    mIMemFile* res = qorva ? qorva->loadResource(mModule::resSuitCase, 30) : nullptr;
    if (!res)
        QORVA_THROW("Qorva Resource missing!", 0, false);
    mSuitCase archive(res);
    // Without a registered makeDialog nothing is asked, though a missing resource has already
    // thrown by then.
    if (makeDialog)
        makeDialog(archive, oldMode, oldRez);
}

VorskHandler::~VorskHandler()
{
    // Clears the display's pointer only if it still names this handler, so a handler installed
    // later stays in place.
    if (mApp::display && mApp::display->netHandler == this)
        mApp::display->netHandler = nullptr;
}

} // namespace Qor
