// The generated script data of the two-way and line-pay machines: the
// machine's v2Data with the series' line tables (twenty-five lines among
// them), the line table of the machine's line count the line loop reads,
// and a line-pay machine's clearing and layout group values.
// A module ported beside each server source plays its machines, called by
// id; the two-way walk, runs and number stream sit in eval/twoway.mcs, the
// line-pay clearing, walks, half-word draw and counts in eval/linepay.mcs.
#include "scriptDataLinePay.h"

#include <algorithm>

#include "linePayEngine.h"
#include "scriptDataText.h"
#include "scriptDataVideo.h"
#include "scriptDataVideo2.h"
#include "v2Lines.h"
#include "video2Data.h"

namespace slotmath {

namespace {

using namespace QV_SERVER_NS;

struct lineModule {
    uint32_t id;
    const char* file;
    // Every player's bets fill the machine's meter, so the server's money
    // can say the meter went off: the module keeps a `fuseResync()`.
    bool sharedMeter = false;
};

// The server source each machine is played by: two-way machines first.
constexpr lineModule kTwoWay[] = {
    {8006, "lineRunMachines"}, {8007, "weskantMachine"}, {8008, "snirkMachine"}, {8009, "lineRunMachines"},
    {8010, "sprotalMachine"},  {8011, "quimboMachine"},  {8012, "grovMachine"},  {8013, "tandevoxMachine"},
};
constexpr lineModule kLinePay[] = {
    {8014, "spavelnMachine"},    {8015, "noskretMachine"},  {8016, "plukMachine", true}, {8017, "nibzMachine"},
    {8018, "keldripMachine"},    {8019, "vuskoMachine"},    {8020, "dorpatinkMachine"},  {8021, "vreltomMachine"},
    {8022, "blismoMachine"},     {8023, "wevorkaMachine"},  {8024, "qybMachine"},        {8025, "brondivaxMachine"},
    {8026, "uvqMachine"},        {8027, "pimmrotMachine"},  {8028, "vrit34Machine"},     {8029, "gwvMachine"},
    {8030, "gwombsMachine"},     {8111, "grunpimsMachine"}, {8112, "gv9kMachine"},       {8113, "tombrikMachine"},
    {8114, "preltomunkMachine"}, {8115, "qzMachine"},       {8116, "mifflortMachine"},   {8117, "wvhMachine"},
    {8118, "pqkMachine"},        {8119, "gumbaxMachine"},   {8120, "nfjMachine"},
};

template <size_t N>
const lineModule* findIn(const lineModule (&list)[N], uint32_t id)
{
    for (const lineModule& m : list)
        if (m.id == id)
            return &m;
    return nullptr;
}

std::vector<uint32_t> mates(const lineModule& of)
{
    std::vector<uint32_t> ids;
    for (const lineModule& m : kTwoWay)
        if (std::string(m.file) == of.file)
            ids.push_back(m.id);
    for (const lineModule& m : kLinePay)
        if (std::string(m.file) == of.file)
            ids.push_back(m.id);
    return ids;
}

std::string shapesTable(char const* name, const lineShape* shapes, int count)
{
    std::vector<long long> v;
    for (int l = 0; l < count; ++l)
        v.insert(v.end(), shapes[l], shapes[l] + kV2Reels);
    return scriptTable(name, v, "byte");
}

} // namespace

std::string linePayScriptFamily(uint32_t machineId)
{
    if (findIn(kTwoWay, machineId) && findVideo2Data(machineId))
        return "twoway";
    if (findIn(kLinePay, machineId) && findVideo2Data(machineId))
        return "linepay";
    return "";
}

int linePayBonusButtons(uint32_t machineId)
{
    switch (machineId) {
    case 8019: // a monkey stacked, a grab (machines/linepay/vuskoMachine.mcs)
    case 8027: // one spore more, done (pimmrotMachine.mcs)
        return 2;
    case 8025: // the stage's count up, the next stage, the end (brondivaxMachine.mcs)
    case 8026: // one of three ways a round (uvqMachine.mcs)
        return 3;
    case 8022: // the first to fifth tile not yet picked (blismoMachine.mcs)
        return 5;
    default:
        return 0;
    }
}

bool linePayClientBonus(uint32_t machineId)
{
    return linePayBonusButtons(machineId) > 0;
}

std::string linePayScriptModule(uint32_t machineId)
{
    std::string family = linePayScriptFamily(machineId);
    if (family == "twoway")
        return "machines/video2/" + std::string(findIn(kTwoWay, machineId)->file) + ".mcs";
    if (family == "linepay")
        return "machines/linepay/" + std::string(findIn(kLinePay, machineId)->file) + ".mcs";
    return "";
}

bool linePaySource(uint32_t machineId, std::string& source, std::string& why)
{
    std::string family = linePayScriptFamily(machineId);
    if (family.empty()) {
        why = "machine " + std::to_string(machineId) + ": not a two-way or line-pay machine with data";
        return false;
    }
    const v2Data& d = *findVideo2Data(machineId);
    const lineModule& m = family == "twoway" ? *findIn(kTwoWay, machineId) : *findIn(kLinePay, machineId);
    std::string s = "// Machine " + std::to_string(d.id) + " (class " + d.name + "), a " +
                    (family == "twoway" ? "two-way" : "line-pay") +
                    " machine: its data for the machine\n// script, as the server plays it. Made by \"slotmath "
                    "scriptdata " +
                    std::to_string(d.id) + "\"; not to be edited.\n";
    s += "include \"abi.mcs\";\n\n" + video2DataSource(d, mates(m));
    s += "// The lines of the machine's line count, as the line-pay loop reads them.\n";
    s += shapesTable("LINE_PAY_SHAPES", linePayShapes(d.lines), d.lines > 9 ? kTwoWayLines : 9);
    if (family == "linepay") {
        linePayClearing how = linePayClearingOf(d.id);
        s += "// What the spin clears before its lines: bnsSLine to, whether it does, lineflag, nFeature3.\n";
        s += scriptConstant("CLEAR_LINE_STATE", how.lineState) +
             scriptConstant("CLEARS_LINE_STATE", how.clearsLineState) +
             scriptConstant("CLEARS_LINE_FLAG", how.clearsLineFlag) +
             scriptConstant("CLEARS_FEATURE3", how.clearsFeature3);
    }
    int16_t window[6] = {}, heights[3] = {};
    if (family == "linepay" && linePayGroupValues(d.id, window, heights)) {
        s += "// The machine group's layout values: the reel window and the three stop heights.\n";
        s += scriptTable("GROUP_WINDOW", std::vector<long long>(window, window + 6)) +
             scriptTable("GROUP_HEIGHTS", std::vector<long long>(heights, heights + 3));
    }
    s += "\ninclude \"eval/video.mcs\";\ninclude \"eval/video2.mcs\";\ninclude \"eval/twoway.mcs\";\n";
    if (family == "linepay")
        s += "include \"eval/linepay.mcs\";\n";
    s += "include \"" + linePayScriptModule(machineId) + "\";\n";
    if (!linePayClientBonus(machineId))
        s += "include \"machines/linepay/noClientBonus.mcs\";\n";
    s += "void machinePayout(int words[]) { payout" + std::to_string(d.id) + "(words); }\n";
    // A shared meter is filled by every player: the server's money, sent
    // after each fuse, tells the client its fuse went off.
    if (family == "linepay")
        s += "void machineCreditChanged() {" + std::string(m.sharedMeter ? " fuseResync(); " : "") + "}\n";
    s += videoRoundSource(d.id);
    source = s;
    return true;
}

std::vector<uint32_t> linePayScriptMachines()
{
    std::vector<uint32_t> ids;
    for (const lineModule& m : kTwoWay)
        if (findVideo2Data(m.id))
            ids.push_back(m.id);
    for (const lineModule& m : kLinePay)
        if (findVideo2Data(m.id))
            ids.push_back(m.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace slotmath
