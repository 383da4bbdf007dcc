// The gate's steered results: a machine that steers by its pay table is
// shown each entry of it in turn, every one of them over a full run, and a
// machine with a steering table still shows its rows.
#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "allMachines.h"
#include "fidelity.h"
#include "gateSteering.h"
#include "machineFactory.h"
#include "machineRun.h"

namespace gateSteering_test_unit {

namespace srv = QV_SERVER_NS;
using scriptdesk::SteeringRandom;

// Whether reel r stopped at `stop` shows a steering word: its symbols on
// the line, a row above or below it, on any of the three, or on all three.
// A reel that carries none of the word's symbols keeps its random stop.
bool reelShows(srv::SlotsMachine const& m, int r, int stop, std::uint32_t w)
{
    bool carries = false;
    for (int i = 0; i < m.reelNodeCounts[r] && !carries; ++i)
        carries = (m.getReelSymbol(r, i) & w) != 0;
    if (w == 0 || !carries)
        return true; // 0: "another symbol than the reels before", not a fixed one
    auto at = [&](int row) { return (m.getReelSymbol(r, stop + row) & w) != 0; };
    switch (w & srv::kPlaceFlags) {
    case srv::kPlaceAbove:
        return at(-1);
    case srv::kPlaceBelow:
        return at(1);
    case srv::kPlaceAnyRow:
        return at(-1) || at(0) || at(1);
    case srv::kPlaceStacked:
        return at(-1) && at(0) && at(1);
    default:
        return at(0);
    }
}

// Steering picks one symbol of an entry's word (of few bits off the line,
// of several on it); a reel that lacks one of them may get the one it
// lacks and keep its random stop.
bool showsEntry(srv::SlotsMachine const& m, int entry, std::int16_t const* stops)
{
    srv::PayEntry const& e = m.payTable[entry];
    for (int r = 0; r < m.reelCount && r < 5; ++r) {
        std::uint32_t w = std::uint32_t(e.masks[r] & m.symbolMask);
        int bits = std::popcount(w);
        std::uint32_t carried = 0;
        for (int i = 0; i < m.reelNodeCounts[r]; ++i)
            carried |= m.getReelSymbol(r, i);
        if ((e.kind == 1 ? bits <= 3 : bits >= 2) && (w & ~carried) != 0)
            continue;
        if (!reelShows(m, r, stops[r], e.kind == 1 ? w | srv::kPlaceAnyRow : w))
            return false;
    }
    return true;
}

bool showsRow(srv::SlotsMachine const& m, int row, std::int16_t const* stops)
{
    for (int r = 0; r < m.reelCount && r < 5; ++r)
        if (!reelShows(m, r, stops[r], std::uint32_t(m.steerTable[size_t(row) * m.reelCount + size_t(r)])))
            return false;
    return true;
}

// The machines that steer by pay entries, by the server's own machines.
std::vector<std::uint32_t> entrySteered(std::vector<std::uint32_t> const& ids)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t id : ids)
        if (auto m = srv::machineFactory::create(id); m && m->machineId == id && scriptdesk::steeringEntries(*m) > 0)
            out.push_back(id);
    return out;
}

TEST(GateSteering, TheSecondSeriesMachinesWithoutRowsSteerByTheirPayEntries)
{
    srv::registerAllMachines();
    std::vector<std::uint32_t> second;
    for (std::uint32_t id = 4001; id <= 4025; ++id)
        second.push_back(id);
    for (std::uint32_t id = 8001; id <= 8030; ++id)
        second.push_back(id);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t id = 4007; id <= 4025; ++id)
        expected.push_back(id);
    EXPECT_EQ(entrySteered(second), expected);
    EXPECT_EQ(entrySteered({1001, 2031, 3017, 7002, 4001, 8004}), std::vector<std::uint32_t>{});
}

// Every result made while aimed shows the row or entry, on every machine
// of both kinds; the plain draws in between stay the seeded generator's.
TEST(GateSteering, EveryResultMadeShowsItsRowOrEntry)
{
    srv::registerAllMachines();
    SteeringRandom random(5);
    srv::slotsRandom* saved = srv::g_random;
    srv::g_random = &random;
    int c1 = 0, c2 = 0, c3 = 0, spins = 0;
    for (std::uint32_t id : {4001u, 4007u, 4011u, 4012u, 4024u, 4025u, 8001u}) {
        SCOPED_TRACE(id);
        std::unique_ptr<srv::SlotsMachine> m = srv::machineFactory::create(id);
        ASSERT_TRUE(m);
        int entries = scriptdesk::steeringEntries(*m);
        int targets = entries > 0 ? entries : m->steerRows;
        ASSERT_GT(targets, 0);
        for (int t = 0; t < targets; ++t) {
            entries > 0 ? random.aimAtEntry(*m, t) : random.aimAtRow(t);
            for (int k = 0; k < 3; ++k) {
                auto r = m->MakeResultItem(srv::serverRandom(), true, c1, c2, c3, spins);
                ASSERT_TRUE(r);
                EXPECT_TRUE(entries > 0 ? showsEntry(*m, t, r->stops) : showsRow(*m, t, r->stops))
                    << (entries > 0 ? "entry " : "row ") << t;
            }
        }
    }
    srv::g_random = saved;
}

// Through the gate: each steered spin is played on a result that shows its
// target, all of a machine's pay entries over a full run; a fault on a
// steered spin is named with its entry.
TEST(GateSteering, TheGatePlaysEveryPayEntryAndTheRowsInTurn)
{
    srv::registerAllMachines();
    struct Case {
        std::uint32_t id;
        int steered; // 31 entries of 4011 cycle within 40 spins
    } const cases[] = {{4011, 40}, {4001, 12}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<srv::SlotsMachine> m = srv::machineFactory::create(c.id);
        ASSERT_TRUE(m);
        int entries = scriptdesk::steeringEntries(*m);
        std::set<int> shown;
        int notShown = 0;
        scriptdesk::FidelityOptions o;
        o.results = 0;
        o.steered = c.steered;
        o.afterSpin = [&](scriptdesk::MachineRun& run, int spin) {
            scriptdesk::SpinResult const& r = run.server->lastSpun();
            ASSERT_GE(r.number, 0);
            if (entries == 0) {
                notShown += !showsRow(*m, spin - 1, r.stops);
                return;
            }
            for (int e = 0; e < entries; ++e)
                if (showsEntry(*m, e, r.stops))
                    shown.insert(e);
        };
        scriptdesk::FidelityReport report = scriptdesk::checkFidelity(c.id, o);
        EXPECT_TRUE(report.ok) << report.problem;
        EXPECT_EQ(report.spins, c.steered);
        EXPECT_EQ(notShown, 0);
        EXPECT_EQ(int(shown.size()), entries);
    }
    // A full run shows every entry of the longest table too.
    EXPECT_EQ(scriptdesk::SteeredRun(100, 210).count(), 210);
    EXPECT_EQ(scriptdesk::SteeredRun(100, 31).count(), 100);

    scriptdesk::FidelityOptions o;
    o.results = 3;
    o.steered = 5;
    o.afterSpin = [](scriptdesk::MachineRun& run, int spin) {
        if (spin == 6)
            run.desk->setWord(scriptdesk::word::lastWin, run.desk->word(scriptdesk::word::lastWin) + 1);
    };
    scriptdesk::FidelityReport report = scriptdesk::checkFidelity(4011, o);
    EXPECT_NE(report.problem.find("spin 6 (steered to pay entry 2), bet"), std::string::npos) << report.problem;
}

} // namespace gateSteering_test_unit
