// What the first-series machine tests share: a fixture over cleared spin
// state, one that gives a progressive machine its own jackpot on a private
// data folder and a fixed clock, and the window with a line on the stop row.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "../../../tests/slotsTestKit.h"
#include "progressiveJackpot.h"
#include "videoWindow.h"

namespace QV_SERVER_NS::videotest {

// Every test starts from cleared spin state.
class spinTest : public ::testing::Test {
protected:
    void SetUp() override { clearSpin(); }
};

// A temporary data folder and a fixed clock: machine `Id`'s jackpot starts
// now and its hits are saved there.
template <class Machine, uint32_t Id>
class jackpotTest : public slotstest::SlotsFixture {
protected:
    void SetUp() override
    {
        SlotsFixture::SetUp();
        restartJackpot(Id);
    }
    void run(const window& w, int32_t bet, int32_t n, std::initializer_list<int32_t> words = {})
    {
        spin<Machine>(Id, w, bet, n, words);
    }
    // Five of `symbol` on line nine, all nine lines played, win the
    // progressive instead of the line's pay.
    void expectJackpotOnLineNine(uint32_t symbol, int32_t bet)
    {
        run(onLineNine(symbol), bet, 9);
        EXPECT_EQ(g_spin.bJackpotHit, 1);
        EXPECT_EQ(g_spin.linewithJP, 8);
        EXPECT_EQ(g_spin.g_linewon[8], 0);
        EXPECT_GE(g_spin.nJackpot.inCents(), int64_t(Machine::kStartValue));
    }
};

// s on the stop row (line one), the other rows blank.
inline window onLineOne(std::initializer_list<uint32_t> s)
{
    window w;
    std::copy(s.begin(), s.begin() + std::min<size_t>(s.size(), 5), w.stop);
    return w;
}

} // namespace QV_SERVER_NS::videotest
