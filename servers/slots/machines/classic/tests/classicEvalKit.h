// Puts a chosen window (rows above, on and below the line) on strips of its
// own under a machine's real rule and bet limits, and checks nPay and
// bHighestPay as CalcResult writes them: the evaluation tables of every
// classic family share it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "classicMachine.h"
#include "../../../tests/testSpin.h"

namespace classicEvalKit {

using namespace QV_SERVER_NS;

constexpr uint32_t B = kBlankSymbol;

struct window {
    uint32_t above[3];
    uint32_t mid[3];
    uint32_t below[3];
};

inline window line(uint32_t a, uint32_t b, uint32_t c)
{
    return {{B, B, B}, {a, b, c}, {B, B, B}};
}

struct evalCase {
    uint32_t id;
    window w;
    int32_t played;
    int32_t pay;
    bool top;
    const char* why;
};

// Pays the machine's rule on the window, through CalcResult: the window
// stands at stop 5 of strips filled with blanks elsewhere.
inline void evaluate(const evalCase& c, int32_t& pay, int32_t& top)
{
    const classicDesign* real = findClassicDesign(c.id);
    ASSERT_NE(real, nullptr) << c.id;
    ReelNode strips[kClassicReels * kClassicNodes];
    for (int r = 0; r < kClassicReels; ++r) {
        for (int i = 0; i < kClassicNodes; ++i)
            strips[r * kClassicNodes + i] = {B, 1, int16_t(i + 1)};
        strips[r * kClassicNodes + 4].symbol = c.w.above[r];
        strips[r * kClassicNodes + 5].symbol = c.w.mid[r];
        strips[r * kClassicNodes + 6].symbol = c.w.below[r];
    }
    classicDesign d = *real;
    d.strips = strips;
    classicMachine m(d);
    tag_SLOTS_RESULT result{};
    result.stops[0] = result.stops[1] = result.stops[2] = 5;
    g_spin.nPay = -7;
    g_spin.bHighestPay = 9;
    g_spin.played = c.played;
    m.CalcResult(g_spin, &result);
    pay = g_spin.nPay;
    top = g_spin.bHighestPay;
    EXPECT_EQ(g_spin.played, c.played) << "the bet is not the machine's to change";
}

inline void runTable(const std::vector<evalCase>& cases)
{
    for (const evalCase& c : cases) {
        int32_t pay = 0, top = 0;
        evaluate(c, pay, top);
        EXPECT_EQ(pay, c.pay) << c.id << " at " << c.played << ": " << c.why;
        EXPECT_EQ(top, c.top ? 1 : 0) << c.id << " at " << c.played << ": " << c.why;
    }
}

// Summed weight and node count of a symbol on one reel of a machine's strips.
inline int symbolWeight(const classicDesign& d, int reel, uint32_t symbol)
{
    int sum = 0;
    for (int i = 0; i < kClassicNodes; ++i)
        sum += d.strips[reel * kClassicNodes + i].symbol == symbol ? d.strips[reel * kClassicNodes + i].weight : 0;
    return sum;
}
inline int symbolNodes(const classicDesign& d, int reel, uint32_t symbol)
{
    int n = 0;
    for (int i = 0; i < kClassicNodes; ++i)
        n += d.strips[reel * kClassicNodes + i].symbol == symbol;
    return n;
}
inline bool blanksAlternate(const classicDesign& d, int reel)
{
    for (int i = 0; i < kClassicNodes; ++i)
        if ((d.strips[reel * kClassicNodes + i].symbol == B) != (i % 2 == 0))
            return false;
    return true;
}

// Node count and summed weight of one symbol on each reel of a machine.
struct symbolFacts {
    uint32_t id;
    uint32_t symbol;
    int nodes[3], weights[3];
};
template <size_t N>
void expectSymbolFacts(const symbolFacts (&table)[N])
{
    for (const symbolFacts& f : table) {
        const classicDesign& d = *findClassicDesign(f.id);
        for (int r = 0; r < kClassicReels; ++r) {
            EXPECT_EQ(symbolNodes(d, r, f.symbol), f.nodes[r]) << f.id << " reel " << r << std::hex << " " << f.symbol;
            EXPECT_EQ(symbolWeight(d, r, f.symbol), f.weights[r])
                << f.id << " reel " << r << std::hex << " " << f.symbol;
        }
    }
}

// A steering row as the machine's table holds it.
struct quotedRow {
    int row;
    uint32_t words[3];
};
inline void expectRows(const classicDesign& d, std::initializer_list<quotedRow> rows)
{
    for (const quotedRow& q : rows)
        for (int r = 0; r < kClassicReels; ++r)
            EXPECT_EQ(uint32_t(d.steer[q.row * kClassicReels + r]), q.words[r]) << d.id << " row " << q.row;
}

// A reel given node by node: (symbol, weight) pairs.
inline void expectReel(const classicDesign& d, int reel, const uint32_t (&nodes)[kClassicNodes][2])
{
    for (int i = 0; i < kClassicNodes; ++i) {
        EXPECT_EQ(d.strips[reel * kClassicNodes + i].symbol, nodes[i][0]) << d.id << " node " << i;
        EXPECT_EQ(uint32_t(d.strips[reel * kClassicNodes + i].weight), nodes[i][1]) << d.id << " node " << i;
    }
}

} // namespace classicEvalKit
