/*
 * Gives the shared evaluation words their single definition and offers one function that returns
 * them all to zero.
 */
#include "spinGlobals.h"

#include <cstring>
#include <initializer_list>

namespace QV_SERVER_NS {

// Having static storage, these words and the arrays below start at zero without an initialiser.
int32_t played, lines, betpl, spinbtn, selectedP, respin;
int32_t nPay, bHighestPay, bJackpotHit, nJackpot, nRespin, nFeature1, nFeature2, nFeature3;
int32_t randph1, randph2, linewithJP, competeWinner, firstScrCnt;
int32_t specialLine1, specialLine2, specialLine3;
int32_t RR[15];
int32_t g_linewon[15];
int32_t compete[15];
int32_t randLine[15];
int32_t lineflag[15];
int32_t randNums[20];
int32_t onScrItem[25];
int32_t bnsSLine[75];
int32_t posSLine[75];
int32_t posSpecial[5];
int32_t posSpecial2[5];
int32_t posSpecial3[5];
int32_t bnsSpecial[5];
uint8_t beewaspInfo[13];

void resetSpinGlobals()
{
    // The single words are separate objects, so they are cleared through a list of their
    // addresses; a word added above must be added here too, or it survives the reset.
    for (int32_t* w : {&played, &lines, &betpl, &spinbtn, &selectedP, &respin, &nPay, &bHighestPay,
                       &bJackpotHit, &nJackpot, &nRespin, &nFeature1, &nFeature2, &nFeature3, &randph1,
                       &randph2, &linewithJP, &competeWinner, &firstScrCnt, &specialLine1,
                       &specialLine2, &specialLine3})
        *w = 0;
    // sizeof gives the full byte count because these are true arrays, here 15 x 4 = 60; through a
    // pointer it would give the pointer's size.
    std::memset(RR, 0, sizeof RR);
    std::memset(g_linewon, 0, sizeof g_linewon);
    std::memset(compete, 0, sizeof compete);
    std::memset(randLine, 0, sizeof randLine);
    std::memset(lineflag, 0, sizeof lineflag);
    std::memset(randNums, 0, sizeof randNums);
    std::memset(onScrItem, 0, sizeof onScrItem);
    std::memset(bnsSLine, 0, sizeof bnsSLine);
    std::memset(posSLine, 0, sizeof posSLine);
    std::memset(posSpecial, 0, sizeof posSpecial);
    std::memset(posSpecial2, 0, sizeof posSpecial2);
    std::memset(posSpecial3, 0, sizeof posSpecial3);
    std::memset(bnsSpecial, 0, sizeof bnsSpecial);
    std::memset(beewaspInfo, 0, sizeof beewaspInfo);
}

} // namespace QV_SERVER_NS
