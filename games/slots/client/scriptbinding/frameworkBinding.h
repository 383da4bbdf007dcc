// The engine on the framework: script timers as one-shot framework timers
// (CRTTimer), trace lines through the application's trace with the script
// category, and CSlotEvHandler, the framework event handler that feeds the
// input mapping.
#pragma once

#include <functional>
#include <map>

#include <mError.h>
#include <mEvent.h>
#include <mTimer.h>

#include "scriptInput.h"
#include "scriptVm.h"

namespace slotsvm {

class FrameworkScriptTimers;

// The timer of one sleeping script instance.
class CRTTimer : public Qor::mTimer {
public:
    CRTTimer(std::uint32_t ms, ScriptVM& vm, std::uint32_t ticket, FrameworkScriptTimers& owner);
    void timerPopped(std::uint32_t now) override;

private:
    ScriptVM& vm;
    std::uint32_t ticket;
    FrameworkScriptTimers& owner;
};

class FrameworkScriptTimers : public ScriptTimers {
public:
    ~FrameworkScriptTimers() override;
    void arm(ScriptVM& vm, std::uint32_t ms, std::uint32_t ticket) override;
    void cancel(std::uint32_t ticket) override;
    std::uint32_t now() const override { return Qor::mTimer::getCurTime(); }

private:
    friend class CRTTimer;
    std::map<std::uint32_t, CRTTimer*> live;
};

// Sends the machine's trace lines to the application's trace (bit 16).
void traceToApplication(ScriptVM& vm);

// The slots client's event handler: at the front of the handler chain from
// construction. A framework error inside a handler goes to onError (the
// session ends the program) and the event counts as not consumed.
class CSlotEvHandler : public Qor::mEvHandler {
public:
    CSlotEvHandler(ScriptInput& input, std::function<void(Qor::mError const&)> onError);

    bool onMouseEvent(Qor::mMouseEvent const& event) override;
    bool onKbdEvent(Qor::mKbdEvent const& event) override;
    bool onSysEvent(Qor::mSysEvent const& event) override;
    bool onCtlEvent(Qor::mCtlEvent const& event) override;
    bool onAppEvent(Qor::mAppEvent const& event) override;

private:
    ScriptInput& input;
    std::function<void(Qor::mError const&)> onError;

    template <class F>
    bool guarded(F&& f);
};

} // namespace slotsvm
