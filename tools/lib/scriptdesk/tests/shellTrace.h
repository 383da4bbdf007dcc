// Reading a machine run's trace: the built-in calls by name with their
// words and result, the events raised, and the money compared with the
// server's.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
                c.words.clear(); // the array's words stand for the call's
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
    EXPECT_EQ(run.desk->word(word::bankroll), s.bankroll.toWords().units);
    EXPECT_EQ(run.desk->word(word::billionCents), s.bankroll.toWords().billions);
}

// A result on which `holds` is true put first in both queues (the
// server's and the client's), for the next spin at the bet; false when
// none was made.
inline bool putFirst(MachineRun& run, int bet, int lines,
                     std::function<bool(const QV_SERVER_NS::SpinContext&)> const& holds)
{
    scriptdesk::SpinResult made;
    if (!run.server->makeFirst(bet, lines, holds, 400000, made))
        return false;
    run.desk->replaceFront(made);
    return true;
}

// One owed spin claimed: exactly `request` sent, not refused, charged
// nothing, paid and owed as the server says.
inline void claimOnce(MachineRun& run, std::vector<std::int32_t> const& request)
{
    std::int32_t credit = run.desk->word(word::credit);
    int resyncs = run.server->resyncs;
    run.desk->clearTrace();
    run.press("spin");
    std::vector<Call> sent = callsIn(run.desk->trace, "SendMsgToServer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].words, request);
    EXPECT_EQ(run.server->resyncs, resyncs) << "the claim was refused";
    EXPECT_EQ(run.server->owedRespins(), run.global("vs_owed"));
    EXPECT_EQ(run.global("g_lastWin"), run.server->lastPay());
    if (run.global("g_settledTo") == 0) {
        EXPECT_EQ(run.desk->word(word::credit), credit + run.server->lastPay()) << "charged for an owed spin";
    }
    expectSameMoney(run);
}

// Spins (at the bet and lines) until `found` holds after a spin, at most
// `most` spins; every request's sub-command must pass `allowed` (by
// default a spin or 7003's switch).
inline bool spinUntil(
    MachineRun& run, int most, std::function<bool(const QV_SERVER_NS::SpinContext&)> const& found,
    std::function<bool(std::int32_t)> const& allowed = [](std::int32_t c) { return c == 110 || c == 103; })
{
    for (int i = 0; i < most; ++i) {
        run.desk->clearTrace();
        run.press("spin");
        for (Call const& c : callsIn(run.desk->trace, "SendMsgToServer"))
            EXPECT_TRUE(!c.words.empty() && allowed(c.words[0])) << (c.words.empty() ? -1 : c.words[0]);
        if (found(run.server->lastSpin()))
            return true;
    }
    return false;
}

// A machine shown, with a large credit at denomination 1, at the bet and
// lines given.
inline std::unique_ptr<MachineRun> started(std::uint32_t id, std::uint32_t seed, int bet, int lines)
{
    auto run = std::make_unique<MachineRun>(id, seed, ServerMoney{10000000, qvMoney::Money::cents(10000000), 1});
    EXPECT_TRUE(run->ok()) << run->why;
    if (!run->ok())
        return run;
    run->raise(27, 0);
    for (int i = 0; i <= 30 && run->global("sh_lines") != lines; ++i)
        run->press("lines");
    EXPECT_TRUE(run->betTo(bet));
    return run;
}

} // namespace shelltrace
