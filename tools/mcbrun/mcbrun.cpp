// mcbrun IMAGE.mcb [--event KIND:ID]... [--advance MS] [--budget N]
// mcbrun --machine ID [--seed S] [--spins N] [--bet B] [--credit C]   (machineMode.cpp)
//
// Loads the script (its initialiser runs at time 0), raises the events in
// order, then moves the clock: by MS, or until no timer is pending (at most
// 60 s, 100,000 wake-ups). Prints one line per built-in call:
//   TIME client.NAME w1 w2 ... -> R      (R "-" when word 63 is left alone)
//   TIME lib.NAME w1 ... -> R
//   TIME trace TEXT
// Client built-ins are not run; those with a result answer 0.
// Exit 2 when the file does not load.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "builtinNames.h"
#include "scriptDesk.h"
#include "scriptVm.h"

int runMachine(int argc, char** argv);

using namespace slotsvm;

namespace {

class PrintingClient : public ClientTable {
public:
    void call(ScriptVM& vm, std::uint32_t n) override
    {
        std::string line = std::to_string(vm.now()) + " client.";
        if (n < static_cast<std::uint32_t>(kClientBuiltinCount)) {
            BuiltinInfo const& b = kClientBuiltins[n];
            line += b.name + scriptdesk::callWords(vm, b);
            if (b.result)
                vm.setReg(kResultRegister, 0);
            line += b.result ? " -> 0" : " -> -";
        } else {
            line += std::to_string(n) + " -> -";
        }
        std::cout << line << "\n";
    }
};

std::string source(char const* path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--machine") == 0)
        return runMachine(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: mcbrun IMAGE.mcb [--event KIND:ID]... [--advance MS] [--budget N]\n";
        return 2;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> events;
    long advance = -1;
    unsigned long long budget = kDefaultBudget;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "mcbrun: " << a << " needs a value\n";
            return 2;
        }
        std::string v = argv[++i];
        if (a == "--event" && v.find(':') != std::string::npos) {
            events.push_back({static_cast<std::int32_t>(std::strtol(v.c_str(), nullptr, 0)),
                              static_cast<std::int32_t>(std::strtol(v.c_str() + v.find(':') + 1, nullptr, 0))});
        } else if (a == "--advance") {
            advance = std::strtol(v.c_str(), nullptr, 0);
        } else if (a == "--budget") {
            budget = std::strtoull(v.c_str(), nullptr, 0);
        } else {
            std::cerr << "mcbrun: unknown option " << a << "\n";
            return 2;
        }
    }
    bool readable = false;
    std::string image = source(argv[1], readable);
    ManualTimers timers(0);
    ScriptVM vm(timers);
    PrintingClient client;
    std::vector<std::string> pending;
    bool inLibrary = false;
    vm.setClientTable(&client);
    vm.setBudget(budget);
    vm.setTraceSink([&](std::string const& text) {
        std::string line = std::to_string(vm.now()) + " trace " + text;
        if (inLibrary)
            pending.push_back(line);
        else
            std::cout << line << "\n";
    });
    vm.setLibraryObserver([&](ScriptVM& m, std::uint32_t n, bool after) {
        static std::string callLine;
        BuiltinInfo const& b = kLibraryBuiltins[n];
        if (!after) {
            inLibrary = true;
            callLine = std::to_string(m.now()) + " lib." + b.name + scriptdesk::callWords(m, b);
            return;
        }
        inLibrary = false;
        std::cout << callLine << (b.result ? " -> " + std::to_string(m.reg(kResultRegister)) : std::string(" -> -")) << "\n";
        for (auto const& l : pending)
            std::cout << l << "\n";
        pending.clear();
    });
    if (!readable || !vm.LoadMCB(reinterpret_cast<std::uint8_t const*>(image.data()), image.size())) {
        std::cerr << "mcbrun: " << argv[1] << " does not load\n";
        return 2;
    }
    for (auto const& [kind, id] : events)
        vm.dispatchRTEvent(kind, id, 0, 0, 0);
    if (advance >= 0) {
        timers.advance(static_cast<std::uint32_t>(advance));
    } else {
        std::uint32_t due = 0;
        // A script that sleeps 0 ms in a loop gets a bounded number of turns.
        for (int turns = 0; turns < 100000 && timers.nextDue(due) && due <= 60000; ++turns)
            timers.advance(due - timers.now());
    }
    return 0;
}
