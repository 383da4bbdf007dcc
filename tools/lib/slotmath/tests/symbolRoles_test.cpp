// The roles `slotmath layout --json` gives symbol bits, checked against what
// each machine's rules say (the expected values read from the rule sources
// and data files, not from the probe's output).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "allMachines.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "placedSpin.h"
#include "sourcePayTables.h"

namespace {

struct roleCase {
    uint32_t machine;
    uint32_t mask;
    const char* role;
    int times; // a wild's multiplier, 0 for none
    int bars;
};

// 1011: two wilds, 0x40 and 0x80, each standing for every symbol.
// 1021: the wild 0x40 doubles what it completes; any bar 0x38 over 0x8 (10),
//       0x10 (20), 0x20 (30); any seven 0x7.
// 8104: every picture is a low and a high bit; 0x410 the wild pair, no
//       multiplying; 0x451 the top pair; bars 0x492, 0x514, 0x618 under
//       the any-bar 0x79E; 0x20 the second blank.
// 1004: the wild 0x40; any bar 0x78 over 0x48 (10), 0x50 (25), 0x60 (40);
//       any seven 0x47.
// 4017: 0x2 pays as a count scatter; 0x1 five times is the top line; its
//       data's 380x5 row is the any bar over 0x80 (100), 0x100 (150),
//       0x200 (200).
// 2010: its rulebook's wild 0x08 multiplies by 5; 0x1F over 0x1 (10), 0x2
//       (20), 0x4 (30) is the any bar, 0x78 over 0x10-0x40 the any seven.
// 4017: runs of 0x8, 0x10, 0x20 or their mix on a line that pays nothing
//       open its feature prize (its second table): bonus, not sevens.
// 4021: likewise 0x2, 0x8 and 0x200 (its second table's 0x20A mix).
// 3001: the wild 0x2 joins the rows of 0x4 to 0x400; the coin 0x10000
//       pays off the line, the bag 0x8000 there a drawn prize (a bonus).
// 6007: 0x1 is the top row and the title says nines; 0x70 mixes 0x10
//       (300), 0x20 (200), 0x40 (100).
// 7001: five 0x40 is its highest row (4000); its sub-game symbols
//       0x80-0x800, which open the meters and pay what they draw, are on
//       no row: bonuses.
// 7003: four 0x400 pay a pick of 10-500 times the line bet: a bonus.
// 3015: lines paid by how many of a class stand on them, no wild: 0x1 a
//       plain symbol, its double 0x2 the top (five of them pay 5,000), the
//       doubles 0x800 and 0x8000 plain symbols, the bees a run from reel 1;
//       only 0x40000 and 0x80000 on reels 1, 3 and 5 pay off the line.
// 3012: likewise no wild: 0x1's five pay 5,000, the top; 0x200 and 0x400
//       of its scatter mask pay off the line.
const roleCase kCases[] = {
    {1011, 0x40, "wild", 0, 0},       {1011, 0x80, "wild", 0, 0},      {1011, 0x10000000, "blank", 0, 0},
    {1021, 0x40, "wild", 2, 0},       {1021, 0x8, "bar", 0, 1},        {1021, 0x10, "bar", 0, 2},
    {1021, 0x20, "bar", 0, 3},        {1021, 0x2, "seven", 0, 0},      {8104, 0x10, "wild", 0, 0},
    {8104, 0x400, "wild", 0, 0},      {8104, 0x20, "blank", 0, 0},     {8104, 0x2, "bar", 0, 1},
    {8104, 0x80, "bar", 0, 1},        {8104, 0x4, "bar", 0, 2},        {8104, 0x100, "bar", 0, 2},
    {8104, 0x8, "bar", 0, 3},         {8104, 0x200, "bar", 0, 3},      {1004, 0x40, "wild", 0, 0},
    {1004, 0x8, "bar", 0, 1},         {1004, 0x10, "bar", 0, 2},       {1004, 0x20, "bar", 0, 3},
    {1004, 0x2, "seven", 0, 0},       {4017, 0x2, "scatter", 0, 0},    {4017, 0x1, "top", 0, 0},
    {2010, 0x8, "wild", 5, 0},        {2010, 0x1, "bar", 0, 1},        {2010, 0x4, "bar", 0, 3},
    {2010, 0x40, "seven", 0, 0},      {4017, 0x80, "bar", 0, 1},       {4017, 0x200, "bar", 0, 3},
    {4017, 0x8, "bonus", 0, 0},       {4017, 0x10, "bonus", 0, 0},     {4017, 0x20, "bonus", 0, 0},
    {4021, 0x2, "bonus", 0, 0},       {4021, 0x8, "bonus", 0, 0},      {4021, 0x200, "bonus", 0, 0},
    {4021, 0x4, "scatter", 0, 0},     {3001, 0x2, "wild", 0, 0},       {3001, 0x10000, "scatter", 0, 0},
    {3001, 0x8000, "bonus", 0, 0},    {6007, 0x1, "nine", 0, 0},       {6007, 0x10, "bar", 0, 3},
    {6007, 0x40, "bar", 0, 1},        {7001, 0x40, "top", 0, 0},       {7001, 0x80, "bonus", 0, 0},
    {7001, 0x800, "bonus", 0, 0},     {2050, 0x1, "wild", 0, 0},       {2050, 0x2, "top", 0, 0},
    {2050, 0x4, "symbol", 0, 0},      {7003, 0x1, "wild", 0, 0},       {7003, 0x2, "top", 0, 0},
    {7003, 0x400, "bonus", 0, 0},     {3015, 0x1, "symbol", 0, 0},     {3015, 0x2, "top", 0, 0},
    {3015, 0x8, "symbol", 0, 0},      {3015, 0x800, "symbol", 0, 0},   {3015, 0x8000, "symbol", 0, 0},
    {3015, 0x10000, "symbol", 0, 0},  {3015, 0x20000, "symbol", 0, 0}, {3015, 0x40000, "scatter", 0, 0},
    {3015, 0x80000, "scatter", 0, 0}, {3012, 0x1, "top", 0, 0},        {3012, 0x2, "symbol", 0, 0},
    {3012, 0x200, "scatter", 0, 0},
};

const slotmath::symbolRole* roleOf(const std::vector<slotmath::symbolRole>& roles, uint32_t mask)
{
    for (const slotmath::symbolRole& r : roles)
        if (r.mask == mask)
            return &r;
    return nullptr;
}

// The machine's role for the case's bit is the case's (its bars too when
// `bars`).
void expectRole(const roleCase& c, bool bars)
{
    SCOPED_TRACE("machine " + std::to_string(c.machine) + " mask " + std::to_string(c.mask));
    std::vector<slotmath::symbolRole> roles;
    std::string why;
    ASSERT_TRUE(slotmath::machineSymbolRoles(c.machine, roles, why)) << why;
    const slotmath::symbolRole* r = roleOf(roles, c.mask);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->role, c.role);
    EXPECT_EQ(r->times, c.times);
    if (bars) {
        EXPECT_EQ(r->bars, c.bars);
    }
}

class SymbolRoles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QV_SERVER_NS::registerAllMachines(); }
};

TEST_F(SymbolRoles, BitsPlayTheRolesTheirRulesGiveThem)
{
    for (const roleCase& c : kCases)
        expectRole(c, true);
}

// Double-height symbols reach the row their machine's rules read them from:
// 1022's bars 0x4, 0x10, 0x40 cover the blank before them (they count on
// the line from the row below); 1017's families (0x10; 0x20 read from the
// row above, 0x40 from the row below); 1001's 0x10 counts from the row
// below, 1024's 0x10 from the row above. Single-height bits reach nowhere.
TEST_F(SymbolRoles, TallSymbolsReachTheRowTheirRulesReadThemFrom)
{
    const struct {
        uint32_t machine, mask;
        int reach;
    } cases[] = {{1022, 0x4, 1},  {1022, 0x10, 1},  {1022, 0x40, 1},  {1022, 0x2, 0},   {1022, 0x100, 0},
                 {1017, 0x40, 1}, {1017, 0x20, -1}, {1017, 0x10, 0},  {1017, 0x200, 1}, {1017, 0x800, -1},
                 {1001, 0x8, 0},  {1001, 0x10, 1},  {1024, 0x10, -1}, {1024, 0x4, 0}};
    for (const auto& c : cases) {
        std::vector<slotmath::symbolRole> roles;
        std::string why;
        ASSERT_TRUE(slotmath::machineSymbolRoles(c.machine, roles, why)) << why;
        const slotmath::symbolRole* r = roleOf(roles, c.mask);
        ASSERT_NE(r, nullptr) << c.machine << " " << c.mask;
        EXPECT_EQ(r->reach, c.reach) << c.machine << " mask " << c.mask;
    }
}

// A twin bit that the client draws alike plays alike: 8104's 0x40 and 0x1.
TEST_F(SymbolRoles, TwinBitsShareTheirRoleAndRank)
{
    std::vector<slotmath::symbolRole> roles;
    std::string why;
    ASSERT_TRUE(slotmath::machineSymbolRoles(8104, roles, why)) << why;
    const slotmath::symbolRole *low = roleOf(roles, 0x1), *high = roleOf(roles, 0x40);
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->role, high->role);
    EXPECT_NE(low->role, "symbol");
    EXPECT_EQ(low->rank, high->rank);
}

// Every listed machine's wild, where it has one, is a single bit that is not
// the blank, and every strip bit has a role.
TEST_F(SymbolRoles, EveryListedMachineHasARoleForEveryBit)
{
    for (uint32_t id : slotmath::listedMachineIds()) {
        std::vector<slotmath::symbolRole> roles;
        std::string why;
        ASSERT_TRUE(slotmath::machineSymbolRoles(id, roles, why)) << why;
        EXPECT_FALSE(roles.empty()) << id;
        for (const slotmath::symbolRole& r : roles) {
            EXPECT_FALSE(r.role.empty()) << id;
            // The blank is never a wild; on 8023 the blank's bit is a
            // symbol of its own, its wild.
            if (r.role == "wild" && id != 8023) {
                EXPECT_NE(r.mask, 0x10000000u) << id;
            }
        }
    }
}

// A source listing the pay tables of several machines: a machine reads the
// ones it plays. 3017 plays its table; 3012 and 3015, in the same source,
// count their lines and play none of it.
TEST_F(SymbolRoles, AMachineReadsOnlyTheTablesOfItsSourceItPlays)
{
    const struct {
        uint32_t machine;
        std::vector<bool> played;
    } cases[] = {{3017, {true}}, {3012, {false}}, {3015, {false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        std::unique_ptr<slotmath::placedMachine> m = slotmath::placedMachine::of(c.machine);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(slotmath::sourceTablesPlayed(c.machine, *m, m->symbols() | m->filler()), c.played);
    }
}

} // namespace

// Roles the machine's own evaluation shows, over the machines whose rules
// are code: what pays wherever it stops, what starts a feature or pays a
// drawn prize, what stands in (and multiplies) in other symbols' runs.
// 2050: 0x10 on reels 2-4 pays a ticker of 1-75 times the total bet; 0x8 on
//       reels 1, 3 and 5 a stock pick.
// 7003: 0x800, 0x1000, 0x2000 are tokens whose amounts the client is shown.
// 8020: 0x8 on reel 3 stands in and doubles or quintuples the line; three
//       0x2 or 0x4 from reel 1 open the thief bonus.
// 6006: 0x80 on reel 3 spins the wheel at three coins.
// 8120: three 0x800 pay the reveal bonus, not a top line; 0x1 and 0x2 are
//       wilds tripling and doubling; 0x1000 pays off the line.
// 4017: 0x2 pays 10/60/300 times the total bet wherever it stops.
// Across the families: 1011 and 1021 (classic), 2010 (shared pay), 3001
// and 5001 (first video series), 4001 and 4021 (second series), 8001, 8016
// and 8113 (line pay). 8023's wild and a low symbol of 8011 are the bit other
// machines' blank is.
TEST_F(SymbolRoles, RolesAreWhatTheEvaluationDoesWithTheSymbol)
{
    const roleCase cases[] = {
        {2050, 0x10, "bonus", 0, 0},
        {2050, 0x8, "bonus", 0, 0},
        {7003, 0x800, "bonus", 0, 0},
        {7003, 0x1000, "bonus", 0, 0},
        {7003, 0x2000, "bonus", 0, 0},
        {8020, 0x8, "wild", 2, 0},
        {8020, 0x2, "bonus", 0, 0},
        {8020, 0x4, "bonus", 0, 0},
        {8020, 0x1, "top", 0, 0},
        {6006, 0x80, "bonus", 0, 0},
        {6006, 0x40, "top", 0, 0},
        {8120, 0x800, "bonus", 0, 0},
        {8120, 0x1000, "scatter", 0, 0},
        {8120, 0x1, "wild", 0, 0},
        {8120, 0x2, "wild", 0, 0},
        {4017, 0x2, "scatter", 0, 0},
        {1011, 0x40, "wild", 0, 0},
        {1021, 0x40, "wild", 2, 0},
        {2010, 0x8, "wild", 5, 0},
        {3001, 0x10000, "scatter", 0, 0},
        {5001, 0x2, "wild", 2, 0},
        {5001, 0x800, "scatter", 0, 0},
        {4001, 0x1, "scatter", 0, 0},
        {4021, 0x4, "scatter", 0, 0},
        {8001, 0x8, "wild", 0, 0},
        {8016, 0x1000, "wild", 0, 0},
        {8016, 0x400, "scatter", 0, 0},
        {8113, 0x10, "wild", 0, 0},
        {8023, 0x10000000, "wild", 0, 0},
        {8011, 0x10000000, "symbol", 0, 0},
        // Lines of one coin each, filled coin by coin: 0x40 pays where the
        // line holds it, and only there.
        {6003, 0x40, "symbol", 0, 0},
    };
    for (const roleCase& c : cases)
        expectRole(c, false);
}
