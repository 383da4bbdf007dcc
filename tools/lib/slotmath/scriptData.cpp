// The generated script data of the classic machines.
#include "scriptData.h"

#include <filesystem>

#include <algorithm>
#include <cstdio>

#include "classicMachine.h"
#include "scriptDataLinePay.h"
#include "scriptDataSharedPay.h"
#include "scriptDataText.h"
#include "scriptDataVideo.h"
#include "scriptDataVideo2.h"
#include "sharedPayMachine.h"
#include "slotmathCore.h"
#include "spinGroups.h"

namespace slotmath {

namespace {

using QV_SERVER_NS::classicDesign;

// The format must hold exactly one %lld. The buffer takes 159 characters and snprintf silently
// cuts what is longer, so text of unknown length, such as the rule's file name below, is joined on
// as a plain string instead.
std::string line(char const* format, long long a)
{
    char b[160];
    std::snprintf(b, sizeof b, format, a);
    return b;
}

std::string table(char const* name, std::vector<long long> const& values)
{
    return scriptTable(name, values);
}

// Builds the whole script of one classic machine. An empty result means failure, with the reason
// in why; scriptData turns that emptiness into false.
std::string classicSource(const classicDesign& d, std::string& why)
{
    const QV_SERVER_NS::classicRuleName* rule = QV_SERVER_NS::findClassicRuleName(d.rule);
    if (!rule) {
        why = "machine " + std::to_string(d.id) + ": its line rule has no name";
        return {};
    }
    QV_SERVER_NS::spinGroup group = QV_SERVER_NS::spinGroupOf(d.id);
    std::string s = line("// Machine %lld, a classic machine: its data for the machine script, as the\n", d.id);
    s += line("// server plays it. Made by \"slotmath scriptdata %lld\"; not to be edited.\n", d.id);
    s += "include \"abi.mcs\";\n\n";
    s += line("const int MACHINE_ID = %lld;\n", d.id);
    s += line("const int MOST_COINS = %lld;\n", d.maxCoins);
    s += line("const int PAY_LINES = %lld;\n", d.payLines);
    s += line("const int RULE_VARIANT = %lld;\n", d.variant);
    s += line("const int REQUEST_GROUP = %lld;\n", static_cast<long long>(group));
    s += "const int BET_MIN = 1;\n";
    s += line("const int BET_MAX = %lld;\n", maxPlayed(d));
    s += line("const int REEL_COUNT = %lld;\n", QV_SERVER_NS::kClassicReels);
    s += line("const int REEL_NODES = %lld;\n\n", QV_SERVER_NS::kClassicNodes);
    std::vector<long long> strips, rows;
    // Flattened reel by reel, so node n of reel r is entry r * REEL_NODES + n. The cast keeps the
    // 32 bits of a mask but writes one with its top bit set as a negative number: 0x80000000
    // becomes -2147483648.
    for (int i = 0; i < QV_SERVER_NS::kClassicReels * QV_SERVER_NS::kClassicNodes; ++i)
        strips.push_back(static_cast<std::int32_t>(d.strips[i].symbol));
    // Nine lines are written however many the machine plays; PAY_LINES carries the machine's own
    // number.
    for (int l = 0; l < 9; ++l)
        for (int r = 0; r < QV_SERVER_NS::kClassicReels; ++r)
            rows.push_back(QV_SERVER_NS::classicLineRows()[l][r]);
    s += "// Symbol masks of the strips, reel by reel.\n" + table("STRIPS", strips);
    s += "// Row of each reel's symbol on lines 1 to 9 (-1 above, +1 below).\n" + table("LINE_ROWS", rows);
    // rule->file names the module to include, rule->name the function called from it. The lineRule
    // wrapper has the same name and signature for each classic machine, so what calls it need not
    // know which rule is in use.
    s += "\n// The line rule, ported beside the server's in rules/classic/" + std::string(rule->file) + ".mcs.\n";
    s += "include \"rules/classic/" + std::string(rule->file) + ".mcs\";\n";
    s += "int lineRule(int line, int coins) { return " + std::string(rule->name) + "(line, coins); }\n\n";
    s += "include \"eval/classic.mcs\";\n";
    return s;
}

} // namespace

// The first family that knows the id wins. scriptData below asks for shared-pay before the video
// families, so the two agree only while no id outside the classic table belongs to two families.
std::string scriptFamily(uint32_t machineId)
{
    if (QV_SERVER_NS::findClassicDesign(machineId))
        return "classic";
    if (!videoScriptModule(machineId).empty())
        return "video";
    if (!video2ScriptModule(machineId).empty())
        return "video2";
    if (!linePayScriptFamily(machineId).empty())
        return linePayScriptFamily(machineId);
    return QV_SERVER_NS::findSharedPayClass(machineId) ? "sharedpay" : "";
}

std::string scriptRuleModule(uint32_t machineId)
{
    if (scriptFamily(machineId) == "sharedpay")
        return "eval/sharedpay.mcs";
    if (scriptFamily(machineId) == "video")
        return videoScriptModule(machineId);
    if (scriptFamily(machineId) == "video2")
        return video2ScriptModule(machineId);
    if (!linePayScriptFamily(machineId).empty())
        return linePayScriptModule(machineId);
    // What is left is a classic machine or an unknown id. A missing design and a rule without a
    // name both end in the empty string.
    const classicDesign* d = QV_SERVER_NS::findClassicDesign(machineId);
    const QV_SERVER_NS::classicRuleName* rule = d ? QV_SERVER_NS::findClassicRuleName(d->rule) : nullptr;
    return rule ? "rules/classic/" + std::string(rule->file) + ".mcs" : "";
}

bool scriptShipped(uint32_t machineId, std::string const& scriptsDir)
{
    namespace fs = std::filesystem;
    std::string family = scriptFamily(machineId), rules = scriptRuleModule(machineId);
    fs::path root(scriptsDir);
    // Both names are tested for emptiness first: joining an empty module name to the root would
    // give the scripts directory itself, which could then pass for a rule module.
    return !family.empty() && !rules.empty() && fs::exists(root / "eval" / (family + ".mcs")) &&
           fs::exists(root / "shell" / (family + ".mcs")) && fs::exists(root / rules);
}

bool scriptData(uint32_t machineId, std::string& source, std::string& why)
{
    const classicDesign* d = QV_SERVER_NS::findClassicDesign(machineId);
    // From here each branch hands over to a family's own exporter, which fills source or why. The
    // !d tests give the classic table precedence.
    if (!d && QV_SERVER_NS::findSharedPayClass(machineId))
        return sharedPaySource(machineId, source, why);
    if (!d && !videoScriptModule(machineId).empty())
        return videoSource(machineId, source, why);
    if (!d && !video2ScriptModule(machineId).empty())
        return video2Source(machineId, source, why);
    if (!d && !linePayScriptFamily(machineId).empty())
        return linePaySource(machineId, source, why);
    if (!d) {
        why = "machine " + std::to_string(machineId) +
              " has no script data export (only the classic, shared-pay and first video machines so far)";
        return false;
    }
    source = classicSource(*d, why);
    return !source.empty();
}

std::vector<uint32_t> scriptDataMachines()
{
    std::vector<uint32_t> ids;
    size_t n = 0;
    const classicDesign* const* all = QV_SERVER_NS::classicDesigns(n);
    for (size_t i = 0; i < n; ++i)
        ids.push_back(all[i]->id);
    // The shared-pay list is made by building each machine's source, so this call does that work
    // too.
    for (uint32_t id : sharedPayScriptMachines())
        ids.push_back(id);
    for (uint32_t id : videoScriptMachines())
        ids.push_back(id);
    for (uint32_t id : video2ScriptMachines())
        ids.push_back(id);
    for (uint32_t id : linePayScriptMachines())
        ids.push_back(id);
    // The lists are simply joined above, so the ascending order the header promises comes from
    // this sort. Duplicates are not removed.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace slotmath
