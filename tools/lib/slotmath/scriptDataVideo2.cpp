// The generated script data of the second-series first-match machines: the
// machine's v2Data (lines, bets, strips, respin strips, every named pay
// table with its rows' words, top value and top row), the line tables the
// series plays, and for a scatter-prize machine the input and adds of its
// rules. A module ported beside each server source
// (machines/video2/<source>.mcs) plays its machines, called by id.
#include "scriptDataVideo2.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "scatterPrize.h"
#include "scriptDataText.h"
#include "scriptDataVideo.h"
#include "spinGroups.h"
#include "v2Lines.h"
#include "video2Data.h"

namespace slotmath {

namespace {

using namespace QV_SERVER_NS;

struct v2Module {
    uint32_t id;
    // The bare name, without folder or extension, which video2ScriptModule adds. It is also the
    // key by which moduleMates groups machines.
    const char* file;
};

// The server source each ported machine is played by.
constexpr v2Module kModules[] = {
    {4007, "scatterPrize"},  {4011, "scatterPrize"}, {4013, "scatterPrize"}, {4014, "scatterPrize"},
    {4015, "scatterPrize"},  {4016, "scatterPrize"}, {4018, "scatterPrize"}, {4020, "scatterPrize"},
    {4022, "scatterPrize"},  {4023, "scatterPrize"}, {4025, "scatterPrize"}, {4001, "bonusMachines"},
    {4024, "bonusMachines"}, {4017, "featurePrize"}, {4021, "featurePrize"}, {4002, "respinLines"},
    {4003, "respinLines"},   {4004, "pickMachines"}, {4012, "pickMachines"}, {8001, "zwirpMachine"},
    {8002, "blevMachine"},   {8003, "gwepMachine"},  {8004, "zplkMachine"},  {8005, "skovinMachine"},
    {4005, "sevens"},        {4006, "sevens"},       {4008, "lineTrigger"},  {4009, "lineTrigger"},
    {4010, "lineTrigger"},   {4019, "lineTrigger"},
};

// Null for an id that is not listed; video2Source tests for that before it calls moduleMates.
const v2Module* findModule(uint32_t id)
{
    for (const v2Module& m : kModules)
        if (m.id == id)
            return &m;
    return nullptr;
}

// The table is always kV2Reels * stride words long. Reels the machine lacks are filled with 0:
// with 3 reels and a stride of 32, words 0 to 95 come from the data and the rest are 0.
std::string strips(std::string const& name, const ReelNode* nodes, const v2Data& d)
{
    std::vector<long long> v;
    // The reel test comes before the index is formed, so nodes is never read past the reels the
    // machine has.
    for (int r = 0; r < kV2Reels; ++r)
        for (int i = 0; i < d.stride; ++i)
            v.push_back(nodes && r < d.reels ? scriptWord(nodes[size_t(r) * size_t(d.stride) + size_t(i)].symbol) : 0);
    return scriptTable(name, v);
}

// Copies kV2Reels rows per line for every table, the three-reel one included, so line l starts at
// l * kV2Reels in all of them. The count must not exceed the shapes the array holds.
std::string lineTable(char const* name, const lineShape* shapes, int count)
{
    std::vector<long long> v;
    for (int l = 0; l < count; ++l)
        v.insert(v.end(), shapes[l], shapes[l] + kV2Reels);
    return scriptTable(name, v, "byte");
}

// Takes nothing from the machine: each second-series script gets the same tables, and its module
// can use whichever it needs.
std::string lineTables()
{
    std::string s = "// The series' line tables: per line the row on each reel (0 stop, 1 above, 2 below).\n";
    s += lineTable("LINE_SET_A", kLineSetA, 9) + lineTable("LINE_SET_B", kLineSetB, 9);
    s += lineTable("LINES_FIFTEEN", kLinesFifteen, 15) + lineTable("LINES_CODED", kLinesCoded, 9);
    s += lineTable("LINES_TWENTY_FIVE", kLinesTwentyFive, kTwoWayLines);
    s += lineTable("LINES_SECOND", kLinesSecond, kSecondLines) + lineTable("LINES_RESPIN", kLinesRespin, 9);
    return s + lineTable("LINES_THREE_REEL", kLinesThreeReel, 9);
}

std::string payTables(const v2Data& d, std::vector<uint32_t> const& mates)
{
    std::string s = "// Pay tables: per row the five reels' masks, the pay a coin and four further words.\n";
    for (int t = 0; t < d.tableCount; ++t) {
        const v2Table& table = d.tables[t];
        std::vector<long long> rows;
        for (int i = 0; i < table.count; ++i) {
            for (uint32_t m : table.rows[i].mask)
                rows.push_back(scriptWord(m));
            rows.push_back(table.rows[i].pay);
            rows.insert(rows.end(), table.rows[i].extra, table.rows[i].extra + kV2Extra);
        }
        std::string n = std::string("V2_") + table.name;
        s += scriptConstant(n + "_ROWS", table.count) + scriptConstant(n + "_WORDS", table.words);
        s += scriptConstant(n + "_TOP", table.top) + scriptConstant(n + "_TOP_ROW", table.topRow);
        s += scriptTable(n, rows);
    }
    // A table another machine of the module reads and this one lacks is
    // empty here, as the server's machine finds it.
    std::set<std::string> own, others;
    // The names are kept as strings, so they compare by text. The mates may include the machine
    // itself, which adds nothing because all its names are in own; a name several mates share is
    // written once, and the set's sorted order keeps the output stable.
    for (int t = 0; t < d.tableCount; ++t)
        own.insert(d.tables[t].name);
    for (uint32_t mate : mates)
        if (const v2Data* other = findVideo2Data(mate))
            for (int t = 0; t < other->tableCount; ++t)
                if (!own.count(other->tables[t].name))
                    others.insert(other->tables[t].name);
    // With _ROWS at 0 a loop over the rows does nothing; the table itself still holds a single 0
    // and must not be read as a row. The -1 in _TOP_ROW is no valid row index.
    for (std::string const& name : others)
        s += scriptConstant("V2_" + name + "_ROWS", 0) + scriptConstant("V2_" + name + "_WORDS", 6) +
             scriptConstant("V2_" + name + "_TOP", -1) + scriptConstant("V2_" + name + "_TOP_ROW", -1) +
             scriptTable("V2_" + name, {});
    return s;
}

std::string classRow(const v2Data& d)
{
    std::string s = scriptConstant("MACHINE_ID", d.id) + scriptConstant("REQUEST_GROUP", int(spinGroupOf(d.id)));
    s += scriptConstant("REEL_COUNT", d.reels) + scriptConstant("PAY_LINES", d.lines);
    s += scriptConstant("BET_MIN", 1) + scriptConstant("BET_MAX", d.maxBet);
    s += scriptConstant("COINS_PER_LINE", d.coinsPerLine) + scriptConstant("STRIP_STRIDE", d.stride);
    s += scriptTable("REEL_NODES", std::vector<long long>(d.nodes, d.nodes + kV2Reels));
    s += "// The strips, reel by reel, stride apart; the respin strips (the strips where a machine has none).\n";
    // The flag is written as 1 or 0. RESPIN_STRIPS is declared either way, so script code may name
    // it without asking; only HAS_RESPIN_STRIPS tells real respin strips from a copy of the
    // ordinary ones.
    s += scriptConstant("HAS_RESPIN_STRIPS", d.respinStrips != nullptr) + strips("STRIPS", d.strips, d);
    s += strips("RESPIN_STRIPS", d.respinStrips ? d.respinStrips : d.strips, d);
    // Null for a machine that is not a scatter-prize one. Both constants are then -1 rather than
    // 0, as 0 can be the number of a real enumerator.
    const scatterPrizeRules* rules = findScatterPrizeRules(d.id);
    s += "// A scatter-prize machine's copied words and what its spin adds (-1: not one).\n";
    s += scriptConstant("SCATTER_INPUT", rules ? int(rules->input) : -1);
    return s + scriptConstant("SCATTER_ADDS", rules ? int(rules->adds) : -1);
}

// The machines played by the same module file as id.
std::vector<uint32_t> moduleMates(uint32_t id)
{
    // The id must be listed in kModules, since the result of findModule is used untested. The id
    // itself is part of the result: 4017 gives 4017 and 4021.
    std::vector<uint32_t> mates;
    for (const v2Module& m : kModules)
        if (std::string(m.file) == findModule(id)->file)
            mates.push_back(m.id);
    return mates;
}

} // namespace

// The mates only add empty pay tables; with an empty list the script holds just the tables of the
// machine itself.
std::string video2DataSource(const v2Data& d, std::vector<uint32_t> const& mates)
{
    return classRow(d) + lineTables() + payTables(d, mates);
}

// Needs both a listing and data, the same test as in video2Source: 4005 gives
// "machines/video2/sevens.mcs" if its data is found.
std::string video2ScriptModule(uint32_t machineId)
{
    const v2Module* m = findModule(machineId);
    return m && findVideo2Data(machineId) ? "machines/video2/" + std::string(m->file) + ".mcs" : "";
}

// Checks data and listing before anything is built, which moduleMates depends on. A failure sets
// why and leaves source as it was.
bool video2Source(uint32_t machineId, std::string& source, std::string& why)
{
    const v2Data* d = findVideo2Data(machineId);
    if (!d || !findModule(machineId)) {
        why = "machine " + std::to_string(machineId) + ": no second-series data or listed source";
        return false;
    }
    std::string s = "// Machine " + std::to_string(d->id) + " (class " + d->name +
                    "), a second-series video machine: its data\n// for the machine script, as the server plays it. "
                    "Made by \"slotmath scriptdata " +
                    std::to_string(d->id) + "\"; not to be edited.\n";
    s += "include \"abi.mcs\";\n\n" + video2DataSource(*d, moduleMates(d->id));
    s += "\ninclude \"eval/video.mcs\";\ninclude \"eval/video2.mcs\";\ninclude \"" + video2ScriptModule(machineId) +
         "\";\n";
    s += "void machinePayout(int words[]) { payout" + std::to_string(d->id) + "(words); }\n";
    // Of the machines in kModules only 4002 and 4003 have a round rule there; the others get
    // ROUND_KIND 0 and a machineRound that calls videoEvaluate.
    s += videoRoundSource(d->id);
    source = s;
    return true;
}

std::vector<uint32_t> video2ScriptMachines()
{
    std::vector<uint32_t> ids;
    for (const v2Module& m : kModules)
        if (findVideo2Data(m.id))
            ids.push_back(m.id);
    // kModules is grouped by module file and not by id (4025 stands before 4001), so the ascending
    // order has to be made here.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace slotmath
