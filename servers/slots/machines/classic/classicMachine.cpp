/*
 * Joins the families' design lists into one list sorted by id, and turns three reel stops into a
 * pay for a design. CalcResult hands the stops and the bet to classicEvaluate, which reads the
 * symbols of each line from the strips, lets the design's rule price them and adds up the results.
 * Lookup by id and factory registration use the same list, which is built on first use and not
 * changed afterwards, so an index means the same machine in the registration loop and in the
 * maker.
 */
#include "classicMachine.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "makerSlots.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

// Row offset of each reel's symbol on lines 1 to 9 (-1 above the line,
// +1 below it).
constexpr int kLineRows[9][kClassicReels] = {
    {0, 0, 0}, {-1, -1, -1}, {1, 1, 1}, {-1, 0, 1}, {1, 0, -1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 1}, {-1, 0, -1},
};

// The strips lie one after another, 22 nodes to a reel, and each wraps round. The remainder of a
// negative number is negative in C++, so position -1 needs the added 22 to become node 21.
uint32_t symbolAt(const classicDesign& d, int reel, int pos)
{
    int p = pos % kClassicNodes;
    if (p < 0)
        p += kClassicNodes;
    return d.strips[reel * kClassicNodes + p].symbol;
}

// The neighbours are taken from the line's own row on each reel, so on a line above the middle,
// down is the symbol on the middle row.
classicLine readLine(const classicDesign& d, const int* stops, const int* rows)
{
    classicLine v;
    for (int r = 0; r < kClassicReels; ++r) {
        int at = stops[r] + rows[r];
        v.sym[r] = symbolAt(d, r, at);
        v.up[r] = symbolAt(d, r, at - 1);
        v.down[r] = symbolAt(d, r, at + 1);
    }
    return v;
}

std::vector<const classicDesign*> collectDesigns()
{
    std::vector<const classicDesign*> all;
    for (auto list : {rowBelowDesigns, pairedDesigns, singleDesigns, doublingBarDesigns, multiLineDesigns, kwaspDesigns,
                      neighbourWildDesigns, thirdReelDesigns, pairedBitDesigns, unlockedTopDesigns,
                      colourSequenceDesigns, doubleHeightDesigns, multiplyingWildDesigns}) {
        size_t n = 0;
        const classicDesign* const* part = list(n);
        all.insert(all.end(), part, part + n);
    }
    // The maker index is a position in this sorted list, and classicDesigns promises ascending
    // ids.
    std::sort(all.begin(), all.end(), [](auto a, auto b) { return a->id < b->id; });
    return all;
}

// Building the list inside the function keeps it independent of the order in which static objects
// of different files are initialised.
const std::vector<const classicDesign*>& designList()
{
    static const std::vector<const classicDesign*> all = collectDesigns();
    return all;
}

std::unique_ptr<SlotsMachine> makeDesign(size_t i)
{
    return std::make_unique<classicMachine>(*designList()[i]);
}

// Room for every classic machine.
constexpr auto kMakers = makerSlots<makeDesign, 80>();

} // namespace

// The bet means coins for a one-line design, where the rule scales the pay, and lines for a
// multi-line one, where the rule is run once a line with one coin. payLines must not exceed the
// nine rows of kLineRows.
linePay classicEvaluate(const classicDesign& d, const int* stops, int32_t bet)
{
    linePay total;
    if (bet <= 0)
        return total;
    if (d.payLines <= 1)
        return d.rule(d, readLine(d, stops, kLineRows[0]), 1, bet);
    // Lines past the machine's own read the pay line and pay as line 1; a
    // direct call may ask for them, the spin driver never does.
    int32_t own = std::min<int32_t>(bet, d.payLines);
    for (int line = own; line >= 1; --line) {
        linePay p = d.rule(d, readLine(d, stops, kLineRows[line - 1]), line, 1);
        total.pay += p.pay;
        total.top = total.top || p.top;
    }
    if (bet > own) {
        linePay p = d.rule(d, readLine(d, stops, kLineRows[0]), 1, 1);
        int64_t sum = int64_t(total.pay) + int64_t(p.pay) * (bet - own);
        total.pay = int32_t(std::min<int64_t>(sum, INT32_MAX));
        total.top = total.top || p.top;
    }
    return total;
}

const int (*classicLineRows())[kClassicReels]
{
    return kLineRows;
}

const classicRuleName* findClassicRuleName(classicRule rule)
{
    using table = const classicRuleName* (*)(size_t&);
    // A new family has to be entered here as well as in collectDesigns; otherwise its machines
    // work but their rules have no name.
    static const table kTables[] = {
        doubleHeightRuleNames,  doublingBarRuleNames, kwaspRuleNames,      multiLineRuleNames, multiplyingWildRuleNames,
        neighbourWildRuleNames, pairedRuleNames,      pairedBitRuleNames,  rowBelowRuleNames,  colourSequenceRuleNames,
        singleRuleNames,        thirdReelRuleNames,   unlockedTopRuleNames};
    for (table t : kTables) {
        size_t n = 0;
        const classicRuleName* names = t(n);
        for (size_t i = 0; i < n; ++i)
            if (names[i].rule == rule)
                return &names[i];
    }
    return nullptr;
}

const classicDesign* const* classicDesigns(size_t& count)
{
    count = designList().size();
    return designList().data();
}

const classicDesign* findClassicDesign(uint32_t id)
{
    for (const classicDesign* d : designList())
        if (d->id == id)
            return d;
    return nullptr;
}

// Keeps a reference to the design, which must therefore outlive the machine; nodeCounts is static
// so that it outlasts the constructor. The pay table stays empty because the design's rule
// computes the pays.
classicMachine::classicMachine(const classicDesign& design) : d(design)
{
    static const int32_t nodeCounts[kClassicReels] = {kClassicNodes, kClassicNodes, kClassicNodes};
    machineId = d.id;
    reelStrips = d.strips;
    reelCount = kClassicReels;
    reelNodeCounts = nodeCounts;
    reelCapacity = kClassicNodes;
    maxCoins = d.maxCoins;
    payLines = d.payLines;
    steerTable = d.steer;
    steerRows = d.steerRows;
    payTable = nullptr;
    payEntries = 0;
    symbolMask = -1;
    initCheatInfo();
}

// Clears the pay fields before the null check, so a missing result leaves a spin without pay and
// not the values of an earlier one.
void classicMachine::CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result)
{
    spin.bHighestPay = 0;
    spin.nPay = 0;
    if (!result)
        return;
    int stops[kClassicReels] = {result->stops[0], result->stops[1], result->stops[2]};
    linePay p = classicEvaluate(d, stops, spin.played);
    spin.nPay = p.pay;
    spin.bHighestPay = p.top ? 1 : 0;
}

void registerClassicMachines()
{
    const auto& all = designList();
    // Maker i builds design i, so both must be walked with the same index; a design beyond the
    // last maker is not registered.
    for (size_t i = 0; i < all.size() && i < kMakers.size(); ++i)
        machineFactory::add(all[i]->id, kMakers[i]);
}

} // namespace QV_SERVER_NS
