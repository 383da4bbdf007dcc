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
#include <climits>
#include <cstdint>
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
#include "commandLine.h"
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

// The usage, shared with the machine mode (machineMode.cpp).
extern char const kMcbrunUsage[];
char const kMcbrunUsage[] =
    "usage: mcbrun IMAGE.mcb [--event KIND:ID]... [--advance MS] [--budget N]\n"
    "       mcbrun --machine ID [--seed S] [--spins N] [--bet B] [--credit C]\n"
    "  Runs a compiled script and prints every built-in call; with --machine, plays a listed\n"
    "  machine's script against the slots server of this process.\n";

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kMcbrunUsage, true);
    if (argc > 1 && std::strcmp(argv[1], "--machine") == 0)
        return runMachine(argc, argv);
    if (argc < 2 || toolcli::isOption(argv[1]))
        return toolcli::usage(kMcbrunUsage);
    std::vector<std::pair<std::int32_t, std::int32_t>> events;
    long advance = -1;
    unsigned long long budget = kDefaultBudget;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "mcbrun: " << a << " needs a value\n";
            return toolcli::usage(kMcbrunUsage);
        }
        std::string v = argv[++i];
        long long n = 0, m = 0;
        std::size_t colon = v.find(':');
        if (a == "--event" && colon != std::string::npos &&
            toolcli::parseNumber(v.substr(0, colon).c_str(), INT32_MIN, INT32_MAX, n, 0) &&
            toolcli::parseNumber(v.c_str() + colon + 1, INT32_MIN, INT32_MAX, m, 0)) {
            events.push_back({static_cast<std::int32_t>(n), static_cast<std::int32_t>(m)});
        } else if (a == "--advance" && toolcli::parseNumber(v.c_str(), 0, UINT32_MAX, n, 0)) {
            advance = long(n);
        } else if (a == "--budget" && toolcli::parseNumber(v.c_str(), 0, LLONG_MAX, n, 0)) {
            budget = static_cast<unsigned long long>(n);
        } else {
            std::cerr << "mcbrun: bad option " << a << " " << v << "\n";
            return toolcli::usage(kMcbrunUsage);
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
        std::cout << callLine << (b.result ? " -> " + std::to_string(m.reg(kResultRegister)) : std::string(" -> -"))
                  << "\n";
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
