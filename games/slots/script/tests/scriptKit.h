// A script machine for tests: assembles text, loads it on a manual clock
// and records trace lines and client built-in calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtinNames.h"
#include "mcAssembler.h"
#include "scriptVm.h"

namespace scriptkit {

using namespace slotsvm;

// Records every client built-in call as "NAME w1 w2 ..." (the FIXED words,
// or the LIST words); a hook may act on a call.
class RecordingClient : public ClientTable {
public:
    std::vector<std::string> calls;
    std::function<void(ScriptVM&, std::uint32_t)> hook;

    void call(ScriptVM& vm, std::uint32_t n) override
    {
        std::string line = n < 246u ? kClientBuiltins[n].name : "client." + std::to_string(n);
        if (n < 246u) {
            BuiltinInfo const& b = kClientBuiltins[n];
            int words = b.form == ArgForm::FIXED ? b.args : b.form == ArgForm::LIST ? vm.reg(63) : 2;
            for (int i = 1; i <= words && i < 63; ++i)
                line += " " + std::to_string(vm.reg(i));
        }
        calls.push_back(line);
        if (hook)
            hook(vm, n);
    }
};

struct Machine {
    ManualTimers timers{0};
    ScriptVM vm{timers};
    RecordingClient client;
    std::vector<std::string> traces;

    Machine()
    {
        vm.setClientTable(&client);
        vm.setTraceSink([this](std::string const& t) { traces.push_back(t); });
    }
    static std::vector<std::uint8_t> image(std::string const& source)
    {
        AsmResult r = assemble(source, "test.mas");
        EXPECT_TRUE(r.ok) << r.error;
        return r.image;
    }
    // Assembles and loads; the initialiser runs.
    int load(std::string const& source)
    {
        auto bytes = image(source);
        return vm.LoadMCB(bytes.data(), bytes.size());
    }
    // Word at byte offset off of the globals (0 when outside).
    std::int32_t g(int off) const
    {
        std::uint8_t const* p = vm.globals().plus(off).span(4);
        return p ? static_cast<std::int32_t>(le32(p)) : 0;
    }
    bool traced(std::string const& part) const
    {
        for (auto const& t : traces)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace scriptkit
