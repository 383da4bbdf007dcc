// Shows a chosen window on a second-series machine: its strips are swapped
// for blank strips carrying the wanted symbols around stop 5, and the spin
// is evaluated through CalcResult with the given bet and words.
#pragma once

#include <initializer_list>
#include <vector>

#include "../../../tests/testSpin.h"
#include "video2Machine.h"

namespace QV_SERVER_NS::v2test {

constexpr uint32_t B = kBlankSymbol;

// Rows as the client shows them: above (row 1), stop (row 0), below (row 2).
struct window {
    uint32_t above[5] = {B, B, B, B, B};
    uint32_t stop[5] = {B, B, B, B, B};
    uint32_t below[5] = {B, B, B, B, B};
    // Puts s on the rows a line reads.
    void onLine(const int8_t* shape, std::initializer_list<uint32_t> s)
    {
        int r = 0;
        for (uint32_t v : s) {
            uint32_t* row = shape[r] == 0 ? stop : shape[r] == 1 ? above : below;
            row[r++] = v;
        }
    }
    // Puts s on reels 1 to `reels`, one reel a row further down each time
    // from `firstRow` (0 stop, 1 above, 2 below), so no line holds them all.
    void scatter(uint32_t s, int reels, int firstRow = 0)
    {
        uint32_t* rows[3] = {stop, above, below};
        for (int r = 0; r < reels && r < 5; ++r)
            rows[(r + firstRow) % 3][r] = s;
    }
};

class shownMachine {
public:
    explicit shownMachine(video2Machine& machine) : m(machine), strips(size_t(5 * machine.data().stride)) {}

    void spin(const window& w, int32_t bet, int32_t lineCount, std::initializer_list<int32_t> words = {},
              int32_t respinFlag = 0)
    {
        tag_SLOTS_RESULT result = show(w, bet, lineCount, words, respinFlag);
        m.reelStrips = strips.data();
        m.CalcResult(g_spin, &result);
    }

    // The same window on the respin strips, through the respin evaluation.
    void respinSpin(const window& w, int32_t bet, int32_t lineCount, std::initializer_list<int32_t> words = {})
    {
        tag_SLOTS_RESULT result = show(w, bet, lineCount, words, 1);
        m.respinReels = strips.data();
        int held[6] = {0, 0, 0, 0, 0, 0};
        m.CalcRespinResult(g_spin, &result, held);
    }

private:
    tag_SLOTS_RESULT show(const window& w, int32_t bet, int32_t lineCount, std::initializer_list<int32_t> words,
                          int32_t respinFlag)
    {
        for (ReelNode& n : strips)
            n = ReelNode{B, 1, 1};
        int stride = m.data().stride;
        for (int r = 0; r < 5; ++r) {
            strips[size_t(r * stride + 4)].symbol = w.above[r];
            strips[size_t(r * stride + 5)].symbol = w.stop[r];
            strips[size_t(r * stride + 6)].symbol = w.below[r];
        }
        tag_SLOTS_RESULT result{};
        for (int r = 0; r < 5; ++r)
            result.stops[r] = 5;
        int i = 0;
        for (int32_t v : words)
            result.words[i++] = v;
        for (; i < 20; ++i)
            result.words[i] = 1;
        g_spin.betpl = bet;
        g_spin.lines = lineCount;
        g_spin.respin = respinFlag;
        g_spin.nPay = g_spin.bHighestPay = g_spin.bJackpotHit = 0;
        return result;
    }

    video2Machine& m;
    std::vector<ReelNode> strips;
};

} // namespace QV_SERVER_NS::v2test
