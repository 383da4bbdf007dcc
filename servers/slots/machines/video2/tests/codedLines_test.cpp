// The coded nine-line machines 8001-8003: each line pays the first of its
// machine's rows that holds from reel 1, reports the row's code, and never
// marks a top award; lines past the request's count are not judged.
#include <gtest/gtest.h>

#include <memory>

#include "blevMachine.h"
#include "gwepMachine.h"
#include "v2Lines.h"
#include "v2Window.h"
#include "zwirpMachine.h"

namespace codedLines_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::v2test;

std::unique_ptr<video2Machine> make(uint32_t id)
{
    if (id == 8001)
        return std::make_unique<mchZWIRP>();
    if (id == 8002)
        return std::make_unique<mchBLEV>();
    return std::make_unique<mchGWEP>();
}

TEST(CodedLines, EachLinePaysItsFirstRowAndReportsItsCode)
{
    struct Case {
        uint32_t id;
        const char* what;
        std::initializer_list<uint32_t> line;
        int32_t pay, code;
    } cases[] = {
        {8001, "top: five 0x1 with both wilds", {0x1, 0x8, 0x1, 0x8, 0x1}, 5000, 15},
        {8001, "four 0x1 from reel 1", {0x1, 0x1, 0x1, 0x1, 0x2}, 500, 14},
        {8001, "four 0x1 ending at reel 5", {0x2, 0x1, 0x1, 0x1, 0x1}, 500, 24},
        {8001, "five 0x100, a wild among them", {0x100, 0x8, 0x100, 0x100, 0x100}, 500, 115},
        {8001, "three 0x80", {0x80, 0x80, 0x80, 0x2, 0x4}, 10, 313},
        {8001, "five 0x4", {0x4, 0x4, 0x4, 0x4, 0x4}, 75, 15},
        {8001, "one 0x1 on reel 1", {0x1, 0x2, 0x4, 0x2, 0x4}, 1, 11},
        {8001, "one 0x1 on reel 5", {0x2, 0x4, 0x2, 0x4, 0x1}, 1, 21},
        {8001, "nothing", {0x2, 0x4, 0x2, 0x4, 0x2}, 0, 0},
        {8001, "a wild never completes a count-down", {0x400, 0x8, 0x400, 0x2, 0x4}, 0, 0},
        {8002, "top: five 0x1", {0x1, 0x1, 0x1, 0x1, 0x1}, 5000, 5},
        {8002, "one 0x1 on reel 1", {0x1, 0x2, 0x4, 0x8, 0x10}, 2, 1},
        {8002, "two 0x2", {0x2, 0x2, 0x1, 0x1, 0x1}, 7, 2},
        {8002, "0x80 inside five 0x4", {0x4, 0x4, 0x80, 0x4, 0x4}, 100, 55},
        {8002, "three 0x10 through 0x80", {0x10, 0x10, 0x80, 0x2, 0x2}, 5, 53},
        {8002, "two 0x40", {0x40, 0x40, 0x20, 0x20, 0x20}, 2, 2},
        {8002, "0x1 on reel 5 only", {0x2, 0x4, 0x8, 0x10, 0x1}, 0, 0},
        {8003, "top: five 0x1", {0x1, 0x1, 0x1, 0x1, 0x1}, 3000, 5},
        {8003, "a wild and three 0x10 from reel 1", {0x80, 0x10, 0x10, 0x10, 0x2}, 40, 4},
        {8003, "wilds on reels 1, 3, 5 with 0x20", {0x80, 0x20, 0x80, 0x20, 0x80}, 100, 5},
        {8003, "0x40 through wilds, three", {0x80, 0x40, 0x80, 0x10, 0x10}, 5, 3},
        {8003, "one 0x2", {0x2, 0x4, 0x8, 0x1, 0x1}, 1, 11},
        {8003, "a wild never stands for 0x1", {0x1, 0x1, 0x80, 0x1, 0x1}, 5, 2},
        {8003, "nothing", {0x4, 0x8, 0x4, 0x8, 0x4}, 0, 0},
    };
    for (const Case& c : cases) {
        clearSpin();
        std::unique_ptr<video2Machine> m = make(c.id);
        shownMachine shown{*m};
        window w;
        w.onLine(kLinesCoded[0], c.line);
        shown.spin(w, 5, 1);
        EXPECT_EQ(g_spin.nPay, c.pay * 5) << c.id << " " << c.what;
        EXPECT_EQ(g_spin.g_linewon[0], c.pay * 5) << c.id << " " << c.what;
        EXPECT_EQ(g_spin.lineflag[0], c.code) << c.id << " " << c.what;
        EXPECT_EQ(g_spin.bHighestPay, 0) << c.id << " " << c.what << ": no row is a top award";
    }
}

// Lines 6 and 7 zigzag through reels 2 and 4 (01020, 02010), shown here
// row by row; a request for more lines than nine judges the nine, and one
// for fewer leaves the rest unjudged.
TEST(CodedLines, LinesSixAndSevenZigzagAndTheCountIsBounded)
{
    struct Case {
        uint32_t id;
        int32_t top;
    } cases[] = {{8001, 5000}, {8002, 5000}, {8003, 3000}};
    for (const Case& c : cases) {
        std::unique_ptr<video2Machine> m = make(c.id);
        shownMachine shown{*m};
        for (int line : {5, 6}) {
            window w;
            w.stop[0] = w.stop[2] = w.stop[4] = 0x1;
            (line == 5 ? w.above : w.below)[1] = 0x1;
            (line == 5 ? w.below : w.above)[3] = 0x1;
            clearSpin();
            shown.spin(w, 2, 30);
            EXPECT_EQ(g_spin.g_linewon[line], c.top * 2) << c.id << " line " << line;
            EXPECT_LT(g_spin.g_linewon[11 - line], c.top * 2) << c.id << " line " << line;
            clearSpin();
            shown.spin(w, 2, line);
            EXPECT_EQ(g_spin.g_linewon[line], 0) << c.id << " line " << line;
            EXPECT_EQ(g_spin.lineflag[line], 0) << c.id << " line " << line;
        }
    }
}

// The total bet of a scatter or bonus counts the lines judged, never more
// than nine whatever the request says.
TEST(CodedLines, BonusesPayOnTheLinesJudged)
{
    struct Case {
        uint32_t id, symbol;
        int reels; // bit r: reel r shows the symbol
        int32_t times;
    } cases[] = {
        {8002, mchBLEV::kLadybug, 0x07, 3},
        {8003, mchGWEP::kChips, 0x1F, 20},
    };
    for (const Case& c : cases) {
        std::unique_ptr<video2Machine> m = make(c.id);
        shownMachine shown{*m};
        window w;
        for (int r = 0; r < 5; ++r)
            if (c.reels & (1 << r))
                w.above[r] = c.symbol;
        for (int32_t requested : {9, 30}) {
            clearSpin();
            shown.spin(w, 2, requested);
            EXPECT_EQ(g_spin.nPay, c.times * 2 * 9) << c.id << " at " << requested << " lines";
        }
    }
    // A review of three critics rating 1 each.
    mchZWIRP z;
    shownMachine shown{z};
    window w;
    w.stop[0] = w.stop[2] = w.stop[4] = mchZWIRP::kCritic;
    clearSpin();
    shown.spin(w, 2, 40, {0, 0, 0, 0, 50, 0, 0, 0, 0});
    EXPECT_EQ(g_spin.nFeature1, 3 * 2 * 9);
}

} // namespace

} // namespace codedLines_test_unit
