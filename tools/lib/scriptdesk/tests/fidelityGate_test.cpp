// The gate passes a machine whose script plays as the server does and
// names the first difference when the client's side strays, in each check
// that a machine's script says it keeps (the lines' sum, the line codes,
// the picks dealt, the shared fuse).
#include <gtest/gtest.h>

#include "fidelity.h"
#include "machineRun.h"

namespace {

using namespace scriptdesk;

// The first word of a script global, one more.
void bumpGlobal(MachineRun& run, std::string const& name)
{
    int at = run.compiled.globalOffset.at(name);
    run.desk->setWord(at, run.desk->word(at) + 1);
}

TEST(FidelityGate, PassesTrueScriptsAndNamesTheFirstDifference)
{
    struct Case {
        const char* name;
        std::uint32_t machine;
        std::function<void(MachineRun&, int)> fault;
        const char* expected; // in the problem; empty: passes
    };
    auto onSpin = [](int at, std::function<void(MachineRun&)> f) {
        return [at, f](MachineRun& run, int spin) {
            if (spin == at)
                f(run);
        };
    };
    const Case cases[] = {
        {"true", 1001, nullptr, ""},
        {"true, rounds", 2014, nullptr, ""},
        {"credit", 1001,
         onSpin(5, [](MachineRun& r) { r.desk->setWord(word::credit, r.desk->word(word::credit) + 1); }),
         "spin 5, bet"},
        {"bankroll", 6007,
         onSpin(3, [](MachineRun& r) { r.desk->setWord(word::bankroll, r.desk->word(word::bankroll) - 1); }),
         "bankroll: script"},
        {"win", 2031, onSpin(7, [](MachineRun& r) { r.desk->setWord(word::lastWin, r.desk->word(word::lastWin) + 3); }),
         "win: script"},
        {"lines", 1050,
         onSpin(2, [](MachineRun& r) { r.desk->setWord(word::lineWon, r.desk->word(word::lineWon) + 1); }),
         "the lines' coins add up to"},
        {"true, fuse", 8016, nullptr, ""},
        {"left-to-right code", 8017, onSpin(4, [](MachineRun& r) { bumpGlobal(r, "lineflag"); }),
         "line 1's code (lineflag)"},
        {"two-way code", 8014, onSpin(6, [](MachineRun& r) { bumpGlobal(r, "bnsSLine"); }), "line 1's code (bnsSLine)"},
        {"picks dealt", 4004, onSpin(3, [](MachineRun& r) { bumpGlobal(r, "vs_pickCount"); }), "picks dealt"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        FidelityOptions o;
        o.results = 40;
        o.steered = 10;
        o.afterSpin = c.fault;
        FidelityReport r = checkFidelity(c.machine, o);
        if (!*c.expected) {
            EXPECT_TRUE(r.ok) << r.problem;
            EXPECT_EQ(r.spins, 50);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_NE(r.problem.find(c.expected), std::string::npos) << r.problem;
        }
    }
}

} // namespace
