// The generated script data of the first-series video machines: the class
// row, line sets A and B, every strip set and feature table of the
// machine's data, and what its source file holds (pay tables with their top
// value, draw tables, own line shapes). A module ported beside each server
// source (machines/video1/<source>.mcs) plays every machine of the source,
// so the tables of all of them come along, the feature tables under their
// machine's id; strip sets are the machine's own.
#include "scriptDataVideo.h"

#include "scriptDataText.h"
#include "spinGroups.h"
#include "video1ScriptTables.h"
#include "videoData.h"
#include "videoEngine.h"

namespace slotmath {

namespace {

using namespace QV_SERVER_NS;

// Suffix that keeps one machine's strip sets apart in the script. The set named "main" gets none,
// so its constants are plain STRIPS and SET_NODES; a set named "free" gives STRIPS_free, the form
// videoShellSource spells out by hand.
std::string setName(const videoStripSet& s)
{
    return std::string(s.name) == "main" ? "" : "_" + std::string(s.name);
}

std::string stripSets(const videoData& d)
{
    std::string s = "// Strip sets: symbol masks reel by reel, stride apart, and the nodes a reel uses.\n";
    for (int i = 0; i < d.setCount; ++i) {
        const videoStripSet& set = d.sets[i];
        std::string n = setName(set);
        std::vector<long long> nodes, counts;
        // Node k of reel r lands at r * stride + k, so the table is reels * stride words long,
        // unused nodes at a reel's end included.
        for (int r = 0; r < set.reels; ++r)
            for (int k = 0; k < set.stride; ++k)
                nodes.push_back(scriptWord(set.nodes[r * set.stride + k].symbol));
        // The node counts run over kVideoReels rather than the set's own reels, so SET_NODES has
        // the same length for every set.
        for (int r = 0; r < kVideoReels; ++r)
            counts.push_back(set.counts[r]);
        s += scriptConstant("SET_REELS" + n, set.reels) + scriptConstant("SET_STRIDE" + n, set.stride);
        s += scriptTable("SET_NODES" + n, counts) + scriptTable("STRIPS" + n, nodes);
        // A sub-game draws its symbols by weight: the nodes' running weights.
        if (!n.empty()) {
            // The weights are laid out exactly as the set's STRIPS table, so one index finds a
            // node's symbol and its running weight.
            std::vector<long long> weights;
            for (int r = 0; r < set.reels; ++r)
                for (int k = 0; k < set.stride; ++k)
                    weights.push_back(set.nodes[r * set.stride + k].cumWeight);
            s += scriptTable("CUM_WEIGHTS" + n, weights, "short");
        }
    }
    return s;
}

// Writes a table flat, row after row: column c of row r is at r * WIDTH + c, so 3 rows of width 4
// give 12 values. With no rows scriptTable still writes one 0, so a reader has to go by the _ROWS
// constant and not by the table's length.
std::string shortTable(std::string const& name, const int16_t* values, int rows, int width)
{
    std::vector<long long> v(values, values + size_t(rows) * size_t(width));
    return scriptConstant(name + "_ROWS", rows) + scriptConstant(name + "_WIDTH", width) +
           scriptTable(name, v, "short");
}

// The machine id in the prefix keeps equally named tables of different machines apart when
// videoSource writes several machines into one script. An id without data yields an empty string,
// through the test of d in the loop condition.
std::string featureTables(uint32_t id)
{
    const videoData* d = findVideoData(id);
    std::string s;
    for (int i = 0; d && i < d->tableCount; ++i) {
        const videoTable& t = d->tables[i];
        s += shortTable("T" + std::to_string(id) + "_" + t.name, t.values, t.rows, t.width);
    }
    return s;
}

// These names carry no machine id. videoSource may write a source's own and its shared tables into
// one script, so a draw table must not have the same name in both, or it would be declared twice;
// the same holds for the PAY_ and V_ names in sourceTables.
std::string drawTables(const video1SourceTables& t)
{
    std::string s = "// Draw tables: rows of a key and its values.\n";
    for (int i = 0; i < t.drawCount; ++i)
        s += shortTable(std::string("D_") + t.draws[i].name, t.draws[i].values, t.draws[i].rows, t.draws[i].width);
    return s;
}

// Turns one table set into script text: pay tables, then draw tables, then plain value lists. A
// pay row takes six words, five masks and the pay, so row k starts at word 6 * k.
std::string sourceTables(const video1SourceTables& t)
{
    std::string s = "// Pay tables: per row the five reels' masks and the pay a coin.\n";
    for (int i = 0; i < t.payCount; ++i) {
        const lineTable& p = *t.pays[i].table;
        std::vector<long long> rows;
        for (int k = 0; k < p.count; ++k) {
            // Masks pass through scriptWord because the script's int is signed: 0x80000000 is
            // written as -2147483648. The pay is already a plain number.
            for (uint32_t m : p.rows[k].mask)
                rows.push_back(scriptWord(m));
            rows.push_back(p.rows[k].pay);
        }
        std::string n = std::string("PAY_") + t.pays[i].name;
        s += scriptConstant(n + "_ROWS", p.count) + scriptConstant(n + "_TOP", p.top) + scriptTable(n, rows);
    }
    s += drawTables(t);
    // _COUNT is the real length; a list with no values still has a one-entry table holding 0.
    for (int i = 0; i < t.valueCount; ++i)
        s += scriptConstant(std::string("V_") + t.values[i].name + "_COUNT", t.values[i].count) +
             scriptTable(std::string("V_") + t.values[i].name,
                         std::vector<long long>(t.values[i].values, t.values[i].values + t.values[i].count));
    return s;
}

// Written even for a source without own shapes: OWN_LINE_COUNT is then 0 and the table holds a
// single 0, so the names exist in every script. The row of line l on reel r is at l * kVideoReels
// + r.
std::string ownLines(const video1SourceTables& t)
{
    std::vector<long long> own;
    for (int l = 0; l < t.ownLineCount; ++l)
        for (int r = 0; r < kVideoReels; ++r)
            own.push_back(t.ownLines[l][r]);
    std::string s = "// The machine's own line shapes: per line the row on each reel (0 stop, 1 above, 2 below).\n";
    return s + scriptConstant("OWN_LINE_COUNT", t.ownLineCount) + scriptTable("OWN_LINES", own, "byte");
}

std::string lineSets()
{
    std::vector<long long> a, b;
    for (int l = 0; l < 9; ++l)
        for (int r = 0; r < kVideoReels; ++r) {
            a.push_back(kLineSetA[l][r]);
            b.push_back(kLineSetB[l][r]);
        }
    return "// Line sets A and B: per line the row on each reel (0 stop, 1 above, 2 below).\n" +
           scriptTable("LINE_SET_A", a, "byte") + scriptTable("LINE_SET_B", b, "byte");
}

// Writes the class row under the names the second series' classRow also uses for its constants, so
// script code shared by both series can rely on them. REEL_NODES has kVideoReels entries whatever
// the machine's reel count.
std::string classRow(const videoClass& c)
{
    std::string s = scriptConstant("MACHINE_ID", c.id) + scriptConstant("REQUEST_GROUP", int(spinGroupOf(c.id)));
    s += scriptConstant("REEL_COUNT", c.reels) + scriptConstant("PAY_LINES", c.lines);
    s += scriptConstant("BET_MIN", 1) + scriptConstant("BET_MAX", c.maxBet);
    // Whole-number division: a top bet of 45 on 9 lines gives 5. A class row with no lines keeps
    // the top bet itself, which also avoids dividing by zero.
    s += scriptConstant("COINS_PER_LINE", c.lines > 0 ? c.maxBet / c.lines : c.maxBet);
    s += scriptConstant("STRIP_STRIDE", c.stride) + scriptConstant("LINE_SOURCE", int(c.shape));
    s += scriptConstant("PROGRESSIVE", c.progressive);
    return s + scriptTable("REEL_NODES", std::vector<long long>(c.nodes, c.nodes + kVideoReels));
}

// What the machine shell asks of a machine beyond its evaluation: how an
// owed respin is evaluated and how many a spin grants (the machines whose
// requests claim respins or free spins: each module says how many), and the
// machine's second strip set as the reels load it (7002's free games,
// 7003's switched set, the respin strips of 4002 and 4003) and how 7003's
// evaluation follows a switch.
std::string videoShellSource(uint32_t id)
{
    bool ownRespin = id == 8004, grants = spinGroupOf(id) == spinGroup::videoRespin;
    // Arguments for reelStripWords in the order strips, node counts, stride, reels. They are names
    // of generated constants: 7002 needs a strip set named "free" and 7003 one named "respin",
    // while 4002 and 4003 use what the second series' classRow writes.
    std::string second = id == 7002   ? "STRIPS_free, SET_NODES_free, SET_STRIDE_free, SET_REELS_free"
                         : id == 7003 ? "STRIPS_respin, SET_NODES_respin, SET_STRIDE_respin, SET_REELS_respin"
                         : id == 4002 || id == 4003 ? "RESPIN_STRIPS, REEL_NODES, STRIP_STRIDE, REEL_COUNT"
                                                    : "";
    // Every function below is written for every machine, with a 0 or an empty body where the
    // machine has nothing to do, so the set of functions does not depend on the id.
    std::string s = "include \"lib/reelStrips.mcs\";\nvoid machineRespin(int stops[], int words[]) { " +
                    std::string(ownRespin ? "respinLines" : "videoEvaluate") + "(stops, words); }\n";
    s += "int machineRespinsGranted(int wasRespin) { return " +
         std::string(grants ? "respinsGranted(wasRespin)" : "0") + "; }\n";
    s += "void machineStripSet(int set) {" + std::string(id == 7003 ? " reloadReelStrip7003(set); " : "") + "}\n";
    s += "int secondStripWords(int out[]) { return " +
         (second.empty() ? std::string("0") : "reelStripWords(" + second + ", out)") + "; }\n";
    return s;
}

} // namespace

// Serves both series: videoSource and video2Source each end their script with it, which is why the
// rules hold 4002 and 4003 beside first-series ids.
std::string videoRoundSource(uint32_t id)
{
    // The rounds the spin driver plays after a spin, and how a round's
    // result is evaluated.
    struct roundRule {
        uint32_t id;
        // Written out as ROUND_KIND, where 0 is left for machines without a rule; kind 5 also
        // decides what machineRoundHeld returns.
        int kind;
        // Script statements that become the body of machineRound, so they may name only its
        // parameters and what the included script files declare.
        char const* round;
    };
    static constexpr roundRule kRules[] = {
        {3012, 2, "videoEvaluate(stops, words);"},
        {3015, 2, "videoEvaluate(stops, words);"},
        {3017, 3,
         "int held[5];\n    int r;\n    for (r = 0; r < 5; r++)\n        held[r] = bnsSpecial[r];\n"
         "    respin3017(stops, words, held);"},
        {4002, 4, "respinLines(stops, words);"},
        {4003, 4, "respinLines(stops, words);"},
        {7002, 1, "freeGame7002(stops, words);"},
        {8111, 5, "respinResult(stops, words, g_roundHeld);"},
        {8115, 5, "respinResult(stops, words, g_roundHeld);"},
        {8119, 5, "respinResult(stops, words, g_roundHeld);"},
    };
    const roundRule* rule = nullptr;
    // The loop runs on after a match, so the last matching row would win; the ids in the table are
    // distinct, so there is at most one.
    for (const roundRule& r : kRules)
        if (r.id == id)
            rule = &r;
    std::string s = "\n" + scriptConstant("ROUND_KIND", rule ? rule->kind : 0);
    s += "void machineRound(int stops[], int words[])\n{\n    " +
         std::string(rule ? rule->round : "videoEvaluate(stops, words);") + "\n}\n";
    // The reels (bits) a series on the trigger's stops keeps standing.
    s += "int machineRoundHeld() { return " +
         std::string(rule && rule->kind == 5 ? "respinHeldReels(g_roundHeld)" : "0") + "; }\n";
    return s + "include \"eval/videoRounds.mcs\";\n" + videoShellSource(id);
}

// Tests the same three lookups as videoSource, so the path is never empty once videoSource has
// passed its own check.
std::string videoScriptModule(uint32_t machineId)
{
    const video1Source* src = findVideo1Source(machineId);
    return src && findVideoClass(machineId) && findVideoData(machineId)
               ? "machines/video1/" + std::string(src->file) + ".mcs"
               : "";
}

// On failure only why is written and source keeps its old content; on success only source is
// written. The text is gathered in a local string and handed over at the end.
bool videoSource(uint32_t machineId, std::string& source, std::string& why)
{
    const videoClass* c = findVideoClass(machineId);
    const videoData* d = findVideoData(machineId);
    const video1Source* src = findVideo1Source(machineId);
    if (!c || !d || !src) {
        why = "machine " + std::to_string(machineId) + ": no video class row, data or listed source";
        return false;
    }
    std::string s = "// Machine " + std::to_string(c->id) + " (class " + c->name +
                    "), a first-series video machine: its data for\n// the machine script, as the server plays it. "
                    "Made by \"slotmath scriptdata " +
                    std::to_string(c->id) + "\"; not to be edited.\n";
    s += "include \"abi.mcs\";\n\n" + classRow(*c) + lineSets() + stripSets(*d);
    s += "// Feature tables of the source's machines, under their ids.\n";
    // Machines belong to the same source when their entries hold the same tables function, so the
    // pointer is compared and not the file name.
    for (uint32_t id : videoScriptMachines())
        if (const video1Source* other = findVideo1Source(id); other && other->tables == src->tables)
            s += featureTables(id);
    // ownLines is called for the source's own tables only: OWN_LINE_COUNT and OWN_LINES have no
    // prefix, and a second call for the shared tables would declare them again.
    s += sourceTables(src->tables()) + ownLines(src->tables());
    if (src->shared)
        s += sourceTables(src->shared());
    s += "\ninclude \"eval/video.mcs\";\ninclude \"" + videoScriptModule(machineId) + "\";\n";
    // The module has to define a payout function with the id in its name for each machine it
    // plays, such as payout7002 for 7002.
    s += "void machinePayout(int words[]) { payout" + std::to_string(c->id) + "(words); }\n";
    s += videoRoundSource(c->id);
    source = s;
    return true;
}

// Keeps the order of videoClasses and does not sort, so the list is ascending only while the class
// rows are. The ids come from those rows, which leaves just the other two lookups of videoSource
// to test.
std::vector<uint32_t> videoScriptMachines()
{
    std::vector<uint32_t> ids;
    size_t n = 0;
    const videoClass* all = videoClasses(n);
    for (size_t i = 0; i < n; ++i)
        if (findVideo1Source(all[i].id) && findVideoData(all[i].id))
            ids.push_back(all[i].id);
    return ids;
}

} // namespace slotmath
