// Reading a machine run's trace: the built-in calls by name with their
// words and result, the events raised, and the money compared with the
// server's.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "machineRun.h"

namespace shelltrace {

using scriptdesk::MachineRun;
using scriptdesk::ServerMoney;
namespace word = scriptdesk::word;

// A built-in call of the trace: its name and words (an array's words
// included, flattened), and its result.
struct Call {
    std::string name;
    std::vector<std::int32_t> words;
    std::string result;
};

inline std::vector<Call> callsIn(std::vector<std::string> const& trace, std::string const& name = "")
{
    std::vector<Call> out;
    for (std::string const& line : trace) {
        std::istringstream in(line);
        std::string time, what;
        in >> time >> what;
        if (what.rfind("client.", 0) != 0)
            continue;
        Call c{what.substr(7), {}, ""};
        if (!name.empty() && c.name != name)
            continue;
        std::string w;
        bool inArray = false, afterArrow = false;
        while (in >> w) {
            if (afterArrow) {
                c.result = w;
                break;
            }
            if (w == "->") {
                afterArrow = true;
                continue;
            }
            if (w.front() == '[') {
                c.words.clear();  // the array's words stand for the call's
                inArray = true;
                w = w.substr(1);
            }
            bool closes = !w.empty() && w.back() == ']';
            if (closes)
                w.pop_back();
            if (!w.empty())
                c.words.push_back(std::int32_t(std::stol(w)));
            if (closes)
                inArray = false;
        }
        (void)inArray;
        out.push_back(c);
    }
    return out;
}

inline int eventsIn(std::vector<std::string> const& trace, std::string const& kindAndId)
{
    int n = 0;
    for (std::string const& line : trace)
        n += line.size() > kindAndId.size() && line.find(" event " + kindAndId) != std::string::npos &&
             line.compare(line.size() - kindAndId.size(), kindAndId.size(), kindAndId) == 0;
    return n;
}

inline void expectSameMoney(MachineRun& run)
{
    ServerMoney s = run.server->money();
    EXPECT_EQ(run.desk->word(word::credit), s.credit);
    EXPECT_EQ(run.desk->word(word::bankroll), s.bankroll);
    EXPECT_EQ(run.desk->word(word::billionCents), s.billions);
}

} // namespace shelltrace
