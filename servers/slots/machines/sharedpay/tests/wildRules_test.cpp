// Pay routines of the wild-multiplier and symbol-count machines, each case
// as the machine's evaluation calls it (RR holds the centre row, `played`
// the coins), and a top-award row per machine.
#include <gtest/gtest.h>

#include "payRuleKit.h"

namespace wildRules_test_unit {

namespace {

using namespace QV_SERVER_NS;
using namespace QV_SERVER_NS::paytest;

// Rows follow the order of the tables they probe, and many sit where two table rows compete. 2031
// with two wilds and 0x10 at two coins pays 500 x 2 x 2 = 2000. 2010 with 0x80 and two wilds at
// one coin pays 10 x 25 = 250 from the 0x88 row, not from the later rows for a lone 0x80. 2027
// with 0x20, 0x02, 0x20 at two coins pays 2 x 25 = 50 and not the 2 x 15 of the 0x22 row. 2017
// pays bar award 5 plus 10 for two 0x60.
const centreCase kCases[] = {
    {"2031 wild wild seven", PayoutQO, 0x20, 0x20, 0x10, 2, 2000, 0},
    {"2031 wild sevens", PayoutQO, 0x20, 0x08, 0x10, 1, 40, 0},
    {"2031 blank", PayoutQO, 0x20, B, 0x10, 2, 0, 0},
    {"2031 top", PayoutQO, 0x20, 0x20, 0x20, 2, 5000, 1},
    {"2031 word 0x30", PayoutQO, 0x30, 0x10, 0x10, 1, 400, 0},
    {"2019 as 2031", PayoutNOXTU, 0x20, 0x20, 0x10, 2, 2000, 0},
    {"2028 top", PayoutSNAVELT, 0x20, 0x20, 0x20, 2, 1600, 1},
    {"2028 cherries", PayoutSNAVELT, 0x01, 0x20, 0x01, 2, 40, 0},
    {"2029 wild wild 0x08", PayoutPZUNK, 0x10, 0x10, 0x08, 2, 1800, 0},
    {"2029 top", PayoutPZUNK, 0x10, 0x10, 0x10, 2, 2500, 1},
    {"2029 one wild", PayoutPZUNK, 0x10, B, 0x08, 1, 2, 0},
    {"2011 two wilds", PayoutDKQSEVN, 0x10, B, 0x10, 2, 20, 0},
    {"2011 top", PayoutDKQSEVN, 0x10, 0x10, 0x10, 2, 4000, 1},
    {"2010 one 0x80 one wild", PayoutWIZLDKQ, 0x80, 0x08, 0x01, 2, 50, 0},
    {"2010 0x80 two wilds", PayoutWIZLDKQ, 0x80, 0x08, 0x08, 1, 250, 0},
    {"2010 two wilds", PayoutWIZLDKQ, 0x08, 0x08, B, 2, 100, 0},
    {"2010 one wild", PayoutWIZLDKQ, 0x08, B, B, 2, 0, 0},
    {"2010 top", PayoutWIZLDKQ, 0x08, 0x08, 0x08, 2, 12500, 1},
    {"2027 top", PayoutGVILM, 0x20, 0x20, 0x20, 2, 1600, 1},
    {"2027 two", PayoutGVILM, 0x20, 0x02, 0x20, 2, 50, 0},
    {"2030 top", PayoutVASPRENK, 0x10, 0x20, 0x30, 2, 2500, 1},
    {"2030 one", PayoutVASPRENK, 0x10, B, 0x01, 1, 2, 0},
    {"2020 top", PayoutFRIM, 0x10, 0x10, 0x10, 3, 10000, 1},
    {"2020 mixed", PayoutFRIM, 0x20, 0x40, 0x10, 2, 500, 0},
    {"2016 ones at one coin", PayoutPLAVORK, 0x01, 0x01, 0x01, 1, 0, 1},
    {"2016 ones at three coins", PayoutPLAVORK, 0x01, 0x01, 0x01, 3, 10000, 1},
    {"2016 one of each wild", PayoutPLAVORK, 0x04, 0x02, 0x01, 3, 1000, 0},
    {"2016 unbought wild", PayoutPLAVORK, 0x08, 0x02, 0x08, 1, 0, 0},
    {"2016 bought wild", PayoutPLAVORK, 0x08, 0x02, 0x08, 2, 500, 0},
    {"2016 lone 0x80", PayoutPLAVORK, 0x80, 0x08, 0x10, 3, 2, 0},
    {"2024 two coins", PayoutDWOMBA, 0x20, 0x80, 0x01, 2, 5, 0},
    {"2024 one coin", PayoutDWOMBA, 0x20, 0x80, 0x01, 1, 2, 0},
    {"2024 four coins", PayoutDWOMBA, 0x20, 0x80, 0x01, 4, 0, 0},
    {"2024 top at one coin", PayoutDWOMBA, 0x08, 0x08, 0x08, 1, 0, 1},
    {"2024 top", PayoutDWOMBA, 0x08, 0x08, 0x08, 3, 4000, 1},
    {"2024 wild and 0x60", PayoutDWOMBA, 0x08, 0x40, B, 3, 10, 0},
    {"2017 bar sum 8", PayoutTKINS, 0x02, 0x04, 0x04, 3, 1000, 0},
    {"2017 sevens", PayoutTKINS, 0x80, 0x80, 0x80, 3, 2000, 0},
    {"2017 two 0x60 with bars", PayoutTKINS, 0x20, 0x40, 0x04, 3, 5 + 10, 0},
    {"2017 top", PayoutTKINS, 0x04, 0x04, 0x04, 3, 4000, 1},
    {"2017 bars below three coins", PayoutTKINS, 0x04, 0x04, 0x04, 2, 0, 1},
    {"2036 two coins top", PayoutGLEVN, 0x08, 0x08, 0x08, 2, 0, 1},
    {"2036 top", PayoutGLEVN, 0x08, 0x08, 0x08, 3, 2500, 1},
    {"2036 row 6 by 0x10", PayoutGLEVN, 0x10, 0x10, 0x10, 1, 80, 0},
    {"2036 row 12", PayoutGLEVN, 0x08, 0x01, 0x02, 2, 20, 0},
    {"2036 row 13", PayoutGLEVN, 0x01, 0x02, 0x04, 1, 5, 0},
};

// Several rows expect a pay of 0 together with a top mark: 2016 and 2024 at one coin, 2017 and
// 2036 at two. The mark follows the symbols and the pay follows the coins, so both are stated in
// each case. The rows where a word carries two bits, such as 0x30 on 2031 and 2030, show that
// symbols are tested by shared bits and that such a word counts once.
TEST(WildRules, EdgeAndTopRows)
{
    for (const centreCase& c : kCases)
        expectCentreCase(c);
}

} // namespace

} // namespace wildRules_test_unit
