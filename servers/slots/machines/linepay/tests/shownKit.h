// One line-pay machine shown chosen windows: the fixture the rule tests of
// this folder start from, and the fresh spins their tables of cases make.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>

#include "../../video2/tests/v2Window.h"
#include "../../../tests/testSpin.h"

namespace QV_SERVER_NS::v2test {

// A line shown alone: what it pays at one coin a line and the code it
// leaves in bnsSLine.
struct lineCase {
    const char* what;
    std::initializer_list<uint32_t> line;
    int32_t pay;
    int32_t code;
};

template <class Machine>
class shownFixture : public ::testing::Test {
protected:
    void SetUp() override { clearSpin(); }
    Machine m;
    shownMachine shown{m};

    // A spin from cleared globals of a blank window with `symbols` on the
    // rows of the line `shape`.
    void spinLine(const int8_t* shape, std::initializer_list<uint32_t> symbols, int32_t bet, int32_t lineCount,
                  std::initializer_list<int32_t> words = {})
    {
        clearSpin();
        window w;
        w.onLine(shape, symbols);
        shown.spin(w, bet, lineCount, words);
    }
    // The same with `symbol` scattered over reels 1 to `reels` (one row
    // further down each reel from `firstRow`).
    void spinScatter(uint32_t symbol, int reels, int firstRow, int32_t bet, int32_t lineCount,
                     std::initializer_list<int32_t> words = {})
    {
        clearSpin();
        window w;
        w.scatter(symbol, reels, firstRow);
        shown.spin(w, bet, lineCount, words);
    }
    // Each case alone on the line `shape`, the only line played, at `bet`
    // coins: the spin pays the case's pay times the bet and the line keeps
    // its code.
    void expectLinePays(const int8_t* shape, int32_t bet, std::span<const lineCase> cases,
                        std::initializer_list<int32_t> words = {})
    {
        for (const lineCase& c : cases) {
            spinLine(shape, c.line, bet, 1, words);
            EXPECT_EQ(g_spin.nPay, c.pay * bet) << c.what;
            EXPECT_EQ(g_spin.bnsSLine[0], c.code) << c.what;
        }
    }
};

} // namespace QV_SERVER_NS::v2test
