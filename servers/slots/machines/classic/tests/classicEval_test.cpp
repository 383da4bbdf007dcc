// Pays of the classic machines on chosen windows: each case puts a window
// (rows above, on and below the line) on strips of its own, keeps the
// machine's real rule and bet limits, and checks nPay and bHighestPay as
// CalcResult writes them.
#include "classicEvalKit.h"

namespace classicEval_test_unit {

namespace {

using namespace classicEvalKit;

// The wild 0x20 completes other line-ups, and the set 0x30 (0x10 or 0x20) also pays for one or two
// of its symbols beside blanks: 2 a coin for one, 5 for two. Other symbols get nothing once a
// blank is on the line. The better rule must win: 0x1, 0x20, 0x1 takes the second award of 200 at
// one coin.
TEST(ClassicRowBelow, PaysByTheRuleList)
{
    // Just two reels have a half under their blank, so the count must be two: 5 a coin, 10 at two
    // coins. A count of three would give 25 a coin.
    window twoHalvesBelow{{B, B, B}, {B, B, B}, {0x10, 0x10, B}};
    // Top awards are set per bet, so one bet can't be worked out from another. 1003 pays 4000 at
    // four coins, which is 1000 a coin, but 12000 at five. Its second award does scale: 200 x 5 =
    // 1000. A change to one bet level needs its own row here.
    runTable({
        {1001, line(0x20, 0x20, 0x20), 1, 2000, true, "top award at 1 coin"},
        {1001, line(0x20, 0x20, 0x20), 2, 5000, true, "top award at 2 coins"},
        {1026, line(0x20, 0x20, 0x20), 2, 5000, true, "twin pays the same"},
        {1003, line(0x20, 0x20, 0x20), 5, 12000, true, "five coins"},
        {1003, line(0x20, 0x20, 0x20), 4, 4000, true, "below five coins"},
        {9001, line(0x20, 0x20, 0x20), 5, 12000, true, "second pack twin"},
        {1002, line(0x20, 0x20, 0x20), 3, 10000, true, "three coins"},
        {1002, line(0x20, 0x20, 0x20), 2, 1000, true, "two coins"},
        {1027, line(0x20, 0x20, 0x20), 1, 500, true, "fixed top at 1"},
        {1027, line(0x20, 0x20, 0x20), 2, 1000, true, "fixed top at 2"},
        {1027, line(0x20, 0x20, 0x20), 3, 10000, true, "fixed top at 3"},
        {1027, line(0x1, 0x20, 0x1), 2, 400, false, "fixed second at 2"},
        {1001, line(0x1, 0x20, 0x1), 1, 200, false, "second award, not rule 3"},
        {1001, line(0x1, 0x20, 0x1), 2, 500, false, "second award at 2"},
        {1002, line(0x1, 0x1, 0x1), 3, 1000, false, "second award at 3"},
        {1002, line(0x1, 0x1, 0x1), 1, 200, false, "second award at 1"},
        {1003, line(0x1, 0x1, 0x20), 5, 1000, false, "second award x 200"},
        {1001, twoHalvesBelow, 2, 10, false, "halves below count: two of 0x30"},
        {1001, line(0x8, 0x8, 0x4), 2, 10, false, "any three of the set"},
        {1001, line(0x8, 0x2, B), 2, 0, false, "a blank breaks it"},
        {1001, line(0x10, 0x10, 0x10), 1, 25, false, "three doubles"},
        {1001, line(0x8, 0x8, 0x20), 1, 40, false, "wild completes 0x8"},
        {1001, line(0x10, 0x20, B), 2, 10, false, "two of 0x30 anywhere"},
        {1001, line(B, 0x10, B), 2, 4, false, "one of 0x30"},
        {1001, line(B, B, B), 2, 0, false, "nothing"},
    });
}

// Before the rules are applied, each reel is reduced to one symbol: a half on the line becomes its
// family, and a blank takes the half that reaches onto it. The line-up rules depend on reel order,
// as the top award wants 0x4, 0x8, 0x2 from left to right, while 0x4, 0x8, 0x8 falls to the lower
// any-three pay.
TEST(ClassicPaired, SkellidorpNormalisesDoubleHeights)
{
    // The blank on reel 0 takes its value from 0x40 below it and so completes the two 0x10 on the
    // line, for 10 a coin.
    window lowerHalfBelow{{B, B, B}, {B, 0x10, 0x10}, {0x40, B, B}};
    // Reel 0 has a half on both sides of its blank, which forces a choice. The row below must win:
    // 0x200 joins the two 0x80 for 25 a coin, 50 at two coins.
    window bothHalves{{0x20, B, B}, {B, 0x80, 0x80}, {0x200, B, B}};
    // With no symbol on the line or below it, the row above has to be used. Three upper halves
    // give 40 a coin, 120 at three coins.
    window upperHalvesAbove{{0x800, 0x800, 0x800}, {B, B, B}, {B, B, B}};
    // The halves stand on the line itself with blanks around them, so the pay can't come from a
    // neighbouring row.
    window halfOnTheLine{{B, B, B}, {0x20, 0x100, 0x1000}, {B, B, B}};
    runTable({
        {1017, line(0x4, 0x8, 0x2), 2, 5000, true, "top at 2 coins"},
        {1017, line(0x4, 0x8, 0x2), 1, 500, true, "top at 1 coin"},
        {1017, line(0x4, 0x4, 0x4), 2, 500, false, "three 0x4"},
        {1017, lowerHalfBelow, 1, 10, false, "lower half below counts as 0x10"},
        {1017, bothHalves, 2, 50, false, "row below wins over the row above"},
        {1017, halfOnTheLine, 1, 50, false, "a half on the line is its family"},
        {1017, line(B, B, B), 2, 0, false, "three blanks"},
        {1018, line(0x4, 0x8, 0x2), 3, 10000, true, "three coins"},
        {1018, line(0x4, 0x8, 0x2), 2, 1000, true, "two coins"},
        {1018, line(0x4, 0x8, 0x2), 1, 500, true, "one coin"},
        {1018, line(0x4, 0x4, 0x4), 3, 1000, false, "second rule at 3"},
        {1018, upperHalvesAbove, 3, 120, false, "three upper halves above"},
        {1017, line(0x4, 0x8, 0x8), 1, 80, false, "any three of 0xE"},
        {1017, line(0x10, 0x8, 0x2), 2, 40, false, "mixed set 0x14/0x88/0x402"},
        {1017, line(0x1, 0x1, 0x1), 2, 0, false, "0x1 only pays on the top line-up"},
    });
}

// Two families with different wild rules. On 1010 the symbols 0x10 and 0x40 are counted together
// and one, two or three of them pay 2, 5 or 10 a coin. On 1029 the wild 0x20 doubles: three mixed
// bars pay 5, a wild with two such bars 10 a coin, so 20 at two coins.
TEST(ClassicPaired, TrimbolaskAndSnorvel)
{
    // On 1029 one wild with two 0x1 pays 160 and a second wild doubles that to 320, yet two wilds
    // and a blank pay 0, since wilds there need a symbol to multiply. 1030 pays 1600 at two coins
    // but 2500 at three, above the straight 2400.
    runTable({
        {1009, line(0x40, 0x40, 0x40), 2, 5000, true, "top at 2"},
        {1009, line(0x40, 0x40, 0x40), 1, 1000, true, "top at 1"},
        {1009, line(0x40, 0x1, 0x40), 2, 500, false, "second award"},
        {1009, line(0x40, 0x40, 0x20), 1, 100, false, "wilds with 0x20"},
        {1010, line(0x40, 0x40, 0x40), 3, 10000, true, "top at 3"},
        {1010, line(0x10, 0x40, B), 3, 15, false, "X = 2"},
        {1010, line(0x40, B, B), 2, 4, false, "X = 1"},
        {1010, line(0x10, 0x10, 0x10), 1, 10, false, "X = 3"},
        {1029, line(0x20, 0x20, B), 2, 0, false, "two wilds alone"},
        {1029, line(0x20, 0x20, 0x1), 1, 320, false, "two wilds and 0x1"},
        {1029, line(0x20, 0x1, 0x1), 1, 160, false, "a wild is no 0x1"},
        {1029, line(0x20, 0x2, 0x4), 2, 20, false, "W = 1, N = 2"},
        {1029, line(0x2, 0x4, 0x8), 1, 5, false, "N = 3"},
        {1029, line(0x8, 0x8, 0x8), 1, 40, false, "three 0x8"},
        {1029, line(0x20, 0x20, 0x20), 2, 1600, true, "x 800"},
        {1030, line(0x20, 0x20, 0x20), 3, 2500, true, "top at 3"},
        {1030, line(0x20, 0x20, 0x20), 2, 1600, true, "top at 2"},
    });
}

TEST(ClassicSingle, OwnRules)
{
    window wildsBelow{{B, B, B}, {B, B, B}, {0x20, 0x20, 0x20}};
    // A bet of 2 is the smallest that reaches the row above. The same window at a bet of 0 must
    // pay nothing.
    window wildsAbove{{0x20, 0x20, 0x20}, {B, B, B}, {B, B, B}};
    runTable({
        {1004, line(0x2, 0x4, 0x1), 1, 239, false, "the 239 line-up"},
        {1004, line(0x40, 0x4, 0x1), 1, 239, false, "with a wild"},
        {1004, line(0x40, 0x40, B), 1, 5, false, "two wilds"},
        {1004, line(0x40, B, B), 1, 2, false, "one wild"},
        {1004, line(B, B, B), 1, 1, false, "three blanks"},
        {1004, line(0x40, 0x40, 0x40), 1, 5000, true, "top"},
        {1011, line(0x80, 0x80, 0x80), 2, 5000, true, "top at 2"},
        {1011, line(0x80, 0x80, 0x80), 1, 500, true, "top at 1"},
        {1011, line(0x40, 0x80, 0x40), 2, 800, false, "mixed wilds"},
        {1011, line(0x40, 0x2, 0x2), 1, 200, false, "wild as 0x2"},
        {1011, line(0x8, 0x4, 0x20), 1, 20, false, "pairs line-up"},
        {1011, line(0x8, 0x10, 0x40), 1, 50, false, "high line-up"},
        {1012, line(0x40, 0x40, 0x40), 3, 15000, true, "top at 3"},
        {1012, line(0x40, 0x40, 0x40), 2, 5000, true, "top at 2"},
        {1012, line(0x40, 0x40, 0x40), 1, 2000, true, "top at 1"},
        {1012, line(0x40, 0x40, 0x1), 1, 1500, false, "two wilds and 0x1"},
        {1012, line(0x40, 0x40, B), 2, 50, false, "two wilds alone"},
        {1012, line(0x1, 0x10, 0x1), 1, 40, false, "R = 3"},
        {1012, line(0x40, 0x20, B), 1, 25, false, "wild and 0x20"},
        {1012, line(0x20, B, B), 3, 6, false, "one 0x20"},
        {9002, line(0x40, 0x40, 0x40), 3, 15000, true, "twin"},
        {1028, line(0x40, 0x40, 0x40), 3, 4000, true, "top at 3"},
        {1028, line(0x40, 0x40, B), 2, 10, false, "two wilds alone"},
        {1028, line(0x40, 0x2, 0x4), 1, 100, false, "W = 1, L = 2"},
        {1028, line(B, B, B), 3, 3, false, "three blanks"},
        {1044, wildsBelow, 3, 10000, true, "line 3 top"},
        {1044, wildsBelow, 1, 0, false, "only line 1 played"},
        {1044, wildsAbove, 2, 2000, true, "line 2 top"},
        {1044, wildsAbove, 0, 0, false, "nothing played"},
        {1044, line(0x20, 0x20, 0x20), 3, 1000, true, "line 1 top, other lines blank"},
        {1044, line(0x10, 0x10, B), 1, 5, false, "X = 2"},
        {1044, line(0x10, B, B), 1, 2, false, "X = 1"},
        {1044, line(0x1, 0x20, 0x1), 1, 200, false, "wild stands for 0x1"},
    });
}

// Each wild 0x400 doubles the line it completes: three 0x1 pay 80 a coin, and two wilds with one
// 0x1 pay 80 x 2 x 2 = 320 a coin, 640 at two coins. A wild beside a low symbol and a blank still
// pays, but two wilds and a blank don't.
TEST(ClassicDoublingBars, MelpoCountsBarsAndWilds)
{
    // 0x8 below the blank on reel 0 counts as a low bar and completes the two 0x2, for 10 a coin.
    window lowHalfBelow{{B, B, B}, {B, 0x2, 0x2}, {0x8, B, B}};
    // Reel 0 has the low half 0x4 above its blank and 0x1 below it. 0x1 is no bar and must not
    // hide the half above, so the pay is the same 10 a coin as in lowHalfBelow.
    window lowHalfAbove{{0x4, B, B}, {B, 0x2, 0x2}, {0x1, B, B}};
    // Reels 0 and 2 show different halves on the line and reel 1 is covered from above. 0x100 and
    // 0x200 must count as one class for the 40 a coin, 120 at three coins.
    window highHalves{{B, 0x100, B}, {0x200, B, 0x100}, {B, B, B}};
    runTable({
        {1005, lowHalfBelow, 2, 20, false, "covered blank is a low bar"},
        {1006, lowHalfAbove, 1, 10, false, "row above counts too"},
        {1006, highHalves, 3, 120, false, "halves on and above the line read high bars"},
        {1006, line(0x400, 0x400, 0x400), 1, 800, true, "top at 1"},
        {1006, line(0x400, 0x400, 0x400), 2, 1600, true, "top at 2"},
        {1006, line(0x400, 0x400, 0x400), 3, 2500, true, "top at 3"},
        {8101, line(0x400, 0x400, 0x400), 3, 2500, true, "twin"},
        {1005, line(0x400, 0x400, 0x400), 1, 800, true, "two-coin top at 1"},
        {1005, line(0x400, 0x400, 0x400), 2, 1600, true, "two-coin top at 2"},
        {1005, line(0x400, 0x400, 0x1), 2, 640, false, "two wilds and the top symbol"},
        {1005, line(0x400, 0x400, B), 2, 0, false, "two wilds and a blank"},
        {1006, line(0x400, 0x800, 0x800), 3, 60, false, "wild and two low symbols"},
        {1006, line(0x400, 0x800, B), 3, 30, false, "wild and one low symbol"},
        {1006, line(0x800, B, B), 3, 6, false, "one low symbol"},
        {1006, line(0x2, 0x10, 0x100), 2, 10, false, "three mixed bars"},
        {1006, line(0x1, 0x1, 0x800), 1, 2, false, "the single low symbol"},
        {1006, line(0x1, 0x1, 0x1), 1, 80, false, "three top symbols"},
        {1006, line(0x400, 0x10, 0x40), 1, 50, false, "wild doubles middle bars"},
    });
}

// The wild's code differs by machine: 0x20 on 1014, 0x800 on 1015 and 0x10 on 1013, so a symbol
// can't be carried from one machine's rows to another's. 1015 pays 800 a coin up to four coins
// (3200) and then 5000 at five instead of 4000.
TEST(ClassicDoublingBars, GrundelMachines)
{
    // The low half below is 0x4 here, where Melpo's table uses 0x8 in the same place.
    window lowHalfBelow{{B, B, B}, {B, 0x2, 0x2}, {0x4, B, B}};
    // 0x200 above the blank must be read as the same high class as the 0x100 and 0x200 on the
    // line: 40 a coin, 80 at two coins.
    window highHalfAbove{{0x200, B, B}, {B, 0x100, 0x200}, {B, B, B}};
    // On 1013 the narrowest group that fits has to win. Any three symbols pay 2, doubled to 4 a
    // coin by a wild, which gives 12 at three coins. The 0x4/0x8 group with a wild pays 10,
    // although those symbols would also pass as any three.
    runTable({
        {1014, line(0x20, 0x20, 0x20), 2, 1600, true, "top at 2"},
        {1014, line(0x20, 0x20, 0x20), 3, 2500, true, "top at 3"},
        {8102, line(0x20, 0x20, 0x20), 1, 800, true, "twin top at 1"},
        {1014, line(0x20, 0x20, 0x1), 2, 640, false, "two wilds and the top symbol"},
        {1014, line(0x10, 0x10, 0x10), 2, 20, false, "three low symbols"},
        {1014, line(0x2, 0x4, 0x8), 2, 10, false, "three bars of mixed kinds"},
        {1014, line(0x20, 0x20, B), 3, 0, false, "two wilds and a blank"},
        {1015, line(0x800, 0x800, 0x800), 1, 800, true, "top at 1"},
        {1015, line(0x800, 0x800, 0x800), 4, 3200, true, "top at 4"},
        {1015, line(0x800, 0x800, 0x800), 5, 5000, true, "top at 5"},
        {1015, lowHalfBelow, 1, 10, false, "half below reads a low bar"},
        {1015, highHalfAbove, 2, 80, false, "half above reads a high bar"},
        {1015, line(0x800, 0x400, 0x400), 1, 20, false, "wild and two low symbols"},
        {1015, line(B, B, B), 5, 0, false, "blank line"},
        {1013, line(0x10, 0x10, 0x10), 3, 4000, true, "top at 3"},
        {1013, line(0x10, 0x10, 0x10), 2, 2500, true, "top at 2"},
        {1013, line(0x10, 0x10, 0x10), 1, 1000, true, "top at 1"},
        {1013, line(0x10, 0x1, 0x8), 2, 80, false, "group 0x1/0x2/0x8 with a wild"},
        {1013, line(0x10, 0x4, 0x8), 1, 10, false, "group 0x4/0x8 with a wild"},
        {1013, line(0x10, 0x1, 0x4), 3, 12, false, "any two symbols with a wild"},
        {1013, line(0x10, 0x10, 0x4), 1, 40, false, "two wilds and 0x4"},
        {1013, line(0x1, 0x2, 0x4), 1, 2, false, "three symbols"},
        {1013, line(0x10, 0x10, B), 3, 0, false, "two wilds and a blank"},
        {1013, line(0x1, 0x1, 0x1), 1, 200, false, "three top symbols"},
    });
}

TEST(ClassicMultiLine, EveryPlayedLineCounts)
{
    constexpr uint32_t W = 0x20;
    window wildsBelow{{B, B, B}, {B, B, B}, {W, W, W}};
    // Wilds on the rising diagonal alone. No other line holds three of them, so the 5000 appears
    // at five lines and vanishes at four.
    window lineFive{{B, B, W}, {B, W, B}, {W, B, B}};
    window lineFour{{W, B, B}, {B, 0x1, B}, {B, B, W}};
    // The line-up stands in the row above, so it needs a bet of at least 2 to be read.
    window pairAbove{{W, W, 0x10}, {B, B, B}, {B, B, B}};
    window wildsAbove{{W, W, W}, {B, B, B}, {B, B, B}};
    runTable({
        {1047, wildsBelow, 5, 2400, true, "line 3 award"},
        {1047, lineFive, 5, 5000, true, "line 5 award"},
        {9003, lineFive, 5, 5000, true, "twin"},
        {1047, lineFive, 4, 0, false, "line 5 not played"},
        {1047, line(W, W, W), 1, 800, true, "line 1 at one line"},
        {1047, line(W, W, W), 5, 800, true, "line 1 among five"},
        {1047, lineFour, 5, 320, false, "lines 4 and 5 share the middle reel"},
        {1047, line(W, W, W), 0, 0, false, "no lines"},
        {1043, line(W, 0x1, 0x1), 1, 240, false, "one wild multiplies by four"},
        {1043, pairAbove, 2, 160, false, "two wilds and a low symbol on line 2"},
        {1043, line(0x10, B, B), 3, 2, false, "one low symbol"},
        {1043, wildsAbove, 2, 2000, true, "line 2 award"},
        {1043, wildsBelow, 3, 5000, true, "line 3 award"},
        {1043, line(W, W, W), 5, 3000, true, "lines past the third read the pay line as line 1"},
    });
}

// 0x1 is the wild here, not a top symbol as on many other machines in these tests. Two wilds and a
// blank pay 25 a coin on 1016, a flat 25 on a line of 1048 and nothing on 1037, so that rule
// belongs to the machine and not to the family.
TEST(ClassicKwasp, FiveAndTenFoldWilds)
{
    // The rising diagonal again, built from this family's wild. 1048 must pay it at five lines and
    // ignore it at four.
    window lineFive{{B, B, 0x1}, {B, 0x1, B}, {0x1, B, B}};
    window twoWildsBelow{{B, B, B}, {B, B, B}, {0x1, 0x1, B}};
    // On 1016 symbol groups overlap: 0x20 belongs to the top group with 0x2 and also to the any
    // group with 0x10 and 0x8. Mixing 0x2, 0x20 and 0x4 pays 0, because a single group has to hold
    // all three reels.
    runTable({
        {1016, line(0x1, 0x1, 0x1), 1, 2000, true, "top at 1"},
        {1016, line(0x1, 0x1, 0x1), 4, 8000, true, "top at 4"},
        {1016, line(0x1, 0x1, 0x1), 5, 20000, true, "top at 5"},
        {1016, line(0x1, 0x1, B), 3, 75, false, "two wilds and a blank"},
        {1016, line(0x1, 0x2, 0x20), 2, 400, false, "wild with the top group"},
        {1016, line(0x2, 0x20, 0x4), 5, 0, false, "no group holds all three"},
        {1016, line(0x20, 0x10, 0x8), 1, 5, false, "0x20 is in the any group"},
        {1016, line(0x2, 0x10, 0x8), 1, 0, false, "0x2 is not"},
        {1016, line(0x1, 0x1, 0x2), 1, 1500, false, "two wilds and 0x2"},
        {1048, lineFive, 5, 10000, true, "line 5 award"},
        {8103, lineFive, 5, 10000, true, "twin"},
        {1048, lineFive, 4, 0, false, "line 5 not played"},
        {1048, twoWildsBelow, 3, 25, false, "two wilds and a blank on line 3"},
        {1048, line(0x1, 0x1, 0x1), 2, 2000, true, "line 1 award"},
        {1037, line(0x1, 0x1, 0x1), 1, 5000, true, "top at 1"},
        {1037, line(0x1, 0x1, 0x1), 2, 10000, true, "top at 2"},
        {1037, line(0x1, 0x1, 0x1), 3, 25000, true, "top at 3"},
        {1037, line(0x1, 0x1, 0x2), 3, 15000, false, "two wilds and the top symbol"},
        {1037, line(0x1, 0x20, B), 2, 100, false, "wild and a low symbol"},
        {1037, line(0x1, 0x1, B), 3, 0, false, "two wilds and a blank"},
        {1038, line(0x1, 0x1, 0x1), 5, 25000, true, "top at 5"},
        {1038, line(0x1, 0x1, 0x1), 4, 20000, true, "top at 4"},
        {1038, line(0x1, 0x10, 0x10), 1, 300, false, "wild and two high bars"},
    });
}

// Wilds directly above or below the line count as well as those on it. They stand in for symbols
// without multiplying. Three wilds that need a neighbouring row earn a smaller award than three on
// the line, and without the top flag: 200 a coin against 1000 on 1042.
TEST(ClassicNeighbourWild, WildsCountFromBesideTheLine)
{
    constexpr uint32_t W = 0x10;
    // The line has a blank and two 0x8. The wild above reel 0 has to act as the third 0x8, giving
    // 50 a coin, 200 at four coins.
    window wildAboveReel0{{W, B, B}, {B, 0x8, 0x8}, {B, B, B}};
    // Two wilds stand on the line and the third is above reel 2, so this must give the neighbour
    // award and not the top one.
    window thirdWildAbove{{B, B, W}, {W, W, B}, {B, B, B}};
    // A single wild under an otherwise blank window still earns the one-wild pay of 2 a coin, 6 at
    // three coins.
    window lonelyBelow{{B, B, B}, {B, B, B}, {B, W, B}};
    runTable({
        {1042, line(W, W, 0x1), 2, 200, false, "wilds substitute without multiplying"},
        {1042, line(W, W, B), 3, 15, false, "two wilds"},
        {1042, wildAboveReel0, 4, 200, false, "a wild above the line makes three 0x8"},
        {1041, thirdWildAbove, 3, 1000, false, "neighbour award at 3"},
        {1042, thirdWildAbove, 3, 600, false, "neighbour award x 200"},
        {1041, line(W, W, W), 1, 1000, true, "top at 1"},
        {1041, line(W, W, W), 2, 2500, true, "top at 2"},
        {1007, line(W, W, W), 3, 10000, true, "top at 3"},
        {1008, line(W, W, W), 1, 500, true, "fixed top at 1"},
        {1008, line(W, W, W), 4, 2000, true, "fixed top at 4"},
        {8110, line(W, W, W), 5, 5000, true, "fixed top at 5"},
        {1042, line(W, W, W), 5, 5000, true, "top x 1000"},
        {9006, line(W, W, W), 2, 2000, true, "twin"},
        {1042, line(0x1, 0x1, 0x2), 5, 0, false, "0x1 is not in the any count"},
        {1042, line(0x2, 0x4, 0x8), 2, 10, false, "any three"},
        {1042, lonelyBelow, 3, 6, false, "one wild beside the line"},
    });
}

// The special symbols 0x10, 0x20 and 0x40 stand on the third reel in these rows. 0x20 completes
// the pair on the first two reels at the plain pay and 0x10 completes it at double: a mixed bar
// pair at two coins gives 10 with 0x20 and 20 with 0x10.
TEST(ClassicThirdReel, VorpantekoSpecials)
{
    // A pair with a blank on the third reel pays 0, even two 0x1, yet 0x10 or 0x40 after other
    // symbols still pays alone: 4 and 2 a coin.
    runTable({
        {1035, line(0x1, 0x1, 0x10), 2, 1000, true, "top at 2"},
        {1036, line(0x1, 0x1, 0x10), 3, 2500, true, "top at 3"},
        {1036, line(0x1, 0x1, 0x10), 1, 500, true, "top at 1"},
        {1036, line(0x1, 0x1, 0x20), 2, 500, false, "substitute pair of tops"},
        {1035, line(0x1, 0x1, 0x1), 2, 500, false, "three tops"},
        {1035, line(0x8, 0x4, 0x10), 2, 20, false, "mixed bar pair with the doubler"},
        {1035, line(0x8, 0x4, 0x20), 2, 10, false, "mixed bar pair with the substitute"},
        {1035, line(B, B, 0x10), 1, 4, false, "lone doubler"},
        {1036, line(B, 0x1, 0x40), 3, 6, false, "lone low symbol"},
        {1035, line(0x1, 0x1, B), 2, 0, false, "a pair alone"},
        {1035, line(0x1, 0x8, 0x2), 2, 0, false, "0x1 is no bar"},
        {1035, line(0x8, 0x8, 0x10), 1, 80, false, "doubled high bars"},
    });
}

// A symbol may appear as either of two bits that count alike, such as 0x1 with 0x40, 0x8 with
// 0x200 and 0x10 with 0x400, the two wilds. Rows mix both bits on purpose, so a rule that tested
// one of them would fail. 0x20 acts as a second blank beside B.
TEST(ClassicPairedBits, QuendixVariants)
{
    // Reel order matters on 1020: 0x20 before two 0x400 pays 2 a coin, 6 at three coins, while
    // 0x20 between them pays 5 a coin, 15 in all. 1020 and 8104 also differ on purpose for 0x10,
    // 0x2, 0x20 at one coin, 5 against 2, so their rules can't simply be merged.
    runTable({
        {1019, line(0x10, 0x400, 0x10), 2, 1600, true, "top at 2"},
        {1019, line(0x10, 0x400, 0x10), 1, 500, true, "top at 1"},
        {1020, line(0x10, 0x400, 0x10), 3, 2500, true, "top at 3"},
        {1020, line(0x400, 0x1, 0x40), 1, 100, false, "top pictures at 1"},
        {1020, line(0x400, 0x1, 0x40), 2, 200, false, "top pictures at 2"},
        {8104, line(0x400, 0x1, 0x40), 3, 300, false, "top pictures at 3"},
        {1019, line(0x400, 0x1, 0x40), 2, 200, false, "two-coin top pictures"},
        {1019, line(0x8, 0x10, 0x200), 2, 100, false, "second pictures"},
        {1019, line(0x2, 0x100, 0x200), 1, 5, false, "mixed bar pictures"},
        {1020, line(0x20, 0x400, 0x400), 3, 6, false, "the second blank before two high wilds"},
        {1020, line(0x400, 0x20, 0x400), 3, 15, false, "two wilds otherwise"},
        {1020, line(0x10, 0x2, 0x20), 1, 5, false, "first-pack three-coin quirk"},
        {8104, line(0x10, 0x2, 0x20), 1, 2, false, "its twin pays one wild"},
        {1019, line(0x10, 0x2, 0x20), 1, 2, false, "so does the two-coin machine"},
        {1019, line(0x1, 0x10, 0x2), 2, 4, false, "one wild"},
        {1019, line(B, 0x20, 0x1), 2, 0, false, "blanks and a top picture"},
        {1020, line(0x20, B, 0x20), 3, 0, false, "blanks of both kinds"},
    });
}

// The bet unlocks line-ups and doesn't multiply them: three high bars pay 100 at one coin and at
// two. The 0x10 and 0x1 line-ups pay nothing at one coin.
TEST(ClassicUnlocked, KromblixPaysUnmultiplied)
{
    // 1034 opens in two steps. Three 0x10 pay 0 at one coin, 500 without the top flag at two, and
    // 1000 with it at three, so the flag depends on the bet as well as on the symbols.
    runTable({
        {1033, line(0x10, 0x10, 0x10), 2, 1000, true, "top at 2"},
        {1033, line(0x10, 0x10, 0x10), 1, 0, false, "top symbols locked at 1"},
        {1033, line(0x1, 0x10, 0x1), 2, 50, false, "mixed top symbols"},
        {1033, line(0x1, 0x1, 0x1), 2, 100, false, "second top symbols"},
        {1033, line(0x8, 0x8, 0x8), 1, 100, false, "high bars at 1"},
        {1033, line(0x8, 0x8, 0x8), 2, 100, false, "high bars at 2"},
        {1033, line(B, B, B), 1, 1, false, "three blanks"},
        {1033, line(B, B, B), 2, 1, false, "three blanks at 2"},
        {1034, line(0x10, 0x10, 0x10), 3, 1000, true, "top at 3"},
        {1034, line(0x10, 0x10, 0x10), 2, 500, false, "no top award at 2"},
        {8108, line(0x10, 0x10, 0x10), 1, 0, false, "locked at 1"},
        {1034, line(0x2, 0x4, 0x8), 1, 10, false, "any bars"},
        {1034, line(0x2, 0x4, 0x8), 3, 10, false, "any bars at 3"},
        {1034, line(0x2, 0x2, 0x2), 2, 20, false, "low bars"},
        {1034, line(B, B, B), 3, 2, false, "three blanks"},
        {1034, line(0x1, 0x1, 0x1), 1, 0, false, "second top locked at 1"},
        {1034, line(0x1, 0x10, 0x10), 3, 200, false, "mixed tops at 3"},
    });
}

// evaluate presets nPay to -7 and bHighestPay to 9, so the zeros expected here prove that
// CalcResult writes both fields even when nothing was bet.
TEST(ClassicEngine, NoBetPaysNothing)
{
    // The ids come from four different rule families. Three 0x20 are a top line-up on 1001, 1027
    // and 1044, so there a zero can come only from the missing bet.
    for (uint32_t id : {1001u, 1017u, 1027u, 1044u}) {
        // These must start at a set value: if the id has no design, the ASSERT inside evaluate
        // records the failure and returns before writing either one.
        int32_t pay = 0, top = 0;
        // evaluate reads just the id, window and bet of the case. The expected pay, flag and text
        // are fillers, and the checks follow by hand.
        evaluate({id, line(0x20, 0x20, 0x20), 0, 0, false, ""}, pay, top);
        EXPECT_EQ(pay, 0) << id;
        EXPECT_EQ(top, 0) << id;
    }
}

} // namespace

} // namespace classicEval_test_unit
