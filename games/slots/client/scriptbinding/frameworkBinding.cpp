// The engine on the framework.
#include "frameworkBinding.h"

#include <cstdint>

#include <mApp.h>
#include <mLayer.h>

namespace slotsvm {

// Joins the script engine to the framework's timers, trace and events. Arming creates a CRTTimer
// and records it in live under its ticket; firing and cancelling both remove the entry first, so
// live holds only timers still pending. In the other direction CSlotEvHandler unpacks framework
// events for ScriptInput, and guarded turns a framework error into an event not consumed.
CRTTimer::CRTTimer(std::uint32_t ms, ScriptVM& machine, std::uint32_t t, FrameworkScriptTimers& o)
    : Qor::mTimer(ms, false, nullptr), vm(machine), ticket(t), owner(o)
{
}

void CRTTimer::timerPopped(std::uint32_t)
{
    // A one-shot timer: the queue deletes it when this returns.
    owner.live.erase(ticket);
    // The entry is already gone here, so a cancel of this ticket made while the machine runs finds
    // nothing and does not touch a timer that is about to be deleted.
    vm.timerPopped(ticket);
}

FrameworkScriptTimers::~FrameworkScriptTimers()
{
    // Each cancel erases its entry, so the loop takes the first one afresh instead of keeping an
    // iterator. Pending timers hold a reference to this object and must not outlive it.
    while (!live.empty())
        cancel(live.begin()->first);
}

void FrameworkScriptTimers::arm(ScriptVM& vm, std::uint32_t ms, std::uint32_t ticket)
{
    live[ticket] = new CRTTimer(ms, vm, ticket, *this);
}

void FrameworkScriptTimers::cancel(std::uint32_t ticket)
{
    auto it = live.find(ticket);
    if (it == live.end())
        return;
    CRTTimer* t = it->second;
    live.erase(it);
    t->cancel();
}

void traceToApplication(ScriptVM& vm)
{
    vm.setTraceSink([](std::string const& line) {
        if (Qor::mApp::app)
            Qor::mApp::app->mTrace2(static_cast<int>(kTraceBit), "%s", line.c_str());
    });
}

CSlotEvHandler::CSlotEvHandler(ScriptInput& in, std::function<void(Qor::mError const&)> handler)
    : input(in), onError(std::move(handler))
{
    Qor::mEvent::addHandler(*this, true);
}

template <class F>
bool CSlotEvHandler::guarded(F&& f)
{
    try {
        return f();
    } catch (Qor::mError const& e) {
        if (onError)
            onError(e);
        return false;
    }
}

bool CSlotEvHandler::onMouseEvent(Qor::mMouseEvent const& e)
{
    return guarded([&] {
        // An event without a target passes id 0 together with false, which tells it apart from a
        // target whose id is 0.
        return input.onMouseEvent(e.type, e.target != nullptr,
                                  e.target ? static_cast<std::int32_t>(e.target->getId()) : 0, e.position.x,
                                  e.position.y);
    });
}

bool CSlotEvHandler::onKbdEvent(Qor::mKbdEvent const& e)
{
    return guarded([&] { return input.onKbdEvent(e.down, e.key, e.qualifiers); });
}

bool CSlotEvHandler::onSysEvent(Qor::mSysEvent const& e)
{
    return guarded([&] { return input.onSysEvent(e.type); });
}

bool CSlotEvHandler::onCtlEvent(Qor::mCtlEvent const& e)
{
    return guarded([&] { return input.onCtlEvent(e.id, e.code); });
}

bool CSlotEvHandler::onAppEvent(Qor::mAppEvent const& e)
{
    return input.onAppEvent(e.id, static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(e.data)));
}

} // namespace slotsvm
