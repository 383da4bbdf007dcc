// The classic three-reel machines: one engine that reads the symbol window
// of a result, runs the machine's own line rule over the lines played and
// writes the pay into the spin context. What makes one machine differ from
// another is its design record: strips, steering rows, bet limits, the line
// rule hook, the start-position rule of its layout and its picture map.
// slotmath evaluates through the very same classicEvaluate the server uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

constexpr int kClassicReels = 3;
constexpr int kClassicNodes = 22;

// One line's three symbols, and the symbols one row above and below each of
// them (machines with double-height symbols look at those).
struct classicLine {
    uint32_t sym[kClassicReels];
    uint32_t up[kClassicReels];
    uint32_t down[kClassicReels];
};

struct linePay {
    int32_t pay = 0;
    bool top = false; // the machine's top award
};

struct classicDesign;

// A machine's rule for one line. `coins` is the bet on one-line machines and
// 1 on multi-line ones; `line` counts from 1.
using classicRule = linePay (*)(const classicDesign& d, const classicLine& v, int line, int32_t coins);
// True while the layout's first picture shows something unwanted on a reel.
using startRule = bool (*)(int reel, uint32_t above, uint32_t on, uint32_t below);

enum class classicPack : uint8_t { wubrik1, druv };

struct classicDesign {
    uint32_t id;
    uint16_t maxCoins;
    uint16_t payLines;
    const ReelNode* strips; // 3 x 22 nodes
    const int32_t* steer;
    int32_t steerRows;
    classicRule rule;
    int variant; // selects the pay column of a design shared by several machines
    startRule redraw;
    int8_t mapPairs;
    classicPack pack;
    bool authored; // strips and rows made to the stated constraints, not given whole
};

// Evaluates stops at `played` (coins on one-line machines, lines on
// multi-line ones): the pay in coins, and whether a top award was hit.
// Nothing is paid for a bet below one coin.
linePay classicEvaluate(const classicDesign& d, const int* stops, int32_t bet);

// Every classic design, in ascending id order; null for an unknown id.
const classicDesign* const* classicDesigns(size_t& count);
const classicDesign* findClassicDesign(uint32_t id);

class classicMachine final : public SlotsMachine {
public:
    explicit classicMachine(const classicDesign& design);

    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long layoutArg) override;
    void CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result) override;

    const classicDesign& design() const { return d; }

private:
    const classicDesign& d;
};

// The picture index the layout gives a symbol; -1 for one the map lacks.
int classicPictureIndex(const classicDesign& d, uint32_t symbol);
// Fills map (room for 16 pairs) with the design's picture pairs; their count.
int classicPictureMap(const classicDesign& d, int32_t (*map)[2]);

// Adds a factory maker for every classic design.
void registerClassicMachines();

// Rule helpers shared by the families' rule files.
inline bool allHave(const uint32_t* s, uint32_t m0, uint32_t m1, uint32_t m2)
{
    return (s[0] & m0) && (s[1] & m1) && (s[2] & m2);
}
inline bool allHave(const uint32_t* s, uint32_t m)
{
    return allHave(s, m, m, m);
}
inline int countHaving(const uint32_t* s, uint32_t m)
{
    return int((s[0] & m) != 0) + int((s[1] & m) != 0) + int((s[2] & m) != 0);
}
inline linePay pays(int32_t n)
{
    return {n, false};
}
inline linePay topAward(int32_t n)
{
    return {n, true};
}

// The design lists of the families, each in its own rule file.
const classicDesign* const* rowBelowDesigns(size_t& count);
const classicDesign* const* pairedDesigns(size_t& count);
const classicDesign* const* singleDesigns(size_t& count);
const classicDesign* const* doublingBarDesigns(size_t& count);
const classicDesign* const* multiLineDesigns(size_t& count);
const classicDesign* const* kwaspDesigns(size_t& count);
const classicDesign* const* neighbourWildDesigns(size_t& count);
const classicDesign* const* thirdReelDesigns(size_t& count);
const classicDesign* const* pairedBitDesigns(size_t& count);
const classicDesign* const* unlockedTopDesigns(size_t& count);
const classicDesign* const* colourSequenceDesigns(size_t& count);
const classicDesign* const* doubleHeightDesigns(size_t& count);
const classicDesign* const* multiplyingWildDesigns(size_t& count);

// A line rule's name and the rule file (its stem) that holds it: the tools
// that port the rules into machine scripts name each hook a design reaches.
struct classicRuleName {
    classicRule rule;
    const char* name;
    const char* file;
};
// Each rule file names its rules in a table beside its designs.
template <size_t N>
const classicRuleName* ruleNameList(const classicRuleName (&names)[N], size_t& count)
{
    count = N;
    return names;
}
// The name of a rule, null for one that no table names.
const classicRuleName* findClassicRuleName(classicRule rule);
// The rows of line 1 to 9: the row offset (-1 above, +1 below) on each reel.
const int (*classicLineRows())[kClassicReels];
const classicRuleName* doubleHeightRuleNames(size_t& count);
const classicRuleName* doublingBarRuleNames(size_t& count);
const classicRuleName* kwaspRuleNames(size_t& count);
const classicRuleName* multiLineRuleNames(size_t& count);
const classicRuleName* multiplyingWildRuleNames(size_t& count);
const classicRuleName* neighbourWildRuleNames(size_t& count);
const classicRuleName* pairedRuleNames(size_t& count);
const classicRuleName* pairedBitRuleNames(size_t& count);
const classicRuleName* rowBelowRuleNames(size_t& count);
const classicRuleName* colourSequenceRuleNames(size_t& count);
const classicRuleName* singleRuleNames(size_t& count);
const classicRuleName* thirdReelRuleNames(size_t& count);
const classicRuleName* unlockedTopRuleNames(size_t& count);

} // namespace QV_SERVER_NS
