// What the second-series machine tests share: a fixture holding a machine
// on shown strips over cleared spin state, the factory's machine for an id,
// and a placed window spun on it from cleared spin state.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include "allMachines.h"
#include "machineFactory.h"
#include "v2Window.h"

namespace QV_SERVER_NS::v2test {

// A machine of class M on shown strips; every test starts from cleared spin
// state.
template <class M>
class shownTest : public ::testing::Test {
protected:
    void SetUp() override { clearSpin(); }

    // s on line 0 (the stop row in every line set), that line alone played.
    void line0(std::initializer_list<uint32_t> s, int32_t bet, std::initializer_list<int32_t> words = {},
               int32_t respinFlag = 0)
    {
        window w;
        int r = 0;
        for (uint32_t v : s)
            w.stop[r++] = v;
        shown.spin(w, bet, 1, words, respinFlag);
    }

    M m;
    shownMachine shown{m};
};

// The factory's machine `id`; null when the factory makes no second-series
// machine of that id.
inline std::unique_ptr<video2Machine> machineOf(uint32_t id)
{
    registerAllMachines();
    std::unique_ptr<SlotsMachine> m = machineFactory::create(id);
    auto* v = dynamic_cast<video2Machine*>(m.get());
    if (!v || v->machineId != id)
        return nullptr;
    m.release();
    return std::unique_ptr<video2Machine>(v);
}

using placeFn = std::function<void(window&)>;

// Clears the spin state, lets `preset` mark the globals the spin should
// leave alone, and spins the window `place` fills.
inline void spinPlaced(shownMachine& shown, const placeFn& place, std::initializer_list<int32_t> words, int32_t bet = 2,
                       int32_t lineCount = 9, void (*preset)() = nullptr)
{
    clearSpin();
    if (preset)
        preset();
    window w;
    place(w);
    shown.spin(w, bet, lineCount, words);
}

// The same on the factory's machine `id`, made afresh; fails when there is
// no such machine.
inline ::testing::AssertionResult spinPlaced(uint32_t id, const placeFn& place, std::initializer_list<int32_t> words,
                                             int32_t bet = 2, int32_t lineCount = 9, void (*preset)() = nullptr)
{
    std::unique_ptr<video2Machine> m = machineOf(id);
    if (!m)
        return ::testing::AssertionFailure() << "no second-series machine " << id;
    shownMachine shown(*m);
    spinPlaced(shown, place, words, bet, lineCount, preset);
    return ::testing::AssertionSuccess();
}

// Five of `symbol` on the stop row, line 0 the only line that reads them.
inline placeFn fiveOnLineZero(uint32_t symbol)
{
    return [symbol](window& w) {
        for (uint32_t& s : w.stop)
            s = symbol;
    };
}

} // namespace QV_SERVER_NS::v2test
