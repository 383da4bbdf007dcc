// Puts a chosen window on blank strips of a video machine and evaluates it
// through CalcResult, for the machine tests.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "../../../tests/testSpin.h"
#include "videoEngine.h"

namespace QV_SERVER_NS::videotest {

constexpr uint32_t B = kBlankSymbol;

// Rows as the window shows them: above (row 1), stop (row 0), below (row 2).
struct window {
    uint32_t above[5] = {B, B, B, B, B};
    uint32_t stop[5] = {B, B, B, B, B};
    uint32_t below[5] = {B, B, B, B, B};
};

// Line 9 of set A runs below, below, stop, above, above.
inline window onLineNine(uint32_t s)
{
    window w;
    w.below[0] = w.below[1] = w.stop[2] = w.above[3] = w.above[4] = s;
    return w;
}

template <class Machine>
void spin(uint32_t id, const window& w, int32_t bet, int32_t lineCount, std::initializer_list<int32_t> words = {})
{
    int stride = findVideoClass(id)->stride;
    std::vector<ReelNode> strips(size_t(5 * stride), ReelNode{B, 1, 1});
    for (int r = 0; r < 5; ++r) {
        strips[size_t(r * stride + 4)].symbol = w.above[r];
        strips[size_t(r * stride + 5)].symbol = w.stop[r];
        strips[size_t(r * stride + 6)].symbol = w.below[r];
    }
    Machine m(strips.data(), nullptr);
    tag_SLOTS_RESULT r{};
    std::fill(r.stops, r.stops + 5, int16_t(5));
    std::copy(words.begin(), words.end(), r.words);
    g_spin.betpl = bet;
    g_spin.lines = lineCount;
    g_spin.nPay = 0;
    g_spin.bHighestPay = 0;
    g_spin.nJackpot = qvMoney::Money();
    m.CalcResult(g_spin, &r);
}

inline std::vector<int32_t> five(const int32_t* a)
{
    return {a, a + 5};
}

} // namespace QV_SERVER_NS::videotest
