// The generated script data of the shared-pay machines: the class row, the
// strips and the rulebook behind the class row's pay routine, flattened into
// constant tables that eval/sharedpay.mcs judges exactly as the server's
// rule engine does. The steps and tests of a rule file a rulebook reaches
// (a row test, a header, entry or after-judgement step, a line switch) are
// called by the names of their ports (rules/sharedpay/<file>.mcs); a
// rulebook reaching one without a ported name is refused.
#include "scriptDataSharedPay.h"

#include <cstdio>
#include <set>
#include <utility>

#include "payRules.h"
#include "scriptDataText.h"
#include "sharedPayMachine.h"
#include "sharedPayTables.h"
#include "spinContext.h"
#include "spinGroups.h"

namespace slotmath {

namespace {

using namespace QV_SERVER_NS;

// The script's layout of one row (eval/sharedpay.mcs reads the same).
constexpr int kRowWords = 47;
// The enumerators go into the tables as bare numbers, so the script's reading of them depends on
// their order here. Adding or moving one ahead of these pinned values stops the build; the
// script's numbers must then change along with them.
static_assert(int(lhs::line) == 9 && int(caseKind::nothing) == 2 && int(effectKind::feature2) == 4);
static_assert(fV1 == 32 && LT == 5);

std::string constant(char const* name, long long v)
{
    return scriptConstant(name, v);
}
std::string table(char const* name, std::vector<long long> values)
{
    return scriptTable(name, std::move(values));
}
long long word(uint32_t w)
{
    return scriptWord(w);
}

// The spin word a draw reduces, by its index in the script's g_spin.
int spinWordOf(int32_t SpinContext::*source)
{
    // The position in this array is the index written to the script: played is 0, randph1 is 9.
    // Inserting or reordering entries makes draws read other words unless g_spin changes the same
    // way. A word not listed gives -1, on which nameBook refuses the rulebook.
    int32_t SpinContext::*const words[] = {&SpinContext::played,  &SpinContext::lines,       &SpinContext::betpl,
                                           &SpinContext::nPay,    &SpinContext::bHighestPay, &SpinContext::bJackpotHit,
                                           &SpinContext::nRespin, &SpinContext::nFeature1,   &SpinContext::nFeature2,
                                           &SpinContext::randph1, &SpinContext::randph2,     &SpinContext::nFeature3};
    for (int i = 0; i < int(sizeof words / sizeof *words); ++i)
        if (words[i] == source)
            return i;
    return -1;
}

// The six-series routines (6001-6007) do steps of their own around the
// rulebook: each is called by its port's name.
bool ownRoutine(void (*payout)(SpinContext&))
{
    size_t n = 0;
    const payoutBook* rows = sixSeriesPayoutBooks(n);
    for (size_t i = 0; i < n; ++i)
        if (rows[i].payout == payout)
            return true;
    return false;
}

// The ported names of the steps and tests a rulebook reaches.
struct bookNames {
    // Null in these pointers means the rulebook has no such step; hookSource then writes an empty
    // body or a default.
    const ruleHookName* header = nullptr;
    const ruleHookName* entry = nullptr;
    const ruleHookName* then = nullptr;
    const ruleHookName* plays = nullptr;
    const ruleHookName* routine = nullptr;  // an own pay routine's port
    // Set by nameOf when a step or test judges by another rulebook. There is room for one, whose
    // tables are written after the main ones.
    const payRulebook* second = nullptr;    // a rulebook a step judges by
    std::vector<const ruleHookName*> tests; // row test id k is tests[k - 1]
    std::set<std::string> files;

    int testId(rowTest t) const
    {
        // A null test and one not yet listed both give 0. nameTests takes 0 as not seen yet; in
        // the finished rows it marks a row without a test.
        for (size_t i = 0; t && i < tests.size(); ++i)
            if (tests[i]->test == t)
                return int(i + 1);
        return 0;
    }
};

// Looks up the port of one hook and notes its file and the further rulebook it judges by. A null
// hook succeeds and leaves out as it was, so callers pass optional steps without checking them
// first.
template <class Hook>
bool nameOf(Hook hook, const ruleHookName*& out, bookNames& names, std::string& why)
{
    if (!hook)
        return true;
    out = findRuleHookName(hook);
    if (!out) {
        why = "its rulebook reaches a step or test of its rule file that has no ported name yet";
        return false;
    }
    names.files.insert(out->file);
    // Several hooks may share one further rulebook, but a different one is refused, because
    // bookSource writes the tables of a single second rulebook.
    if (out->judges && names.second && names.second != out->judges) {
        why = "its steps judge by more than one further rulebook";
        return false;
    }
    if (out->judges)
        names.second = out->judges;
    return true;
}

bool nameTests(const payRulebook& b, bookNames& names, std::string& why)
{
    for (int t = 0; t < b.nTables; ++t)
        for (int i = 0; i < b.tables[t].nRows; ++i) {
            rowTest test = b.tables[t].rows[i].test;
            const ruleHookName* n = nullptr;
            if (!nameOf(test, n, names, why))
                return false;
            // Ids go by first appearance: rows testing A, nothing, B, A leave A and B in the list
            // and get the ids 1, 0, 2, 1.
            if (n && !names.testId(test))
                names.tests.push_back(n);
        }
    return true;
}

bool nameBook(const sharedPayClass& c, const payRulebook& b, bookNames& names, std::string& why)
{
    if (ownRoutine(c.payout)) {
        names.routine = findRuleHookName(c.payout);
        if (!names.routine) {
            why = "its pay routine has steps of its own that are not ported yet";
            return false;
        }
        names.files.insert(names.routine->file);
    }
    if (!nameOf(b.header, names.header, names, why) || !nameOf(b.onEntry, names.entry, names, why) ||
        !nameOf(b.then, names.then, names, why) || !nameOf(b.linePlays, names.plays, names, why))
        return false;
    // This has to follow the steps above: they and the rulebook's own row tests may set
    // names.second, whose rows then need their tests named as well. A third rulebook reached from
    // there is refused by nameOf.
    if (!nameTests(b, names, why) || (names.second && !nameTests(*names.second, names, why)))
        return false;
    for (int d = 0; d < b.nDraws; ++d)
        if (spinWordOf(b.draws[d].source) < 0) {
            why = "a draw of its rulebook reduces a word the script does not keep";
            return false;
        }
    return true;
}

// The rule file's ports the engine calls, by their names.
std::string hookSource(const bookNames& n)
{
    std::string s = "// Steps and tests of the rule file, ported beside the server's.\n";
    for (const std::string& f : n.files)
        s += "include \"rules/sharedpay/" + f + ".mcs\";\n";
    // A missing step gives an empty string, so its function is still defined under the fixed name,
    // with an empty body.
    auto call = [](const ruleHookName* h) { return h ? std::string(h->name) + "();" : std::string(); };
    s += "void bookHeader() { " + call(n.header) + " }\n";
    s += "void bookEntry() { " + call(n.entry) + " }\n";
    s += "void bookThen() { " + call(n.then) + " }\n";
    // With no line switch each line plays, and with no routine of its own the machine runs
    // judgeSpin.
    s += "int bookLinePlays(int line) { return " + (n.plays ? std::string(n.plays->name) + "(line)" : "1") + "; }\n";
    s += "void bookRoutine() { " + (n.routine ? call(n.routine) : std::string("judgeSpin();")) + " }\n";
    s += "int rowTest(int id)\n{\n";
    for (size_t i = 0; i < n.tests.size(); ++i)
        s += "    if (id == " + std::to_string(i + 1) + ")\n        return " + n.tests[i]->name + "();\n";
    // Id 0 matches none of the branches and ends here, so a row without a test passes.
    return s + "    return 1;\n}\n";
}

// Writes one row as exactly kRowWords numbers: 5 cells and the header cells make 6, two conditions
// of 4 bring it to 14, the test id to 15, four single fields to 19, four cases of 5 to 39 and two
// effects of 4 to 47. Cases beyond nCases are written too, since row positions rest on this fixed
// width. A field added here needs the constant and the script's layout changed with it.
void addRow(std::vector<long long>& out, const payRow& row, const bookNames& names)
{
    for (uint32_t cell : row.cell)
        out.push_back(word(cell));
    out.push_back(row.headerCells);
    for (const condTerm& c : row.cond)
        out.insert(out.end(), {int(c.what), int(c.op), word(c.mask), c.v});
    out.push_back(names.testId(row.test));
    out.insert(out.end(), {row.draw, row.adds, row.byLine, row.nCases});
    for (const payCase& c : row.cases)
        out.insert(out.end(), {c.key, int(c.kind), c.t.k, c.t.f, c.t.add});
    for (const rowEffect& e : row.effects)
        out.insert(out.end(), {int(e.kind), e.coins, e.fromDraw, e.v});
}

std::string bookSource(const payRulebook& b, const bookNames& names)
{
    std::string s = "// The rulebook: how a line is read and headed.\n";
    s += constant("BOOK_REELS", b.reels) + constant("BOOK_COINS", int(b.coins)) +
         constant("BOOK_LINES", int(b.lineCount)) + constant("BOOK_OWN_LINES", b.ownLines) +
         constant("BOOK_E_DIVISOR", b.eDivisor) + constant("BOOK_HAS_LINES", b.lineRR != nullptr);
    std::vector<long long> rr, wilds, tables, rows, draws, entries;
    // A rulebook without a line table leaves LINE_RR empty, and BOOK_HAS_LINES is then 0.
    for (int l = 0; b.lineRR && l < b.ownLines; ++l)
        for (int r = 0; r < kRuleReels; ++r)
            rr.push_back(b.lineRR[l][r]);
    for (const wildKind& w : b.wild)
        wilds.insert(wilds.end(), {word(w.mask), w.factor, w.minCoins});
    auto addTables = [&](const payRulebook& from) {
        for (int t = 0; t < from.nTables; ++t) {
            const payTable& pt = from.tables[t];
            // The first-row index is taken before the table's rows are added: after one table of 3
            // rows the vector holds 141 words, and 141 / 47 gives 3 for the next.
            tables.insert(tables.end(), {static_cast<long long>(rows.size() / kRowWords), pt.nRows, pt.minCoins,
                                         pt.maxCoins, pt.adds});
            for (int i = 0; i < pt.nRows; ++i)
                addRow(rows, pt.rows[i], names);
        }
    };
    // The order matters: TABLE_COUNT counts the rulebook's own tables alone, so table t of the
    // second rulebook sits at TABLE_COUNT + t.
    addTables(b);
    if (names.second)
        addTables(*names.second);
    for (int d = 0; d < b.nDraws; ++d) {
        const drawTable& dt = b.draws[d];
        // The entries of all draws share one list, 4 words each. A first draw with 5 entries fills
        // 20 words, so the second starts at entry 5.
        draws.insert(draws.end(), {spinWordOf(dt.source), dt.modulus, static_cast<long long>(entries.size() / 4),
                                   dt.nEntries, dt.otherValue, dt.otherCount, dt.keepsRemainder});
        for (int i = 0; i < dt.nEntries; ++i)
            entries.insert(entries.end(),
                           {dt.entries[i].bound, dt.entries[i].upTo, dt.entries[i].value, dt.entries[i].count});
    }
    s += "// Index into the window of each reel of each own line (-1: no reel).\n" + table("LINE_RR", rr);
    s += "// Wild kinds: mask, factor, fewest coins.\n" + table("WILDS", wilds);
    s += constant("TABLE_COUNT", b.nTables) + "// A second rulebook's tables, after the rulebook's own.\n" +
         constant("SECOND_TABLE_COUNT", names.second ? names.second->nTables : 0) +
         "// Tables: first row, rows, fewest and most coins, adds.\n" + table("TABLES", tables);
    s += constant("ROW_WORDS", kRowWords) +
         "// Rows: 5 cells, header cells, 2 conditions (what, op, mask, value), test,\n"
         "// draw, adds, by line, cases, 4 cases (key, kind, k, factors, add),\n"
         "// 2 effects (kind, coins, from draw, value).\n" +
         table("ROWS", rows);
    s += constant("DRAW_COUNT", b.nDraws) +
         "// Draws: spin word, modulus, first entry, entries, other value and count, keeps.\n" + table("DRAWS", draws) +
         "// Draw entries: bound, up to, value, count.\n" + table("DRAW_ENTRIES", entries);
    return s;
}

std::string classSource(const sharedPayClass& c, const sharedPayData& d)
{
    std::string s = "// Machine " + std::to_string(c.id) + " (class mch" + c.code +
                    "), a shared-pay machine: its data for the machine\n// script, as the server plays it. Made by "
                    "\"slotmath scriptdata " +
                    std::to_string(c.id) + "\"; not to be edited.\n";
    s += "include \"abi.mcs\";\n\n";
    s += constant("MACHINE_ID", c.id) + constant("REQUEST_GROUP", static_cast<long long>(spinGroupOf(c.id)));
    s += constant("BET_MIN", 1) + constant("BET_MAX", c.maxBet) + constant("PAY_LINES", c.lines);
    s += constant("BET_WORD", int(c.bet)) +
         constant("WINDOW_GRID", c.window != windowShape::centre3 && c.window != windowShape::centre4);
    s += constant("WORD0_INPUT", int(c.word0)) + constant("WORD1_INPUT", int(c.word1));
    s += constant("AFTER_STEP", int(c.after)) + constant("PER_COUNT", c.perCount) + constant("JACKPOT", c.jackpot);
    s += constant("REEL_COUNT", d.reels) + constant("STRIP_STRIDE", d.stride);
    std::vector<long long> counts, strips;
    for (int r = 0; r < d.reels; ++r) {
        counts.push_back(d.counts[r]);
        // Each reel takes a full stride whatever its node count, so node i of reel r is at r *
        // STRIP_STRIDE + i.
        for (int i = 0; i < d.stride; ++i)
            strips.push_back(word(d.strips[r * d.stride + i].symbol));
    }
    s += "// Nodes of each reel, and the symbol masks of the strips, reel by reel.\n" + table("REEL_NODES", counts) +
         table("STRIPS", strips) + "\n";
    return s;
}

} // namespace

bool sharedPaySource(uint32_t machineId, std::string& source, std::string& why)
{
    const sharedPayClass* c = findSharedPayClass(machineId);
    const sharedPayData* d = findSharedPayData(machineId);
    const payRulebook* b = sharedPayRulebookOf(machineId);
    std::string const name = "machine " + std::to_string(machineId) + ": ";
    if (!c || !d || !b) {
        why = name + "no class row, data or rulebook behind its pay routine";
        return false;
    }
    bookNames names;
    // This has to run before the source is written, since the test ids and the second rulebook are
    // read from names. Its reason lacks the machine, which is put in front here; on failure source
    // stays as it was.
    if (!nameBook(*c, *b, names, why)) {
        why = name + why;
        return false;
    }
    source =
        classSource(*c, *d) + bookSource(*b, names) + "\n" + hookSource(names) + "\ninclude \"eval/sharedpay.mcs\";\n";
    return true;
}

std::vector<uint32_t> sharedPayScriptMachines()
{
    std::vector<uint32_t> ids;
    size_t n = 0;
    const sharedPayClass* all = sharedPayClasses(n);
    for (size_t i = 0; i < n; ++i) {
        // 2051-2054 play other machines' rules and are never listed: no script.
        if (all[i].id >= 2051 && all[i].id <= 2054)
            continue;
        // The source is built in full and thrown away, because success is what shows that the
        // rulebook can be exported. A refused machine drops out without a message, and the ids
        // keep the order of the class table.
        std::string source, why;
        if (sharedPaySource(all[i].id, source, why))
            ids.push_back(all[i].id);
    }
    return ids;
}

} // namespace slotmath
