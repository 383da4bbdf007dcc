// Events, the process-wide event queue and the handler chain.
#include "mEvent.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "mApp.h"
#include "mError.h"
#include "sysIFace.h"

namespace Qor {

// Heap events wait in one process-wide queue, oldest first, and each is offered to a chain of
// handlers, newest first, until one returns true. Posting hands the event over to the queue;
// draining it deletes each event after its walk along the chain. internalInit has to run before
// posted events are kept or handlers accepted, and internalTerm frees waiting events but not the
// handlers. A handler may change the chain or dispatch other events from inside its callback, so
// the walk uses shared flags and counters to notice this and start again.
std::deque<mEvent*>* mEvent::evQueue = nullptr;
std::deque<mEvHandler*>* mEvent::hQueue = nullptr;
bool mEvent::hqModified = false;

namespace {

// Counts every change of the chain. hqModified alone cannot tell an outer
// dispatch that a nested one changed the chain (the nested one clears it).
std::uint64_t chainGeneration = 0;
// Counts dispatches started; an outer walk sees that a nested dispatch ran
// (and cleared every visited flag) when this moved during a handler call.
std::uint64_t dispatchSerial = 0;

// The casts rely on kind matching the real class, which the event constructors here see to. An
// unknown kind counts as not handled, so the walk goes on to the end of the chain.
bool offer(mEvHandler* h, mEvent const& ev)
{
    switch (ev.kind) {
    case mEvent::evMouse:
        return h->onMouseEvent(static_cast<mMouseEvent const&>(ev));
    case mEvent::evKbd:
        return h->onKbdEvent(static_cast<mKbdEvent const&>(ev));
    case mEvent::evTimer:
        return h->onTimerEvent(static_cast<mTimerEvent const&>(ev));
    case mEvent::evCtl:
        return h->onCtlEvent(static_cast<mCtlEvent const&>(ev));
    case mEvent::evSys:
        return h->onSysEvent(static_cast<mSysEvent const&>(ev));
    case mEvent::evApp:
        return h->onAppEvent(static_cast<mAppEvent const&>(ev));
    default:
        return false;
    }
}

// Has to run however a dispatch ends, because a flag left set would make the next dispatch pass
// over that handler.
void clearVisited()
{
    if (!mEvent::hQueue)
        return;
    for (mEvHandler* h : *mEvent::hQueue)
        h->visited = false;
}

void removeFromQueue(mEvent* ev)
{
    if (!mEvent::evQueue)
        return;
    auto it = std::find(mEvent::evQueue->begin(), mEvent::evQueue->end(), ev);
    if (it != mEvent::evQueue->end())
        mEvent::evQueue->erase(it);
}

} // namespace

// --- events -----------------------------------------------------------------------

mEvent::~mEvent()
{
    // An event deleted while it still waits takes itself out, so the queue keeps no dangling
    // pointer. Code that pops an event clears queued first, which skips this search.
    if (queued) {
        queued = false;
        removeFromQueue(this);
    }
}

// Takes ownership: the event must come from new, since dispatching or flushing deletes it.
void mEvent::post(mEvent* event)
{
    if (!event)
        return;
    if (!evQueue) {
        // No queue (before start-up or after termination): nobody would
        // ever deliver or free it.
        delete event;
        return;
    }
    event->queued = true;
    evQueue->push_back(event);
}

mMouseEvent::mMouseEvent()
    : mEvent(evMouse),
      position(0, 0),
      type(meNone),
      buttons(mbNone),
      qualifiers(kqNone),
      target(nullptr),
      doubleClick(false)
{
}

mMouseEvent::mMouseEvent(mouseEvType t, mouseButtonState b, keyQualState q, int x, int y, bool dbl, mLayer* layer)
    : mEvent(evMouse),
      position(static_cast<short>(x), static_cast<short>(y)),
      type(t),
      buttons(b),
      qualifiers(q),
      target(layer),
      doubleClick(dbl)
{
}

mKbdEvent::mKbdEvent()
    : mEvent(evKbd),
      action(kaNone),
      down(false),
      repeat(false),
      key(vkNone),
      qualifiers(kqNone),
      count(0),
      chars(nullptr)
{
}

mKbdEvent::mKbdEvent(bool isDown, bool isRepeat, mVirtkey k, keyQualState q, int n, char const* c)
    : mEvent(evKbd),
      action(isDown ? kaDown : kaUp),
      down(isDown),
      repeat(isRepeat),
      key(k),
      qualifiers(q),
      count(0),
      chars(nullptr)
{
    // The text is counted, not terminated: chars holds exactly count bytes. With no text, count
    // stays 0 and chars null.
    if (n > 0 && c) {
        chars = new char[static_cast<std::size_t>(n)];
        std::memcpy(chars, c, static_cast<std::size_t>(n));
        count = n;
    }
}

mKbdEvent::mKbdEvent(mKbdEvent const& o)
    : mEvent(o),
      action(o.action),
      down(o.down),
      repeat(o.repeat),
      key(o.key),
      qualifiers(o.qualifiers),
      count(0),
      chars(nullptr)
{
    // The copy needs its own buffer, as both destructors delete chars.
    if (o.count > 0 && o.chars) {
        chars = new char[static_cast<std::size_t>(o.count)];
        std::memcpy(chars, o.chars, static_cast<std::size_t>(o.count));
        count = o.count;
    }
}

mKbdEvent::~mKbdEvent()
{
    delete[] chars;
}

bool mKbdEvent::isGlobalKeyDown(mVirtkey key)
{
    return mApp::sys ? mApp::sys->isGlobalKeyDown(key) : false;
}

mTimerEvent::mTimerEvent(std::uint32_t i, void* d, std::uint32_t t) : mEvent(evTimer), id(i), time(t), data(d) {}

mCtlEvent::mCtlEvent(std::uint32_t i, int c) : mEvent(evCtl), id(i), code(c) {}

mSysEvent::mSysEvent(sysEventType t, void* d) : mEvent(evSys), type(t), data(d) {}

mAppEvent::mAppEvent(std::uint32_t i, void* d) : mEvent(evApp), id(i), data(d) {}

mAppEvent* mEvent::createAppEvent(std::uint32_t id, void* data)
{
    return new mAppEvent(id, data);
}

// --- queue and chain ------------------------------------------------------------

void mEvent::internalInit()
{
    // A second start without internalTerm throws; replacing the queue would lose the events
    // waiting in it.
    if (evQueue)
        QORVA_THROW("Improper initialization", 0, true);
    evQueue = new std::deque<mEvent*>;
    if (!hQueue)
        hQueue = new std::deque<mEvHandler*>;
    hqModified = false;
}

void mEvent::internalTerm()
{
    if (evQueue) {
        internalFlush();
        delete evQueue;
        evQueue = nullptr;
    }
    if (hQueue) {
        // Only the list goes. Handlers destroyed later still call remHandler, which then finds no
        // chain and returns.
        delete hQueue;
        hQueue = nullptr;
    }
}

void mEvent::internalFlush()
{
    if (!evQueue)
        return;
    while (!evQueue->empty()) {
        mEvent* ev = evQueue->front();
        evQueue->pop_front();
        // Cleared before the delete, so the destructor does not search for an event already
        // popped.
        ev->queued = false;
        delete ev;
    }
}

void mEvent::addHandler(mEvHandler& handler, bool)
{
    if (!hQueue)
        return;
    // The front is offered events first. Duplicates are not checked: a handler added twice has two
    // entries, yet one dispatch offers it the event once.
    hQueue->push_front(&handler);
    hqModified = true;
    ++chainGeneration;
}

void mEvent::remHandler(mEvHandler& handler, bool firstOnly)
{
    hqModified = true;
    ++chainGeneration;
    if (!hQueue)
        return;
    // firstOnly drops the entry nearest the front; otherwise every entry of this handler goes.
    if (firstOnly) {
        auto it = std::find(hQueue->begin(), hQueue->end(), &handler);
        if (it != hQueue->end())
            hQueue->erase(it);
    } else {
        hQueue->erase(std::remove(hQueue->begin(), hQueue->end(), &handler), hQueue->end());
    }
}

// Example: the chain is A, B, C, and B adds D, then returns false. The chain is now D, A, B, C;
// the walk restarts, offers D, skips A and B, and ends with C.
void mEvent::internalDispatch(mEvent const& event)
{
    if (!hQueue)
        return;
    ++dispatchSerial;
    // Handlers this dispatch has offered the event to. The visited flags say
    // the same, but a nested dispatch clears them when it ends.
    std::vector<mEvHandler*> offered;
    try {
        // Set only to enter the loop; from then on it means that another pass is needed.
        hqModified = true;
        while (hqModified) {
            hqModified = false;
            bool restart = false;
            for (std::size_t i = 0; i < hQueue->size(); ++i) {
                mEvHandler* h = (*hQueue)[i];
                // The visited flags are shared, so a nested dispatch also skips handlers marked by
                // the outer walk, until some dispatch ends and clears them.
                if (h->visited || std::find(offered.begin(), offered.end(), h) != offered.end())
                    continue;
                h->visited = true;
                offered.push_back(h);
                // Both counters are read before the call, so that changes made during it show even
                // if a nested dispatch has reset hqModified.
                std::uint64_t gen = chainGeneration;
                std::uint64_t serial = dispatchSerial;
                if (offer(h, event)) {
                    // A handled event ends the outer loop too, even when the handler changed the
                    // chain.
                    hqModified = false;
                    break;
                }
                if (hqModified || gen != chainGeneration || serial != dispatchSerial) {
                    // The chain may have changed under this walk: start again
                    // from the front; handlers already offered are skipped.
                    restart = true;
                    break;
                }
            }
            // A restart caused by a counter alone leaves hqModified false, so it is set here for
            // the loop test.
            if (restart)
                hqModified = true;
        }
    } catch (...) {
        // Handlers already walked must not miss the next event.
        clearVisited();
        throw;
    }
    clearVisited();
}

void mEvent::internalDispatch(mEvent* event)
{
    if (!event)
        return;
    // A posted event handed in directly leaves the queue first, or a later drain would reach it
    // after its deletion.
    if (event->queued) {
        event->queued = false;
        removeFromQueue(event);
    }
    std::unique_ptr<mEvent> owned(event);
    internalDispatch(static_cast<mEvent const&>(*owned));
}

bool mEvent::internalDispatch()
{
    bool any = false;
    // Events posted by handlers during the drain are delivered in this same call. If a handler
    // throws, the remaining events stay queued.
    while (evQueue && !evQueue->empty()) {
        mEvent* ev = evQueue->front();
        evQueue->pop_front();
        ev->queued = false;
        std::unique_ptr<mEvent> owned(ev); // deleted even when a handler throws
        internalDispatch(static_cast<mEvent const&>(*owned));
        any = true;
    }
    return any;
}

// --- handlers ---------------------------------------------------------------------

mEvHandler::mEvHandler() : visited(false)
{
    thingType = 5;
}

mEvHandler::~mEvHandler()
{
    // Removes every entry, so the chain does not point to a destroyed handler.
    mEvent::remHandler(*this, false);
}

// The default callbacks decline, which passes the event on; a subclass overrides just those it
// wants.
bool mEvHandler::onMouseEvent(mMouseEvent const&)
{
    return false;
}
bool mEvHandler::onKbdEvent(mKbdEvent const&)
{
    return false;
}
bool mEvHandler::onTimerEvent(mTimerEvent const&)
{
    return false;
}
bool mEvHandler::onSysEvent(mSysEvent const&)
{
    return false;
}
bool mEvHandler::onCtlEvent(mCtlEvent const&)
{
    return false;
}
bool mEvHandler::onAppEvent(mAppEvent const&)
{
    return false;
}

} // namespace Qor
